/*
 * Stores the lines of a submission file as KESH rows. storeLine first finds the assessment that a
 * correction or inactivation replaces and marks it corrected, then checks the line for errors,
 * inserts a new row and writes the values into it. That order matters, because the date checks and
 * the duplicate test read the table after the mark is set. The layout items in
 * shellState().TarvoVars are shared state: the validator's split leaves the line's fields in them
 * and the record writer takes them from there. The caller owns the transaction, except in
 * ProcessValidTARVOString, which opens one itself.
 */
#include "exchange/TARVOimport.h"

#include "exchange/LibraryObjects.h"
#include "exchange/TARVOimportexport.h"

#include "management/TARVOassessment.h"

#include "shell/ShellState.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/AutomationError.h"
#include "platform/dao/Definitions.h"
#include "platform/dao/Recordset.h"
#include "validation/clsTARVOVar.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace exchange {

namespace dao = platform::dao;
namespace automation = platform::automation;

namespace {

constexpr const char* Location = "TARVOimportexport.ProcessValidTARVOString";

std::string textOf(const dao::Variant& value)
{
    return value.isNull() ? std::string() : value.toString();
}

// The reference is good only while TarvoVars holds the item, so it must not be kept across a
// change of layout. An entry of another type raises an error here instead of being used through a
// null pointer.
const validation::clsTARVOVar& layoutItem(const std::string& location)
{
    const auto item = shell::shellState().TarvoVars->Item(location).objectAs<validation::clsTARVOVar>();
    if (!item) {
        throw automation::AutomationError(13, "The layout item " + location + " is not a record field.");
    }
    return *item;
}

// The whole number a text begins with, after blanks; 0 without one (as the number of a
// correction is read).
std::int64_t numberOf(std::string_view text)
{
    // "02" gives 2, " 7A" gives 7 and "A7" gives 0. The bound on number ends the loop after at
    // most seven significant digits, so a long run of digits cannot overflow.
    std::size_t at = text.find_first_not_of(' ');
    std::int64_t number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && number < 1'000'000; ++at) {
        number = number * 10 + (text[at] - '0');
    }
    return number;
}

// Gives the two characters that a correction number takes in the record: 3 becomes "03", 12 stays
// "12". The width holds for 0 to 99, and find_TARVO_correction_target hands out nothing higher.
std::string twoDigits(std::int64_t number)
{
    return (number < 10 ? "0" : "") + std::to_string(number);
}

// A record date ("YYYYMMDD", parts may be blank) as the assessment table stores it; none for a
// blank field, which matches an empty column.
std::optional<std::string> storedDate(const std::string& field)
{
    if (shell::trimBlanks(field).empty()) {
        return std::nullopt;
    }
    // Other lengths are compared as trimmed text, because date_format answers with today's date
    // for a length other than 8 or 14 and would match the wrong rows.
    return field.size() == 8 ? date_format(field) : shell::trimBlanks(field);
}

// "column = ?" for a value, "column is empty" for none.
void matchColumn(std::string& condition, dao::Params& values, const char* column, const std::optional<std::string>& value)
{
    // The placeholder and its value are added together, which keeps values in the order of the
    // question marks. The column name goes into the SQL as it stands, so callers pass fixed names.
    if (value) {
        condition += std::string(" AND ") + column + " = ?";
        values.emplace_back(*value);
    } else {
        // An "= ?" comparison does not find a null column, hence the separate test for a missing
        // value.
        condition += std::string(" AND (") + column + " IS NULL OR " + column + " = '')";
    }
}

// Null, empty and blank marks count as not corrected. Once storeLine has set 'Y' on a target, both
// lookups pass over it.
const char* const Current = "(corrected IS NULL OR trim(corrected) = '')";

// Copies every column of the target row into the new one but its key, its kind and its marks.
void copyTargetColumns(dao::Database& db, const std::string& targetQid, const std::string& newQid)
{
    // The list comes from the table definition, so a column added to KESH is copied without a
    // change here. The columns left out keep what the new row already has, such as its own key and
    // its "99".
    std::string columns;
    for (const dao::FieldDef& field : db.TableDefs("KESH").fields) {
        const std::string name = shell::toUpperAscii(field.name);
        if (name == "QID" || name == "REABSTRA" || name == "CORR_NUM" || name == "P_QID" || name == "CORRECTED" ||
            name == "ACTIONRS") {
            continue;
        }
        columns += (columns.empty() ? "" : ", ") + dao::quoteName(field.name);
    }
    // One column list serves both sides, so the values line up by position. The first parameter is
    // the row read and the second the row written; swapped, they would overwrite the target.
    db.Execute("UPDATE KESH SET (" + columns + ") = (SELECT " + columns +
                   " FROM KESH WHERE QID = ? AND REABSTRA = '0') WHERE QID = ? AND REABSTRA = '0'",
               {dao::Variant(targetQid), dao::Variant(newQid)}, dao::dbFailOnError);
}

std::string creationFailed(bool original)
{
    return original ? "The creation of the assessment failed." : "The creation of the correction assessment failed.";
}

} // namespace

std::string recordField(const std::string& line, const std::string& location)
{
    // StartPos counts from 1 and the string from 0: an item at 5 with length 2 takes the fifth and
    // sixth characters.
    const validation::clsTARVOVar& item = layoutItem(location);
    const auto start = static_cast<std::size_t>(std::max(1, item.StartPos) - 1);
    // substr throws for a start beyond the end. A line that ends inside the field gives the part
    // it has.
    if (start >= line.size()) {
        return {};
    }
    return line.substr(start, static_cast<std::size_t>(std::max(0, item.length)));
}

bool find_TARVO_correction_target(const std::string& line, std::string& targetQid, std::int16_t& nextNumber,
                                  bool renumberCorrections, std::string& patientId, std::string& reason)
{
    // On a refusal nextNumber and patientId keep the caller's values, but targetQid can be set
    // even then, as when the match is already inactivated.
    targetQid.clear();
    reason.clear();
    const bool inactivation = line.rfind("X2", 0) == 0;
    const std::string first = shell::trimBlanks(recordField(line, "4"));
    const std::string last = shell::trimBlanks(recordField(line, "5A"));
    const std::string birth = recordField(line, "6");
    const std::string ssn = shell::trimBlanks(recordField(line, "7"));
    const std::string gender = shell::trimBlanks(recordField(line, "8"));
    const std::string incoming = recordField(line, "CORRECTION_NUM");
    // An empty name or SSN could match another person's row, so these five are required. A blank
    // admission date is allowed and matches an empty column.
    if (last.empty() || first.empty() || shell::trimBlanks(birth).empty() || ssn.empty() || gender.empty()) {
        reason = "The patient match section of the assessment is incomplete.";
        return false;
    }
    // This refusal holds even with renumberCorrections; a field without a leading number reads as
    // 0 and ends here too.
    if (!inactivation && numberOf(incoming) <= 0) {
        reason = "Correction number must be greater than zero.";
        return false;
    }

    std::string condition = std::string("REABSTRA = '0' AND ") + Current + " AND trim(kesh4) = ? AND trim(kesh5a) = ?";
    // The values must follow the question marks: names, admission date, SSN, gender, birth date,
    // discharge date. A blank date adds a condition but no value.
    dao::Params values{dao::Variant(first), dao::Variant(last)};
    matchColumn(condition, values, "kesh12", storedDate(recordField(line, "12")));
    condition += " AND kesh7 = ? AND kesh8 = ?";
    values.emplace_back(ssn);
    values.emplace_back(gender);
    matchColumn(condition, values, "kesh6", storedDate(birth));
    if (!inactivation) {
        matchColumn(condition, values, "kesh40", storedDate(recordField(line, "40")));
    }
    struct Candidate {
        std::string qid;
        std::string status;
        std::string correction;
    };
    std::vector<Candidate> found;
    dao::Recordset rows = shell::shellState().DataDb.OpenRecordset(
        "SELECT QID, ACTIONRS, corr_num FROM KESH WHERE " + condition + " ORDER BY QID", dao::dbOpenSnapshot, values);
    for (; !rows.EOF_(); rows.MoveNext()) {
        found.push_back({textOf(rows.Fields(0).Value()), shell::trimBlanks(textOf(rows.Fields(1).Value())),
                         shell::trimBlanks(textOf(rows.Fields(2).Value()))});
    }
    rows.Close();
    if (found.empty()) {
        reason = "A matching assessment could not be found.";
        return false;
    }
    // An inactivation stands beside a new original made after it: it is not counted.
    std::vector<const Candidate*> current;
    // current points into found, so found must not grow from here on. With one "99" row and one
    // "00" row, the "00" row is the target; two "00" rows are refused.
    for (const Candidate& each : found) {
        if (each.correction != "99") {
            current.push_back(&each);
        }
    }
    if (current.size() > 1) {
        reason = "More than one matching assessment was found.";
        return false;
    }
    // When there are only "99" rows, the one with the lowest key stands in, so that the refusal
    // can say the assessment was inactivated instead of not found.
    const Candidate& candidate = current.empty() ? found.front() : *current.front();
    if (candidate.status != "3") {
        reason = "The matching assessment does not have Exported status.";
        return false;
    }
    targetQid = candidate.qid;
    if (candidate.correction == "99") {
        reason = "The assessment has already been inactivated.";
        return false;
    }
    if (inactivation) {
        nextNumber = 99;
    } else {
        // A blank number counts as 0, so the first correction of an original is 1. After a target
        // with "02" the next is 3: an incoming "03" passes, while "05" passes only with
        // renumberCorrections.
        const std::int64_t next = numberOf(candidate.correction) + 1;
        // A modification after 98 would take the inactivation's number.
        if (next > 98 || (numberOf(incoming) != next && !renumberCorrections)) {
            reason = "The correction number for the incoming assessment is not the next available correction number.";
            return false;
        }
        nextNumber = static_cast<std::int16_t>(next);
    }
    // The key's part before the first hyphen is the patient id: "12-3" gives "12".
    patientId = shell::trimBlanks(targetQid.substr(0, targetQid.find('-')));
    return true;
}

bool find_duplicate_TARVO_assessment(const std::string& line, const std::string& patientId)
{
    const std::string admission = shell::trimBlanks(recordField(line, "12"));
    if (admission.size() != 8) {
        return false;
    }
    const std::string id = shell::trimBlanks(patientId);
    // In ASCII "." directly follows "-", so the range holds the keys that begin with the id and a
    // hyphen: for id 12, "12-1" is inside and "123-1" is not.
    dao::Recordset rows = shell::shellState().DataDb.OpenRecordset(
        std::string("SELECT count(*) FROM KESH WHERE QID >= ? AND QID < ? AND kesh12 = ? AND ") + Current +
            " AND coalesce(corr_num, '') <> '99'",
        dao::dbOpenSnapshot, {dao::Variant(id + "-"), dao::Variant(id + "."), dao::Variant(date_format(admission))});
    return rows.Fields(0).Value().toInteger() > 0;
}

namespace {

// The line stored with the given validation object, or a new one when there is none.
StoredLine storeLine(std::string& line, const ImportOptions& options, std::string& reason, std::string& patientId,
                     validation::TARVOValidate* given, ImportRecordWriter* writer, bool lineSplit) noexcept
{
    StoredLine out;
    reason.clear();
    shell::ShellState& state = shell::shellState();
    const std::string type = line.substr(0, 2);
    // accepted without stored tells the caller that there was nothing to write. A line shorter
    // than two characters ends here too.
    if (type != "B2" && type != "X2") {
        out.accepted = true;
        return out;
    }
    const bool inactivation = type == "X2";
    bool original = false;
    std::string targetQid;
    bool hasErrors = false;
    try {
        std::string correction = recordField(line, "CORRECTION_NUM");
        // Just the exact text "00" makes a B2 record an original; a blank number goes to the
        // target search and is refused there.
        original = !inactivation && correction == "00";
        if (!original) {
            std::int16_t next = 0;
            if (!find_TARVO_correction_target(line, targetQid, next, options.renumberCorrections, patientId, reason)) {
                if (inactivation && options.showInactivationFailures) {
                    out.message = "The inactivation request could not be processed.  " + reason;
                } else if (!inactivation && options.showModificationFailures) {
                    out.message = "The modification request could not be processed.  " + reason;
                }
                return out;
            }
            if (options.renumberCorrections) {
                // The two digits replace what lies between the starts of CORRECTION_NUM and
                // CNT_FILLER, so later fields keep their positions only while that stretch is two
                // characters wide. The min keeps substr from throwing on a line that ends earlier.
                const validation::clsTARVOVar& number = layoutItem("CORRECTION_NUM");
                const validation::clsTARVOVar& after = layoutItem("CNT_FILLER");
                line = line.substr(0, static_cast<std::size_t>(number.StartPos - 1)) + twoDigits(next) +
                       line.substr(std::min(line.size(), static_cast<std::size_t>(after.StartPos - 1)));
                // The layout items still hold the old number and must be split again before the
                // checks and the writer read them.
                lineSplit = false;
            }
            state.DataDb.Execute("UPDATE KESH SET corrected = 'Y' WHERE QID = ? AND REABSTRA = '0'",
                                 {dao::Variant(targetQid)}, dao::dbFailOnError);
        }
        // A correction has taken its patient from the target by now, while an original depends on
        // what the caller passed. This refusal sets no message.
        if (patientId == "-1" || shell::trimBlanks(patientId).empty()) {
            return out;
        }
        std::shared_ptr<validation::TARVOValidate> made;
        if (given == nullptr) {
            made = newValidator();
            given = made.get();
        }
        validation::TARVOValidate& validator = *given;
        // A validator made just above has split nothing yet, so it splits the line whatever
        // lineSplit says.
        if (!lineSplit || made) {
            validator.Init_ArrayData_from_1260String(line, state.TarvoVars);
        }
        auto results = std::make_shared<automation::Collection>();
        bool buildset = false;
        bool ignoreBlank = true;
        bool showWarnings = false;
        bool completed = true;
        bool ignoreExtra = options.ignoreExtraData;
        validator.Errorcheck_TARVO_Ver2(line, state.TarvoVars, results, buildset, ignoreBlank, showWarnings, completed,
                                        ignoreExtra);
        std::string module = "KESH";
        validator.Compare_TARVO_Dates(line, shell::trimBlanks(patientId) + "-", state.DataDb, module, state.TarvoVars,
                                      results);
        // Findings do not refuse the line; they decide the status that the writer stores.
        hasErrors = results->Count() > 0;
    } catch (const std::exception& failure) {
        out.message = failure.what();
        return out;
    }

    try {
        std::string newQid;
        // An inactivation takes its content from the target, not from its own record: the columns
        // and storage rows are copied, and the writer later sets just the date and status columns.
        if (inactivation) {
            if (!management::insert_assessment_record(patientId, newQid, targetQid, "99")) {
                out.message = creationFailed(false);
                return out;
            }
            copyTargetColumns(state.DataDb, targetQid, newQid);
            if (!management::CopyStorageRowsBesideAssessment(targetQid, newQid, false, false, false)) {
                out.message = creationFailed(false);
                return out;
            }
        } else {
            if (find_duplicate_TARVO_assessment(line, patientId)) {
                out.message = "The assessment could not be imported because it is a duplicate assessment.";
                return out;
            }
            // The number is read from the line again because renumbering may have changed it.
            if (!management::insert_assessment_record(patientId, newQid, original ? std::string() : targetQid,
                                                      recordField(line, "CORRECTION_NUM"))) {
                out.message = creationFailed(original);
                return out;
            }
        }
        bool written = false;
        // A writer works out its items from its own layout when it is made, so it fits this line
        // only if that is the current layout.
        if (writer != nullptr && writer->layout() == state.TarvoVars) {
            // The row was added just now in this transaction: written by its key, without reading it.
            written = writer->writeStored(line, state.DataDb, newQid, hasErrors, options.exportedStatus, inactivation);
        } else {
            dao::Recordset row = state.DataDb.OpenRecordset("SELECT * FROM KESH WHERE QID = ? AND REABSTRA = '0'",
                                                            dao::dbOpenDynaset, {dao::Variant(newQid)});
            written = !row.EOF_() && build_TARVO_import_data_from_rset(line, row, state.TarvoVars, hasErrors,
                                                                       options.exportedStatus, inactivation);
        }
        if (!written) {
            out.message = creationFailed(original);
            return out;
        }
        // Set last, so that a return or failure above leaves the line refused and the caller rolls
        // back.
        out.accepted = true;
        out.stored = true;
    } catch (const std::exception& failure) {
        shell::report_error("Function", Location, shell::errorNumberOf(failure), failure.what());
    }
    return out;
}

} // namespace

StoredLine storeValidLine(std::string& line, const ImportOptions& options, std::string& reason,
                          std::string& patientId) noexcept
{
    return storeLine(line, options, reason, patientId, nullptr, nullptr, false);
}

StoredLine storeValidLine(std::string& line, const ImportOptions& options, std::string& reason, std::string& patientId,
                          validation::TARVOValidate& validator, ImportRecordWriter* writer, bool lineSplit) noexcept
{
    return storeLine(line, options, reason, patientId, &validator, writer, lineSplit);
}

bool ProcessValidTARVOString(std::string& line, bool showModificationFailures, bool showInactivationFailures,
                             bool exportedStatus, bool renumberCorrections, std::string& reason,
                             std::string& patientId, bool ignoreExtraData)
{
    ImportOptions options;
    options.showModificationFailures = showModificationFailures;
    options.showInactivationFailures = showInactivationFailures;
    options.exportedStatus = exportedStatus;
    options.renumberCorrections = renumberCorrections;
    options.ignoreExtraData = ignoreExtraData;
    StoredLine out;
    const shell::WriteResult result = shell::WriteInTransaction(
        shell::shellState().DataDb,
        [&] {
            // The result is true only for a stored line. A header or trailer gives false here and
            // is still accepted by the return value below.
            out = storeValidLine(line, options, reason, patientId);
            return out.stored;
        },
        [](std::int32_t number, const std::string& text, double start) {
            return shell::error_locks(shell::DatabaseLockedPrompt, number, shell::LockTimeout, text, start);
        });
    const bool written = result.outcome == shell::WriteOutcome::Written;
    if (out.stored && !written) {
        shell::report_error("Function", Location, result.number, result.text);
    }
    // Shown after the transaction, so that none stays open while the user reads.
    if (!out.message.empty()) {
        shell::VelMsg(out.message, shell::vbOKOnly, "");
    }
    return out.accepted && (!out.stored || written);
}

} // namespace exchange
