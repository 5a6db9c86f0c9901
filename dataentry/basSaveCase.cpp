/*
 * Writes changes of the open case to its database: a single variable, the closing entries made on
 * leaving the case, and the action mark. The writers work on the shared dataEntryState and first
 * settle whether the session may write. They then check the case key, table and columns, run a
 * statement over a connection and requery the recordset, because the statement bypasses it. Each
 * requery raises CaseReadings, which tells SessionValues that its held values are stale. Leaving a
 * case also adds the time spent and clears the session's in-use mark once that has succeeded.
 */
#include "dataentry/basSaveCase.h"

#include "dataentry/KORLAGeneralFunctions.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/KORLATransact.h"
#include "dictionary/StorageLayout.h"

#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/Date.h"
#include "platform/clock/Clock.h"
#include "platform/dao/Definitions.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>

namespace dataentry {

namespace dao = platform::dao;
using platform::automation::Date;
using platform::automation::Variant;
using dictionary::storageName;
using shell::trimBlanks;

namespace {

constexpr std::int64_t secondsPerDay = 86400;
// The hours have two digits in the stored HH:MM:SS text.
constexpr std::int64_t maximumHours = 99;

// A case may be written unless the session is only for viewing; a view-only case whose status
// may still be changed writes its status and what leaving it stores.
bool sessionMayWrite(const share_dataentry& s)
{
    return s.gl_view_only == 0 || s.gl_view_only_except_casestatus == -1;
}

void reportFailure(const std::string& location, const std::exception& failure)
{
    shell::report_error("Sub", location, shell::errorNumberOf(failure), failure.what());
}

// The place of the table among the case's open tables.
std::optional<std::size_t> caseTableIndex(const std::string& table, const std::vector<std::string>& names,
                                          std::size_t recordsetCount)
{
    const std::size_t index = static_cast<std::size_t>(Find_Table_Index(table, names));
    // A negative index becomes a huge unsigned number and fails the range test. The name
    // comparison then refuses an index that leads to a different table, so a value is not written
    // to the wrong one.
    if (index >= names.size() || index >= recordsetCount || storageName(names[index]) != storageName(table)) {
        return std::nullopt;
    }
    return index;
}

bool hasColumn(dao::Recordset& rows, const std::string& column)
{
    const std::string wanted = storageName(column);
    for (int i = 0; i < rows.FieldCount(); ++i) {
        if (storageName(rows.Fields(i).Name()) == wanted) {
            return true;
        }
    }
    return false;
}

// Run before a statement is built, so that a missing column is reported by name and nothing is
// written.
void requireColumns(dao::Recordset& rows, const std::string& table, const std::vector<std::string>& columns)
{
    for (const std::string& column : columns) {
        if (!hasColumn(rows, column)) {
            throw std::runtime_error("Table " + table + " has no column " + column + ".");
        }
    }
}

// The recordset of the module's own table (ado_rs element 0) of the open case.
dao::Recordset& moduleRecordset(share_dataentry& s, const std::string& module_id)
{
    // The emptiness tests must come first, as front() is undefined on an empty vector.
    if (s.ADO_NAME.empty() || s.ado_rs.empty() || storageName(s.ADO_NAME.front()) != storageName(module_id) ||
        !s.ado_rs.front().isOpen()) {
        throw std::runtime_error("Table " + module_id + " is not the open case's module table.");
    }
    return s.ado_rs.front();
}

void requireCaseKey(const std::string& qid, const std::string& reabstraction)
{
    // Both parts select the row in the WHERE clause, so a blank one must not reach a statement.
    if (trimBlanks(qid).empty() || trimBlanks(reabstraction).empty()) {
        throw std::runtime_error("A case write needs the case key and the reabstraction.");
    }
}

// Reads the recordset again; a list table goes back to the entry it was on.
void requery(share_dataentry& s, dao::Recordset& rows, const std::string& multcnt)
{
    // The counter goes up before Requery, so held values are dropped even when the requery throws.
    ++s.CaseReadings;
    rows.Requery();
    // Requery does not keep the current row. Finding the MULTCNT again lets the next save of a
    // list table reach the same entry.
    if (!multcnt.empty()) {
        rows.FindFirst("MULTCNT = ?", {multcnt});
    }
}

void requeryModuleRecordset(share_dataentry& s)
{
    if (s.ado_rs.empty()) {
        return;
    }
    try {
        requery(s, s.ado_rs.front(), {});
    } catch (const std::exception&) {
        // The row was written; it is read again at the next requery.
    }
}

std::optional<Date> dateOf(const Variant& value)
{
    // An empty, Null or unreadable value gives no date, which Add_Cumulative_Time takes as "leave
    // the total alone".
    if (value.isEmpty() || value.isNull()) {
        return std::nullopt;
    }
    try {
        return value.toDate();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Both positions must exist and hold digits; the caller checks this first. "07" gives 0 * 10 + 7 =
// 7.
std::int64_t twoDigits(const std::string& text, std::size_t at)
{
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Valid from 0 to 99 only: 100 would give a first character beyond '9'. The carries and the hour
// limit in Add_Cumulative_Time keep to that range.
std::string twoDigitText(std::int64_t number)
{
    return std::string(1, static_cast<char>('0' + number / 10)) + static_cast<char>('0' + number % 10);
}

// The dictionary's version id: the first SYSTEM row's Versionid, trimmed; "UNKNOWN" without a row.
std::string dictionaryVersion(dao::Database& gdbdiction)
{
    dao::Recordset system = gdbdiction.OpenRecordset("SELECT * FROM SYSTEM", dao::dbOpenSnapshot);
    return system.EOF_() ? std::string("UNKNOWN") : trimBlanks(system.Fields("Versionid").Value().toString());
}

// Blank text is stored as NULL; other text goes in as it is, without trimming.
dao::Variant textOrNull(const std::string& text)
{
    return trimBlanks(text).empty() ? dao::Variant(dao::null) : dao::Variant(text);
}

} // namespace

Variant clockNow()
{
    const QDateTime now = platform::clock::now();
    const auto date = Date::fromCalendar(now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                                         now.time().minute(), now.time().second());
    // A moment that cannot be converted gives an empty value, with which Add_Cumulative_Time
    // leaves the total unchanged.
    return date ? Variant(*date) : Variant();
}


// Saves one value in the row the table's recordset stands on, so for a list table the caller must
// have positioned it. True also covers the cases where nothing was written: a session that may not
// write, and a value that is already stored. A failure is reported, shown to the user and returned
// as false.
bool Save_Variable(const std::string& variable_to_save, const std::string& data_to_save,
                   const std::string& table_to_save_to, std::int16_t, const std::string& module_name,
                   const std::string& qid, const std::string& reabstraction,
                   const std::string& savevariable_option, const std::string& projectpath_filename,
                   const std::string& connect_data, const std::string& connect_dict,
                   const std::string& connect_oldmeds, const std::string& connect_newmeds,
                   const std::string& connect_employee, const std::string& connect_clindata,
                   const std::string& connect_project,
                   const std::shared_ptr<platform::automation::Collection>& fields_collection,
                   std::vector<dao::Recordset>& ado_rs, const std::vector<std::string>& ADO_NAME,
                   const std::string& connection)
{
    share_dataentry& s = dataEntryState();
    if (!sessionMayWrite(s)) {
        return true;
    }
    try {
        // The hook runs before the checks and the comparison, so it also hears of values that turn
        // out unchanged or cannot be saved. An exception from it ends the save.
        if (!savevariable_option.empty() && s.InterfaceObject) {
            HookArguments a;
            a.function_option = hookFunctionOption(savevariable_option);
            a.projectpath_filename = projectpath_filename;
            a.module_name = module_name;
            a.connect_data = connect_data;
            a.connect_dict = connect_dict;
            a.connect_oldmeds = connect_oldmeds;
            a.connect_newmeds = connect_newmeds;
            a.connect_employee = connect_employee;
            a.connect_clindata = connect_clindata;
            a.connect_project = connect_project;
            a.currentcase = qid;
            a.reabstraction = reabstraction;
            a.fields_collection = fields_collection;
            // The hook is told of the save; what it does with its copies does not change it.
            std::string variable = variable_to_save;
            std::string data = data_to_save;
            std::string table = table_to_save_to;
            s.InterfaceObject->GeneralSaveVariableCall(variable, data, table, a);
        }

        const auto index = caseTableIndex(table_to_save_to, ADO_NAME, ado_rs.size());
        if (!index) {
            throw std::runtime_error("Table " + table_to_save_to + " is not a table of the open case.");
        }
        dao::Recordset& rows = ado_rs[*index];
        requireColumns(rows, table_to_save_to, {variable_to_save});
        // An equal value needs no statement and no requery, which also leaves CaseReadings and the
        // values held elsewhere untouched. With "5" stored, " 5 " counts as equal.
        if (trimBlanks(data_to_save) == rows.Fields(variable_to_save).Value().toString()) {
            return true;
        }
        // The tables of a case have QID as their first column; one without it cannot be tied to
        // the case.
        if (storageName(rows.Fields(0).Name()) != "QID") {
            requery(s, rows, {});
            throw std::runtime_error("Table " + table_to_save_to + " has no case key.");
        }

        std::string kind;
        Get_Table_Kind(table_to_save_to, module_name, kind);
        std::string multcnt;
        // A list table has several rows for a case, and MULTCNT tells them apart. For other tables
        // multcnt stays empty, so an entry without a number is refused rather than passed on as if
        // its table had one row.
        if (kind == "M") {
            requireColumns(rows, table_to_save_to, {"MULTCNT"});
            multcnt = rows.Fields("MULTCNT").Value().toString();
            if (trimBlanks(multcnt).empty()) {
                throw std::runtime_error("The entry of " + table_to_save_to + " has no number.");
            }
        }
        requireCaseKey(qid, reabstraction);
        if (!dictionary::KORLATransact().UpdateGeneral(connection, qid, reabstraction, multcnt, nullptr,
                                                       variable_to_save, data_to_save, table_to_save_to)) {
            throw std::runtime_error("The statement did not run.");
        }
        // The statement went over the connection, so the recordset shows the old value until it is
        // read again.
        requery(s, rows, multcnt);
        return true;
    } catch (const std::exception& failure) {
        reportFailure("basSaveCase.Save_Variable", failure);
    }
    // Reached only after an exception; the successful paths have returned by now.
    shell::VelMsg("The value of " + variable_to_save + " could not be saved.", shell::vbOKOnly + shell::vbExclamation,
                  "Warning");
    return false;
}

// Closes a case in a fixed order: hook, view-only test, checks, time and version, one UPDATE,
// requery, and the session's mark last. False means the mark is still set, so leaveCaseMarkedInUse
// will try again when it is next called. The options are passed by reference because the hook may
// replace them.
bool SaveCase_Exit(std::shared_ptr<dictionary::ModuleOptions>& options, const std::string& module_id,
                   const std::string& qid, const std::string& reabstraction, std::int16_t view_only,
                   const Variant& start_time, const std::string& cumulative_time, std::int16_t set_status,
                   const std::string& status_text)
{
    const std::string location = "basSaveCase.SaveCase_Exit";
    share_dataentry& s = dataEntryState();
    // The session's mark is cleared only when module, case key and reabstraction are those of the
    // marked case; leaving another case does not touch it.
    const auto left = [&] {
        if (shell::toUpperAscii(module_id) == shell::toUpperAscii(s.ModuleMarkedInUse) && qid == s.SessionQid.toStringOrEmpty() &&
            reabstraction == s.SessionReabstra.toStringOrEmpty()) {
            s.ModuleMarkedInUse.clear();
        }
        return true;
    };
    try {
        if (!options) {
            throw std::runtime_error("No module options.");
        }
        if (!options->interface_savecaseexit.empty() && s.InterfaceObject) {
            std::int16_t return_do_not_do_next_step = 0;
            HookArguments a = optionsHookArguments(*options, options->interface_savecaseexit, module_id);
            a.currentcase = qid;
            a.reabstraction = reabstraction;
            a.ViewOnly = view_only;
            a.fields_collection = s.fields_collection;
            a.goptions = options;
            s.InterfaceObject->GeneralSaveCaseExitCall(return_do_not_do_next_step, a);
            // A replacement from the hook reaches the caller's pointer too, and the UPDATE below
            // uses its connection. A null pointer from the hook is ignored.
            if (a.goptions) {
                options = a.goptions;
            }
            // The hook can have written to the case, so the recordsets are read again before
            // anything relies on them.
            Requery_Case_Recordsets();
            // With -1 the hook takes over the rest: the UPDATE is skipped, yet the case counts as
            // left.
            if (return_do_not_do_next_step == -1) {
                return left();
            }
        }
        // This session did not mark a view-only case in use, and writes nothing into it.
        if (view_only != 0) {
            return left();
        }
        requireCaseKey(qid, reabstraction);
        std::vector<std::string> columns{"isinuse", "revtime", "versioni", "abstdate", "version"};
        // The same test adds actionrs to the statement below; the two must stay in step, or the
        // column would be written unchecked.
        if (set_status != 0) {
            columns.emplace_back("actionrs");
        }
        requireColumns(moduleRecordset(s, module_id), module_id, columns);

        const std::string revtime = Add_Cumulative_Time(start_time, clockNow(), cumulative_time, view_only).toString();
        std::string version;
        // When the version cannot be read because of a lock, nothing has been written yet and the
        // case stays marked.
        if (!shell::RunWithLockRetry(shell::DatabaseLockedPrompt, "Sub", location,
                                     [&] { version = dictionaryVersion(s.gdbdiction); })) {
            return false;
        }

        // Setting isinuse to NULL releases the case in the same statement that stores the time and
        // versions, so one does not happen without the other.
        std::string sql = "UPDATE " + dao::quoteName(module_id) +
                          " SET isinuse = NULL, revtime = ?, versioni = ?, abstdate = ?, version = ?";
        // The values are matched to the question marks by position, so they must be added in the
        // order of the text: four here, then the status if one is set, then the two key parts.
        // That makes six, or seven with a status.
        dao::Params params{revtime, engineVersionId,
                           platform::clock::today().toString("MM/dd/yyyy").toStdString(), textOrNull(version)};
        if (set_status != 0) {
            sql += ", actionrs = ?";
            params.push_back(textOrNull(status_text));
        }
        sql += " WHERE QID = ? AND REABSTRA = ?";
        params.push_back(qid);
        params.push_back(reabstraction);
        if (!dictionary::KORLATransact().ADO_Execute(options->conn_live_data, sql, params)) {
            return false;
        }
        requeryModuleRecordset(s);
        return left();
    } catch (const std::exception& failure) {
        reportFailure(location, failure);
        return false;
    }
}

bool leaveCaseMarkedInUse()
{
    share_dataentry& s = dataEntryState();
    if (s.ModuleMarkedInUse.empty()) {
        return true;
    }
    // A session that may still change the status counts as writable here; with its view-only value
    // passed on, SaveCase_Exit would return before releasing the case.
    const std::int16_t view_only = s.gl_view_only_except_casestatus == -1 ? std::int16_t{0} : s.gl_view_only;
    // A copy is needed because SaveCase_Exit takes the name by reference and clears the session's
    // string on success.
    const std::string module_id = s.ModuleMarkedInUse;
    return SaveCase_Exit(s.goptions, module_id, s.SessionQid.toStringOrEmpty(),
                         s.SessionReabstra.toStringOrEmpty(), view_only, s.SessionStartTime,
                         s.SessionCumulativeTime.toStringOrEmpty(), 0, {});
}

// Adds the time from start to now to an HH:MM:SS total. From 23:59:30 to 00:01:00 the next day is
// 86400 + 60 - 86370 = 90 seconds. Added to "01:58:45" that makes 135 seconds, so 15 remain and 2
// minutes carry; 60 minutes carry 1 hour, giving "02:00:15".
Variant Add_Cumulative_Time(const Variant& start, const Variant& now, const std::string& cumulative,
                            std::int16_t view_only)
{
    const Variant unchanged(cumulative);
    const auto from = dateOf(start);
    // A view-only case takes the start as its end as well, so no time passes and the total stays.
    const auto to = view_only != 0 ? from : dateOf(now);
    if (!from || !to) {
        return unchanged;
    }
    const std::int64_t elapsed = (static_cast<std::int64_t>(to->dayNumber()) - from->dayNumber()) * secondsPerDay +
                                 (to->secondsOfDay() - from->secondsOfDay());
    const std::string text = trimBlanks(cumulative);
    // A clock set back, or a total of another length, returns the text as it was given. The length
    // test must precede the digit test, which reads up to position 7.
    if (elapsed <= 0 || text.size() != 8) {
        return unchanged;
    }
    for (const std::size_t at : {0u, 1u, 3u, 4u, 6u, 7u}) {
        if (!isDigit(text[at])) {
            return unchanged;
        }
    }
    std::int64_t seconds = elapsed + twoDigits(text, 6);
    std::int64_t minutes = twoDigits(text, 3) + seconds / 60;
    seconds %= 60;
    std::int64_t hours = twoDigits(text, 0) + minutes / 60;
    minutes %= 60;
    // The total stops at "99:59:59": "99:59:30" plus 60 seconds would reach 100 hours, which two
    // digits cannot hold.
    if (hours > maximumHours) {
        hours = maximumHours;
        minutes = 59;
        seconds = 59;
    }
    return Variant(twoDigitText(hours) + ":" + twoDigitText(minutes) + ":" + twoDigitText(seconds));
}

// Stores "1" in actionrs of the module's row for the session's case. A session that may not write
// gets true with nothing stored; false means the row was not updated.
bool Set_Case_Action()
{
    share_dataentry& s = dataEntryState();
    if (!sessionMayWrite(s)) {
        return true;
    }
    try {
        if (!s.goptions) {
            throw std::runtime_error("No module options.");
        }
        const std::string& module_id = s.goptions->module_id;
        const std::string qid = s.SessionQid.toStringOrEmpty();
        const std::string reabstraction = s.SessionReabstra.toStringOrEmpty();
        requireCaseKey(qid, reabstraction);
        // Also makes sure that the first open recordset belongs to this module, since that is the
        // one read again below.
        requireColumns(moduleRecordset(s, module_id), module_id, {"actionrs"});
        if (!dictionary::KORLATransact().ADO_Execute(
                s.goptions->conn_live_data,
                "UPDATE " + dao::quoteName(module_id) + " SET actionrs = ? WHERE QID = ? AND REABSTRA = ?",
                {"1", qid, reabstraction})) {
            return false;
        }
        // A failed requery does not change the result, as the row has been written by then.
        requeryModuleRecordset(s);
        return true;
    } catch (const std::exception& failure) {
        reportFailure("basSaveCase.Set_Case_Action", failure);
        return false;
    }
}

} // namespace dataentry
