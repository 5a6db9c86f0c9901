#pragma once

// Inside the database layer only: reading definitions from SQLite's schema, the SQL that creates
// them, and how values are typed and compared by a field's declared type.

#include "Sqlite.h"
#include "platform/dao/Definitions.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dao::detail {

// SQLite's column affinity, decided from the declared type as SQLite does.
enum class Affinity { Integer, Text, Blob, Real, Numeric };
Affinity affinityOf(std::string_view declType);

// The engine's type (and its size) for a declared SQLite type.
FieldType fieldTypeOf(std::string_view declType, int& size);

// A stored value as the field's type shows it (-1/0 → boolean, ISO text → date).
Variant present(const Variant& stored, FieldType type);
// A value as it goes into a field of that type.
Variant storeAs(const Variant& value, FieldType type);
// A key value converted the way the column would store it, so that it compares as stored.
Variant withAffinity(const Variant& stored, Affinity affinity);

// Order of stored values in a key: Null, numbers, text (without regard to case), blobs.
int compareStored(const Variant& a, const Variant& b);

struct TableInfo {
    TableDef def;
    std::vector<std::string> declTypes; // parallel to def.fields
    bool hasRowId = true;

    int fieldIndex(std::string_view name) const; // -1 when missing; without regard to case
    // The index by its name (without regard to case), "PrimaryKey" being the primary key.
    const IndexDef* findIndex(std::string_view name) const;
};

// The stored name of a table, found without regard to case.
std::optional<std::string> findTable(Connection& connection, std::string_view name);
std::vector<std::string> tableNames(Connection& connection);
// The file's schema version: it changes with every change of the schema, here or elsewhere.
std::int64_t schemaVersion(Connection& connection);

// The definition of a table, read from the schema once for each schema version of the file: another
// connection's change of the schema is seen, and so is this connection's own, whether it is
// committed or rolled back.
std::shared_ptr<const TableInfo> readTable(Connection& connection, const std::string& storedName);

std::string columnSql(const FieldDef& field);
std::string createTableSql(const TableDef& table);
// Every field of the index must be a field of the table.
std::string createIndexSql(const TableDef& table, const IndexDef& index);

} // namespace platform::dao::detail
