/*
 * Builds the session's table of where each variable of a module is stored, and answers small
 * lookups on screen sets and dictionary queries. BuildFieldTables settles the mode from the system
 * tag, takes the placements either from MASTER or from the placement rules, enters them in
 * FieldTables and then compares them with the real tables of the data database. The lookups run
 * named dictionary queries with parameters. Exceptions do not leave the lookups or
 * BuildFieldTables: the caller gets false or an empty text.
 */
#include "dictionary/desgeneral.h"

#include "dictionary/DictionaryQueries.h"
#include "dictionary/DictionaryState.h"
#include "dictionary/ModuleVariables.h"
#include "dictionary/StorageLayout.h"
#include "dictionary/clsFields.h"

#include "shell/ShellState.h"
#include "shell/basGeneral.h"

#include "platform/dao/DaoError.h"

#include <algorithm>
#include <map>

namespace dictionary {

namespace dao = platform::dao;
using platform::automation::Variant;

namespace {

std::string systemTag(dao::Database& dbdiction)
{
    dao::Recordset system = dbdiction.OpenRecordset("SELECT * FROM system", dao::dbOpenSnapshot);
    // Only the first row is read; an empty table gives an empty tag, in which no keyword is found.
    return system.EOF_() ? std::string() : system.Fields("tag").Value().toString();
}

bool hasColumn(dao::Database& db, const std::string& table, const std::string& column)
{
    for (const dao::FieldDef& field : db.TableDefs(table).fields) {
        // Both names go through storageName, so case and surrounding blanks do not matter.
        if (storageName(field.name) == storageName(column)) {
            return true;
        }
    }
    return false;
}

// Every main, split and grid table of the placements holds exactly its columns: the key columns
// of its kind, then its variables in load order, names in upper case. Derive tables are not
// checked.
bool storageTablesAgree(dao::Database& dbdata, const std::string& moduleId, const std::vector<Placement>& placements)
{
    std::vector<std::string> tables;
    std::map<std::string, std::vector<std::string>> expected;
    for (const Placement& placement : placements) {
        const std::string& table = placement.pcfile;
        // The key columns go in once, when a table is first met, so they stand before its
        // variables. For module M1 with AGE placed first in M1S1, the list becomes QID, REABSTRA,
        // AGE. Tables of other kinds start empty and get their columns from the placements alone.
        auto [entry, added] = expected.try_emplace(table);
        if (added) {
            tables.push_back(table);
            if (isSplitTable(table, moduleId)) {
                entry->second = {"QID", "REABSTRA"};
            } else if (isGridTable(table, moduleId)) {
                entry->second = {"QID", "REABSTRA", "MULTCNT"};
            }
        }
        entry->second.push_back(storageName(placement.fieldname));
    }
    for (const std::string& table : tables) {
        if (storageName(table) != storageName(moduleId) && !isSplitTable(table, moduleId) &&
            !isGridTable(table, moduleId)) {
            continue;
        }
        std::vector<std::string> actual;
        for (const dao::FieldDef& field : dbdata.TableDefs(table).fields) {
            actual.push_back(field.name);
        }
        // The real names are compared as they stand and in order: an extra column, two swapped
        // columns or a name in lower case makes the check fail.
        if (actual != expected[table]) {
            return false;
        }
    }
    return true;
}

std::vector<Placement> compiledPlacements(dao::Database& dbdiction)
{
    std::vector<Placement> placements;
    // The order by id matters: the later check compares each table's columns in the order of these
    // rows. Rows without an id are left out.
    dao::Recordset rows =
        dbdiction.OpenRecordset("SELECT * FROM MASTER WHERE id IS NOT NULL ORDER BY id", dao::dbOpenSnapshot);
    for (; !rows.EOF_(); rows.MoveNext()) {
        placements.push_back(Placement{rows.Fields("fieldname").Value().toString(),
                                       rows.Fields("pcfile").Value().toString(),
                                       static_cast<std::int32_t>(rows.Fields("id").Value().toInteger()), false, false});
    }
    return placements;
}

} // namespace

void AddFieldTable(const std::string& fieldname, const std::string& tablename, std::int32_t id, bool, bool)
{
    auto& fieldTables = *dictionaryState().FieldTables;
    // The first entry of a name wins. A variable placed by both the derive pass and the main pass
    // therefore keeps its derive table here, while the placements still hold both for the check.
    if (fieldname.empty() || fieldTables.Exists(fieldname)) {
        return;
    }
    auto field = std::make_shared<clsFields>();
    field->fieldname = fieldname;
    field->pcfile = tablename;
    field->ID = id;
    fieldTables.Add(Variant(field), fieldname);
}

bool BuildFieldTables(dao::Database& dbdiction, dao::Database& dbdata, std::int32_t maxFields,
                      const std::string& moduleId, std::int16_t& outFlag, std::string& mode, bool choice)
{
    outFlag = 0;
    try {
        const std::string tag = systemTag(dbdiction);
        const bool compiled = tag.find("DOCOMPILE") != std::string::npos;
        if (tag.find("CHECKONPICKONE") != std::string::npos) {
            // Only switched on here; a tag without the keyword leaves an earlier setting as it
            // was.
            shell::shellState().PickOneCheckBoxes = true;
        }
        if (mode != "Y" && mode != "N" && mode != "NOCHK") {
            // Any mode other than the three accepted ones is replaced: with DOCOMPILE in the tag,
            // choice true gives "N" and false gives "Y"; without it the mode is empty. Only "Y"
            // reads MASTER below.
            mode = compiled ? (choice ? "N" : "Y") : "";
        }
        // The compiled columns are used only where the module loader uses them too, so that both
        // place every variable alike.
        if ((mode == "Y" || mode == "N") && (!compiled || !hasColumn(dbdiction, "MASTER", "PCFILE"))) {
            // The caller sees this change, as mode is a reference. "NOCHK" is never reset here.
            mode = "";
        }

        // A fresh collection drops the entries of the module built before. If reading the
        // placements fails after this point, it stays empty.
        dictionaryState().FieldTables = std::make_shared<platform::automation::Collection>();
        std::vector<Placement> placements;
        if (mode == "Y") {
            placements = compiledPlacements(dbdiction);
        } else {
            placements = placeModuleVariables(moduleId, maxFields, ModuleVariables::readLayoutRows(dbdiction, moduleId, false));
        }
        for (const Placement& placement : placements) {
            AddFieldTable(placement.fieldname, placement.pcfile, placement.ID, placement.multchild, placement.readonly);
        }
        // FieldTables is already filled at this point, so false from a mismatch still leaves the
        // placements available. "NOCHK" returns true without opening the data tables.
        return mode == "NOCHK" || storageTablesAgree(dbdata, moduleId, placements);
    } catch (const std::exception&) {
        return false;
    }
}

std::string GetScreensetName(dao::Database& db, std::int32_t n, const std::string& module)
{
    try {
        const auto query = namedDictionaryQuery(db, "MODULESCREENSETS", {module}, nullptr);
        dao::Recordset sets = db.OpenRecordset(query->sql, dao::dbOpenSnapshot, query->params);
        // Counts from 0 over the rows that are not headers; a Null header counts as a screen set.
        // With n = 1 the first such row lowers wanted to 0 and the second is returned. A negative
        // n gives the first.
        std::int32_t wanted = n < 0 ? 0 : n;
        for (; !sets.EOF_(); sets.MoveNext()) {
            const dao::Variant header = sets.Fields("header").Value();
            if (!header.isNull() && header.toBool()) {
                continue;
            }
            if (wanted-- == 0) {
                return sets.Fields("screensetname").Value().toString();
            }
        }
    } catch (const std::exception&) {
        // No such screen set.
    }
    return {};
}

std::string dictionary_get_screen_fact(dao::Database& db, const std::string& screenset, const std::string& screen,
                                       const std::string& column)
{
    try {
        const auto query = namedDictionaryQuery(db, "SCREENSETSCREEN", {screenset, screen}, nullptr);
        dao::Recordset rows = db.OpenRecordset(query->sql, dao::dbOpenSnapshot, query->params);
        if (rows.EOF_()) {
            return {};
        }
        std::string text = rows.Fields(column).Value().toString();
        const auto first = text.find_first_not_of(' ');
        // A text of blanks alone must end here, since substr would throw on npos.
        if (first == std::string::npos) {
            return {};
        }
        // With "  Intake " first is 2 and the last non-blank is 7, so 6 characters are taken.
        return text.substr(first, text.find_last_not_of(' ') - first + 1);
    } catch (const dao::DaoError& error) {
        // Database errors are reported with their own number, others with 0; the caller gets an
        // empty text, just as for a missing row.
        shell::report_error("Function", "basDiction.dictionary_get_screen_fact",
                            static_cast<std::int32_t>(error.number()), error.description());
    } catch (const std::exception& error) {
        shell::report_error("Function", "basDiction.dictionary_get_screen_fact", 0, error.what());
    }
    return {};
}

bool DictionaryRecordset(const std::string& name, dao::RecordsetType type, dao::Database& db,
                         dao::Recordset& recordset, const std::vector<std::string>& parameters)
{
    static const std::vector<std::string> offered{"VIEWDERIVED",     "MODULEFIELDS",    "SCREENSETFIELDS",
                                                  "MODULESCREENSETS", "SCREENSETSCREEN", "MULTVIEWFIELDS",
                                                  "MULTVIEWFIELDSDERIVED"};
    // Names outside the list are refused before the query lookup, and recordset is left as it was.
    if (std::find(offered.begin(), offered.end(), name) == offered.end()) {
        return false;
    }
    try {
        const auto query = namedDictionaryQuery(db, name, parameters, nullptr);
        if (!query) {
            return false;
        }
        recordset = db.OpenRecordset(query->sql, type, query->params);
        // VIEWDERIVED answers false although its recordset has been opened and assigned, so false
        // does not prove that recordset is unchanged.
        return name != "VIEWDERIVED";
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace dictionary
