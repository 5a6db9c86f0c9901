#pragma once

// The patient and facility rows of the program's data database (shellState().DataDb: the data
// store, or the active archive in archive mode) as the main window and the import reach them:
// the facility row from a submission file's header record, a page of patients, the patient of an
// assessment record found or added, the facility's identification, whether a patient exists.

#include "management/CallerTransaction.h"

#include "lookup/TARVOpatient.h"
#include "lookup/clsPatient.h"

#include "platform/automation/Collection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace management {

// Takes the facility and agent data of a submission file's header record into the current
// facility row. The record's text of a field is its TARVOlen characters from start_pos
// (shellState().TarvoHeaderVars), trimmed. When any of the 12 facility fields (FED_ID to
// FAC_EXTEN) differs from its column (Null read as ""), the user is asked "Facility data is
// different than that currently in facility database, update facility database?"; when any of
// the 10 agent fields (AGT_ID to AGT_EXTEN) differs, "Agent data is different than that currently
// in facility database, update facility database?", whatever the first answer was. A Yes writes
// that group's texts. Every column of the row but its key that holds "" becomes Null, also when
// nothing differed. Tracking events 4 (facility) and 5 (agent), for the written groups, follow
// the commit. A failure ends it without a message and without saving.
void UpdateFacilityFromRecord(const std::string& headerRecord);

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

// How the search for the patient of an assessment record ended.
enum class PatientSearch { Found, NotFound, Failed };

// The patient of an assessment record's items (the record split into its layout's items, keyed
// by location code, each item's text in its data member; items are trimmed). The birth date is
// item "6" rewritten from "YYYYMMDD" to "MM/DD/YYYY" (any other form used as it is). First, when
// item "7" (SSN) is not empty, the patient with that birth date, last name ("5A"), gender ("8")
// and SSN; then, when item "4" (first name) is not empty, the one with that first name, birth
// date, last name and gender. The lowest id wins where several match. Failed, after the error
// text is shown, when a search cannot be made: a patient that may be stored is never added again.
PatientSearch FindPatientOfRecord(const platform::automation::Collection& items, std::string& vel_patid);

// The question before a missing patient is added: "Must add patient firstname='" + "4" +
// "' and lastname='" + "5A" + "' and gender='" + "8" + "' and birthdate='" + "6" + "' to be able
// to add assessment, OK ?" (items trimmed). True for Yes.
bool AskToAddPatient(const platform::automation::Collection& items);

// The id (vel_patid) of the patient of the record's items, found (FindPatientOfRecord) or added:
// when it is missing and ask is set, only after the user's Yes to AskToAddPatient ("-1" for
// anything else). The add searches again and adds in one transaction, so two workstations adding
// the same patient add it once: the new row gets its id from lookup::AllocatePatientId and the
// record's non-empty items (kesh4 "4", kesh5a "5A", kesh8 "8", kesh6 the birth date, kesh9 the
// race items "9F", "9A" to "9E" joined in this order (the column's order, White first), kesh7
// "7", kesh2 "2", kesh3 "3", kesh10 "10", kesh11 "11", FAC_DOC_CD "FAC_DOC_CD"). Tracking event
// 1 (id + ";", the last name) follows the commit. "" when a search or the add failed (its error
// text shown), never an id that was not stored.
std::string FindOrAddPatient(const platform::automation::Collection& items, bool ask);

// The same inside the caller's transaction, asking nothing (the caller asks AskToAddPatient
// before it begins): the patient found, or added without a question; event 1 is left in inside.
std::string FindOrAddPatient(const platform::automation::Collection& items, CallerTransaction& inside);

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
