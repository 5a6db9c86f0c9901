/*
 * Turns a declared table into a database table and fills it from text rows. createTable has to
 * come first: it lets the database layer build the table from tableDef, then adds by SQL the
 * indexes that the layer does not declare. insertRows then runs the same INSERT for the text rows
 * one after another, taking values from the text or from the caller's callback. Text cells and
 * column defaults both pass through cellValue, so they follow one conversion.
 */
#include "data/tool/DatabaseWriter.h"

#include "data/tool/Text.h"

#include <algorithm>

namespace databuild {
namespace dao = platform::dao;
namespace {

// Long and Counter give the same field type here; what makes a counter number itself is the
// autoIncrement flag that tableDef sets.
dao::FieldType fieldType(ColumnType type)
{
    switch (type) {
    case ColumnType::Text: return dao::FieldType::Text;
    case ColumnType::Memo: return dao::FieldType::Memo;
    case ColumnType::Short: return dao::FieldType::Integer;
    case ColumnType::Long:
    case ColumnType::Counter: return dao::FieldType::Long;
    case ColumnType::Boolean: return dao::FieldType::Boolean;
    case ColumnType::Double: return dao::FieldType::Double;
    }
    return dao::FieldType::Text;
}

} // namespace

// Number cells must start with a number: std::stoll and std::stod throw otherwise, which inside
// insertRows rolls the table back. A Boolean is false for "0" and true for other text.
dao::Variant cellValue(const ColumnSpec& column, const Cell& cell)
{
    if (!cell)
        return dao::null;
    switch (column.type) {
    case ColumnType::Text:
    case ColumnType::Memo: return dao::Variant(*cell);
    case ColumnType::Short:
    case ColumnType::Long:
    case ColumnType::Counter: return dao::Variant(std::stoll(*cell));
    case ColumnType::Boolean: return dao::Variant(*cell != "0");
    case ColumnType::Double: return dao::Variant(std::stod(*cell));
    }
    return dao::null;
}

dao::TableDef tableDef(const TableSpec& spec)
{
    dao::TableDef def;
    def.name = spec.name;
    for (const ColumnSpec& c : spec.columns) {
        dao::FieldDef field;
        field.name = c.name;
        field.type = fieldType(c.type);
        field.size = c.type == ColumnType::Text ? c.size : 0;
        field.required = c.required;
        field.autoIncrement = c.type == ColumnType::Counter;
        if (c.defaultValue)
            field.defaultValue = cellValue(c, c.defaultValue);
        def.fields.push_back(field);
    }
    std::vector<const IndexSpec*> ordered;
    for (const IndexSpec& i : spec.indexes) {
        if (!i.anyByNumber())
            ordered.push_back(&i);
    }
    // Puts the primary index first and, being stable, keeps the others in their declared order.
    std::stable_partition(ordered.begin(), ordered.end(), [](const IndexSpec* i) { return i->primary; });
    for (const IndexSpec* i : ordered) {
        dao::IndexDef index;
        index.name = i->name;
        index.primary = i->primary;
        index.unique = i->unique;
        for (const std::string& column : i->columns)
            index.fields.push_back({spec.column(column)->name, false});
        def.indexes.push_back(index);
    }
    return def;
}

// An index with parts ordered by number is an index on expressions, which the database layer
// does not declare: it is made by its SQL, named as the layer names its indexes. A query uses it
// when it names the part the same way: CAST(column COLLATE BINARY AS INTEGER) (the column's own
// collation would keep SQLite from matching the expression).
void createNumberIndexes(dao::Database& db, const TableSpec& spec)
{
    for (const IndexSpec& index : spec.indexes) {
        if (!index.anyByNumber())
            continue;
        // For columns A and B with B by number, the parts read A, CAST(B COLLATE BINARY AS
        // INTEGER), with the names quoted. byNumber is read at the same position as columns, so
        // the two lists must run in step.
        std::string parts;
        for (std::size_t i = 0; i < index.columns.size(); ++i) {
            const std::string column = dao::quoteName(spec.column(index.columns[i])->name);
            const std::string part = index.byNumber[i] ? "CAST(" + column + " COLLATE BINARY AS INTEGER)" : column;
            parts += (i > 0 ? ", " : "") + part;
        }
        // The index's SQL name is joined from these two names between plain quotes, without
        // quoteName, so unsuitable names have to be refused first.
        if (!dao::isSafeName(spec.name) || !dao::isSafeName(index.name))
            throw dao::DaoError(dao::errors::invalidName, "The index " + index.name + " cannot be named in SQL.");
        db.Execute("CREATE INDEX \"" + spec.name + "." + index.name + "\" ON " + dao::quoteName(spec.name) + " (" +
                   parts + ")");
    }
}

void createTable(dao::Database& db, const TableSpec& spec)
{
    db.CreateTable(tableDef(spec));
    createNumberIndexes(db, spec);
}

void insertRows(dao::Database& db, const TableSpec& spec, const TextTable& rows, const ComputedValue& computed)
{
    // columns and source run in step: source holds the position in the text row, or nothing for a
    // computed column that the text lacks. When the text does hold a computed column, its cell
    // wins over the callback.
    std::vector<const ColumnSpec*> columns;
    std::vector<std::optional<std::size_t>> source;
    for (const ColumnSpec& c : spec.columns) {
        const auto at = rows.columnIndex(c.name);
        if (!at && !c.computed)
            continue; // the column's default applies
        columns.push_back(&c);
        source.push_back(at);
    }
    if (rows.rowCount() == 0 || columns.empty())
        return;
    std::string sql = "INSERT INTO " + dao::quoteName(spec.name) + " (";
    std::string marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + dao::quoteName(columns[i]->name);
        marks += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    // A failure in one row undoes the rows inserted before it and passes the error on, so no
    // half-filled table stays behind.
    db.BeginTrans();
    try {
        for (std::size_t r = 0; r < rows.rowCount(); ++r) {
            dao::Params params;
            params.reserve(columns.size());
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (source[i])
                    params.push_back(cellValue(*columns[i], rows.row(r)[*source[i]]));
                else
                    params.push_back(computed ? computed(r, columns[i]->name) : dao::Variant());
            }
            db.Execute(sql, params, dao::dbFailOnError);
        }
        db.CommitTrans();
    } catch (...) {
        db.Rollback();
        throw;
    }
}

} // namespace databuild
