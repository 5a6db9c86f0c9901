#pragma once

// Archive databases and the moves of a patient between the data store and the active archive:
// an empty copy of a database's structure, the move of the rows of one table between two
// database files, and archiving or restoring one patient. Values travel as bound parameters.

#include "platform/dao/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace management {

// Creates a new database file at newPath with the source's tables: the same columns in the same
// order (name, type, size, required, self-numbering) and the same indexes, and no rows. False,
// after a report, when it cannot be made; a file already there is left as it is.
bool make_db_copy(platform::dao::Database& source, const std::string& newPath);

// The rows of the table in source that have the column equal to the value (every row when column
// is empty) go to the same table of target: the target's rows of that selection are replaced by
// them and committed first (added only with addToTarget), then the source's rows are removed in a
// transaction of their own (only with deleteSource). Columns are matched by name; a source column
// the target lacks is an error. A stop between the two commits leaves the rows in both, and the
// same call finishes the move. True also when there was nothing to move (after "No records were
// found to archive.  (" + table + ")" with showIfEmpty); false, with nothing of the failing step
// written, after a failure (reported with the location "goarchive").
bool GoArchive(platform::dao::Database& source, platform::dao::Database& target, const std::string& table,
               const std::string& column, const platform::dao::Variant& value, bool showIfEmpty, bool deleteSource,
               bool addToTarget);

// The active archive's file: ArchivePath + ArchiveDB + ".MDB", or in the data-store folder as
// KESHARCH.MDB when no archive is active.
std::string ActiveArchiveFile();

// The patient's assessment keys in the program's data database, in key order, each once. For
// archiving only those in status "3" or "6" (a row without status stays where it is), and blocked
// is set when one has another status; for restoring all of them. Failures reach the caller.
struct PatientAssessments {
    std::vector<std::string> keys;
    bool blocked = false;
};
PatientAssessments ReadPatientAssessments(const std::string& vel_patid, bool restoring);

// The arc_id of the active ARCHIVES row of the database; none without one. Failures reach the caller.
std::optional<std::int32_t> ActiveArchiveId(platform::dao::Database& database);

// How many assessment rows the database holds. Failures reach the caller.
std::int64_t CountAssessmentRows(platform::dao::Database& database);

// Moves the rows of every storage table of each assessment from the data database to the
// archive database (GoArchive by QID); false at the first failure, what moved before staying moved.
bool MoveAssessments(const std::vector<std::string>& keys);

// Archiving's end: the patient row copied into the archive, marked archived ("1", arc_id) in the
// data store, the facility copied into an archive that has none; event 28 follows. False after a
// failure (the patient then stays unmarked; a re-run finishes).
bool ArchivePatientRow(const std::string& vel_patid, std::int32_t arcId, const std::string& lastName);

// Restoring's end: the archive's patient row removed and the patient marked live ("0", arc_id
// Null) in the data store; event 10 follows. False after a failure.
bool RestorePatientRow(const std::string& vel_patid, const std::string& lastName);

} // namespace management
