/*
 * Loads the variables of a module into a collection, either from results stored in MASTER or by
 * working them out from the views and the rules in EQUATIONS. On the second path the rules are
 * grouped by field name, the layout rows are read and turned into placements, and AddVariable
 * makes an item from a placement and its rules. The skip and re-derive lists come last, because
 * they write into items that must already exist. added_ and positionOf_ are emptied at the start
 * of a load and grow together, so a name can be turned into a place in load order.
 */
#include "dictionary/ModuleVariables.h"

#include "dictionary/DictionaryQueries.h"
#include "dictionary/KORLAData.h"
#include "dictionary/ListText.h"

#include "shell/basGeneral.h"

#include "platform/dao/DaoError.h"

namespace dictionary {

namespace dao = platform::dao;
using platform::automation::Collection;
using platform::automation::Variant;

namespace {

// Changes ASCII letters and leaves other bytes as they are, so keys do not depend on the locale.
// The keys of positionOf_ and of both EquationIndex maps are made with this function, and lookups
// in them must use it too.
std::string upperCase(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string lowerCase(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// A null length counts as not stored, just like a length of 0; the null test comes first so that
// toInteger is not called on a null.
bool isStored(const dao::Variant& fieldlen)
{
    return !fieldlen.isNull() && fieldlen.toInteger() != 0;
}

// The comparison is exact, so a kind written in lower case does not count.
bool isEnableRule(const std::string& kind)
{
    return kind == "OEENABLE" || kind == "OESKIP" || kind == "OEDISABLE";
}

// A column that must hold a value in the compiled form.
dao::Variant required(dao::Recordset& rows, const char* column)
{
    dao::Variant value = rows.Fields(column).Value();
    if (value.isNull()) {
        throw dao::DaoError(dao::errors::invalidUseOfNull, std::string("Invalid use of Null: ") + column);
    }
    return value;
}

// Fetches no values: a recordset that is not at its end right after opening has at least one row.
bool hasRows(dao::Database& db, const std::string& sql, const dao::Params& params)
{
    return !db.OpenRecordset(sql, dao::dbOpenSnapshot, params).EOF_();
}

} // namespace

// The rows keep the order of the queries, and that order matters: placeModuleVariables gives out
// IDs in it and lets the first row of a repeated name win.
ModuleLayoutRows ModuleVariables::readLayoutRows(dao::Database& dictionary, const std::string& moduleid,
                                                 bool withDerive)
{
    ModuleLayoutRows rows;
    // Module "ABC" gives "abcderiv"; BuildRederiveLists forms the same name to leave out the rules
    // of that screen.
    const std::string deriveScreen = lowerCase(moduleid) + "deriv";
    if (withDerive) {
        // One sign is enough: a derive screen for this module, or a derived column (indent -1)
        // anywhere in MULTVIEWS, whatever its grid. The second query runs only when the first
        // finds nothing.
        rows.deriveTables = hasRows(dictionary, "SELECT screenname FROM VIEWS WHERE screenname = ?", {deriveScreen}) ||
                            hasRows(dictionary, "SELECT indent FROM MULTVIEWS WHERE indent = -1", {});
    }
    if (rows.deriveTables) {
        const auto query = namedDictionaryQuery(dictionary, "VIEWDERIVED", {lowerCase(moduleid)}, nullptr,
                                                "MASTER.fieldname AS fieldname, MASTER.fieldlen AS fieldlen,"
                                                " VIEWS.readonly AS readonly");
        dao::Recordset derive = dictionary.OpenRecordset(query->sql, dao::dbOpenSnapshot, query->params);
        for (; !derive.EOF_(); derive.MoveNext()) {
            // The query has no edit type, so 0 is filled in; the derive pass of
            // placeModuleVariables does not look at it.
            rows.derive.push_back(FieldRow{derive.Fields("fieldname").Value().toString(), 0,
                                           isStored(derive.Fields("fieldlen").Value()),
                                           derive.Fields("readonly").Value().toBool()});
        }
    }

    bool anyGrid = false;
    const auto query = namedDictionaryQuery(dictionary, "MODULEFIELDS", {moduleid}, nullptr,
                                            "MASTER.fieldname AS fieldname, MASTER.edittype AS edittype,"
                                            " MASTER.fieldlen AS fieldlen, VIEWS.readonly AS readonly");
    dao::Recordset fields = dictionary.OpenRecordset(query->sql, dao::dbOpenSnapshot, query->params);
    for (; !fields.EOF_(); fields.MoveNext()) {
        FieldRow row{fields.Fields("fieldname").Value().toString(),
                     static_cast<std::int32_t>(fields.Fields("edittype").Value().toInteger()),
                     isStored(fields.Fields("fieldlen").Value()), fields.Fields("readonly").Value().toBool()};
        // Remembers whether a grid was seen, so that a module without grids is spared the read of
        // MULTVIEWS below.
        anyGrid = anyGrid || isGridEditType(row.edittype);
        rows.module.push_back(std::move(row));
    }

    if (anyGrid) {
        // Reads the columns of all parent fields, not just those of this module;
        // placeModuleVariables later picks the grids it needs by name. The sort keeps the columns
        // of one grid in their defined order.
        dao::Recordset columns = dictionary.OpenRecordset(
            "SELECT MULTVIEWS.parentfield AS parentfield, MASTER.fieldname AS fieldname, MASTER.edittype AS edittype,"
            " MASTER.fieldlen AS fieldlen, MULTVIEWS.indent AS indent FROM MULTVIEWS"
            " INNER JOIN MASTER ON MULTVIEWS.fieldname = MASTER.fieldname"
            " ORDER BY MULTVIEWS.parentfield, MULTVIEWS.\"order\"",
            dao::dbOpenSnapshot);
        for (; !columns.EOF_(); columns.MoveNext()) {
            const dao::Variant indent = columns.Fields("indent").Value();
            // A null indent means an ordinary column.
            const bool derived = !indent.isNull() && indent.toInteger() == -1;
            // When withDerive is true, a row with indent -1 has already switched deriveTables on,
            // so this drop matters for callers that pass false.
            if (derived && !rows.deriveTables) {
                continue;
            }
            // The key is trimmed and in upper case because placeModuleVariables looks the grid up
            // by storageName of its field. The first column of a parent creates the entry.
            GridColumns& grid = rows.grids[storageName(columns.Fields("parentfield").Value().toString())];
            FieldRow row{columns.Fields("fieldname").Value().toString(),
                         static_cast<std::int32_t>(columns.Fields("edittype").Value().toInteger()),
                         isStored(columns.Fields("fieldlen").Value()), false};
            (derived ? grid.derived : grid.columns).push_back(std::move(row));
        }
    }
    return rows;
}

// Rows are appended as they are read, so each group keeps the index order. BuildSkipRules relies
// on this when it stops at a change of spelling.
ModuleVariables::EquationIndex ModuleVariables::readEquations(dao::Database& dictionary)
{
    EquationIndex index;
    dao::Recordset equations = dictionary.OpenRecordset("EQUATIONS", dao::dbOpenTable);
    equations.setIndex("FIELDNAMEEVENTTYPEORDER");
    // An empty table has no first record to move to.
    if (equations.RecordCount() > 0) {
        equations.MoveFirst();
    }
    for (; !equations.EOF_(); equations.MoveNext()) {
        EquationRow row{equations.Fields("EquationId").Value().toString(), equations.Fields("fieldname").Value().toString(),
                        equations.Fields("eventtype").Value().toString(),
                        equations.Fields("actionfieldname").Value().toString()};
        index.anySkip = index.anySkip || upperCase(row.eventtype) == "OESKIP";
        // A rule with an action field is stored twice: a skip from Q1 to Q5 goes under "Q1" in
        // byField and under "Q5" in byActionField.
        index.byField[upperCase(row.fieldname)].push_back(row);
        if (!row.actionfieldname.empty()) {
            index.byActionField[upperCase(row.actionfieldname)].push_back(row);
        }
    }
    return index;
}

bool ModuleVariables::LoadVariables(const std::string& moduleid, const ModuleOptions& options,
                                    Collection& fields_collection, std::string& tables)
{
    // Positions count from 1 within one load. They match places in fields_collection only if the
    // caller passes an empty collection, since neither it nor tables is cleared here.
    added_.clear();
    positionOf_.clear();
    try {
        dao::Database dictionary = KORLAData::openDatabase(options.path_diction, true);
        // The compiled form already holds the flags and lists, so neither the rules nor the layout
        // are read.
        if (options.DoCompile) {
            return loadCompiled(dictionary, fields_collection, tables);
        }
        const EquationIndex equations = readEquations(dictionary);
        const ModuleLayoutRows rows = readLayoutRows(dictionary, moduleid, true);
        for (const Placement& placement :
             placeModuleVariables(moduleid, storageTableSize(options.MaxFields), rows)) {
            AddVariable(placement, equations, fields_collection, tables);
        }
        // Must wait until the loop has ended, because the range of a skip rule can reach variables
        // placed after its source field.
        BuildSkipRules(equations);
        BuildRederiveLists(dictionary, moduleid, fields_collection);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Sets what the placement and the rules of this one field can tell. The skiprules and rederive
// members stay empty until the two Build methods run.
void ModuleVariables::AddVariable(const Placement& placement, const EquationIndex& equations,
                                  Collection& fields_collection, std::string& tables)
{
    auto variable = std::make_shared<ModuleVariable>();
    variable->fieldname = placement.fieldname;
    variable->ID = placement.ID;
    variable->pcfile = placement.pcfile;
    variable->readonly = placement.readonly;
    variable->multchild = placement.multchild;

    const std::string key = upperCase(placement.fieldname);
    // Rules that start from this field set its flags here, while rules that act on it are looked
    // up separately below. A skip from Q1 to Q5 thus sets hasequation on Q1 and
    // hasenabledisableaction on Q5.
    if (const auto rules = equations.byField.find(key); rules != equations.byField.end()) {
        for (const EquationRow& rule : rules->second) {
            if (isEnableRule(rule.eventtype)) {
                variable->hasequation = true;
            } else if (rule.eventtype == "OEHOTKEY") {
                variable->hotkey = true;
            } else if (rule.eventtype == "PPMANDATORY") {
                variable->hasmandatoryorule = true;
            }
        }
    }
    if (const auto rules = equations.byActionField.find(key); rules != equations.byActionField.end()) {
        for (const EquationRow& rule : rules->second) {
            variable->hasenabledisableaction = variable->hasenabledisableaction || isEnableRule(rule.eventtype);
        }
    }

    // Done before the duplicate test, so the table is passed on even if the variable itself is
    // turned away.
    appendItem(tables, placement.pcfile);
    if (placement.fieldname.empty() || fields_collection.Exists(placement.fieldname)) {
        return; // the first record of a name stays; this one has used up its ID
    }
    fields_collection.Add(Variant(variable), placement.fieldname);
    added_.push_back(variable);
    // The size after the push is the 1-based position, which can fall behind the ID: if the third
    // placement is a duplicate, the fourth has ID 4 but position 3.
    positionOf_[key] = added_.size();
}

bool ModuleVariables::loadCompiled(dao::Database& dictionary, Collection& fields_collection, std::string& tables)
{
    // Rows without an id are left out, and sorting by id restores the load order.
    dao::Recordset rows = dictionary.OpenRecordset(
        "SELECT fieldname, id, pcfile, mreadonly, hasequation, hasenabledisableaction, hotkey, skiprules, multchild,"
        " fieldtitle, hasmandatoryorule, rederive FROM MASTER WHERE id IS NOT NULL ORDER BY id",
        dao::dbOpenSnapshot);
    for (; !rows.EOF_(); rows.MoveNext()) {
        auto variable = std::make_shared<ModuleVariable>();
        variable->fieldname = required(rows, "fieldname").toString();
        variable->ID = static_cast<std::int32_t>(required(rows, "id").toInteger());
        variable->pcfile = required(rows, "pcfile").toString();
        variable->readonly = required(rows, "mreadonly").toBool();
        variable->hasequation = required(rows, "hasequation").toBool();
        variable->hasenabledisableaction = required(rows, "hasenabledisableaction").toBool();
        variable->hotkey = required(rows, "hotkey").toBool();
        // Read without required, as are fieldtitle and rederive, so a null in these columns does
        // not stop the load.
        variable->skiprules = rows.Fields("skiprules").Value().toString();
        variable->multchild = required(rows, "multchild").toBool();
        variable->FieldTitle = rows.Fields("fieldtitle").Value().toString();
        variable->hasmandatoryorule = required(rows, "hasmandatoryorule").toBool();
        variable->rederive = rows.Fields("rederive").Value().toString();
        appendItem(tables, variable->pcfile);
        // Stricter than AddVariable: an empty or repeated name ends the load with false, though
        // the items before it stay in the collection.
        if (variable->fieldname.empty() || fields_collection.Exists(variable->fieldname)) {
            return false;
        }
        fields_collection.Add(Variant(variable), variable->fieldname);
        added_.push_back(variable);
        positionOf_[upperCase(variable->fieldname)] = added_.size();
    }
    return true;
}

// Appends the id of a skip rule to the variables from its source to its action field, using
// positions in added_ rather than IDs, which may have gaps.
void ModuleVariables::BuildSkipRules(const EquationIndex& equations)
{
    if (!equations.anySkip) {
        return;
    }
    for (const auto& variable : added_) {
        const auto rules = equations.byField.find(upperCase(variable->fieldname));
        if (rules == equations.byField.end()) {
            continue;
        }
        for (const EquationRow& rule : rules->second) {
            if (rule.fieldname != variable->fieldname) {
                break; // the walk from the seek position ends at the first row of another spelling
            }
            if (rule.eventtype != "OESKIP") {
                continue;
            }
            const auto from = positionOf_.find(upperCase(rule.fieldname));
            const auto to = positionOf_.find(upperCase(rule.actionfieldname));
            if (from == positionOf_.end() || to == positionOf_.end()) {
                shell::report_error("Sub", "ModuleVariables.BuildSkipRules", 0,
                                    "Skip rule " + rule.EquationId + " names " + rule.actionfieldname +
                                        ", which is not a variable of the module.");
                // Ends the whole pass, not just this rule. Lists extended so far keep their
                // entries, and LoadVariables goes on to the re-derive lists.
                return;
            }
            // Both ends are included: rule 17 from position 2 to 4 appends "17;" to the second,
            // third and fourth variables. If the action field comes before the source, the loop
            // does not run.
            for (std::size_t position = from->second; position <= to->second; ++position) {
                added_[position - 1]->skiprules += rule.EquationId + ";";
            }
        }
    }
}

// Turns the rules round: the name of the derived variable is written to the fields its equation
// reads. If BMI is derived from HEIGHT and WEIGHT, both of these get BMI in rederive.
void ModuleVariables::BuildRederiveLists(dao::Database& dictionary, const std::string& moduleid,
                                         const Collection& fields_collection)
{
    // The null test is needed because in SQL a null screenname compared with <> is not true, which
    // would drop those rules.
    dao::Recordset rules = dictionary.OpenRecordset(
        "SELECT equation, fieldname FROM EQUATIONS WHERE (eventtype = ? OR eventtype = ?)"
        " AND (screenname IS NULL OR screenname <> ?)",
        dao::dbOpenSnapshot, {"DERIVEIF", "DERIVALL", lowerCase(moduleid) + "deriv"});
    // MASTER is opened once, for the first rule, and handed to the rule engine for every rule.
    dao::Recordset master;
    for (; !rules.EOF_(); rules.MoveNext()) {
        if (!master.isOpen()) {
            master = dictionary.OpenRecordset("MASTER", dao::dbOpenTable);
            master.setIndex("fieldname");
        }
        const std::string derived = rules.Fields("fieldname").Value().toString();
        const std::string equation = rules.Fields("equation").Value().toString();
        for (const std::string& field : equationFields_.Get_Fields_In_Equation(equation, master)) {
            // TODAY is passed over even if a variable has that name, and so are names that are not
            // in the collection.
            if (upperCase(field) == "TODAY" || field.empty() || !fields_collection.Exists(field)) {
                continue;
            }
            auto variable = fields_collection.Item(field).objectAs<ModuleVariable>();
            appendItem(variable->rederive, derived);
        }
    }
}

} // namespace dictionary
