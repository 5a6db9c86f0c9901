#pragma once

// Importing a whole submission file into the program's data database, line by line: each line is
// tested, described, and stored whole or not at all (TARVOimport.h). Stored lines are committed a
// few at a time, in transactions of at most a quarter of a second; every question and message is
// shown between transactions, never while the data store is held.

#include "exchange/SubmissionLines.h"
#include "exchange/TARVOimport.h"

#include <cstdint>
#include <string>

namespace exchange {

enum class ImportEnd {
    Completed, // the end of the file
    Cancelled, // stopped by the user after a line
    Stopped,   // the user did not go on after an invalid line (nothing more is said)
    Failed,    // the user has been told why; what was committed before stays
};

struct ImportResult {
    ImportEnd end = ImportEnd::Failed;
    std::int64_t imported = 0; // assessment and inactivation records stored
};

// Imports the file of totalLines lines with the options.
ImportResult ImportSubmissionFile(const std::string& path, std::int64_t totalLines, const ImportOptions& options,
                                  FileRunProgress& progress);

// The closing message of a run that was not stopped: "Import complete." or, after a cancel,
// "Import cancelled by user.", two blanks, "Records Imported:  " and the count.
std::string importClosingMessage(const ImportResult& result);

} // namespace exchange
