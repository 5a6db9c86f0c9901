#pragma once

// Inside the database layer only: the SQLite connection and statements, value binding and the
// mapping of SQLite results onto the engine's error numbers.

#include "platform/dao/Variant.h"

#include <sqlite3.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::dao::detail {

struct TableInfo;
struct SelectShape;

// What was being done when SQLite failed; decides which lock number a BUSY/LOCKED becomes.
enum class Operation {
    Open,        // opening the file
    Read,        // reading rows (open, requery, move, seek, find)
    OpenTable,   // reading the rows of a table-type recordset as it opens
    UpdateRow,   // Update after Edit, Delete
    InsertRow,   // Update after AddNew
    Statement,   // Execute of INSERT / UPDATE / DELETE
    Schema,      // CREATE / ALTER / DROP, and the definition calls
    Begin,       // BeginTrans
    Commit,      // CommitTrans
    Other,
};

class Connection;

// The name of the CHECK constraint that keeps a Text field within its size; its failure is
// errors::fieldTooSmall.
inline constexpr std::string_view textWidthConstraint = "dao_text_width";

// The engine's error for an SQLite result code (extended codes on).
[[noreturn]] void raise(Connection& connection, int rc, Operation operation);
[[noreturn]] void raiseError(long number, const std::string& description);

// Any name read from the schema, quoted as an identifier (inner quotes doubled).
std::string quoteIdentifier(std::string_view name);
// ASCII-only case folding, the same as SQLite's NOCASE.
bool equalsNoCase(std::string_view a, std::string_view b);

// A Variant as SQLite stores it: booleans become -1/0, dates their ISO text.
Variant toStorage(const Variant& value);

class Statement {
public:
    Statement() = default;
    // sql must hold one statement (trailing blanks and ";" allowed). reuse: it may be one the
    // connection keeps prepared; its columns are then those of the schema it was prepared against
    // until it runs, so a statement read for its columns alone is prepared afresh.
    Statement(Connection& connection, std::string_view sql, Operation operation, bool persistent = false,
              bool reuse = true);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* handle() const { return stmt_; }

    // Binds all "?" parameters (positional only); their number must match.
    void bindAll(const Params& params);
    // The same for values that stay unchanged, where they are, until the statement is reset (as
    // bindKept).
    void bindAllKept(const Params& params);
    void bind(int index, const Variant& value);
    // The same for a value that stays unchanged, where it is, until the statement is reset: its
    // text or bytes are not copied.
    void bindKept(int index, const Variant& value);
    // True while a row is available; raises on failure (the statement is reset first).
    bool step();
    void reset();

    int columnCount() const;
    Variant column(int index) const;
    std::int64_t columnInteger(int index) const;
    std::string columnText(int index) const;
    std::string columnName(int index) const;
    std::string columnDeclType(int index) const;
    std::string columnTable(int index) const;
    std::string columnOrigin(int index) const;
    bool readOnly() const;

private:
    void bind(int index, const Variant& value, sqlite3_destructor_type keeping);
    void bindAll(const Params& params, sqlite3_destructor_type keeping);

    Connection* connection_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    Operation operation_ = Operation::Other;
    std::string sql_; // the text it was prepared from, for the connection's prepared statements
};

// One open SQLite connection, shared by a Database's handles and its recordsets.
class Connection {
public:
    Connection(std::string path, bool exclusive, bool readOnly, bool create);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Raises errors::objectInvalid after close().
    sqlite3* db() const;
    bool isOpen() const { return db_ != nullptr; }
    void close();

    const std::string& path() const { return path_; }
    bool readOnly() const { return readOnly_; }

    // Runs a statement that returns no rows.
    void exec(std::string_view sql, Operation operation, const Params& params = {});

    int depth = 0;            // BeginTrans nesting
    long recordsAffected = 0; // of the last Execute

    // After a failure inside a transaction: SQLite may have rolled it back on its own.
    void syncDepth();

    // The definitions of this file's tables read so far, each with the schema version of the file
    // it was read at (see readTable). A change of the schema here drops them, and so does the
    // rollback of a transaction that changed it (the version number is then given out again).
    struct CachedTable {
        std::int64_t schemaVersion = 0;
        std::shared_ptr<const TableInfo> info;
    };
    std::unordered_map<std::string, CachedTable> tables;
    // The same for the shapes of recordsets, by their SELECT texts.
    struct CachedSelect {
        std::int64_t schemaVersion = 0;
        std::shared_ptr<const SelectShape> shape;
    };
    std::unordered_map<std::string, CachedSelect> selects;
    bool schemaChangedInTransaction = false;
    // Another connection's change of the schema has been noticed inside this connection's write
    // transaction, which no other connection can change until it ends (see schemaVersion).
    bool schemaNoticed = false;

    // The statements of the texts run lately, prepared and reset, so that a text run again (an
    // INSERT into a table of many checked columns, say) is not compiled again. A Statement takes
    // one of its text when there is one and puts it back when it ends.
    sqlite3_stmt* takePrepared(std::string_view sql);
    void putBack(std::string sql, sqlite3_stmt* stmt);
    void schemaChanging();
    // After a rollback (or SQLite's own), and once the outermost transaction has ended.
    void transactionUndone();
    void transactionEnded();

private:
    void finalizePrepared();

    std::string path_;
    bool readOnly_;
    sqlite3* db_ = nullptr;
    struct Prepared {
        std::string sql;
        sqlite3_stmt* stmt = nullptr;
    };
    std::list<Prepared> prepared_; // the one put back last first
};

} // namespace platform::dao::detail
