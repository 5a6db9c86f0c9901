#pragma once

// Inside the database layer only: the state behind a Recordset.

#include "Schema.h"
#include "Sqlite.h"
#include "platform/dao/Recordset.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::dao::detail {

// The first word of a statement, in upper case (strings and comments skipped).
std::string firstWord(std::string_view sql);
// A source of OpenRecordset is a statement, not a table name.
bool isStatement(std::string_view source);

// A column of a recordset's rows.
struct Column {
    std::string name;
    std::string origin; // the table column behind it, when there is one
    std::string table;  // and its table
    FieldType type = FieldType::Memo;
    int size = 0;
};

// The texts of the statements that read a row of a recordset's table afresh and write its changes,
// made once and kept with what they were made for, so that recordsets opened again and again on one
// SELECT (a row at a time) do not spell them out each time.
struct RowStatements {
    std::string fetch;
    std::vector<bool> updated; // the changed fields of the last update
    std::string update;        // its statement
};

// What the rows of one SELECT text look like, the same for every recordset opened on it while the
// schema stays as it is: worked out once and kept by the connection.
struct SelectShape {
    std::string sql; // the SELECT as run: with the row id in front when the rows are one table's
    std::shared_ptr<const TableInfo> table; // the one table behind the rows, when there is one
    bool keyed = false;
    std::vector<Column> columns;
    std::shared_ptr<const std::unordered_map<std::string, int>> columnByName; // folded name -> first column
    std::shared_ptr<RowStatements> rowStatements = std::make_shared<RowStatements>();
};

class RecordsetImpl {
public:
    static std::unique_ptr<RecordsetImpl> open(std::shared_ptr<Connection> connection, std::string_view source,
                                               RecordsetType type, const Params& params, int options);

    RecordsetType type() const { return type_; }
    bool updatable() const;
    Connection& connection() const;

    int fieldCount() const { return static_cast<int>(columns_->size()); }
    std::shared_ptr<const void> columnsIdentity() const { return columns_; }
    // Without regard to case; "table.field" also finds a field of a join by its table.
    int fieldIndex(std::string_view name) const; // raises errors::itemNotFound
    std::string fieldName(int index) const;
    FieldType fieldType(int index) const;
    int fieldSize(int index) const;
    Variant value(int index) const;
    void setValue(int index, const Variant& value);

    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    long recordCount() const { return static_cast<long>(rows_.size()); }

    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    void remove();
    EditMode editMode() const { return mode_; }
    Bookmark lastModified() const;

    void requery();
    Bookmark bookmark() const;
    void setBookmark(const Bookmark& bookmark);

    std::string index() const { return indexName_; }
    void setIndex(std::string_view name);
    void seek(std::string_view comparison, const Params& key);
    bool noMatch() const { return noMatch_; }
    void find(std::string_view condition, const Params& params, bool fromStart);

private:
    struct Row {
        std::int64_t id = 0;         // row id (keyed) or ordinal
        std::vector<Variant> key;    // current index's key, table recordsets
        std::vector<Variant> values; // materialized rows only
    };

    RecordsetImpl(std::shared_ptr<Connection> connection, RecordsetType type, bool readOnly, Params params);

    void openTable(std::string_view name);
    void openSelect(std::string_view sql);
    std::shared_ptr<const SelectShape> describeSelect(std::string_view sql) const;
    void load();
    void loadSelect();
    void loadTable();
    void sortByIndex();
    std::vector<Variant> readKey(std::int64_t id);
    std::size_t sortedPosition(const Row& row) const;
    int compareRows(const Row& a, const Row& b) const;

    const std::vector<Variant>& current() const;
    std::optional<std::vector<Variant>> fetch(std::int64_t id) const;
    void requireCurrent() const;
    void requireUpdatable() const;
    void leaveRecord(); // every move: drop an edit in progress, forget a deleted record
    void setPosition(long position);
    long positionOf(std::int64_t id, std::int64_t hint) const;
    void placeAfterWrite(std::int64_t id, bool added);
    std::string tableSql() const;
    Bookmark makeBookmark(std::int64_t id, long position) const { return Bookmark(id, position); }

    std::shared_ptr<Connection> connection_; // first: outlives the statements below
    RecordsetType type_;
    bool readOnly_;
    Params params_;
    std::string sql_;              // the SELECT (dynasets and snapshots)
    std::shared_ptr<const TableInfo> table_; // the one table behind the rows, when there is one
    bool keyed_ = false;           // rows are identified by their row id
    bool materialized_ = false;    // rows carry their values (snapshots, dynasets over joins)
    // The columns, shared with the shape of a SELECT.
    std::shared_ptr<const std::vector<Column>> columns_ = std::make_shared<const std::vector<Column>>();
    const std::vector<Column>& columns() const { return *columns_; }
    std::shared_ptr<RowStatements> rowStatements_ = std::make_shared<RowStatements>();
    std::shared_ptr<const std::unordered_map<std::string, int>> columnByName_; // folded name -> first column
    std::vector<Row> rows_;

    std::string indexName_;
    std::vector<int> indexColumns_;  // table columns of the current index
    std::vector<bool> indexDescending_;

    long position_ = -1; // -1 BOF, rows_.size() EOF
    bool onDeleted_ = false;
    bool noMatch_ = false;

    EditMode mode_ = EditMode::None;
    std::vector<Variant> buffer_;   // stored form
    std::vector<bool> changed_;
    std::vector<Variant> original_; // what Edit read, stored form
    std::optional<std::int64_t> lastModified_;

    mutable Statement fetch_;
    mutable std::optional<std::vector<Variant>> cache_;
    mutable std::int64_t cacheId_ = 0;
};

} // namespace platform::dao::detail
