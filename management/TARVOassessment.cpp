/*
 * Creates, deletes, hides, resets and copies assessments in the data database, and lists the
 * dictionary's screen sets. Changes run as callbacks of shell::WriteInTransaction: a callback
 * returns false to refuse, leaving the reason in a captured local, and the function then turns the
 * outcome into a message or result. A lock can make a callback run again, so such locals are set
 * afresh inside it. AddAssessment joins insert_assessment_record and InitNewAsmt; deleting and
 * copying take their tables from AssessmentStorageTables. Tracking events are recorded after the
 * write has succeeded.
 */
#include "management/TARVOassessment.h"

#include "management/AssessmentStatus.h"
#include "management/CallerTransaction.h"
#include "management/StoreSupport.h"

#include "shell/ShellState.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/CaseFold.h"
#include "platform/clock/Clock.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"
#include "platform/dao/Recordset.h"
#include "resources/StringTable.h"

#include <QListWidget>

#include <algorithm>
#include <optional>

namespace management {

namespace dao = platform::dao;
using shell::WriteOutcome;
using shell::WriteResult;

namespace {

constexpr const char* Location = "TARVOassessment.";

std::string location(const char* procedure)
{
    return std::string(Location) + procedure;
}

// The name is quoted and spliced into the SQL text, because a parameter mark cannot stand for a
// table name.
std::string assessmentTable()
{
    return dao::quoteName(ModuleId);
}

// Month first, as text: fit for display and storage, but such values do not sort by date across
// years.
std::string todayText()
{
    return platform::clock::now().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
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

// Reads last_asmt_id whatever type it was stored as: Null and negative integers count as 0, and a
// text such as "12" is read by its leading digits.
std::int64_t storedCounter(const dao::Variant& value)
{
    if (value.isNull()) {
        return 0;
    }
    if (const auto* number = value.integer()) {
        return std::max<std::int64_t>(*number, 0);
    }
    return leadingNumber(textOf(value));
}

std::string stringOr(int id, const char* designed)
{
    return resources::loadStringOr(id, designed);
}

// ---- Deleting -----------------------------------------------------------------------------------

// What DeleteAssessment reads of the key's first row.
struct DeletedRow {
    // Null columns arrive here as "", so the checks on this row need no separate Null case.
    std::string inUse;
    std::string status;
    std::string correctionNumber;
    // The QID of the assessment that this one corrects; its corrected mark is cleared when this
    // one is deleted.
    std::string parentKey;
    std::string date;
};

// Where a key has several rows, the one with the lowest REABSTRA speaks for them all, although the
// deletion removes every row of the key. No row gives nullopt.
std::optional<DeletedRow> readDeletedRow(dao::Database& db, const std::string& qid)
{
    dao::Recordset row = db.OpenRecordset("SELECT isinuse, ACTIONRS, corr_num, p_qid, KESHsysdt FROM " +
                                              assessmentTable() + " WHERE QID = ? ORDER BY REABSTRA LIMIT 1",
                                          dao::dbOpenSnapshot, {qid});
    if (row.EOF_()) {
        return std::nullopt;
    }
    return DeletedRow{textOf(row.Fields("isinuse").Value()), textOf(row.Fields("ACTIONRS").Value()),
                      textOf(row.Fields("corr_num").Value()), textOf(row.Fields("p_qid").Value()),
                      textOf(row.Fields("KESHsysdt").Value())};
}

enum class DeleteVerdict { Gone, InUse, NotDeletable, Deletable };

// Applied twice by DeleteAssessment, before the question and again inside the transaction, so both
// decisions follow the same rules.
DeleteVerdict judge(const std::optional<DeletedRow>& row)
{
    if (!row) {
        return DeleteVerdict::Gone;
    }
    // Tested before the status, so an exported assessment that is also in use is reported as in
    // use.
    if (row->inUse == "*") {
        return DeleteVerdict::InUse;
    }
    const auto status = statusOfCode(row->status);
    // An empty or unknown status code counts as not deletable; the test for a missing status must
    // come before the dereferences.
    if (row->status.empty() || !status || *status == AssessmentStatus::Exported ||
        *status == AssessmentStatus::Hidden || *status == AssessmentStatus::Completed) {
        return DeleteVerdict::NotDeletable;
    }
    return DeleteVerdict::Deletable;
}

// The result of a verdict that ends DeleteAssessment before or instead of deleting.
bool endWithout(DeleteVerdict verdict, std::string& message)
{
    // The two refusals are told differently: InUse returns false and leaves its text to the
    // caller, while NotDeletable shows its own message and returns true. A row already gone counts
    // as success without a word.
    switch (verdict) {
    case DeleteVerdict::InUse:
        message = stringOr(136, "The assessment is in use and cannot be deleted.");
        return false;
    case DeleteVerdict::NotDeletable:
        shell::VelMsg("Exported, Completed, Hidden and Inactivated assessments cannot be deleted.", shell::vbOKOnly,
                      "");
        return true;
    case DeleteVerdict::Gone:
    case DeleteVerdict::Deletable:
        break;
    }
    return true;
}

// The prefix range of a patient's assessment keys: from id + "-" up to id + ".".
dao::Params patientKeyRange(const std::string& vel_patid)
{
    // In ASCII "." directly follows "-", so for the id 12 the range from "12-" up to but excluding
    // "12." takes in 12-00001 and leaves out 123-00001.
    const std::string id = shell::trimBlanks(vel_patid);
    return {dao::Variant(id + "-"), dao::Variant(id + ".")};
}

// ---- Copying ------------------------------------------------------------------------------------

bool hasColumn(const dao::TableDef& table, std::string_view column)
{
    return std::any_of(table.fields.begin(), table.fields.end(), [column](const dao::FieldDef& field) {
        return platform::automation::equalsIgnoringCase(field.name, column);
    });
}

// The dictionary's fields of a storage table, as its columns spell them; QID, REABSTRA, ACTIONRS
// and REC_ID left out. A field the table lacks is an error.
std::vector<std::string> copiedFields(dao::Database& dictionary, const dao::TableDef& table)
{
    std::vector<std::string> fields;
    dao::Recordset rows = dictionary.OpenRecordset("SELECT fieldname FROM MASTER WHERE pcfile = ? ORDER BY id",
                                                   dao::dbOpenSnapshot, {dao::Variant(table.name)});
    for (; !rows.EOF_(); rows.MoveNext()) {
        // Upper case lets the names match the literals below and the CORR_NUM test in copiedValue,
        // however the dictionary spells them.
        const std::string field = shell::toUpperAscii(shell::trimBlanks(textOf(rows.Fields("fieldname").Value())));
        // The four named columns are set by copyRows itself, or left out there. A repeated field
        // is skipped because an INSERT may not name a column twice.
        if (field.empty() || field == "QID" || field == "REABSTRA" || field == "ACTIONRS" || field == "REC_ID" ||
            std::find(fields.begin(), fields.end(), field) != fields.end()) {
            continue;
        }
        // Raised before copyRows has written a row, so a dictionary that does not fit the table
        // stops the copy at its start.
        if (!hasColumn(table, field)) {
            throw dao::DaoError(dao::errors::itemNotFound,
                                "The field " + field + " is not a column of the table " + table.name + ".");
        }
        fields.push_back(field);
    }
    return fields;
}

// The copy's value of a field: one more than the source's for the correction number, Null for "".
dao::Variant copiedValue(const std::string& field, const dao::Variant& value)
{
    // Null or a text without leading digits counts as 0, so the copy gets 1.
    if (field == "CORR_NUM") {
        return dao::Variant(std::to_string(leadingNumber(textOf(value)) + 1));
    }
    if (const std::string* text = value.text(); text != nullptr && text->empty()) {
        return dao::Variant(dao::null);
    }
    return value;
}

// Copies each row of the source key to the target key within one table. The column list, the marks
// and the values are bound by position, so whatever is added to one must be added to the others in
// the same order.
void copyRows(dao::Database& dictionary, dao::Database& data, const dao::TableDef& table, const std::string& sourceQid,
              const std::string& targetQid, bool flagA, bool flagB, bool flagC)
{
    const std::vector<std::string> fields = copiedFields(dictionary, table);
    std::string columns = "QID, REABSTRA";
    std::string marks = "?, ?";
    dao::Params fixed{dao::Variant(targetQid), dao::Variant("0")};
    // Without flagB the column stays out of the INSERT and the copy gets the table's default, not
    // the source's status.
    if (flagB && hasColumn(table, "ACTIONRS")) {
        columns += ", ACTIONRS";
        marks += ", ?";
        fixed.emplace_back("0");
    }
    // Needs both flags; otherwise REC_ID is likewise left to the table's default.
    if (flagA && flagC && hasColumn(table, "REC_ID")) {
        columns += ", REC_ID";
        marks += ", ?";
        fixed.emplace_back("X2");
    }
    // QID is not read back from the rows; it keeps the SELECT valid when the dictionary names no
    // field for the table.
    std::string selected = "QID";
    for (const std::string& field : fields) {
        columns += ", " + dao::quoteName(field);
        marks += ", ?";
        selected += ", " + dao::quoteName(field);
    }
    const std::string quotedTable = dao::quoteName(table.name);
    dao::Recordset rows = data.OpenRecordset("SELECT " + selected + " FROM " + quotedTable + " WHERE QID = ?",
                                             dao::dbOpenSnapshot, {dao::Variant(sourceQid)});
    const std::string insert = "INSERT INTO " + quotedTable + " (" + columns + ") VALUES (" + marks + ")";
    for (; !rows.EOF_(); rows.MoveNext()) {
        // Each row starts from the fixed values and then adds its fields in the order in which the
        // columns were listed. With flagB set and two fields that makes five values for five
        // marks.
        dao::Params values = fixed;
        for (const std::string& field : fields) {
            values.push_back(copiedValue(field, rows.Fields(field).Value()));
        }
        data.Execute(insert, values, dao::dbFailOnError);
    }
}

} // namespace

// ---- Creating -------------------------------------------------------------------------------------

bool insert_assessment_record(const std::string& patientId, std::string& qid, const std::string& p_qid,
                              const std::string& corr_num)
{
    // The key is built in a local and handed over only after the write succeeded, so qid is empty
    // whenever the result is false.
    qid.clear();
    dao::Database& db = dataDb();
    std::string key;
    std::int32_t insertError = 0;
    bool noNumberLeft = false;
    const WriteResult result = shell::WriteInTransaction(
        db,
        [&] {
            // Clears what an earlier attempt may have left, since the messages after the
            // transaction depend on these two.
            insertError = 0;
            noNumberLeft = false;
            std::int64_t number = 0;
            dao::Recordset patient = db.OpenRecordset("SELECT last_asmt_id FROM PATIENTS WHERE vel_patid = ?",
                                                      dao::dbOpenSnapshot, {patientId});
            // Without a PATIENTS row the numbering starts at 0 and no counter is written; the
            // insert is still tried.
            const bool hasRow = !patient.EOF_();
            if (hasRow) {
                number = storedCounter(patient.Fields("last_asmt_id").Value()) + 1;
            }
            patient.Close();
            // Checked before the UPDATE, so a counter beyond the limit is not stored.
            if (number > MaxAssessmentNumber) {
                noNumberLeft = true;
                return false;
            }
            if (hasRow) {
                // The counter takes the first number tried, not the one finally used. If it stood
                // at 7 and the keys for 8 and 9 are taken, 8 is stored and the assessment gets 10;
                // the next creation starts at 9 and passes over the taken keys again.
                db.Execute("UPDATE PATIENTS SET last_asmt_id = ? WHERE vel_patid = ?",
                           {dao::Variant(static_cast<std::int32_t>(number)), dao::Variant(patientId)},
                           dao::dbFailOnError);
            }
            const std::string today = todayText();
            // The optional p_qid column and its ninth mark belong together with the ninth value
            // added in the loop.
            std::string statement =
                "INSERT INTO " + assessmentTable() +
                " (QID, REABSTRA, ABSTDATE, ABSTRAID, ACTIONRS, REC_ID, KESHsysdt, corr_num" +
                (p_qid.empty() ? ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)" : ", p_qid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            for (; number <= MaxAssessmentNumber; ++number) {
                key = patientId + "-" + shell::bldzeropad(static_cast<std::int32_t>(number), 5);
                dao::Params values{dao::Variant(key),
                                   dao::Variant("0"),
                                   dao::Variant(today),
                                   dao::Variant(shell::shellState().CurrentUserId),
                                   dao::Variant(statusCode(AssessmentStatus::New)),
                                   dao::Variant("B2"),
                                   dao::Variant(today),
                                   dao::Variant(corr_num)};
                if (!p_qid.empty()) {
                    values.emplace_back(p_qid);
                }
                std::int32_t error = 0;
                std::string errorText;
                // ExecSQLStmt hands back the error number, which lets the loop tell a taken key, a
                // lock and any other failure apart.
                if (shell::ExecSQLStmt(db, statement, values, error, &errorText)) {
                    return true;
                }
                // The key exists already, so the next number is tried within the same transaction.
                if (error == dao::errors::duplicateKey) {
                    continue;
                }
                if (dao::isLockError(error)) {
                    // The whole transaction goes again under the lock rule.
                    throw dao::DaoError(error, errorText);
                }
                // Any other error ends the attempt as a refusal, and its number appears in the
                // message below.
                insertError = error;
                return false;
            }
            noNumberLeft = true;
            return false;
        },
        lockRule(shell::DatabaseLockedPrompt));

    switch (result.outcome) {
    case WriteOutcome::Written:
        qid = key;
        return true;
    case WriteOutcome::Refused:
        // A refusal has two causes: the numbers ran out, or the INSERT failed with insertError.
        if (noNumberLeft) {
            shell::report_error("Function", location("insert_assessment_record"), 0,
                                "No assessment number is left for the patient " + patientId + ".");
        } else {
            shell::VelMsg("Unable to create assessment record in KESH.  Error number is " + std::to_string(insertError),
                          shell::vbOKOnly, "");
        }
        return false;
    case WriteOutcome::GaveUp:
    case WriteOutcome::Failed:
        shell::report_error("Function", location("insert_assessment_record"), result.number, result.text);
        return false;
    }
    return false;
}

// Fills the row made by insert_assessment_record with the patient's data, the current facility and
// the version values. It needs that row to exist with REABSTRA '0', and on success makes it the
// session's current assessment.
bool InitNewAsmt(const std::string& patientId, const std::string& qid)
{
    dao::Database& db = dataDb();
    std::string missing;
    const WriteResult result = shell::WriteInTransaction(
        db,
        [&] {
            missing.clear();
            dao::Recordset patient =
                db.OpenRecordset("SELECT kesh4, kesh5a, kesh5b, kesh8, kesh6, kesh9, kesh7, kesh2, kesh3, kesh10, "
                                 "kesh11, FAC_DOC_CD FROM PATIENTS WHERE vel_patid = ?",
                                 dao::dbOpenSnapshot, {patientId});
            if (patient.EOF_()) {
                missing = "The patient " + patientId + " has no row.";
                return false;
            }
            // The current facility is the one marked "*"; should several be marked, the lowest
            // rowid is taken.
            dao::Recordset facility = db.OpenRecordset(
                "SELECT fac_name, fed_id, fac_id, fac_st FROM FACILITY WHERE curfacil = ? ORDER BY rowid LIMIT 1",
                dao::dbOpenSnapshot, {dao::Variant("*")});
            if (facility.EOF_()) {
                missing = "There is no current facility row.";
                return false;
            }
            const auto patientText = [&patient](const char* column) { return textOf(patient.Fields(column).Value()); };
            const auto facilityText = [&facility](const char* column) {
                return nullIfEmpty(textOf(facility.Fields(column).Value()));
            };
            const std::string race = patientText("kesh9");
            // The values bind by position to the SET list of the UPDATE below, with qid last for
            // its WHERE. Source and target names differ in places: fac_name goes to kesh1a, fed_id
            // to kesh1b and fac_st to state_cd. A race of "000000" is written as Null, as are
            // empty texts.
            dao::Params values{nullIfEmpty(patientText("kesh4")),
                               nullIfEmpty(patientText("kesh5a")),
                               nullIfEmpty(dao::fitToWidth(patientText("kesh5b"), 10)),
                               nullIfEmpty(patientText("kesh8")),
                               nullIfEmpty(patientText("kesh6")),
                               shell::trimBlanks(race) == "000000" ? dao::Variant(dao::null) : nullIfEmpty(race),
                               nullIfEmpty(patientText("kesh7")),
                               nullIfEmpty(patientText("kesh2")),
                               nullIfEmpty(patientText("kesh3")),
                               nullIfEmpty(patientText("kesh10")),
                               nullIfEmpty(patientText("kesh11")),
                               nullIfEmpty(patientText("FAC_DOC_CD")),
                               facilityText("fac_name"),
                               facilityText("fed_id"),
                               facilityText("fac_id"),
                               facilityText("fac_st"),
                               nullIfEmpty(versionDigits()),
                               dao::Variant(SoftwareVendorId),
                               dao::Variant(RecordVersionCode1),
                               dao::Variant(RecordVersionCode2),
                               dao::Variant(qid)};
            patient.Close();
            facility.Close();
            db.Execute("UPDATE " + assessmentTable() +
                           " SET kesh4 = ?, kesh5a = ?, kesh5b = ?, kesh8 = ?, kesh6 = ?, kesh9 = ?, kesh7 = ?, "
                           "kesh2 = ?, kesh3 = ?, kesh10 = ?, kesh11 = ?, FAC_DOC_CD = ?, kesh1a = ?, kesh1b = ?, "
                           "fac_id = ?, state_cd = ?, sft_ver = ?, sftw_id = ?, version_cd1 = ?, version_cd2 = ? "
                           "WHERE QID = ? AND REABSTRA = '0'",
                       values, dao::dbFailOnError);
            // An UPDATE that matches no row is not an error to the engine, so the count is what
            // reveals a missing assessment.
            if (db.RecordsAffected() == 0) {
                missing = "The assessment " + qid + " has no row.";
                return false;
            }
            return true;
        },
        lockRule(shell::DataLockedPrompt));

    switch (result.outcome) {
    case WriteOutcome::Written:
        shell::shellState().CurrentAssessmentId = qid;
        return true;
    case WriteOutcome::Refused:
        // The three refusals share one error number; the text in missing tells which row was not
        // found.
        shell::report_error("Sub", location("InitNewAsmt"), dao::errors::noCurrentRecord, missing);
        return false;
    case WriteOutcome::GaveUp:
    case WriteOutcome::Failed:
        shell::report_error("Sub", location("InitNewAsmt"), result.number, result.text);
        return false;
    }
    return false;
}

bool AddAssessment(const std::string& patientId, std::string& qid)
{
    qid.clear();
    shell::ShellState& state = shell::shellState();
    // InitNewAsmt changes the current assessment before the outer transaction has ended, so the
    // old value is kept to be put back on failure.
    const std::string previousAssessment = state.CurrentAssessmentId;
    std::string key;
    const WriteResult result = shell::WriteInTransaction(
        dataDb(), [&] { return insert_assessment_record(patientId, key, "", "00") && InitNewAsmt(patientId, key); },
        lockRule(shell::DatabaseLockedPrompt));
    if (result.outcome != WriteOutcome::Written) {
        // A refusal is not reported here, because the step that failed has already told the user.
        if (result.outcome == WriteOutcome::Failed) {
            shell::report_error("Function", location("AddAssessment"), result.number, result.text);
        }
        state.CurrentAssessmentId = previousAssessment;
        return false;
    }
    qid = key;
    state.CurrentAssessmentId = key;
    // The event text is the QID and REABSTRA, each followed by a semicolon; a new assessment's
    // REABSTRA is 0.
    RecordEvents({{13, key + ";0;", ""}});
    return true;
}

// ---- Deleting, hiding, resetting ------------------------------------------------------------------

std::vector<std::string> AssessmentStorageTables()
{
    // Lists the tables the dictionary stores assessment data in, each once and spelled as the data
    // database spells it. The assessment table comes last, so a loop over the list handles the
    // other tables first.
    dao::Database& data = dataDb();
    dao::Recordset rows = shell::shellState().DictionaryDb.OpenRecordset(
        "SELECT DISTINCT pcfile FROM MASTER WHERE pcfile IS NOT NULL ORDER BY pcfile", dao::dbOpenSnapshot);
    std::vector<std::string> tables;
    std::optional<std::string> assessment;
    for (; !rows.EOF_(); rows.MoveNext()) {
        const std::string name = shell::trimBlanks(textOf(rows.Fields("pcfile").Value()));
        if (name.empty()) {
            continue;
        }
        dao::TableDef table;
        try {
            table = data.TableDefs(name);
        } catch (const dao::DaoError&) {
            // Replaces the engine's error with one that names the table.
            throw dao::DaoError(dao::errors::tableNotFound, "The storage table " + name + " is not in the data store.");
        }
        // Deleting and copying both select rows by QID, so a table without that column cannot be
        // handled.
        if (!hasColumn(table, "QID")) {
            throw dao::DaoError(dao::errors::itemNotFound, "The storage table " + name + " has no QID column.");
        }
        if (platform::automation::equalsIgnoringCase(table.name, ModuleId)) {
            // Held back here and appended after the loop, whatever its place in the alphabet.
            assessment = table.name;
        } else if (std::none_of(tables.begin(), tables.end(), [&table](const std::string& each) {
                       // DISTINCT can still return names that differ only in case, such as "Notes"
                       // and "NOTES"; both lead to the same table, which is listed once.
                       return platform::automation::equalsIgnoringCase(each, table.name);
                   })) {
            tables.push_back(table.name);
        }
    }
    // The assessment table is listed even if the dictionary does not name it.
    tables.push_back(assessment.value_or(ModuleId));
    return tables;
}

// Checks the row, asks the user, then checks again and deletes inside a transaction. True does not
// prove a deletion: it is also returned when the row was already gone, its status forbids deletion
// or the user declined.
bool DeleteAssessment(const std::string& qid, const std::string& patientText, std::string& message)
{
    message.clear();
    dao::Database& db = dataDb();
    std::optional<DeletedRow> row;
    std::vector<std::string> tables;
    // The row and the table list are read before the question, so a fault in the dictionary shows
    // up before the user is asked.
    if (!shell::RunWithLockRetry(shell::DatabaseLockedPrompt, "Function", location("DeleteAssessment"), [&] {
            row = readDeletedRow(db, qid);
            tables = AssessmentStorageTables();
        })) {
        return false;
    }
    if (const DeleteVerdict verdict = judge(row); verdict != DeleteVerdict::Deletable) {
        return endWithout(verdict, message);
    }
    if (shell::VelYesNoMsg("Delete the " + shell::trimBlanks(row->date) + " assessment for " + patientText,
                           shell::vbYesNo + shell::vbQuestion, "Warning") != shell::vbYes) {
        return true;
    }

    DeleteVerdict verdict = DeleteVerdict::Deletable;
    const WriteResult result = shell::WriteInTransaction(
        db,
        [&] {
            // The row is read again because another user may have opened, exported or deleted the
            // assessment while the question was on screen.
            const std::optional<DeletedRow> current = readDeletedRow(db, qid);
            verdict = judge(current);
            if (verdict != DeleteVerdict::Deletable) {
                return false;
            }
            // Deleting a correction clears the corrected mark of its parent, which
            // HideAllAssessments can then pick up again, as it passes over rows with that mark.
            if (shell::trimBlanks(current->correctionNumber) != "00" && !current->parentKey.empty()) {
                db.Execute("UPDATE " + assessmentTable() + " SET corrected = NULL WHERE QID = ?",
                           {dao::Variant(current->parentKey)}, dao::dbFailOnError);
            }
            // The assessment's own row goes last, by the order of the list.
            for (const std::string& table : tables) {
                db.Execute("DELETE FROM " + dao::quoteName(table) + " WHERE QID = ?", {dao::Variant(qid)},
                           dao::dbFailOnError);
            }
            return true;
        },
        lockRule(stringOr(305, "The data is currently locked by another user. Try again (recommended)?")));

    switch (result.outcome) {
    case WriteOutcome::Written:
        RecordEvents({{15, qid + ";0;", ""}});
        return true;
    case WriteOutcome::Refused:
        // The verdict reached inside the transaction decides the answer, just as the first one
        // would have.
        return endWithout(verdict, message);
    case WriteOutcome::GaveUp:
    case WriteOutcome::Failed:
        message = stringOr(156, "Execution of the SQL statement could not be completed.") + " (" +
                  std::to_string(result.number) + ")";
        return false;
    }
    return false;
}

bool HideAllAssessments(const std::string& vel_patid, std::string& message)
{
    message.clear();
    dao::Database& db = dataDb();
    // Shared by the SELECT and the UPDATE, so the events describe the same rows that are changed.
    // It contains two marks, for the bounds of the key range.
    const std::string condition = " WHERE QID >= ? AND QID < ? AND ACTIONRS IN ('3', '6') AND "
                                  "(corrected IS NULL OR TRIM(corrected) = '')";
    const dao::Params keys = patientKeyRange(vel_patid);
    std::vector<TrackingEvent> events;
    const WriteResult result = shell::WriteInTransaction(
        db,
        [&] {
            // A repeated run would otherwise record each event twice.
            events.clear();
            dao::Recordset rows = db.OpenRecordset("SELECT QID, REABSTRA FROM " + assessmentTable() + condition +
                                                       " ORDER BY QID, REABSTRA",
                                                   dao::dbOpenSnapshot, keys);
            for (; !rows.EOF_(); rows.MoveNext()) {
                events.push_back(
                    {16, textOf(rows.Fields("QID").Value()) + ";" + textOf(rows.Fields("REABSTRA").Value()) + ";", ""});
            }
            rows.Close();
            // Nothing to hide is a refusal and becomes the message below.
            if (events.empty()) {
                return false;
            }
            // The new status is bound first because its mark stands in the SET part, ahead of the
            // two key bounds.
            db.Execute("UPDATE " + assessmentTable() + " SET ACTIONRS = ?" + condition,
                       {dao::Variant(statusCode(AssessmentStatus::Hidden)), keys[0], keys[1]}, dao::dbFailOnError);
            return true;
        },
        noLockRetry());

    switch (result.outcome) {
    case WriteOutcome::Written:
        RecordEvents(events);
        return true;
    case WriteOutcome::Refused:
        message = "No Exported or Completed assessments were found.";
        return false;
    case WriteOutcome::GaveUp:
    case WriteOutcome::Failed:
        shell::report_error("Function", location("HideAllAssessments"), result.number, result.text);
        return false;
    }
    return false;
}

std::string ResetFailedMessage(const std::string& errorText)
{
    return "The system failed to reset the open status for this assessment.  Please try again later.\n\n"
           "Error is:  " +
           errorText;
}

// Clears the in-use mark that makes DeleteAssessment refuse an assessment. It shows no message
// itself; the caller learns from the outcome whether the patient or the assessment was missing, or
// gets the error text.
ResetResult ResetOpenStatus(const std::string& patientId, const std::string& qid)
{
    dao::Database& db = dataDb();
    const std::string key = shell::trimBlanks(qid);
    ResetOutcome gone = ResetOutcome::Reset;
    const WriteResult result = shell::WriteInTransaction(
        db,
        [&] {
            gone = ResetOutcome::Reset;
            // The patient is looked up first, so PatientGone is the answer when both rows are
            // missing.
            if (db.OpenRecordset("SELECT vel_patid FROM PATIENTS WHERE vel_patid = ? LIMIT 1", dao::dbOpenSnapshot,
                                 {patientId})
                    .EOF_()) {
                gone = ResetOutcome::PatientGone;
                return false;
            }
            if (db.OpenRecordset("SELECT QID FROM " + assessmentTable() + " WHERE QID = ? LIMIT 1", dao::dbOpenSnapshot,
                                 {key})
                    .EOF_()) {
                gone = ResetOutcome::AssessmentGone;
                return false;
            }
            // Clears the mark on all rows of the key, whatever their REABSTRA.
            db.Execute("UPDATE " + assessmentTable() + " SET isinuse = NULL WHERE QID = ?", {dao::Variant(key)},
                       dao::dbFailOnError);
            return true;
        },
        noLockRetry());
    switch (result.outcome) {
    case WriteOutcome::Written:
        return {ResetOutcome::Reset, {}};
    case WriteOutcome::Refused:
        return {gone, {}};
    case WriteOutcome::GaveUp:
    case WriteOutcome::Failed:
        break;
    }
    return {ResetOutcome::Failed, result.text};
}

// True tells the caller not to go on: either no row exists for this key and REABSTRA, or the
// lookup failed. The user has seen a message in both cases.
bool NoDataYet(const std::string& qid, const std::string& reabstra)
{
    try {
        if (dataDb()
                .OpenRecordset("SELECT QID FROM " + assessmentTable() + " WHERE QID = ? AND REABSTRA = ? LIMIT 1",
                               dao::dbOpenSnapshot, {qid, reabstra})
                .EOF_()) {
            shell::VelMsg("Data entry must be done on the assessment first.", shell::vbOKOnly, "");
            return true;
        }
        return false;
    } catch (const std::exception& failure) {
        shell::VelMsg(std::string("Error occurred in function NoDataYet: ") + failure.what(), shell::vbOKOnly, "");
        return true;
    }
}

// ---- Copying --------------------------------------------------------------------------------------

bool CopyAssessmentRows(dao::Database& dictionary, dao::Database& data, const std::string& table,
                        const std::string& sourceQid, const std::string& targetQid, bool flagA, bool flagB, bool flagC)
{
    // The callback does not refuse, so any outcome but Written carries an error text to show.
    const WriteResult result = shell::WriteInTransaction(
        data,
        [&] {
            copyRows(dictionary, data, data.TableDefs(table), sourceQid, targetQid, flagA, flagB, flagC);
            return true;
        },
        lockRule(shell::DatabaseLockedPrompt));
    if (result.outcome == WriteOutcome::Written) {
        return true;
    }
    shell::VelMsg(result.text, shell::vbOKOnly, "");
    return false;
}

// Copies the key's rows in the storage tables other than the assessment table, whose row this
// function does not create.
bool CopyStorageRowsBesideAssessment(const std::string& sourceQid, const std::string& targetQid, bool flagA, bool flagB,
                                     bool flagC)
{
    shell::ShellState& state = shell::shellState();
    std::vector<std::string> tables;
    try {
        tables = AssessmentStorageTables();
    } catch (const std::exception& failure) {
        shell::VelMsg(failure.what(), shell::vbOKOnly, "");
        return false;
    }
    const WriteResult result = shell::WriteInTransaction(
        state.DataDb,
        [&] {
            for (const std::string& table : tables) {
                // The first table that fails ends the loop and refuses the outer transaction, so
                // that the tables are copied together or not at all.
                if (!platform::automation::equalsIgnoringCase(table, ModuleId) &&
                    !CopyAssessmentRows(state.DictionaryDb, state.DataDb, table, sourceQid, targetQid, flagA, flagB,
                                        flagC)) {
                    return false;
                }
            }
            return true;
        },
        lockRule(shell::DatabaseLockedPrompt));
    // A refusal gets no second message, as CopyAssessmentRows has already shown one.
    if (result.outcome == WriteOutcome::GaveUp || result.outcome == WriteOutcome::Failed) {
        shell::VelMsg(result.text, shell::vbOKOnly, "");
    }
    return result.outcome == WriteOutcome::Written;
}

// ---- Screen sets ----------------------------------------------------------------------------------

std::vector<std::string> ScreenSetTitles()
{
    // Header entries are left out, and a Null header counts as 0. The column order is quoted
    // because ORDER is an SQL keyword.
    dao::Recordset rows = shell::shellState().DictionaryDb.OpenRecordset(
        "SELECT Title FROM SCREENSETS WHERE modulename = ? AND COALESCE(header, 0) = 0 ORDER BY \"order\"",
        dao::dbOpenSnapshot, {dao::Variant(ModuleId)});
    std::vector<std::string> titles;
    for (; !rows.EOF_(); rows.MoveNext()) {
        titles.push_back(textOf(rows.Fields("Title").Value()));
    }
    return titles;
}

void LoadScreenSetList(QListWidget& lstConsult)
{
    const std::vector<std::string> titles = ScreenSetTitles();
    // With no titles the list keeps the items it had.
    if (titles.empty()) {
        return;
    }
    lstConsult.clear();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // The list given as parent takes the item in and owns it, so it is neither added nor
        // deleted here.
        auto* item = new QListWidgetItem(QString::fromStdString(titles[i]), &lstConsult);
        // Each item carries its position counted from 1: the first title gets 1, the third 3.
        item->setData(Qt::UserRole, static_cast<int>(i + 1));
    }
}

} // namespace management
