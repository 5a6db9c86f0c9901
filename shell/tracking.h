#pragma once

#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"

#include <cstdint>
#include <memory>
#include <string>

namespace shell {

// Event tracking: numbered events recorded per tracked object in the tracking database, when
// tracking is on for the installation and the event is active in the dictionary.

// The clsTrack items of the dictionary's TRACKED_OBJECTS keyed by ID as text. Throws the database
// layer's error when the table cannot be read.
std::shared_ptr<platform::automation::Collection> read_tracked_objects(platform::dao::Database& dictionary);

// The same; none after a failure, which has been shown.
std::shared_ptr<platform::automation::Collection> load_tracked_objects(platform::dao::Database& dictionary);

// Records the event for the program's own windows, with the program-wide databases, tracked
// objects and user; lock errors are retried. keyValues are the object's key values each closed
// by ";", in the order of its key columns; data of blanks is stored as Null. Nothing is recorded
// while the session's tracking is off. Failures before the record is written reach the caller
// (platform::dao::DaoError or shell::Failure).
void track_event(std::int16_t eventNumber, const std::string& keyValues, const std::string& data);

// The same for callers that hold their own context; no retry, failures are shown.
void InsertEvent(std::int16_t eventNumber, const std::string& keyValues, const std::string& data,
                 platform::dao::Database& dictionary,
                 const std::shared_ptr<platform::automation::Collection>& trackedObjects,
                 platform::dao::Database& tracking, const std::string& userId);

// The present moment as tracking records write it: "mm/dd/yyyy hh:mm:ss AM".
std::string trackingDateText();

} // namespace shell
