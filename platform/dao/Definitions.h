#pragma once

// Table, field and index definitions, and the safe-name rule for identifiers put into SQL.

#include "Variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::dao {

// The engine's field types, with its numbers.
enum class FieldType {
    Boolean = 1,
    Byte = 2,
    Integer = 3,    // 16-bit
    Long = 4,       // 32-bit
    Currency = 5,
    Single = 6,
    Double = 7,
    Date = 8,
    Text = 10,      // sized text
    LongBinary = 11,
    Memo = 12,      // unsized text
};

struct FieldDef {
    std::string name;
    FieldType type = FieldType::Text;
    int size = 0;             // characters for Text (0 means 255); fixed by the type otherwise
    bool required = false;    // NOT NULL
    Variant defaultValue;     // Null: no default. Numbers, booleans, dates and text only.
    // The engine's self-numbering Long field: the database gives each added row the next number.
    // Only as the one field of the table's primary key.
    bool autoIncrement = false;
};

struct IndexField {
    std::string name;
    bool descending = false;
};

struct IndexDef {
    std::string name;
    std::vector<IndexField> fields;
    bool unique = false;
    bool primary = false;     // the table's primary key; also reachable by the name "PrimaryKey"
};

struct TableDef {
    std::string name;
    std::vector<FieldDef> fields;     // declaration order
    std::vector<IndexDef> indexes;    // declaration order; the primary key first
    bool system = false;              // SQLite's own tables (sqlite_...)
};

// The name by which a table's primary key is always reachable, whatever it was declared as.
inline constexpr std::string_view primaryKeyName = "PrimaryKey";

// How much of a Text field's size a text takes: its characters (UTF-8), or its bytes when it holds a
// NUL, which ends a text for the database's own count. A Text field holds at most its size; a
// longer value raises errors::fieldTooSmall and is not stored.
int textWidth(std::string_view text);
// The longest start of the text, cut between characters, whose textWidth is at most width.
std::string fitToWidth(std::string_view text, int width);

// Safe names: 1 to 64 characters of letters, digits, "_", "$", "#", "-" and inner blanks.
bool isSafeName(std::string_view name);
// The name quoted as an SQL identifier; raises errors::invalidName unless isSafeName.
std::string quoteName(std::string_view name);

} // namespace platform::dao
