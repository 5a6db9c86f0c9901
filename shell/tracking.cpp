/*
 * Turns a numbered event into one row of the tracked object's own table. Both entry points,
 * track_event and InsertEvent, hand the work to prepareEvent, which checks the event's dictionary
 * row, finds the tracked object it points to and builds a single parameterised statement.
 * track_event takes its databases, objects and user from the shared ShellState and runs the
 * statement with lock retries; InsertEvent takes them as arguments, runs it once and shows the
 * failures it catches. The tracked objects have to be loaded beforehand, because without them
 * prepareEvent yields nothing to record.
 */
#include "shell/tracking.h"

#include "shell/Failure.h"
#include "shell/ShellState.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/clsTrack.h"
#include "shell/shareable.h"

#include "platform/automation/AutomationObject.h"
#include "platform/automation/CaseFold.h"
#include "platform/clock/Clock.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"
#include "platform/dao/Recordset.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace shell {

namespace {

namespace dao = platform::dao;
using platform::automation::Collection;

// Number carried by the Failure thrown when a link column is not in the tracked table.
constexpr std::int32_t ErrTrackingSetup = 3265;

void showInsertFailure(std::int32_t number)
{
    VelMsg("Unable to create tracking record.  Error number is " + std::to_string(number), vbOKOnly, "");
}

// Cuts the first item off rest, so repeated calls walk the list. An item closed by ";" comes back
// as it stands; only a last, unclosed one is trimmed. "12;AB" gives "12", then "AB". An empty rest
// gives "".
std::string nextPart(std::string& rest)
{
    const std::size_t semicolon = rest.find(';');
    if (semicolon == std::string::npos) {
        std::string last = trimBlanks(rest);
        rest.clear();
        return last;
    }
    std::string part = rest.substr(0, semicolon);
    rest.erase(0, semicolon + 1);
    return part;
}

// What one tracking record needs: the statement and its values.
struct PreparedEvent {
    std::string statement;
    // In the order of the "?" marks in the statement; a change to one needs the same change to the
    // other.
    dao::Params params;
};

// The event's row decides whether it is recorded at all; nothing when it is not.
std::optional<PreparedEvent> prepareEvent(std::int16_t eventNumber, const std::string& keyValues,
                                          const std::string& data, dao::Database& dictionary,
                                          const std::shared_ptr<Collection>& trackedObjects,
                                          dao::Database& tracking, const std::string& userId)
{
    dao::Recordset event =
        dictionary.OpenRecordset("SELECT * FROM EVENTS WHERE ID = ?", dao::dbOpenSnapshot, {dao::Variant(eventNumber)});
    if (event.EOF_()) {
        VelMsg("Error:  the event could not be found in the dictionary!", vbCritical, "");
        return std::nullopt;
    }
    // A Null flag counts as inactive. Inactive events end here without a message, unlike a missing
    // event row.
    const dao::Variant active = event.Fields("active").Value();
    if (active.isNull() || !active.toBool()) {
        return std::nullopt;
    }
    // Taken out while the recordset is still open.
    const dao::Variant objectId = event.Fields("ObjectID").Value();
    event.Close();
    // The collection is null after load_tracked_objects has failed; the event is then dropped
    // silently.
    if (!trackedObjects || objectId.isNull()) {
        return std::nullopt;
    }
    // The tracked objects may come from another deliverable: read them by member name.
    std::string tableName;
    std::string linkFields;
    bool found = false;
    for (const auto& item : *trackedObjects) {
        if (platform::automation::GetProperty(item, "ID").toInt32() == objectId.toInteger()) {
            tableName = platform::automation::GetProperty(item, "Name").toStringOrEmpty();
            linkFields = platform::automation::GetProperty(item, "LinkFields").toStringOrEmpty();
            found = true;
            break;
        }
    }
    if (!found) {
        return std::nullopt;
    }

    // The table and its key columns come from the dictionary: they must be the tracking
    // database's own before they go into a statement.
    const dao::TableDef table = tracking.TableDefs(tableName);
    // Compared without regard to case, so the dictionary may spell a column differently from the
    // table.
    const auto hasColumn = [&table](const std::string& name) {
        return std::any_of(table.fields.begin(), table.fields.end(), [&name](const dao::FieldDef& field) {
            return platform::automation::equalsIgnoringCase(field.name, name);
        });
    };
    std::vector<std::string> columns;
    std::vector<std::string> values;
    std::string restValues = trimBlanks(keyValues);
    std::string restColumns = trimBlanks(linkFields);
    // The values drive the loop and are paired with columns by position: "12;3;" takes the first
    // two link fields. When the columns run out first, nextPart returns "", which fails the column
    // check and throws rather than binding a value to nothing.
    while (!restValues.empty()) {
        values.push_back(nextPart(restValues));
        columns.push_back(nextPart(restColumns));
        if (!hasColumn(columns.back())) {
            throw Failure(ErrTrackingSetup, "Item not found in this collection: " + table.name + "." + columns.back());
        }
    }

    // Uses the name from the table definition, not the dictionary's text.
    const std::string quotedTable = dao::quoteName(table.name);
    std::string columnList;
    std::string valueList;
    std::string condition;
    // Each piece ends with its own separator, so the fixed columns and the event_id condition can
    // follow directly, whatever the number of keys.
    for (const std::string& column : columns) {
        columnList += dao::quoteName(column) + ",";
        valueList += "?,";
        condition += dao::quoteName(column) + " = ? AND ";
    }
    PreparedEvent prepared;
    // The occurrence is numbered inside the INSERT itself. An aggregate without GROUP BY yields
    // one row even when nothing matches, so COALESCE turns the first event into occurrence 1; an
    // existing maximum of 2 gives 3. Two key columns make nine parameters: two keys, event, user,
    // date, tag, then the two keys and the event again for the WHERE.
    prepared.statement = "INSERT INTO " + quotedTable + " (" + columnList +
                         "event_id,occurrence,username,event_date,tag) SELECT " + valueList +
                         "?, COALESCE(MAX(occurrence), 0) + 1, ?, ?, ? FROM " + quotedTable + " WHERE " + condition +
                         "event_id = ?";
    for (const std::string& value : values) {
        prepared.params.emplace_back(value);
    }
    prepared.params.emplace_back(eventNumber);
    prepared.params.emplace_back(trimBlanks(userId));
    prepared.params.emplace_back(trackingDateText());
    // Blanks alone become Null; other data is stored untrimmed.
    prepared.params.push_back(trimBlanks(data).empty() ? dao::Variant(dao::null) : dao::Variant(data));
    // Bound a second time, now for the WHERE clause.
    for (const std::string& value : values) {
        prepared.params.emplace_back(value);
    }
    prepared.params.emplace_back(eventNumber);
    return prepared;
}

} // namespace

std::shared_ptr<Collection> read_tracked_objects(dao::Database& dictionary)
{
    dao::Recordset rows = dictionary.OpenRecordset("SELECT * FROM TRACKED_OBJECTS", dao::dbOpenSnapshot);
    auto objects = std::make_shared<Collection>();
    for (; !rows.EOF_(); rows.MoveNext()) {
        auto track = std::make_shared<clsTrack>();
        track->ID = static_cast<std::int16_t>(rows.Fields("ID").Value().toInteger());
        track->Name = rows.Fields("Name").Value().toString();
        track->PCDB = rows.Fields("PCDB").Value().toString();
        track->pcfile = rows.Fields("pcfile").Value().toString();
        track->LinkFields = rows.Fields("LinkFields").Value().toString();
        track->RptFields = rows.Fields("RptFields").Value().toString();
        track->RptLabels = rows.Fields("RptLabels").Value().toString();
        // Built before the next line moves track away, which leaves the pointer empty.
        const std::string key = std::to_string(track->ID);
        objects->Add(platform::automation::Variant(std::move(track)), key);
    }
    return objects;
}

// A null result does not stop the program: prepareEvent accepts it and records nothing.
std::shared_ptr<Collection> load_tracked_objects(dao::Database& dictionary)
{
    try {
        return read_tracked_objects(dictionary);
    } catch (const std::exception& failure) {
        VelMsg(failure.what(), vbCritical, "");
        return nullptr;
    }
}

void track_event(std::int16_t eventNumber, const std::string& keyValues, const std::string& data)
{
    ShellState& state = shellState();
    // Tested first, so no database is touched while tracking is off. MySession is dereferenced
    // unchecked and must be set by then.
    if (!state.MySession->TrackingEnabled) {
        return;
    }
    // No try block surrounds this call: errors from reading the dictionary or checking the columns
    // pass to the caller, while a failing INSERT is reported through the callback below.
    const auto prepared = prepareEvent(eventNumber, keyValues, data, state.DictionaryDb, state.TrackedObjects,
                                       state.TrackingDb, state.CurrentUserId);
    if (!prepared) {
        return;
    }
    ExecWithLockRetry(state.TrackingDb, prepared->statement, prepared->params, DatabaseLockedPrompt,
                      [](std::int32_t number, const std::string&) { showInsertFailure(number); });
}

// Does not consult the session's TrackingEnabled; whether to record is up to the caller and the
// event's active flag.
void InsertEvent(std::int16_t eventNumber, const std::string& keyValues, const std::string& data,
                 dao::Database& dictionary, const std::shared_ptr<Collection>& trackedObjects,
                 dao::Database& tracking, const std::string& userId)
{
    try {
        const auto prepared = prepareEvent(eventNumber, keyValues, data, dictionary, trackedObjects, tracking, userId);
        if (!prepared) {
            return;
        }
        std::int32_t number = 0;
        // A failed statement is reported by the return value and number, while errors from
        // prepareEvent arrive as exceptions; both end in the same message.
        if (!ExecSQLStmt(tracking, prepared->statement, prepared->params, number)) {
            showInsertFailure(number);
        }
    } catch (const std::exception& failure) {
        showInsertFailure(errorNumberOf(failure));
    }
}

std::string trackingDateText()
{
    // With AP in the format, hh counts in twelve hours; MM is the month and mm the minutes. Seven
    // minutes past three in the afternoon of 5 March 2024 gives "03/05/2024 03:07:00 PM".
    return platform::clock::now().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP")).toStdString();
}

} // namespace shell
