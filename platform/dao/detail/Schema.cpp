/*
 * Translates between the layer's table definitions and SQLite's schema, and converts and compares
 * values by declared type. Reading goes through readTable, which checks the schema version against
 * connection.tables and lets readTableFromSchema build a TableInfo only when no entry of that
 * version exists. Writing goes through createTableSql, columnSql and createIndexSql, which return
 * DDL text and leave running it to the caller. The two directions must change together: typeSql
 * with fieldTypeOf, defaultSql with parseDefault, and storedIndexName with the prefix that
 * readTableFromSchema strips.
 */
#include "Schema.h"

#include "platform/dao/DaoError.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <regex>

namespace platform::dao::detail {

namespace {

// Only ASCII letters change, whatever the locale; other bytes, such as those of UTF-8 characters,
// pass through.
std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

bool has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Succeeds only when the whole text is one number: "12a", an empty text and a value beyond 64 bits
// all give nullopt. The leading '+' is removed because std::from_chars does not accept one.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<double> parseReal(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The result is a view into the argument, so the text behind it must outlive it; callers that pass
// a temporary copy the result into a string in the same statement.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A default as SQLite keeps it (the text of the expression) back as a value.
Variant parseDefault(const Variant& stored) {
    if (stored.isNull())
        return {};
    const std::string text(trimmed(stored.toString()));
    if (upper(text) == "NULL")
        return {};
    // Quoted text is recognised before numbers are tried, so the default '5' stays text while 5
    // becomes an integer.
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
        std::string value;
        // Copies what is between the outer quotes. After a copied quote the index skips its
        // double, so 'it''s' gives it's.
        for (std::size_t i = 1; i + 1 < text.size(); ++i) {
            value += text[i];
            if (text[i] == '\'')
                ++i;
        }
        return Variant(value);
    }
    // Integers are tried first so that 5 does not become 5.0; one too large for 64 bits fails here
    // and is read as a real below.
    if (const auto number = parseInteger(text))
        return Variant(*number);
    if (const auto number = parseReal(text))
        return Variant(*number);
    // Any other expression, such as CURRENT_TIMESTAMP, comes back as its own text.
    return Variant(text);
}

// Null gives an empty string, which is no valid DEFAULT clause, so columnSql calls this only for a
// default that is not Null.
std::string defaultSql(const Variant& value) {
    switch (value.type()) {
    case VariantType::Null:
        return {};
    case VariantType::Integer:
        return std::to_string(*value.integer());
    case VariantType::Boolean:
        // The same -1 and 0 that toStorage writes for booleans.
        return *value.boolean() ? "-1" : "0";
    case VariantType::Double: {
        char buffer[40];
        // 17 significant digits are enough to read the same double back: 0.1 is written as
        // 0.10000000000000001. A whole value loses its point, so 2.0 is written as 2 and
        // parseDefault returns it as an integer.
        std::snprintf(buffer, sizeof buffer, "%.17g", *value.real());
        return buffer;
    }
    case VariantType::DateTime:
    case VariantType::Text: {
        // DDL cannot take parameters: the one literal this layer writes, quoted by the SQL rule.
        const std::string text = value.toString();
        // SQLite reads SQL text only up to the first NUL, which would cut the statement off inside
        // the literal.
        if (text.find('\0') != std::string::npos)
            raiseError(errors::invalidArgument, "A default value cannot hold a NUL character.");
        std::string quoted = "'";
        for (const char c : text) {
            quoted += c;
            if (c == '\'')
                quoted += '\'';
        }
        return quoted + "'";
    }
    case VariantType::Blob:
        break;
    }
    raiseError(errors::invalidArgument, "A default value must be a number, a boolean, a date or text.");
}

// Each name returned here must lead fieldTypeOf back to the same field type, either by its list of
// names or, for INT and DOUBLE, by affinity. A new type needs a case in both.
std::string typeSql(const FieldDef& field) {
    switch (field.type) {
    case FieldType::Boolean:
        return "BOOLEAN";
    case FieldType::Byte:
        return "TINYINT";
    case FieldType::Integer:
        return "SMALLINT";
    case FieldType::Long:
        // Not "INTEGER": that would make a one-field primary key the row id.
        return "INT";
    case FieldType::Currency:
        return "CURRENCY";
    case FieldType::Single:
        return "REAL";
    case FieldType::Double:
        return "DOUBLE";
    case FieldType::Date:
        return "DATETIME";
    case FieldType::Text:
        return "VARCHAR(" + std::to_string(field.size > 0 ? field.size : 255) + ")";
    case FieldType::LongBinary:
        return "BLOB";
    case FieldType::Memo:
        return "LONGTEXT";
    }
    raiseError(errors::invalidArgument, "Field '" + field.name + "' has no valid type.");
}

// Builds the parenthesised column list used for primary keys and for CREATE INDEX, in the order of
// index.fields, which is the order of the key. A field the table lacks is refused here with the
// layer's own error number, before any SQL runs.
std::string indexFieldsSql(const TableDef& table, const IndexDef& index) {
    if (index.fields.empty())
        raiseError(errors::invalidArgument, "Index '" + index.name + "' has no fields.");
    std::string sql = "(";
    for (std::size_t i = 0; i < index.fields.size(); ++i) {
        const auto& field = index.fields[i];
        if (std::none_of(table.fields.begin(), table.fields.end(),
                         [&](const FieldDef& f) { return equalsNoCase(f.name, field.name); }))
            raiseError(errors::itemNotFound, "Index '" + index.name + "' names no field '" + field.name + "'.");
        sql += (i ? ", " : "") + quoteName(field.name) + (field.descending ? " DESC" : "");
    }
    return sql + ")";
}

// The name SQLite keeps for an index: index names are per table in the engine, per file in SQLite.
std::string storedIndexName(std::string_view table, std::string_view index) {
    quoteName(table);
    quoteName(index);
    // Index ByDate of table Orders is kept as Orders.ByDate, so two tables can each have an index
    // ByDate in one file.
    return std::string(table) + "." + std::string(index);
}

std::string primaryKeyConstraintName(const std::string& createSql) {
    // The name is taken from the CREATE TABLE text, bare or in double quotes, brackets or
    // backticks. A key without a named constraint gets primaryKeyName. The pattern is static
    // because compiling a regex is costly and this runs for each table read.
    static const std::regex pattern(R"(CONSTRAINT\s+("(?:[^"]|"")+"|\[[^\]]+\]|`[^`]+`|\w+)\s+PRIMARY\s+KEY)",
                                    std::regex::icase);
    std::smatch match;
    if (!std::regex_search(createSql, match, pattern))
        return std::string(primaryKeyName);
    std::string name = match[1].str();
    if (name.front() == '"' || name.front() == '[' || name.front() == '`') {
        name = name.substr(1, name.size() - 2);
        // Turns each doubled quote into one. The search resumes after the quote that was kept, so
        // four quotes in a row become two rather than one.
        for (std::size_t at = name.find("\"\""); at != std::string::npos; at = name.find("\"\"", at + 1))
            name.erase(at, 1);
    }
    return name;
}

// Every write of every kind (recordsets, INSERT and UPDATE statements, copies between tables) meets
// the size. length() ends at a NUL, so a text holding one is measured in bytes (see textWidth).
std::string widthCheckSql(const FieldDef& field) {
    const std::string name = quoteName(field.name);
    const std::string size = std::to_string(field.size > 0 ? field.size : 255);
    // A text has at least as many bytes as characters, so one that fits in bytes passes at once.
    // With size 5, "naïve" takes 6 bytes and fails the first test, but passes the second with 5
    // characters and no NUL. For Null the whole condition is Null, which SQLite accepts. The
    // constraint's name is what raise looks for to report fieldTooSmall.
    return " CONSTRAINT " + quoteIdentifier(textWidthConstraint) + " CHECK (length(CAST(" + name + " AS BLOB)) <= " +
           size + " OR (instr(" + name + ", char(0)) = 0 AND length(" + name + ") <= " + size + "))";
}

// The self-numbering field: the row id under the primary key's name.
std::string autoIncrementSql(const FieldDef& field, const IndexDef* primary) {
    // SQLite allows AUTOINCREMENT only on a column that is the row id, so the key must be this one
    // field, ascending. With a one-field key required, a second self-numbering field in the same
    // table is refused here too.
    if (field.type != FieldType::Long || primary == nullptr || primary->fields.size() != 1 ||
        !equalsNoCase(primary->fields.front().name, field.name) || primary->fields.front().descending ||
        !field.defaultValue.isNull())
        raiseError(errors::invalidArgument, "Field '" + field.name +
                                                "' can number itself only as its table's one-field primary key, "
                                                "a Long without a default.");
    // The type must be spelled INTEGER here, unlike the INT of typeSql, for the column to become
    // the row id. AUTOINCREMENT also keeps the numbers of deleted rows from being given out again.
    return quoteName(field.name) + " INTEGER CONSTRAINT " + quoteName(primary->name) + " PRIMARY KEY AUTOINCREMENT";
}

} // namespace

// The order of the tests decides names that match more than one: "FLOATING POINT" contains INT and
// so is Integer, not Real.
Affinity affinityOf(std::string_view declType) {
    const std::string type = upper(declType);
    if (has(type, "INT"))
        return Affinity::Integer;
    if (has(type, "CHAR") || has(type, "CLOB") || has(type, "TEXT"))
        return Affinity::Text;
    if (type.empty() || has(type, "BLOB"))
        return Affinity::Blob;
    if (has(type, "REAL") || has(type, "FLOA") || has(type, "DOUB"))
        return Affinity::Real;
    return Affinity::Numeric;
}

FieldType fieldTypeOf(std::string_view declType, int& size) {
    const std::string type(trimmed(upper(declType)));
    // Without a parenthesis find returns npos and the whole type is the base; "VARCHAR (50)" gives
    // VARCHAR, with the space trimmed.
    const std::string base(trimmed(std::string_view(type).substr(0, type.find('('))));
    // Sets the size along with the type, so that no return path leaves the caller's size unset.
    auto sized = [&](FieldType fieldType, int bytes) {
        size = bytes;
        return fieldType;
    };
    // The known names are tested before affinity, which is too coarse for them: BOOLEAN and
    // DATETIME have numeric affinity and would end as Double, TINYINT as Long.
    if (base == "BOOLEAN" || base == "BIT" || base == "YESNO" || base == "LOGICAL")
        return sized(FieldType::Boolean, 1);
    if (base == "TINYINT" || base == "BYTE")
        return sized(FieldType::Byte, 1);
    if (base == "SMALLINT" || base == "SHORT" || base == "INTEGER2")
        return sized(FieldType::Integer, 2);
    if (base == "CURRENCY" || base == "MONEY")
        return sized(FieldType::Currency, 8);
    if (base == "REAL" || base == "SINGLE" || base == "FLOAT4")
        return sized(FieldType::Single, 4);
    if (base == "DATETIME" || base == "DATE" || base == "TIME" || base == "TIMESTAMP")
        return sized(FieldType::Date, 8);
    if (base == "LONGTEXT" || base == "MEMO" || base == "CLOB" || base == "NOTE")
        return sized(FieldType::Memo, 0);
    if (base == "BLOB" || base == "LONGBINARY" || base == "IMAGE" || base == "OLEOBJECT")
        return sized(FieldType::LongBinary, 0);
    if (base == "VARCHAR" || base == "CHAR" || base == "TEXT" || base == "NVARCHAR" || base == "NCHAR" ||
        base == "CHARACTER" || base == "STRING") {
        const auto open = type.find('(');
        if (open != std::string::npos) {
            const auto close = type.find(')', open);
            // VARCHAR(40) gives size 40. Anything but a single integer between the parentheses, as
            // in VARCHAR(10,2), falls back to 255, the size typeSql also uses when none is set.
            if (const auto n = parseInteger(trimmed(std::string_view(type).substr(open + 1, close - open - 1))))
                return sized(FieldType::Text, static_cast<int>(*n));
        }
        return sized(FieldType::Text, 255);
    }
    // Names not listed above are judged by affinity: INT, which typeSql writes for Long, arrives
    // here and gives Long, while DOUBLE and DECIMAL(10,2) reach the last line and give Double.
    switch (affinityOf(type)) {
    case Affinity::Integer:
        return sized(FieldType::Long, 4);
    case Affinity::Text:
        return sized(FieldType::Memo, 0);
    case Affinity::Blob:
        // A column declared without a type has blob affinity too, but is shown as Memo rather than
        // LongBinary.
        return type.empty() ? sized(FieldType::Memo, 0) : sized(FieldType::LongBinary, 0);
    case Affinity::Real:
    case Affinity::Numeric:
        break;
    }
    return sized(FieldType::Double, 8);
}

// Converts only a value that has the expected form. A text in a date field that fromIso cannot
// read, or a text in a boolean field, is returned as stored instead of raising an error.
Variant present(const Variant& stored, FieldType type) {
    if (type == FieldType::Boolean) {
        if (const auto* number = stored.integer())
            return Variant(*number != 0);
        if (const auto* number = stored.real())
            return Variant(*number != 0.0);
    }
    if (type == FieldType::Date) {
        if (const auto* text = stored.text()) {
            if (const auto when = DateTime::fromIso(*text))
                return Variant(*when);
        }
    }
    return stored;
}

Variant storeAs(const Variant& value, FieldType type) {
    // Any number other than zero becomes -1, so 1, 5 and 0.5 are all stored as the same true value
    // and match one another in comparisons and keys.
    if (type == FieldType::Boolean && (value.integer() || value.real()))
        return Variant(value.toDouble() != 0.0 ? -1 : 0);
    return toStorage(value);
}

Variant withAffinity(const Variant& stored, Affinity affinity) {
    switch (affinity) {
    case Affinity::Text:
        if (stored.integer())
            return Variant(stored.toString());
        if (const auto* number = stored.real()) {
            // The '!' flag of SQLite's own printf keeps a decimal point, so 2.0 becomes "2.0" and
            // not "2", as it would in a text column. The buffer belongs to SQLite and is freed
            // with sqlite3_free once it has been copied.
            char* text = sqlite3_mprintf("%!.15g", *number);
            Variant result{std::string(text)};
            sqlite3_free(text);
            return result;
        }
        return stored;
    case Affinity::Integer:
    case Affinity::Real:
    case Affinity::Numeric:
        if (const auto* text = stored.text()) {
            const auto value = trimmed(*text);
            // Real affinity skips the integer attempt so that "12" becomes 12.0. Under the others
            // "12" becomes the integer 12, "1.5" a double, and "abc" stays text.
            if (affinity != Affinity::Real) {
                if (const auto number = parseInteger(value))
                    return Variant(*number);
            }
            if (const auto number = parseReal(value))
                return Variant(*number);
        }
        // The conversion rounds as a REAL column does: 9007199254740993 becomes 9007199254740992.
        if (const auto* number = stored.integer(); number && affinity == Affinity::Real)
            return Variant(static_cast<double>(*number));
        return stored;
    case Affinity::Blob:
        break;
    }
    return stored;
}

// Returns -1, 0 or 1. The rank of the type decides first, and values are compared only within one
// rank; two Nulls reach the default case and are equal. This must agree with the order SQLite
// keeps in its indexes, including the NOCASE collation that columnSql gives text columns.
int compareStored(const Variant& a, const Variant& b) {
    auto rank = [](const Variant& v) {
        switch (v.type()) {
        case VariantType::Null:
            return 0;
        case VariantType::Integer:
        case VariantType::Double:
        case VariantType::Boolean:
            return 1;
        case VariantType::Text:
        case VariantType::DateTime:
            return 2;
        case VariantType::Blob:
            return 3;
        }
        return 3;
    };
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 1: {
        // Two integers are compared as integers, with no conversion; only a pair with another
        // numeric type goes through floating point, where 1 and 1.0 are equal.
        if (a.integer() && b.integer())
            return *a.integer() < *b.integer() ? -1 : (*a.integer() > *b.integer() ? 1 : 0);
        // long double holds every 64-bit integer exactly.
        const auto x = a.integer() ? static_cast<long double>(*a.integer()) : static_cast<long double>(a.toDouble());
        const auto y = b.integer() ? static_cast<long double>(*b.integer()) : static_cast<long double>(b.toDouble());
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 2: {
        const std::string x = a.toString();
        const std::string y = b.toString();
        const int common = static_cast<int>(std::min(x.size(), y.size()));
        // Folds ASCII letters only, as NOCASE does, so É and é differ. When the common part is
        // equal the shorter text comes first: "abc" against "ABCD" compares three characters, then
        // 3 with 4, and gives -1.
        const int c = sqlite3_strnicmp(x.data(), y.data(), common);
        if (c != 0)
            return c < 0 ? -1 : 1;
        return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
    }
    case 3: {
        const Blob& x = *a.blob();
        const Blob& y = *b.blob();
        // Compares byte by byte, and a blob that is the start of a longer one comes before it: 01
        // sorts before 01 00.
        const auto c = std::lexicographical_compare_three_way(x.begin(), x.end(), y.begin(), y.end());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default:
        return 0;
    }
}

int TableInfo::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        if (equalsNoCase(def.fields[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

const IndexDef* TableInfo::findIndex(std::string_view name) const {
    for (const auto& index : def.indexes) {
        if (equalsNoCase(index.name, name))
            return &index;
    }
    // Tried only after the real names, so an index that is itself called this wins over the
    // primary key. The pointer returned here or above points into def.indexes and is valid only
    // while this TableInfo lives.
    if (equalsNoCase(name, primaryKeyName)) {
        for (const auto& index : def.indexes) {
            if (index.primary)
                return &index;
        }
    }
    return nullptr;
}

// Returns the spelling kept in the schema, which callers need for readTable: that looks the name
// up exactly, and uses it as the key of its cache.
std::optional<std::string> findTable(Connection& connection, std::string_view name) {
    Statement query(connection, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE",
                    Operation::Read);
    query.bind(1, Variant(name));
    if (!query.step())
        return std::nullopt;
    return query.columnText(0);
}

// SQLite's own tables, such as sqlite_sequence, which it makes for AUTOINCREMENT, are listed too;
// readTable marks them as system tables.
std::vector<std::string> tableNames(Connection& connection) {
    Statement query(connection, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid", Operation::Read);
    std::vector<std::string> names;
    while (query.step())
        names.push_back(query.columnText(0));
    return names;
}

std::int64_t schemaVersion(Connection& connection) {
    // Reading the schema table makes the connection notice another connection's change of the
    // schema (statements prepared after it then see the new one); the version is read after that.
    // Once is enough inside a write transaction: no other connection changes the schema meanwhile.
    if (!connection.schemaNoticed) {
        Statement notice(connection, "SELECT count(*) FROM sqlite_schema", Operation::Read);
        notice.step();
        // Outside a transaction, or on a read-only connection, the flag stays false and the next
        // call reads the schema table again. schemaChanging clears it, and so does
        // transactionEnded at depth 0.
        connection.schemaNoticed = connection.depth > 0 && !connection.readOnly();
    }
    Statement query(connection, "PRAGMA schema_version", Operation::Read);
    return query.step() ? query.columnInteger(0) : 0;
}

namespace {

// The name must be spelled as stored, since the lookup is exact. The queries up to the index list
// sit in blocks of their own, so each Statement is destroyed, which resets it and hands it back to
// the connection, before the next one starts.
TableInfo readTableFromSchema(Connection& connection, const std::string& storedName) {
    TableInfo info;
    info.def.name = storedName;
    info.def.system = storedName.size() >= 7 && equalsNoCase(std::string_view(storedName).substr(0, 7), "sqlite_");

    std::string createSql;
    {
        Statement query(connection, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?", Operation::Read);
        query.bind(1, Variant(storedName));
        if (!query.step())
            raiseError(errors::tableNotFound, "The database engine cannot find the table '" + storedName + "'.");
        createSql = query.columnText(0);
        static const std::regex withoutRowId(R"(\)\s*WITHOUT\s+ROWID)", std::regex::icase);
        info.hasRowId = !std::regex_search(createSql, withoutRowId);
    }

    std::vector<std::pair<int, std::string>> keyParts; // (position in the primary key, field)
    {
        Statement query(connection,
                        "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid",
                        Operation::Read);
        query.bind(1, Variant(storedName));
        while (query.step()) {
            FieldDef field;
            field.name = query.columnText(0);
            // Added in the same pass as the field, which keeps declTypes parallel to def.fields.
            info.declTypes.push_back(query.columnText(1));
            field.type = fieldTypeOf(info.declTypes.back(), field.size);
            field.required = query.columnInteger(2) != 0;
            // The expression is parsed first and then shown by the field's type: a BOOLEAN column
            // with DEFAULT -1 gives the integer -1, then true.
            field.defaultValue = present(parseDefault(query.column(3)), field.type);
            // The pk column is 0 for a field outside the key, and otherwise its position in the
            // key counted from 1, which can differ from the order of the columns.
            if (query.columnInteger(4) > 0)
                keyParts.emplace_back(static_cast<int>(query.columnInteger(4)), field.name);
            info.def.fields.push_back(std::move(field));
        }
    }

    struct Listed {
        std::string name;
        bool unique;
        std::string origin;
    };
    std::vector<Listed> listed;
    {
        // The join is there for the order: indexes come in the order of their entries in
        // sqlite_schema. The origin is "pk" for an index that backs the primary key.
        Statement query(connection,
                        "SELECT s.name, l.\"unique\", l.origin FROM sqlite_schema s "
                        "JOIN pragma_index_list(?) l ON l.name = s.name "
                        "WHERE s.type = 'index' ORDER BY s.rowid",
                        Operation::Read);
        query.bind(1, Variant(storedName));
        while (query.step())
            listed.push_back({query.columnText(0), query.columnInteger(1) != 0, query.columnText(2)});
    }

    IndexDef primary;
    primary.name = primaryKeyConstraintName(createSql);
    primary.unique = true;
    primary.primary = true;
    // If a listed index backs the key, the loop below builds the primary key from it, with its
    // field order and directions; otherwise it is built here from keyParts.
    const bool keyIsIndex = std::any_of(listed.begin(), listed.end(), [](const Listed& l) { return l.origin == "pk"; });
    if (!keyIsIndex && !keyParts.empty()) {
        // INTEGER PRIMARY KEY: the key is the row id itself and has no index of its own.
        std::sort(keyParts.begin(), keyParts.end());
        for (const auto& part : keyParts)
            primary.fields.push_back({part.second, false});
        info.def.indexes.push_back(primary);
        // The row id numbers the rows added without it.
        info.def.fields[static_cast<std::size_t>(info.fieldIndex(keyParts.front().second))].autoIncrement = true;
    }

    // Undoes storedIndexName: for table Orders, Orders.ByDate becomes ByDate. An index without the
    // prefix, such as sqlite_autoindex_Orders_1 made by SQLite for a UNIQUE constraint, keeps its
    // full name.
    const std::string prefix = storedName + ".";
    for (const auto& entry : listed) {
        IndexDef index;
        index.unique = entry.unique;
        index.primary = entry.origin == "pk";
        if (index.primary)
            index.name = primary.name;
        else if (entry.name.size() > prefix.size() && equalsNoCase(entry.name.substr(0, prefix.size()), prefix))
            index.name = entry.name.substr(prefix.size());
        else
            index.name = entry.name;
        // key = 1 leaves out the columns SQLite appends to an index to find the row, which are not
        // part of its definition.
        Statement query(connection, "SELECT cid, name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno",
                        Operation::Read);
        query.bind(1, Variant(entry.name));
        bool expression = false;
        while (query.step()) {
            if (query.columnInteger(0) < 0)
                expression = true;
            index.fields.push_back({query.columnText(1), query.columnInteger(2) != 0});
        }
        if (expression)
            continue; // an index on expressions has no fields to seek on
        // Puts the primary key first in def.indexes, where the other branch above also leaves it.
        if (index.primary)
            info.def.indexes.insert(info.def.indexes.begin(), std::move(index));
        else
            info.def.indexes.push_back(std::move(index));
    }
    return info;
}

} // namespace

std::shared_ptr<const TableInfo> readTable(Connection& connection, const std::string& storedName) {
    // The version is read before the definition. If another connection changes the schema in
    // between, the entry is kept under the older version, and the next call finds a mismatch and
    // reads again.
    const std::int64_t version = schemaVersion(connection);
    if (const auto cached = connection.tables.find(storedName);
        cached != connection.tables.end() && cached->second.schemaVersion == version)
        return cached->second.info;
    auto info = std::make_shared<const TableInfo>(readTableFromSchema(connection, storedName));
    // Reached only when the read succeeded, so a table that was not found leaves no entry. Callers
    // share ownership of the definition and may go on using it after the cache drops or replaces
    // it.
    connection.tables[storedName] = {version, info};
    return info;
}

// A self-numbering field is refused because its SQL depends on the table's primary index, which is
// not known here; createTableSql sends such fields to autoIncrementSql instead.
std::string columnSql(const FieldDef& field) {
    if (field.autoIncrement)
        raiseError(errors::invalidArgument,
                   "Field '" + field.name + "' can number itself only as its table's one-field primary key.");
    std::string sql = quoteName(field.name) + " " + typeSql(field);
    // Makes SQLite compare and index these columns without regard to ASCII case, the order
    // compareStored reproduces.
    if (field.type == FieldType::Text || field.type == FieldType::Memo)
        sql += " COLLATE NOCASE";
    if (field.required)
        sql += " NOT NULL";
    if (!field.defaultValue.isNull())
        sql += " DEFAULT " + defaultSql(field.defaultValue);
    // Memo has no size and so gets no check.
    if (field.type == FieldType::Text)
        sql += widthCheckSql(field);
    return sql;
}

std::string createTableSql(const TableDef& table) {
    if (table.fields.empty())
        raiseError(errors::invalidArgument, "Table '" + table.name + "' has no fields.");
    const IndexDef* primary = nullptr;
    // The primary index is looked up before any field is written because autoIncrementSql needs
    // it. Other indexes do not appear in the result and need createIndexSql.
    for (const auto& index : table.indexes) {
        if (!index.primary)
            continue;
        if (primary != nullptr)
            raiseError(errors::invalidArgument, "Table '" + table.name + "' has more than one primary index.");
        primary = &index;
    }
    std::string sql = "CREATE TABLE " + quoteName(table.name) + " (";
    bool keyIsCounter = false;
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const FieldDef& field = table.fields[i];
        // Names that differ only in ASCII case count as the same field, as they do for SQLite.
        for (std::size_t j = 0; j < i; ++j) {
            if (equalsNoCase(table.fields[j].name, field.name))
                raiseError(errors::invalidArgument, "Field '" + field.name + "' is defined twice.");
        }
        keyIsCounter = keyIsCounter || field.autoIncrement;
        sql += (i ? ", " : "") + (field.autoIncrement ? autoIncrementSql(field, primary) : columnSql(field));
    }
    // A self-numbering field already carries PRIMARY KEY in its own definition, and SQLite refuses
    // a table with two.
    if (primary != nullptr && !keyIsCounter)
        sql += ", CONSTRAINT " + quoteName(primary->name) + " PRIMARY KEY " + indexFieldsSql(table, *primary);
    return sql + ")";
}

// The stored name is quoted as a whole, so the dot in Orders.ByDate is part of one identifier and
// does not separate a schema from a name. index.primary is not looked at here: the primary key
// belongs to createTableSql.
std::string createIndexSql(const TableDef& table, const IndexDef& index) {
    return std::string(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
           quoteIdentifier(storedIndexName(table.name, index.name)) + " ON " + quoteIdentifier(table.name) + " " +
           indexFieldsSql(table, index);
}

} // namespace platform::dao::detail
