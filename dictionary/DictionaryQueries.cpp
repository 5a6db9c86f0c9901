/*
 * Turns a query name and its values into a SELECT over the dictionary tables, without running it.
 * lookup picks a Query for the name; namedDictionaryQuery then adds the caller's condition where
 * the query takes one, settles the select list and puts the pieces together as SQL. Values travel
 * as parameters in the order of the question marks, so a where text and its parameter list have to
 * be changed together. The database is asked for table columns just when a join needs its select
 * list, and a request that can't be met comes back as an empty optional.
 */
#include "dictionary/DictionaryQueries.h"

#include "platform/dao/Definitions.h"

#include <algorithm>
#include <map>

namespace dictionary {

namespace dao = platform::dao;

namespace {

// Upper-cases a to z and leaves other bytes alone, so the result does not depend on the locale.
// joinColumns counts column names under this key, which makes fieldname and FIELDNAME the same
// name.
std::string foldName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return folded;
}

// The select list of a join: every column of every table, those whose name occurs in more than
// one of the tables as "TABLE.column", the others under their own name.
std::string joinColumns(dao::Database& db, const std::vector<std::string>& tables)
{
    // Two passes are needed: whether a column needs its table's prefix is known only once the
    // columns of the last table have been counted.
    std::vector<std::vector<std::string>> columns;
    std::map<std::string, int> occurrences;
    for (const std::string& table : tables) {
        std::vector<std::string> names;
        for (const dao::FieldDef& field : db.TableDefs(table).fields) {
            names.push_back(field.name);
            ++occurrences[foldName(field.name)];
        }
        columns.push_back(std::move(names));
    }
    std::string list;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        for (const std::string& column : columns[t]) {
            if (!list.empty()) {
                list += ", ";
            }
            list += tables[t] + "." + dao::quoteName(column);
            // With fieldname in both VIEWS and MASTER, the two come out as "VIEWS.fieldname" and
            // "MASTER.fieldname", and a reader must ask for them by those names. The alias keeps
            // the spelling of the table's own definition, not the folded key.
            if (occurrences[foldName(column)] > 1) {
                list += " AS \"" + tables[t] + "." + column + "\"";
            }
        }
    }
    return list;
}

// The parts of one statement. When joinTables is filled, select is passed over and the list is
// built from those tables' columns. condition set to true means the caller has to supply a
// condition, or no statement is made.
struct Query {
    std::vector<std::string> joinTables; // empty: the select list is given
    std::string select = "*";
    std::string from;
    std::string where;
    std::string orderBy;
    dao::Params params;
    bool condition = false;
};

// The order here is the order of the columns in the select list, and each name must also stand in
// fourWayJoin, since the columns are written with the table name in front.
const std::vector<std::string> fourWayTables{"MASTER", "VIEWS", "SCREENS", "SCREENSETS"};
const std::string fourWayJoin = "MASTER INNER JOIN VIEWS ON MASTER.fieldname = VIEWS.fieldname"
                                " INNER JOIN SCREENS ON VIEWS.screenname = SCREENS.screenname"
                                " INNER JOIN SCREENSETS ON SCREENS.screensetname = SCREENSETS.screensetname";
// Sorts by screen set, then by screen in the set, then by field on the screen. ORDER is a reserved
// word in SQL, so the column is quoted here and in the queries below.
const std::string moduleFieldsOrder = "SCREENSETS.\"order\", SCREENS.\"order\", VIEWS.\"order\"";
const std::string screensJoin = "SCREENS INNER JOIN SCREENSETS ON SCREENS.screensetname = SCREENSETS.screensetname";
const std::string multViewsJoin = "MULTVIEWS INNER JOIN MASTER ON MULTVIEWS.fieldname = MASTER.fieldname";
// Rows whose indent is not -1 (an indent left empty is not -1).
const std::string notDerivedIndent = "COALESCE(MULTVIEWS.indent, 0) <> -1";
// A header flag left empty counts as not true.
const std::string isHeader = "COALESCE(SCREENSETS.header, 0) <> 0";
// An EQUATIONS row stored under this screen name is found by the screen queries whichever screen
// is asked for.
const std::string allScreens = "allall";

Query table(std::string from, std::string where = {}, std::string orderBy = {})
{
    Query q;
    q.from = std::move(from);
    q.where = std::move(where);
    q.orderBy = std::move(orderBy);
    return q;
}

Query join(std::vector<std::string> tables, std::string from, std::string where = {}, std::string orderBy = {})
{
    Query q = table(std::move(from), std::move(where), std::move(orderBy));
    q.joinTables = std::move(tables);
    return q;
}

Query withCondition(Query q)
{
    q.condition = true;
    return q;
}

// The query of the name over the values; nothing for an unknown name or too few values.
std::optional<Query> lookup(std::string_view name, const std::vector<std::string>& v)
{
    // Each branch tests this before it reads v, because v[0] and the rest are not bounds-checked.
    // Surplus values are ignored; too few let the name fall through to the nullopt at the end.
    auto need = [&](std::size_t count) { return v.size() >= count; };
    // The parameters must follow the question marks from left to right, and a value used by two
    // marks is listed twice.
    auto bind = [](Query q, dao::Params params) {
        q.params = std::move(params);
        return q;
    };

    if (name == "MASTER") {
        return table("MASTER");
    }
    if (name == "MASTERSORTTITLE") {
        return table("MASTER", {}, "title");
    }
    if (name == "VIEWDERIVED" && need(1)) {
        // The screen looked for is the value with a suffix: ADMIT binds ADMITderiv.
        return bind(join({"VIEWS", "MASTER"}, "VIEWS INNER JOIN MASTER ON VIEWS.fieldname = MASTER.fieldname",
                         "VIEWS.screenname = ?", "VIEWS.\"order\""),
                    {v[0] + "deriv"});
    }
    if (name == "MODULEFIELDS" && need(1)) {
        return bind(join(fourWayTables, fourWayJoin, "SCREENSETS.modulename = ?", moduleFieldsOrder), {v[0]});
    }
    if (name == "MODULEFIELD" && need(2)) {
        return bind(join(fourWayTables, fourWayJoin, "SCREENSETS.modulename = ? AND MASTER.fieldname = ?"),
                    {v[0], v[1]});
    }
    if (name == "MODULEMULTFIELD" && need(2)) {
        return bind(join({"MASTER", "MULTVIEWS", "SCREENS", "SCREENSETS"},
                         "MASTER INNER JOIN MULTVIEWS ON MASTER.fieldname = MULTVIEWS.fieldname"
                         " INNER JOIN SCREENS ON MULTVIEWS.screenname = SCREENS.screenname"
                         " INNER JOIN SCREENSETS ON SCREENS.screensetname = SCREENSETS.screensetname",
                         "SCREENSETS.modulename = ? AND MASTER.fieldname = ?"),
                    {v[0], v[1]});
    }
    if (name == "SCREENSETFIELDS" && need(2)) {
        // The brackets keep the OR inside the module test; without them the header sets of other
        // modules would come along as well.
        return bind(join(fourWayTables, fourWayJoin,
                         "SCREENSETS.modulename = ? AND (SCREENSETS.screensetname = ? OR " + isHeader + ")",
                         moduleFieldsOrder),
                    {v[0], v[1]});
    }
    if (name == "SCREENSETFIELDSNOHEADER" && need(2)) {
        return bind(join(fourWayTables, fourWayJoin, "SCREENSETS.modulename = ? AND SCREENSETS.screensetname = ?",
                         moduleFieldsOrder),
                    {v[0], v[1]});
    }
    if (name == "MODULESCREENSETS" && need(1)) {
        return bind(table("SCREENSETS", "modulename = ?", "\"order\""), {v[0]});
    }
    if (name == "MODULESCREENSET" && need(2)) {
        return bind(table("SCREENSETS", "modulename = ? AND screensetname = ?"), {v[0], v[1]});
    }
    if (name == "MODULESCREENS" && need(1)) {
        return bind(join({"SCREENS", "SCREENSETS"}, screensJoin, "SCREENSETS.modulename = ?",
                         "SCREENSETS.\"order\", SCREENS.\"order\""),
                    {v[0]});
    }
    if (name == "MODULESCREEN" && need(2)) {
        return bind(join({"SCREENS", "SCREENSETS"}, screensJoin,
                         "SCREENSETS.modulename = ? AND SCREENS.screenname = ?",
                         "SCREENSETS.\"order\", SCREENS.\"order\""),
                    {v[0], v[1]});
    }
    if (name == "MODULEHEADERSCREEN" && need(1)) {
        return bind(join({"SCREENS", "SCREENSETS"}, screensJoin, "SCREENSETS.modulename = ? AND " + isHeader,
                         "SCREENSETS.\"order\", SCREENS.\"order\""),
                    {v[0]});
    }
    if (name == "SCREENSETSSCREENS" && need(1)) {
        return bind(table("SCREENS", "screensetname = ?", "\"order\""), {v[0]});
    }
    if ((name == "SCREENSETSPARENTSCREENS" || name == "SCREENSUBTABS") && need(2)) {
        return bind(table("SCREENS", "screensetname = ? AND parentscreen = ?", "\"order\""), {v[0], v[1]});
    }
    if (name == "SCREENPARENTSCREEN" && need(2)) {
        // The one screen name fills two marks, so the result holds the screen itself and the
        // screens that name it as their parent.
        return bind(table("SCREENS", "screensetname = ? AND (screenname = ? OR parentscreen = ?)", "\"order\""),
                    {v[0], v[1], v[1]});
    }
    if (name == "SCREENSETSCREEN" && need(2)) {
        return bind(table("SCREENS", "screensetname = ? AND screenname = ?"), {v[0], v[1]});
    }
    if ((name == "VIEWFIELDSONLY" || name == "SCREENVIEW") && need(1)) {
        return bind(table("VIEWS", "screenname = ?", "\"order\""), {v[0]});
    }
    if ((name == "VIEWFIELDONLY" || name == "VIEWFIELD") && need(2)) {
        return bind(table("VIEWS", "screenname = ? AND fieldname = ?"), {v[0], v[1]});
    }
    if (name == "VIEWFIELDS" && need(1)) {
        return bind(join({"VIEWS", "MASTER"}, "VIEWS INNER JOIN MASTER ON VIEWS.fieldname = MASTER.fieldname",
                         "VIEWS.screenname = ?", "VIEWS.\"order\""),
                    {v[0]});
    }
    if (name == "DISTINCTVIEWSCREENS") {
        Query q = table("VIEWS");
        q.select = "DISTINCT screenname";
        return q;
    }
    if (name == "DISTINCTVIEWSCREEN" && need(1)) {
        Query q = bind(table("VIEWS", "screenname = ?"), {v[0]});
        q.select = "DISTINCT screenname";
        return q;
    }
    if (name == "COUNTVIEWFIELD" && need(1)) {
        // Selects the matching rows, not a number. A caller that wants the database to count
        // passes its own select list in columns.
        return bind(table("VIEWS", "fieldname = ?"), {v[0]});
    }
    if (name == "MULTVIEWFIELDS" && need(1)) {
        return bind(join({"MULTVIEWS", "MASTER"}, multViewsJoin, "MULTVIEWS.parentfield = ? AND " + notDerivedIndent,
                         "MULTVIEWS.\"order\""),
                    {v[0]});
    }
    if (name == "MULTVIEWFIELDSDERIVED" && need(1)) {
        // The counterpart of MULTVIEWFIELDS: between them they divide a parent's rows. A null
        // indent fails this test and passes the COALESCE test there, so a row falls on one side
        // and not on both.
        return bind(join({"MULTVIEWS", "MASTER"}, multViewsJoin, "MULTVIEWS.parentfield = ? AND MULTVIEWS.indent = -1",
                         "MULTVIEWS.\"order\""),
                    {v[0]});
    }
    if (name == "MULTVIEWFIELD" && need(3)) {
        // Three values are required, but the first is not bound: field and parent are the second
        // and third. MULTVIEWFIELDONLY makes the same statement from two values.
        return bind(table("MULTVIEWS", "fieldname = ? AND parentfield = ?", "\"order\""), {v[1], v[2]});
    }
    if (name == "MULTVIEWFIELDONLY" && need(2)) {
        return bind(table("MULTVIEWS", "fieldname = ? AND parentfield = ?", "\"order\""), {v[0], v[1]});
    }
    if (name == "SCREENMULTVIEW" && need(1)) {
        return bind(table("MULTVIEWS", "parentfield = ? AND " + notDerivedIndent, "\"order\""), {v[0]});
    }
    if (name == "MULTVIEWDERIVED" && need(1)) {
        return bind(table("MULTVIEWS", "parentfield = ? AND indent = -1", "\"order\""), {v[0]});
    }
    if (name == "COUNTMULTVIEWFIELD" && need(1)) {
        return bind(table("MULTVIEWS", "fieldname = ?"), {v[0]});
    }
    if (name == "FIELDCLASS" && need(1)) {
        // Trims space characters, not tabs. A value of blanks alone is bound as empty text;
        // calling substr with npos as its start would throw.
        const auto first = v[0].find_first_not_of(' ');
        const auto last = v[0].find_last_not_of(' ');
        const std::string code = first == std::string::npos ? std::string() : v[0].substr(first, last - first + 1);
        return bind(join({"FIELDCLASSES", "MASTER"},
                         "FIELDCLASSES INNER JOIN MASTER ON FIELDCLASSES.fieldname = MASTER.fieldname",
                         "FIELDCLASSES.classcode = ?"),
                    {code});
    }
    if (name == "EQUATIONSFIELDSCREEN" && need(2)) {
        // For field AGE on screen ADMIT this finds the rules stored for ADMIT together with those
        // stored for every screen, in one sequence by order.
        return withCondition(bind(
            table("EQUATIONS", "fieldname = ? AND (screenname = ? OR screenname = ?)", "\"order\""),
            {v[0], v[1], allScreens}));
    }
    if (name == "EQUATIONSFIELD" && need(1)) {
        return withCondition(bind(table("EQUATIONS", "fieldname = ?"), {v[0]}));
    }
    if (name == "EQUATIONSSCREEN" && need(1)) {
        // The screen is tested on the EQUATIONS row, and VIEWS is joined by field. As it is an
        // inner join, a rule whose field has no VIEWS row is left out.
        return withCondition(bind(join({"VIEWS", "EQUATIONS"},
                                       "VIEWS INNER JOIN EQUATIONS ON VIEWS.fieldname = EQUATIONS.fieldname",
                                       "(EQUATIONS.screenname = ? OR EQUATIONS.screenname = ?)",
                                       "EQUATIONS.\"order\""),
                                  {v[0], allScreens}));
    }
    if (name == "EQUATIONSALL") {
        // Takes no values, yet still demands a condition, which then forms the whole WHERE clause.
        return withCondition(table("EQUATIONS", {}, "\"order\""));
    }
    if (name == "EQUATIONSACTIONFIELD" && need(1)) {
        return withCondition(bind(table("EQUATIONS", "actionfieldname = ?", "\"order\""), {v[0]}));
    }
    if (name == "EQUATIONSFIELDACTIONFIELD" && need(2)) {
        return withCondition(
            bind(table("EQUATIONS", "fieldname = ? AND actionfieldname = ?", "\"order\""), {v[0], v[1]}));
    }
    if (name == "EQUATIONSSCREENACTIONFIELD" && need(2)) {
        // allScreens is bound between the two values because its mark stands between theirs;
        // moving it to the end would compare the screen name with the action field.
        return withCondition(bind(
            table("EQUATIONS", "(screenname = ? OR screenname = ?) AND actionfieldname = ?"),
            {v[0], allScreens, v[1]}));
    }
    if (name == "EQUATIONSFIELDSCREENACTIONFIELD" && need(3)) {
        return withCondition(bind(table("EQUATIONS",
                                        "fieldname = ? AND (screenname = ? OR screenname = ?) AND actionfieldname = ?",
                                        "\"order\""),
                                  {v[0], v[1], allScreens, v[2]}));
    }
    return std::nullopt;
}

} // namespace

// Tests the characters of a condition before it is pasted into the SQL. Blank text is refused, and
// so are quotes, semicolons, backticks, opening square brackets and comment starts. Literals must
// therefore come as parameters: fieldname = ? passes, fieldname = 'AGE' does not, and neither does
// a column name in double quotes.
bool isBoundCondition(std::string_view text)
{
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return false;
    }
    return text.find_first_of("'\";`[") == std::string_view::npos && text.find("--") == std::string_view::npos &&
           text.find("/*") == std::string_view::npos;
}

// Refusals are settled before the database is asked for columns. A condition passed for a query
// that takes none is ignored, parameters included.
std::optional<Statement> namedDictionaryQuery(dao::Database& db, std::string_view name,
                                              const std::vector<std::string>& values, const Condition* condition,
                                              const char* columns)
{
    auto query = lookup(name, values);
    if (!query) {
        return std::nullopt;
    }
    Statement statement;
    statement.params = query->params;
    std::string where = query->where;
    if (query->condition) {
        if (condition == nullptr || !isBoundCondition(condition->text)) {
            return std::nullopt;
        }
        where = where.empty() ? "(" + condition->text + ")" : where + " AND (" + condition->text + ")";
        // The condition stands last in the WHERE text, so its parameters go last too.
        // EQUATIONSFIELD for AGE with the condition actionfieldname = ? gives fieldname = ? AND
        // (actionfieldname = ?), with AGE bound first. The brackets keep an OR in the condition
        // from loosening the query's own test.
        statement.params.insert(statement.params.end(), condition->params.begin(), condition->params.end());
    }
    // The caller's columns win over everything else and spare a join the reading of its table
    // definitions.
    const std::string select = columns != nullptr            ? std::string(columns)
                               : query->joinTables.empty() ? query->select
                                                           : joinColumns(db, query->joinTables);
    statement.sql = "SELECT " + select + " FROM " + query->from;
    if (!where.empty()) {
        statement.sql += " WHERE " + where;
    }
    if (!query->orderBy.empty()) {
        statement.sql += " ORDER BY " + query->orderBy;
    }
    return statement;
}

} // namespace dictionary
