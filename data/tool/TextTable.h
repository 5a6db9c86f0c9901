#pragma once

// One table as text: a tab-separated file whose first line names the columns. An empty cell is
// Null; "\t", "\n", "\r" and "\\" in a cell stand for a tab, a line feed, a carriage return and a
// backslash.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace databuild {

using Cell = std::optional<std::string>;

class TextTable {
public:
    TextTable() = default;
    TextTable(std::string name, std::vector<std::string> columns);

    const std::string& name() const { return name_; }
    const std::vector<std::string>& columns() const { return columns_; }
    std::size_t rowCount() const { return rows_.size(); }
    const std::vector<Cell>& row(std::size_t index) const { return rows_.at(index); }
    // The file line of a row, for messages (0 for rows not read from a file).
    int lineOf(std::size_t index) const { return lines_.at(index); }
    const std::filesystem::path& source() const { return source_; }

    // The column's position, found without regard to case.
    std::optional<std::size_t> columnIndex(std::string_view column) const;
    bool hasColumn(std::string_view column) const { return columnIndex(column).has_value(); }
    // The cell of a row; Null when the table has no such column.
    Cell value(std::size_t row, std::string_view column) const;
    // The cell as text, "" for Null.
    std::string text(std::size_t row, std::string_view column) const;

    void addRow(std::vector<Cell> cells, int line = 0);

    static TextTable read(const std::filesystem::path& file);

private:
    std::string name_;
    std::vector<std::string> columns_;
    std::vector<std::vector<Cell>> rows_;
    std::vector<int> lines_;
    std::filesystem::path source_;
};

} // namespace databuild
