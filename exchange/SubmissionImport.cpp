#include "exchange/SubmissionImport.h"

#include "exchange/LibraryObjects.h"
#include "exchange/SubmissionLines.h"
#include "exchange/TARVOimportexport.h"

#include "management/CallerTransaction.h"
#include "management/basTransaction.h"

#include "shell/ShellState.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/clock/Clock.h"
#include "platform/dao/DaoError.h"
#include "resources/StringTable.h"

#include <chrono>
#include <memory>
#include <vector>

namespace exchange {

namespace dao = platform::dao;

namespace {

// How long one transaction of stored lines holds the data store at most.
constexpr std::chrono::milliseconds LongestTransaction{250};

std::string text(int id, const char* designed)
{
    return resources::loadStringOr(id, designed);
}

// The stored lines not yet committed, in one transaction on the data store with a savepoint per
// line. Committing records the lines' events and counts their records as imported.
class StoredLines {
public:
    explicit StoredLines(dao::Database& db) : db_(db) {}
    // After a failure, whatever is still open of it (a line's savepoint too) is rolled back.
    ~StoredLines()
    {
        try {
            while (open_ && db_.transactionDepth() > depth_) {
                db_.Rollback();
            }
        } catch (const std::exception&) {
            // The connection ends the transaction when it closes.
        }
    }
    StoredLines(const StoredLines&) = delete;
    StoredLines& operator=(const StoredLines&) = delete;

    // Makes sure the transaction is open, taking the write lock under the lock rule; false when
    // the store stayed locked and the user gave up.
    bool open()
    {
        if (open_) {
            return true;
        }
        const double start = platform::clock::elapsedSeconds();
        for (;;) {
            try {
                depth_ = db_.transactionDepth();
                db_.BeginTrans();
                open_ = true;
                began_ = std::chrono::steady_clock::now();
                return true;
            } catch (const dao::DaoError& error) {
                if (!error.isLock() || !shell::error_locks(shell::DatabaseLockedPrompt,
                                                           static_cast<std::int32_t>(error.number()),
                                                           shell::LockTimeout, error.description(), start)) {
                    if (!error.isLock()) {
                        throw;
                    }
                    return false;
                }
            }
        }
    }

    // A line kept in the transaction, with its events and whether it is a stored record.
    void keep(std::vector<management::TrackingEvent> events, bool counted)
    {
        for (auto& event : events) {
            events_.push_back(std::move(event));
        }
        pending_ += counted ? 1 : 0;
    }

    bool heldTooLong() const { return open_ && std::chrono::steady_clock::now() - began_ >= LongestTransaction; }

    // Commits what is kept; a failure is thrown and nothing of it counts.
    void commit()
    {
        if (!open_) {
            return;
        }
        open_ = false;
        try {
            db_.CommitTrans();
        } catch (...) {
            pending_ = 0;
            events_.clear();
            while (db_.transactionDepth() > depth_) {
                db_.Rollback();
            }
            throw;
        }
        committed_ += pending_;
        pending_ = 0;
        management::RecordEvents(events_);
        events_.clear();
    }

    std::int64_t committed() const { return committed_; }

private:
    dao::Database& db_;
    bool open_ = false;
    int depth_ = 0; // the depth the transaction began at
    std::chrono::steady_clock::time_point began_;
    std::vector<management::TrackingEvent> events_;
    std::int64_t pending_ = 0;
    std::int64_t committed_ = 0;
};

// What the status box says of a line; empty for a type that keeps the previous description.
std::string description(const std::string& line)
{
    const std::string type = line.substr(0, 2);
    const std::string importing = text(747, "Importing") + " ";
    if (type == "B2") {
        return importing + (recordField(line, "CORRECTION_NUM") == "00" ? "Original" : "Modification") + " " +
               text(742, "assessment for patient") + " " + recordField(line, "5A");
    }
    if (type == "A2") {
        return importing + text(743, "header");
    }
    if (type == "Z2") {
        return importing + text(744, "trailer");
    }
    if (type == "X2") {
        return importing + " " + text(746, "inactivation request for patient") + " " + recordField(line, "5A");
    }
    return {};
}

// The patient of an assessment record when the user is to be asked before one is added: found
// (while the stored lines' transaction holds the store, so that it stays there), refused (the
// user said No, or the search failed), or to be added in the line's own transaction.
struct AskedPatient {
    bool refused = false;
    std::string found;
};

AskedPatient askedPatient(StoredLines& stored)
{
    const platform::automation::Collection& items = *shell::shellState().TarvoVars;
    AskedPatient patient;
    switch (management::FindPatientOfRecord(items, patient.found)) {
    case management::PatientSearch::Found:
        return patient;
    case management::PatientSearch::Failed:
        patient.refused = true;
        return patient;
    case management::PatientSearch::NotFound:
        break;
    }
    stored.commit();
    patient.refused = !management::AskToAddPatient(items);
    return patient;
}

} // namespace

ImportResult ImportSubmissionFile(const std::string& path, std::int64_t totalLines, const ImportOptions& options,
                                  FileRunProgress& progress)
{
    shell::ShellState& state = shell::shellState();
    dao::Database& db = state.DataDb;
    StoredLines stored(db);
    ImportResult result;
    try {
        SubmissionFileReader reader(path);
        if (!reader.isOpen()) {
            shell::VelMsg("The file could not be opened. (" + path + ")", shell::vbOKOnly, "");
            return result;
        }
        // One validation object for the run, so that the layout is worked out once.
        const std::shared_ptr<validation::TARVOValidate> validator = newValidator();
        std::unique_ptr<ImportRecordWriter> writer;
        if (state.TarvoVars) {
            writer = std::make_unique<ImportRecordWriter>(state.TarvoVars);
        }
        std::string line;
        std::int64_t lineNumber = 0;
        bool cancelled = false;
        while (!cancelled) {
            progress.advanced(lineNumber, totalLines);
            if (!reader.next(line)) {
                if (reader.failed()) {
                    stored.commit();
                    result.imported = stored.committed();
                    shell::VelMsg("The file could not be read past line " + std::to_string(lineNumber) + ". (" +
                                      path + ")",
                                  shell::vbOKOnly, "");
                    return result;
                }
                break;
            }
            ++lineNumber;
            std::string message;
            const std::string type = line.substr(0, 2);
            bool valid = validator->IsValidTARVOString2(line, static_cast<std::int32_t>(lineNumber), message,
                                                        options.skipHeaderCheck);
            // The test takes a line of the wrong length with a message; one of no record type at all
            // (binary data, say) is asked about like a line the test refuses.
            if (valid && !message.empty() && type != "A2" && type != "B2" && type != "X2" && type != "Z2") {
                valid = false;
            }
            if (!valid) {
                stored.commit();
                if (shell::VelYesNoMsg(message + " " + text(325, "Continue?"), shell::vbYesNo + shell::vbQuestion,
                                       "Warning") != shell::vbYes) {
                    result.end = ImportEnd::Stopped;
                    result.imported = stored.committed();
                    return result;
                }
                cancelled = progress.cancelRequested();
                continue;
            }
            if (const std::string described = description(line); !described.empty()) {
                progress.describe(described);
            }
            if (type == "A2") {
                stored.commit();
                management::UpdateFacilityFromRecord(line);
            } else if (type == "B2" || type == "X2") {
                const auto locked = [&] {
                    shell::VelMsg("The import stopped: the data store stayed locked by another user.", shell::vbOKOnly,
                                  "");
                    result.imported = stored.committed();
                    return result;
                };
                AskedPatient asked;
                if (type == "B2") {
                    validator->Init_ArrayData_from_1260String(line, state.TarvoVars);
                    if (options.askBeforeAddingPatient) {
                        if (!stored.open()) {
                            return locked();
                        }
                        asked = askedPatient(stored);
                    }
                }
                if (!stored.open()) {
                    return locked();
                }
                db.BeginTrans();
                management::CallerTransaction inside;
                std::string patientId = asked.refused ? "-1" : asked.found;
                if (type == "B2" && !asked.refused && asked.found.empty()) {
                    patientId = management::FindOrAddPatient(*state.TarvoVars, inside);
                }
                std::string reason;
                // A B2 line's fields are in the layout already, split above for its patient.
                const StoredLine out =
                    storeValidLine(line, options, reason, patientId, *validator, writer.get(), type == "B2");
                if (out.stored) {
                    db.CommitTrans();
                    stored.keep(std::move(inside.events), true);
                } else {
                    db.Rollback();
                }
                if (!out.message.empty()) {
                    stored.commit();
                    shell::VelMsg(out.message, shell::vbOKOnly, "");
                }
            }
            if (stored.heldTooLong()) {
                stored.commit();
            }
            cancelled = progress.cancelRequested();
        }
        stored.commit();
        progress.advanced(lineNumber, totalLines);
        result.end = cancelled ? ImportEnd::Cancelled : ImportEnd::Completed;
        result.imported = stored.committed();
        return result;
    } catch (const std::exception& failure) {
        result.end = ImportEnd::Failed;
        result.imported = stored.committed();
        shell::report_error("Sub", "frmprocess.cmdProcess_Click", shell::errorNumberOf(failure), failure.what());
        shell::VelMsg(failure.what(), shell::vbOKOnly, "");
        return result;
    }
}

std::string importClosingMessage(const ImportResult& result)
{
    return (result.end == ImportEnd::Cancelled ? text(255, "Import cancelled by user.") : text(254, "Import complete.")) +
           "  " + text(748, "Records Imported:  ") + std::to_string(result.imported);
}

} // namespace exchange
