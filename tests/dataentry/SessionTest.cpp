/*
 * Follows OpenModule_Case through success and through the points where it can stop, then covers
 * save rules, hook names, screen sets and table lookups. A test first arranges the store,
 * dictionary, options or hook answers, then calls open and compares both the session state and the
 * stored row. ISINUSE is the main witness: "*" after a started opening and Null when the start was
 * skipped or not reached. FixedClock makes dates comparable, and Responder answers and records the
 * messages.
 */
#include "SessionFixture.h"

#include "dataentry/SessionRules.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/clsSuperObject.h"
#include "equations/basEquation.h"

#include "dictionary/clsScreens.h"

#include "../dictionary/DictionaryFixture.h"
#include "../dictionary/TestDatabases.h"

#include "platform/automation/AutomationError.h"
#include "platform/clock/FixedClock.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace dataentry;
using namespace dataentrytest;
using platform::automation::Variant;
using platform::ui::Answer;
using platform::ui::Responder;

namespace {

const char* const qid = "000001-00001";

// Lists the names in collection order and marks a parent screen with a plus, as in "fim+", so one
// comparison covers order and nesting flag.
std::vector<std::string> screensOf(const platform::automation::Collection& screens)
{
    std::vector<std::string> names;
    for (const Variant& item : screens) {
        const auto screen = item.objectAs<dictionary::clsScreens>();
        names.push_back(screen->screenname + (screen->screenisparent ? "+" : ""));
    }
    return names;
}

// Adds nothing to the fixture; it only groups the opening tests under their own name.
class OpeningACase : public SessionFixture {};

} // namespace

TEST_F(OpeningACase, OpensTheRecordsetsMarksTheCaseAndCallsTheHooksInOrder)
{
    useCase(qid);
    {
        // A grid table with its rows out of order, a split table, and a table that only looks like one.
        namespace dao = platform::dao;
        // The extra tables are made before open, since the opening decides which of the store's
        // tables belong to the session.
        dao::Database db = dao::OpenDatabase(folder + "KESH.MDB");
        dictionarytest::createStorageTable(db, "KESHML1", {"QID", "REABSTRA", "MULTCNT", "G"});
        // Starts with KESHS like a split table, but no number follows, so it must not appear in
        // ADO_NAME.
        dictionarytest::createStorageTable(db, "KESHSTATS", {"QID", "REABSTRA", "N"});
        dictionarytest::createStorageTable(db, "KESHS1", {"QID", "REABSTRA", "X"});
        // Chosen to tell number order from text order: as text they would sort 1, 10, 2, while the
        // grid must come back as 1, 2, 10.
        for (const char* multcnt : {"10", "2", "1"}) {
            dictionarytest::insertRow(db, "KESHML1", {{"QID", qid}, {"REABSTRA", "0"}, {"MULTCNT", multcnt}});
        }
        dictionarytest::insertRow(db, "KESHS1", {{"QID", qid}, {"REABSTRA", "0"}, {"X", "x"}});
    }
    withHooks();
    // A single-digit month, day and hour show the two formats apart: the store gets 03/04/2026,
    // while the session's start time prints as 3/4/2026 10:30:15 AM.
    platform::clock::FixedClock clock(QDateTime(QDate(2026, 3, 4), QTime(10, 30, 15)));
    Responder silent;
    ASSERT_TRUE(open());
    EXPECT_TRUE(silent.shown().empty());

    auto& s = dataEntryState();
    // The first entry reads option, module, case, reabstraction, screen set and user. No
    // create-case entry appears, as creation was not asked for.
    EXPECT_EQ(RecordingHooks::log().calls,
              (std::vector<std::string>{"OpenModule:OPEN:KESH:" + std::string(qid) + ":0:KESHORIG:TESTADM",
                                        "LoadCase:LOAD:KESH", "SaveCaseStart:START:KESH"}));
    // Two entries, from the load-case and save-case-start hooks; the open-module hook has no flag.
    EXPECT_EQ(RecordingHooks::log().flagsSeen, (std::vector<std::int16_t>{0, 0}));

    EXPECT_EQ(s.ADO_NAME, (std::vector<std::string>{"KESH", "KESHML1", "KESHS1"}));
    // Both lists share one index, so ado_rs[1] is the recordset of ADO_NAME[1]. Asserted because
    // the lines below rely on it.
    ASSERT_EQ(s.ado_rs.size(), s.ADO_NAME.size());
    EXPECT_EQ(s.ado_rs[0].Fields("QID").Value().toString(), qid);
    std::vector<std::string> gridOrder;
    for (; !s.ado_rs[1].EOF_(); s.ado_rs[1].MoveNext()) {
        gridOrder.push_back(s.ado_rs[1].Fields("MULTCNT").Value().toString());
    }
    EXPECT_EQ(gridOrder, (std::vector<std::string>{"1", "2", "10"}));
    EXPECT_EQ(s.ado_rs[2].Fields("X").Value().toString(), "x");
    // The recordsets were read again after the start was written.
    EXPECT_EQ(s.ado_rs[0].Fields("ISINUSE").Value().toString(), "*");
    EXPECT_EQ(s.ado_rs[0].Fields("ABSTRAID").Value().toString(), "TESTADM");

    const std::string store = folder + "KESH.MDB";
    EXPECT_EQ(storedValue(store, "ISINUSE", qid), "*");
    EXPECT_EQ(storedValue(store, "ABSTRAID", qid), "TESTADM");
    EXPECT_EQ(storedValue(store, "SCREENS", qid), "1");
    EXPECT_EQ(storedValue(store, "ABSTDATE", qid), "03/04/2026");

    EXPECT_EQ(s.SessionStartTime.toDate().toString(), "3/4/2026 10:30:15 AM");
    EXPECT_EQ(s.SessionCumulativeTime.toString(), "00:00:00");
    EXPECT_EQ(s.SessionOpenScreenset, "KESHORIG");
    EXPECT_EQ(s.goptions->conn_live_data, s.goptions->path_data + s.goptions->data_file);
    EXPECT_EQ(s.goptions->path_meds.back(), '/');
    EXPECT_TRUE(s.gdbdiction.isOpen());
    ASSERT_EQ(s.DAO_RS.size(), 2u);
    // Both collections are dereferenced next, so a missing one must end the test here.
    ASSERT_TRUE(s.colScreens && s.colVariables);
    EXPECT_EQ(screensOf(*s.colScreens),
              (std::vector<std::string>{"ident", "admit", "medical", "needs", "funcmod", "fim+", "fimadm", "fimdisc",
                                        "fimgoal", "disch", "quality"}));
    // The collection exists but starts empty; loaded fields are added to it later.
    EXPECT_EQ(s.colVariables->Count(), 0);
    // The module's rules are in memory for the walks of this case.
    ASSERT_EQ(s.Rules.rulesOfKind("CASESTATUS").size(), 1u);
    EXPECT_EQ(s.Rules.rulesOfKind("CASESTATUS").front()->EquationId, "KESHCS01");
}

// Each row sets the answers of two hooks and states whether the case opens, what ISINUSE holds
// afterwards and which flags the hooks found.
TEST_F(OpeningACase, HookFlagsDecideTheInUseMarkAndTheOpening)
{
    const std::string store = folder + "KESH.MDB";
    struct Case {
        const char* name;
        std::int16_t loadFlag;
        std::int16_t startFlag;
        bool opens;
        const char* inUse;
        std::vector<std::int16_t> flagsSeen;
    };
    // The flag travels from hook to hook: in the first row the load hook leaves 1, so the start
    // hook finds 1. In the second it finds 0 and answers -1 itself. In the third the load hook's
    // -1 ends the opening, so only one flag is seen.
    const Case cases[] = {
        {"load-case flag 1 skips the mark", 1, 0, true, "<null>", {0, 1}},
        {"save-case-start flag -1 skips the mark", 0, -1, true, "<null>", {0, 0}},
        {"load-case flag -1 abandons the opening", -1, 0, false, "<null>", {0}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new case for each row, 000001-00002 and so on, so that a mark from one row cannot pass
        // for the result of another.
        const std::string key = "00000" + std::to_string(++n) + "-00002";
        useCase(key);
        withHooks();
        // Clears the flags seen in the previous row; the answers for this row must be set after
        // it.
        RecordingHooks::log() = HookLog{};
        RecordingHooks::log().loadCaseFlag = c.loadFlag;
        RecordingHooks::log().saveCaseStartFlag = c.startFlag;
        // The previous row may have started the clock, which would hide whether this one did.
        dataEntryState().SessionStartTime = Variant();
        platform::clock::FixedClock clock;
        Responder silent;
        EXPECT_EQ(open(), c.opens);
        EXPECT_EQ(storedValue(store, "ISINUSE", key), c.inUse);
        EXPECT_EQ(RecordingHooks::log().flagsSeen, c.flagsSeen);
        // Timing starts whenever the start was reached.
        EXPECT_EQ(dataEntryState().SessionStartTime.isEmpty(), !c.opens);
        EXPECT_TRUE(silent.shown().empty());
    }
}

TEST_F(OpeningACase, MissingFilesAreNamedBeforeAnyHook)
{
    useCase(qid);
    withHooks();
    auto& o = *dataEntryState().goptions;
    {
        SCOPED_TRACE("dictionary missing");
        // Kept so the right path can be put back; otherwise the second part could fail on the
        // dictionary again.
        const std::string dict = o.conn_dict;
        o.conn_dict = folder + "missing/KESHDICT.MDB";
        Responder responder;
        // Queues the reply to the one warning expected before open is called.
        responder.answer(Answer::Ok);
        EXPECT_FALSE(open());
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, "Database " + folder + "missing/KESHDICT.MDB is missing.");
        EXPECT_EQ(responder.shown()[0].title, "Warning");
        o.conn_dict = dict;
    }
    {
        SCOPED_TRACE("data store missing");
        o.conn_data = folder + "gone/KESH.MDB";
        Responder responder;
        responder.answer(Answer::Ok);
        EXPECT_FALSE(open());
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, "Database " + folder + "gone/KESH.MDB is missing.");
    }
    // Even the open-module hook, the first in the order, must not have run in either part.
    EXPECT_TRUE(RecordingHooks::log().calls.empty());
    EXPECT_EQ(storedValue(folder + "KESH.MDB", "ISINUSE", qid), "<null>");
}

TEST_F(OpeningACase, AHookThatFailsEndsTheOpening)
{
    class FailingHooks : public KORLAGeneralFunctions {
    public:
        // Only the load-case hook throws, so the opening fails after the open-module hook and
        // before the start is written.
        void GeneralLoadCaseCall(std::int16_t&, HookArguments&) override { throw std::runtime_error("hook failed"); }
    };
    useCase(qid);
    withHooks();
    // Takes the place of the recording object made in SetUp. The settings from withHooks stay, so
    // the load-case hook is still called.
    dataEntryState().InterfaceObject = std::make_shared<FailingHooks>();
    Responder silent;
    // The exception must end inside the opening and come out as false; an escaping one would fail
    // the test.
    EXPECT_FALSE(open());
    EXPECT_EQ(storedValue(folder + "KESH.MDB", "ISINUSE", qid), "<null>");
}

TEST_F(OpeningACase, AMissingCaseRowFailsQuietly)
{
    // No case was created, so the session points at a row the store does not have. Creation is not
    // asked for either, and the result is a plain false without a message.
    dataEntryState().SessionQid = Variant("000404-00404");
    dataEntryState().SessionReabstra = Variant("0");
    Responder silent;
    EXPECT_FALSE(open());
    EXPECT_TRUE(silent.shown().empty());
}

TEST_F(OpeningACase, ReloadsTheModuleAndCreatesAMissingCase)
{
    auto& s = dataEntryState();
    s.SessionQid = Variant("000007-00001");
    s.SessionReabstra = Variant("0");
    // Kept to compare with: a reload has to put a new options object in the session, not refill
    // the old one.
    const auto before = s.goptions;
    platform::clock::FixedClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    Responder silent;
    // Reload and create are both on, so one call loads the module, adds the case, and opens and
    // marks it.
    ASSERT_TRUE(open(-1, -1, -1, "000007-00001"));
    EXPECT_NE(s.goptions, before);
    EXPECT_EQ(s.goptions->module_id, "KESH");
    // A rough lower bound, enough to show that the reload filled the collection without tying the
    // test to the exact number of fields.
    EXPECT_GT(s.fields_collection->Count(), 100);
    EXPECT_EQ(storedValue(folder + "KESH.MDB", "ISINUSE", "000007-00001"), "*");
    EXPECT_TRUE(silent.shown().empty());
}

TEST_F(OpeningACase, AReloadThatLoadsNothingEndsTheOpening)
{
    useCase(qid);
    // Before the release date the engine loads no module (and says why).
    platform::clock::FixedClock clock(QDateTime(QDate(1999, 12, 31), QTime(12, 0)));
    Responder told;
    told.answer(Answer::Ok);
    EXPECT_FALSE(open(-1));
    // Only the loader's own message appears; the opening adds no second one when it gives up.
    EXPECT_EQ(told.shown().size(), 1u);
    EXPECT_EQ(storedValue(folder + "KESH.MDB", "ISINUSE", qid), "<null>");
}

TEST_F(OpeningACase, ACreateCaseHookThatRefusesLeavesNoCase)
{
    auto& s = dataEntryState();
    withHooks();
    // withHooks leaves the create-case hook unset, so it is named here with an option of its own.
    s.goptions->interface_createcase = std::string(recordingHooksId) + ":CREATE";
    s.SessionQid = Variant("000008-00001");
    s.SessionReabstra = Variant("0");
    // createCasePerform stays true, so it is the returned answer alone that refuses the case.
    RecordingHooks::log().createCaseAnswer = false;
    Responder told;
    told.answer(Answer::Ok);
    EXPECT_FALSE(open(0, -1, -1, "000008-00001"));
    ASSERT_EQ(told.shown().size(), 1u);
    EXPECT_EQ(told.shown()[0].text, "Cannot continue with load, no case exists");
    // Being the last entry, it also shows that no load-case or start hook ran after the refusal.
    EXPECT_EQ(RecordingHooks::log().calls.back(), "CreateCase:CREATE:KESH:000008-00001");
    // "<no row>" and not "<null>": the case itself is absent, not just the value.
    EXPECT_EQ(storedValue(folder + "KESH.MDB", "QID", "000008-00001"), "<no row>");
}

TEST_F(OpeningACase, AReopeningKeepsTheRunningClock)
{
    useCase(qid);
    auto& s = dataEntryState();
    // A text no clock would produce, so a restart of the timing could not go unnoticed.
    s.SessionStartTime = Variant("kept");
    Responder silent;
    // With the start switched off, neither the clock nor the in-use mark is touched, yet the case
    // still opens.
    ASSERT_TRUE(open(0, 0, 0));
    EXPECT_EQ(s.SessionStartTime.toString(), "kept");
    EXPECT_EQ(storedValue(folder + "KESH.MDB", "ISINUSE", qid), "<null>");
}

TEST_F(OpeningACase, RunsTheOpeningAndExitRulesWithoutKeepingTheirFindings)
{
    useCase(qid);
    {
        namespace dao = platform::dao;
        // The rules go into the dictionary before open, which is when the session reads them.
        dao::Database dictionary = dao::OpenDatabase(folder + "KESHDICT.MDB");
        const std::string holds = "E07(QID,x);:|T01|=|ANY|";
        // The first rule would choose the screen set KESHCORR, the second would stop the exit.
        // Both are built to hold, so any effect they had would show below.
        for (const auto& [id, field, kind] : {std::tuple{"OS1", "KESHCORR", "OPENSSET"},
                                              std::tuple{"EX1", "QID", "AEEXIT"}}) {
            dictionary.Execute("INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, "
                               "equation, actionfieldname, message) VALUES (?, ?, ?, 1, 'allall', ?, 'QID', 'Stop')",
                               {dao::Variant(id), dao::Variant(field), dao::Variant(kind), dao::Variant(holds)});
        }
    }
    auto& s = dataEntryState();
    // Makes each evaluation leave trace lines, the only sign here that the rules ran at all.
    s.goptions->DebugOn = true;
    // Preset so that the check at the end can tell a cleared message from one that was never set.
    s.cExitCaseMessage = "from before";
    Responder silent;
    ASSERT_TRUE(open());
    EXPECT_TRUE(silent.shown().empty());
    // Both rules were evaluated (three trace lines each) and held.
    ASSERT_EQ(s.debugarr.size(), 6u);
    // rfind with position 0 matches only at the start of the line, so this is a prefix check.
    EXPECT_EQ(s.debugarr[2].rfind("OS1;True;", 0), 0u) << s.debugarr[2];
    EXPECT_EQ(s.debugarr[5].rfind("EX1;True;", 0), 0u) << s.debugarr[5];
    // The screens were loaded already: the chosen set changes nothing, and the exit message goes.
    EXPECT_EQ(s.SessionOpenScreenset, "KESHORIG");
    EXPECT_EQ(s.cExitCaseMessage, "");
}

TEST_F(OpeningACase, SaveRulesWriteThroughToTheCaseAndShowInTheLoadedField)
{
    useCase(qid);
    {
        namespace dao = platform::dao;
        dao::Database dictionary = dao::OpenDatabase(folder + "KESHDICT.MDB");
        // SV1 saves fixed text, while SV2 names a field whose value is to be copied. Both belong
        // to the field QID, so one run covers both.
        for (const auto& [id, action, value] : {std::tuple{"SV1", "NOTES", "Seen today"},
                                                std::tuple{"SV2", "P_QID", "VARIABLE=ABSTRAID"}}) {
            dictionary.Execute("INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, "
                               "equation, actionfieldname, savevalue) VALUES (?, 'QID', 'AESAVE', 1, 'allall', "
                               "'E07(QID,x);:|T01|=|ANY|', ?, ?)",
                               {dao::Variant(id), dao::Variant(action), dao::Variant(value)});
        }
    }
    Responder silent;
    ASSERT_TRUE(open());
    auto& s = dataEntryState();
    // Stands in the session as a loaded field, which lets the test see that a save reaches the
    // object as well as the store. It is added after open, which leaves colVariables empty.
    auto notes = std::make_shared<dictionary::clsSuperObject>();
    notes->setFieldname("NOTES");
    s.colVariables->Add(notes, "NOTES");

    SessionRuleRun run(s, folder);
    SessionRuleTarget target(s);
    EXPECT_TRUE(equations::Run_Equation_Save("QID", "casehead", "GETVALUE", s.gl_view_only, target, s.RuleEngine,
                                             s.Rules, run.call()));
    EXPECT_EQ(storedValue(folder + "KESH.MDB", "NOTES", qid), "Seen today");
    // The second rule read the case as the first had left it and copied the user who opened it.
    EXPECT_EQ(storedValue(folder + "KESH.MDB", "P_QID", qid), "TESTADM");
    EXPECT_EQ(notes->data(), "Seen today");
    // The flag must not stay set on the field once the saved value has been shown in it.
    EXPECT_FALSE(notes->DoNotDoSaveRule);
    EXPECT_TRUE(silent.shown().empty());
}

TEST_F(SessionFixture, HookClassesComeFromTheRegistryOnly)
{
    // This class was registered by registerHookClasses in SetUp, while the unknown one below must
    // throw instead of giving a null object.
    EXPECT_TRUE(createHookObject(registry, hookClassProgId));
    EXPECT_THROW(createHookObject(registry, "Somewhere.Unknown"), platform::automation::AutomationError);
    EXPECT_EQ(hookFunctionOption("kesh32.KORLAGeneralFunctions:TARVOCHECK"), "TARVOCHECK");
    // Without a colon the whole text is taken as the option.
    EXPECT_EQ(hookFunctionOption("NOCOLON"), "NOCOLON");
    // The class name ends at the first colon, even when the option contains another.
    EXPECT_EQ(hookProgId("kesh32.KORLAGeneralFunctions:A:B"), "kesh32.KORLAGeneralFunctions");
}

TEST_F(SessionFixture, ScreenSetsByTheirNumber)
{
    const auto& o = *dataEntryState().goptions;
    // -1 and 0 both give the first set and 1 the second. A number past the last set, or an unknown
    // module, gives an Empty value instead of an error.
    EXPECT_EQ(Get_Screenset_By_Number(-1, "KESH", o).toString(), "KESHORIG");
    EXPECT_EQ(Get_Screenset_By_Number(0, "KESH", o).toString(), "KESHORIG");
    EXPECT_EQ(Get_Screenset_By_Number(1, "KESH", o).toString(), "KESHCORR");
    EXPECT_TRUE(Get_Screenset_By_Number(2, "KESH", o).isEmpty());
    EXPECT_TRUE(Get_Screenset_By_Number(0, "NONE", o).isEmpty());
}

TEST(TableLookups, KindsOfTables)
{
    struct Case {
        const char* table;
        const char* kind;
    };
    // Case and outer blanks do not matter. The module's own table is S, a split table MS and a
    // list table M. The last two need a number at the end, so KESHS has no kind, and KES is
    // shorter than the module name.
    for (const Case& c : {Case{"KESH", "S"}, Case{" kesh ", "S"}, Case{"keshs1", "MS"}, Case{"KESHML2", "M"},
                          Case{"KESHX", ""}, Case{"KESHS", ""}, Case{"DERIVE", ""}, Case{"KES", ""}}) {
        SCOPED_TRACE(c.table);
        // Filled beforehand to show that an unrecognised table clears the caller's variable
        // instead of leaving the old kind in it.
        std::string kind = "stale";
        const Variant result = Get_Table_Kind(c.table, "KESH", kind);
        EXPECT_EQ(kind, c.kind);
        // The returned value is Empty exactly when the kind is blank, so either one tells the
        // caller that the table was not recognised.
        EXPECT_EQ(result.isEmpty(), std::string(c.kind).empty());
    }
    const std::vector<std::string> names{"KESH", "KESHS1", "KESHML1"};
    EXPECT_EQ(Find_Table_Index("keshml1", names), 2);
    EXPECT_EQ(Find_Table_Index("KESHS1", names), 1);
    // No match gives 0, which is also the index of the first name, and an empty list gives 0 too.
    // A caller cannot take 0 alone as proof that the table was found.
    EXPECT_EQ(Find_Table_Index("OTHER", names), 0);
    EXPECT_EQ(Find_Table_Index("KESH", {}), 0);
    EXPECT_EQ(Get_Live_Connection("ignored", "/data/KESH.MDB"), "/data/KESH.MDB");
}
