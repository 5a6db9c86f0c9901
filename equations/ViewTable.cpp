#include "equations/ViewTable.h"

#include "equations/EquationText.h"
#include "shell/shareable.h"

#include <algorithm>

namespace equations {

namespace {

std::string textOf(platform::dao::Recordset& rs, std::string_view column)
{
    const platform::dao::Variant value = rs.Fields(column).Value();
    return value.isNull() ? std::string() : value.toString();
}

std::int64_t numberOf(platform::dao::Recordset& rs, std::string_view column)
{
    const platform::dao::Variant value = rs.Fields(column).Value();
    return value.isNull() ? 0 : value.toInteger();
}

bool flagOf(platform::dao::Recordset& rs, std::string_view column)
{
    const platform::dao::Variant value = rs.Fields(column).Value();
    return !value.isNull() && value.toBool();
}

std::string screenKey(std::string_view screenname)
{
    return shell::toUpperAscii(text::trim(screenname));
}

const std::vector<const ViewRow*> noRows;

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
        table.rows_.push_back(std::move(row));
    }
    rs.Close();
    for (const ViewRow& row : table.rows_) {
        table.byScreen_[screenKey(row.screenname)].push_back(&row);
    }
    // Screens whose names differ only in case or blanks merge; keep each screen in order.
    for (auto& [screen, rows] : table.byScreen_) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ViewRow* a, const ViewRow* b) { return a->order < b->order; });
    }
    return table;
}

const std::vector<const ViewRow*>& ViewTable::fieldsOf(std::string_view screenname) const
{
    const auto found = byScreen_.find(screenKey(screenname));
    return found == byScreen_.end() ? noRows : found->second;
}

} // namespace equations
