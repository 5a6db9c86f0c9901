/*
 * Brings the patient and facility tables in step with imported records and answers small questions
 * about both. A header record is cut into texts by the start_pos and TARVOlen of
 * shellState().TarvoHeaderVars, compared with the current facility row (curfacil "*") and written
 * after the user agrees. A patient is looked up by a record's items; when none matches, one
 * transaction searches again and adds the row. Tracking events are gathered during a write and
 * recorded after it succeeds; with a CallerTransaction they are left in the caller's list instead.
 */
#include "management/basTransaction.h"

#include "management/StoreSupport.h"

#include "shell/ShellState.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/AutomationObject.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"
#include "platform/dao/Recordset.h"
#include "resources/StringTable.h"

#include <array>
#include <optional>
#include <utility>

namespace management {

namespace dao = platform::dao;
namespace automation = platform::automation;
using shell::WriteOutcome;

namespace {

// The header record's fields, which are also the facility row's columns.
constexpr std::array<const char*, 12> FacilityFields{"FED_ID",     "ST_ID",      "FAC_ID",    "FAC_NAME",
                                                     "FAC_ADDR_1", "FAC_ADDR_2", "FAC_CITY",  "FAC_ST",
                                                     "FAC_ZIP",    "FAC_CNTCT",  "FAC_PHONE", "FAC_EXTEN"};
// Columns of the same FACILITY row as the fields above, kept apart because they are compared,
// asked about and tracked as a group of their own.
constexpr std::array<const char*, 10> AgentFields{"AGT_ID", "AGT_NAME", "AGT_ADDR_1", "AGT_ADDR_2", "AGT_CITY",
                                                  "AGT_ST", "AGT_ZIP",  "AGT_CNTCT",  "AGT_PHONE",  "AGT_EXTEN"};

// The trimmed text of the header record's field: TARVOlen characters from start_pos.
std::string headerField(const automation::Collection& layout, const std::string& record, const char* code)
{
    const automation::Variant& field = layout.Item(code);
    const std::int32_t start = automation::GetProperty(field, "start_pos").toInt32();
    const std::int32_t length = automation::GetProperty(field, "TARVOlen").toInt32();
    // start_pos counts from 1, so 1 is the lowest valid value. A start past the record's end would
    // make substr throw, and a negative length would turn into a huge unsigned one; both give ""
    // instead.
    if (start < 1 || length < 0 || static_cast<std::size_t>(start) > record.size()) {
        return {};
    }
    // A field that runs over the end is cut short: with a record of 10 characters, start 9 and
    // length 5 give characters 9 and 10.
    return shell::trimBlanks(record.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
}

// Sets the columns to the texts, empty as Null, on the facility row of the key.
void writeTexts(dao::Database& db, const std::vector<std::pair<std::string, std::string>>& texts,
                const dao::Variant& key)
{
    std::string assignments;
    dao::Params values;
    // Column names cannot be bound, so they go quoted into the SQL text while the texts travel as
    // parameters. Names and values must be added in the same order.
    for (const auto& [column, text] : texts) {
        assignments += (assignments.empty() ? "" : ", ") + dao::quoteName(column) + " = ?";
        values.push_back(nullIfEmpty(text));
    }
    // The key's mark is the last one in the statement, so its value has to be added after the
    // texts.
    values.push_back(key);
    db.Execute("UPDATE FACILITY SET " + assignments + " WHERE ID = ?", values, dao::dbFailOnError);
}

// ---- Records' patients ----------------------------------------------------------------------------

// An item's data, trimmed; "" for an item the record does not have.
std::string itemText(const automation::Collection& items, const char* code)
{
    if (!items.Exists(code)) {
        return {};
    }
    return shell::trimBlanks(automation::GetProperty(items.Item(code), "data").toStringOrEmpty());
}

// Item "6" as "MM/DD/YYYY" when it has the record's eight characters, else as it is.
std::string birthDate(const automation::Collection& items)
{
    const std::string date = itemText(items, "6");
    if (date.size() != 8) {
        return date;
    }
    // For example "19450307" gives "03" + "/" + "07" + "/" + "1945". Only the length was checked,
    // so eight characters that are not a date are rearranged as well.
    return date.substr(4, 2) + "/" + date.substr(6, 2) + "/" + date.substr(0, 4);
}

// The id is text; the cast makes "9" come before "10". When several patients match, this picks the
// lowest number, so repeated searches give the same one.
const std::string LowestIdFirst = " ORDER BY CAST(vel_patid COLLATE BINARY AS INTEGER) LIMIT 1";

// The two searches; a failure reaches the caller.
std::optional<std::string> searchPatient(dao::Database& db, const automation::Collection& items)
{
    const std::string born = birthDate(items);
    const std::string last = itemText(items, "5A");
    const std::string gender = itemText(items, "8");
    // Runs one search. The values must stand in the order of the condition's question marks, which
    // differs between the two calls below.
    const auto found = [&db](const std::string& condition, const dao::Params& values) -> std::optional<std::string> {
        dao::Recordset row = db.OpenRecordset("SELECT vel_patid FROM PATIENTS WHERE " + condition + LowestIdFirst,
                                              dao::dbOpenSnapshot, values);
        if (row.EOF_()) {
            return std::nullopt;
        }
        return textOf(row.Fields("vel_patid").Value());
    };
    // The first name is not compared here, so a patient whose first name is spelled differently is
    // still found. Without item "7", or without a match, the search goes on by first name.
    if (const std::string ssn = itemText(items, "7"); !ssn.empty()) {
        if (auto id = found("kesh6 = ? AND kesh5a = ? AND kesh8 = ? AND kesh7 = ?", {born, last, gender, ssn})) {
            return id;
        }
    }
    if (const std::string first = itemText(items, "4"); !first.empty()) {
        if (auto id = found("kesh4 = ? AND kesh6 = ? AND kesh5a = ? AND kesh8 = ?", {first, born, last, gender})) {
            return id;
        }
    }
    return std::nullopt;
}

// Adds the record's patient under the next id, inside the caller's transaction; its id.
std::string addPatient(dao::Database& db, const automation::Collection& items)
{
    // The id is drawn on the same database and inside the same transaction as the insert below.
    const std::int32_t id = lookup::AllocatePatientId(db);
    std::string race;
    // The order of the codes fixes the order of the characters: 9F "0", 9A "1" and "0" for the
    // other four give "010000". A missing item adds nothing, which makes the text shorter.
    for (const char* code : {"9F", "9A", "9B", "9C", "9D", "9E"}) {
        race += itemText(items, code);
    }
    const std::array<std::pair<const char*, std::string>, 11> texts{{
        {"kesh4", itemText(items, "4")},
        {"kesh5a", itemText(items, "5A")},
        {"kesh8", itemText(items, "8")},
        {"kesh6", birthDate(items)},
        {"kesh9", race},
        {"kesh7", itemText(items, "7")},
        {"kesh2", itemText(items, "2")},
        {"kesh3", itemText(items, "3")},
        {"kesh10", itemText(items, "10")},
        {"kesh11", itemText(items, "11")},
        {"FAC_DOC_CD", itemText(items, "FAC_DOC_CD")},
    }};
    std::string columns = "vel_patid";
    std::string marks = "?";
    dao::Params values{dao::Variant(std::to_string(id))};
    // Columns, marks and values grow in step, and an empty text leaves its column out of the
    // insert. With just items "4" and "5A" filled, the columns are vel_patid, kesh4, kesh5a and
    // the marks "?, ?, ?".
    for (const auto& [column, text] : texts) {
        if (text.empty()) {
            continue;
        }
        columns += std::string(", ") + column;
        marks += ", ?";
        values.emplace_back(text);
    }
    db.Execute("INSERT INTO PATIENTS (" + columns + ") VALUES (" + marks + ")", values, dao::dbFailOnError);
    return std::to_string(id);
}

// Finds or adds the patient in one transaction (nested in the caller's when there is one); the
// id, or "" after the failure was shown.
std::string findOrAddInTransaction(const automation::Collection& items, std::vector<TrackingEvent>& events)
{
    dao::Database& db = dataDb();
    std::string id;
    std::optional<TrackingEvent> added;
    const shell::WriteResult result = shell::WriteInTransaction(
        db,
        [&] {
            // The body can run again after a lock. An event left from an earlier run would report
            // an added patient even though this run found an existing one.
            added.reset();
            // Searches inside the transaction even if the caller has just done so: another
            // workstation may have added the patient in the meantime, and a second row would be a
            // duplicate.
            if (auto found = searchPatient(db, items)) {
                id = *found;
                return true;
            }
            id = addPatient(db, items);
            added = TrackingEvent{1, id + ";", itemText(items, "5A")};
            return true;
        },
        lockRule(shell::DatabaseLockedPrompt));
    switch (result.outcome) {
    case WriteOutcome::Written:
        // The event is handed over only after the write succeeded, and it goes to the caller's
        // list because an outer transaction may still be rolled back.
        if (added) {
            events.push_back(*added);
        }
        return id;
    case WriteOutcome::Failed:
        shell::VelMsg(result.text, shell::vbOKOnly, "");
        break;
    // Nothing is shown here for these two outcomes; the caller sees just the empty id, as after a
    // failure.
    case WriteOutcome::GaveUp:
    case WriteOutcome::Refused:
        break;
    }
    return {};
}

} // namespace

// Works in three stages: read and compare, ask, then write. It does nothing without a header
// layout or a current facility row, and an exception ends it silently, so the caller gets no sign
// of whether anything was written.
void UpdateFacilityFromRecord(const std::string& headerRecord)
{
    try {
        shell::ShellState& state = shell::shellState();
        if (!state.TarvoHeaderVars) {
            return;
        }
        dao::Database& db = dataDb();
        dao::Recordset row = db.OpenRecordset("SELECT * FROM FACILITY WHERE curfacil = ? ORDER BY rowid LIMIT 1",
                                              dao::dbOpenSnapshot, {dao::Variant("*")});
        if (row.EOF_()) {
            return;
        }
        const dao::Variant key = row.Fields("ID").Value();
        // Each group's texts from the record, and whether any differs from the row.
        const auto group = [&](const auto& fields, bool& differs) {
            // Gathers the whole group even after a difference is found, because an accepted group
            // is written with all of its columns, not just the changed ones.
            std::vector<std::pair<std::string, std::string>> texts;
            differs = false;
            for (const char* field : fields) {
                std::string text = headerField(*state.TarvoHeaderVars, headerRecord, field);
                // The comparison has to come before the next line, which moves the text away.
                differs = differs || text != textOf(row.Fields(field).Value());
                texts.emplace_back(field, std::move(text));
            }
            return texts;
        };
        bool facilityDiffers = false;
        bool agentDiffers = false;
        const auto facilityTexts = group(FacilityFields, facilityDiffers);
        const auto agentTexts = group(AgentFields, agentDiffers);
        std::vector<std::string> emptied;
        const dao::TableDef table = db.TableDefs("FACILITY");
        // Starts at 1, so the table's first column is left out of the emptying further down.
        for (std::size_t i = 1; i < table.fields.size(); ++i) {
            emptied.push_back(table.fields[i].name);
        }
        // The snapshot is closed before the questions, so it does not stay open while the user
        // decides.
        row.Close();

        const auto ask = [](const char* prompt) {
            return shell::VelYesNoMsg(prompt, shell::vbYesNo + shell::vbQuestion, "Warning") == shell::vbYes;
        };
        // The question appears only when the group differs; an unchanged group counts as not to be
        // written.
        const bool writeFacility =
            facilityDiffers &&
            ask("Facility data is different than that currently in facility database, update facility database?");
        const bool writeAgent =
            agentDiffers &&
            ask("Agent data is different than that currently in facility database, update facility database?");

        // Runs even when both groups are unchanged or declined, since the emptying below applies
        // in any case. The questions were asked earlier, so no transaction waits for an answer and
        // a repeated run does not ask again.
        const shell::WriteResult result = shell::WriteInTransaction(
            db,
            [&] {
                if (writeFacility) {
                    writeTexts(db, facilityTexts, key);
                }
                if (writeAgent) {
                    writeTexts(db, agentTexts, key);
                }
                // Turns empty strings in the row into Null and leaves other values alone. The text
                // is built inside the body, so a repeated run starts from an empty list instead of
                // appending the columns twice.
                std::string assignments;
                for (const std::string& column : emptied) {
                    const std::string name = dao::quoteName(column);
                    assignments += (assignments.empty() ? "" : ", ") + name + " = NULLIF(" + name + ", '')";
                }
                db.Execute("UPDATE FACILITY SET " + assignments + " WHERE ID = ?", {key}, dao::dbFailOnError);
                return true;
            },
            lockRule(shell::DatabaseLockedPrompt));
        if (result.outcome != WriteOutcome::Written) {
            return;
        }
        // Reached only after a successful write. Event 4 stands for the facility group and 5 for
        // the agent group; the emptying alone records none. A key of 3 gives "3;".
        std::vector<TrackingEvent> events;
        const std::string facilityKey = textOf(key) + ";";
        if (writeFacility) {
            events.push_back({4, facilityKey, " "});
        }
        if (writeAgent) {
            events.push_back({5, facilityKey, " "});
        }
        RecordEvents(events);
    } catch (const std::exception&) {
        // The import goes on with the facility row as it was.
    }
}

void LoadPatientPage(std::vector<lookup::clsPatient>& patients, const lookup::PatientPageStart& start,
                     const std::string& indexName, std::int32_t& count)
{
    lookup::ReadPatientRows(dataDb(), patients, start, indexName, count);
}

std::optional<lookup::PatientPageStart> NextPatientPageStart(const std::vector<lookup::clsPatient>& patients)
{
    if (patients.empty()) {
        return std::nullopt;
    }
    // The last name alone would not mark the place, as several patients can share it; the id tells
    // them apart.
    return lookup::PatientPageStart{patients.back().lastname(), patients.back().ID()};
}

PatientSearch FindPatientOfRecord(const automation::Collection& items, std::string& vel_patid)
{
    // Cleared first, so the caller never sees an old id when the result is NotFound or Failed.
    vel_patid.clear();
    try {
        if (auto found = searchPatient(dataDb(), items)) {
            vel_patid = *found;
            return PatientSearch::Found;
        }
        return PatientSearch::NotFound;
    } catch (const std::exception& failure) {
        // A failure is kept apart from NotFound: FindOrAddPatient then stops, rather than adding a
        // patient who may already be there.
        shell::VelMsg(failure.what(), shell::vbOKOnly, "");
        return PatientSearch::Failed;
    }
}

bool AskToAddPatient(const automation::Collection& items)
{
    // The birth date is shown as the record holds it, for example 19450307, not in the form with
    // slashes that is searched and stored.
    return shell::VelYesNoMsg("Must add patient firstname='" + itemText(items, "4") + "' and lastname='" +
                                  itemText(items, "5A") + "' and gender='" + itemText(items, "8") +
                                  "' and birthdate='" + itemText(items, "6") + "' to be able to add assessment, OK ?",
                              shell::vbYesNo + shell::vbQuestion, "Warning") == shell::vbYes;
}

// Returns the patient's id, "-1" when the user declined the question, or "" after a failure or
// when a lock was given up. The first search and the question happen before the write transaction
// begins.
std::string FindOrAddPatient(const automation::Collection& items, bool ask)
{
    std::string id;
    switch (FindPatientOfRecord(items, id)) {
    case PatientSearch::Found:
        return id;
    case PatientSearch::Failed:
        return {};
    case PatientSearch::NotFound:
        break;
    }
    if (ask && !AskToAddPatient(items)) {
        return "-1";
    }
    std::vector<TrackingEvent> events;
    id = findOrAddInTransaction(items, events);
    // The list is empty when the second search found the patient or the write did not succeed.
    RecordEvents(events);
    return id;
}

std::string FindOrAddPatient(const automation::Collection& items, CallerTransaction& inside)
{
    // No question and no separate search beforehand; the event waits in inside.events until the
    // caller's own transaction is settled.
    return findOrAddInTransaction(items, inside.events);
}

// True means the facility data cannot be relied on: no current row, one of seven required columns
// blank, or a failed read. A blank column returns true without a message, while the other two
// cases show one.
bool NoFacDataExists()
{
    try {
        dao::Recordset facility = dataDb().OpenRecordset(
            "SELECT fac_id, fac_st, fed_id, fac_name, fac_addr_1, fac_city, fac_zip FROM FACILITY "
            "WHERE curfacil = ? ORDER BY rowid LIMIT 1",
            dao::dbOpenSnapshot, {dao::Variant("*")});
        if (facility.EOF_()) {
            shell::VelMsg(resources::loadStringOr(
                              101,
                              "Please go to the 'Maintain Facility Database' menu choice and fill out the required "
                              "items."),
                          shell::vbOKOnly, "");
            return true;
        }
        for (const char* column : {"fac_id", "fac_st", "fed_id", "fac_name", "fac_addr_1", "fac_city", "fac_zip"}) {
            if (shell::trimBlanks(textOf(facility.Fields(column).Value())).empty()) {
                return true;
            }
        }
        return false;
    } catch (const std::exception& failure) {
        shell::VelMsg(std::string("Error occurred in function NoFacDataExists: ") + failure.what(), shell::vbOKOnly,
                      "");
        return true;
    }
}

bool PatientExists(const std::string& vel_patid, std::string& foundId)
{
    foundId.clear();
    // Only a recordChanged error leads to another attempt; a limit of 3 would allow 4 reads. Any
    // other error returns false at once, so false does not prove that the patient is absent.
    for (int attempt = 0; attempt <= shell::MaxChangedRetries; ++attempt) {
        try {
            dao::Recordset row = dataDb().OpenRecordset("SELECT vel_patid FROM PATIENTS WHERE vel_patid = ? LIMIT 1",
                                                        dao::dbOpenSnapshot, {vel_patid});
            if (row.EOF_()) {
                return false;
            }
            foundId = textOf(row.Fields("vel_patid").Value());
            return true;
        } catch (const dao::DaoError& error) {
            if (error.number() != dao::errors::recordChanged) {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    return false;
}

} // namespace management
