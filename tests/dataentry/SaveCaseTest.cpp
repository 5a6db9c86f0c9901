/*
 * Runs the saving of single values and the leaving of a case against a real store, then checks the
 * stored columns, the session's recordsets, the hook calls and the error log. A test first opens
 * the case, which loads the session state and marks the case in use; the save and exit helpers
 * then pass that state on to the functions under test. The hook object writes into one shared log,
 * which also holds what the hook is to give back, and SetUp empties it for each test. A fixed
 * clock drives the session times, so elapsed times come out exact.
 */
#include "SessionFixture.h"

#include "dataentry/basSaveCase.h"
#include "dataentry/share_dataentry.h"

#include "../dictionary/DictionaryFixture.h"
#include "../dictionary/KeshModule.h"
#include "../dictionary/TestDatabases.h"

#include "platform/automation/Date.h"
#include "platform/clock/FixedClock.h"
#include "platform/dao/dao.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

using namespace dataentry;
using namespace dataentrytest;
using platform::automation::Date;
using platform::automation::Variant;
using platform::ui::Answer;
using platform::ui::Responder;

namespace dao = platform::dao;

namespace {

const char* const qid = "000007-00001";

// The first two members record what the hooks were given, a save or an exit being one string with
// its parts joined by colons. The last two are set by a test beforehand and tell the exit hook
// what to give back.
struct SavingLog {
    std::vector<std::string> saves;
    std::vector<std::int16_t> exitFlagsSeen;
    std::int16_t exitFlag = 0;
    std::shared_ptr<dictionary::ModuleOptions> handedBack;
};

// The hook object is created through the registry, so a test has no typed handle on it and the two
// meet in this static instead. It outlives a single test, which is why SetUp must reset it.
SavingLog& savingLog()
{
    static SavingLog log;
    return log;
}

class SavingHooks : public RecordingHooks {
public:
    void GeneralSaveVariableCall(std::string& variable, std::string& data, std::string& table,
                                 HookArguments& a) override
    {
        // The call is recorded before the throw below, so a failing hook still leaves its entry in
        // the log.
        savingLog().saves.push_back(a.function_option + ":" + a.module_name + ":" + variable + ":" + data + ":" +
                                    table + ":" + a.currentcase + ":" + a.reabstraction);
        // This one value makes the hook throw, which lets a test choose a hook failure simply by
        // what it saves.
        if (data == "hook fails") {
            throw std::runtime_error("hook failure");
        }
        // What a hook does to its arguments does not change the save.
        data = "changed by the hook";
    }
    void GeneralSaveCaseExitCall(std::int16_t& flag, HookArguments& a) override
    {
        // The flag is recorded before it is overwritten, so the log holds what the caller passed
        // in and not the hook's own answer.
        savingLog().exitFlagsSeen.push_back(flag);
        savingLog().saves.push_back("exit:" + a.function_option + ":" + a.module_name + ":" + a.currentcase + ":" +
                                    std::to_string(a.ViewOnly));
        flag = savingLog().exitFlag;
        // The options are replaced only when a test has supplied some; otherwise the caller's
        // pointer stays as it was.
        if (savingLog().handedBack) {
            a.goptions = savingLog().handedBack;
        }
    }
};

inline constexpr const char* savingHooksId = "quillettest.SavingHooks";

// Gives each test a session with the recording hooks installed and a clock that stands still until
// the test moves it. Tests call openCase themselves, so they can prepare other things before it.
class SavingACase : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        savingLog() = SavingLog{};
        registry.registerClass<SavingHooks>({savingHooksId, {}});
        // The class must be registered before this line, since the object is created from its
        // registered name.
        dataEntryState().InterfaceObject = createHookObject(registry, savingHooksId);
        store = folder + "KESH.MDB";
    }

    // The case with a split table and a list table of three entries, opened and marked in use.
    void openCase()
    {
        useCase(qid);
        {
            // The two extra tables must exist before open(), which is where the session collects
            // the tables of the case. The block also closes this connection first.
            dao::Database db = dao::OpenDatabase(store);
            dictionarytest::createStorageTable(db, "KESHS1", {"QID", "REABSTRA", "X"});
            dictionarytest::createStorageTable(db, "KESHML1", {"QID", "REABSTRA", "MULTCNT", "G"});
            dictionarytest::insertRow(db, "KESHS1", {{"QID", qid}, {"REABSTRA", "0"}, {"X", "x"}});
            for (const char* multcnt : {"1", "2", "3"}) {
                dictionarytest::insertRow(db, "KESHML1",
                                          {{"QID", qid}, {"REABSTRA", "0"}, {"MULTCNT", multcnt}, {"G", "g"}});
            }
        }
        ASSERT_TRUE(open());
        // The three are KESH itself and the two tables created above. The tests rely on all of
        // them being found, so a miss stops the test here.
        ASSERT_EQ(dataEntryState().ADO_NAME.size(), 3u);
        ASSERT_EQ(storedValue(store, "ISINUSE", qid), "*");
    }

    // Saves through the session's own recordsets, as data entry does, so a test can look at them
    // afterwards. The hook is named for each call, and passing an empty hookOption saves without
    // calling it.
    bool save(const std::string& column, const std::string& value, const std::string& table = "KESH",
              const std::string& hookOption = std::string(savingHooksId) + ":SAVE")
    {
        auto& s = dataEntryState();
        const auto& o = *s.goptions;
        return Save_Variable(column, value, table, 0, "KESH", qid, "0", hookOption, o.path_project, o.conn_data,
                             o.conn_dict, o.conn_meds, o.conn_mmeds, o.conn_employee, o.conn_clindata,
                             o.conn_project, s.fields_collection, s.ado_rs, s.ADO_NAME, o.conn_live_data);
    }

    // The list entries' G column, in entry order.
    std::vector<std::string> listColumn()
    {
        dao::Database db = dao::OpenDatabase(store, false, true);
        // Ordering by MULTCNT makes the result independent of how the rows are stored. A cleared G
        // appears as an empty string here, where storedValue would give "<null>".
        dao::Recordset rows = db.OpenRecordset("SELECT G FROM KESHML1 ORDER BY MULTCNT", dao::dbOpenSnapshot);
        std::vector<std::string> values;
        for (; !rows.EOF_(); rows.MoveNext()) {
            values.push_back(rows.Fields("G").Value().toString());
        }
        return values;
    }

    // Takes the start time from the session, so the time added is what the clock has moved since
    // opening unless a test sets SessionStartTime itself. The options pointer of the session is
    // passed as it is, which lets the exit hook replace it.
    bool exitCase(std::int16_t viewOnly, const std::string& cumulative, std::int16_t setStatus,
                  const std::string& status)
    {
        auto& s = dataEntryState();
        return SaveCase_Exit(s.goptions, "KESH", qid, "0", viewOnly, s.SessionStartTime, cumulative, setStatus,
                             status);
    }

    // The exit hook is off until a test calls this, unlike the save hook, which is named in the
    // save call.
    void withExitHook() { dataEntryState().goptions->interface_savecaseexit = std::string(savingHooksId) + ":EXIT"; }

    std::string store;
    // As a member it exists before SetUp runs, so the session opened later starts at 10:30:15 on
    // this clock.
    platform::clock::FixedClock clock{QDateTime(QDate(2026, 3, 4), QTime(10, 30, 15))};
};

TEST_F(SavingACase, ChangedValuesAreStoredAsEnteredAndUnchangedOnesWriteNothing)
{
    openCase();
    Responder silent;
    struct Step {
        const char* value;
        const char* stored;
    };
    // The order matters, because each step is compared with what the one before it stored. The
    // second step counts as unchanged only because the first left "A".
    const Step steps[] = {
        {"A", "A"},
        {" A", "A"},   // trimmed it equals the stored value: no write
        {"a", "a"},    // the comparison is exact
        {"B ", "B "},  // written untrimmed
        {"B ", "B "},  // trimmed "B" differs from the stored "B ": written again, the same
        {"  ", "<null>"},
        {"", "<null>"},
        {"O'Brien \"x\" --", "O'Brien \"x\" --"},
    };
    std::vector<std::string> expectedHookCalls;
    // The hook is expected once for each step, also for those that write nothing, and with the
    // value as typed: the second call carries " A" with its blank.
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string("value [") + step.value + "]");
        EXPECT_TRUE(save("KESH1A", step.value));
        EXPECT_EQ(storedValue(store, "KESH1A", qid), step.stored);
        // The recordset was read again, so the next comparison sees the stored value.
        const dao::Variant read = dataEntryState().ado_rs[0].Fields("KESH1A").Value();
        EXPECT_EQ(read.isNull() ? "<null>" : read.toString(), step.stored);
        expectedHookCalls.push_back(std::string("SAVE:KESH:KESH1A:") + step.value + ":KESH:" + qid + ":0");
    }
    EXPECT_EQ(savingLog().saves, expectedHookCalls);
    EXPECT_TRUE(silent.shown().empty());
}

// A split table has one row for the case and a list table has several, so a save to the list must
// also pick the right entry. It takes the one on which the session's recordset stands.
TEST_F(SavingACase, SplitAndListTablesGetOnlyTheirOwnRow)
{
    openCase();
    Responder silent;
    auto& s = dataEntryState();

    // The table name is given in lower case and is still matched to KESHS1. The empty last
    // argument names no hook, so the log stays empty.
    EXPECT_TRUE(save("X", "split value", "keshs1", {}));
    EXPECT_EQ(storedValue(store, "X", qid, "KESHS1"), "split value");
    EXPECT_TRUE(savingLog().saves.empty());

    dao::Recordset& list = s.ado_rs[Find_Table_Index("KESHML1", s.ADO_NAME)];
    // Moves from the first entry to the second. The save below takes its row from this position,
    // so the next line makes sure of it before anything is written.
    list.MoveNext();
    ASSERT_EQ(list.Fields("MULTCNT").Value().toString(), "2");
    EXPECT_TRUE(save("G", "second", "KESHML1"));
    EXPECT_EQ(listColumn(), (std::vector<std::string>{"g", "second", "g"}));
    // Read again and still on the entry saved, so a second save there changes that entry again.
    EXPECT_EQ(list.Fields("MULTCNT").Value().toString(), "2");
    EXPECT_EQ(list.Fields("G").Value().toString(), "second");
    // Only blanks are entered, so the value is cleared: the column goes from g, second, g to g,
    // empty, g, and the entries on either side keep their values.
    EXPECT_TRUE(save("G", "  ", "KESHML1"));
    EXPECT_EQ(listColumn(), (std::vector<std::string>{"g", "", "g"}));
    EXPECT_EQ(storedValue(store, "X", qid, "KESHS1"), "split value");
    EXPECT_TRUE(silent.shown().empty());
}

TEST_F(SavingACase, RefusedAndFailedSavesWriteNothingAndSaySo)
{
    openCase();
    struct Case {
        const char* column;
        const char* table;
        const char* value;
    };
    // The first four are turned down because the table or column is not one the case has. The
    // fifth passes that check and fails in the hook, and the last fails in the database itself.
    const Case cases[] = {
        {"KESH1A", "PATIENTS", "value"},        // not a table of the case
        {"KESH1A", "KESHS1", "value"},          // not a column of that table
        {"KESH1A\" = 'x' --", "KESH", "value"}, // no such column either
        {"NOPE", "KESH", "value"},
        {"KESH1A", "KESH", "hook fails"},
        {"X", "KESHS1", "refused"},
    };
    {
        // The split table refuses every change: its statement fails.
        dao::Database db = dao::OpenDatabase(store);
        // The trigger acts on updates of KESHS1 alone, so the rows that aim at KESH are still
        // decided by their own cause and not by this one.
        db.Execute("CREATE TRIGGER refuse BEFORE UPDATE ON KESHS1 BEGIN SELECT RAISE(ABORT, 'refused'); END",
                   {}, dao::dbFailOnError);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " in " + c.table);
        // A new responder for each case starts the list of shown boxes afresh, so exactly one box
        // per failed save can be asserted. Its single queued answer closes that box.
        Responder responder;
        responder.answer(Answer::Ok);
        EXPECT_FALSE(save(c.column, c.value, c.table));
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, std::string("The value of ") + c.column + " could not be saved.");
    }
    EXPECT_EQ(storedValue(store, "KESH1A", qid), "<null>");
    EXPECT_EQ(storedValue(store, "X", qid, "KESHS1"), "x");
    // The log is read once after the loop, so these lines show that both places reported a
    // failure, not which case each entry came from.
    EXPECT_NE(dictionarytest::errorLog().find("basSaveCase.Save_Variable"), std::string::npos);
    EXPECT_NE(dictionarytest::errorLog().find("KORLATransact.UpdateGeneral"), std::string::npos);
}

TEST_F(SavingACase, AViewOnlySessionWritesNothing)
{
    openCase();
    auto& s = dataEntryState();
    // These flags use -1 for true and 0 for false, as the exit function's viewOnly and setStatus
    // do.
    s.gl_view_only = -1;
    Responder silent;
    // Writing nothing counts as success here, so the caller gets true and no message. The save
    // hook is not called either, as the empty log shows below.
    EXPECT_TRUE(save("KESH1A", "value"));
    EXPECT_TRUE(Set_Case_Action());
    EXPECT_EQ(storedValue(store, "KESH1A", qid), "<null>");
    EXPECT_EQ(storedValue(store, "ACTIONRS", qid), "<null>");
    EXPECT_TRUE(savingLog().saves.empty());

    // Viewing with the case status open to change writes again.
    s.gl_view_only_except_casestatus = -1;
    // gl_view_only is still -1 at this point, so the save goes through on the strength of the
    // second flag alone.
    EXPECT_TRUE(save("ACTIONRS", "2"));
    EXPECT_EQ(storedValue(store, "ACTIONRS", qid), "2");
    EXPECT_TRUE(silent.shown().empty());
}

TEST_F(SavingACase, LeavingWritesTheClosingBookkeeping)
{
    openCase();
    withExitHook();
    Responder silent;
    struct Case {
        const char* name;
        std::int16_t setStatus;
        const char* status;
        const char* storedStatus;
    };
    // The cases run in order on one case. The second passes "3" without asking for it to be set,
    // and so must find the "2" stored by the first.
    const Case cases[] = {
        {"status set", -1, "2", "2"},
        {"status not set", 0, "3", "2"},
        {"empty status", -1, "", "<null>"},
        {"status of a quote", -1, "'", "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every exit clears the mark, so it is put back for the next round. This save runs the
        // save hook too, which is why the log is emptied right after it.
        ASSERT_TRUE(save("ISINUSE", "*"));
        savingLog().saves.clear();
        // From 10:30:15 to 10:31:20 is 65 seconds, and added to 00:59:50 that gives 01:00:55. The
        // day is one later than at opening, so the ABSTDATE expected below must come from the
        // clock at the exit.
        clock.setNow(QDateTime(QDate(2026, 3, 5), QTime(10, 31, 20)));
        const auto start = Date::fromCalendar(2026, 3, 5, 10, 30, 15);
        dataEntryState().SessionStartTime = Variant(*start);

        EXPECT_TRUE(exitCase(0, "00:59:50", c.setStatus, c.status));
        EXPECT_EQ(storedValue(store, "ISINUSE", qid), "<null>");
        EXPECT_EQ(storedValue(store, "REVTIME", qid), "01:00:55");
        EXPECT_EQ(storedValue(store, "VERSIONI", qid), "ZND100");
        EXPECT_EQ(storedValue(store, "VERSION", qid), "KESHD100");
        EXPECT_EQ(storedValue(store, "ABSTDATE", qid), "03/05/2026");
        EXPECT_EQ(storedValue(store, "ACTIONRS", qid), c.storedStatus);
        // The session's own recordset is checked besides the store, since it would still show the
        // mark if it had not been read again after the exit.
        EXPECT_TRUE(dataEntryState().ado_rs[0].Fields("ISINUSE").Value().isNull());
        // One entry means that the columns written on leaving do not pass through the save hook;
        // only the exit hook is told.
        EXPECT_EQ(savingLog().saves, (std::vector<std::string>{"exit:EXIT:KESH:" + std::string(qid) + ":0"}));
    }
    EXPECT_EQ(savingLog().exitFlagsSeen, (std::vector<std::int16_t>(4, 0)));
    EXPECT_TRUE(silent.shown().empty());
}

// A program ended from outside (a log-out of the desktop) leaves the case it marked in use the way
// leaving for another module does: the mark cleared, the time spent added; once only.
TEST_F(SavingACase, AnEndedProgramLeavesTheCaseItMarkedInUseOnce)
{
    openCase();
    Responder silent;
    EXPECT_EQ(dataEntryState().ModuleMarkedInUse, "KESH");
    // No time was stored before, so 95 seconds become 00:01:35.
    clock.advance(std::chrono::seconds(95));
    EXPECT_TRUE(leaveCaseMarkedInUse());
    EXPECT_EQ(storedValue(store, "ISINUSE", qid), "<null>");
    EXPECT_EQ(storedValue(store, "REVTIME", qid), "00:01:35");
    EXPECT_EQ(storedValue(store, "VERSIONI", qid), "ZND100");
    EXPECT_EQ(storedValue(store, "ACTIONRS", qid), "<null>");

    // The second call finds no module marked in the session and does nothing, yet returns true.
    // Had it counted again, REVTIME would have grown past 00:01:35.
    clock.advance(std::chrono::seconds(60));
    EXPECT_TRUE(leaveCaseMarkedInUse());
    EXPECT_EQ(storedValue(store, "REVTIME", qid), "00:01:35");
    EXPECT_TRUE(silent.shown().empty());
}

TEST_F(SavingACase, NothingIsLeftAtTheEndForACaseAlreadyLeftOrOnlyViewed)
{
    Responder silent;
    openCase();
    clock.advance(std::chrono::seconds(10));
    ASSERT_TRUE(exitCase(0, "00:00:00", 0, {}));
    EXPECT_TRUE(dataEntryState().ModuleMarkedInUse.empty());
    // Puts the mark back in the store while the session no longer claims it. That it survives the
    // next call shows that the decision rests on ModuleMarkedInUse and not on the stored column.
    ASSERT_TRUE(save("ISINUSE", "*"));
    EXPECT_TRUE(leaveCaseMarkedInUse());
    EXPECT_EQ(storedValue(store, "ISINUSE", qid), "*");
    EXPECT_EQ(storedValue(store, "REVTIME", qid), "00:00:10");

    auto& s = dataEntryState();
    // Opening the case again for viewing claims no mark, so the ten seconds that follow are not
    // added and REVTIME stays at 00:00:10.
    s.gl_view_only = -1;
    ASSERT_TRUE(open());
    EXPECT_TRUE(s.ModuleMarkedInUse.empty());
    clock.advance(std::chrono::seconds(10));
    EXPECT_TRUE(leaveCaseMarkedInUse());
    EXPECT_EQ(storedValue(store, "REVTIME", qid), "00:00:10");
    EXPECT_TRUE(silent.shown().empty());
}

TEST_F(SavingACase, AHookFlagOrAViewOnlyExitLeavesTheCaseAsItIs)
{
    openCase();
    withExitHook();
    Responder silent;
    auto& s = dataEntryState();
    clock.advance(std::chrono::seconds(30));

    // A flag set by the hook stops the exit before its bookkeeping. It is no failure, so the call
    // still returns true.
    savingLog().exitFlag = -1;
    // A copy has the same settings but another address, so comparing the pointers proves that the
    // session took over the object handed back.
    auto handedBack = std::make_shared<dictionary::ModuleOptions>(*s.goptions);
    savingLog().handedBack = handedBack;
    EXPECT_TRUE(exitCase(0, "00:00:00", -1, "2"));
    EXPECT_EQ(s.goptions, handedBack);

    // With the flag back at 0, what holds back the writes is the view-only argument alone. The
    // hook is still called and sees that argument as the -1 at the end of its entry.
    savingLog().exitFlag = 0;
    EXPECT_TRUE(exitCase(-1, "00:00:00", -1, "2"));
    EXPECT_EQ(savingLog().saves.back(), "exit:EXIT:KESH:" + std::string(qid) + ":-1");

    for (const char* column : {"REVTIME", "VERSIONI", "VERSION", "ACTIONRS"}) {
        EXPECT_EQ(storedValue(store, column, qid), "<null>") << column;
    }
    EXPECT_EQ(storedValue(store, "ISINUSE", qid), "*");
    EXPECT_TRUE(silent.shown().empty());
}

TEST_F(SavingACase, LeavingATableThatIsNotTheCasesModuleIsRefused)
{
    openCase();
    Responder silent;
    auto& s = dataEntryState();
    // PATIENTS does not belong to the case at all. KESHS1 does, but it is a split table and not
    // the module's own, and that is refused as well.
    for (const char* table : {"PATIENTS", "KESHS1"}) {
        SCOPED_TRACE(table);
        EXPECT_FALSE(SaveCase_Exit(s.goptions, table, qid, "0", 0, s.SessionStartTime, "00:00:00", 0, {}));
    }
    // An empty case number is refused in the same way. These refusals go to the error log and show
    // no box, unlike a failed save of a value.
    EXPECT_FALSE(SaveCase_Exit(s.goptions, "KESH", "", "0", 0, s.SessionStartTime, "00:00:00", 0, {}));
    EXPECT_EQ(storedValue(store, "ISINUSE", qid), "*");
    EXPECT_NE(dictionarytest::errorLog().find("basSaveCase.SaveCase_Exit"), std::string::npos);
    EXPECT_TRUE(silent.shown().empty());
}

TEST_F(SavingACase, ADictionaryWithoutASystemRowGivesAnUnknownVersion)
{
    openCase();
    {
        // The row is deleted after the case was opened, and the exit still notices, so the version
        // is looked up on leaving. A missing version does not hold up the rest: the mark is
        // cleared.
        dao::Database dictionary = dao::OpenDatabase(folder + "KESHDICT.MDB");
        dictionary.Execute("DELETE FROM SYSTEM", {}, dao::dbFailOnError);
    }
    Responder silent;
    EXPECT_TRUE(exitCase(0, "00:00:00", 0, {}));
    EXPECT_EQ(storedValue(store, "VERSION", qid), "UNKNOWN");
    EXPECT_EQ(storedValue(store, "ISINUSE", qid), "<null>");
}

TEST_F(SavingACase, SetCaseActionMarksTheSessionsCaseComplete)
{
    openCase();
    Responder silent;
    // No case is named, so the function works on the one open in the session, and it reads the
    // recordset again after writing.
    EXPECT_TRUE(Set_Case_Action());
    EXPECT_EQ(storedValue(store, "ACTIONRS", qid), "1");
    EXPECT_EQ(dataEntryState().ado_rs[0].Fields("ACTIONRS").Value().toString(), "1");
    EXPECT_TRUE(silent.shown().empty());
}

TEST(AddCumulativeTime, AddsTheWholeSecondsElapsed)
{
    // Ten seconds before midnight, so any case that adds more than ten seconds also crosses into
    // the next day.
    const QDateTime begun(QDate(2026, 3, 4), QTime(23, 59, 50));
    const auto at = [](const QDateTime& time) {
        return Variant(*Date::fromCalendar(time.date().year(), time.date().month(), time.date().day(),
                                           time.time().hour(), time.time().minute(), time.time().second()));
    };
    const Variant start = at(begun);
    const auto after = [&](int seconds) { return at(begun.addSecs(seconds)); };
    struct Case {
        const char* name;
        Variant now;
        const char* cumulative;
        std::int16_t viewOnly;
        const char* expected;
    };
    // Times are added as a number of seconds: 00:75:00 is 4500, one more is 4501, and that is
    // written 01:15:01. Hours have two digits, so the sum stops at 99:59:59. A total that is not
    // in the form of two digits, colon, two digits, colon, two digits comes back unchanged, as it
    // does when no time passed or the clock went back.
    const Case cases[] = {
        {"seconds carry into minutes and hours", after(15), "00:59:50", 0, "01:00:05"},
        {"across midnight", after(70), "00:00:00", 0, "00:01:10"},
        {"blanks around", after(1), " 12:34:56 ", 0, "12:34:57"},
        {"minutes above 59 carry too", after(1), "00:75:00", 0, "01:15:01"},
        {"a day of work", after(86400), "00:00:00", 0, "24:00:00"},
        {"hours saturate", after(10), "99:59:59", 0, "99:59:59"},
        {"far past the limit", after(86400 * 10), "90:00:00", 0, "99:59:59"},
        {"view only", after(60), "00:00:10", -1, "00:00:10"},
        {"no time passed", start, "00:00:10", 0, "00:00:10"},
        {"clock went back", after(-5), "00:00:10", 0, "00:00:10"},
        {"empty", after(60), "", 0, ""},
        {"seven characters", after(60), "1:02:03", 0, "1:02:03"},
        {"not numeric", after(60), "0a:00:00", 0, "0a:00:00"},
        {"no date", Variant(), "00:00:10", 0, "00:00:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Add_Cumulative_Time(start, c.now, c.cumulative, c.viewOnly).toString(), c.expected);
    }
    // A missing start is treated like the missing end in the table: nothing can be added, so the
    // total stays.
    EXPECT_EQ(Add_Cumulative_Time(Variant(), start, "00:00:10", 0).toString(), "00:00:10");
}

} // namespace
