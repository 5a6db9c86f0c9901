#pragma once

// A transaction that a caller holds on the program's data database (shellState().DataDb), so
// that several of this folder's changes and the caller's own commit or roll back together: the
// import stores each record that way.

#include <cstdint>
#include <string>
#include <vector>

namespace management {

// One tracking event: its number, the object's key values each closed by ";", and its data.
struct TrackingEvent {
    std::int16_t number = 0;
    std::string keyValues;
    std::string data;
    friend bool operator==(const TrackingEvent&, const TrackingEvent&) = default;
};

// The caller begins the transaction (DataDb.BeginTrans()) before it hands this to a routine and
// commits or rolls it back itself. A routine given it writes as a nested transaction (its own
// failure rolls back its own part and reports false) and leaves the events of its change here
// instead of recording them; the caller records them with RecordEvents after its commit, and
// drops them after a rollback. A routine given it never asks a question: the caller asks before
// it begins, so that no question waits while the write lock is held.
struct CallerTransaction {
    std::vector<TrackingEvent> events;
};

// Records the events in their order through the program's tracking (nothing while tracking is
// off). One that cannot be recorded is reported (report_error); the others are still recorded.
void RecordEvents(const std::vector<TrackingEvent>& events);

} // namespace management
