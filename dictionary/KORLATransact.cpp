/*
 * Builds and runs the statements that read dictionary and case data, open the databases and
 * recordsets of one case, and change rows. Table and column names that arrive as arguments are
 * quoted before they enter a statement, conditions are checked, and values travel beside the text
 * as parameters. The two writing operations meet in one helper, which opens the file, runs the
 * statement under the lock retry and turns exceptions into a report and false. Opening a case
 * first closes whatever the caller's variables still hold and then refills them, so those
 * arguments carry the state from one case to the next.
 */
#include "dictionary/KORLATransact.h"

#include "dictionary/DictionaryQueries.h"
#include "dictionary/StorageLayout.h"

#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"

namespace dictionary {

namespace dao = platform::dao;

namespace {

// Strips spaces only, not tabs or line breaks. A text of nothing but spaces comes back empty,
// which the callers below use as their test for blank.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// A column list "a, b.c" as quoted identifiers; "*" for an empty list.
std::string selectList(const std::string& fields)
{
    if (trimmed(fields).empty()) {
        return "*";
    }
    std::string list;
    std::size_t start = 0;
    // The bound is inclusive so that the piece after the last comma is taken too: with no comma
    // left, end becomes the size, start becomes size + 1 and the loop stops. "a, b.c" takes two
    // passes, giving a and then b.c. A trailing comma yields one more, empty name, which goes to
    // quoteName like the others.
    while (start <= fields.size()) {
        auto end = fields.find(',', start);
        if (end == std::string::npos) {
            end = fields.size();
        }
        const std::string field = trimmed(fields.substr(start, end - start));
        if (!list.empty()) {
            list += ", ";
        }
        // Only the first dot splits. Table and column are quoted apart, because quoting "b.c" as a
        // whole would make it a single name that contains a dot.
        const auto dot = field.find('.');
        list += dot == std::string::npos ? dao::quoteName(field)
                                         : dao::quoteName(field.substr(0, dot)) + "." + dao::quoteName(field.substr(dot + 1));
        start = end + 1;
    }
    return list;
}

// "SELECT <fields> FROM <table> <where>", the where clause checked to carry no values of its own.
std::string selectStatement(const std::string& fields, const std::string& tablename, const std::string& where_clause)
{
    std::string sql = "SELECT " + selectList(fields) + " FROM " + dao::quoteName(tablename);
    const std::string where = trimmed(where_clause);
    if (!where.empty()) {
        // The tests stop at the first that applies, so where[5] and the substr calls are reached
        // only with at least six characters; a bare "where" has five and is refused. In "where qid
        // = ?" the first five characters are compared through storageName, position 5 is the
        // space, and "qid = ?" goes to isBoundCondition.
        if (where.size() < 6 || storageName(where.substr(0, 5)) != "WHERE" || where[5] != ' ' || !isBoundCondition(where.substr(6))) {
            throw dao::DaoError(dao::errors::syntaxError, "A condition must begin with \"where\" and bind its values.");
        }
        sql += " " + where;
    }
    return sql;
}

void report(const std::string& location, std::int32_t number, const std::string& text)
{
    shell::report_error("Function", location, number, text);
}

// Runs the statement on the database at the path with the lock rule; other failures reported.
bool executeReported(const std::string& path, const Statement& statement, const std::string& location)
{
    // Opening lies inside the try, so a file that cannot be opened is reported in the same way as
    // a statement that fails. The callback lets the retry helper report under the caller's
    // location.
    try {
        dao::Database db = KORLAData::openDatabase(path, false);
        return shell::ExecWithLockRetry(db, statement.sql, statement.params, shell::DatabaseLockedPrompt,
                                        [&](std::int32_t number, const std::string& text) {
                                            report(location, number, text);
                                        });
    } catch (const dao::DaoError& error) {
        // The DAO handler comes first so that the error's own number reaches the report; other
        // exceptions carry none and are reported with 0.
        report(location, static_cast<std::int32_t>(error.number()), error.description());
    } catch (const std::exception& error) {
        report(location, 0, error.what());
    }
    return false;
}

void closeAll(std::vector<dao::Recordset>& recordsets)
{
    for (dao::Recordset& recordset : recordsets) {
        try {
            if (recordset.isOpen()) {
                recordset.Close();
            }
        } catch (const std::exception&) {
            // Closing what the last case left open never stops the next one.
        }
    }
    // Emptied even when a close failed, so no entry of the last case is left among the new ones.
    recordsets.clear();
}

void closeDatabase(dao::Database& db)
{
    try {
        if (db.isOpen()) {
            db.Close();
        }
    } catch (const std::exception&) {
        // As above.
    }
    // Replacing the object drops the old database from the caller's variable even when Close
    // threw.
    db = dao::Database();
}

} // namespace

dao::Recordset KORLATransact::GetProjectData(const std::string&, const std::string& project_file_path,
                                             const std::string& moduleid)
{
    // The module id is matched against the column studyname.
    return KORLAData().OpenRecordset(project_file_path, "SELECT * FROM sampreas WHERE studyname = ?", {moduleid});
}

dao::Recordset KORLATransact::GetDictionaryData(const std::string&, const std::string& dictionary_file_path,
                                                const std::string& fields, const std::string& tablename,
                                                const std::string& where_clause, const dao::Params& params)
{
    std::string sql;
    try {
        // A name or condition refused while the text is built throws, and becomes an empty
        // recordset before any database is opened.
        sql = selectStatement(fields, tablename, where_clause);
    } catch (const std::exception&) {
        return {};
    }
    return KORLAData::openDynaset(dictionary_file_path, sql, params);
}

dao::Recordset KORLATransact::GetClinicalData(const std::string& connect_data, const std::string& fields,
                                              const std::string& tablename, const std::string& where_clause,
                                              const dao::Params& params)
{
    // The case-data connection is itself the file path, so it fills both arguments; the callee
    // reads only the second.
    return GetDictionaryData(connect_data, connect_data, fields, tablename, where_clause, params);
}

dao::Recordset KORLATransact::GetDictionaryRecordset(const std::string& locopt, const std::string&,
                                                     const std::string& path_diction,
                                                     const std::vector<std::string>& locvar1,
                                                     const Condition* condition)
{
    try {
        dao::Database db = KORLAData::openDatabase(path_diction, false);
        const auto statement = namedDictionaryQuery(db, locopt, locvar1, condition);
        // An unknown query name gives the caller the same empty recordset as a failure, so the two
        // cannot be told apart from the result.
        if (!statement) {
            return {};
        }
        return db.OpenRecordset(statement->sql, dao::dbOpenDynaset, statement->params);
    } catch (const std::exception&) {
        return {};
    }
}

bool KORLATransact::GetModuleDatabases_Tables(const std::string& module_id, const std::string& currentcase,
                                              const std::string& reabstraction, std::int16_t medtype,
                                              const std::string&, const std::string& path_diction,
                                              const std::string& path_meds, dao::Database& gdbdiction,
                                              dao::Database& gdbmmeds, dao::Database& gdbmeds,
                                              std::vector<dao::Recordset>& DAO_RS, std::vector<dao::Recordset>& ado_rs,
                                              std::vector<std::string>& ADO_NAME, const ModuleOptions&,
                                              const std::string& daoclinicaldata)
{
    // Recordsets go before the databases, and all of this comes before the first open, so that a
    // failure below cannot leave the caller with data of the previous case.
    closeAll(DAO_RS);
    closeAll(ado_rs);
    ADO_NAME.clear();
    closeDatabase(gdbdiction);
    closeDatabase(gdbmmeds);
    closeDatabase(gdbmeds);

    try {
        gdbdiction = KORLAData::openDatabase(path_diction, true);
        // The file names are appended directly, so the folder must end with a separator here.
        const std::string medsFolder = shell::QualifyPath(path_meds);
        // A medtype of 0 opens meds.MDB, 1 opens mmeds.MDB and 2 opens both. With -1 gdbmeds is
        // opened on the dictionary file itself. Any other value leaves both variables as they were
        // closed above.
        if (medtype == 0 || medtype == 2) {
            gdbmeds = KORLAData::openDatabase(medsFolder + "meds.MDB", true);
        }
        if (medtype == 1 || medtype == 2) {
            gdbmmeds = KORLAData::openDatabase(medsFolder + "mmeds.MDB", true);
        }
        if (medtype == -1) {
            gdbmeds = KORLAData::openDatabase(path_diction, true);
        }
        KORLAData().Build_DAO_Recordset_Collection(DAO_RS, path_diction, {"MASTER", "EQUATIONS"}, {"fieldname", ""});
        BuildADORecordsetCollection(ado_rs, module_id, reabstraction, currentcase, ADO_NAME, daoclinicaldata);
        // The order matters: element 0 may be read only when the list is not empty, and its end
        // tested only when it is open. False leaves the recordsets that did open in the caller's
        // variables.
        return !ado_rs.empty() && ado_rs[0].isOpen() && !ado_rs[0].EOF_();
    } catch (const std::exception&) {
        // Whatever was opened before the exception stays with the caller until the next call
        // closes it.
        return false;
    }
}

void KORLATransact::BuildADORecordsetCollection(std::vector<dao::Recordset>& ado_rs, const std::string& locmodule,
                                                const std::string& locreabstraction, const std::string& loccurrentcase,
                                                std::vector<std::string>& ADO_NAME,
                                                const std::string& daoclinicaldata)
{
    const std::string caseRows = " WHERE qid = ? AND reabstra = ?";
    // One key serves all the statements; its order, case before reabstraction, must follow the
    // question marks in caseRows.
    const dao::Params key{loccurrentcase, locreabstraction};
    std::vector<std::string> tables;
    KORLAData().Get_Tables(daoclinicaldata, tables);

    std::vector<Statement> statements;
    ADO_NAME.clear();
    try {
        // Statement and name are added in pairs, so that the same index means the same table in
        // both lists. The main table goes first because GetModuleDatabases_Tables tests element 0
        // for the case's row.
        statements.push_back({"SELECT * FROM " + dao::quoteName(locmodule) + caseRows, key});
        ADO_NAME.push_back(locmodule);
        for (const std::string& table : tables) {
            if (isSplitTable(table, locmodule)) {
                statements.push_back({"SELECT * FROM " + dao::quoteName(table) + caseRows, key});
                ADO_NAME.push_back(table);
            } else if (isGridTable(table, locmodule)) {
                // The cast makes the order numeric; compared as text, row 10 would come before row
                // 2.
                statements.push_back(
                    {"SELECT * FROM " + dao::quoteName(table) + caseRows + " ORDER BY CAST(multcnt AS INTEGER)", key});
                ADO_NAME.push_back(table);
            }
        }
    } catch (const std::exception&) {
        // A module id that is no table name opens nothing.
        statements.clear();
        // One refused name, also that of a split or grid table, drops the whole set, so names and
        // statements cannot get out of step.
        ADO_NAME.clear();
    }
    KORLAData().Build_ADO_Recordset_Collection(ado_rs, statements, daoclinicaldata);
}

bool KORLATransact::ADO_Execute(const std::string& locconnection, const std::string& locsql, const dao::Params& params)
{
    // The text is run as given: names are not quoted and conditions not checked here, so the
    // caller must have done both.
    return executeReported(locconnection, {locsql, params}, "KORLATransact.ADO_Execute");
}

bool KORLATransact::UpdateGeneral(const std::string& connection_string, const std::string& currentcase,
                                  const std::string& reabstraction, const std::string& multcnt,
                                  const Condition* where_clause, const std::string& fieldname,
                                  const std::string& fieldvalue, const std::string& tablename)
{
    const std::string location = "KORLATransact.UpdateGeneral";
    Statement statement;
    try {
        statement.sql = "UPDATE " + dao::quoteName(tablename) + " SET " + dao::quoteName(fieldname) + " = ?";
    } catch (const dao::DaoError& error) {
        report(location, static_cast<std::int32_t>(error.number()), error.description());
        return false;
    }
    // Pushed first because the question mark in SET precedes those of the WHERE clause. Blanks are
    // trimmed only for the test; a value that is not blank is bound with its spaces.
    statement.params.push_back(trimmed(fieldvalue).empty() ? dao::Variant(dao::null) : dao::Variant(fieldvalue));

    // A condition takes precedence: when one is given, the case key, reabstraction and multcnt are
    // ignored. With neither a key nor a condition the statement would have no WHERE and change
    // every row, so it is refused.
    if (currentcase.empty() || where_clause != nullptr) {
        if (where_clause == nullptr || !isBoundCondition(where_clause->text)) {
            report(location, 0, "An update of " + tablename + " without a case key or a condition is refused.");
            return false;
        }
        statement.sql += " WHERE (" + where_clause->text + ")";
        statement.params.insert(statement.params.end(), where_clause->params.begin(), where_clause->params.end());
    } else {
        statement.sql += " WHERE QID = ? AND REABSTRA = ?";
        statement.params.push_back(currentcase);
        statement.params.push_back(reabstraction);
        // Case 12, reabstraction 0 and multcnt 3 give the parameters value, 12, 0, 3 for the four
        // question marks. Without multcnt all rows of the case in the table are set.
        if (!multcnt.empty()) {
            statement.sql += " AND MULTCNT = ?";
            statement.params.push_back(multcnt);
        }
    }
    return executeReported(connection_string, statement, location);
}

} // namespace dictionary
