// Creating a case and writing its start.

#include "dictionary/KORLATransact.h"

#include "dictionary/DictionaryQueries.h"
#include "dictionary/EngineError.h"
#include "dictionary/ListText.h"
#include "dictionary/ModuleVariable.h"
#include "dictionary/StorageLayout.h"

#include "shell/EngineHelpers.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/clock/Clock.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"

#include <set>

namespace dictionary {

namespace dao = platform::dao;
using platform::automation::Collection;

namespace {

// Shared by the throws in CreateCase, so that a caller sees the same error whether opening,
// preparing or writing failed.
const char* const createCaseSource = "Data Entry Start";
const char* const createCaseText = "Cannot create case";

// Trims only for the test; a value that is not blank is bound with its surrounding blanks.
dao::Variant valueOrNull(const std::string& value)
{
    return shell::trimBlanks(value).empty() ? dao::Variant(dao::null) : dao::Variant(value);
}

// Null is passed on before any conversion to text. Every other value goes through toString, so a
// number is bound as text as well.
dao::Variant valueOrNull(const dao::Variant& value)
{
    return value.isNull() ? value : valueOrNull(value.toString());
}

// Covers the tables in which CreateCase inserts a row; variables of grid tables are passed over
// when defaults are written.
bool isMainOrSplitTable(const std::string& table, const std::string& moduleId)
{
    return storageName(table) == storageName(moduleId) || isSplitTable(table, moduleId);
}

// COUNT(*) without grouping returns exactly one row, so the field is read without an end test; a
// case that is not there gives 0.
long caseRowCount(dao::Database& db, const std::string& moduleId, const std::string& qid, const std::string& reab)
{
    dao::Recordset count = db.OpenRecordset("SELECT COUNT(*) AS thecnt FROM " + dao::quoteName(moduleId) +
                                                " WHERE qid = ? AND reabstra = ?",
                                            dao::dbOpenSnapshot, {qid, reab});
    return static_cast<long>(count.Fields("thecnt").Value().toInteger());
}

std::shared_ptr<ModuleVariable> variableNamed(const Collection& fields, const std::string& name)
{
    // Testing first turns an empty or unknown name into a null pointer, which the caller must
    // check.
    if (name.empty() || !fields.Exists(name)) {
        return nullptr;
    }
    return fields.Item(name).objectAs<ModuleVariable>();
}

// The dictionary's default values into the case's rows of the main and split tables, on db.
void writeDefaultValues(dao::Database& db, const std::string& dictionaryPath, const std::string& moduleId,
                        const Collection& fields, const std::string& qid, const std::string& reab)
{
    // The dictionary is a separate, read-only database. Only db takes part in the caller's
    // transaction, so the updates below are kept or undone together with the caller's other
    // writes.
    dao::Database dictionary = KORLAData::openDatabase(dictionaryPath, true);
    dao::Recordset defaults =
        dictionary.OpenRecordset("SELECT fieldname, DefaultValue FROM MASTER WHERE DefaultValue IS NOT NULL",
                                 dao::dbOpenSnapshot);
    for (; !defaults.EOF_(); defaults.MoveNext()) {
        const auto variable = variableNamed(fields, defaults.Fields("fieldname").Value().toString());
        if (!variable || !isMainOrSplitTable(variable->pcfile, moduleId)) {
            continue;
        }
        // An update that matches no row is no error, so the case's rows must be there already. The
        // column is set whatever it holds: in CreateCase a default therefore replaces a copied
        // value of the same field.
        db.Execute("UPDATE " + dao::quoteName(variable->pcfile) + " SET " + dao::quoteName(variable->fieldname) +
                       " = ? WHERE qid = ? AND reabstra = ?",
                   {valueOrNull(defaults.Fields("DefaultValue").Value()), qid, reab}, dao::dbFailOnError);
    }
}

} // namespace

// Works in two stages. First come the checks, messages and the question to the user, with no
// transaction open while an answer is awaited. Then the writing runs as one transaction, which
// counts the case again because the first answer may be out of date by then.
std::string KORLATransact::CreateCase(bool warnifexists, bool warnbeforecreate, const std::string& module_id,
                                      const std::string& currentcase, const std::string& reabstraction,
                                      bool gl_view_only, const std::string& copy_fields,
                                      const std::string& copy_values, const ModuleOptions& goptions,
                                      const Collection& fields_collection)
{
    // The original data file is required even for a reabstraction, whose rows go to another file,
    // because the header values are read from it later.
    if (!shell::fileexists(goptions.conn_data)) {
        shell::VelMsg("Database " + goptions.conn_data + " missing. Cannot create case.", shell::vbOKOnly, "");
        return "False";
    }
    // Reabstraction "0" marks the original case; any other value selects the reabstraction file.
    const std::string& caseFile = reabstraction == "0" ? goptions.conn_data : goptions.conn_reabdata;
    // Used for both places where the case can turn up, the early count and the transaction, so
    // that they give the same message and answer.
    const auto exists = [&] {
        if (warnifexists) {
            shell::VelMsg("Case exists", shell::vbOKOnly, "");
        }
        return std::string("EXISTS");
    };

    dao::Database db;
    long existing = 0;
    try {
        // The action assigns both variables anew, so it can be repeated after a lock error. The
        // database opened here stays open and is the one the transaction below writes to.
        if (!KORLAData::runWithLockRule([&] {
                db = KORLAData::openDatabase(caseFile, false);
                existing = caseRowCount(db, module_id, currentcase, reabstraction);
            })) {
            throw EngineError(1010, createCaseSource, createCaseText);
        }
    } catch (const std::exception&) {
        shell::VelMsg("Cannot open database/recordset " + caseFile + "/" + module_id, shell::vbOKOnly, "");
        throw EngineError(1010, createCaseSource, createCaseText);
    }
    // Comes before the view-only test, so a view-only session still gets "EXISTS" for a case that
    // is there.
    if (existing > 0) {
        return exists();
    }
    if (gl_view_only) {
        shell::VelMsg("Cannot create case. View only.", shell::vbOKOnly, "");
        return {};
    }
    // The question is shown only when the caller asked for it; any answer but yes ends with an
    // empty result and nothing written.
    if (warnbeforecreate &&
        shell::VelYesNoMsg("Case does not exist. Create one? ", shell::vbYesNo, "Warning") != shell::vbYes) {
        return {};
    }

    const std::vector<std::string> fieldNames = listItems(copy_fields);
    const std::vector<std::string> values = listItems(copy_values);
    std::string insert = "INSERT INTO " + dao::quoteName(module_id) + " (reabstra, qid";
    std::string placeholders = "?, ?";
    // The order follows the column list of the insert, reabstra before qid, which is the reverse
    // of the WHERE clauses.
    dao::Params params{reabstraction, currentcase};
    std::vector<std::string> splitTables;
    // Names are quoted before the transaction begins, so a refused name ends the call with nothing
    // written.
    try {
        for (std::size_t i = 0; i < fieldNames.size(); ++i) {
            insert += ", " + dao::quoteName(shell::trimBlanks(fieldNames[i]));
            placeholders += ", ?";
            // Names and values pair by position. With two names and the single value 5, the first
            // column gets 5 and the second Null; surplus values are ignored.
            params.push_back(valueOrNull(i < values.size() ? values[i] : std::string()));
        }
        std::set<std::string> seen;
        for (const std::string& table : listItems(goptions.tables)) {
            // A name enters the set only when it is a split table, and insert reports false for
            // one already there. A table listed twice, also in a spelling that storageName makes
            // equal, so gets one row.
            if (isSplitTable(table, module_id) && seen.insert(storageName(table)).second) {
                splitTables.push_back(dao::quoteName(table));
            }
        }
    } catch (const dao::DaoError& error) {
        shell::report_error("Function", "KORLATransact.CreateCase", static_cast<std::int32_t>(error.number()),
                            error.description());
        throw EngineError(1010, createCaseSource, createCaseText);
    }
    insert += ") VALUES (" + placeholders + ")";

    // One transaction, begun immediately: the second of two creators waits for the first (by
    // the lock rule) and then finds the case there.
    bool existed = false;
    const bool created = shell::RunWithLockRetry(shell::DatabaseLockedPrompt, "Function", "KORLATransact.CreateCase", [&] {
        // The action may run again after a lock error, so each attempt has to decide this afresh.
        existed = false;
        db.BeginTrans();
        try {
            if (caseRowCount(db, module_id, currentcase, reabstraction) > 0) {
                existed = true;
                db.Rollback();
                // A plain return counts as success for the retry helper; existed then turns the
                // result into "EXISTS".
                return;
            }
            db.Execute(insert, params, dao::dbFailOnError);
            for (const std::string& table : splitTables) {
                // Split rows start with the key alone. They must be inserted before the defaults,
                // which are written by updates.
                db.Execute("INSERT INTO " + table + " (reabstra, qid) VALUES (?, ?)", {reabstraction, currentcase},
                           dao::dbFailOnError);
            }
            writeDefaultValues(db, goptions.path_diction, module_id, fields_collection, currentcase, reabstraction);
            // Runs after the defaults, so a header value of the original case replaces the default
            // of the same column.
            if (reabstraction != "0") {
                CopyHeaderToReabstraction(db, goptions, currentcase, reabstraction);
            }
            db.CommitTrans();
        } catch (const dao::DaoError& error) {
            // Undone before anything else, so that no transaction is left open when the error
            // travels on or the action is tried again.
            db.Rollback();
            // A duplicate key from any of the statements above is taken as the case being there
            // already, not as a failure.
            if (error.number() == dao::errors::duplicateKey) {
                existed = true;
                return;
            }
            throw;
        } catch (...) {
            db.Rollback();
            throw;
        }
    });
    if (!created) {
        throw EngineError(1010, createCaseSource, createCaseText);
    }
    return existed ? exists() : std::string("NEW");
}

bool KORLATransact::Update_Default_Values(const std::string& connection_string, const ModuleOptions& goptions,
                                          const Collection& fields_collection, const std::string& currentcase,
                                          const std::string& reabstraction, const std::string&)
{
    // The database is opened inside the action, so each attempt works on its own connection. The
    // dictionary path comes from goptions; the last argument is not read.
    return shell::RunWithLockRetry(shell::DatabaseLockedPrompt, "Sub", "KORLATransact.Update_Default_Values", [&] {
        dao::Database db = KORLAData::openDatabase(connection_string, false);
        db.BeginTrans();
        try {
            writeDefaultValues(db, goptions.path_diction, goptions.module_id, fields_collection, currentcase,
                               reabstraction);
            db.CommitTrans();
        } catch (...) {
            db.Rollback();
            throw;
        }
    });
}

void KORLATransact::CopyHeaderToReabstraction(dao::Database& reabdata, const ModuleOptions& goptions,
                                              const std::string& currentcase, const std::string& reabstraction)
{
    const std::string& moduleId = goptions.module_id;
    dao::Database dictionary = KORLAData::openDatabase(goptions.path_diction, true);
    // The query takes the module id with "head" appended, so module "abc" asks for "abchead".
    const auto views = namedDictionaryQuery(dictionary, "VIEWFIELDSONLY", {moduleId + "head"}, nullptr);
    dao::Recordset rows = dictionary.OpenRecordset(views->sql, dao::dbOpenSnapshot, views->params);

    // Only fields that are columns of the main table are copied; headings and the like are not.
    std::set<std::string> columns;
    for (const dao::FieldDef& field : reabdata.TableDefs(moduleId).fields) {
        columns.insert(storageName(field.name));
    }
    std::vector<std::string> listed;
    for (; !rows.EOF_(); rows.MoveNext()) {
        const std::string name = storageName(rows.Fields("fieldname").Value().toString());
        // SCREENS is let through before the system-field test, whatever that says of it. Both
        // sides of the column test have passed through storageName, so spelling differences it
        // removes do not matter.
        if ((name == "SCREENS" || !shell::is_system_field(name)) && columns.count(name) != 0) {
            listed.push_back(name);
        }
    }
    // Without fields the SET list would be empty and the statement invalid.
    if (listed.empty()) {
        return;
    }

    dao::Database original = KORLAData::openDatabase(goptions.conn_data, true);
    dao::Recordset assessment = original.OpenRecordset(
        "SELECT * FROM " + dao::quoteName(moduleId) + " WHERE qid = ? AND reabstra = ?", dao::dbOpenSnapshot,
        {currentcase, "0"});
    // With no original row to copy from, the new row keeps what the insert and the defaults gave
    // it.
    if (assessment.EOF_()) {
        return;
    }
    std::string update = "UPDATE " + dao::quoteName(moduleId) + " SET ";
    dao::Params params;
    // Text and values grow in the same loop, so the question marks stay matched: two fields give
    // two values, then the case and the reabstraction. A blank original value is written as Null,
    // also over a default.
    for (std::size_t i = 0; i < listed.size(); ++i) {
        update += (i == 0 ? "" : ", ") + dao::quoteName(listed[i]) + " = ?";
        params.push_back(valueOrNull(assessment.Fields(listed[i]).Value()));
    }
    update += " WHERE qid = ? AND reabstra = ?";
    params.push_back(currentcase);
    params.push_back(reabstraction);
    reabdata.Execute(update, params, dao::dbFailOnError);
}

bool KORLATransact::UpdateCaseStart(const std::string& whoiam, const std::string& currentcase,
                                    const std::string& reabstraction, bool gl_view_only, dao::Database& gdbdiction,
                                    const std::string& module_id, const std::string& locscreensetname,
                                    const std::string& locconnectionstring)
{
    // True here means that nothing failed, not that the row was marked.
    if (gl_view_only) {
        return true;
    }
    dao::Variant screens = dao::null;
    try {
        dao::Recordset sets = gdbdiction.OpenRecordset(
            "SELECT screensetname FROM SCREENSETS WHERE modulename = ? AND COALESCE(header, 0) = 0 ORDER BY \"order\"",
            dao::dbOpenSnapshot, {module_id});
        // With the sets A, B, C in order, "B" gives 2 and an empty name gives 0. A name not found,
        // or a module without such sets, leaves -1, and SCREENS is then written as Null.
        std::int32_t position = -1;
        if (!sets.EOF_()) {
            if (locscreensetname.empty()) {
                position = 0;
            } else {
                for (std::int32_t place = 1; !sets.EOF_(); sets.MoveNext(), ++place) {
                    if (storageName(sets.Fields("screensetname").Value().toString()) == storageName(locscreensetname)) {
                        position = place;
                        break;
                    }
                }
            }
        }
        if (position >= 0) {
            screens = std::to_string(position);
        }
    } catch (const dao::DaoError& error) {
        shell::report_error("Sub", "KORLATransact.UpdateCaseStart", static_cast<std::int32_t>(error.number()),
                            error.description());
        // Leaves before the update, so a failed lookup does not mark the case.
        return false;
    }

    const std::string today = platform::clock::today().toString("MM/dd/yyyy").toStdString();
    // This handler is for a refused module name, which throws while the text is being built.
    // Failures of the statement itself are reported inside ADO_Execute and come back as false.
    try {
        // The CASE tests the date stored before the update, and today fills the fourth question
        // mark even when that date is kept.
        return ADO_Execute(locconnectionstring,
                           "UPDATE " + dao::quoteName(module_id) +
                               " SET SCREENS = ?, isinuse = ?, abstraid = ?,"
                               " abstdate = CASE WHEN abstdate IS NULL OR TRIM(abstdate) = '' THEN ? ELSE abstdate END"
                               " WHERE QID = ? AND REABSTRA = ?",
                           {screens, "*", shell::toUpperAscii(shell::trimBlanks(whoiam)), today, currentcase,
                            reabstraction});
    } catch (const dao::DaoError& error) {
        shell::report_error("Sub", "KORLATransact.UpdateCaseStart", static_cast<std::int32_t>(error.number()),
                            error.description());
        return false;
    }
}

} // namespace dictionary
