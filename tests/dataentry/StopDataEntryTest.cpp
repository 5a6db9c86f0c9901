/*
 * Tests how a user leaves data entry. A stop first asks the exit hook, then runs the case check
 * and the checks of the screens and outside modules, lists what they found, and either returns to
 * the screen or goes on to the case-status screen, whose exit button leaves the case. Scripted
 * hooks give the answers through one static script, which must be filled before the stop that uses
 * it. The tests then look at the window, the stored row and the event sent to the calling window.
 * The last two tests use the program's own hooks instead.
 */
#include "WindowFixture.h"

#include "dataentry/DataEntryEnded.h"
#include "dataentry/basSaveCase.h"

#include "platform/clock/FixedClock.h"

#include "tests/support/CompleteAssessment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <stdexcept>

using namespace dataentry;
using namespace dataentrytest;
using platform::ui::Answer;

namespace {

const std::string qid = "000001-00001";

// What the stop's hooks answer, set by each test.
struct StopScript {
    // False makes the stop end at once, with the user still in data entry and nothing checked.
    bool exitAnswer = true;
    bool exitThrows = false;
    bool caseThrows = false;
    // Handed back by the case check. When false, the second case-status choice stays disabled.
    bool noErrors = true;
    std::vector<std::string> lines;
    // Left empty, the hook does not touch the status it was given.
    std::string status;
    // One entry for each hook call, in call order. It is written before the hook may throw, so a
    // failing call is recorded too.
    std::vector<std::string> calls;
};

// The registry creates the hook object from its class id, so a test has no instance to set up.
// Answers and records therefore go through the static script.
class StopHooks : public KORLAGeneralFunctions {
public:
    // Created at first use and kept until the process ends, so one test's answers would reach the
    // next without the reset in SetUp.
    static StopScript& script()
    {
        static StopScript instance;
        return instance;
    }
    bool GeneralExitCaseCall(HookArguments& a) override
    {
        script().calls.push_back("ExitCase:" + a.function_option);
        if (script().exitThrows) {
            throw std::runtime_error("the exit hook failed");
        }
        return script().exitAnswer;
    }
    // When it is told to throw, it does so before changing any argument, so the caller is left
    // with the values it passed in. Otherwise it appends its lines behind those already in the
    // list and overwrites noErrors.
    void GeneralPostProcessorCaseCall(platform::automation::StringArray& warnings, bool& noErrors, QLabel*, bool&,
                                      bool& calledFromDataEntry, std::string& status, HookArguments& a) override
    {
        // The parts are the option, the status passed in and the mark for data entry. With
        // TARVOCHECK and an empty status the entry reads CaseCheck:TARVOCHECK::DE, the two colons
        // enclosing the empty status.
        script().calls.push_back("CaseCheck:" + a.function_option + ":" + status + ":" +
                                 (calledFromDataEntry ? "DE" : ""));
        if (script().caseThrows) {
            throw std::runtime_error("the case check failed");
        }
        warnings.insert(warnings.end(), script().lines.begin(), script().lines.end());
        noErrors = script().noErrors;
        if (!script().status.empty()) {
            status = script().status;
        }
    }
};

// Serves both as the class id in the registry and as the part before the colon in the hook
// settings, so the two must stay the same.
constexpr const char* stopHooksId = "quillettest.StopHooks";

class StopDataEntry : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        StopHooks::script() = StopScript{};
        // The class has to be registered before the next step creates an object from its id.
        registry.registerClass<StopHooks>({stopHooksId, {}});
        auto& s = dataEntryState();
        s.InterfaceObject = createHookObject(registry, stopHooksId);
        useCase(qid);
        fill(qid, {{"KESH5A", "AMES"}, {"KESH4", "ANN"}, {"KESH6", "02/15/1940"}, {"KESH12", "03/01/2005"},
                   {"KESH13", "03/03/2005"}, {"CORR_NUM", "00"}});
    }

    // Builds a setting such as quillettest.StopHooks:TARVOCHECK. The part after the colon arrives
    // in the hook as function_option.
    void caseCheck(const std::string& functionOption)
    {
        dataEntryState().goptions->interface_postproccase = std::string(stopHooksId) + ":" + functionOption;
    }

    // The case-status choice n of the screen shown.
    QAbstractButton& choice(int n) { return window().controls().Radio[n]; }

    std::string stored(const std::string& column) { return storedValue(store(), column, qid); }

    // Deletes the case-status rule before data entry starts.
    void withoutCaseStatusRule()
    {
        platform::dao::Database db = platform::dao::OpenDatabase(folder + "KESHDICT.MDB");
        db.Execute("DELETE FROM EQUATIONS WHERE eventtype = 'CASESTATUS'");
        db.Close();
    }
};

// Counts the events that tell the caller data entry has ended. It watches as an event filter and
// returns false, so the caller still receives everything. The events are posted, so a test must
// flush the queue before the count can change.
struct EndedEvents : QObject {
    explicit EndedEvents(QWidget& caller) { caller.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == dataEntryEndedEventType()) {
            ++count;
        }
        return false;
    }
    int count = 0;
};

TEST_F(StopDataEntry, AnIncompleteCaseIsListedThenOffersOnlyTheFirstStatus)
{
    caseCheck("TARVOCHECK");
    StopHooks::script().noErrors = false;
    StopHooks::script().lines = {"Errors/Warnings for Assessment:", "KESH14 is blank"};
    start(qid);
    std::vector<std::vector<std::string>> listed;
    {
        // The answer must be in place before the stop, because the list is shown while the stop is
        // running. False goes on to the case-status screen and true returns to data entry. The
        // lines are copied out because the object ends with this block.
        WarningsAnswer goOn(false);
        window().Stop_Data_Entry(0);
        listed = goOn.lines;
    }
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_GE(listed[0].size(), 2u);
    EXPECT_EQ(listed[0][0], "Errors/Warnings for Assessment:");
    EXPECT_EQ(listed[0][1], "KESH14 is blank");
    EXPECT_NE(std::find(listed[0].begin(), listed[0].end(), "Errors/Warnings for Module=KESH"), listed[0].end())
        << "the screens' findings follow the case check's";
    EXPECT_EQ(StopHooks::script().calls, (std::vector<std::string>{"CaseCheck:TARVOCHECK::DE"}));

    EXPECT_EQ(window().gfcGetCurrentForm(), "casehead");
    EXPECT_TRUE(window().cmdExit().isVisible());
    EXPECT_TRUE(window().lblCaseStatus().isVisible());
    EXPECT_TRUE(choice(1).isEnabled());
    EXPECT_FALSE(choice(2).isEnabled()) << "an incomplete case is not marked complete";
    EXPECT_FALSE(window().lbmessage().isVisible());
    // The progress text stays in the label after it is hidden, which shows that the validation got
    // under way.
    EXPECT_EQ(window().lbmessage().text(), "Starting Data Validation");
    EXPECT_EQ(stored("isinuse"), "*") << "the case is still in data entry";
    screenshot(window(), "case-status-incomplete");
}

TEST_F(StopDataEntry, ReturningToDataEntryReopensTheScreen)
{
    caseCheck("TARVOCHECK");
    StopHooks::script().noErrors = false;
    StopHooks::script().lines = {"KESH14 is blank"};
    start(qid);
    // Checked before the stop, so that finding ident afterwards means the user is back on the
    // screen they left.
    ASSERT_EQ(window().pubCurrScreen, "ident");
    {
        WarningsAnswer back(true);
        window().Stop_Data_Entry(0);
        EXPECT_EQ(back.lines.size(), 1u);
    }
    EXPECT_EQ(window().gfcGetCurrentForm(), "ident");
    EXPECT_TRUE(window().ScreenLoaded());
    EXPECT_FALSE(window().cmdExit().isVisible());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(stored("isinuse"), "*");
}

TEST_F(StopDataEntry, ExitDataEntryLeavesTheCaseAndTellsTheCallerLast)
{
    // The clock is fixed before start because the time spent on the case counts from there.
    platform::clock::FixedClock clock(QDateTime(QDate(2005, 3, 21), QTime(10, 0)));
    caseCheck("TARVOCHECK");
    fill(qid, {{"revtime", "00:10:00"}});
    EndedEvents ended(caller);
    start(qid);
    EXPECT_FALSE(caller.isVisible());
    {
        WarningsAnswer goOn(false);
        window().Stop_Data_Entry(0);
    }
    ASSERT_EQ(window().gfcGetCurrentForm(), "casehead");
    clock.setNow(QDateTime(QDate(2005, 3, 21), QTime(10, 1, 5)));
    {
        WarningsAnswer goOn(false);
        QTest::mouseClick(&window().cmdExit(), Qt::LeftButton);
    }
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(caller.isVisible());
    EXPECT_EQ(stored("isinuse"), "<null>");
    EXPECT_EQ(stored("versioni"), "ZND100");
    EXPECT_EQ(stored("abstdate"), "03/21/2005");
    // The 00:10:00 stored beforehand plus the 65 seconds from 10:00:00 to 10:01:05 give 00:11:05.
    EXPECT_EQ(stored("revtime"), "00:11:05");
    // The event is only waiting in the queue at this point, so the caller hears of the end after
    // the window has closed and the row is written.
    EXPECT_EQ(ended.count, 0);
    QCoreApplication::sendPostedEvents(&caller);
    EXPECT_EQ(ended.count, 1);
}

TEST_F(StopDataEntry, TheCaseStatusChoicesFollowTheRuleOrClearAStaleComplete)
{
    struct Case {
        const char* qid;
        bool rule;
        bool complete;
        const char* storedStatus;
        bool secondEnabled;
        // The status column after the stop, where <null> means the stored status was cleared.
        const char* statusAfter;
    };
    // The cases with the rule come first: the rule is deleted before the others.
    for (const Case& c : {Case{"000002-00001", true, true, "1", true, "1"},
                          Case{"000003-00001", true, false, "1", false, "1"},
                          Case{"000004-00001", false, true, "1", true, "1"},
                          Case{"000005-00001", false, false, "1", false, "<null>"},
                          Case{"000006-00001", false, false, "2", false, "2"}}) {
        SCOPED_TRACE(std::string(c.rule ? "rule, " : "no rule, ") + (c.complete ? "complete, " : "incomplete, ") +
                     "stored " + c.storedStatus);
        if (!c.rule) {
            // Runs for each of the last three rows. The later deletes find nothing left to remove.
            withoutCaseStatusRule();
        }
        useCase(c.qid);
        caseCheck("TARVOCHECK");
        // Leaves out the module's own checks, so the scripted noErrors alone decides whether the
        // case is complete.
        dataEntryState().goptions->skipmodulepostproc = true;
        StopHooks::script().noErrors = c.complete;
        fill(c.qid, {{"ACTIONRS", c.storedStatus}});
        start(c.qid);
        window().Stop_Data_Entry(0);
        ASSERT_EQ(window().gfcGetCurrentForm(), "casehead");
        EXPECT_EQ(choice(2).isEnabled(), c.secondEnabled);
        EXPECT_EQ(storedValue(store(), "actionrs", c.qid), c.statusAfter);
        if (std::string(c.statusAfter) == "<null>") {
            // Clearing the stored status must also clear the button, or the screen would still
            // show the case as complete.
            EXPECT_FALSE(choice(2).isChecked());
        }
        window().close();
    }
}

// Same settings as those under which an editable case loses its stored 1. For a viewed case the
// choice is disabled just the same, but the row must stay as it is.
TEST_F(StopDataEntry, AStaleCompleteOfAViewedCaseStaysAndItsRowIsNotWritten)
{
    withoutCaseStatusRule();
    caseCheck("TARVOCHECK");
    dataEntryState().goptions->skipmodulepostproc = true;
    StopHooks::script().noErrors = false;
    fill(qid, {{"ACTIONRS", "1"}});
    // Taken before start, so a write made while opening the case would show up as well as one made
    // on leaving it.
    const std::string before = snapshot();
    start(qid, "KESHORIG", true);
    window().Stop_Data_Entry(0);
    ASSERT_EQ(window().gfcGetCurrentForm(), "casehead");
    EXPECT_FALSE(choice(2).isEnabled());
    QTest::mouseClick(&window().cmdExit(), Qt::LeftButton);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(snapshot(), before) << "a viewer's exit writes nothing";
}

TEST_F(StopDataEntry, ACaseOnlyItsStatusMayChangeIsLeftWithoutItsRow)
{
    caseCheck("TARVOCHECK");
    dataEntryState().goptions->skipmodulepostproc = true;
    // Another user has the case in data entry.
    fill(qid, {{"isinuse", "*"}});
    // The mark is filled in before the snapshot. Leaving a case normally sets isinuse to null, so
    // the comparison would fail if this exit did so.
    const std::string before = snapshot();
    start(qid, "KESHORIG", true, true);
    window().Stop_Data_Entry(0);
    ASSERT_EQ(window().gfcGetCurrentForm(), "casehead");
    QTest::mouseClick(&window().cmdExit(), Qt::LeftButton);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(snapshot(), before) << "the other user's mark and times stay";
}

TEST_F(StopDataEntry, ACaseCheckThatLeavesAllExitSavesItsStatusOrCancels)
{
    // With this option the status the hook gives back decides how the stop ends: CANCEL returns to
    // the screen, and a value such as 3 is stored and the window closes without a case-status
    // screen.
    caseCheck("PPALLEXIT");
    auto& o = *dataEntryState().goptions;
    o.skipmodulepostproc = true;
    {
        SCOPED_TRACE("CANCEL without findings: back to data entry");
        StopHooks::script().status = "CANCEL";
        start(qid);
        window().Stop_Data_Entry(0);
        EXPECT_EQ(window().gfcGetCurrentForm(), "ident");
        EXPECT_TRUE(window().isVisible());
        EXPECT_FALSE(dataEntryState().goptions->CaseStatus) << "no case-status screen with this check";
        EXPECT_EQ(stored("isinuse"), "*");
        window().close();
    }
    {
        SCOPED_TRACE("CANCEL with findings: the user decides");
        // The stop above switched this setting off, so it is switched on again for each new
        // session in this test.
        dataEntryState().goptions->CaseStatus = true;
        // The status is still CANCEL from the block above. Now that there is a line to list, the
        // list is shown and its answer, here true, sends the user back.
        StopHooks::script().lines = {"a warning"};
        start(qid);
        {
            WarningsAnswer back(true);
            window().Stop_Data_Entry(0);
        }
        EXPECT_EQ(window().gfcGetCurrentForm(), "ident");
        EXPECT_TRUE(window().isVisible());
        window().close();
    }
    {
        SCOPED_TRACE("a status: saved with it, the window closed");
        dataEntryState().goptions->CaseStatus = true;
        // With no lines there is no list, so this stop needs no answer prepared.
        StopHooks::script().lines.clear();
        StopHooks::script().status = "3";
        start(qid);
        window().Stop_Data_Entry(0);
        EXPECT_FALSE(window().isVisible());
        EXPECT_TRUE(caller.isVisible());
        EXPECT_EQ(stored("actionrs"), "3");
        EXPECT_EQ(stored("isinuse"), "<null>");
    }
}

// The failure does not end the stop: the case-status screen still appears. The script's noErrors
// is still true, so the disabled choice can come only from the exception.
TEST_F(StopDataEntry, AFailingCaseCheckCountsAsErrorsFound)
{
    caseCheck("TARVOCHECK");
    dataEntryState().goptions->skipmodulepostproc = true;
    StopHooks::script().caseThrows = true;
    start(qid);
    window().Stop_Data_Entry(0);
    ASSERT_EQ(window().gfcGetCurrentForm(), "casehead");
    EXPECT_FALSE(choice(2).isEnabled());
}

TEST_F(StopDataEntry, TheExitHookMayKeepTheUserInDataEntry)
{
    auto& o = *dataEntryState().goptions;
    o.interface_exitcase = std::string(stopHooksId) + ":EXIT";
    // A case check is set up on purpose, so that its absence from the recorded calls proves the
    // exit hook ended the stop first.
    caseCheck("TARVOCHECK");
    StopHooks::script().exitAnswer = false;
    start(qid);
    window().Stop_Data_Entry(0);
    EXPECT_EQ(StopHooks::script().calls, (std::vector<std::string>{"ExitCase:EXIT"})) << "nothing is checked";
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().gfcGetCurrentForm(), "ident");
    window().close();
}

// Unlike a failing case check, a failing exit hook ends the session. The user gets one message
// with the exception's text, and the in-use mark is still cleared and the caller still told, so
// the case does not stay locked.
TEST_F(StopDataEntry, AFailingStopSaysSoLeavesTheCaseAndShowsTheCaller)
{
    dataEntryState().goptions->interface_exitcase = std::string(stopHooksId) + ":EXIT";
    StopHooks::script().exitThrows = true;
    EndedEvents ended(caller);
    start(qid);
    // Queued before the stop, since the message box appears while the stop is running.
    boxes.answer(Answer::Ok);
    window().Stop_Data_Entry(0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "PostProcessor Error (the exit hook failed)");
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(caller.isVisible());
    EXPECT_EQ(stored("isinuse"), "<null>");
    QCoreApplication::sendPostedEvents(&caller);
    EXPECT_EQ(ended.count, 1);
}

TEST_F(StopDataEntry, ACancelAskedByARuleReturnsOnceAndIsReset)
{
    caseCheck("TARVOCHECK");
    dataEntryState().goptions->skipmodulepostproc = true;
    start(qid);
    dataEntryState().goptions->cancel_on_postprocess = true;
    window().Stop_Data_Entry(0);
    EXPECT_EQ(window().gfcGetCurrentForm(), "ident");
    // The first stop uses the request up. If it stayed set, the second stop would return to ident
    // as well and the user could not leave.
    EXPECT_FALSE(dataEntryState().goptions->cancel_on_postprocess);
    window().Stop_Data_Entry(0);
    EXPECT_EQ(window().gfcGetCurrentForm(), "casehead");
}

// There is no case-status screen and so no exit button to press; the stop itself closes the
// window.
TEST_F(StopDataEntry, AViewedCaseWithoutTheStatusScreenClosesUnwritten)
{
    dataEntryState().goptions->CaseStatus = false;
    dataEntryState().goptions->skipmodulepostproc = true;
    const std::string before = snapshot();
    start(qid, "KESHORIG", true);
    window().Stop_Data_Entry(0);
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(caller.isVisible());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(StopDataEntry, OutsideModulesAreNamedOnceAndCheckedUnlessSkipped)
{
    start(qid);
    auto& s = dataEntryState();
    // Takes the first tab record without a screen name, so the tabs already in use are not
    // overwritten.
    auto blank = std::find_if(s.ScreenTabs.begin(), s.ScreenTabs.end(),
                              [](const TabRecord& r) { return r.TabScreenName.empty(); });
    ASSERT_NE(blank, s.ScreenTabs.end());
    blank->TabScreenName = "outside";
    // The tab's own id xyz and the second sub-tab's EXTERNAL:XYZ mean the same module. It is
    // listed once, in upper case.
    blank->TabModuleId = "xyz";
    blank->SubTabScreenNames[1] = "one";
    blank->SubTabSpecs[1] = "EXTERNAL:KESH";
    blank->SubTabScreenNames[2] = "two";
    blank->SubTabSpecs[2] = "EXTERNAL:XYZ";
    blank->SubTabScreenNames[3] = "three";
    blank->SubTabSpecs[3] = "EXTERNAL:ABC";
    std::vector<std::string> modules;
    window().Get_External_Modules(s.ScreenTabs, modules);
    EXPECT_EQ(modules, (std::vector<std::string>{"XYZ", "ABC"}))
        << "once each; the session's own module is not outside";
    EXPECT_EQ(window().Get_Spec_Module("EXTERNAL:XYZ"), "XYZ");
    // A spec of this form names a field, and the module is that field's value: KESH5A was filled
    // with AMES in SetUp. A spec that names neither a module nor a field gives an empty string.
    EXPECT_EQ(window().Get_Spec_Module(":FIELD:KESH5A"), "AMES");
    EXPECT_EQ(window().Get_Spec_Module("SCREENSET"), "");

    caseCheck("TARVOCHECK");
    struct Case {
        bool skip;
        bool prevents;
        bool noEntryLines;
        bool secondEnabled;
    };
    // The first row skips the outside modules, so nothing is listed and the prevents setting has
    // no effect. The second lists both modules but still allows completion. In the third the same
    // warnings disable the second choice.
    for (const Case& c : {Case{true, true, false, true}, Case{false, false, true, true}, Case{false, true, true, false}}) {
        SCOPED_TRACE(std::string(c.skip ? "skipped" : "checked") + (c.prevents ? ", prevents completion" : ""));
        // Switches off the session module's own findings, so that the list holds the outside
        // modules' lines alone.
        s.goptions->skipmodulepostproc = true;
        s.goptions->skipexternalmodulepostproc = c.skip;
        s.goptions->external_module_error_prevents_completion = c.prevents;
        std::vector<std::vector<std::string>> listed;
        if (!c.skip) {
            // The module load tells of each module it does not know.
            boxes.answer(Answer::Ok).answer(Answer::Ok);
        }
        {
            WarningsAnswer goOn(false);
            window().Stop_Data_Entry(0);
            listed = goOn.lines;
        }
        // The headings both name the session's module KESH; the outside modules are named in the
        // warning lines below them.
        const std::vector<std::string> expected{"Errors/Warnings for Module=KESH", "WARNING: No Entry done on XYZ",
                                                "Errors/Warnings for Module=KESH", "WARNING: No Entry done on ABC"};
        EXPECT_EQ(listed, c.noEntryLines ? std::vector<std::vector<std::string>>{expected}
                                         : std::vector<std::vector<std::string>>{});
        ASSERT_EQ(window().gfcGetCurrentForm(), "casehead");
        EXPECT_EQ(choice(2).isEnabled(), c.secondEnabled);
        EXPECT_EQ(s.goptions->module_id, "KESH") << "the session's module is loaded again";
    }
    window().close();
}

TEST_F(StopDataEntry, TheCloseButtonStopsAndAShutdownClosesUnvalidated)
{
    caseCheck("TARVOCHECK");
    dataEntryState().goptions->skipmodulepostproc = true;
    start(qid);
    bool cancel = false;
    // With 0 the close is refused and a stop runs in its place, which ends on the case-status
    // screen. With 3 further down the close is let through.
    window().Form_QueryUnload(cancel, 0);
    EXPECT_TRUE(cancel) << "the stop closes the window itself";
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().gfcGetCurrentForm(), "casehead");
    // The flag is still true from the call above, so the false checked next was set by this call.
    window().Form_QueryUnload(cancel, 3);
    EXPECT_FALSE(cancel);
    window().close();

    // Delivers the first session's event before the counter exists, so that the count at the end
    // belongs to the second session alone.
    QCoreApplication::sendPostedEvents(&caller);
    platform::clock::FixedClock clock(QDateTime(QDate(2005, 3, 21), QTime(10, 0)));
    EndedEvents ended(caller);
    start(qid);
    clock.setNow(QDateTime(QDate(2005, 3, 21), QTime(10, 0, 30)));
    // Set only around the close, because the shell state is shared and a flag left on would make
    // later closes act as shutdowns.
    shell::shellState().ProgramEnded = true;
    window().close();
    shell::shellState().ProgramEnded = false;
    // The one recorded call is from the stop at the top of this test; the shutdown adds none.
    EXPECT_TRUE(StopHooks::script().calls.size() == 1u) << "nothing is validated at a shutdown";
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(stored("isinuse"), "<null>") << "this session's mark is cleared";
    // Thirty seconds on the fixed clock, from 10:00:00 to 10:00:30.
    EXPECT_EQ(stored("revtime"), "00:00:30");
    QCoreApplication::sendPostedEvents(&caller);
    EXPECT_EQ(ended.count, 1);
}

} // namespace

namespace {

// The program's own hooks: the assessment's record built and checked as the submission check does.
class StopWithAssessmentHooks : public StopDataEntry {
protected:
    void SetUp() override
    {
        // The base class goes first because it installs the scripted hooks, which the program's
        // own hooks then replace.
        StopDataEntry::SetUp();
        loadWithAssessmentHooks();
    }
};

TEST_F(StopWithAssessmentHooks, ACompleteAssessmentChecksCleanAndMayBeMarkedComplete)
{
    // Filled before start, so that the session reads the complete row when it opens the case.
    fill(qid, testsupport::checkedAssessmentColumns());
    start(qid);
    std::vector<std::vector<std::string>> listed;
    {
        // No list is expected. Should one appear all the same, it is answered and its lines make
        // the check below fail.
        WarningsAnswer goOn(false);
        window().Stop_Data_Entry(0);
        listed = goOn.lines;
    }
    EXPECT_EQ(listed, std::vector<std::vector<std::string>>{}) << "nothing to list";
    ASSERT_EQ(window().gfcGetCurrentForm(), "casehead");
    EXPECT_TRUE(choice(2).isEnabled()) << "a complete case may be marked complete";
    screenshot(window(), "case-status-complete");
    window().close();
}

TEST_F(StopWithAssessmentHooks, AnAssessmentWithoutItsItemsIsListedByTheRecordCheck)
{
    start(qid);
    std::vector<std::vector<std::string>> listed;
    {
        WarningsAnswer goOn(false);
        window().Stop_Data_Entry(0);
        listed = goOn.lines;
    }
    ASSERT_EQ(listed.size(), 1u);
    // The heading alone is not enough; at least one finding must follow it.
    ASSERT_GE(listed[0].size(), 2u);
    EXPECT_EQ(listed[0][0], "Errors/Warnings for Assessment:");
    ASSERT_EQ(window().gfcGetCurrentForm(), "casehead");
    EXPECT_FALSE(choice(2).isEnabled());
    window().close();
}

} // namespace
