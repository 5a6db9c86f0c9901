#pragma once

// Writing a submission file from the stored records of chosen assessments, and what the export
// window lists: the Export Ready assessments, the sets of earlier production exports in the
// export history EXPORT.MDB (application folder) and the assessments of one set.
//
// The file is written under a temporary name beside its target, readable by its owner only, and
// takes the target's name only when it is complete: a run stopped midway leaves an earlier file of
// that name as it was. A production export then marks the written assessments Exported in the
// data store (a row only while it is still Export Ready and not open) in the transaction during
// which the file takes its name, then records the set in the export history, then the tracking
// events: the two files commit apart, in that order.

#include "platform/dao/Database.h"

#include <QDate>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// A record's text without its line end, and the line end of a submission file.
inline constexpr std::size_t RecordTextWidth = 1258;
inline constexpr std::string_view RecordLineEnd = "\r\n";

// The export history's file name, in the application folder.
inline constexpr const char* ExportHistoryName = "EXPORT.MDB";

// ---- Records --------------------------------------------------------------------------------

// A failure with the message the user is shown.
class ExportFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The header record (1258 characters): "A2", the current facility row's columns FED_ID through
// SFW_EXTEN in the table's column order, each padded with blanks to its defined size, the day
// "YYYYMMDD", "1" for production or "0" for a test, blanks and "%". ExportFailure when there is
// no current facility, a value is longer than its field or the columns do not make the record.
std::string headerRecord(platform::dao::Database& data, bool production, const QDate& day);

// The trailer record (1258 characters): "Z2", the line count in six digits, blanks and "%".
// ExportFailure for a count that six digits cannot hold.
std::string trailerRecord(std::int64_t lineCount);

// The inactivation record derived from the first 1258 characters of an assessment's stored
// record: "X2", and the stored record's columns 42-57, 246-293, 307-314 and 604-611 in their
// places among blanks, "%" at 1258.
std::string inactivationRecord(std::string_view stored);

// ---- What the window lists --------------------------------------------------------------------

// One row of the export window's assessment list.
struct ExportListRow {
    std::string key;    // the assessment's qid as stored
    std::string name;   // last name, ",", first name (both trimmed)
    std::string date;   // KESHsysdt, trimmed
    std::string cmg;    // cmg trimmed, or "n/a"
    std::string status; // "Export Ready", "Exported" or "Not Ready"
    std::string qid;    // qid, trimmed
};

// The grid text of a stored status: "Export Ready" for "5", "Exported" for "3", else "Not Ready".
std::string exportStatusText(std::string_view actionrs);

// Every Export Ready assessment (status "5"), by last name, then assessment date (newest first),
// then key (highest first). Failures reach the caller.
std::vector<ExportListRow> readExportReadyRows(platform::dao::Database& data);

// The assessments of an export set (EXPORTLIST of the id, key highest first); a key without an
// assessment row is passed over. Failures reach the caller.
std::vector<ExportListRow> readExportSetRows(platform::dao::Database& data, platform::dao::Database& history,
                                             std::int32_t exportId);

// One row of EXPORTS.
struct PreviousExport {
    std::int32_t id = 0;
    std::string description;
    std::string file;
    std::string date;
    // "exportid (date, file, description)", file and description trimmed.
    std::string line() const;
};

// Every EXPORTS row, highest id first. Failures reach the caller.
std::vector<PreviousExport> readPreviousExports(platform::dao::Database& history);
// The EXPORTS row of the id; none when there is none.
std::optional<PreviousExport> readPreviousExport(platform::dao::Database& history, std::int32_t exportId);

// The export history of the application folder (its name found without regard to case); none
// when the file is missing.
std::optional<std::string> exportHistoryPath(const std::string& appPath);

// ---- Exporting --------------------------------------------------------------------------------

struct ExportRequest {
    std::string path;        // the file, as typed
    std::string description; // at most 50 characters
    bool production = true;
    bool newExport = true;   // false: an earlier set written again (its history gets no list)
    std::vector<std::string> keys; // the chosen assessments' qid, in the list's order
};

enum class ExportOutcome {
    Exported,        // the file is written; production: statuses and history as told
    NothingExported, // no record could be written: no file, nothing recorded
    Failed,          // the user has been told why; an earlier file of that name is as it was
};

struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Failed;
    std::int64_t written = 0;
};

// Steps done of a total, after each assessment.
using ExportProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Writes the file of the request: the header, for each key in order the assessment's record (an
// inactivation's derived record) when its status is "5" or "3" and its stored record is 1258 or
// 1260 characters long, else a message naming it; then the trailer. Then, for production, the
// statuses and the history as above; tracking event 21 for every written record in both modes.
// Messages go through the program's message boxes; database steps follow the lock rule with
// string 190. The caller has checked the request (file, folder, keys, no assessment open).
ExportResult WriteSubmissionFile(const ExportRequest& request, const ExportProgress& progress);

// The text of the record check of the chosen assessments (the same status and length test, with
// its messages; then the record check and the date comparison through the validation class), one
// block per assessment with results; empty when there is none.
std::string CheckChosenAssessments(const std::vector<std::string>& keys, const ExportProgress& progress);

// True when an assessment of the data store is open (isinuse "*").
bool AnyAssessmentOpen(platform::dao::Database& data);

} // namespace exchange
