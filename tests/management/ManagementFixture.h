#pragma once

// An installation made by the data build (tests/shell/KeshFixture.h) with the program's state as
// the login leaves it: the data store, dictionary and tracking database open, the tracked
// objects read, tracking on and a user logged on.

#include "shell/KeshFixture.h"

#include "shell/ShellState.h"
#include "shell/tracking.h"

#include <string>
#include <vector>

namespace managementtest {

namespace dao = platform::dao;

inline constexpr const char* UserId = "CLERK";

class ManagementFixture : public shell::test::KeshFixture {
protected:
    ManagementFixture()
    {
        shell::ShellState& state = shell::shellState();
        state.DataDb = openStore();
        state.DictionaryDb = dao::OpenDatabase(appFolder() + "KESHDICT.MDB");
        state.TrackingDb = dao::OpenDatabase(storeFolder() + "KESHTRACK.MDB");
        state.TrackedObjects = shell::read_tracked_objects(state.DictionaryDb);
        state.MySession->TrackingEnabled = true;
        state.CurrentUserId = UserId;
    }

    dao::Database& store() { return shell::shellState().DataDb; }

    // One column of the first row of a data-store query, "<null>" for Null and "<no row>" without one.
    std::string value(const std::string& sql, const dao::Params& values = {})
    {
        dao::Recordset row = store().OpenRecordset(sql, dao::dbOpenSnapshot, values);
        if (row.EOF_()) {
            return "<no row>";
        }
        const dao::Variant found = row.Fields(0).Value();
        return found.isNull() ? "<null>" : found.toString();
    }

    // The first column of every row of a query, Null as "<null>".
    std::vector<std::string> values(dao::Database& db, const std::string& sql, const dao::Params& params = {})
    {
        std::vector<std::string> found;
        for (dao::Recordset rows = db.OpenRecordset(sql, dao::dbOpenSnapshot, params); !rows.EOF_(); rows.MoveNext()) {
            const dao::Variant each = rows.Fields(0).Value();
            found.push_back(each.isNull() ? "<null>" : each.toString());
        }
        return found;
    }

    // A patient row with these columns only.
    void addPatient(const std::string& id, const std::string& last, int lastAsmtId = 0)
    {
        store().Execute("INSERT INTO PATIENTS (vel_patid, kesh5a, last_asmt_id) VALUES (?, ?, ?)",
                        {dao::Variant(id), dao::Variant(last), dao::Variant(lastAsmtId)});
    }

    // The event numbers recorded for one tracked object's table, in order.
    std::vector<std::string> events(const std::string& table)
    {
        return values(shell::shellState().TrackingDb, "SELECT event_id FROM " + table + " ORDER BY rowid");
    }

    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes.shown()) {
            texts.push_back(box.text);
        }
        return texts;
    }
};

} // namespace managementtest
