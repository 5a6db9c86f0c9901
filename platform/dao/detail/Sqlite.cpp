#include "Sqlite.h"

#include "platform/dao/DaoError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

namespace platform::dao::detail {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The first connection to open a WAL file that no other connection has open rebuilds the file's
// shared index from its log, and every other connection that starts reading meanwhile gets
// SQLITE_BUSY_RECOVERY. That is no user's lock, which callers would report as one: it is waited out.
constexpr auto longestRecovery = std::chrono::seconds(5);

template <typename Attempt, typename MayRetry>
int waitingOutRecovery(Attempt attempt, MayRetry mayRetry) {
    int rc = attempt();
    const auto deadline = std::chrono::steady_clock::now() + longestRecovery;
    while (rc == SQLITE_BUSY_RECOVERY && mayRetry() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rc = attempt();
    }
    return rc;
}

template <typename Attempt>
int waitingOutRecovery(Attempt attempt) {
    return waitingOutRecovery(attempt, [] { return true; });
}

// The path as the path of a file: URI, with the characters that URIs give a meaning escaped.
std::string uriPath(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri;
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#' || c == '&' || c == '=') {
            uri += '%';
            uri += hex[static_cast<unsigned char>(c) >> 4];
            uri += hex[static_cast<unsigned char>(c) & 0x0F];
        } else {
            uri += c;
        }
    }
    return uri;
}

long lockNumber(Operation operation) {
    switch (operation) {
    case Operation::Open:
        return errors::fileInUse;
    case Operation::OpenTable:
        return errors::tableLocked;
    case Operation::UpdateRow:
        return errors::recordLocked;
    case Operation::InsertRow:
        return errors::saveLockedByUser;
    case Operation::Statement:
        return errors::statementLocked;
    case Operation::Schema:
        return errors::tableInUse;
    case Operation::Begin:
        return errors::lockRefused;
    case Operation::Commit:
        return errors::saveLocked;
    case Operation::Read:
    case Operation::Other:
        break;
    }
    return errors::readLocked;
}

std::string lockText(long number) {
    switch (number) {
    case errors::fileInUse:
        return "Could not use the file; it is already in use.";
    case errors::tableLocked:
        return "Could not lock the table; it is currently in use by another user.";
    case errors::recordLocked:
        return "Could not update; currently locked by another user.";
    case errors::saveLockedByUser:
        return "Could not save; currently locked by another user.";
    case errors::statementLocked:
        return "Could not update; currently locked.";
    case errors::tableInUse:
        return "Could not lock the table; it is already in use by another person or process.";
    case errors::lockRefused:
        return "Could not lock the database; currently in use by another user.";
    case errors::saveLocked:
        return "Could not save; currently locked by another user.";
    case errors::updateLockedSession:
        return "Could not update; currently locked by another session on this machine.";
    default:
        return "Could not read; currently locked by another user.";
    }
}

} // namespace

void raiseError(long number, const std::string& description) { throw DaoError(number, description); }

void raise(Connection& connection, int rc, Operation operation) {
    const std::string message = connection.isOpen() ? sqlite3_errmsg(connection.db()) : sqlite3_errstr(rc);
    connection.syncDepth();
    const auto detail = " (" + message + ")";
    switch (rc & 0xff) {
    case SQLITE_BUSY:
        raiseError(lockNumber(operation), lockText(lockNumber(operation)));
    case SQLITE_LOCKED: {
        const long number = operation == Operation::Schema ? errors::tableInUse : errors::updateLockedSession;
        raiseError(number, lockText(number));
    }
    case SQLITE_CONSTRAINT:
        switch (rc) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            raiseError(errors::duplicateKey,
                       "The changes were not successful because they would create duplicate values in the index "
                       "or primary key." + detail);
        case SQLITE_CONSTRAINT_NOTNULL:
            raiseError(errors::requiredField, "The field cannot contain a Null value." + detail);
        case SQLITE_CONSTRAINT_CHECK:
            if (contains(message, "CHECK constraint failed: " + std::string(textWidthConstraint)))
                raiseError(errors::fieldTooSmall, "The field is too small to accept the amount of data you "
                                                  "attempted to add. Try inserting or pasting less data.");
            raiseError(errors::validationRule, "The value is prohibited by the field's validation rule." + detail);
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            raiseError(errors::relatedRecordRequired,
                       "You cannot add or change a record because a related record is required." + detail);
        default:
            raiseError(errors::generalError, "The database engine refused the change." + detail);
        }
    case SQLITE_READONLY:
        raiseError(errors::readOnly, "Cannot update. Database or object is read-only.");
    case SQLITE_NOTADB:
        raiseError(errors::unrecognizedFormat, "Unrecognized database format '" + connection.path() + "'.");
    case SQLITE_CORRUPT:
        raiseError(errors::corrupt, "The database '" + connection.path() + "' is damaged." + detail);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        raiseError(errors::cannotOpen, "Cannot open the file '" + connection.path() + "'." + detail);
    case SQLITE_RANGE:
        raiseError(errors::tooFewParameters, "Too few parameters." + detail);
    case SQLITE_ERROR:
        if (contains(message, "no such table"))
            raiseError(errors::tableNotFound, "The database engine cannot find the input table or query." + detail);
        if (contains(message, "no such column"))
            raiseError(errors::tooFewParameters, "Too few parameters: a name is not a field." + detail);
        if (contains(message, "syntax error") || contains(message, "incomplete input") ||
            contains(message, "unrecognized token"))
            raiseError(errors::syntaxError, "Syntax error in query expression." + detail);
        raiseError(errors::generalError, "The database engine reported an error." + detail);
    default:
        raiseError(errors::generalError, "The database engine reported an error." + detail);
    }
}

std::string quoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && sqlite3_strnicmp(a.data(), b.data(), static_cast<int>(a.size())) == 0;
}

Variant toStorage(const Variant& value) {
    if (const auto* flag = value.boolean())
        return Variant(*flag ? -1 : 0);
    if (const auto* when = value.dateTime())
        return Variant(when->toIso());
    return value;
}

// ---- Statement ----

Statement::Statement(Connection& connection, std::string_view sql, Operation operation, bool persistent, bool reuse)
    : connection_(&connection), operation_(operation), sql_(sql) {
    stmt_ = reuse ? connection.takePrepared(sql) : nullptr;
    if (stmt_ != nullptr)
        return;
    const char* tail = nullptr;
    const int rc = waitingOutRecovery([&] {
        return sqlite3_prepare_v3(connection.db(), sql.data(), static_cast<int>(sql.size()),
                                  persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, &tail);
    });
    if (rc != SQLITE_OK)
        raise(connection, rc, operation);
    if (stmt_ == nullptr)
        raiseError(errors::syntaxError, "Syntax error in query expression (the statement is empty).");
    for (const char* end = sql.data() + sql.size(); tail != nullptr && tail < end; ++tail) {
        const char c = *tail;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != ';') {
            sqlite3_finalize(std::exchange(stmt_, nullptr));
            raiseError(errors::trailingCharacters, "Characters found after end of SQL statement.");
        }
    }
}

Statement::~Statement() {
    if (stmt_ != nullptr)
        connection_->putBack(std::move(sql_), stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), stmt_(std::exchange(other.stmt_, nullptr)), operation_(other.operation_),
      sql_(std::move(other.sql_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (stmt_ != nullptr)
            connection_->putBack(std::move(sql_), stmt_);
        connection_ = other.connection_;
        stmt_ = std::exchange(other.stmt_, nullptr);
        operation_ = other.operation_;
        sql_ = std::move(other.sql_);
    }
    return *this;
}

void Statement::bindAll(const Params& params) { bindAll(params, SQLITE_TRANSIENT); }

void Statement::bindAllKept(const Params& params) { bindAll(params, SQLITE_STATIC); }

void Statement::bindAll(const Params& params, sqlite3_destructor_type keeping) {
    const int count = sqlite3_bind_parameter_count(stmt_);
    for (int i = 1; i <= count; ++i) {
        if (sqlite3_bind_parameter_name(stmt_, i) != nullptr)
            raiseError(errors::invalidArgument, "Only positional \"?\" parameters are allowed.");
    }
    if (count != static_cast<int>(params.size()))
        raiseError(errors::tooFewParameters, "Too few parameters. Expected " + std::to_string(count) + ", given " +
                                                 std::to_string(params.size()) + ".");
    for (int i = 0; i < count; ++i)
        bind(i + 1, params[static_cast<std::size_t>(i)], keeping);
}

void Statement::bind(int index, const Variant& value) { bind(index, value, SQLITE_TRANSIENT); }

void Statement::bindKept(int index, const Variant& value) { bind(index, value, SQLITE_STATIC); }

void Statement::bind(int index, const Variant& value, sqlite3_destructor_type keeping) {
    // Only booleans and dates take another form to be stored (a new value, which is copied); the
    // rest are bound as they are.
    if (value.boolean() != nullptr || value.dateTime() != nullptr) {
        bind(index, toStorage(value), SQLITE_TRANSIENT);
        return;
    }
    const Variant& stored = value;
    int rc = SQLITE_OK;
    switch (stored.type()) {
    case VariantType::Null:
        rc = sqlite3_bind_null(stmt_, index);
        break;
    case VariantType::Text:
        rc = sqlite3_bind_text64(stmt_, index, stored.text()->data(), stored.text()->size(), keeping, SQLITE_UTF8);
        break;
    case VariantType::Integer:
        rc = sqlite3_bind_int64(stmt_, index, *stored.integer());
        break;
    case VariantType::Double:
        rc = sqlite3_bind_double(stmt_, index, *stored.real());
        break;
    case VariantType::Blob:
        rc = stored.blob()->empty()
                 ? sqlite3_bind_zeroblob(stmt_, index, 0)
                 : sqlite3_bind_blob64(stmt_, index, stored.blob()->data(), stored.blob()->size(), keeping);
        break;
    case VariantType::Boolean:
    case VariantType::DateTime:
        break; // toStorage turned these into integers and text
    }
    if (rc != SQLITE_OK)
        raise(*connection_, rc, operation_);
}

bool Statement::step() {
    connection_->db(); // raises once the connection is closed
    // A statement that failed is reset by its next step: it starts again.
    const int rc = waitingOutRecovery([this] { return sqlite3_step(stmt_); });
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(stmt_);
    raise(*connection_, rc, operation_);
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

Variant Statement::column(int index) const {
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
        return Variant(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT:
        return Variant(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT:
        return Variant(columnText(index));
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, index));
        return Variant(Blob(bytes, bytes + sqlite3_column_bytes(stmt_, index)));
    }
    default:
        return Variant();
    }
}

std::int64_t Statement::columnInteger(int index) const { return sqlite3_column_int64(stmt_, index); }

std::string Statement::columnText(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index))) : std::string();
}

namespace {
std::string orEmpty(const char* text) { return text ? text : ""; }
} // namespace

std::string Statement::columnName(int index) const { return orEmpty(sqlite3_column_name(stmt_, index)); }
std::string Statement::columnDeclType(int index) const { return orEmpty(sqlite3_column_decltype(stmt_, index)); }
std::string Statement::columnTable(int index) const { return orEmpty(sqlite3_column_table_name(stmt_, index)); }
std::string Statement::columnOrigin(int index) const { return orEmpty(sqlite3_column_origin_name(stmt_, index)); }
bool Statement::readOnly() const { return sqlite3_stmt_readonly(stmt_) != 0; }

// ---- Connection ----

Connection::Connection(std::string path, bool exclusive, bool readOnly, bool create)
    : path_(std::move(path)), readOnly_(readOnly) {
    namespace fs = std::filesystem;
    const fs::path file(path_);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code error;
    if (!fs::is_directory(folder, error))
        raiseError(errors::pathNotFound, "'" + path_ + "' is not a valid path.");
    if (create) {
        // O_EXCL: an existing file is refused, also when another process creates it at the same moment.
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                raiseError(errors::databaseExists, "Database '" + path_ + "' already exists.");
            raiseError(errors::cannotOpen, "Cannot create the file '" + path_ + "'.");
        }
        ::close(fd);
    } else if (!fs::is_regular_file(file, error)) {
        raiseError(errors::fileNotFound, "Could not find file '" + path_ + "'.");
    }

    const auto openHandle = [this](const std::string& name, int flags) {
        const int rc = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close_v2(std::exchange(db_, nullptr));
            raiseError(errors::cannotOpen, "Cannot open the file '" + path_ + "' (" + message + ").");
        }
        sqlite3_extended_result_codes(db_, 1);
        // A file this process may not write opens for reading only, as the desktop engine opened a
        // read-only file; changes then fail as on a read-only database.
        if (sqlite3_db_readonly(db_, "main") == 1)
            readOnly_ = true;
        // A double-quoted name that is no column must be an error, never a string literal.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        // Locks are the caller's business: never wait for them here.
        sqlite3_busy_timeout(db_, 0);
    };
    // Reading the schema proves that the file is a database and that it can be used.
    const auto probe = [this] {
        Statement schema(*this, "SELECT count(*) FROM sqlite_schema", Operation::Open);
        schema.step();
        schema.reset();
    };

    const bool folderWritable = ::access(folder.c_str(), W_OK) == 0;
    openHandle(path_, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    try {
        if (exclusive)
            exec("PRAGMA locking_mode = EXCLUSIVE", Operation::Open);
        try {
            probe();
        } catch (const DaoError&) {
            // A WAL file needs its shared-memory file beside it; in a folder this process may not
            // write, where none exists, no connection has the file open. It is then read as a
            // file that does not change.
            if (create || exclusive || folderWritable || fs::exists(path_ + "-shm", error))
                throw;
            close();
            openHandle("file:" + uriPath(fs::absolute(file, error).string()) + "?immutable=1",
                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
            readOnly_ = true;
            probe();
        }
        if (!readOnly_) {
            Statement mode(*this, "PRAGMA journal_mode", Operation::Open);
            mode.step();
            const bool wal = equalsNoCase(mode.columnText(0), "wal");
            mode.reset();
            if (!wal) {
                // WAL: readers never block the writer, and a second writer fails at once. A file in use by
                // an older connection in another mode cannot switch now, nor one in a folder where its
                // WAL file cannot be made; it works in its own mode then.
                try {
                    exec("PRAGMA journal_mode = WAL", Operation::Open);
                } catch (const DaoError& e) {
                    if (create || (e.number() != errors::fileInUse && folderWritable))
                        throw;
                }
            }
        }
        if (exclusive)
            exec(readOnly_ ? "BEGIN; SELECT 1 FROM sqlite_schema LIMIT 1; COMMIT" : "BEGIN EXCLUSIVE; COMMIT",
                 Operation::Open);
        exec("PRAGMA foreign_keys = ON", Operation::Open);
        // Room for the pages of a long run of writes in one transaction (an import, an export),
        // so that they are neither spilled to the log before the commit nor read again; taken
        // only as pages are used.
        exec("PRAGMA cache_size = -32768", Operation::Open);
        // A savepoint or statement keeps the pages it changes in a journal of its own; in memory,
        // a write inside a savepoint (every line of an import) copies each page it first touches
        // instead of writing it to a temporary file.
        exec("PRAGMA temp_store = MEMORY", Operation::Open);
    } catch (...) {
        close();
        throw;
    }
}

Connection::~Connection() { close(); }

sqlite3* Connection::db() const {
    if (db_ == nullptr)
        raiseError(errors::objectInvalid, "Object invalid or no longer set.");
    return db_;
}

namespace {

// Statements kept for their texts at most.
constexpr std::size_t MostPrepared = 64;

} // namespace

sqlite3_stmt* Connection::takePrepared(std::string_view sql) {
    for (auto kept = prepared_.begin(); kept != prepared_.end(); ++kept) {
        if (kept->sql == sql) {
            sqlite3_stmt* stmt = kept->stmt;
            prepared_.erase(kept);
            return stmt;
        }
    }
    return nullptr;
}

void Connection::putBack(std::string sql, sqlite3_stmt* stmt) {
    if (db_ == nullptr) {
        sqlite3_finalize(stmt); // the connection has closed
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    prepared_.push_front({std::move(sql), stmt});
    if (prepared_.size() > MostPrepared) {
        sqlite3_finalize(prepared_.back().stmt);
        prepared_.pop_back();
    }
}

void Connection::finalizePrepared() {
    for (const Prepared& kept : prepared_)
        sqlite3_finalize(kept.stmt);
    prepared_.clear();
}

void Connection::close() {
    finalizePrepared();
    tables.clear();
    selects.clear();
    // close_v2: statements still held by recordsets are finalized later; until then they refuse to run.
    if (db_ != nullptr) {
        if (depth > 0)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(std::exchange(db_, nullptr));
    }
    depth = 0;
}

void Connection::exec(std::string_view sql, Operation operation, const Params& params) {
    if (operation == Operation::Schema)
        schemaChanging();
    // A transaction's own statements (one each) run again and again: they are kept prepared.
    if (!params.empty() || operation == Operation::Begin || operation == Operation::Commit) {
        Statement statement(*this, sql, operation);
        statement.bindAll(params);
        while (statement.step()) {
        }
        return;
    }
    // Statements of the text that ran before the one that failed stay done: the text runs again
    // only while they have left no transaction open.
    const std::string text(sql);
    const int autocommitBefore = sqlite3_get_autocommit(db());
    const int rc = waitingOutRecovery(
        [&] {
            char* message = nullptr;
            const int result = sqlite3_exec(db(), text.c_str(), nullptr, nullptr, &message);
            sqlite3_free(message);
            return result;
        },
        [&] { return sqlite3_get_autocommit(db()) == autocommitBefore; });
    if (rc != SQLITE_OK)
        raise(*this, rc, operation);
}

void Connection::syncDepth() {
    if (db_ != nullptr && depth > 0 && sqlite3_get_autocommit(db_)) {
        depth = 0;
        transactionUndone();
        transactionEnded();
    }
}

void Connection::schemaChanging() {
    tables.clear();
    selects.clear();
    schemaChangedInTransaction = depth > 0;
    schemaNoticed = false;
}

void Connection::transactionUndone() {
    if (schemaChangedInTransaction) {
        tables.clear();
        selects.clear();
    }
}

void Connection::transactionEnded() {
    if (depth == 0) {
        schemaChangedInTransaction = false;
        schemaNoticed = false;
    }
}

} // namespace platform::dao::detail
