/*
 * Works out from the dictionary tables where the case data is stored. computeModuleLayout walks
 * the screens in order, numbers the variables and deals them out to tables; compileVariables then
 * needs that layout, since skip rules cover ranges of its load order, and storageTableSpec turns
 * one of its tables into a declaration with a key. recordLayout and gridScreen read the dictionary
 * alone. Ids and table placement follow from the order of the walk, so a change to a sort, to a
 * skipped row or to the moment an id is taken moves variables to other ids or tables.
 */
#include "data/tool/ModuleLayout.h"

#include "data/tool/DataError.h"

#include "platform/dao/Definitions.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <tuple>

namespace databuild {
namespace {

// The whole cell must be a number: a null cell, an empty text, "12 " with its trailing blank and a
// value too large for int all give the fallback.
int toInt(const Cell& cell, int fallback = 0)
{
    if (!cell)
        return fallback;
    int value = 0;
    const std::string& text = *cell;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// Null and exactly "0" are false; any other text is true.
bool toBool(const Cell& cell)
{
    return cell && *cell != "0";
}

struct MasterRow {
    std::string fieldname;
    int editType = 0;
    int length = 0;
};

std::map<std::string, MasterRow, NoCaseLess> masterRows(const DatabaseText& dictionary)
{
    const TextTable& master = dictionary.rows("MASTER");
    std::map<std::string, MasterRow, NoCaseLess> rows;
    for (std::size_t r = 0; r < master.rowCount(); ++r) {
        MasterRow row{toUpper(trim(master.text(r, "fieldname"))), toInt(master.value(r, "edittype")),
                      toInt(master.value(r, "fieldlen"))};
        // emplace keeps the first row when a field name occurs twice. The map ignores case, so
        // look-ups need not match the case of the name.
        rows.emplace(row.fieldname, row);
    }
    return rows;
}

struct ViewRow {
    std::string fieldname;
    int order = 0;
    bool readonly = false;
};

// The view rows of a screen in view order.
std::vector<ViewRow> viewsOf(const DatabaseText& dictionary, std::string_view screen)
{
    const TextTable& views = dictionary.rows("VIEWS");
    std::vector<ViewRow> rows;
    for (std::size_t r = 0; r < views.rowCount(); ++r) {
        if (equalsNoCase(views.text(r, "screenname"), screen))
            rows.push_back({toUpper(trim(views.text(r, "fieldname"))), toInt(views.value(r, "order")),
                            toBool(views.value(r, "readonly"))});
    }
    // The sort is stable, so views with the same order number keep their table order; a view
    // without a number counts as 0. Load order depends on this being repeatable.
    std::stable_sort(rows.begin(), rows.end(), [](const ViewRow& a, const ViewRow& b) { return a.order < b.order; });
    return rows;
}

struct GridColumn {
    std::string fieldname;
    int order = 0;
    // The value -1 marks a derived column, which computeModuleLayout stores in a derive list table
    // instead of the grid's own table.
    int indent = 0;
};

std::vector<GridColumn> gridColumnsOf(const DatabaseText& dictionary, std::string_view grid)
{
    const TextTable& multviews = dictionary.rows("MULTVIEWS");
    std::vector<GridColumn> rows;
    for (std::size_t r = 0; r < multviews.rowCount(); ++r) {
        if (equalsNoCase(multviews.text(r, "parentfield"), grid))
            rows.push_back({toUpper(trim(multviews.text(r, "fieldname"))), toInt(multviews.value(r, "order")),
                            toInt(multviews.value(r, "indent"))});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const GridColumn& a, const GridColumn& b) { return a.order < b.order; });
    return rows;
}

// The screens of the module in screen-set order, then screen order.
std::vector<std::string> moduleScreens(const DatabaseText& dictionary, std::string_view moduleId)
{
    const TextTable& sets = dictionary.rows("SCREENSETS");
    const TextTable& screens = dictionary.rows("SCREENS");
    std::vector<std::pair<int, std::string>> orderedSets;
    for (std::size_t r = 0; r < sets.rowCount(); ++r) {
        if (equalsNoCase(sets.text(r, "modulename"), moduleId))
            orderedSets.emplace_back(toInt(sets.value(r, "order")), sets.text(r, "screensetname"));
    }
    std::stable_sort(orderedSets.begin(), orderedSets.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (const auto& [setOrder, set] : orderedSets) {
        std::vector<std::pair<int, std::string>> inSet;
        for (std::size_t r = 0; r < screens.rowCount(); ++r) {
            if (equalsNoCase(screens.text(r, "screensetname"), set))
                inSet.emplace_back(toInt(screens.value(r, "order")), screens.text(r, "screenname"));
        }
        std::stable_sort(inSet.begin(), inSet.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [order, screen] : inSet)
            out.push_back(screen);
    }
    return out;
}

// Assigns variables to one kind of table after another: a new table when the running column
// reaches the table size.
class TableFiller {
public:
    TableFiller(ModuleLayout& layout, std::string base, TableKind firstKind, TableKind restKind, int firstColumn)
        : layout_(layout), base_(std::move(base)), restKind_(restKind)
    {
        open(base_, firstKind, firstColumn);
    }

    const std::string& add(const Variable& variable)
    {
        // The test comes before the column is added, so a full table gets a successor only when
        // another variable arrives. With a size of 250 the main table holds QID and 249 variables,
        // and a split table holds QID, REABSTRA and 248. The successors of DERIVE are DERIVES1,
        // DERIVES2 and so on.
        if (column_ == layout_.tableSize) {
            ++number_;
            open(base_ + "S" + std::to_string(number_), restKind_, 2);
        }
        table().columns.push_back({variable.fieldname, variable.length});
        ++column_;
        // The reference points into the layout's table vector and holds only until another table
        // is opened, so callers copy the name at once.
        return table().name;
    }

private:
    // firstColumn is the number of key columns already in place, and so the count from which the
    // table fills: 1 for QID alone, 2 for QID and REABSTRA.
    void open(const std::string& name, TableKind kind, int firstColumn)
    {
        StorageTable t{name, kind, {{"QID", 12}}, 1};
        if (firstColumn == 2) {
            t.columns.push_back({"REABSTRA", 2});
            t.keyColumns = 2;
        }
        layout_.tables.push_back(t);
        index_ = layout_.tables.size() - 1;
        column_ = firstColumn;
    }
    StorageTable& table() { return layout_.tables[index_]; }

    ModuleLayout& layout_;
    std::string base_;
    TableKind restKind_;
    // An index rather than a pointer, because the table vector may move its elements when it
    // grows.
    std::size_t index_ = 0;
    int column_ = 0;
    int number_ = 0;
};

// The three key columns come first and MULTCNT tells the rows of one case apart; the caller
// appends the grid's own columns after them.
StorageTable listTable(std::string name, TableKind kind)
{
    return StorageTable{std::move(name), kind, {{"QID", 12}, {"REABSTRA", 2}, {"MULTCNT", 5}}, 3};
}

// The field names that the equation of a rule reads: the field of each token
// ("Ecc(FIELD,spec)"), and the arguments of a function token ("Ecc(AGE(A|B),spec)").
std::vector<std::string> equationFields(std::string_view equation)
{
    std::vector<std::string> fields;
    // Only the part before the first colon is read; without a colon, find returns npos and the
    // whole equation is taken.
    const std::string tokens(equation.substr(0, equation.find(':')));
    for (const std::string& token : split(tokens, ';')) {
        if (token.size() < 5 || token[0] != 'E' || token[3] != '(')
            continue;
        const std::string body = token.substr(4);
        const auto open = body.find('(');
        const auto comma = body.find(',');
        // A parenthesis before the comma means a function: "E12(AGE(BIRTH|ADMIT),x)" gives BIRTH
        // and ADMIT but not AGE, while "E12(SEX,1)" gives SEX. A parenthesis after the comma
        // belongs to the spec and does not make the token a function.
        if (open != std::string::npos && (comma == std::string::npos || open < comma)) {
            const auto close = body.find(')', open);
            for (const std::string& argument : split(body.substr(open + 1, close - open - 1), '|'))
                fields.push_back(toUpper(trim(argument)));
        } else {
            fields.push_back(toUpper(trim(body.substr(0, comma))));
        }
    }
    return fields;
}

} // namespace

// Returns the first match in load order, or null. The pointer leads into the variables vector and
// is good only while that vector is unchanged.
const Variable* ModuleLayout::variable(std::string_view fieldname) const
{
    for (const Variable& v : variables) {
        if (equalsNoCase(v.fieldname, fieldname))
            return &v;
    }
    return nullptr;
}

const StorageTable* ModuleLayout::table(std::string_view name) const
{
    for (const StorageTable& t : tables) {
        if (equalsNoCase(t.name, name))
            return &t;
    }
    return nullptr;
}

int tableSizeOf(const DatabaseText& dictionary)
{
    const TextTable& system = dictionary.rows("SYSTEM");
    if (system.rowCount() == 0)
        return 250;
    const std::string tag = system.text(0, "TAG");
    const auto at = tag.find("MAXFIELDS");
    // The 10 is the nine letters of MAXFIELDS plus one separator character: "MAXFIELDS=120;"
    // leaves "120;", from which 120 is read. A missing tag or a missing semicolon gives 250.
    if (at == std::string::npos || at + 10 > tag.size())
        return 250;
    const std::string rest = tag.substr(at + 10);
    const auto end = rest.find(';');
    if (end == std::string::npos)
        return 250;
    const int value = toInt(std::string(rest.substr(0, end)), 0);
    // The limits are inclusive, so 50 and 249 are taken as they stand, while 49, 300 and text that
    // is no number give 250.
    return value >= 50 && value <= 249 ? value : 250;
}

ModuleLayout computeModuleLayout(const DatabaseText& dictionary, std::string_view moduleId)
{
    ModuleLayout layout;
    layout.moduleId = toUpper(moduleId);
    layout.tableSize = tableSizeOf(dictionary);
    const auto master = masterRows(dictionary);
    const std::string deriveScreen = toLower(moduleId) + "deriv";

    // Throws for a name that MASTER does not have, but returns null for a variable of length zero
    // or less: that one is known but has no column, and the callers pass over it without using up
    // an id.
    const auto stored = [&](const std::string& name) -> const MasterRow* {
        const auto found = master.find(name);
        if (found == master.end())
            throw DataError(dictionary.folder / "VIEWS.tsv", 0, "names a variable that MASTER lacks: " + name);
        return found->second.length > 0 ? &found->second : nullptr;
    };
    int nextId = 1;
    // The id is taken at the moment of the call, so the order of calls is the load order. The
    // returned reference must be used before the next call, which may move the vector's elements.
    const auto addVariable = [&](const MasterRow& row, bool readonly, bool gridColumn) -> Variable& {
        layout.variables.push_back(
            Variable{row.fieldname, nextId++, std::string(), row.length, row.editType, readonly, gridColumn});
        return layout.variables.back();
    };

    const std::vector<ViewRow> derived = viewsOf(dictionary, deriveScreen);
    // A derive screen with variables or a single grid column with indent -1 anywhere in MULTVIEWS
    // is enough. In the second case DERIVE is still opened below, with its key columns alone.
    bool deriveTables = !derived.empty();
    const TextTable& multviews = dictionary.rows("MULTVIEWS");
    for (std::size_t r = 0; r < multviews.rowCount() && !deriveTables; ++r)
        deriveTables = toInt(multviews.value(r, "indent")) == -1;

    // Derive pass: the derive screen's variables, in DERIVE and DERIVES1 ... after QID, REABSTRA.
    std::set<std::string> placed;
    if (deriveTables) {
        // The filler must go out of scope before layout.tables is emptied, since it addresses its
        // current table by index in that vector.
        TableFiller derive(layout, "DERIVE", TableKind::Derive, TableKind::Derive, 2);
        for (const ViewRow& view : derived) {
            const MasterRow* row = stored(view.fieldname);
            // The first view of a variable decides its id and its read-only flag; later ones are
            // ignored.
            if (!row || !placed.insert(row->fieldname).second)
                continue;
            Variable& v = addVariable(*row, view.readonly, false);
            v.table = derive.add(v);
        }
    }
    // The derive variables take the lowest ids but their tables go last, so the tables are set
    // aside here and appended at the end.
    std::vector<StorageTable> deriveTablesMade = std::move(layout.tables);
    layout.tables.clear();

    // Main pass: QID, then the variables of the module's screen sets; grids get tables of their own.
    placed = {"QID"};
    const auto qid = master.find("QID");
    addVariable(qid != master.end() ? qid->second : MasterRow{"QID", 18, 12}, true, false).table = layout.moduleId;
    TableFiller filler(layout, layout.moduleId, TableKind::Main, TableKind::Split, 1);
    std::vector<StorageTable> listTables;
    int gridNumber = 1;
    for (const std::string& screen : moduleScreens(dictionary, moduleId)) {
        for (const ViewRow& view : viewsOf(dictionary, screen)) {
            const MasterRow* row = stored(view.fieldname);
            // A variable already placed, be it by an earlier screen or as a column of an earlier
            // grid, stays where it is.
            if (!row || placed.count(row->fieldname))
                continue;
            placed.insert(row->fieldname);
            // Edit types 3 and 5 are grids. Their variable and its columns go to a list table and
            // take no room in the main and split tables.
            if (row->editType == 3 || row->editType == 5) {
                StorageTable grid = listTable(layout.moduleId + "ML" + std::to_string(gridNumber), TableKind::List);
                Variable& gridVariable = addVariable(*row, false, false);
                gridVariable.table = grid.name;
                grid.columns.push_back({row->fieldname, row->length});
                std::vector<GridColumn> derivedColumns;
                for (const GridColumn& column : gridColumnsOf(dictionary, row->fieldname)) {
                    // Derived columns are held back until the ordinary ones have their ids, so
                    // within a grid they are numbered last whatever their view order.
                    if (column.indent == -1) {
                        derivedColumns.push_back(column);
                        continue;
                    }
                    const auto found = master.find(column.fieldname);
                    if (found == master.end())
                        throw DataError(dictionary.folder / "MULTVIEWS.tsv", 0,
                                        "names a grid column that MASTER lacks: " + column.fieldname);
                    if (!placed.insert(found->second.fieldname).second)
                        continue;
                    addVariable(found->second, false, true).table = grid.name;
                    grid.columns.push_back({found->second.fieldname, found->second.length});
                }
                listTables.push_back(grid);
                if (deriveTables && (!derivedColumns.empty() || row->editType == 3)) {
                    // One id is left unused before the derived columns, and also when a grid of
                    // edit type 3 has none. If the grid variable is 40 and its columns are 41 and
                    // 42, then 43 is passed over and the first derived column gets 44. Without
                    // this step the ids of the variables that follow would shift.
                    ++nextId;
                    StorageTable deriveList = listTable("DERIVEML" + std::to_string(gridNumber), TableKind::DeriveList);
                    for (const GridColumn& column : derivedColumns) {
                        const auto found = master.find(column.fieldname);
                        // Unlike an ordinary column, a derived one that MASTER lacks is skipped
                        // without an error.
                        if (found == master.end() || !placed.insert(found->second.fieldname).second)
                            continue;
                        addVariable(found->second, false, true).table = deriveList.name;
                        deriveList.columns.push_back({found->second.fieldname, found->second.length});
                    }
                    if (!derivedColumns.empty())
                        deriveTablesMade.push_back(deriveList);
                }
                // The number rises for every grid, with or without derived columns, so DERIVEML3
                // always belongs to the third grid, the one in the module's ML3 table.
                ++gridNumber;
                continue;
            }
            Variable& v = addVariable(*row, view.readonly, false);
            v.table = filler.add(v);
        }
    }
    // Tables end in the order main, split, list, derive, derive list, while the variables keep
    // their load order.
    for (StorageTable& t : listTables)
        layout.tables.push_back(std::move(t));
    for (StorageTable& t : deriveTablesMade)
        layout.tables.push_back(std::move(t));
    return layout;
}

std::vector<std::pair<std::string, CompiledVariable>> compileVariables(const DatabaseText& dictionary,
                                                                       const ModuleLayout& layout)
{
    std::vector<std::pair<std::string, CompiledVariable>> compiled;
    std::map<std::string, std::size_t, NoCaseLess> position;
    for (const Variable& v : layout.variables) {
        CompiledVariable c;
        c.id = v.id;
        c.pcfile = v.table;
        c.mreadonly = v.readonly;
        c.multchild = v.gridColumn;
        // A name that occurs twice in the layout keeps its first position, so look-ups by name
        // reach the first entry.
        position.emplace(v.fieldname, compiled.size());
        compiled.emplace_back(v.fieldname, c);
    }
    // The pointers lead into compiled and stay good because its last element was added above. Null
    // means that the name is not a variable of this layout.
    const auto at = [&](const std::string& name) -> CompiledVariable* {
        const auto found = position.find(trim(name));
        return found == position.end() ? nullptr : &compiled[found->second].second;
    };

    // The rules in the order of the index FIELDNAMEEVENTTYPEORDER.
    struct Rule {
        std::string fieldname, eventtype, actionfieldname, equationId, equation, screenname;
        int order = 0;
    };
    const TextTable& equations = dictionary.rows("EQUATIONS");
    std::vector<Rule> rules;
    for (std::size_t r = 0; r < equations.rowCount(); ++r) {
        rules.push_back({toUpper(trim(equations.text(r, "fieldname"))), toUpper(trim(equations.text(r, "eventtype"))),
                         toUpper(trim(equations.text(r, "actionfieldname"))), equations.text(r, "EquationId"),
                         equations.text(r, "equation"), equations.text(r, "screenname"),
                         toInt(equations.value(r, "order"))});
    }
    // Rules that agree in field, event type and order keep their row order in EQUATIONS. This
    // sequence decides the order of the ids and names collected in skiprules and rederive.
    std::stable_sort(rules.begin(), rules.end(), [](const Rule& a, const Rule& b) {
        return std::tie(a.fieldname, a.eventtype, a.order) < std::tie(b.fieldname, b.eventtype, b.order);
    });
    const auto isEnableRule = [](const std::string& kind) {
        return kind == "OEENABLE" || kind == "OESKIP" || kind == "OEDISABLE";
    };
    const std::string deriveScreen = toLower(layout.moduleId) + "deriv";
    for (const Rule& rule : rules) {
        if (CompiledVariable* source = at(rule.fieldname)) {
            if (isEnableRule(rule.eventtype))
                source->hasequation = true;
            else if (rule.eventtype == "OEHOTKEY")
                source->hotkey = true;
            else if (rule.eventtype == "PPMANDATORY")
                source->hasmandatoryorule = true;
        }
        // A rule marks both of its ends: the field that triggers it and, for the three enabling
        // kinds, the field it acts on. Either may be missing from the layout without affecting the
        // other.
        if (CompiledVariable* action = at(rule.actionfieldname); action && isEnableRule(rule.eventtype))
            action->hasenabledisableaction = true;
    }
    // Skip rules cover the variables from the rule's field to its action field, by load-order position.
    for (std::size_t p = 0; p < compiled.size(); ++p) {
        for (const Rule& rule : rules) {
            if (rule.eventtype != "OESKIP" || rule.fieldname != compiled[p].first)
                continue;
            const auto action = position.find(rule.actionfieldname);
            if (action == position.end())
                continue;
            // Both ends are included: a rule from position 3 to an action field at 5 adds its id
            // to 3, 4 and 5. When the action field lies before the rule's field the loop does not
            // run. Walking p in load order lists the rules by the position of their field.
            for (std::size_t q = p; q <= action->second; ++q)
                compiled[q].second.skiprules += rule.equationId + ";";
        }
    }
    // Turns the derive rules around: each variable that an equation reads collects the names of
    // the fields computed from it. Rules of the derive screen are left out.
    for (const Rule& rule : rules) {
        if ((rule.eventtype != "DERIVEIF" && rule.eventtype != "DERIVALL") || equalsNoCase(rule.screenname, deriveScreen))
            continue;
        for (const std::string& field : equationFields(rule.equation)) {
            // TODAY can stand in an equation like a field, but no variable is looked up for it.
            CompiledVariable* read = field == "TODAY" ? nullptr : at(field);
            if (read && read->rederive.find(rule.fieldname + ";") == std::string::npos)
                read->rederive += rule.fieldname + ";";
        }
    }
    return compiled;
}

std::vector<RecordField> recordLayout(const DatabaseText& dictionary, std::string_view table)
{
    const TextTable& rows = dictionary.rows(table);
    // The presence of a fieldname column tells the two table shapes apart; they also name the
    // picture and type columns differently.
    const bool assessment = rows.hasColumn("fieldname");
    std::vector<RecordField> fields;
    for (std::size_t r = 0; r < rows.rowCount(); ++r) {
        RecordField f;
        f.exportOrder = toInt(rows.value(r, "export_order"));
        f.location = rows.text(r, "location");
        f.description = rows.text(r, "form_desc");
        f.length = toInt(rows.value(r, "Len"));
        f.range = rows.text(r, "range");
        if (assessment) {
            f.fieldname = toUpper(trim(rows.text(r, "fieldname")));
            f.picture = rows.text(r, "Picture");
            f.type = rows.text(r, "Type");
            f.statusX = rows.text(r, "status_x");
            f.statusAdm = rows.text(r, "status_adm");
            f.checklistcnt = toInt(rows.value(r, "checklistcnt"));
        } else {
            f.picture = rows.text(r, "pict");
            f.type = rows.text(r, "fld_type");
        }
        fields.push_back(f);
    }
    std::stable_sort(fields.begin(), fields.end(),
                     [](const RecordField& a, const RecordField& b) { return a.exportOrder < b.exportOrder; });
    // Positions come from the running sum of the lengths, so the sort must be done first. Lengths
    // 3 and 8 give columns 1 to 3 and 4 to 11; a field of length 0 takes no column and ends one
    // before its start.
    int column = 1;
    for (RecordField& f : fields) {
        f.start = column;
        f.end = column + f.length - 1;
        column += f.length;
    }
    return fields;
}

// Follows the same screen and view order as computeModuleLayout, so the screen found is the one on
// which the layout first meets the grid as a view.
std::string gridScreen(const DatabaseText& dictionary, std::string_view moduleId, std::string_view grid)
{
    for (const std::string& screen : moduleScreens(dictionary, moduleId)) {
        for (const ViewRow& view : viewsOf(dictionary, screen)) {
            if (equalsNoCase(view.fieldname, grid))
                return screen;
        }
    }
    return {};
}

TableSpec storageTableSpec(const StorageTable& table)
{
    TableSpec spec;
    spec.name = table.name;
    IndexSpec key;
    key.name = table.kind == TableKind::Main ? "QID" : std::string(platform::dao::primaryKeyName);
    key.primary = key.unique = true;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        ColumnSpec column;
        column.name = table.columns[i].name;
        column.type = ColumnType::Text;
        // A text column is declared with at least one character, even if its length is 0.
        column.size = std::max(1, table.columns[i].length);
        spec.columns.push_back(column);
    }
    // The case key: QID and REABSTRA (and MULTCNT for a list table), which makes creating a case
    // idempotent: a second creator meets the key.
    std::vector<std::string> keyNames = {"QID", "REABSTRA"};
    if (table.kind == TableKind::List || table.kind == TableKind::DeriveList)
        keyNames.emplace_back("MULTCNT");
    // The outer loop runs over the key names, so the index columns come in key order wherever they
    // stand in the table.
    for (const std::string& name : keyNames) {
        for (ColumnSpec& column : spec.columns) {
            if (equalsNoCase(column.name, name)) {
                column.required = true;
                key.columns.push_back(column.name);
            }
        }
    }
    // The main table starts with QID only, so its REABSTRA must have been placed there as an
    // ordinary variable; if it was not, the table is refused here. A key column that occurs twice
    // fails the same count.
    if (key.columns.size() != keyNames.size())
        throw DataError("storage table " + table.name + " lacks its key columns " + keyNames.front() + ", " +
                        keyNames[1]);
    spec.indexes.push_back(key);
    return spec;
}

} // namespace databuild
