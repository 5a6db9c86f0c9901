#pragma once

// The patient storage: patients read one at a time or a page at a time, the next id, the search
// for a duplicate, saving and deleting, and the comparing and copying of a patient's items into an
// assessment row. The routines work on the lookup context's data store, session (read by name),
// dictionary, tracked objects, tracking database, keys and user, unless they take them as
// arguments.

#include "lookup/clsPatient.h"

#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lookup {

// Fills the record from the Patients row of the id; Null reads as "" and the property writes
// trim and raise case. Leaves the record untouched when there is no such row or no data store.
void ReadPatient(const std::string& id, clsPatient& patient);

// Where a page of patients starts in an index's order: at the first key at or after key, or, for
// the next page, after the row of that key and patient id.
struct PatientPageStart {
    std::string key;
    std::optional<std::int32_t> afterId;
};

// Reads at most count patients into patients (from index 0), in the order of the named index
// ("lastname", "ssn", "medicare", "medicaid", "facid": its column, then the patient id as a
// number; "PRIMKEY": the id) from the start on. Keys compare without regard to case; a Null key
// sorts before "" and is never at or after a start. count comes back as the number read. A
// failure is shown; count is then what was read before it.
void ReadPatientRows(platform::dao::Database& db, std::vector<clsPatient>& patients, const PatientPageStart& start,
                     const std::string& indexName, std::int32_t& count);
// The same on the context's data store, from the first key at or after start.
void ReadPatientRows(std::vector<clsPatient>& patients, const std::string& start, const std::string& indexName,
                     std::int32_t& count);

// The id the next new patient would get: one more than the larger of FACILITY's last_pat_id (a
// Null or non-numeric counter counts as 0) and the largest id in use. Nothing is counted: ids are
// given out only by SavePatient. "1" when nothing can be read.
std::string NextPatientId();

// Gives out the next patient id inside a transaction the caller holds on db: one more than the
// larger of FACILITY's last_pat_id and the largest id in use, which becomes the counter. The
// caller adds the patient's row under it in the same transaction. Failures reach the caller as
// the database layer's error.
std::int32_t AllocatePatientId(platform::dao::Database& db);

enum class DuplicateSearch { None, Duplicate, Failed };

// Whether another stored patient has the same first name, middle initial, birth date and last
// name (trimmed; letter case aside), gender and race; an empty first name or middle initial is
// matched by a Null column. For a stored patient (isNew false) the row must have another id. A
// failed search is shown and says Failed.
DuplicateSearch FindDuplicatePatient(const clsPatient& patient, bool isNew);

// Writes the patient in one transaction: a new patient (isNew) gets its id there from
// AllocatePatientId, which becomes the record's ID; a stored patient replaces the row of the
// context's CurrentPatientId only while that row still equals readWhenFilled, the record read
// when the window was filled (otherwise nothing is written, the user is told, and the stored row
// becomes the context's CurrentPatient).
// Empty texts are stored as Null. With tracking on, the events follow the change: 11 (now hidden)
// or 12 (shown again) for a stored patient, then 1 (new) or 3 (changed), recorded for userId.
// Lock errors follow the lock rule; a save that fails says "Patient was not saved" and gives false.
bool SavePatient(clsPatient& patient, bool isNew, const std::string& userId, const clsPatient& readWhenFilled);

// Deletes the patient of the id after the user's Yes, unless an assessment row's qid begins with
// the id and "-" or the patient is archived (both refused with a message). With tracking on,
// event 2 follows, with the context's CurrentPatientLastName and WhoIAm. False, without a
// message, when there is no such patient or the user declined.
bool DeletePatient(const std::string& id);

// Whether the patient of qid (the part before its first "-") differs from the assessment row of
// qid and reabstra in table module_id, in the items a copy would write for the row's kind. Null
// counts as ""; the patient's kesh9 "000000" counts as "", and kesh5b is compared on the 10
// characters a copy writes. A pair that cannot be read counts as different. Never reports.
bool PatientDataDiffers(platform::dao::Database& db, const std::string& module_id, const std::string& qid,
                        const std::string& reabstra);

// Writes the patient's items for the kind ("O" original, "M" modification or "" as one) into the
// assessment row on which ccptabl stands, when that is the row of qid and reabstra; an
// inactivation ("I") or an unknown kind writes nothing. With TrackingEnabled, event 3 follows; the
// patient is then read again into the context's CurrentPatient. True when the row was written.
bool CopyPatientToAssessment(platform::dao::Recordset& ccptabl, platform::dao::Database& db, const std::string& qid,
                             bool TrackingEnabled, platform::dao::Database& gdbdiction,
                             const std::shared_ptr<platform::automation::Collection>& TrackedObjects,
                             platform::dao::Database& gdbtrack, const std::string& iwhoiam,
                             const std::string& TypeOfAssessment, const std::string& reabstra);

} // namespace lookup
