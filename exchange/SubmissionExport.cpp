#include "exchange/SubmissionExport.h"

#include "exchange/LibraryObjects.h"

#include "management/CallerTransaction.h"

#include "shell/ShellState.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/CaseFold.h"
#include "platform/clock/Clock.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"
#include "platform/dao/Recordset.h"
#include "platform/win/Folders.h"
#include "resources/StringTable.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include <unistd.h>

namespace exchange {

namespace dao = platform::dao;
namespace automation = platform::automation;

namespace {

constexpr const char* ExportLocation = "TARVOExport.cmdExport_Click";
constexpr const char* CheckLocation = "TARVOExport.cmdErrorCheck_Click";
// Keys per query where the rows of many assessments are read at once.
constexpr std::size_t KeysPerQuery = 2000;
constexpr std::int64_t MostLines = 999'999;

std::string textOf(const dao::Variant& value)
{
    return value.isNull() ? std::string() : value.toString();
}

std::string text(int id, const char* designed)
{
    return resources::loadStringOr(id, designed);
}

shell::LockRetryRule lockRule()
{
    return [prompt = text(190, "The SQL transaction could not be completed.")](std::int32_t number,
                                                                                const std::string& errorText,
                                                                                double start) {
        return shell::error_locks(prompt, number, shell::LockTimeout, errorText, start);
    };
}

// The keys from first, at most count of them, as one JSON array: one bound value that a statement
// reads through json_each, however many keys there are.
dao::Variant keyList(const std::vector<std::string>& keys, std::size_t first = 0,
                     std::size_t count = static_cast<std::size_t>(-1))
{
    const std::size_t last = first >= keys.size() ? keys.size() : first + std::min(count, keys.size() - first);
    std::string list = "[";
    for (std::size_t i = first; i < last; ++i) {
        list += i == first ? "\"" : ",\"";
        for (const char c : keys[i]) {
            if (c == '"' || c == '\\') {
                list += '\\';
                list += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                static const char digits[] = "0123456789abcdef";
                list += "\\u00";
                list += digits[(c >> 4) & 0xF];
                list += digits[c & 0xF];
            } else {
                list += c;
            }
        }
        list += '"';
    }
    list += "]";
    return dao::Variant(std::move(list));
}

// What the export reads of an assessment row.
struct StoredAssessment {
    std::string status;
    std::string correction;
    std::string record;
};

// Calls each with the key's place and its row (REABSTRA "0"), or nothing for a key without one,
// for every key in order. The rows are read a few thousand keys at a time and put in their keys'
// places here, so that the records need no sorting by the database.
template <class Each>
void forEachStored(dao::Database& data, const std::vector<std::string>& keys, Each each)
{
    std::vector<std::optional<StoredAssessment>> chunk;
    for (std::size_t first = 0; first < keys.size(); first += KeysPerQuery) {
        const std::size_t last = std::min(keys.size(), first + KeysPerQuery);
        chunk.assign(last - first, std::nullopt);
        {
            dao::Recordset rows = data.OpenRecordset(
                "SELECT chosen.key, KESH.ACTIONRS, KESH.corr_num, KESH.keshexprt FROM json_each(?) AS chosen "
                "JOIN KESH ON KESH.QID = chosen.value AND KESH.REABSTRA = '0'",
                dao::dbOpenSnapshot, {keyList(keys, first, KeysPerQuery)});
            for (; !rows.EOF_(); rows.MoveNext()) {
                const auto place = static_cast<std::size_t>(rows.Fields(0).Value().toInteger());
                if (place < chunk.size()) {
                    chunk[place] = StoredAssessment{textOf(rows.Fields(1).Value()), textOf(rows.Fields(2).Value()),
                                                    textOf(rows.Fields(3).Value())};
                }
            }
        }
        for (std::size_t place = first; place < last; ++place) {
            const std::optional<StoredAssessment>& row = chunk[place - first];
            each(place, row ? &*row : nullptr);
        }
    }
}

bool isExportable(const StoredAssessment& row)
{
    const std::string status = shell::trimBlanks(row.status);
    return status == "5" || status == "3";
}

bool hasRecordLength(const StoredAssessment& row)
{
    return row.record.size() == RecordTextWidth || row.record.size() == RecordTextWidth + RecordLineEnd.size();
}

// The message of a row that fails the status and length test.
void tellNotExported(const std::string& qid, const StoredAssessment& row)
{
    const std::string reason = hasRecordLength(row) ? text(226, "The record is not Export Ready or Exported.")
                                                    : text(224, "The length of the export record is incorrect.");
    shell::VelMsg(text(219, "The record could not be exported.") + " (" + shell::trimBlanks(qid) + ")  " + reason +
                      "  " + text(225, "Please reload the assessment in data entry and mark as complete again."),
                  shell::vbOKOnly, "");
}

std::string withReason(std::string message, const std::string& path, const std::string& reason)
{
    message += " (" + path + ")";
    if (!reason.empty()) {
        message += "  " + reason;
    }
    return message;
}

std::string historyFailure(const std::string& path, const std::string& reason)
{
    return withReason("The export history could not be written.", path, reason);
}

std::string fileFailure(const std::string& path, const std::string& reason)
{
    return withReason("The export file could not be written.", path, reason);
}

std::string todayAsStored()
{
    return platform::clock::today().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
}

// The export history open for writing; ExportFailure when it is missing or cannot be written.
dao::Database openHistoryForWriting(const std::string& appPath)
{
    const auto path = exportHistoryPath(appPath);
    const std::string named = shell::QualifyPath(appPath) + ExportHistoryName;
    if (!path) {
        throw ExportFailure(historyFailure(named, "The file does not exist."));
    }
    dao::Database history;
    try {
        history = dao::OpenDatabase(*path);
    } catch (const std::exception& failure) {
        throw ExportFailure(historyFailure(*path, failure.what()));
    }
    if (history.ReadOnly()) {
        history.Close();
        throw ExportFailure(historyFailure(*path, "The file is read-only."));
    }
    return history;
}

// Marks the keys that were Export Ready Exported, each only while it still is and is not open.
// A few thousand keys per statement: a statement that changes many rows keeps a copy of every
// page it changes until it ends, which for a whole export would be hundreds of megabytes. Within
// a statement the rows are reached in the order they are stored, so that each page is written once.
void markExported(dao::Database& data, const std::vector<std::string>& keys)
{
    for (std::size_t first = 0; first < keys.size(); first += KeysPerQuery) {
        data.Execute("UPDATE KESH SET ACTIONRS = '3' WHERE rowid IN (SELECT KESH.rowid FROM json_each(?) AS chosen "
                     "JOIN KESH ON KESH.QID = chosen.value AND KESH.REABSTRA = '0') AND ACTIONRS = '5' AND "
                     "(isinuse IS NULL OR isinuse <> '*')",
                     {keyList(keys, first, KeysPerQuery)}, dao::dbFailOnError);
    }
}

// Marks keys Exported on a thread of its own, on a connection in a write transaction that only
// this thread uses meanwhile, while the caller reads and writes the records: marking rewrites
// every row it marks and would otherwise take about as long again as the writing of the file.
class BackgroundMarking {
public:
    explicit BackgroundMarking(dao::Database& store) : store_(store), worker_([this] { run(); }) {}
    BackgroundMarking(const BackgroundMarking&) = delete;
    BackgroundMarking& operator=(const BackgroundMarking&) = delete;
    // What is still waiting is dropped: the caller rolls the transaction back.
    ~BackgroundMarking()
    {
        {
            const std::lock_guard lock(guard_);
            abandoned_ = true;
            ended_ = true;
        }
        wake_.notify_one();
    }

    void mark(std::vector<std::string> keys)
    {
        {
            const std::lock_guard lock(guard_);
            waiting_.push_back(std::move(keys));
        }
        wake_.notify_one();
    }

    // Waits until every key given is marked; throws what a statement failed with.
    void finish()
    {
        {
            const std::lock_guard lock(guard_);
            ended_ = true;
        }
        wake_.notify_one();
        worker_.join();
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    void run()
    {
        for (;;) {
            std::vector<std::string> keys;
            {
                std::unique_lock lock(guard_);
                wake_.wait(lock, [this] { return !waiting_.empty() || ended_; });
                if (abandoned_ || waiting_.empty()) {
                    return;
                }
                keys = std::move(waiting_.front());
                waiting_.pop_front();
            }
            try {
                markExported(store_, keys);
            } catch (...) {
                failure_ = std::current_exception(); // read only after the thread has ended
                return;
            }
        }
    }

    dao::Database& store_;
    std::mutex guard_;
    std::condition_variable wake_;
    std::deque<std::vector<std::string>> waiting_;
    bool ended_ = false;
    bool abandoned_ = false;
    std::exception_ptr failure_;
    std::jthread worker_; // last: it starts once the rest is made, and is joined first
};

// The EXPORTS row of the request and, for a new set, an EXPORTLIST row per key.
void recordHistory(dao::Database& history, const ExportRequest& request)
{
    history.Execute("INSERT INTO EXPORTS (exportdesc, exportfile, exportdate) VALUES (?, ?, ?)",
                    {dao::Variant(request.description), dao::Variant(request.path), dao::Variant(todayAsStored())},
                    dao::dbFailOnError);
    dao::Recordset inserted = history.OpenRecordset("SELECT last_insert_rowid()", dao::dbOpenSnapshot);
    const dao::Variant id = inserted.Fields(0).Value();
    inserted.Close();
    if (request.newExport) {
        history.Execute("INSERT INTO EXPORTLIST (qid, reabstra, exportid) SELECT trim(value), '0', ? FROM "
                        "json_each(?)",
                        {id, keyList(request.keys)}, dao::dbFailOnError);
    }
}

// The history of a production export, written while the last statuses are marked and committed
// only after them. What cannot be written then (another export holds the history, say) is written
// after the statuses as any change is, the lock rule asking what to do.
class PendingHistory {
public:
    PendingHistory(dao::Database& history, const ExportRequest& request) : history_(history), request_(request) {}
    PendingHistory(const PendingHistory&) = delete;
    PendingHistory& operator=(const PendingHistory&) = delete;
    ~PendingHistory() { discard(); }

    // Writes the history in a transaction left open; nothing is asked or told.
    void prepare() noexcept
    {
        if (open_) {
            return;
        }
        try {
            history_.BeginTrans();
            open_ = true;
            recordHistory(history_, request_);
        } catch (const std::exception&) {
            discard();
        }
    }

    void discard() noexcept
    {
        if (open_) {
            open_ = false;
            try {
                history_.Rollback();
            } catch (const std::exception&) {
                // the connection has failed: its transaction has ended with it
            }
        }
    }

    // Once the statuses are committed: commits what was prepared, or writes the history now.
    shell::WriteResult commit()
    {
        if (open_) {
            try {
                history_.CommitTrans();
                open_ = false;
                return {shell::WriteOutcome::Written, 0, {}};
            } catch (const std::exception&) {
                discard();
            }
        }
        return shell::WriteInTransaction(history_, [this] { recordHistory(history_, request_); return true; },
                                         lockRule());
    }

private:
    dao::Database& history_;
    const ExportRequest& request_;
    bool open_ = false;
};

void writeLine(QSaveFile& file, std::string_view record, const std::string& path)
{
    if (file.write(record.data(), static_cast<qint64>(record.size())) != static_cast<qint64>(record.size()) ||
        file.write(RecordLineEnd.data(), static_cast<qint64>(RecordLineEnd.size())) !=
            static_cast<qint64>(RecordLineEnd.size())) {
        throw ExportFailure(fileFailure(path, file.errorString().toStdString()));
    }
}

// Orders assessment rows by last name, then date (newest first), then key (highest first).
const char* const ExportReadyOrder =
    " ORDER BY kesh5a, substr(KESHsysdt, 7, 4) || substr(KESHsysdt, 1, 2) || substr(KESHsysdt, 4, 2) DESC, QID DESC";

ExportListRow listRow(dao::Recordset& rows)
{
    ExportListRow row;
    row.key = textOf(rows.Fields(0).Value());
    row.name = shell::trimBlanks(textOf(rows.Fields(1).Value())) + "," + shell::trimBlanks(textOf(rows.Fields(2).Value()));
    row.date = shell::trimBlanks(textOf(rows.Fields(3).Value()));
    row.cmg = shell::trimBlanks(textOf(rows.Fields(4).Value()));
    if (row.cmg.empty()) {
        row.cmg = "n/a";
    }
    row.status = exportStatusText(textOf(rows.Fields(5).Value()));
    row.qid = shell::trimBlanks(row.key);
    return row;
}

const char* const ListColumns = "SELECT QID, kesh5a, kesh4, KESHsysdt, cmg, ACTIONRS FROM KESH";

} // namespace

// ---- Records ----------------------------------------------------------------------------------

std::string headerRecord(dao::Database& data, bool production, const QDate& day)
{
    const dao::TableDef table = data.TableDefs("FACILITY");
    const auto named = [&table](const char* name) {
        return std::find_if(table.fields.begin(), table.fields.end(), [name](const dao::FieldDef& field) {
            return shell::toUpperAscii(field.name) == name;
        });
    };
    const auto first = named("FED_ID");
    const auto last = named("SFW_EXTEN");
    if (first == table.fields.end() || last == table.fields.end() || last < first) {
        throw ExportFailure("The facility table has no columns FED_ID to SFW_EXTEN for the header record.");
    }
    dao::Recordset row = data.OpenRecordset("SELECT * FROM FACILITY WHERE curfacil = ? ORDER BY rowid LIMIT 1",
                                            dao::dbOpenSnapshot, {dao::Variant("*")});
    if (row.EOF_()) {
        throw ExportFailure(text(101, "Please go to the 'Maintain Facility Database' menu choice and fill out the "
                                      "required items."));
    }
    std::string record = "A2";
    record.reserve(RecordTextWidth);
    for (auto field = first; field <= last; ++field) {
        const std::string value = textOf(row.Fields(field->name).Value());
        const std::size_t width = static_cast<std::size_t>(field->size > 0 ? field->size : 255);
        if (value.size() > width) {
            throw ExportFailure("The facility's " + field->name + " (" + value + ") is longer than its " +
                                std::to_string(width) + " characters in the header record.");
        }
        record += value;
        record.append(width - value.size(), ' ');
    }
    if (record.size() != 587) {
        throw ExportFailure("The facility table's columns FED_ID to SFW_EXTEN do not make the header record's 585 "
                            "characters.");
    }
    record += day.toString(QStringLiteral("yyyyMMdd")).toStdString();
    record += production ? "1" : "0";
    record.append(RecordTextWidth - 1 - record.size(), ' ');
    record += '%';
    return record;
}

std::string trailerRecord(std::int64_t lineCount)
{
    if (lineCount < 0 || lineCount > MostLines) {
        throw ExportFailure("A submission file holds at most " + std::to_string(MostLines) + " lines.");
    }
    std::string count = std::to_string(lineCount);
    std::string record = "Z2" + std::string(6 - count.size(), '0') + count;
    record.append(RecordTextWidth - 1 - record.size(), ' ');
    record += '%';
    return record;
}

std::string inactivationRecord(std::string_view stored)
{
    std::string record(RecordTextWidth, ' ');
    record.replace(0, 2, "X2");
    const auto copy = [&record, stored](std::size_t from, std::size_t to) {
        if (stored.size() >= to) {
            record.replace(from - 1, to - from + 1, stored.substr(from - 1, to - from + 1));
        }
    };
    copy(42, 57);
    copy(246, 293);
    copy(307, 314);
    copy(604, 611);
    record.back() = '%';
    return record;
}

// ---- What the window lists ----------------------------------------------------------------------

std::string exportStatusText(std::string_view actionrs)
{
    const std::string status = shell::trimBlanks(actionrs);
    if (status == "5") {
        return "Export Ready";
    }
    if (status == "3") {
        return "Exported";
    }
    return "Not Ready";
}

std::vector<ExportListRow> readExportReadyRows(dao::Database& data)
{
    dao::Recordset rows = data.OpenRecordset(std::string(ListColumns) +
                                                 " WHERE REABSTRA = '0' AND ACTIONRS = '5'" + ExportReadyOrder,
                                             dao::dbOpenSnapshot);
    std::vector<ExportListRow> list;
    list.reserve(static_cast<std::size_t>(std::max(0L, rows.RecordCount())));
    for (; !rows.EOF_(); rows.MoveNext()) {
        list.push_back(listRow(rows));
    }
    return list;
}

std::vector<ExportListRow> readExportSetRows(dao::Database& data, dao::Database& history, std::int32_t exportId)
{
    std::vector<std::string> keys;
    {
        dao::Recordset set = history.OpenRecordset("SELECT qid FROM EXPORTLIST WHERE exportid = ? ORDER BY qid DESC",
                                                   dao::dbOpenSnapshot, {dao::Variant(exportId)});
        for (; !set.EOF_(); set.MoveNext()) {
            keys.push_back(textOf(set.Fields(0).Value()));
        }
    }
    std::vector<ExportListRow> list;
    list.reserve(keys.size());
    for (std::size_t first = 0; first < keys.size(); first += KeysPerQuery) {
        dao::Recordset rows = data.OpenRecordset(
            "SELECT KESH.QID, KESH.kesh5a, KESH.kesh4, KESH.KESHsysdt, KESH.cmg, KESH.ACTIONRS FROM json_each(?) AS "
            "chosen JOIN KESH ON KESH.QID = chosen.value AND KESH.REABSTRA = '0' ORDER BY chosen.key",
            dao::dbOpenSnapshot, {keyList(keys, first, KeysPerQuery)});
        for (; !rows.EOF_(); rows.MoveNext()) {
            list.push_back(listRow(rows));
        }
    }
    return list;
}

std::string PreviousExport::line() const
{
    return std::to_string(id) + " (" + date + ", " + shell::trimBlanks(file) + ", " + shell::trimBlanks(description) +
           ")";
}

namespace {

PreviousExport previousExport(dao::Recordset& rows)
{
    return {static_cast<std::int32_t>(rows.Fields("exportid").Value().toInteger()),
            textOf(rows.Fields("exportdesc").Value()), textOf(rows.Fields("exportfile").Value()),
            textOf(rows.Fields("exportdate").Value())};
}

} // namespace

std::vector<PreviousExport> readPreviousExports(dao::Database& history)
{
    std::vector<PreviousExport> exports;
    dao::Recordset rows = history.OpenRecordset(
        "SELECT exportid, exportdesc, exportfile, exportdate FROM EXPORTS ORDER BY exportid DESC", dao::dbOpenSnapshot);
    for (; !rows.EOF_(); rows.MoveNext()) {
        exports.push_back(previousExport(rows));
    }
    return exports;
}

std::optional<PreviousExport> readPreviousExport(dao::Database& history, std::int32_t exportId)
{
    dao::Recordset rows = history.OpenRecordset(
        "SELECT exportid, exportdesc, exportfile, exportdate FROM EXPORTS WHERE exportid = ?", dao::dbOpenSnapshot,
        {dao::Variant(exportId)});
    if (rows.EOF_()) {
        return std::nullopt;
    }
    return previousExport(rows);
}

std::optional<std::string> exportHistoryPath(const std::string& appPath)
{
    const std::string path = platform::win::resolveFileName(shell::QualifyPath(appPath) + ExportHistoryName);
    if (!QFileInfo(QString::fromStdString(path)).isFile()) {
        return std::nullopt;
    }
    return path;
}

// ---- Exporting ----------------------------------------------------------------------------------

bool AnyAssessmentOpen(dao::Database& data)
{
    return !data.OpenRecordset("SELECT QID FROM KESH WHERE isinuse = '*' LIMIT 1", dao::dbOpenSnapshot).EOF_();
}

ExportResult WriteSubmissionFile(const ExportRequest& request, const ExportProgress& progress)
{
    shell::ShellState& state = shell::shellState();
    dao::Database& data = state.DataDb;
    const std::int64_t total = static_cast<std::int64_t>(request.keys.size()) + 2;
    ExportResult result;
    std::vector<std::string> written;      // the keys whose record is in the file
    std::vector<std::string> wereReady;    // of those, the ones read as Export Ready
    try {
        if (total > MostLines) {
            throw ExportFailure("A submission file holds at most " + std::to_string(MostLines - 2) + " assessments.");
        }
        dao::Database history;
        if (request.production) {
            history = openHistoryForWriting(state.AppPath);
        }
        PendingHistory pendingHistory(history, request);
        const std::string header = headerRecord(data, request.production, platform::clock::today());

        QSaveFile file(QString::fromStdString(request.path));
        file.setDirectWriteFallback(false);
        if (!file.open(QIODevice::WriteOnly)) {
            throw ExportFailure(fileFailure(request.path, file.errorString().toStdString()));
        }
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Writes the records, giving the ones read as Export Ready to marking as they are read;
        // false when there was none to write.
        const auto writeRecords = [&](BackgroundMarking* marking) {
            writeLine(file, header, request.path);
            std::int64_t lines = 1;
            std::size_t given = 0;
            const auto giveReady = [&] {
                if (marking != nullptr && given < wereReady.size()) {
                    marking->mark({wereReady.begin() + static_cast<std::ptrdiff_t>(given), wereReady.end()});
                    given = wereReady.size();
                }
            };
            progress(1, total);
            forEachStored(data, request.keys, [&](std::size_t place, const StoredAssessment* row) {
                if (row != nullptr) {
                    if (isExportable(*row) && hasRecordLength(*row)) {
                        const std::string_view record = std::string_view(row->record).substr(0, RecordTextWidth);
                        if (shell::trimBlanks(row->correction) == "99") {
                            writeLine(file, inactivationRecord(record), request.path);
                        } else {
                            writeLine(file, record, request.path);
                        }
                        ++lines;
                        written.push_back(request.keys[place]);
                        if (shell::trimBlanks(row->status) == "5") {
                            wereReady.push_back(request.keys[place]);
                            if (wereReady.size() - given >= KeysPerQuery) {
                                giveReady();
                            }
                        }
                    } else {
                        tellNotExported(request.keys[place], *row);
                    }
                }
                progress(static_cast<std::int64_t>(place) + 2, total);
            });
            giveReady();
            if (written.empty()) {
                return false;
            }
            writeLine(file, trailerRecord(lines + 1), request.path);
            return true;
        };

        if (!request.production) {
            if (!writeRecords(nullptr)) {
                file.cancelWriting();
                result.outcome = ExportOutcome::NothingExported;
                return result;
            }
            if (!file.commit()) {
                throw ExportFailure(fileFailure(request.path, file.errorString().toStdString()));
            }
        } else {
            // The statuses are marked on a connection of their own, which holds the store's write
            // lock from before the first record is read until the file is named: no status changes
            // between the reading and the marking.
            dao::Database marking = dao::OpenDatabase(data.Name());
            // The commit leaves the changed pages in the write-ahead log, where they are as safe
            // as in the file; copying them into the data store is left to the store's next commit.
            marking.setAutoCheckpoint(0);
            bool recordsWritten = false;
            bool named = false;
            std::string renameError;
            std::exception_ptr recordsFailed;
            const shell::WriteResult statuses = shell::WriteInTransaction(
                marking,
                [&] {
                    // The file's text reaches the disk, and the history is written, while the last
                    // statuses are; the file is named only after the file and the statuses.
                    std::jthread syncing;
                    if (!recordsWritten) {
                        BackgroundMarking background(marking);
                        bool anyWritten = false;
                        try {
                            anyWritten = writeRecords(&background);
                        } catch (...) {
                            // Never tried again: the file holds part of the records.
                            recordsFailed = std::current_exception();
                            return false;
                        }
                        recordsWritten = true;
                        if (!anyWritten) {
                            return false;
                        }
                        if (file.flush()) {
                            syncing = std::jthread([handle = file.handle()] { ::fdatasync(handle); });
                        }
                        pendingHistory.prepare();
                        background.finish();
                    } else {
                        // Tried again after a lock: the records are written, their statuses not.
                        markExported(marking, wereReady);
                    }
                    if (syncing.joinable()) {
                        syncing.join();
                    }
                    if (!named) {
                        if (!file.commit()) {
                            renameError = file.errorString().toStdString();
                            return false;
                        }
                        named = true;
                    }
                    return true;
                },
                lockRule());
            marking.Close();
            if (recordsFailed) {
                std::rethrow_exception(recordsFailed);
            }
            if (recordsWritten && written.empty()) {
                file.cancelWriting();
                result.outcome = ExportOutcome::NothingExported;
                return result;
            }
            if (statuses.outcome == shell::WriteOutcome::Refused) {
                throw ExportFailure(fileFailure(request.path, renameError));
            }
            if (statuses.outcome != shell::WriteOutcome::Written) {
                shell::report_error("Sub", ExportLocation, statuses.number, statuses.text);
                throw ExportFailure(withReason("The export statuses could not be written; no assessment was marked "
                                               "Exported.",
                                               request.path,
                                               named ? "The file was written." : "The file was not written."));
            }
        }
        progress(total, total);
        result.outcome = ExportOutcome::Exported;
        result.written = static_cast<std::int64_t>(written.size());

        if (request.production) {
            const shell::WriteResult recorded = pendingHistory.commit();
            if (recorded.outcome != shell::WriteOutcome::Written) {
                shell::report_error("Sub", ExportLocation, recorded.number, recorded.text);
                shell::VelMsg(historyFailure(history.Name(), recorded.text), shell::vbOKOnly, "");
            }
            history.Close();
        }
    } catch (const ExportFailure& failure) {
        shell::VelMsg(failure.what(), shell::vbOKOnly, "");
        return {ExportOutcome::Failed, 0};
    } catch (const std::exception& failure) {
        shell::report_error("Sub", ExportLocation, shell::errorNumberOf(failure), failure.what());
        shell::VelMsg(std::string("The export could not be completed.  ") + failure.what(), shell::vbOKOnly, "");
        return {ExportOutcome::Failed, 0};
    }

    std::vector<management::TrackingEvent> events;
    events.reserve(written.size());
    for (const std::string& key : written) {
        events.push_back({21, shell::trimBlanks(key) + ";0;", ""});
    }
    management::RecordEvents(events);
    return result;
}

std::string CheckChosenAssessments(const std::vector<std::string>& keys, const ExportProgress& progress)
{
    shell::ShellState& state = shell::shellState();
    std::string errorText;
    try {
        forEachStored(state.DataDb, keys, [&](std::size_t place, const StoredAssessment* row) {
            progress(static_cast<std::int64_t>(place) + 1, static_cast<std::int64_t>(keys.size()));
            if (row == nullptr) {
                return;
            }
            if (!isExportable(*row) || !hasRecordLength(*row)) {
                tellNotExported(keys[place], *row);
                return;
            }
            const auto validator = newValidator();
            auto results = std::make_shared<automation::Collection>();
            bool buildset = true;
            bool ignoreBlank = true;
            bool showWarnings = true;
            bool completed = true;
            validator->Errorcheck_TARVO(row->record, state.TarvoVars, results, buildset, ignoreBlank, showWarnings,
                                        completed);
            std::string module = "KESH";
            validator->Compare_TARVO_Dates(row->record, keys[place], state.DataDb, module, state.TarvoVars, results);
            if (results->Count() == 0) {
                return;
            }
            errorText += text(230, "Error(s) occurred for assessment") + " " + shell::trimBlanks(keys[place]) + "\r\n";
            for (const std::string& each : resultTexts(*results, true)) {
                errorText += each + "\r\n";
            }
            errorText += "\r\n";
        });
    } catch (const std::exception& failure) {
        shell::report_error("Sub", CheckLocation, shell::errorNumberOf(failure), failure.what());
        shell::VelMsg(std::string("The error check could not be completed.  ") + failure.what(), shell::vbOKOnly, "");
    }
    return errorText;
}

} // namespace exchange
