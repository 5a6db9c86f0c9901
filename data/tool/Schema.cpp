/*
 * Parses a schema.txt line by line into tables, columns and indexes, and finds them again by name
 * without regard to case. Column and index lines belong to the latest table line, so their order
 * in the file matters. Mistakes are thrown as DataError at the line where they show; the database
 * name and the Counter rule can only be judged after the last line. The data readers rely on what
 * is enforced here, such as index columns that exist.
 */
#include <algorithm>
#include "data/tool/Schema.h"

#include "data/tool/DataError.h"
#include "data/tool/Text.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace databuild {
namespace {

// Any run of white space separates words, so neither a name nor a default value can contain a
// blank.
std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

ColumnType typeNamed(const std::string& word, const std::filesystem::path& file, int line)
{
    // Type words must match exactly, in upper case, unlike table and column names.
    static const std::pair<const char*, ColumnType> types[] = {
        {"TEXT", ColumnType::Text},       {"MEMO", ColumnType::Memo},       {"SHORT", ColumnType::Short},
        {"LONG", ColumnType::Long},       {"COUNTER", ColumnType::Counter}, {"BOOLEAN", ColumnType::Boolean},
        {"DOUBLE", ColumnType::Double},
    };
    for (const auto& [name, type] : types) {
        if (word == name)
            return type;
    }
    throw DataError(file, line, "unknown column type " + word);
}

bool known(const TableSpec& table, const std::string& column)
{
    return table.column(column) != nullptr;
}

} // namespace

// An index without columns, or with plain text parts only, gives false.
bool IndexSpec::anyByNumber() const
{
    return std::find(byNumber.begin(), byNumber.end(), true) != byNumber.end();
}

// Gives a pointer into the columns vector, or null for an unknown name. It stays valid only until
// that vector changes.
const ColumnSpec* TableSpec::column(std::string_view wanted) const
{
    for (const ColumnSpec& c : columns) {
        if (equalsNoCase(c.name, wanted))
            return &c;
    }
    return nullptr;
}

// The same contract as TableSpec::column: a borrowed pointer, null when no table has the name.
const TableSpec* DatabaseSpec::table(std::string_view wanted) const
{
    for (const TableSpec& t : tables) {
        if (equalsNoCase(t.name, wanted))
            return &t;
    }
    return nullptr;
}

DatabaseSpec DatabaseSpec::read(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        throw DataError(file, 0, "cannot be read");
    DatabaseSpec spec;
    // Null until the first table line, which is how a column or index that comes too early is
    // noticed.
    TableSpec* current = nullptr;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        const std::vector<std::string> w = words(text);
        // A '#' makes a comment only at the start of the first word; later in a line it is
        // ordinary text.
        if (w.empty() || w.front().starts_with('#'))
            continue;
        const std::string& keyword = w.front();
        if (keyword == "database") {
            if (w.size() != 2 || !spec.fileName.empty())
                throw DataError(file, line, "one database line naming the file is expected");
            spec.fileName = w[1];
        } else if (keyword == "table") {
            if (w.size() != 2)
                throw DataError(file, line, "table takes one name");
            if (spec.table(w[1]))
                throw DataError(file, line, "table " + w[1] + " is declared twice");
            spec.tables.push_back(TableSpec{w[1], {}, {}});
            // push_back may move the tables to new memory, so the pointer has to be taken again
            // after each one.
            current = &spec.tables.back();
        } else if (keyword == "column") {
            if (!current)
                throw DataError(file, line, "column outside a table");
            if (w.size() < 3)
                throw DataError(file, line, "column takes a name and a type");
            if (current->column(w[1]))
                throw DataError(file, line, "column " + w[1] + " is declared twice");
            ColumnSpec column;
            column.name = w[1];
            column.type = typeNamed(w[2], file, line);
            std::size_t next = 3;
            if (column.type == ColumnType::Text) {
                int size = 0;
                // When the size is left out, the reference keeps an empty string alive, and
                // from_chars then reports an error instead of reading past the words.
                const std::string& word = next < w.size() ? w[next] : std::string();
                auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), size);
                // "40" passes; "40x", "0" and "4001" do not.
                if (error != std::errc() || end != word.data() + word.size() || size < 1 || size > 4000)
                    throw DataError(file, line, "a TEXT column needs its size (1 to 4000)");
                column.size = size;
                ++next;
            }
            for (; next < w.size(); ++next) {
                if (w[next] == "required")
                    column.required = true;
                else if (w[next] == "computed")
                    column.computed = true;
                else if (w[next].starts_with("default="))
                    column.defaultValue = w[next].substr(8);
                else
                    throw DataError(file, line, "unknown column flag " + w[next]);
            }
            current->columns.push_back(column);
        } else if (keyword == "index") {
            if (!current)
                throw DataError(file, line, "index outside a table");
            if (w.size() < 3)
                throw DataError(file, line, "index takes a name and its columns");
            IndexSpec index;
            index.name = w[1];
            std::size_t next = 2;
            if (w[next] == "primary") {
                // A primary index is marked unique as well, because the check for repeated keys
                // looks at the unique flag alone.
                index.primary = index.unique = true;
                ++next;
            } else if (w[next] == "unique") {
                index.unique = true;
                ++next;
            }
            for (; next < w.size(); ++next) {
                std::string column = w[next];
                const bool byNumber = column.starts_with("number(") && column.ends_with(")");
                // Takes off the seven characters "number(" and the closing bracket: "number(ID)"
                // is 10 long, so 2 characters from position 7 are kept, "ID".
                if (byNumber)
                    column = column.substr(7, column.size() - 8);
                // The column must already be declared, so index lines come after the columns they
                // name.
                if (!known(*current, column))
                    throw DataError(file, line, "index " + index.name + " names an unknown column " + column);
                if (byNumber && index.unique)
                    throw DataError(file, line, "index " + index.name + " is unique and cannot order by number");
                index.columns.push_back(column);
                // Pushed together with the name to keep the two vectors the same length.
                index.byNumber.push_back(byNumber);
            }
            // "index X unique" has three words and passes the first test, yet names no column.
            if (index.columns.empty())
                throw DataError(file, line, "index " + index.name + " has no column");
            // Index names need to differ only within their own table.
            for (const IndexSpec& other : current->indexes) {
                if (equalsNoCase(other.name, index.name))
                    throw DataError(file, line, "index " + index.name + " is declared twice");
                if (other.primary && index.primary)
                    throw DataError(file, line, "a table has one primary index");
            }
            current->indexes.push_back(index);
        } else {
            throw DataError(file, line, "unknown keyword " + keyword);
        }
    }
    // The database line may stand anywhere in the file, so its absence is known only at the end.
    if (spec.fileName.empty())
        throw DataError(file, 0, "names no database file");
    // The database numbers a COUNTER column as its table's key.
    for (const TableSpec& table : spec.tables) {
        for (const ColumnSpec& column : table.columns) {
            if (column.type != ColumnType::Counter)
                continue;
            // Waits for the end because the index line follows its column. A key of two columns
            // does not qualify, even when the Counter is the first of them.
            const bool isKey = std::any_of(table.indexes.begin(), table.indexes.end(), [&](const IndexSpec& index) {
                return index.primary && index.columns.size() == 1 && equalsNoCase(index.columns.front(), column.name);
            });
            if (!isKey || column.defaultValue)
                throw DataError(file, 0, "COUNTER column " + column.name + " of " + table.name +
                                             " must be its table's one-column primary index, without a default");
        }
    }
    return spec;
}

} // namespace databuild
