/*
 * Loads the module's text data into memory and stops with a DataError at the first thing that does
 * not fit. For a database folder the schema is read first, each declared table gets an empty
 * TextTable, and a .tsv file then replaces the empty one once its header, cells and unique keys
 * have passed. A caller therefore holds either completely read data or an exception naming the
 * file. Rules that join several tables are not looked at here.
 */
#include "data/tool/ModuleText.h"

#include "data/tool/DataError.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace databuild {
namespace {

// from_chars takes a leading minus but no plus sign or blank. The end test refuses leftovers:
// "12a" stops after two characters, so it is not an integer. A number too large for long long
// comes back as an error, before the range is compared.
bool isInteger(const std::string& text, long long low, long long high)
{
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// The whole text must be used up, and the decimal sign is a point whatever the locale.
bool isNumber(const std::string& text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// UTF-8 characters, not bytes: sizes count characters.
std::size_t characters(const std::string& text)
{
    std::size_t count = 0;
    for (unsigned char c : text) {
        // Bytes of the form 10xxxxxx continue a character and are not counted: an e with acute
        // accent is the two bytes C3 A9, and only C3 adds one.
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

void checkCell(const ColumnSpec& column, const std::string& value, const TextTable& table, std::size_t row)
{
    // Throws, so a failed case never reaches its break.
    const auto fail = [&](const std::string& what) {
        throw DataError(table.source(), table.lineOf(row), column.name + " " + what + ": " + value);
    };
    switch (column.type) {
    case ColumnType::Text:
        if (characters(value) > static_cast<std::size_t>(column.size))
            fail("is longer than " + std::to_string(column.size) + " characters");
        break;
    case ColumnType::Memo:
        break;
    case ColumnType::Short:
        if (!isInteger(value, -32768, 32767))
            fail("is not a 16-bit whole number");
        break;
    case ColumnType::Long:
    case ColumnType::Counter:
        // Counter cells, when written out, obey the same range as Long.
        if (!isInteger(value, -2147483648LL, 2147483647LL))
            fail("is not a 32-bit whole number");
        break;
    case ColumnType::Boolean:
        if (value != "-1" && value != "0")
            fail("is not a boolean (-1 or 0)");
        break;
    case ColumnType::Double:
        if (!isNumber(value))
            fail("is not a number");
        break;
    }
}

void checkTable(const TableSpec& spec, const TextTable& table)
{
    // Parallel to the file's header: columns[c] describes cell c of each row, in the file's order
    // and not the schema's.
    std::vector<const ColumnSpec*> columns;
    for (const std::string& name : table.columns()) {
        const ColumnSpec* column = spec.column(name);
        if (!column)
            throw DataError(table.source(), 1, "column " + name + " is not declared in table " + spec.name);
        if (column->computed)
            throw DataError(table.source(), 1, "column " + name + " is computed by the build and is not written here");
        columns.push_back(column);
    }
    for (const ColumnSpec& column : spec.columns) {
        // A required column may be left out of the file only when the build computes it or a
        // default stands in for it.
        if (column.required && !column.computed && !column.defaultValue && !table.hasColumn(column.name))
            throw DataError(table.source(), 1, "required column " + column.name + " is missing");
    }
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Cell& cell = table.row(r)[c];
            if (!cell) {
                if (columns[c]->required && !columns[c]->defaultValue)
                    throw DataError(table.source(), table.lineOf(r), columns[c]->name + " needs a value");
                continue;
            }
            checkCell(*columns[c], *cell, table, r);
        }
    }
    for (const IndexSpec& index : spec.indexes) {
        if (!index.unique)
            continue;
        std::set<std::string> seen;
        for (std::size_t r = 0; r < table.rowCount(); ++r) {
            std::string key;
            bool anyNull = false;
            for (const std::string& column : index.columns) {
                const Cell cell = table.value(r, column);
                anyNull = anyNull || !cell;
                // Upper case makes "ab" and "AB" the same key. The tab after each part keeps the
                // parts apart: "AB" with "C" gives a different key from "A" with "BC".
                key += toUpper(cell.value_or(std::string())) + '\t';
            }
            // A Null in a unique key does not collide, as in the engine; a primary key has none.
            if (anyNull) {
                // An empty Counter key is allowed. Looking at the first column is enough, because
                // the schema reader accepts a Counter only as a one-column primary index.
                if (index.primary && spec.column(index.columns.front())->type != ColumnType::Counter)
                    throw DataError(table.source(), table.lineOf(r), "primary key " + index.name + " needs a value");
                continue;
            }
            if (!seen.insert(key).second)
                throw DataError(table.source(), table.lineOf(r),
                                "repeats the key of index " + index.name + " of " + spec.name);
        }
    }
}

std::string readWhole(const std::filesystem::path& file)
{
    // Binary mode keeps the bytes as they are, line ends included.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw DataError(file, 0, "cannot be read");
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace

const TextTable& DatabaseText::rows(std::string_view table) const
{
    const auto found = tables.find(table);
    if (found == tables.end())
        throw DataError(folder / "schema.txt", 0, "declares no table " + std::string(table));
    return found->second;
}

DatabaseText DatabaseText::read(const std::filesystem::path& folder)
{
    DatabaseText db;
    db.folder = folder;
    db.spec = DatabaseSpec::read(folder / "schema.txt");
    for (const TableSpec& table : db.spec.tables) {
        std::vector<std::string> names;
        for (const ColumnSpec& c : table.columns)
            names.push_back(c.name);
        // With an entry for each declared table, rows() fails only for undeclared names; a table
        // without a file simply has zero rows.
        db.tables.emplace(table.name, TextTable(table.name, names));
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".tsv")
            continue;
        const std::string name = entry.path().stem().string();
        const TableSpec* spec = db.spec.table(name);
        if (!spec)
            throw DataError(entry.path(), 0, "has no table " + name + " in schema.txt");
        // The lookup above ignores case, so a file "Master.tsv" finds a table MASTER and is
        // refused here for its spelling.
        if (spec->name != name)
            throw DataError(entry.path(), 0, "is spelled differently from table " + spec->name);
        TextTable table = TextTable::read(entry.path());
        checkTable(*spec, table);
        // From here on the table has the file's columns. A declared column the file leaves out is
        // absent, and TextTable::value gives Null for it.
        db.tables[spec->name] = std::move(table);
    }
    return db;
}

ModuleText ModuleText::read(const std::filesystem::path& dataFolder)
{
    ModuleText module;
    module.root = dataFolder;
    module.dictionary = DatabaseText::read(dataFolder / "dictionary");
    module.registry = DatabaseText::read(dataFolder / "registry");
    module.dataStore = DatabaseText::read(dataFolder / "datastore");
    module.tracking = DatabaseText::read(dataFolder / "tracking");
    module.exports = DatabaseText::read(dataFolder / "export");
    module.codes = DatabaseText::read(dataFolder / "icd9");
    module.grouping = DatabaseText::read(dataFolder / "grouper");
    // These texts are kept whole and unparsed; an unreadable one ends the load.
    module.moduleDefinition = readWhole(dataFolder / "module" / "dictionary.xml");
    module.whatsNew = readWhole(dataFolder / "module" / "WHATSNEW.TXT");
    module.generalHelp = readWhole(dataFolder / "module" / "keshhelp32.hlp");
    return module;
}

} // namespace databuild
