#pragma once

// The one error type of the database layer: the engine's error number and its description.

#include <array>
#include <stdexcept>
#include <string>

namespace platform::dao {

class DaoError : public std::runtime_error {
public:
    DaoError(long number, const std::string& description);

    long number() const { return number_; }
    std::string description() const { return what(); }
    // One of lockErrorNumbers: another user holds the data; the caller's retry rule applies.
    bool isLock() const;

private:
    long number_;
};

// The engine's numbers this layer raises. SQLite results map onto them as follows.
namespace errors {
inline constexpr long invalidUseOfNull = 94;    // a Null converted to a number or date
inline constexpr long objectNotSet = 91;        // a Database or Recordset that was never opened
inline constexpr long typeMismatch = 13;        // a value that does not convert
inline constexpr long generalError = 3000;      // any other SQLite failure (its message is kept)
inline constexpr long invalidArgument = 3001;   // wrong number of key values, bad option
inline constexpr long tooManyTransactions = 3003; // BeginTrans nested deeper than maxTransactionDepth
inline constexpr long indexNotFound = 3015;     // Index names no index of the table
inline constexpr long noCurrentIndex = 3019;    // Seek before Index was set
inline constexpr long updateWithoutEdit = 3020; // Update or CancelUpdate without AddNew or Edit
inline constexpr long noCurrentRecord = 3021;   // BOF, EOF, a failed seek or a deleted record
inline constexpr long duplicateKey = 3022;      // UNIQUE or PRIMARY KEY constraint
inline constexpr long fileNotFound = 3024;      // the database file does not exist
inline constexpr long readOnly = 3027;          // a write on a read-only database or recordset
inline constexpr long commitWithoutBegin = 3034; // CommitTrans or Rollback outside a transaction
inline constexpr long pathNotFound = 3044;      // the folder of the database file does not exist
inline constexpr long fileInUse = 3045;         // exclusive use refused: the file is in use
inline constexpr long corrupt = 3049;           // the file is damaged
inline constexpr long cannotOpen = 3051;        // the file cannot be opened (permissions)
inline constexpr long tooFewParameters = 3061;  // unknown column, or parameters not matching the "?"s
inline constexpr long cannotExecuteSelect = 3065; // Execute given a SELECT
inline constexpr long syntaxError = 3075;       // SQL syntax error
inline constexpr long tableNotFound = 3078;     // no such table
inline constexpr long invalidName = 3125;       // a name that breaks the safe-name rule
inline constexpr long trailingCharacters = 3142; // more than one statement in one call
inline constexpr long invalidBookmark = 3159;   // a bookmark of no record of this recordset
inline constexpr long fieldTooSmall = 3163;     // a text longer than its Text field's size
inline constexpr long recordDeleted = 3167;     // the row is gone (deleted here or by another user)
inline constexpr long relatedRecordRequired = 3201; // FOREIGN KEY constraint
inline constexpr long databaseExists = 3204;    // CreateDatabase over an existing file
inline constexpr long invalidOperation = 3219;  // an operation the recordset's kind does not allow
inline constexpr long notSupported = 3251;      // Index/Seek on a dynaset or snapshot, and the like
inline constexpr long itemNotFound = 3265;      // a field, table or index name not in its collection
inline constexpr long indexExists = 3284;       // CreateIndex with a name the table already has
inline constexpr long requiredField = 3314;     // NOT NULL constraint
inline constexpr long validationRule = 3317;    // CHECK constraint
inline constexpr long unrecognizedFormat = 3343; // not an SQLite database
inline constexpr long objectInvalid = 3420;     // a Database or Recordset used after Close
inline constexpr long recordChanged = 3197;     // Update found the row changed since Edit read it

// Lock and busy numbers: SQLITE_BUSY / SQLITE_LOCKED become one of these by what was being done.
inline constexpr long tableLocked = 3009;       // opening a table-type recordset found the file locked
inline constexpr long saveLocked = 3046;        // CommitTrans could not save
inline constexpr long odbcCallFailed = 3146;    // never raised here; kept in the set for callers
inline constexpr long saveLockedByUser = 3186;  // AddNew's insert could not save the new row
inline constexpr long readLocked = 3187;        // a read (open, requery, move, seek) found the file locked
inline constexpr long updateLockedSession = 3188; // SQLITE_LOCKED: another connection of this process
inline constexpr long tableInUse = 3211;        // DDL (create/alter/drop) while the table is in use
inline constexpr long lockRefused = 3212;       // BeginTrans could not take the write lock
inline constexpr long statementLocked = 3218;   // an action statement (Execute) found the data locked
inline constexpr long recordLocked = 3260;      // Update or Delete of a recordset row found it locked
} // namespace errors

inline constexpr std::array<long, 10> lockErrorNumbers{
    errors::tableLocked,    errors::saveLocked,          errors::odbcCallFailed, errors::saveLockedByUser,
    errors::readLocked,     errors::updateLockedSession, errors::tableInUse,     errors::lockRefused,
    errors::statementLocked, errors::recordLocked};

bool isLockError(long number);

} // namespace platform::dao
