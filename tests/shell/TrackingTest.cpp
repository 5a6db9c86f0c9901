/*
 * Events are recorded through track_event, which takes its context from the shell state, or
 * through InsertEvent, which is given it, and the rows are then read back from the tracking
 * database. The constructor fixes the clock and runs Main, because the tests need the databases
 * and tracked objects it opens. Expected rows can therefore hold an exact time. Refusals are
 * tested by the message shown and by a table that stays empty.
 */
#include "KeshFixture.h"

#include "shell/TARVOgeneral.h"
#include "shell/basBrenlow.h"
#include "shell/tracking.h"

namespace shell::test {
namespace {

namespace dao = platform::dao;

class TrackingTest : public KeshFixture {
protected:
    TrackingTest()
    {
        clock.setNow(QDateTime(QDate(2007, 10, 1), QTime(14, 5, 9)));
        Main(appFolder());
        // The blanks around the name are deliberate: the recorded rows are expected to hold ADMIN
        // without them.
        shellState().CurrentUserId = " ADMIN ";
    }

    struct Row {
        std::string key;
        long event;
        long occurrence;
        std::string user;
        std::string date;
        std::string tag; // "<null>" for Null
        // Equality and PrintTo let whole lists of rows be compared in one expectation, with a
        // readable list on failure.
        friend bool operator==(const Row&, const Row&) = default;
        friend void PrintTo(const Row& row, std::ostream* out)
        {
            *out << row.key << "/" << row.event << "/" << row.occurrence << "/" << row.user << "/" << row.date << "/"
                 << row.tag;
        }
    };

    std::vector<Row> rows(const std::string& table, const std::string& keyColumn)
    {
        std::vector<Row> found;
        // The order is event, key, occurrence, so the result does not depend on the order of
        // recording. Table and column names cannot be bound as parameters and are joined into the
        // text, so pass only fixed names.
        auto rs = shellState().TrackingDb.OpenRecordset(
            "SELECT * FROM " + table + " ORDER BY event_id, " + keyColumn + ", occurrence", dao::dbOpenSnapshot);
        for (; !rs.EOF_(); rs.MoveNext()) {
            // Null is turned into a marker of its own, so a test can tell a missing tag from an
            // empty one.
            const dao::Variant tag = rs.Fields("tag").Value();
            found.push_back({rs.Fields(keyColumn).Value().toString(), static_cast<long>(rs.Fields("event_id").Value().toInteger()),
                             static_cast<long>(rs.Fields("occurrence").Value().toInteger()),
                             rs.Fields("username").Value().toString(), rs.Fields("event_date").Value().toString(),
                             tag.isNull() ? "<null>" : tag.toString()});
        }
        return found;
    }

    void setActive(int event, bool active)
    {
        shellState().DictionaryDb.Execute("UPDATE EVENTS SET active = ? WHERE ID = ?",
                                          {dao::Variant(active), dao::Variant(event)});
    }
};

TEST_F(TrackingTest, OccurrencesCountPerInstanceAndEvent)
{
    // The number counts per key and event together. P0001 gets 1 and 2 for event 3, starts again
    // at 1 for event 1, and P0002 has its own 1. The closing semicolon is not part of the stored
    // key, and a tag that is blank or empty is stored as Null.
    track_event(3, "P0001;", "Smith");
    track_event(3, "P0001;", "Smith");
    track_event(1, "P0001;", " ");
    track_event(3, "P0002;", "");
    const std::string when = "10/01/2007 02:05:09 PM";
    EXPECT_EQ(rows("Patient", "vel_patid"), (std::vector<Row>{{"P0001", 1, 1, "ADMIN", when, "<null>"},
                                                              {"P0001", 3, 1, "ADMIN", when, "Smith"},
                                                              {"P0001", 3, 2, "ADMIN", when, "Smith"},
                                                              {"P0002", 3, 1, "ADMIN", when, "<null>"}}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TrackingTest, AnAssessmentIsKeyedByItsQidAndReabstraction)
{
    track_event(13, "P0001-00001;0;", "");
    track_event(14, "P0001-00001;0;", "");
    track_event(14, "P0001-00001;0;", "");
    // This table has two key columns, which rows() cannot read, so the test has its own query. The
    // key text P0001-00001;0; is split at the semicolons into QID and REABSTRA.
    auto rs = shellState().TrackingDb.OpenRecordset(
        "SELECT QID, REABSTRA, event_id, occurrence FROM Assessment ORDER BY event_id, occurrence", dao::dbOpenSnapshot);
    std::vector<std::string> seen;
    for (; !rs.EOF_(); rs.MoveNext()) {
        seen.push_back(rs.Fields("QID").Value().toString() + "/" + rs.Fields("REABSTRA").Value().toString() + "/" +
                       rs.Fields("event_id").Value().toString() + "/" + rs.Fields("occurrence").Value().toString());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"P0001-00001/0/13/1", "P0001-00001/0/14/1", "P0001-00001/0/14/2"}));
}

TEST_F(TrackingTest, AKeyWithAQuoteIsStoredUnchanged)
{
    // A quote would end a text literal if the key were joined into the SQL, so this key shows that
    // it arrives as a plain value.
    track_event(27, "O'HARA;", " ");
    ASSERT_EQ(rows("Employee", "logname").size(), 1U);
    EXPECT_EQ(rows("Employee", "logname")[0].key, "O'HARA");
}

TEST_F(TrackingTest, NothingIsRecordedWhileTrackingIsOffOrTheEventIsInactive)
{
    shellState().MySession->TrackingEnabled = false;
    track_event(3, "P0001;", "Smith");
    // Tracking is switched on again before the event is made inactive, so each of the two
    // conditions is tested alone. The last call, with both in order, proves that the empty table
    // did not have another cause.
    shellState().MySession->TrackingEnabled = true;
    setActive(3, false);
    track_event(3, "P0001;", "Smith");
    EXPECT_TRUE(rows("Patient", "vel_patid").empty());
    setActive(3, true);
    track_event(3, "P0001;", "Smith");
    EXPECT_EQ(rows("Patient", "vel_patid").size(), 1U);
}

TEST_F(TrackingTest, AnUnknownEventIsShownAndNotRecorded)
{
    expectMessages(1);
    track_event(99, "P0001;", "");
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Error:  the event could not be found in the dictionary!"});
    EXPECT_TRUE(rows("Patient", "vel_patid").empty());
}

TEST_F(TrackingTest, InsertEventUsesTheContextItIsGiven)
{
    ShellState& state = shellState();
    // The user comes from the argument and not from CurrentUserId, and loses its trailing blank.
    // The second call finds the first row in the database it was given and therefore records
    // occurrence 2.
    InsertEvent(4, "1;", "", state.DictionaryDb, state.TrackedObjects, state.TrackingDb, "clerk ");
    InsertEvent(4, "1;", "", state.DictionaryDb, state.TrackedObjects, state.TrackingDb, "clerk ");
    const auto recorded = rows("Facility", "ID");
    ASSERT_EQ(recorded.size(), 2U);
    EXPECT_EQ(recorded[1].occurrence, 2);
    EXPECT_EQ(recorded[1].user, "clerk");
}

TEST_F(TrackingTest, ARecordThatCannotBeWrittenIsShownWithItsNumber)
{
    ShellState& state = shellState();
    // With its table gone the insert fails. The error is shown with its number and does not leave
    // InsertEvent as an exception.
    state.TrackingDb.Execute("DROP TABLE Facility");
    expectMessages(1);
    InsertEvent(4, "1;", "", state.DictionaryDb, state.TrackedObjects, state.TrackingDb, "clerk");
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Unable to create tracking record.  Error number is 3265"});
}

TEST_F(TrackingTest, ALockedTrackingDatabaseIsRetried)
{
    auto other = dao::OpenDatabase(storeFolder() + "KESHTRACK.MDB");
    // The DELETE inside an open transaction makes the second connection hold the write lock during
    // the whole call to track_event.
    other.BeginTrans();
    other.Execute("DELETE FROM Patient");
    // The random numbers are scripted to keep the run repeatable, and the answer No is laid down
    // beforehand because the question comes up inside track_event.
    clock.scriptRandom({0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9});
    boxes.answer(platform::ui::Answer::No);
    track_event(3, "P0001;", "Smith");
    // Takes back the DELETE and releases the lock. The table read below is then empty because the
    // event was given up, not because of the other connection.
    other.Rollback();
    other.Close();
    EXPECT_EQ(boxes.shown().size(), 1U);
    EXPECT_TRUE(rows("Patient", "vel_patid").empty());
}

} // namespace
} // namespace shell::test
