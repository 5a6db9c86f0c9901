/*
 * Loads the screens' fields, the grids' columns, the screen titles and the variables' MASTER rows
 * in four queries, each closed before the next is opened. Fields and columns stay in vectors, with
 * maps of pointers grouping them by screen and by grid; titles and MASTER rows sit directly in
 * maps. Keys are built by one function both when storing and when looking up, so blanks around a
 * name and its case make no difference. Lookups afterwards run in memory and return an empty
 * result or nullptr for unknown names.
 */
#include "equations/ViewTable.h"

#include "equations/EquationText.h"
#include "equations/RowValues.h"
#include "shell/shareable.h"

#include <algorithm>

namespace equations {

namespace {

// Storing and finding must both go through this key: " Main" and "MAIN" share one entry, and a
// lookup with the raw name would miss it.
std::string nameKey(std::string_view screenname)
{
    return shell::toUpperAscii(text::trim(screenname));
}

// Shared empty lists for misses, since fieldsOf and childrenOf return references that must outlive
// the call.
const std::vector<const ViewRow*> noRows;
const std::vector<const GridChildRow*> noChildren;

} // namespace

ViewTable ViewTable::load(platform::dao::Database& dictionary)
{
    ViewTable table;
    platform::dao::Recordset rs =
        dictionary.OpenRecordset("SELECT * FROM VIEWS ORDER BY screenname, \"order\"", platform::dao::dbOpenSnapshot);
    for (; !rs.EOF_(); rs.MoveNext()) {
        ViewRow row;
        row.screenname = textOf(rs, "screenname");
        row.order = static_cast<std::int32_t>(numberOf(rs, "order"));
        row.fieldname = textOf(rs, "fieldname");
        row.readonly = flagOf(rs, "readonly");
        row.mandatory = flagOf(rs, "mandatory");
        row.indent = static_cast<std::int32_t>(numberOf(rs, "indent"));
        row.tag = textOf(rs, "tag");
        row.Multiple = flagOf(rs, "Multiple");
        row.postproc = textOf(rs, "postproc");
        table.rows_.push_back(std::move(row));
    }
    rs.Close();

    platform::dao::Recordset grids = dictionary.OpenRecordset(
        "SELECT * FROM MULTVIEWS ORDER BY parentfield, \"order\"", platform::dao::dbOpenSnapshot);
    for (; !grids.EOF_(); grids.MoveNext()) {
        GridChildRow child;
        child.parentfield = textOf(grids, "parentfield");
        child.order = static_cast<std::int32_t>(numberOf(grids, "order"));
        child.fieldname = textOf(grids, "fieldname");
        child.indent = static_cast<std::int32_t>(numberOf(grids, "indent"));
        child.readonly = flagOf(grids, "readonly");
        child.mandatory = flagOf(grids, "mandatory");
        child.postproc = textOf(grids, "postproc");
        table.children_.push_back(std::move(child));
    }
    grids.Close();
    // The pointers are taken only once children_ is complete, because growth could move its
    // elements. Each grid's list inherits the order of the query.
    for (const GridChildRow& child : table.children_) {
        table.byGrid_[nameKey(child.parentfield)].push_back(&child);
    }

    platform::dao::Recordset screens =
        dictionary.OpenRecordset("SELECT screenname, FieldTitle FROM SCREENS", platform::dao::dbOpenSnapshot);
    for (; !screens.EOF_(); screens.MoveNext()) {
        // If two rows share a key, the first one read supplies the title.
        table.titles_.emplace(nameKey(textOf(screens, "screenname")), textOf(screens, "FieldTitle"));
    }
    screens.Close();

    platform::dao::Recordset master = dictionary.OpenRecordset(
        "SELECT fieldname, Title, edittype, tag FROM MASTER", platform::dao::dbOpenSnapshot);
    for (; !master.EOF_(); master.MoveNext()) {
        FieldRow field;
        field.fieldname = textOf(master, "fieldname");
        field.Title = textOf(master, "Title");
        field.edittype = static_cast<std::int32_t>(numberOf(master, "edittype"));
        field.tag = textOf(master, "tag");
        // std::move is only a cast here; the row is moved inside emplace, after nameKey has read
        // the fieldname.
        table.fields_.emplace(nameKey(field.fieldname), std::move(field));
    }
    master.Close();
    for (const ViewRow& row : table.rows_) {
        table.byScreen_[nameKey(row.screenname)].push_back(&row);
    }
    // Screens whose names differ only in case or blanks merge; keep each screen in order.
    for (auto& [screen, rows] : table.byScreen_) {
        // Merged lists can arrive as orders 1, 3, 2 and leave as 1, 2, 3. The stable sort keeps
        // rows of equal order as the query delivered them.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ViewRow* a, const ViewRow* b) { return a->order < b->order; });
    }
    return table;
}

const std::vector<const GridChildRow*>& ViewTable::childrenOf(std::string_view gridfield) const
{
    const auto found = byGrid_.find(nameKey(gridfield));
    return found == byGrid_.end() ? noChildren : found->second;
}

const FieldRow* ViewTable::field(std::string_view fieldname) const
{
    const auto found = fields_.find(nameKey(fieldname));
    // The address points into the map and stays valid while the table's contents live, so callers
    // must not keep it longer.
    return found == fields_.end() ? nullptr : &found->second;
}

std::string ViewTable::screenTitle(std::string_view screenname) const
{
    const auto found = titles_.find(nameKey(screenname));
    return found == titles_.end() ? std::string() : found->second;
}

const std::vector<const ViewRow*>& ViewTable::fieldsOf(std::string_view screenname) const
{
    const auto found = byScreen_.find(nameKey(screenname));
    return found == byScreen_.end() ? noRows : found->second;
}

} // namespace equations
