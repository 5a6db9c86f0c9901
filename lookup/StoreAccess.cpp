/*
 * Gives storage routines common rules for values, transactions and retries. Text helpers map Null
 * to "" on reading and "" to Null on writing. Transactions and single-row steps both hand lock
 * errors to retryAfterLock, and recordEvents builds on writeInTransaction to store a batch of
 * tracking events.
 */
#include "lookup/StoreAccess.h"

#include "lookup/LookupShell.h"

#include "shell/basGeneral.h"
#include "shell/shareable.h"
#include "shell/tracking.h"

#include "platform/clock/Clock.h"
#include "platform/dao/DaoError.h"

#include <charconv>
#include <limits>

namespace lookup::store {

namespace dao = platform::dao;

std::string textOf(const dao::Variant& value)
{
    return value.isNull() ? std::string() : value.toString();
}

dao::Variant nullIfEmpty(const std::string& text)
{
    return text.empty() ? dao::Variant(dao::null) : dao::Variant(text);
}

// The whole trimmed text must be digits: " 42 " gives 42, while "12a" stops at the "a" and gives
// 0. Parsing into 64 bits lets the range check catch "3000000000", which exceeds the 32-bit
// maximum of 2147483647. A result of 0 can therefore mean a stored 0 or an unusable text.
std::int32_t idNumber(const std::string& text)
{
    const std::string digits = shell::trimBlanks(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value < 0 ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

WriteResult writeInTransaction(dao::Database& database, const std::function<bool()>& change)
{
    return shell::WriteInTransaction(database, change, retryAfterLock);
}

void recordEvents(const std::vector<TrackedEvent>& events, dao::Database& dictionary,
                  const std::shared_ptr<platform::automation::Collection>& trackedObjects, dao::Database& tracking,
                  const std::string& userId)
{
    if (events.empty()) {
        return;
    }
    const auto insertAll = [&] {
        for (const TrackedEvent& event : events) {
            shell::InsertEvent(event.number, event.keyValues, event.data, dictionary, trackedObjects, tracking, userId);
        }
        return true;
    };
    const WriteResult result = writeInTransaction(tracking, insertAll);
    if (result.outcome == WriteOutcome::Failed) {
        // No transaction could be had (no tracking database, for one): each event tells its own failure.
        insertAll();
    }
}

std::string kindOfCorrection(const std::string& correctionNumber)
{
    if (correctionNumber == "00") {
        return "O";
    }
    if (correctionNumber == "99") {
        return "I";
    }
    return "M";
}

bool standsOnAssessment(dao::Recordset& assessment, const std::string& qid, const std::string& reabstra)
{
    // Fields are read only when there is a current row.
    if (!assessment.isOpen() || assessment.EOF_() || assessment.BOF()) {
        return false;
    }
    return shell::trimBlanks(textOf(assessment.Fields("QID").Value())) == shell::trimBlanks(qid) &&
           shell::trimBlanks(textOf(assessment.Fields("REABSTRA").Value())) == shell::trimBlanks(reabstra);
}

// The step may run several times, so it must be able to start over from its beginning after an
// error.
bool repeatRowStep(const std::function<void()>& step)
{
    // Taken once, so the lock rule measures time from the first try and not from the latest one.
    const double start = platform::clock::elapsedSeconds();
    int changedRetries = 0;
    for (;;) {
        try {
            step();
            return true;
        } catch (const dao::DaoError& error) {
            const auto number = static_cast<std::int32_t>(error.number());
            const bool changed = number == dao::errors::recordChanged;
            // The counter rises only for "changed" errors. Once these quick retries are used up,
            // such an error goes to retryAfterLock like a lock, instead of being thrown.
            if (changed && ++changedRetries <= shell::MaxChangedRetries) {
                continue;
            }
            if (!changed && !error.isLock()) {
                throw;
            }
            if (!retryAfterLock(number, error.description(), start)) {
                return false;
            }
        }
    }
}

// Standard exceptions stay inside, so a caller already handling a failure does not get a second
// one from this cleanup.
void cancelEdit(dao::Recordset& rows)
{
    try {
        if (rows.isOpen() && rows.editMode() != dao::EditMode::None) {
            rows.CancelUpdate();
        }
    } catch (const std::exception&) {
        // The recordset is gone, and its edit with it.
    }
}

} // namespace lookup::store
