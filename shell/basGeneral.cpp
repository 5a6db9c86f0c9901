/*
 * Records failures and repeats database work that meets another user's lock. ExecWithLockRetry and
 * RunWithLockRetry leave the decision to try again to error_locks, which also does the waiting,
 * while WriteInTransaction asks a rule given by its caller. Each takes or receives one start time
 * and keeps it through all its attempts, so the silent waiting is limited as a whole and not per
 * attempt. ExecSQLStmt turns the engine's exceptions into a result that such a loop can test.
 */
#include "shell/basGeneral.h"

#include "shell/Failure.h"
#include "shell/Settings.h"
#include "shell/ShellState.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/AutomationError.h"
#include "platform/clock/Clock.h"

#include <QFile>

#include <chrono>
#include <cmath>

namespace shell {

namespace {

void appendToErrorLog(const std::string& kind, const std::string& location, std::int32_t number,
                      const std::string& text)
{
    // Without a settings folder, or when the log cannot be opened below, the entry is dropped
    // silently, as there is nowhere else to report it.
    if (!ensureSettingsFolder()) {
        return;
    }
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile log(QString::fromStdString(settingsFolder() + std::string(ErrorLogName)));
    if (!log.open(QIODevice::Append | QIODevice::Text, ownerOnly)) {
        return;
    }
    // The permissions given to open apply when the file is created; this line also narrows a log
    // that already existed.
    log.setPermissions(ownerOnly);
    const std::string line = platform::clock::now().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")).toStdString() +
                             "\t" + trimBlanks(shellState().CurrentUserId) + "\t" + kind + " " + location + "\t" +
                             std::to_string(number) + "\t" + text + "\n";
    log.write(line.data(), static_cast<qint64>(line.size()));
}

} // namespace

std::int32_t errorNumberOf(const std::exception& failure)
{
    if (const auto* error = dynamic_cast<const platform::dao::DaoError*>(&failure)) {
        return static_cast<std::int32_t>(error->number());
    }
    if (const auto* error = dynamic_cast<const platform::automation::AutomationError*>(&failure)) {
        return error->number();
    }
    if (const auto* error = dynamic_cast<const Failure*>(&failure)) {
        return error->number();
    }
    return 0;
}

void report_error(const std::string& kind, const std::string& location, std::int32_t number,
                  const std::string& text)
{
    try {
        // The engine frees read locks by itself; there is no idle call to make for a lock error.
        appendToErrorLog(kind, location, number, text);
        const std::string diagnosticUser = toUpperAscii(trimBlanks(diagnosticUserId()));
        // The empty name is tested first: before login CurrentUserId can be empty too, and the two
        // would match and show the box to anyone. Blanks and case do not count, so " admin"
        // matches "ADMIN".
        if (diagnosticUser.empty() || toUpperAscii(trimBlanks(shellState().CurrentUserId)) != diagnosticUser) {
            return;
        }
        VelMsg("An error has occurred in the application. The error occurred in \"" + kind + " " + location +
                   "\"\n\nThe error number is " + std::to_string(number) + ":  " + text + ".",
               vbCritical, "Error in Quillet System");
    } catch (...) {
        // A failing report must not fail its caller.
    }
}

bool error_locks(std::string_view prompt, std::int32_t number, std::int16_t timeout, const std::string& errorText,
                 double start)
{
    try {
        // The pause comes before the time test and counts towards it. With a timeout of 30, a lock
        // met at 29 seconds and a pause of 3 gives 32, so the user is asked. As start does not
        // move, each later lock pauses and asks again.
        wait_seconds(random_between(1, 5));
        if (platform::clock::elapsedSeconds() - start > timeout) {
            return VelYesNoMsg(std::string(prompt) + "(" + errorText + " " + std::to_string(number) + ")",
                               vbYesNo + vbQuestion, "Warning") == vbYes;
        }
        return true;
    } catch (const std::exception& failure) {
        report_error("Function", "basGeneral.error_locks", errorNumberOf(failure), failure.what());
        return false;
    }
}

bool retry_timeout(const std::string& prompt, const std::string& errorText, std::int32_t number, double start)
{
    // Does not pause, so the caller sets the pace of its attempts. A reading of exactly 10 seconds
    // still gives true.
    if (platform::clock::elapsedSeconds() - start > 10) {
        VelMsg(prompt + " (" + errorText + " " + std::to_string(number) + ")", vbQuestion, "");
        return false;
    }
    return true;
}

void wait_seconds(std::int32_t seconds)
{
    if (seconds > 0) {
        platform::clock::pause(std::chrono::seconds(seconds));
    }
}

std::int16_t random_between(std::int16_t low, std::int16_t high)
{
    if (high < low) {
        std::swap(low, high);
    }
    platform::clock::randomize();
    const double r = platform::clock::rnd();
    // The + 1 makes high reachable. For 1 to 5, r = 0.5 gives floor(3.5) = 3 and r = 0.99 gives
    // floor(5.95) = 5; r below 1 keeps the result from passing high.
    return static_cast<std::int16_t>(std::floor((high - low + 1) * r + low));
}

bool ExecSQLStmt(platform::dao::Database& database, std::string_view statement, const platform::dao::Params& params,
                 std::int32_t& errorNumber, std::string* errorText)
{
    try {
        database.Execute(statement, params, platform::dao::dbFailOnError);
        errorNumber = 0;
        // On success errorText keeps its old content, so callers must go by the return value.
        // Exceptions other than DaoError pass through to the caller.
        return true;
    } catch (const platform::dao::DaoError& error) {
        errorNumber = static_cast<std::int32_t>(error.number());
        if (errorText != nullptr) {
            *errorText = error.description();
        }
        return false;
    }
}

bool ExecWithLockRetry(platform::dao::Database& database, std::string_view statement,
                       const platform::dao::Params& params, std::string_view lockPrompt,
                       const std::function<void(std::int32_t, const std::string&)>& onFailure)
{
    // Read once before the first attempt; reading it inside the loop would restart the silent
    // period each time and the user would never be asked.
    const double start = platform::clock::elapsedSeconds();
    std::int32_t number = 0;
    std::string text;
    while (!ExecSQLStmt(database, statement, params, number, &text)) {
        if (!platform::dao::isLockError(number)) {
            onFailure(number, text);
            return false;
        }
        if (!error_locks(lockPrompt, number, LockTimeout, text, start)) {
            return false;
        }
    }
    return true;
}

namespace {

// Undoes the levels begun since the depth the change started at; the caller's levels stay.
void rollBackTo(platform::dao::Database& database, int depth)
{
    try {
        // Compares depths instead of rolling back once. If BeginTrans failed, the depth is
        // unchanged and nothing is undone; if the caller was at 1 and the change had reached 3,
        // two rollbacks lead back to 1.
        while (database.isOpen() && database.transactionDepth() > depth) {
            database.Rollback();
        }
    } catch (const std::exception&) {
        // The connection is gone; SQLite has dropped the transaction with it.
    }
}

} // namespace

// The change may run several times, so it must set afresh whatever it keeps outside the database;
// the rollback does not undo that.
WriteResult WriteInTransaction(platform::dao::Database& database, const std::function<bool()>& change,
                               const LockRetryRule& retry)
{
    const double start = platform::clock::elapsedSeconds();
    for (;;) {
        int depth = 0;
        try {
            depth = database.transactionDepth();
            database.BeginTrans();
            if (!change()) {
                rollBackTo(database, depth);
                return {WriteOutcome::Refused, 0, {}};
            }
            // Inside the try, so a lock met at the commit is rolled back and retried like one met
            // during the change.
            database.CommitTrans();
            return {WriteOutcome::Written, 0, {}};
        } catch (const platform::dao::DaoError& error) {
            // Rolls back before the retry rule is asked, so no lock is held against other users
            // while that rule waits or questions the user.
            rollBackTo(database, depth);
            const auto number = static_cast<std::int32_t>(error.number());
            if (!error.isLock()) {
                return {WriteOutcome::Failed, number, error.description()};
            }
            if (!retry(number, error.description(), start)) {
                return {WriteOutcome::GaveUp, number, error.description()};
            }
        } catch (const std::exception& failure) {
            rollBackTo(database, depth);
            return {WriteOutcome::Failed, errorNumberOf(failure), failure.what()};
        }
    }
}

bool RunWithLockRetry(std::string_view lockPrompt, const std::string& kind, const std::string& location,
                      const std::function<void()>& step)
{
    return RunWithLockRetry(lockPrompt, kind, location, platform::clock::elapsedSeconds(), step);
}

bool RunWithLockRetry(std::string_view lockPrompt, const std::string& kind, const std::string& location, double start,
                      const std::function<void()>& step)
{
    // Counts over the whole call and is not reset. Five errors 3197 are repeated at once; the
    // sixth goes to error_locks, and so does each later one.
    int changedRetries = 0;
    for (;;) {
        try {
            // No transaction is opened here, so what a failed attempt has already written can
            // stay. The step must bear being run again from its beginning.
            step();
            return true;
        } catch (const platform::dao::DaoError& error) {
            const auto number = static_cast<std::int32_t>(error.number());
            const bool changed = number == platform::dao::errors::recordChanged;
            // changed is tested first, so lock errors do not use up the immediate repeats.
            if (changed && ++changedRetries <= MaxChangedRetries) {
                continue;
            }
            if ((changed || error.isLock()) && error_locks(lockPrompt, number, LockTimeout, error.description(), start)) {
                continue;
            }
            // Also reached when error_locks says no, so giving up on a lock is logged here,
            // whereas ExecWithLockRetry returns false without a report.
            report_error(kind, location, number, error.description());
            return false;
        } catch (const std::exception& failure) {
            report_error(kind, location, errorNumberOf(failure), failure.what());
            return false;
        }
    }
}

} // namespace shell
