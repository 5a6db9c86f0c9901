#pragma once

// Writes declared tables and their text rows into a database through the database layer.

#include "data/tool/Schema.h"
#include "data/tool/TextTable.h"

#include "platform/dao/dao.h"

#include <functional>
#include <string_view>

namespace databuild {

// The definition the database layer makes the table from.
platform::dao::TableDef tableDef(const TableSpec& spec);

// The value of a text cell in a column of the given type; Null stays Null.
platform::dao::Variant cellValue(const ColumnSpec& column, const Cell& cell);

// Creates the table with its indexes. A COUNTER column numbers itself: the database assigns it to
// a row added without one. Text columns hold at most their size.
void createTable(platform::dao::Database& db, const TableSpec& spec);

// A value the build computes for a column that the text does not hold.
using ComputedValue = std::function<platform::dao::Variant(std::size_t row, std::string_view column)>;

// Inserts the text rows into the table, one transaction for the whole table. Columns absent from
// the text get their default; computed columns get what `computed` gives.
void insertRows(platform::dao::Database& db, const TableSpec& spec, const TextTable& rows,
                const ComputedValue& computed = {});

} // namespace databuild
