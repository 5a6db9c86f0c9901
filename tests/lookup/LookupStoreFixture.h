#pragma once

// An installation made by the data build (tests/shell/KeshFixture.h) with the lookup context set
// as the lookup class sets it: the data store, dictionary, tracking database, tracked objects, a
// session with tracking on, facility key "1" and a user.

#include "shell/KeshFixture.h"

#include "lookup/LookupContext.h"

#include "shell/clsSession.h"
#include "shell/tracking.h"

#include <string>
#include <vector>

namespace lookuptest {

namespace dao = platform::dao;

// One tracking record as the tests compare it.
struct Event {
    std::string key;
    int number;
    std::string user;
    std::string tag; // "<null>" for a Null tag
    friend bool operator==(const Event&, const Event&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Event& event)
{
    return out << "{" << event.key << " " << event.number << " " << event.user << " " << event.tag << "}";
}

class LookupStoreFixture : public shell::test::KeshFixture {
protected:
    explicit LookupStoreFixture(lookup::LookupVariant variant = lookup::LookupVariant::Program)
    {
        store = openStore();
        dictionary = dao::OpenDatabase(appFolder() + "KESHDICT.MDB");
        tracking = dao::OpenDatabase(storeFolder() + "KESHTRACK.MDB");
        session = std::make_shared<shell::clsSession>();
        session->TrackingEnabled = true;
        lookup::resetLookupContext(variant);
        lookup::LookupContext& context = lookup::lookupContext();
        context.gdbclinicaldata = store;
        context.gdbdiction = dictionary;
        context.gdbtrack = tracking;
        context.TrackedObjects = shell::read_tracked_objects(dictionary);
        context.MySession = session;
        context.CurrentFacilityID = "1";
        context.module_id = "KESH";
        context.WhoIAm = "CLERK";
    }
    ~LookupStoreFixture() override
    {
        lookup::resetLookupContext();
        for (dao::Database* db : {&store, &dictionary, &tracking}) {
            if (db->isOpen()) {
                db->Close();
            }
        }
    }

    lookup::LookupContext& context() { return lookup::lookupContext(); }

    // The tracking records of one tracked object's table, in the order they were written.
    std::vector<Event> events(const std::string& table, const std::string& keyColumn)
    {
        std::vector<Event> found;
        dao::Recordset rows = tracking.OpenRecordset("SELECT * FROM " + table + " ORDER BY rowid", dao::dbOpenSnapshot);
        for (; !rows.EOF_(); rows.MoveNext()) {
            const dao::Variant tag = rows.Fields("tag").Value();
            found.push_back({rows.Fields(keyColumn).Value().toString(),
                             static_cast<int>(rows.Fields("event_id").Value().toInteger()),
                             rows.Fields("username").Value().toString(), tag.isNull() ? "<null>" : tag.toString()});
        }
        return found;
    }

    // One column of one row of a data-store table, "<null>" for Null and "<no row>" without one.
    std::string column(const std::string& table, const std::string& name, const std::string& where,
                       const dao::Params& values)
    {
        dao::Recordset row =
            store.OpenRecordset("SELECT " + name + " FROM " + table + " WHERE " + where, dao::dbOpenSnapshot, values);
        if (row.EOF_()) {
            return "<no row>";
        }
        const dao::Variant value = row.Fields(name).Value();
        return value.isNull() ? "<null>" : value.toString();
    }

    dao::Database store;
    dao::Database dictionary;
    dao::Database tracking;
    std::shared_ptr<shell::clsSession> session;
};

} // namespace lookuptest
