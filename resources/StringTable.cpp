/*
 * Turns the embedded text table into a sorted array while compiling and looks texts up in it by
 * number. One pass counts the entries to size the array, and a second checks and fills it. The
 * lookups rely on the ascending order that the second pass enforces.
 */
#include "resources/StringTable.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace resources {

namespace {

// Generated at build time from stringtable.txt.
constexpr std::string_view tableSource =
#include "stringtable.inc"
    ;

// Only a '#' in the first column makes a comment; an empty line is no comment and stops the build,
// having no tab.
constexpr bool isComment(std::string_view line)
{
    return line.starts_with('#');
}

// The lines of the table, without their line ends; a last line without one counts too.
template <typename Visit>
constexpr void forEachLine(std::string_view text, Visit visit)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        visit(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

consteval std::size_t countEntries(std::string_view text)
{
    std::size_t count = 0;
    forEachLine(text, [&count](std::string_view line) {
        if (!isComment(line)) {
            ++count;
        }
    });
    return count;
}

constexpr std::size_t entryCount = countEntries(tableSource);

// A line that breaks these rules stops the build here (the throw is not a constant expression).
consteval std::array<StringEntry, entryCount> parseTable(std::string_view text)
{
    std::array<StringEntry, entryCount> entries{};
    std::size_t next = 0;
    forEachLine(text, [&](std::string_view line) {
        if (isComment(line)) {
            return;
        }
        const std::size_t tab = line.find('\t');
        // At most five digits may precede the tab, so the number below can't overflow an int.
        if (tab == 0 || tab == std::string_view::npos || tab > 5) {
            throw "string table: a line is not number<TAB>text";
        }
        int id = 0;
        for (const char c : line.substr(0, tab)) {
            if (c < '0' || c > '9') {
                throw "string table: a number holds something other than digits";
            }
            // "650" builds up as 6, 65, 650.
            id = id * 10 + (c - '0');
        }
        // Only the first tab separates; later ones belong to the text.
        const std::string_view value = line.substr(tab + 1);
        if (id < 1 || id > 65535) {
            throw "string table: numbers are 1 to 65535";
        }
        // Strict ascent rules out duplicates and is what the binary search in loadString needs.
        if (next > 0 && id <= entries[next - 1].id) {
            throw "string table: numbers must ascend, each once";
        }
        if (value.empty() || value.find('\r') != std::string_view::npos) {
            throw "string table: a text is empty or holds a carriage return";
        }
        entries[next++] = StringEntry{id, value};
    });
    return entries;
}

constexpr std::array<StringEntry, entryCount> table = parseTable(tableSource);

} // namespace

// The view points into the program's own literal, so it stays valid for the whole run.
std::optional<std::string_view> loadString(int id)
{
    const auto found = std::lower_bound(table.begin(), table.end(), id,
                                        [](const StringEntry& entry, int wanted) { return entry.id < wanted; });
    // lower_bound yields the first number not below id, which may be a larger one or the end; the
    // end must be tested before reading.
    if (found == table.end() || found->id != id) {
        return std::nullopt;
    }
    return found->text;
}

std::string loadStringOr(int id, std::string_view fallback)
{
    return std::string(loadString(id).value_or(fallback));
}

std::span<const StringEntry> allStrings()
{
    return table;
}

} // namespace resources
