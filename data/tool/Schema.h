#pragma once

// The declared structure of one database: its file name, tables, columns and indexes, read from
// a schema.txt (format in data/README.md).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace databuild {

enum class ColumnType { Text, Memo, Short, Long, Counter, Boolean, Double };

struct ColumnSpec {
    std::string name;
    ColumnType type = ColumnType::Text;
    int size = 0;                           // characters of a Text column
    bool required = false;
    std::optional<std::string> defaultValue;
    bool computed = false;                  // filled by the build, never written in the text
};

struct IndexSpec {
    std::string name;
    bool primary = false;
    bool unique = false;                    // also true for a primary index
    std::vector<std::string> columns;
    // Parallel to columns: the part orders by the whole number the column's text spells, as its
    // numeric ids sort (plain indexes only).
    std::vector<bool> byNumber;

    bool anyByNumber() const;
};

struct TableSpec {
    std::string name;
    std::vector<ColumnSpec> columns;
    std::vector<IndexSpec> indexes;

    const ColumnSpec* column(std::string_view name) const;
};

struct DatabaseSpec {
    std::string fileName;                   // as the system names it, e.g. KESHDICT.MDB
    std::vector<TableSpec> tables;

    const TableSpec* table(std::string_view name) const;

    static DatabaseSpec read(const std::filesystem::path& file);
};

} // namespace databuild
