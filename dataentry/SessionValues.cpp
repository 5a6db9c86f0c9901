/*
 * Answers the equation evaluator's questions about the open case from the recordsets the session
 * already holds. Field values come from an in-memory map that readCase fills and refills when the
 * session's CaseReadings counter has moved. MASTER rows and unit tables are held for the life of
 * the object. Most read failures become an empty or false answer, so a rule run goes on. The
 * session is kept by reference and must outlive this object.
 */
#include "dataentry/SessionValues.h"

#include "equations/KORLAequat.h"

#include "shell/shareable.h"

#include <exception>

namespace dataentry {

namespace dao = platform::dao;
using shell::toUpperAscii;

SessionValues::SessionValues(share_dataentry& session, std::shared_ptr<ScreenChecks> screens,
                             std::shared_ptr<equations::ScreenStates> evaluating)
    : session_(session), screens_(std::move(screens)),
      evaluating_(evaluating ? std::move(evaluating) : std::make_shared<equations::ScreenStates>())
{
}

void SessionValues::readCase()
{
    // Both counters can be 0 before the first read, so read_ is needed to tell "never read" from
    // "still current".
    if (read_ && readAt_ == session_.CaseReadings) {
        return;
    }
    values_.clear();
    const std::string module = session_.goptions ? session_.goptions->module_id : std::string();
    for (std::size_t t = 0; t < session_.ado_rs.size() && t < session_.ADO_NAME.size(); ++t) {
        std::string kind;
        Get_Table_Kind(session_.ADO_NAME[t], module, kind);
        dao::Recordset& rows = session_.ado_rs[t];
        if (kind == "M" || !rows.isOpen()) {
            continue;
        }
        try {
            // BOF and EOF together mean a recordset without rows, on which MoveFirst would fail.
            if (rows.BOF() && rows.EOF_()) {
                continue;
            }
            rows.MoveFirst();
            for (int i = 0; i < rows.FieldCount(); ++i) {
                dao::Field field = rows.Fields(i);
                // emplace keeps the first value stored, so a column that occurs in several tables
                // keeps the value of the earliest one.
                values_.emplace(toUpperAscii(field.Name()), field.Value().toString());
            }
        } catch (const std::exception&) {
            // A table that cannot be read gives no values: its fields read as empty.
        }
    }
    read_ = true;
    readAt_ = session_.CaseReadings;
}

std::string SessionValues::fieldValue(const std::string& fieldname)
{
    readCase();
    const auto found = values_.find(toUpperAscii(fieldname));
    return found == values_.end() ? std::string() : found->second;
}

bool SessionValues::screenState(const std::string& screenname, ScreenTest test)
{
    if (!screens_) {
        return false;
    }
    const std::string screen = shell::toLowerAscii(screenname);
    // The lower-case name is the guard's key, so two spellings of a screen count as the same one.
    return evaluating_->evaluate(screen, [&] {
        try {
            // Filled needs exactly 0 findings; a result of -1, a screen that could not be checked
            // through, is therefore not filled.
            return test == ScreenTest::Filled ? screens_->Post_Process_Screen(screen) == 0
                                              : screens_->Check_If_Screen_Empty(screen) == "-1";
        } catch (const std::exception&) {
            return false;
        }
    });
}

const SessionValues::MasterRow& SessionValues::masterRow(const std::string& fieldname)
{
    const std::string key = toUpperAscii(fieldname);
    const auto known = masterRows_.find(key);
    if (known != masterRows_.end()) {
        return known->second;
    }
    MasterRow row;
    try {
        if (!session_.DAO_RS.empty() && session_.DAO_RS[0].isOpen()) {
            dao::Recordset& master = session_.DAO_RS[0];
            // Seek moves the session's shared MASTER recordset, so a caller must not count on its
            // position afterwards.
            master.Seek("=", fieldname);
            if (!master.NoMatch()) {
                row.fieldData = master.Fields("fielddata").Value().toString();
                row.unitField = equations::unitFieldOf(master);
            }
        }
    } catch (const std::exception&) {
        row = MasterRow{};
    }
    // Misses and failures are stored too, as an empty row, so a field is looked up once. Map
    // entries stay in place on later insertions, which keeps the returned reference valid.
    return masterRows_.emplace(key, std::move(row)).first->second;
}

// The pointer leads into the session's own vector: the caller does not own it, and it is null when
// no name matches.
platform::dao::Recordset* SessionValues::caseTable(const std::string& table)
{
    const std::string wanted = toUpperAscii(table);
    for (std::size_t t = 0; t < session_.ado_rs.size() && t < session_.ADO_NAME.size(); ++t) {
        if (toUpperAscii(session_.ADO_NAME[t]) == wanted) {
            return &session_.ado_rs[t];
        }
    }
    return nullptr;
}

bool SessionValues::hasRows(const std::string& table)
{
    try {
        const dao::Recordset* rows = caseTable(table);
        return rows != nullptr && rows->isOpen() && !(rows->BOF() && rows->EOF_());
    } catch (const std::exception&) {
        return false;
    }
}

std::string SessionValues::fieldData(const std::string& fieldname)
{
    return masterRow(fieldname).fieldData;
}

std::optional<std::string> SessionValues::convertUnits(const std::string& fieldname, const std::string& value,
                                                       const std::string& fromUnit, const std::string& toUnit)
{
    const MasterRow& row = masterRow(fieldname);
    if (!row.unitField) {
        return std::nullopt;
    }
    if (!unitTables_) {
        unitTables_ = std::make_unique<equations::HeldUnitTables>(session_.gdbdiction);
    }
    const std::string utd = session_.goptions ? session_.goptions->UTDCharacter : std::string();
    return equations::KORLAequat().convert_token_units(row.unitField, value, fromUnit, toUnit, utd, 0, *unitTables_);
}

} // namespace dataentry
