/*
 * Runs queries, transactions, table definitions and backups against one SQLite connection that is
 * shared with the recordsets opened from it. Public calls first go through connection(), which
 * turns a missing or closed connection into an error, then build or check their SQL and hand it to
 * the connection with an Operation saying what was being done. The connection's depth counts open
 * BeginTrans levels and decides whether a step uses a real transaction or a savepoint. Definition
 * changes look up the table's stored name before they write.
 */
#include "Database.h"

#include "detail/RecordsetImpl.h"
#include "detail/Schema.h"
#include "detail/Sqlite.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::dao {

using detail::Operation;

namespace {

// Statements Execute refuses: transactions go through BeginTrans, connection settings are ours.
bool isControlStatement(const std::string& word) {
    // The comparison is exact, so it relies on firstWord giving the word in capitals.
    static const std::vector<std::string> refused{"BEGIN",   "COMMIT", "END",    "ROLLBACK", "SAVEPOINT",
                                                  "RELEASE", "ATTACH", "DETACH", "PRAGMA"};
    return std::find(refused.begin(), refused.end(), word) != refused.end();
}

bool isSchemaStatement(const std::string& word) { return word == "CREATE" || word == "ALTER" || word == "DROP"; }

std::string savepointName(int depth) { return "dao_level_" + std::to_string(depth); }

// Runs a change of several statements so that a failure leaves nothing behind.
template <typename Body>
void atomically(detail::Connection& connection, Body body) {
    // With no BeginTrans open this needs a transaction of its own. Inside one, BEGIN would fail,
    // so a savepoint is used, and a failure undoes only the body's work and not what the caller
    // did earlier.
    const bool outer = connection.depth == 0;
    connection.exec(outer ? "BEGIN IMMEDIATE" : "SAVEPOINT dao_definition", Operation::Schema);
    try {
        body();
        connection.exec(outer ? "COMMIT" : "RELEASE dao_definition", Operation::Schema);
    } catch (...) {
        if (connection.isOpen()) {
            // ROLLBACK TO undoes the changes but leaves the savepoint on the stack, so RELEASE
            // must follow. The undo goes straight to sqlite3_exec with its result ignored, so that
            // the first error is the one rethrown.
            const char* undo = outer ? "ROLLBACK" : "ROLLBACK TO dao_definition; RELEASE dao_definition";
            sqlite3_exec(connection.db(), undo, nullptr, nullptr, nullptr);
        }
        throw;
    }
}

std::string storedTableName(detail::Connection& connection, std::string_view table) {
    quoteName(table);
    const auto stored = detail::findTable(connection, table);
    if (!stored)
        throw DaoError(errors::itemNotFound, "Item not found in this collection: table '" + std::string(table) + "'.");
    return *stored;
}

} // namespace

Database::Database() = default;
Database::Database(std::shared_ptr<detail::Connection> connection) : connection_(std::move(connection)) {}

// Tells two states apart: a Database that never had a connection raises error 91 here, while one
// that was closed still holds its pointer and raises from db().
detail::Connection& Database::connection() const {
    if (!connection_)
        throw DaoError(errors::objectNotSet, "Object variable not set: the database is not open.");
    connection_->db(); // raises once closed
    return *connection_;
}

bool Database::isOpen() const { return connection_ && connection_->isOpen(); }
std::string Database::Name() const { return connection().path(); }
std::string Database::Version() const {
    connection();
    return "3.0";
}
bool Database::ReadOnly() const { return connection().readOnly(); }

// With no connection, the call to connection() is there only to raise error 91. Closing a second
// time raises as well, through db(). The connection object itself stays, so recordsets sharing it
// find it closed instead of dangling.
void Database::Close() {
    if (!connection_)
        connection();
    connection_->db();
    connection_->close();
}

Recordset Database::OpenRecordset(std::string_view source) {
    return OpenRecordset(source, detail::isStatement(source) ? dbOpenDynaset : dbOpenTable);
}

Recordset Database::OpenRecordset(std::string_view source, RecordsetType type, const Params& params, int options) {
    connection();
    return Recordset(detail::RecordsetImpl::open(connection_, source, type, params, options));
}

long Database::Execute(std::string_view sql, const Params& params, int options) {
    auto& db = connection();
    // Any bit besides dbFailOnError is refused before the SQL is looked at.
    if ((options & ~dbFailOnError) != 0)
        throw DaoError(errors::invalidArgument, "Invalid Execute option.");
    const std::string word = detail::firstWord(sql);
    if (isControlStatement(word))
        throw DaoError(errors::invalidOperation,
                       "Invalid operation: " + word + " is not run through Execute (use BeginTrans and its kin).");
    const bool schema = isSchemaStatement(word);
    if (schema)
        db.schemaChanging();
    detail::Statement statement(db, sql, schema ? Operation::Schema : Operation::Statement);
    // Both tests are needed: an INSERT with RETURNING has columns but writes, so it may run, while
    // a statement that only reads and yields columns is a select.
    if (statement.readOnly() && statement.columnCount() > 0)
        throw DaoError(errors::cannotExecuteSelect, "Cannot execute a select query.");
    // The values stay where they are until the statement has ended, below: they are not copied.
    statement.bindAllKept(params);
    // Rows from a RETURNING clause are stepped over and dropped; the statement has to reach its
    // end for the change to be complete.
    while (statement.step()) {
    }
    // SQLite leaves its change count alone on CREATE, ALTER and DROP, so without the zero a schema
    // statement would report the rows of an earlier one.
    db.recordsAffected = schema ? 0 : static_cast<long>(sqlite3_changes64(db.db()));
    return db.recordsAffected;
}

long Database::RecordsAffected() const { return connection().recordsAffected; }

// The first level is a real transaction and deeper ones are savepoints named after the depth
// before the increment. From depth 1, a second call makes dao_level_1 and leaves depth 2;
// CommitTrans and Rollback find that name again as depth - 1.
void Database::BeginTrans() {
    auto& db = connection();
    if (db.depth >= maxTransactionDepth)
        throw DaoError(errors::tooManyTransactions, "Could not start transaction; too many transactions already nested.");
    // IMMEDIATE takes the write lock now, so a conflict shows up here and not at a later write. A
    // read-only database cannot take that lock and gets a plain BEGIN.
    if (db.depth == 0)
        db.exec(db.readOnly() ? "BEGIN" : "BEGIN IMMEDIATE", Operation::Begin);
    else
        db.exec("SAVEPOINT " + savepointName(db.depth), Operation::Begin);
    // Counted only once the SQL has succeeded, so a refused BeginTrans leaves the depth as it was.
    ++db.depth;
}

void Database::CommitTrans() {
    auto& db = connection();
    if (db.depth == 0)
        throw DaoError(errors::commitWithoutBegin,
                       "You tried to commit or roll back a transaction without first beginning a transaction.");
    // A failed COMMIT leaves the transaction open: the caller may try again or roll back.
    db.exec(db.depth == 1 ? "COMMIT" : "RELEASE " + savepointName(db.depth - 1), Operation::Commit);
    --db.depth;
    db.transactionEnded();
}

void Database::Rollback() {
    auto& db = connection();
    if (db.depth == 0)
        throw DaoError(errors::commitWithoutBegin,
                       "You tried to commit or roll back a transaction without first beginning a transaction.");
    const std::string level = savepointName(db.depth - 1);
    // At depth 3 this rolls back to dao_level_2 and then releases it, leaving two levels open. At
    // depth 1 the level name goes unused, because the whole transaction is rolled back.
    db.exec(db.depth == 1 ? "ROLLBACK" : "ROLLBACK TO " + level + "; RELEASE " + level, Operation::Other);
    --db.depth;
    db.transactionUndone();
    db.transactionEnded();
}

int Database::transactionDepth() const { return connection().depth; }

// Zero is accepted and switches SQLite's automatic checkpoints off.
void Database::setAutoCheckpoint(int pages) {
    auto& db = connection();
    if (pages < 0)
        throw DaoError(errors::invalidArgument, "Invalid argument: a page count cannot be negative.");
    sqlite3_wal_autocheckpoint(db.db(), pages);
}

std::vector<TableDef> Database::TableDefs() const {
    auto& db = connection();
    std::vector<TableDef> tables;
    for (const auto& name : detail::tableNames(db))
        tables.push_back(detail::readTable(db, name)->def);
    return tables;
}

TableDef Database::TableDefs(std::string_view table) const {
    auto& db = connection();
    return detail::readTable(db, storedTableName(db, table))->def;
}

// The SQL for the table and its indexes is built and checked before the transaction starts, so a
// bad definition fails without touching the database. The table and its indexes then appear
// together or not at all.
void Database::CreateTable(const TableDef& table) {
    auto& db = connection();
    const std::string create = detail::createTableSql(table);
    std::vector<std::string> indexes;
    for (std::size_t i = 0; i < table.indexes.size(); ++i) {
        const auto& index = table.indexes[i];
        quoteName(index.name);
        for (std::size_t j = 0; j < i; ++j) {
            // SQLite ignores case in index names, so "ByName" and "byname" count as the same
            // index.
            if (detail::equalsNoCase(table.indexes[j].name, index.name))
                throw DaoError(errors::indexExists, "Index '" + index.name + "' is defined twice.");
        }
        if (!index.primary)
            indexes.push_back(detail::createIndexSql(table, index));
    }
    atomically(db, [&] {
        db.exec(create, Operation::Schema);
        for (const auto& sql : indexes)
            db.exec(sql, Operation::Schema);
    });
}

void Database::AddField(std::string_view table, const FieldDef& field) {
    auto& db = connection();
    const std::string stored = storedTableName(db, table);
    db.exec("ALTER TABLE " + detail::quoteIdentifier(stored) + " ADD COLUMN " + detail::columnSql(field),
            Operation::Schema);
}

void Database::CreateIndex(std::string_view table, const IndexDef& index) {
    auto& db = connection();
    const std::string stored = storedTableName(db, table);
    if (index.primary)
        throw DaoError(errors::notSupported, "A primary key is declared with its table and cannot be added later.");
    const auto info = detail::readTable(db, stored);
    if (info->findIndex(index.name) != nullptr)
        throw DaoError(errors::indexExists, "Index '" + index.name + "' already exists.");
    for (const auto& field : index.fields) {
        if (info->fieldIndex(field.name) < 0)
            throw DaoError(errors::itemNotFound, "Index '" + index.name + "' names no field '" + field.name + "'.");
    }
    db.exec(detail::createIndexSql(info->def, index), Operation::Schema);
}

void Database::backupTo(const std::filesystem::path& target) const {
    auto& db = connection();
    std::error_code error;
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::is_directory(folder, error))
        throw DaoError(errors::pathNotFound, "'" + target.string() + "' is not a valid path.");
    // O_EXCL makes the existence check and the creation one step, so an existing file is never
    // overwritten. Mode 0600 keeps the copy to its owner. SQLite then opens the empty file as an
    // empty database.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            throw DaoError(errors::databaseExists, "Database '" + target.string() + "' already exists.");
        throw DaoError(errors::cannotOpen, "Cannot create the file '" + target.string() + "'.");
    }
    ::close(fd);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db.db(), "main");
        if (backup == nullptr) {
            rc = sqlite3_errcode(copy);
        } else {
            // -1 copies all remaining pages in a single step; success is SQLITE_DONE, not
            // SQLITE_OK.
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            // A step stopped by a busy or locked database can still finish with SQLITE_OK, so the
            // step's own code is kept unless it was SQLITE_DONE.
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    // Closed on failure too, since a failed open can still hand back a handle; a null one is
    // harmless.
    sqlite3_close_v2(copy);
    if (rc != SQLITE_OK) {
        // Reached only after this call created the file, so no earlier file of that name is
        // removed.
        std::filesystem::remove(target, error);
        detail::raise(db, rc, Operation::Read);
    }
}

Database OpenDatabase(const std::filesystem::path& path, bool exclusive, bool readOnly) {
    return Database(std::make_shared<detail::Connection>(path.string(), exclusive, readOnly, false));
}

Database CreateDatabase(const std::filesystem::path& path) {
    return Database(std::make_shared<detail::Connection>(path.string(), false, false, true));
}

} // namespace platform::dao
