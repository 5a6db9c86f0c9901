#pragma once

// An open database file. The files keep their engine names (KESH.MDB ...) but are SQLite databases
// in WAL mode: readers never wait for a writer, and a second writer gets a lock error at once
// (busy timeout 0; the caller's retry rule decides what to do). A file in another journal mode is
// switched to WAL when opened for writing, unless another connection is using it at that moment.
// Which lock number a busy file gives depends on what was being done: see errors in DaoError.h.
//
// SQL is SQLite's. Values travel only as positional "?" parameters; double quotes quote names
// (never strings); "=" and LIKE on text compare without regard to case in tables made by
// CreateTable (their text fields are COLLATE NOCASE; a CREATE TABLE run through Execute gets what
// its SQL says).
//
// A Text field made by CreateTable or AddField holds at most its size (textWidth): any write of a
// longer value, by a recordset's Update or by a statement, raises errors::fieldTooSmall and
// changes nothing. The database file itself keeps the rule, so every connection meets it.
//
// A Database is a handle: copies refer to the same open file, and recordsets keep it open after the
// last handle is gone. Close closes it for every handle and recordset.
//
// There is no idle call to free read locks: recordsets read and reset their statements at once and
// hold no locks between calls.

#include "DaoError.h"
#include "Definitions.h"
#include "Recordset.h"
#include "Variant.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dao {

// Options of Execute. Statements are atomic either way: a failing one changes nothing and raises.
enum ExecuteOption { dbFailOnError = 128 };

// Transactions nest as in the engine, to this depth (savepoints inside one write transaction).
inline constexpr int maxTransactionDepth = 5;

class Database {
public:
    Database(); // not open: every call raises errors::objectNotSet

    bool isOpen() const;
    // The path it was opened with.
    std::string Name() const;
    // The engine format version these files report.
    std::string Version() const;
    bool ReadOnly() const;
    void Close();

    // source: a table name or a SELECT. Table names open as dbOpenTable, SELECTs as dbOpenDynaset.
    Recordset OpenRecordset(std::string_view source);
    Recordset OpenRecordset(std::string_view source, RecordsetType type, const Params& params = {},
                            int options = 0);

    // One action statement (INSERT, UPDATE, DELETE, CREATE, ALTER, DROP ...), values as "?".
    // Returns the number of rows it changed, also kept as RecordsAffected.
    long Execute(std::string_view sql, const Params& params = {}, int options = 0);
    long RecordsAffected() const;

    // BEGIN IMMEDIATE at the outer level: the write lock is taken here (errors::lockRefused when
    // another connection holds it), so nothing later in the transaction waits on another writer.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int transactionDepth() const;

    // A commit of this connection copies the write-ahead log into the file once the log holds this
    // many pages (defaultAutoCheckpoint when opened; 0: never at a commit of this connection, but
    // still at those of others).
    void setAutoCheckpoint(int pages);
    static constexpr int defaultAutoCheckpoint = 1000;

    // Definitions, in declaration order.
    std::vector<TableDef> TableDefs() const;
    TableDef TableDefs(std::string_view table) const; // errors::itemNotFound when missing
    // Text fields are declared COLLATE NOCASE; a primary index becomes the table's PRIMARY KEY.
    void CreateTable(const TableDef& table);
    void AddField(std::string_view table, const FieldDef& field);
    // Index names are per table, as in the engine. A primary index cannot be added afterwards.
    void CreateIndex(std::string_view table, const IndexDef& index);

    // A consistent copy of the whole database in a new file (mode 0600), taken with SQLite's backup
    // API while others may go on writing; an existing file raises errors::databaseExists.
    void backupTo(const std::filesystem::path& target) const;

private:
    friend Database OpenDatabase(const std::filesystem::path&, bool, bool);
    friend Database CreateDatabase(const std::filesystem::path&);
    explicit Database(std::shared_ptr<detail::Connection> connection);
    detail::Connection& connection() const;
    std::shared_ptr<detail::Connection> connection_;
};

// A missing file raises errors::fileNotFound (a missing folder errors::pathNotFound) and creates
// nothing. exclusive: no other connection may use the file while this one is open.
Database OpenDatabase(const std::filesystem::path& path, bool exclusive = false, bool readOnly = false);
// A new, empty database; an existing file raises errors::databaseExists and is left as it is.
Database CreateDatabase(const std::filesystem::path& path);

} // namespace platform::dao
