#pragma once

#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace shell {

// Error reporting and the retry rule for data locked by another user.

// The lock prompts in use.
inline constexpr std::string_view DatabaseLockedPrompt =
    "The database is currently locked by another user. Try again (recommended)?";
inline constexpr std::string_view DataLockedPrompt =
    "The data is currently locked by another user. Try again (recommended)?";
// Seconds of silent retrying before the user is asked.
inline constexpr std::int16_t LockTimeout = 30;

// The error number a failure carries (database, automation or our own); 0 for any other.
std::int32_t errorNumberOf(const std::exception& failure);

// The standard error report: shown only to the installation's diagnostic user (DIAGUSER of
// KESH.INI; nobody when it is empty), always appended to the error log beside KESH.INI.
void report_error(const std::string& kind, const std::string& location, std::int32_t number,
                  const std::string& text);

// Whether to try a step again after a lock error: after a random pause of 1 to 5 seconds, yes
// without asking until timeout seconds have passed since start (an elapsedSeconds reading taken
// before the first attempt), then only on the user's Yes. No on its own failure.
bool error_locks(std::string_view prompt, std::int32_t number, std::int16_t timeout, const std::string& errorText,
                 double start);

// Yes at once during the first 10 seconds since start; then the failure is shown and it is No.
bool retry_timeout(const std::string& prompt, const std::string& errorText, std::int32_t number, double start);

// Blocks for that many seconds (through the clock, so tests do not wait).
void wait_seconds(std::int32_t seconds);

// A whole number from low to high, both included; the bounds may come in either order.
std::int16_t random_between(std::int16_t low, std::int16_t high);

// Runs one action statement, atomically; values travel as bound parameters. True when it ran;
// otherwise errorNumber (and errorText, when asked for) hold the engine's error.
bool ExecSQLStmt(platform::dao::Database& database, std::string_view statement, const platform::dao::Params& params,
                 std::int32_t& errorNumber, std::string* errorText = nullptr);

// The statement form of the retry rule: runs the statement until it succeeds, retrying lock
// errors through error_locks with the prompt. Any other failure is passed to onFailure (number,
// text); giving up after a lock calls nothing. True when the statement ran.
bool ExecWithLockRetry(platform::dao::Database& database, std::string_view statement,
                       const platform::dao::Params& params, std::string_view lockPrompt,
                       const std::function<void(std::int32_t, const std::string&)>& onFailure);

// How a change written in one transaction ended.
enum class WriteOutcome {
    Written, // committed (inside a caller's transaction: released into it)
    Refused, // the change found it must not be made; nothing was written
    GaveUp,  // the data stayed locked and the retry rule said not to try again
    Failed,  // another error; nothing was written
};
struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Failed;
    std::int32_t number = 0;
    std::string text;
};

// Whether to try a change again after the lock error number (with its text), the change having
// been first tried at start (an elapsedSeconds reading).
using LockRetryRule = std::function<bool(std::int32_t number, const std::string& text, double start)>;

// Runs the change in one immediate transaction on the database: the write lock is taken first,
// so what the change reads stays as read until it commits. Inside a transaction the caller holds
// on the same database it runs as a nested one, whose rollback leaves the caller's own work. The
// change returns false to be rolled back as refused; any failure rolls back. Lock errors repeat
// the whole transaction while retry says so, counted from the first try.
WriteResult WriteInTransaction(platform::dao::Database& database, const std::function<bool()>& change,
                               const LockRetryRule& retry);

// Where a recordset step meets "changed by another user", it is repeated at once, this often at
// most; then the error counts as a lock.
inline constexpr int MaxChangedRetries = 5;

// The error-handler form of the retry rule around recordset steps: runs step until it returns
// without a database error. Error 3197 repeats it at once (MaxChangedRetries times, then it is
// treated as a lock); a lock error repeats it while error_locks says yes; any other failure, or
// giving up, is reported with kind and location and gives false.
bool RunWithLockRetry(std::string_view lockPrompt, const std::string& kind, const std::string& location,
                      const std::function<void()>& step);
// The same, for one of several steps that share one window of silent retries: the retries are
// counted from start (an elapsedSeconds reading taken before the first of the steps).
bool RunWithLockRetry(std::string_view lockPrompt, const std::string& kind, const std::string& location, double start,
                      const std::function<void()>& step);

} // namespace shell
