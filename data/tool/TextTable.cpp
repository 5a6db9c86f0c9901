/*
 * Reads a tab-separated file into rows of optional text, and looks cells up by row number and
 * column name. The content is split into lines, then cells, and only then unescaped, so an escaped
 * tab or line feed cannot break a row. Each row keeps its file line so that later checks can point
 * to it.
 */
#include "data/tool/TextTable.h"

#include "data/tool/DataError.h"
#include "data/tool/Text.h"

#include <fstream>
#include <sstream>

namespace databuild {
namespace {

std::string unescape(std::string_view cell, const std::filesystem::path& file, int line)
{
    std::string out;
    out.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\') {
            out += cell[i];
            continue;
        }
        if (i + 1 == cell.size())
            throw DataError(file, line, "a cell ends with a lone backslash");
        // Both characters of an escape are consumed at once, so an escaped backslash followed by
        // "t" gives a backslash and a "t", not a tab.
        switch (cell[++i]) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: throw DataError(file, line, std::string("unknown escape \\") + cell[i]);
        }
    }
    return out;
}

} // namespace

TextTable::TextTable(std::string name, std::vector<std::string> columns)
    : name_(std::move(name)), columns_(std::move(columns))
{
}

std::optional<std::size_t> TextTable::columnIndex(std::string_view column) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (equalsNoCase(columns_[i], column))
            return i;
    }
    return std::nullopt;
}

Cell TextTable::value(std::size_t row, std::string_view column) const
{
    const auto index = columnIndex(column);
    // An unknown column reads as Null, but a row number out of range throws from at().
    if (!index)
        return std::nullopt;
    return rows_.at(row).at(*index);
}

std::string TextTable::text(std::size_t row, std::string_view column) const
{
    return value(row, column).value_or(std::string());
}

void TextTable::addRow(std::vector<Cell> cells, int line)
{
    // Fills a short row with Nulls and cuts a long one, so that each row has one cell per column.
    cells.resize(columns_.size());
    rows_.push_back(std::move(cells));
    // Parallel to rows_; lineOf depends on it.
    lines_.push_back(line);
}

TextTable TextTable::read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw DataError(file, 0, "cannot be read");
    std::ostringstream all;
    all << in.rdbuf();
    const std::string content = all.str();
    // Binary reading would leave a carriage return in the last cell of its line.
    if (content.find('\r') != std::string::npos)
        throw DataError(file, 0, "holds a carriage return; lines end with a line feed only");

    std::vector<std::string> lines = split(content, '\n');
    // The final line feed yields one empty item, which is no row. Only one is dropped: a further
    // blank line counts as a row with a single empty cell.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    // An empty file also ends here, its one empty item having just been removed.
    if (lines.empty() || lines.front().empty())
        throw DataError(file, 1, "the first line must name the columns");

    TextTable table(file.stem().string(), split(lines.front(), '\t'));
    table.source_ = file;
    for (std::size_t c = 0; c < table.columns_.size(); ++c) {
        if (table.columns_[c].empty())
            throw DataError(file, 1, "a column has no name");
        // Compares with the earlier names only, ignoring case as columnIndex does; otherwise the
        // second column could never be found.
        for (std::size_t d = 0; d < c; ++d) {
            if (equalsNoCase(table.columns_[c], table.columns_[d]))
                throw DataError(file, 1, "column " + table.columns_[c] + " is named twice");
        }
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        const std::vector<std::string> parts = split(lines[i], '\t');
        if (parts.size() != table.columns_.size())
            throw DataError(file, line,
                            "has " + std::to_string(parts.size()) + " cells, the header names " +
                                std::to_string(table.columns_.size()) + " columns");
        std::vector<Cell> cells;
        cells.reserve(parts.size());
        for (const std::string& part : parts) {
            // An empty cell becomes Null here, so a file cannot express an empty text that is not
            // Null.
            if (part.empty())
                cells.emplace_back(std::nullopt);
            else
                cells.emplace_back(unescape(part, file, line));
        }
        table.addRow(std::move(cells), line);
    }
    return table;
}

} // namespace databuild
