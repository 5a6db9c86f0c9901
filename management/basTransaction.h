#pragma once

// The patient and facility rows of the program's data database (shellState().DataDb: the data
// store, or the active archive in archive mode) as the main window and the import reach them:
// a page of patients, the facility's identification, whether a patient exists.

#include "lookup/TARVOpatient.h"
#include "lookup/clsPatient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace management {

// Reads at most count patients into patients (from index 0) in the order of the named PATIENTS
// index ("lastname", "ssn", "medicare", "medicaid" or "facid": its column, then the id as a
// number), from the start on: the first key at or after start.key, or, with start.afterId, the
// rows after that key and id. count comes back as the number read (0 for none, also for a start
// after the last key). A failure is shown with its error text; count is then what was read.
void LoadPatientPage(std::vector<lookup::clsPatient>& patients, const lookup::PatientPageStart& start,
                     const std::string& indexName, std::int32_t& count);

// Where "Browse Next 1000" goes on: by index "lastname" after the last row read (its last name
// and id, whatever index that page was read by). None when no row was read.
std::optional<lookup::PatientPageStart> NextPatientPageStart(const std::vector<lookup::clsPatient>& patients);

// True when the facility's identification is missing: no current facility row (curfacil "*";
// after string 101 is shown), or one of fac_id, fac_st, fed_id, fac_name, fac_addr_1, fac_city
// and fac_zip empty after trimming (no message). A read failure counts as missing, after
// "Error occurred in function NoFacDataExists: " and the error text. Callers show their own
// message for true.
bool NoFacDataExists();

// Whether a PATIENTS row has the id: true with foundId its stored vel_patid; false with foundId
// "" when there is none or it cannot be read (no message).
bool PatientExists(const std::string& vel_patid, std::string& foundId);

} // namespace management
