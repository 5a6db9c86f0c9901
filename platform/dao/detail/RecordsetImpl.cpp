/*
 * Keeps a recordset as a list of rows in memory, with position_ as the cursor that the move, seek
 * and find methods shift. Opening ends in load, which fills the list from a table, sorted by the
 * chosen index, or from a SELECT whose column layout is cached on the connection. Rows that have a
 * row id are read one at a time when needed, except in snapshots; other rows are copied at load
 * and cannot be changed. An edit runs from addNew or edit through setValue to update, which writes
 * the changed fields and puts the row in its place in the list; moving away drops an unfinished
 * edit. The list is rebuilt only by load, so rows added over other connections appear after
 * requery or setIndex.
 */
#include "RecordsetImpl.h"

#include "platform/dao/DaoError.h"

#include <algorithm>
#include <unordered_set>

namespace platform::dao::detail {

namespace {

// Words of a statement in upper case, outside strings, quoted names and comments.
std::vector<std::string> words(std::string_view sql, std::size_t limit = std::string_view::npos) {
    std::vector<std::string> result;
    std::size_t i = 0;
    // Steps past the closing mark, or past the end of the text when it is missing, which ends the
    // scan. A doubled quote inside a string needs no special case: the first one closes the string
    // and the second opens another.
    auto skipTo = [&](char close) {
        for (++i; i < sql.size() && sql[i] != close; ++i) {
        }
        ++i;
    };
    while (i < sql.size() && result.size() < limit) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            skipTo(c);
        } else if (c == '[') {
            skipTo(']');
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            // Stops on the line break, which the last branch then steps over. With no line break i
            // becomes npos and the scan ends.
            i = sql.find('\n', i);
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            i = sql.find("*/", i + 2);
            i = i == std::string_view::npos ? i : i + 2;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
            std::string word;
            for (; i < sql.size() && ((sql[i] >= 'A' && sql[i] <= 'Z') || (sql[i] >= 'a' && sql[i] <= 'z') ||
                                      (sql[i] >= '0' && sql[i] <= '9') || sql[i] == '_');
                 ++i)
                word += static_cast<char>(sql[i] >= 'a' && sql[i] <= 'z' ? sql[i] - 'a' + 'A' : sql[i]);
            result.push_back(std::move(word));
            // i already stands on the first character after the word, so the loop goes on without
            // another step.
            continue;
        } else {
            ++i;
        }
    }
    return result;
}

// Where the first word ends: the rows of a SELECT get their row id put right after it.
std::size_t endOfFirstWord(std::string_view sql) {
    // For "SELECT a FROM t" the result is 6, and the caller builds "SELECT _rowid_, a FROM t" from
    // it. The text must hold something other than white space, since a blank one gives npos; the
    // caller has by then found SELECT as its first word.
    const auto start = sql.find_first_not_of(" \t\r\n");
    auto end = start;
    while (end < sql.size() && ((sql[end] >= 'A' && sql[end] <= 'Z') || (sql[end] >= 'a' && sql[end] <= 'z')))
        ++end;
    return end;
}

// A SELECT whose rows are not rows of its table (grouped, distinct, combined) is read-only.
bool rowsAreTableRows(std::string_view sql) {
    // Works on words alone, so a column that is called Over without quotes also makes the rows
    // read-only. A statement that begins with WITH fails the first test. Aggregates without GROUP
    // BY pass here and are turned away in describeSelect, because their columns have no origin.
    const auto all = words(sql);
    if (all.empty() || all.front() != "SELECT")
        return false;
    static const std::vector<std::string> grouping{"GROUP", "DISTINCT", "UNION", "INTERSECT", "EXCEPT", "HAVING",
                                                   "WINDOW", "OVER"};
    return std::none_of(all.begin(), all.end(), [](const std::string& word) {
        return std::find(grouping.begin(), grouping.end(), word) != grouping.end();
    });
}

// A name as the engine compares names: ASCII letters in lower case.
std::string foldedName(std::string_view name) {
    // Bytes outside A to Z stay as they are, so accented letters must match exactly. Names are
    // folded the same way when the map is built and when it is searched.
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

// Recordsets' shapes kept for their texts at most; past it the connection starts afresh.
constexpr std::size_t MostSelectShapes = 256;

// The first column of each name, by its folded name.
std::shared_ptr<const std::unordered_map<std::string, int>> namesOf(const std::vector<Column>& columns) {
    auto names = std::make_shared<std::unordered_map<std::string, int>>();
    names->reserve(columns.size());
    // try_emplace leaves an existing entry alone, so with duplicate names the leftmost column
    // wins.
    for (std::size_t i = 0; i < columns.size(); ++i)
        names->try_emplace(foldedName(columns[i].name), static_cast<int>(i));
    return names;
}

[[noreturn]] void noCurrentRecord() { raiseError(errors::noCurrentRecord, "No current record."); }

} // namespace

std::string firstWord(std::string_view sql) {
    const auto found = words(sql, 1);
    return found.empty() ? std::string() : found.front();
}

bool isStatement(std::string_view source) {
    if (!isSafeName(source))
        return true;
    // A safe name of several words is a table name unless it begins like a statement.
    static const std::vector<std::string> starts{"SELECT", "WITH",   "VALUES", "INSERT",  "UPDATE",   "DELETE",
                                                 "REPLACE", "CREATE", "ALTER",  "DROP",    "PRAGMA",   "EXPLAIN",
                                                 "BEGIN",  "COMMIT", "END",    "ROLLBACK", "SAVEPOINT", "RELEASE",
                                                 "ATTACH", "DETACH", "VACUUM", "ANALYZE", "REINDEX"};
    // Two words are enough to decide. A table called Values stays a table name because it is a
    // single word, and "Order Details" does because ORDER is not among the starts.
    const auto found = words(source, 2);
    return found.size() > 1 && std::find(starts.begin(), starts.end(), found.front()) != starts.end();
}

RecordsetImpl::RecordsetImpl(std::shared_ptr<Connection> connection, RecordsetType type, bool readOnly,
                             Params params)
    : connection_(std::move(connection)), type_(type), readOnly_(readOnly), params_(std::move(params)) {}

std::unique_ptr<RecordsetImpl> RecordsetImpl::open(std::shared_ptr<Connection> connection, std::string_view source,
                                                   RecordsetType type, const Params& params, int options) {
    if (type != dbOpenTable && type != dbOpenDynaset && type != dbOpenSnapshot)
        raiseError(errors::invalidArgument, "Invalid recordset type.");
    // The mask leaves the bits other than dbReadOnly; a single one of them rejects the call rather
    // than being ignored.
    if ((options & ~dbReadOnly) != 0)
        raiseError(errors::invalidArgument, "Invalid recordset option.");
    connection->db();
    // Uses new because the constructor is private and make_unique cannot reach it. A snapshot is
    // read-only whatever the options say.
    std::unique_ptr<RecordsetImpl> impl(
        new RecordsetImpl(std::move(connection), type, (options & dbReadOnly) != 0 || type == dbOpenSnapshot, params));
    const bool isSql = isStatement(source);
    if (type == dbOpenTable) {
        if (isSql)
            raiseError(errors::invalidOperation, "A table-type recordset opens on a table name, not a statement.");
        if (!params.empty())
            raiseError(errors::invalidArgument, "A table-type recordset takes no parameters.");
        impl->openTable(source);
    } else {
        impl->openSelect(isSql ? std::string(source) : "SELECT * FROM " + quoteName(source));
    }
    return impl;
}

// Leaves sql_ empty, which is how load knows to read the table itself, and materialized_ false, so
// that values are fetched by row id when they are asked for.
void RecordsetImpl::openTable(std::string_view name) {
    const auto stored = findTable(*connection_, name);
    if (!stored)
        raiseError(errors::tableNotFound, "The database engine cannot find the table '" + std::string(name) + "'.");
    table_ = readTable(*connection_, *stored);
    // Fetching, updating and deleting a row here go by _rowid_, so a table without it cannot serve
    // as a table-type recordset.
    if (!table_->hasRowId)
        raiseError(errors::notSupported, "Table '" + *stored + "' has no row ids and cannot open as a table.");
    keyed_ = true;
    auto fields = std::make_shared<std::vector<Column>>();
    // One column per table field, in the same order. setIndex relies on this: it stores field
    // positions of the table in indexColumns_, and they are later used as positions in columns().
    for (std::size_t i = 0; i < table_->def.fields.size(); ++i) {
        const auto& field = table_->def.fields[i];
        fields->push_back({field.name, field.name, table_->def.name, field.type, field.size});
    }
    columns_ = std::move(fields);
    columnByName_ = namesOf(columns());
    load();
}

void RecordsetImpl::openSelect(std::string_view sql) {
    // The schema version is part of what makes a cached shape valid. After a change to the schema
    // the stored version no longer matches, and the entry for this text is worked out anew and
    // overwritten.
    const std::int64_t version = schemaVersion(*connection_);
    std::shared_ptr<const SelectShape> shape;
    if (const auto cached = connection_->selects.find(std::string(sql));
        cached != connection_->selects.end() && cached->second.schemaVersion == version)
        shape = cached->second.shape;
    else {
        shape = describeSelect(sql);
        // Recordsets that are open keep their shapes alive through their own shared pointers, so
        // emptying the cache costs later opens some work and leaves the open ones untouched.
        if (connection_->selects.size() >= MostSelectShapes)
            connection_->selects.clear();
        connection_->selects[std::string(sql)] = {version, shape};
    }
    sql_ = shape->sql;
    table_ = shape->table;
    keyed_ = shape->keyed;
    // This pointer refers to the columns inside the shape and shares ownership of the whole shape,
    // so the columns outlive their removal from the cache without being copied.
    columns_ = std::shared_ptr<const std::vector<Column>>(shape, &shape->columns);
    columnByName_ = shape->columnByName;
    // Shared and changeable: a statement text made by one recordset is reused by the others with
    // the same shape.
    rowStatements_ = shape->rowStatements;
    // Without a row id there is nothing to fetch a row by later, and a snapshot must keep the
    // values it first read. In both cases the values are stored in the rows.
    materialized_ = !keyed_ || type_ == dbOpenSnapshot;
    load();
}

// Prepares the statement to learn its columns but does not step it, so no row is read. Whether the
// rows can be updated is decided in stages, and oneTable can only go from true to false: first by
// the words of the text, then by the origin of the columns, then by trying out the row id.
std::shared_ptr<const SelectShape> RecordsetImpl::describeSelect(std::string_view sql) const {
    auto shape = std::make_shared<SelectShape>();
    shape->sql = std::string(sql);
    Statement probe(*connection_, shape->sql, Operation::Read, false, false);
    if (!probe.readOnly() || probe.columnCount() == 0)
        raiseError(errors::invalidOperation, "A recordset opens on a SELECT statement.");
    probe.bindAll(params_);

    std::vector<Column>& columns = shape->columns;
    std::string table;
    bool oneTable = rowsAreTableRows(shape->sql);
    for (int i = 0; i < probe.columnCount(); ++i) {
        Column column;
        column.name = probe.columnName(i);
        column.origin = probe.columnOrigin(i);
        column.type = fieldTypeOf(probe.columnDeclType(i), column.size);
        column.table = probe.columnTable(i);
        // One computed column is enough to make the recordset read-only: in "SELECT a, b + 1 FROM
        // t" the second column has no origin. The same goes for a column from a second table.
        if (column.table.empty() || column.origin.empty() || (!table.empty() && !equalsNoCase(table, column.table)))
            oneTable = false;
        table = column.table;
        columns.push_back(std::move(column));
    }
    // The same name from two tables of a join: each is named "table.field", as the engine did.
    std::unordered_map<std::string, int> uses;
    // Counting has to finish before the renaming starts, as the count is looked up by the name
    // still unchanged. If Orders and Items both give Id, the count is 2 and the columns become
    // "Orders.Id" and "Items.Id"; plain "Id" is then no longer found. A computed column has no
    // table and keeps its name.
    for (const auto& column : columns)
        ++uses[foldedName(column.name)];
    for (auto& column : columns) {
        if (uses[foldedName(column.name)] > 1 && !column.table.empty())
            column.name = column.table + "." + column.name;
    }
    // Built after the renaming, so that the map holds the names callers see.
    shape->columnByName = namesOf(columns);
    if (oneTable) {
        // The row id tells which row of the table each result row is; a query over several tables,
        // a view or a subquery has none (or an ambiguous one) and stays read-only.
        const auto at = endOfFirstWord(shape->sql);
        const std::string withRowId = shape->sql.substr(0, at) + " _rowid_," + shape->sql.substr(at);
        try {
            Statement check(*connection_, withRowId, Operation::Read, false, false);
            // Exactly one more column than before shows that the row id went in as a column of its
            // own and moved the others by one, which loadSelect counts on.
            oneTable = check.columnCount() == probe.columnCount() + 1;
        } catch (const DaoError& e) {
            // A lock says nothing about the statement itself. If it were taken as a refusal, a
            // read-only shape would be cached and kept for as long as the schema stays the same.
            if (e.isLock())
                throw;
            oneTable = false;
        }
        if (oneTable) {
            const auto stored = findTable(*connection_, table);
            oneTable = stored.has_value();
            if (oneTable) {
                shape->table = readTable(*connection_, *stored);
                oneTable = shape->table->hasRowId;
            }
        }
        // The changed text, the table and keyed go together: either the three are set or the
        // SELECT stays as given, with no table. The reset matters when the table was read but
        // turned out to have no row id.
        if (oneTable)
            shape->sql = withRowId;
        else
            shape->table.reset();
    }
    shape->keyed = oneTable;
    return shape;
}

std::string RecordsetImpl::tableSql() const { return quoteIdentifier(table_->def.name); }

// Does not touch mode_, so callers on an open recordset call leaveRecord first. lastModified_ is
// kept as well.
void RecordsetImpl::load() {
    rows_.clear();
    cache_.reset();
    if (sql_.empty())
        loadTable();
    else
        loadSelect();
    // An empty recordset stands at -1, and bof and eof are then both true; otherwise the first row
    // becomes current.
    position_ = rows_.empty() ? -1 : 0;
    onDeleted_ = false;
    noMatch_ = false;
}

void RecordsetImpl::loadSelect() {
    Statement query(*connection_, sql_, Operation::Read);
    query.bindAll(params_);
    // In a keyed recordset column 0 is the added row id and is left out of the values, so that
    // values[i] belongs to columns()[i].
    const int first = keyed_ ? 1 : 0;
    std::int64_t ordinal = 0;
    while (query.step()) {
        Row row;
        // Rows without a row id are numbered 0, 1, 2 and so on as they arrive, which gives
        // bookmarks something to go by.
        row.id = keyed_ ? query.columnInteger(0) : ordinal++;
        if (materialized_) {
            for (int i = first; i < query.columnCount(); ++i)
                row.values.push_back(query.column(i));
        }
        rows_.push_back(std::move(row));
    }
}

void RecordsetImpl::loadTable() {
    // Reads the row ids and the key values of the current index, not whole rows. Without an index
    // the key is empty and compareRows sorts by row id alone.
    std::string sql = "SELECT _rowid_";
    for (const int column : indexColumns_)
        sql += ", " + quoteIdentifier(columns()[static_cast<std::size_t>(column)].origin);
    Statement query(*connection_, sql + " FROM " + tableSql(), Operation::OpenTable);
    while (query.step()) {
        Row row;
        row.id = query.columnInteger(0);
        for (std::size_t i = 0; i < indexColumns_.size(); ++i)
            row.key.push_back(query.column(static_cast<int>(i) + 1));
        rows_.push_back(std::move(row));
    }
    sortByIndex();
}

// Equal keys are ordered by row id, ascending even when the index is descending: two rows with key
// 5 and ids 9 and 3 come out as 3, 9. With this tie-break rows of different ids never compare
// equal, so sortedPosition finds one definite place.
int RecordsetImpl::compareRows(const Row& a, const Row& b) const {
    for (std::size_t i = 0; i < indexColumns_.size(); ++i) {
        const int c = compareStored(a.key[i], b.key[i]);
        if (c != 0)
            return indexDescending_[i] ? -c : c;
    }
    return a.id < b.id ? -1 : (a.id > b.id ? 1 : 0);
}

void RecordsetImpl::sortByIndex() {
    std::sort(rows_.begin(), rows_.end(), [this](const Row& a, const Row& b) { return compareRows(a, b) < 0; });
}

// Binary search, so rows_ must be in compareRows order and the given row must have its key filled
// in. A row that is being moved has to be taken out of rows_ first.
std::size_t RecordsetImpl::sortedPosition(const Row& row) const {
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), row,
                                     [this](const Row& a, const Row& b) { return compareRows(a, b) < 0; });
    return static_cast<std::size_t>(at - rows_.begin());
}

// Reads the key back from the table instead of taking it from buffer_, because the stored row also
// has defaults and whatever conversion the column applied. The result is empty without an index or
// when the row is gone; placeAfterWrite tells the second case by the size.
std::vector<Variant> RecordsetImpl::readKey(std::int64_t id) {
    if (indexColumns_.empty())
        return {};
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < indexColumns_.size(); ++i)
        sql += (i ? ", " : "") + quoteIdentifier(columns()[static_cast<std::size_t>(indexColumns_[i])].origin);
    Statement query(*connection_, sql + " FROM " + tableSql() + " WHERE _rowid_ = ?", Operation::Read);
    query.bind(1, Variant(id));
    std::vector<Variant> key;
    if (query.step()) {
        for (int i = 0; i < query.columnCount(); ++i)
            key.push_back(query.column(i));
    }
    return key;
}

Connection& RecordsetImpl::connection() const { return *connection_; }

bool RecordsetImpl::updatable() const { return keyed_ && !readOnly_ && !connection_->readOnly(); }

// Tries the names callers see first. The "table.field" form is then compared with the table and
// origin of each column, so it also finds a column that the SELECT gave an alias.
int RecordsetImpl::fieldIndex(std::string_view name) const {
    if (const auto found = columnByName_->find(foldedName(name)); found != columnByName_->end())
        return found->second;
    if (const auto dot = name.find('.'); dot != std::string_view::npos) {
        for (std::size_t i = 0; i < columns().size(); ++i) {
            if (equalsNoCase(columns()[i].table, name.substr(0, dot)) &&
                equalsNoCase(columns()[i].origin, name.substr(dot + 1)))
                return static_cast<int>(i);
        }
    }
    raiseError(errors::itemNotFound, "Item not found in this collection: field '" + std::string(name) + "'.");
}

namespace {
void checkIndex(int index, std::size_t count) {
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        raiseError(errors::itemNotFound, "Item not found in this collection: field " + std::to_string(index) + ".");
}
} // namespace

std::string RecordsetImpl::fieldName(int index) const {
    checkIndex(index, columns().size());
    return columns()[static_cast<std::size_t>(index)].name;
}

FieldType RecordsetImpl::fieldType(int index) const {
    checkIndex(index, columns().size());
    return columns()[static_cast<std::size_t>(index)].type;
}

int RecordsetImpl::fieldSize(int index) const {
    checkIndex(index, columns().size());
    return columns()[static_cast<std::size_t>(index)].size;
}

std::optional<std::vector<Variant>> RecordsetImpl::fetch(std::int64_t id) const {
    if (!fetch_) {
        // This is a reference into the shared texts: the first recordset to fetch a row spells out
        // the statement for the others. It uses the origin of each column, since the name may be
        // an alias that the table does not know.
        std::string& sql = rowStatements_->fetch;
        if (sql.empty()) {
            sql = "SELECT ";
            for (std::size_t i = 0; i < columns().size(); ++i)
                sql += (i ? ", " : "") + quoteIdentifier(columns()[i].origin);
            sql += " FROM " + tableSql() + " WHERE _rowid_ = ?";
        }
        fetch_ = Statement(*connection_, sql, Operation::Read, true);
    }
    fetch_.bind(1, Variant(id));
    std::optional<std::vector<Variant>> values;
    try {
        if (fetch_.step()) {
            values.emplace();
            for (int i = 0; i < fetch_.columnCount(); ++i)
                values->push_back(fetch_.column(i));
        }
    } catch (...) {
        // The statement is reset on failure too, before the error goes on to the caller.
        fetch_.reset();
        throw;
    }
    // Reset at once: a recordset holds no read transaction between calls.
    fetch_.reset();
    return values;
}

// The deleted state is tested first, because after remove position_ may already point at the
// following record, which would otherwise pass as the current one.
void RecordsetImpl::requireCurrent() const {
    connection_->db();
    if (onDeleted_)
        raiseError(errors::recordDeleted, "Record is deleted.");
    if (position_ < 0 || position_ >= recordCount())
        noCurrentRecord();
}

const std::vector<Variant>& RecordsetImpl::current() const {
    requireCurrent();
    const Row& row = rows_[static_cast<std::size_t>(position_)];
    if (materialized_)
        return row.values;
    // cache_ holds one row, so reading several fields of a record costs one fetch. setPosition and
    // the write methods clear it, and a returned reference is good only until then.
    if (!cache_ || cacheId_ != row.id) {
        cache_ = fetch(row.id);
        cacheId_ = row.id;
        if (!cache_)
            raiseError(errors::recordDeleted, "Record is deleted.");
    }
    return *cache_;
}

Variant RecordsetImpl::value(int index) const {
    checkIndex(index, columns().size());
    const auto& column = columns()[static_cast<std::size_t>(index)];
    // During an edit the values come from buffer_, so no current record is needed: after addNew on
    // an empty recordset, fields can be read and give the empty Variant until they are set.
    if (mode_ != EditMode::None)
        return present(buffer_[static_cast<std::size_t>(index)], column.type);
    return present(current()[static_cast<std::size_t>(index)], column.type);
}

void RecordsetImpl::setValue(int index, const Variant& value) {
    checkIndex(index, columns().size());
    if (mode_ == EditMode::None)
        raiseError(errors::updateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    buffer_[static_cast<std::size_t>(index)] = storeAs(value, columns()[static_cast<std::size_t>(index)].type);
    // Marked even if the value equals the old one; update then writes the field all the same.
    changed_[static_cast<std::size_t>(index)] = true;
}

bool RecordsetImpl::bof() const {
    connection_->db();
    // After a delete both bof and eof answer false until the next move, although position_ may
    // already be past the last row.
    return !onDeleted_ && (rows_.empty() || position_ < 0);
}

bool RecordsetImpl::eof() const {
    connection_->db();
    return !onDeleted_ && (rows_.empty() || position_ >= recordCount());
}

// Clears onDeleted_, so moves that depend on it must read it beforehand.
void RecordsetImpl::leaveRecord() {
    connection_->db();
    mode_ = EditMode::None;
    onDeleted_ = false;
}

void RecordsetImpl::setPosition(long position) {
    position_ = std::clamp(position, -1L, recordCount());
    // Cleared even when the position stays the same, so that moving to the record again reads it
    // afresh.
    cache_.reset();
}

void RecordsetImpl::moveFirst() {
    leaveRecord();
    if (rows_.empty())
        noCurrentRecord();
    setPosition(0);
}

void RecordsetImpl::moveLast() {
    leaveRecord();
    if (rows_.empty())
        noCurrentRecord();
    setPosition(recordCount() - 1);
}

void RecordsetImpl::moveNext() {
    // After Delete the position already holds the next record.
    const bool deleted = onDeleted_;
    if (!deleted && eof())
        noCurrentRecord();
    leaveRecord();
    setPosition(deleted ? position_ : position_ + 1);
}

void RecordsetImpl::movePrevious() {
    // A deleted record needs no other position here: the record before it is still at position_ -
    // 1. From the first row this goes to -1, and a further call raises the error.
    if (!onDeleted_ && bof())
        noCurrentRecord();
    leaveRecord();
    setPosition(position_ - 1);
}

void RecordsetImpl::requireUpdatable() const {
    connection_->db();
    if (!updatable())
        raiseError(errors::readOnly, "Cannot update. Database or object is read-only.");
}

// The position does not change, so the record that was current is still so after cancelUpdate. An
// edit in progress is replaced.
void RecordsetImpl::addNew() {
    requireUpdatable();
    mode_ = EditMode::Add;
    buffer_.assign(columns().size(), Variant());
    changed_.assign(columns().size(), false);
    original_.clear();
}

void RecordsetImpl::edit() {
    requireUpdatable();
    // An earlier edit is given up before the checks, and the mode becomes Edit only at the end, so
    // a failure on the way leaves no half-begun edit.
    mode_ = EditMode::None;
    requireCurrent();
    // Read the row afresh: Update then checks it against what the user saw when the edit began.
    auto values = fetch(rows_[static_cast<std::size_t>(position_)].id);
    if (!values)
        raiseError(errors::recordDeleted, "Record is deleted.");
    cacheId_ = rows_[static_cast<std::size_t>(position_)].id;
    original_ = *values;
    buffer_ = *values;
    cache_ = std::move(values);
    changed_.assign(columns().size(), false);
    mode_ = EditMode::Edit;
}

void RecordsetImpl::update() {
    connection_->db();
    cache_.reset(); // whatever happens below, the row is read afresh next time
    if (mode_ == EditMode::None)
        raiseError(errors::updateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    std::vector<std::size_t> set;
    for (std::size_t i = 0; i < columns().size(); ++i) {
        if (changed_[i])
            set.push_back(i);
    }

    if (mode_ == EditMode::Add) {
        std::string sql = "INSERT INTO " + tableSql();
        Params values;
        // SQL has no form for an INSERT with an empty column list. Otherwise the fields that were
        // not set are left out of the list, so that the defaults of the table apply to them.
        if (set.empty()) {
            sql += " DEFAULT VALUES";
        } else {
            std::string names;
            std::string marks;
            for (const auto i : set) {
                names += (names.empty() ? "" : ", ") + quoteIdentifier(columns()[i].origin);
                marks += marks.empty() ? "?" : ", ?";
                values.push_back(buffer_[i]);
            }
            sql += " (" + names + ") VALUES (" + marks + ")";
        }
        Statement insert(*connection_, sql, Operation::InsertRow);
        insert.bindAll(values);
        insert.step();
        // SQLite keeps this id per connection, so it is read before another insert can run. The
        // mode ends after the insert has succeeded; if it raises, the buffer stays and update can
        // be tried again.
        const std::int64_t id = sqlite3_last_insert_rowid(connection_->db());
        mode_ = EditMode::None;
        placeAfterWrite(id, true);
        return;
    }

    // position_ is valid here because the moves and remove end the edit, so an edit in progress
    // means its record is still current.
    const std::int64_t id = rows_[static_cast<std::size_t>(position_)].id;
    if (!set.empty()) {
        // Optimistic check: the row must still hold every value Edit read (compared exactly).
        RowStatements& texts = *rowStatements_;
        // The text depends on which fields changed and not on their values, so setting the same
        // fields row after row reuses it. Another set of fields replaces it.
        if (texts.update.empty() || texts.updated != changed_) {
            std::string sql = "UPDATE " + tableSql() + " SET ";
            for (std::size_t n = 0; n < set.size(); ++n)
                sql += (n ? ", " : "") + quoteIdentifier(columns()[set[n]].origin) + " = ?";
            sql += " WHERE _rowid_ = ?";
            // IS is used because "= NULL" is never true and a null field would always look
            // changed. COLLATE BINARY makes a change from "abc" to "ABC" count even in a column
            // that ignores case.
            for (std::size_t i = 0; i < columns().size(); ++i)
                sql += " AND " + quoteIdentifier(columns()[i].origin) + " IS ? COLLATE BINARY";
            texts.update = std::move(sql);
            texts.updated = changed_;
        }
        {
            // The edit's values stay as they are until the statement has ended.
            Statement write(*connection_, texts.update, Operation::UpdateRow);
            // The parameters follow the order of the text: new values, row id, then the values
            // first read. With two columns and one changed, 1 is the new value, 2 the id, and 3
            // and 4 the originals.
            int parameter = 0;
            for (const std::size_t changed : set)
                write.bindKept(++parameter, buffer_[changed]);
            write.bind(++parameter, Variant(id));
            for (const Variant& value : original_)
                write.bindKept(++parameter, value);
            write.step();
        }
        // SQLite counts a row as changed even if the new value equals the old, so writing the same
        // value does not end up here. Fetching the row then tells a deleted record from a changed
        // one.
        if (sqlite3_changes(connection_->db()) == 0) {
            auto now = fetch(id);
            if (!now)
                raiseError(errors::recordDeleted, "Record is deleted.");
            // The edit now stands on what the row holds: repeating Update writes the changed fields
            // over it (other fields keep the other user's values), unless it changes yet again.
            for (std::size_t i = 0; i < columns().size(); ++i) {
                if (!changed_[i])
                    buffer_[i] = (*now)[i];
            }
            // Suppose edit read a=1, b=2, the caller set a=5 and another user stored b=3. The
            // buffer becomes 5, 3 and the originals 1, 3, so a second update finds the row and
            // saves a=5 beside b=3. The mode is still Edit when the error is raised.
            original_ = std::move(*now);
            raiseError(errors::recordChanged,
                       "The record was changed by another user since it was read; the change was not saved.");
        }
    }
    mode_ = EditMode::None;
    placeAfterWrite(id, false);
}

void RecordsetImpl::placeAfterWrite(std::int64_t id, bool added) {
    cache_.reset();
    lastModified_ = id;
    if (materialized_)
        return; // snapshots are not updatable
    // Without an index a changed row keeps its place in the list, so there is nothing to move.
    if (!added && indexColumns_.empty())
        return;
    Row row;
    row.id = id;
    row.key = readKey(id);
    if (!added) {
        // A changed key moves the record to its new place in the index; it stays the current record.
        rows_.erase(rows_.begin() + position_);
        // No key came back, so the row is no longer in the table. It is left out of the list and
        // treated as after remove.
        if (row.key.size() != indexColumns_.size()) {
            setPosition(position_);
            onDeleted_ = true;
            return;
        }
        const auto at = sortedPosition(row);
        rows_.insert(rows_.begin() + static_cast<long>(at), std::move(row));
        setPosition(static_cast<long>(at));
        return;
    }
    // A new record joins in index order (at the end without an index); the current record stays.
    const auto at = indexColumns_.empty() ? rows_.size() : sortedPosition(row);
    rows_.insert(rows_.begin() + static_cast<long>(at), std::move(row));
    // A row put in at or before the current one pushes it down: at position 2, an insert at 1
    // makes it 3. At the end of three rows, an added fourth takes position 3 to 4, which is still
    // the end.
    if (position_ >= static_cast<long>(at))
        ++position_;
}

void RecordsetImpl::cancelUpdate() {
    connection_->db();
    if (mode_ == EditMode::None)
        raiseError(errors::updateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    mode_ = EditMode::None;
}

void RecordsetImpl::remove() {
    requireUpdatable();
    requireCurrent();
    mode_ = EditMode::None;
    // Taken before the row leaves the list. If the table no longer has the row, the error is
    // raised and rows_ stays unchanged.
    const std::int64_t id = rows_[static_cast<std::size_t>(position_)].id;
    Statement erase(*connection_, "DELETE FROM " + tableSql() + " WHERE _rowid_ = ?", Operation::UpdateRow);
    erase.bind(1, Variant(id));
    erase.step();
    if (sqlite3_changes(connection_->db()) == 0)
        raiseError(errors::recordDeleted, "Record is deleted.");
    // Taking the row out puts the following record at position_. onDeleted_ hides it until the
    // next move, so the caller does not read the wrong record by accident.
    rows_.erase(rows_.begin() + position_);
    cache_.reset();
    onDeleted_ = true;
}

Bookmark RecordsetImpl::lastModified() const {
    connection_->db();
    if (!lastModified_)
        raiseError(errors::invalidBookmark, "No record was added or changed.");
    // The hint of -1 forces a search. If the record is no longer in the list the bookmark gets
    // position -1, and setBookmark refuses it.
    return makeBookmark(*lastModified_, positionOf(*lastModified_, -1));
}

void RecordsetImpl::requery() {
    // Needed before load, which would otherwise leave an edit open on a row that may have moved.
    // The parameters and the current index stay in force.
    leaveRecord();
    load();
}

Bookmark RecordsetImpl::bookmark() const {
    requireCurrent();
    return makeBookmark(rows_[static_cast<std::size_t>(position_)].id, position_);
}

// The hint is the position the row had when the bookmark was made. If two earlier rows were
// deleted since, a row once at 4 is now at 2; position 4 has another id, and the search through
// the list finds it.
long RecordsetImpl::positionOf(std::int64_t id, std::int64_t hint) const {
    if (hint >= 0 && hint < recordCount() && rows_[static_cast<std::size_t>(hint)].id == id)
        return static_cast<long>(hint);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id == id)
            return static_cast<long>(i);
    }
    return -1;
}

void RecordsetImpl::setBookmark(const Bookmark& bookmark) {
    leaveRecord();
    // An unknown bookmark raises an error and leaves the position alone, but an edit in progress
    // has already been dropped.
    const long at = bookmark.position_ < 0 ? -1 : positionOf(bookmark.key_, bookmark.position_);
    if (at < 0)
        raiseError(errors::invalidBookmark, "Not a valid bookmark.");
    setPosition(at);
}

void RecordsetImpl::setIndex(std::string_view name) {
    connection_->db();
    if (type_ != dbOpenTable)
        raiseError(errors::notSupported, "Operation is not supported for this type of object.");
    // The new index is put together in local variables first, so an unknown name raises the error
    // with the old index and the current record untouched. An empty name leaves them empty, which
    // gives row id order.
    std::vector<int> columns;
    std::vector<bool> descending;
    std::string chosen;
    if (!name.empty()) {
        const IndexDef* index = table_->findIndex(name);
        if (index == nullptr)
            raiseError(errors::indexNotFound, "'" + std::string(name) + "' isn't an index in this table.");
        for (const auto& field : index->fields) {
            columns.push_back(table_->fieldIndex(field.name));
            descending.push_back(field.descending);
        }
        // index() gives back the usual spelling of the name, however the caller wrote it.
        chosen = equalsNoCase(name, primaryKeyName) ? std::string(primaryKeyName) : index->name;
    }
    leaveRecord();
    indexName_ = chosen;
    indexColumns_ = std::move(columns);
    indexDescending_ = std::move(descending);
    load();
}

// Searches the sorted rows in memory without running a statement, so it sees the keys as of the
// last load, apart from this recordset's own writes. The arguments are checked before the record
// is left.
void RecordsetImpl::seek(std::string_view comparison, const Params& key) {
    connection_->db();
    if (type_ != dbOpenTable)
        raiseError(errors::notSupported, "Operation is not supported for this type of object.");
    if (indexColumns_.empty())
        raiseError(errors::noCurrentIndex, "Operation invalid without a current index.");
    if (key.empty() || key.size() > indexColumns_.size())
        raiseError(errors::invalidArgument,
                   "Seek takes 1 to " + std::to_string(indexColumns_.size()) + " key values for this index.");
    if (comparison != "=" && comparison != ">=" && comparison != ">" && comparison != "<=" && comparison != "<")
        raiseError(errors::invalidArgument, "Invalid Seek comparison '" + std::string(comparison) + "'.");
    leaveRecord();

    std::vector<Variant> wanted;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto column = static_cast<std::size_t>(indexColumns_[i]);
        // The wanted values go through the affinity of their column, so that compareStored
        // compares them in the form the stored keys have.
        wanted.push_back(withAffinity(toStorage(key[i]), affinityOf(table_->declTypes[column])));
    }
    // Compares only the leading parts that were given.
    auto comparePrefix = [&](const Row& row) {
        // The sign is turned for descending parts, so a negative result means earlier in the
        // index. In a descending index ">" therefore finds a row further on, with a smaller key.
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            const int c = compareStored(row.key[i], wanted[i]);
            if (c != 0)
                return indexDescending_[i] ? -c : c;
        }
        return 0;
    };
    // lower is the first row not before the key and upper the first one after the matching run.
    // For keys 10, 20, 20, 30 and the key 20 they are 1 and 3: "=" and ">=" give 1, ">" gives 3,
    // "<=" gives 2 and "<" gives 0. For 5 both are 0, so "<=" gives -1 and nothing matches.
    const auto lower = std::partition_point(rows_.begin(), rows_.end(), [&](const Row& r) { return comparePrefix(r) < 0; });
    const auto upper = std::partition_point(lower, rows_.end(), [&](const Row& r) { return comparePrefix(r) == 0; });
    long found = -1;
    const long first = static_cast<long>(lower - rows_.begin());
    const long past = static_cast<long>(upper - rows_.begin());
    if (comparison == "=")
        found = lower != upper ? first : -1;
    else if (comparison == ">=")
        found = first < recordCount() ? first : -1;
    else if (comparison == ">")
        found = past < recordCount() ? past : -1;
    else if (comparison == "<=")
        found = past - 1;
    else
        found = first - 1;
    noMatch_ = found < 0;
    // Without a match the position goes to the end, so eof is true and there is no current record.
    setPosition(noMatch_ ? recordCount() : found);
}

void RecordsetImpl::find(std::string_view condition, const Params& params, bool fromStart) {
    connection_->db();
    if (!keyed_)
        raiseError(errors::notSupported, "Find needs a recordset over one table.");
    // The brackets keep an OR in the condition together. It runs against the table itself, so it
    // has to use the table's column names and not aliases from the SELECT.
    Statement query(*connection_, "SELECT _rowid_ FROM " + tableSql() + " WHERE (" + std::string(condition) + ")",
                    Operation::Read);
    query.bindAll(params);
    std::unordered_set<std::int64_t> matching;
    while (query.step())
        matching.insert(query.columnInteger(0));
    long start = 0;
    // Worked out before leaveRecord clears onDeleted_. After a delete position_ already holds the
    // next record, and adding one would skip it.
    if (!fromStart)
        start = onDeleted_ ? position_ : position_ + 1;
    leaveRecord();
    long found = -1;
    // Walks the list in its own order, so the result follows the index or the ORDER BY of the
    // recordset, and matching table rows outside the recordset are passed over.
    for (long i = std::max(start, 0L); i < recordCount(); ++i) {
        if (matching.count(rows_[static_cast<std::size_t>(i)].id) != 0) {
            found = i;
            break;
        }
    }
    noMatch_ = found < 0;
    setPosition(noMatch_ ? recordCount() : found);
}

} // namespace platform::dao::detail
