#pragma once

// Inside this folder only: what the facility and patient storage routines share in reaching the
// data store, the assessment table and the tracking database.

#include "shell/basGeneral.h"

#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lookup::store {

// A column's value as text; Null reads as "".
std::string textOf(const platform::dao::Variant& value);
// The value to write for a text: Null when it is empty.
platform::dao::Variant nullIfEmpty(const std::string& text);

// The id a key text spells (leading and trailing blanks allowed); 0 when it is no number or does
// not fit.
std::int32_t idNumber(const std::string& text);

using shell::WriteOutcome;
using shell::WriteResult;

// shell::WriteInTransaction under this folder's lock rule (retryAfterLock).
WriteResult writeInTransaction(platform::dao::Database& database, const std::function<bool()>& change);

// One tracking event: its number, the object's key values each closed by ";", and its data.
struct TrackedEvent {
    std::int16_t number;
    std::string keyValues;
    std::string data;
};

// Records the events in this order in one transaction of the tracking database, under the lock
// rule. Each event's own failures are shown by the tracking routine.
void recordEvents(const std::vector<TrackedEvent>& events, platform::dao::Database& dictionary,
                  const std::shared_ptr<platform::automation::Collection>& trackedObjects,
                  platform::dao::Database& tracking, const std::string& userId);

// The kind of an assessment by its correction number: "O" for "00", "I" for "99", "M" otherwise.
std::string kindOfCorrection(const std::string& correctionNumber);

// Whether the recordset stands on the assessment row of that qid and reabstra (blanks around
// the stored values ignored).
bool standsOnAssessment(platform::dao::Recordset& assessment, const std::string& qid, const std::string& reabstra);

// Repeats a step on a recordset row until it is done: "changed by another user" at once a few
// times, lock errors under the lock rule. False when the user gave up on a lock; other failures
// reach the caller.
bool repeatRowStep(const std::function<void()>& step);

// Drops an edit in progress on the recordset, if there is one.
void cancelEdit(platform::dao::Recordset& rows);

} // namespace lookup::store
