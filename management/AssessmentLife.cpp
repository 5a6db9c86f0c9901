/*
 * Takes a KESH assessment row through opening for data entry, the pass after entry, and the making
 * of a corrected or new original row from an old one. Each of these changes runs as one body
 * inside shell::WriteInTransaction, which reads the row afresh and returns false to refuse when
 * its state no longer fits. The transaction's outcome is then translated into the function's own
 * result. Opening needs two calls in order: ReadCaseForOpening takes the values, and
 * save_case_start_before_dataentry compares them with the row before marking it. Tracking events
 * are recorded after the commit.
 */
#include "management/AssessmentLife.h"

#include "management/AssessmentStatus.h"
#include "management/CallerTransaction.h"
#include "management/CasesSupport.h"
#include "management/StoreSupport.h"
#include "management/TARVOassessment.h"

#include "exchange/TARVOimportexport.h"
#include "shell/Neighbours.h"
#include "shell/ShellState.h"
#include "shell/basGeneral.h"
#include "shell/shareable.h"

#include "platform/automation/CaseFold.h"
#include "platform/clock/Clock.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"
#include "platform/dao/Recordset.h"

#include <algorithm>
#include <array>
#include <vector>

namespace management {

namespace dao = platform::dao;
namespace pa = platform::automation;
using shell::WriteOutcome;
using shell::WriteResult;

namespace {

// The record's whole length as the submission file and the codec know it.
constexpr std::size_t RecordLength = 1260;

constexpr std::string_view StartLockPrompt = "Database currently locked by another user, try again(recommended)?";

// Month first with leading zeros, the text form written to ABSTDATE and KESHsysdt; such text does
// not sort by date.
std::string todayText()
{
    return platform::clock::now().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
}

// Blanks are taken off so that padded column text compares equal to bare status codes and flags.
std::string trimmedText(const dao::Variant& value)
{
    return shell::trimBlanks(textOf(value));
}

// The version digits of the session's version id ("17" for "KESH17").
std::string versionDigits()
{
    std::string version = shell::shellState().MySession->SoftwareVersionID;
    if (version.starts_with("KESH")) {
        version.erase(0, 4);
    }
    return version;
}

// The row of the key, whatever trailing blanks its stored key carries.
constexpr const char* KeyCondition = "RTRIM(QID) = ? AND REABSTRA = '0'";

// The given key is trimmed here and the stored one by RTRIM, so padding on either side does not
// matter. Rows whose REABSTRA is not '0' are not seen. The columns text goes into the statement
// unbound, so pass fixed lists and no user input; the caller checks EOF_ before reading fields.
dao::Recordset openRow(dao::Database& db, const std::string& columns, const std::string& qid)
{
    return db.OpenRecordset("SELECT " + columns + " FROM KESH WHERE " + KeyCondition, dao::dbOpenSnapshot,
                            {dao::Variant(shell::trimBlanks(qid))});
}

// The row must stand on a record and its query must include CaseColumns. The braces fill
// CaseAsRead by position, so a new order of its members has to be followed here.
CaseAsRead caseOf(dao::Recordset& row)
{
    return CaseAsRead{trimmedText(row.Fields("ACTIONRS").Value()), trimmedText(row.Fields("isinuse").Value()),
                      trimmedText(row.Fields("corr_num").Value()), trimmedText(row.Fields("adm_comp").Value()),
                      trimmedText(row.Fields("kesh5a").Value()), trimmedText(row.Fields("abstraid").Value())};
}

constexpr const char* CaseColumns = "ACTIONRS, isinuse, corr_num, adm_comp, kesh5a, abstraid";

// ---- the stored record ----------------------------------------------------------------------

struct LayoutItem {
    // Positions count characters from 1, and end is the item's own last character; the splice in
    // CompleteAssessmentAfterEntry depends on both.
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t length = 0;
};

// Throws when the layout or the item is absent. Default zeros would be worse: a start of 0 turns
// into -1 when the record is cut at start - 1.
LayoutItem layoutItem(const std::string& location)
{
    const auto& layout = shell::shellState().TarvoVars;
    if (!layout || !layout->Exists(location)) {
        throw dao::DaoError(dao::errors::itemNotFound, "The record layout has no item " + location + ".");
    }
    const pa::Variant& item = layout->Item(location);
    return LayoutItem{pa::GetProperty(item, "StartPos").toInt32(), pa::GetProperty(item, "EndPos").toInt32(),
                      pa::GetProperty(item, "length").toInt32()};
}

// Blanks are trimmed before padding, so that the text begins at the item's first position and a
// short value still fills its width.
std::string padded(const std::string& text, std::int32_t width)
{
    return shell::toUpperAscii(shell::pad_right(shell::trimBlanks(text), width));
}

// The default state means "not grouped", and each failure in groupOf returns it.
struct Grouping {
    bool grouped = false;
    std::string group;
    std::string version;
};

// The case-mix group of the record through the case-mix library of the session: grouped only
// when the library ran and its error code is "00".
Grouping groupOf(const std::string& record)
{
    shell::ShellState& state = shell::shellState();
    std::shared_ptr<pa::AutomationObject> caseMix;
    // A library that cannot be created, or whose call throws, counts as "not grouped" and not as
    // an error, so the completion pass goes on and can lower the status.
    try {
        caseMix = state.Classes->CreateObject(shell::TARVOCMGClassId);
    } catch (const std::exception&) {
        return {};
    }
    // The arguments are positional: the record goes in at 0 and the application folder at 7. After
    // the call, the group is read from 1, the version from 2 and the error code from 3.
    std::vector<pa::Variant> args{pa::Variant(record), pa::Variant(""), pa::Variant(""),
                                  pa::Variant(""),     pa::Variant(""), pa::Variant(""),
                                  pa::Variant(""),     pa::Variant(ApplicationFolder()), pa::Variant("")};
    try {
        pa::Invoke(*caseMix, "Run_QUILLET_CMG", args);
    } catch (const std::exception&) {
        return {};
    }
    if (shell::trimBlanks(args[3].toStringOrEmpty()) != "00") {
        return {};
    }
    return Grouping{true, args[1].toStringOrEmpty(), args[2].toStringOrEmpty()};
}

// One matching code in either position is enough. The comparison is exact, so callers pass trimmed
// values.
bool payerNeedsExport(const std::string& payerA, const std::string& payerB)
{
    return payerA == "02" || payerA == "51" || payerB == "02" || payerB == "51";
}

// ---- copying an assessment ------------------------------------------------------------------

bool isOneOf(const std::string& name, std::initializer_list<std::string_view> names)
{
    // Case is ignored because the same column is spelled both ways in this code, such as
    // "corr_num" and "CORR_NUM".
    return std::any_of(names.begin(), names.end(),
                       [&name](std::string_view each) { return pa::equalsIgnoringCase(shell::trimBlanks(name), each); });
}

// The new row of newQid takes every column of the row of oldQid but the key, the correction
// number, the parent key, the corrected mark and the status; it is never born in use. The rows
// of the other storage tables are copied under the new key. False when the old row is gone.
bool copyAssessment(dao::Database& db, const std::string& oldQid, const std::string& newQid)
{
    // The row of newQid must exist already, since KESH is filled by an UPDATE; both callers add it
    // first with insert_assessment_record.
    dao::Recordset old = openRow(db, "*", oldQid);
    if (old.EOF_()) {
        return false;
    }
    std::string assignments;
    dao::Params values;
    for (int i = 0; i < old.FieldCount(); ++i) {
        dao::Field field = old.Fields(i);
        const std::string name = field.Name();
        if (isOneOf(name, {"QID", "CORR_NUM", "P_QID", "CORRECTED", "ACTIONRS"})) {
            continue;
        }
        // Each assignment adds one mark and one value in the same turn, so the two lists stay in
        // step; a column to be left out must skip both.
        assignments += (assignments.empty() ? "" : ", ") + dao::quoteName(name) + " = ?";
        values.push_back(isOneOf(name, {"isinuse"}) ? dao::Variant(dao::null) : field.Value());
    }
    old.Close();
    // The key is bound last because its mark stands in the WHERE clause, after all the
    // assignments.
    values.emplace_back(newQid);
    db.Execute("UPDATE KESH SET " + assignments + " WHERE QID = ? AND REABSTRA = '0'", values, dao::dbFailOnError);
    // Zero rows would mean that the new row was never added. The exception makes the whole
    // transaction fail, so no rows of the other tables are copied under a key without an
    // assessment.
    if (db.RecordsAffected() != 1) {
        throw dao::DaoError(dao::errors::noCurrentRecord, "The new assessment " + newQid + " has no row.");
    }
    for (const std::string& table : AssessmentStorageTables()) {
        // The assessment table was filled by the UPDATE above; an INSERT here would add a second
        // row.
        if (pa::equalsIgnoringCase(table, ModuleId)) {
            continue;
        }
        std::string columns = "QID";
        std::string selected = "?";
        for (const dao::FieldDef& field : db.TableDefs(table).fields) {
            // Self-numbered columns are left out so that the database gives the copies numbers of
            // their own. QID is left out because it is already first in the list, bound to the new
            // key.
            if (field.autoIncrement || isOneOf(field.name, {"QID"})) {
                continue;
            }
            columns += ", " + dao::quoteName(field.name);
            selected += ", " + dao::quoteName(field.name);
        }
        const std::string quoted = dao::quoteName(table);
        // The first value fills the "?" in the SELECT list, giving each copied row the new key;
        // the second picks the old rows. A table without rows for the old key adds none and is no
        // error.
        db.Execute("INSERT INTO " + quoted + " (" + columns + ") SELECT " + selected + " FROM " + quoted +
                       " WHERE RTRIM(QID) = ?",
                   {dao::Variant(newQid), dao::Variant(shell::trimBlanks(oldQid))}, dao::dbFailOnError);
    }
    return true;
}

CorrectionResult resultOf(const WriteResult& written, CorrectionResult result)
{
    switch (written.outcome) {
    case WriteOutcome::Written:
        result.outcome = CorrectionOutcome::Made;
        break;
    // The body itself chose the reason, such as InUse or NotCurrent, before it returned false, so
    // that outcome is kept.
    case WriteOutcome::Refused:
        break;
    case WriteOutcome::GaveUp:
    case WriteOutcome::Failed:
        result.outcome = CorrectionOutcome::Failed;
        result.newQid.clear();
        // An outcome without a text of its own, as when the user stops retrying, gets the message
        // about the lock.
        result.errorText = written.text.empty() ? std::string("The data is locked by another user.") : written.text;
        break;
    }
    // Covers the refused case as well: a key may already have been assigned in the body, and the
    // caller must not receive one whose row was not kept.
    if (result.outcome != CorrectionOutcome::Made) {
        result.newQid.clear();
    }
    return result;
}

} // namespace

// ---- Opening for data entry -------------------------------------------------------------------

std::optional<CaseAsRead> ReadCaseForOpening(const std::string& qid)
{
    // Read outside a transaction, so another user can change the row afterwards; pass the result
    // unchanged to save_case_start_before_dataentry, which checks for that.
    dao::Recordset row = openRow(dataDb(), CaseColumns, qid);
    if (row.EOF_()) {
        return std::nullopt;
    }
    return caseOf(row);
}

StartOutcome save_case_start_before_dataentry(const std::string& qid, const CaseAsRead& asRead, const CaseStart& start,
                                              std::string& errorText)
{
    errorText.clear();
    dao::Database& db = dataDb();
    shell::ShellState& state = shell::shellState();
    const WriteResult result = shell::WriteInTransaction(
        db,
        [&] {
            // Reads the row again inside the transaction, so that the comparison and the mark
            // belong together. A row that has vanished is refused and reported as
            // ChangedMeanwhile.
            dao::Recordset row = openRow(db, CaseColumns, qid);
            if (row.EOF_()) {
                return false;
            }
            const CaseAsRead now = caseOf(row);
            row.Close();
            // Status, in-use mark and correction number decide whether the case is still the one
            // the user saw. A change in the other three values read does not stop the opening.
            if (now.status != asRead.status || now.inUse != asRead.inUse ||
                now.correctionNumber != asRead.correctionNumber) {
                return false;
            }
            // The values must follow the marks of the statement below: the status first if there
            // is one, then user, version digits, vendor, two version codes, date, screens and the
            // key. That makes eight values without a status and nine with one.
            dao::Params values;
            if (start.status) {
                values.emplace_back(*start.status);
            }
            for (const std::string& text :
                 {shell::toUpperAscii(shell::trimBlanks(state.CurrentUserId)), versionDigits(),
                  std::string(SoftwareVendorId), std::string(RecordVersionCode1), std::string(RecordVersionCode2),
                  todayText(), start.screens, shell::trimBlanks(qid)}) {
                values.push_back(nullIfEmpty(text));
            }
            // ABSTDATE keeps the date of the first opening, and today's date goes in when it is
            // blank. A blank correction number becomes '00', while an existing one stays.
            db.Execute(std::string("UPDATE KESH SET ") + (start.status ? "ACTIONRS = ?, " : "") +
                           "isinuse = '*', ABSTRAID = ?, sft_ver = ?, sftw_id = ?, version_cd1 = ?, version_cd2 = ?, "
                           "ABSTDATE = CASE WHEN TRIM(COALESCE(ABSTDATE, '')) = '' THEN ? ELSE ABSTDATE END, "
                           "screens = ?, corr_num = CASE WHEN TRIM(COALESCE(corr_num, '')) = '' THEN '00' ELSE "
                           "corr_num END WHERE " +
                           KeyCondition,
                       values, dao::dbFailOnError);
            // If the key matches no row, or more than one, the start is refused instead of being
            // reported as marked.
            return db.RecordsAffected() == 1;
        },
        lockRule(StartLockPrompt));
    switch (result.outcome) {
    case WriteOutcome::Written:
        return StartOutcome::Marked;
    case WriteOutcome::Refused:
        return StartOutcome::ChangedMeanwhile;
    case WriteOutcome::GaveUp:
        return StartOutcome::GaveUp;
    case WriteOutcome::Failed:
        errorText = result.text;
        return StartOutcome::Failed;
    }
    return StartOutcome::Failed;
}

// ---- Completion pass --------------------------------------------------------------------------

CompletionResult CompleteAssessmentAfterEntry(const std::string& qid)
{
    // A new assessment is stamped and keeps its status. One in use, admission complete, export
    // ready or completed has its export record built and its status settled by the result; another
    // status, or a missing row, is refused, which leaves written unset and no error text.
    CompletionResult completion;
    shell::ShellState& state = shell::shellState();
    dao::Database& db = dataDb();
    const std::string key = shell::trimBlanks(qid);
    std::vector<TrackingEvent> events;
    const WriteResult result = shell::WriteInTransaction(
        db,
        [&] {
            // The body may run again after a lock, so what an earlier attempt collected is cleared
            // first.
            events.clear();
            completion.notExportReady = false;
            dao::Recordset row = openRow(db, "*", key);
            if (row.EOF_()) {
                return false;
            }
            std::string status = trimmedText(row.Fields("ACTIONRS").Value());
            const std::string today = todayText();
            const std::string version = state.MySession->SoftwareVersionID;
            if (status == statusCode(AssessmentStatus::New)) {
                row.Close();
                // No export record is kept for a new assessment, so an old one is cleared; no
                // event follows either.
                db.Execute(std::string("UPDATE KESH SET KESHsysdt = ?, keshexprt = NULL, VERSIONI = ? WHERE ") +
                               KeyCondition,
                           {dao::Variant(today), dao::Variant(version), dao::Variant(key)}, dao::dbFailOnError);
                return true;
            }
            const std::optional<AssessmentStatus> current = statusOfCode(status);
            if (!current || (*current != AssessmentStatus::InUse && *current != AssessmentStatus::AdmComplete &&
                             *current != AssessmentStatus::ExportReady && *current != AssessmentStatus::Completed)) {
                return false;
            }
            // Without a payer code that calls for export, an export-ready assessment becomes
            // completed.
            if (*current == AssessmentStatus::ExportReady &&
                !payerNeedsExport(trimmedText(row.Fields("kesh20a").Value()),
                                  trimmedText(row.Fields("kesh20b").Value()))) {
                row.Close();
                db.Execute(std::string("UPDATE KESH SET ACTIONRS = ? WHERE ") + KeyCondition,
                           {dao::Variant(statusCode(AssessmentStatus::Completed)), dao::Variant(key)},
                           dao::dbFailOnError);
                status = statusCode(AssessmentStatus::Completed);
                // Read again because the export string is built from this row, and the earlier
                // snapshot still holds the old status.
                row = openRow(db, "*", key);
            }
            const std::string assessmentDate = trimmedText(row.Fields("kesh13").Value());
            const bool finished = status == statusCode(AssessmentStatus::ExportReady) ||
                                  status == statusCode(AssessmentStatus::Completed);
            // Grouping is tried for finished assessments with a correction number below 99: "02"
            // is grouped, "99" is not and keeps its record without a group.
            const bool grouped = finished && leadingNumber(textOf(row.Fields("corr_num").Value())) < 99;
            std::string record;
            // A record of another length than 1260 is treated like one that could not be built.
            bool whole = exchange::build_TARVO_export_string(row, state.TarvoVars, record) &&
                         record.size() == RecordLength;
            row.Close();
            std::optional<std::pair<std::string, std::string>> group;
            if (whole && grouped) {
                const Grouping grouping = groupOf(record);
                // From here a failed grouping also makes the record unusable, so the assessment is
                // lowered below.
                whole = grouping.grouped;
                if (whole) {
                    const LayoutItem cmg = layoutItem("CMG");
                    const LayoutItem version = layoutItem("CMG_VERSI");
                    group.emplace(padded(grouping.group, cmg.length), padded(grouping.version, version.length));
                    // Replaces everything from the start of CMG to the end of CMG_VERSI. With
                    // start 101 and end 110, characters 1 to 100 stay, the two padded values
                    // follow and the rest resumes at 111. The record keeps its length as long as
                    // the two items adjoin and their lengths add up to that gap.
                    record = record.substr(0, static_cast<std::size_t>(cmg.start - 1)) + group->first +
                             group->second + record.substr(static_cast<std::size_t>(version.end));
                }
            }
            // A finished assessment without a usable record falls back to admission complete, and
            // the caller learns of it by notExportReady. An unfinished one keeps its status and
            // just has no record stored.
            if (!whole && finished) {
                status = statusCode(AssessmentStatus::AdmComplete);
                completion.notExportReady = true;
            }
            std::string statement = "UPDATE KESH SET ACTIONRS = ?, KESHsysdt = ?, VERSIONI = ?, keshexprt = ?";
            dao::Params values{dao::Variant(status), dao::Variant(assessmentDate.empty() ? today : assessmentDate),
                               dao::Variant(version), whole ? dao::Variant(record) : dao::Variant(dao::null)};
            // The flag is set when the assessment stands at this status by itself, not when it was
            // lowered to it just above.
            if (status == statusCode(AssessmentStatus::AdmComplete) && !completion.notExportReady) {
                statement += ", adm_comp = 'Y'";
            }
            // These two marks come after the first four, so their values are appended in the same
            // order; adm_comp is a literal and binds nothing.
            if (group) {
                statement += ", cmg = ?, cmg_ver = ?";
                values.emplace_back(group->first);
                values.emplace_back(group->second);
            }
            values.emplace_back(key);
            db.Execute(statement + " WHERE " + KeyCondition, values, dao::dbFailOnError);
            // Event 22 also follows when the status was lowered here. Export ready and completed
            // give event 24, and an assessment still in use gives none.
            if (status == statusCode(AssessmentStatus::AdmComplete)) {
                events.push_back({22, key + ";0;", ""});
            } else if (status != statusCode(AssessmentStatus::InUse)) {
                events.push_back({24, key + ";0;", ""});
            }
            return true;
        },
        lockRule(shell::DataLockedPrompt));
    switch (result.outcome) {
    case WriteOutcome::Written:
        completion.written = true;
        // Recorded once the transaction has been written, so a refused or failed pass leaves no
        // event.
        RecordEvents(events);
        break;
    case WriteOutcome::Refused:
        completion.notExportReady = false;
        break;
    case WriteOutcome::GaveUp:
    case WriteOutcome::Failed:
        // The body may have set the flag before the write failed; the status was not changed then,
        // so the flag is taken back.
        completion.notExportReady = false;
        completion.errorText = result.text.empty() ? std::string("The data is locked by another user.") : result.text;
        break;
    }
    return completion;
}

// ---- Corrections ------------------------------------------------------------------------------

std::string NextCorrectionNumber(const std::string& correctionNumber)
{
    // Keeps two digits below 10: "00" becomes "01", "08" becomes "09" and "09" becomes "10".
    const std::int64_t number = leadingNumber(correctionNumber);
    return number > 8 ? std::to_string(number + 1) : "0" + std::to_string(number + 1);
}

std::string CorrectionFailureText(const std::string& errorText)
{
    return "An error occurred in the correction command (Cases.cmdCorrectAsmt_Click).  Please see your system "
           "administrator.\r\n\r\nError is:  " +
           errorText;
}

std::string InUseCorrectionMessage(const std::string& user)
{
    return "This assessment appears to be currently opened by user " + shell::trimBlanks(user) +
           ".\r\n\r\nIf this assessment was exited improperly last time, it is possible that the system erroneously "
           "indicates this assessment as being currently open even though it is not.  If this is the case, ask your "
           "system administrator to reset the status of this assessment.";
}

CorrectionResult CorrectAssessment(const std::string& patientId, const std::string& qid,
                                   const std::string& correctionNumber)
{
    dao::Database& db = dataDb();
    const std::string key = shell::trimBlanks(qid);
    CorrectionResult result;
    const WriteResult written = shell::WriteInTransaction(
        db,
        [&] {
            // Starts from an empty result at each attempt, so that a retry does not carry over a
            // key or a reason from the one before.
            result = {};
            dao::Recordset row = openRow(db, "isinuse, abstraid", key);
            if (row.EOF_()) {
                result.outcome = CorrectionOutcome::NotCurrent;
                return false;
            }
            if (trimmedText(row.Fields("isinuse").Value()) == "*") {
                result.outcome = CorrectionOutcome::InUse;
                // The name comes from abstraid, which save_case_start_before_dataentry fills with
                // the user's id as it sets the in-use mark.
                result.user = trimmedText(row.Fields("abstraid").Value());
                return false;
            }
            row.Close();
            // Only the current exported row is corrected, and only once.
            db.Execute("UPDATE KESH SET CORRECTED = 'Y' WHERE RTRIM(QID) = ? AND corrected IS NULL AND ACTIONRS = '3' "
                       "AND REABSTRA = '0'",
                       {dao::Variant(key)}, dao::dbFailOnError);
            if (db.RecordsAffected() != 1) {
                result.outcome = CorrectionOutcome::NotCurrent;
                return false;
            }
            // The old row is already marked as corrected at this point; returning false refuses
            // the transaction as a whole, mark included.
            if (!insert_assessment_record(patientId, result.newQid, key, correctionNumber)) {
                result.outcome = CorrectionOutcome::Failed;
                result.errorText = "The new row could not be added.";
                return false;
            }
            // The old row was found and updated a few steps above in the same transaction, so the
            // result is not checked. The CORRECTED mark just set there is among the columns not
            // copied, so the new row does not inherit it.
            copyAssessment(db, key, result.newQid);
            // The status has to be set separately because copyAssessment leaves ACTIONRS out.
            db.Execute("UPDATE KESH SET ACTIONRS = ? WHERE QID = ? AND REABSTRA = '0'",
                       {dao::Variant(statusCode(AssessmentStatus::New)), dao::Variant(result.newQid)},
                       dao::dbFailOnError);
            return true;
        },
        lockRule(shell::DataLockedPrompt));
    return resultOf(written, result);
}

CorrectionResult NewOriginalFromInactivation(const std::string& patientId, const std::string& qid)
{
    dao::Database& db = dataDb();
    const std::string key = shell::trimBlanks(qid);
    CorrectionResult result;
    const WriteResult written = shell::WriteInTransaction(
        db,
        [&] {
            result = {};
            // The empty parent key and the number "00" make this an original and not a correction.
            // Unlike CorrectAssessment, the old row is neither checked for use nor marked, and the
            // new row keeps the status it was inserted with.
            if (!insert_assessment_record(patientId, result.newQid, "", "00")) {
                result.outcome = CorrectionOutcome::Failed;
                result.errorText = "The new row could not be added.";
                return false;
            }
            // The new row is added before the old one is looked up, because copyAssessment needs
            // it in place. If the old row is missing, the refusal covers the added row too.
            if (!copyAssessment(db, key, result.newQid)) {
                result.outcome = CorrectionOutcome::NotCurrent;
                return false;
            }
            return true;
        },
        lockRule(shell::DataLockedPrompt));
    return resultOf(written, result);
}

} // namespace management
