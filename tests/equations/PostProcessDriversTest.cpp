/*
 * Runs the post-processing of a whole case and of a single screen or grid against a dictionary
 * database and a case held in memory, and compares the warnings, completeness and saved values
 * with what each test expects. A test first inserts its screens, rules and values into the
 * fixture. Then postProcessCase or postProcessScreen has call() load the dictionary and hands the
 * driver objects that record progress, windows, outside checks and saved values. That order
 * matters: rows added after call() do not reach the tables already loaded. Error reports go to a
 * temporary settings folder set up before the first test.
 */
#include "FakeCase.h"
#include "RecordingTarget.h"
#include "RuleDictionary.h"

#include "equations/KORLArulefire.h"
#include "equations/RuleTable.h"
#include "equations/ViewTable.h"
#include "equations/baspostproc.h"

#include "dictionary/ModuleOptions.h"
#include "dictionary/ModuleVariable.h"

#include "platform/automation/Collection.h"
#include "platform/ui/Responder.h"

#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <utility>

namespace {

using equations::KORLArulefire;
using equations::RuleCall;
using equations::RuleTable;
using equations::WarningsShown;
using equationstest::FakeCase;
using equationstest::RecordingTarget;
using equationstest::RuleDictionary;
using platform::ui::Answer;
using platform::ui::Responder;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
namespace dao = platform::dao;

// Failures are reported to the error log beside KESH.INI: a settings folder of the test's own.
class SettingsFolder : public ::testing::Environment {
public:
    // Runs before the first test. The variable overwrites one set by the surroundings, so the
    // error log does not land in a real settings folder; errorLog() depends on it being set.
    void SetUp() override
    {
        std::filesystem::create_directories(folder_ / "KESHPRINT");
        ::setenv("QUILLET_WINDIR", folder_.path().c_str(), 1);
    }

    // Returns the whole log, or an empty string if there is none. The log is shared by all tests
    // in the run, so look for a text in it rather than compare the whole.
    static std::string errorLog()
    {
        std::ifstream log(std::filesystem::path(std::getenv("QUILLET_WINDIR")) / "KESHPRINT" / "KESHERR.LOG");
        return {std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    }

private:
    testsupport::TempFolder folder_;
};

// GoogleTest takes ownership of the environment. The call sits in the initialiser of a global so
// that it runs before main starts the tests.
const auto* const settings = ::testing::AddGlobalTestEnvironment(new SettingsFolder);

class NoDerivedRows : public equations::DerivedCaseRows {
public:
    void caseRowsChanged(const std::vector<std::string>&) override {}
};

class RecordingProgress : public equations::ProgressLabel {
public:
    std::vector<std::string> texts;
    void showProgress(const std::string& text) override { texts.push_back(text); }
};

class RecordingWindow : public equations::WarningsWindow {
public:
    bool returnToDataEntry = false;
    std::vector<WarningsShown> shown;
    bool showWarnings(const WarningsShown& warnings) override
    {
        shown.push_back(warnings);
        return returnToDataEntry;
    }
};

class RecordingHook : public equations::ScreenPostProcessHook {
public:
    std::vector<std::string> lines;
    std::vector<std::string> screens;
    std::vector<std::string> GeneralPostProcessorScreenCall(const std::string& interfaceOption, const std::string&,
                                                            const std::string& screenname) override
    {
        // Also checks that the text from the module options arrives unchanged. The returned lines
        // are the same for every screen; screens tells which ones were asked about.
        EXPECT_EQ(interfaceOption, "outside.Checks:SCR");
        screens.push_back(screenname);
        return lines;
    }
};

// Matches the titles that screen() gives: Q02 on "Screen first" becomes MANDATORY: Item Q02
// (Screen='Screen first',Q02).
std::string mandatoryLine(const std::string& field, const std::string& screenTitle)
{
    return "MANDATORY: Item " + field + " (Screen='" + screenTitle + "'," + field + ")";
}

class PostProcessDrivers : public ::testing::Test {
protected:
    RuleDictionary dictionary;
    FakeCase values;
    std::vector<std::string> debugarr;
    KORLArulefire engine;
    platform::automation::Collection fields;
    dictionary::ModuleOptions options;
    RecordingTarget target;
    NoDerivedRows derived;
    RecordingProgress progress;
    RecordingWindow window;
    RecordingHook hook;
    // Optional because the tables can be loaded only after the test has inserted its rows; call()
    // fills them.
    std::optional<RuleTable> table;
    std::optional<equations::ViewTable> views;
    dao::Recordset master;
    std::optional<RuleCall> ruleCall;
    std::int16_t viewOnly = 0;

    // Every rule gets order 1 and the same tag, and the values are bound as parameters, so
    // equations may contain quotes and bars. Message and action field are stored as empty text
    // when left out.
    void rule(const std::string& id, const std::string& field, const std::string& kind, const std::string& screen,
              const std::string& equation, const std::string& message = {}, const std::string& actionfield = {})
    {
        dictionary.database().Execute(
            "INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, equation, message, "
            "actionfieldname, tag) VALUES (?, ?, ?, 1, ?, ?, ?, ?, 'EDITMSGONLY;')",
            {dao::Variant(id), dao::Variant(field), dao::Variant(kind), dao::Variant(screen), dao::Variant(equation),
             dao::Variant(message), dao::Variant(actionfield)});
    }

    // A screen of the set "CASESET" at the order given; every field is mandatory and titled
    // "Item <field>".
    void screen(int order, const std::string& name, const std::vector<std::string>& screenFields,
                const std::string& tag = {})
    {
        int place = 0;
        for (const std::string& field : screenFields) {
            dictionary.database().Execute(
                "INSERT INTO VIEWS (screenname, \"order\", fieldname, mandatory) VALUES (?, ?, ?, -1)",
                {dao::Variant(name), dao::Variant(static_cast<std::int64_t>(++place)), dao::Variant(field)});
            dictionary.database().Execute("INSERT INTO MASTER (fieldname, edittype, fieldlen, Title) VALUES (?, 1, 2, ?)",
                                          {dao::Variant(field), dao::Variant("Item " + field)});
            // Without this the module would not have the field, and the screen could not be
            // checked at all; a test below provokes that with NOTLOADED.
            variable(field, "KESH");
        }
        dictionary.database().Execute(
            "INSERT INTO SCREENS (screensetname, \"order\", screenname, FieldTitle, tag) VALUES ('CASESET', ?, ?, ?, ?)",
            {dao::Variant(static_cast<std::int64_t>(order)), dao::Variant(name), dao::Variant("Screen " + name),
             dao::Variant(tag)});
    }

    // The returned pointer shares the object in the collection, so a test can still change it, for
    // example disable it, before the run.
    std::shared_ptr<dictionary::ModuleVariable> variable(const std::string& field, const std::string& storage)
    {
        auto v = std::make_shared<dictionary::ModuleVariable>();
        v->fieldname = field;
        v->pcfile = storage;
        fields.Add(v, field);
        return v;
    }

    // The case's call, over the dictionary as it is now.
    RuleCall& call()
    {
        // Each call loads everything afresh, so rows inserted since the last one are seen. The
        // objects of the previous call are destroyed by this, so a RuleCall reference must not be
        // kept across two calls.
        table.emplace(RuleTable::load(dictionary.database()));
        views.emplace(equations::ViewTable::load(dictionary.database()));
        master = dictionary.database().OpenRecordset("MASTER", dao::dbOpenTable);
        ruleCall.emplace(equationstest::ruleCallOver(values, debugarr));
        RuleCall& c = *ruleCall;
        c.goptions = &options;
        c.views = &*views;
        c.fields_collection = &fields;
        c.MASTER = &master;
        c.gdbdiction = &dictionary.database();
        c.module_id = "KESH";
        c.currentcase = "1-00001";
        c.reabstraction = "0";
        // Copied here, so viewOnly has to be set before the run.
        c.gl_view_only = viewOnly;
        return c;
    }

    struct CaseResult {
        bool result = false;
        bool complete = false;
        std::vector<std::string> warnings;
    };

    // The default entry kept tells a run that rebuilt the warnings from one that left them alone.
    CaseResult postProcessCase(std::string exitMessage = {}, bool postProcessingOn = true,
                               std::vector<std::string> warnings = {"kept"})
    {
        CaseResult outcome;
        outcome.warnings = std::move(warnings);
        // A statement of its own, because *table in the argument list is valid only after call()
        // has filled it, and the order in which arguments are evaluated is not fixed.
        RuleCall& c = call();
        outcome.result = equations::PostProcess_All_Screens(outcome.warnings, "Screen Errors/Warnings:", true,
                                                            "CASESET", outcome.complete, exitMessage,
                                                            postProcessingOn, progress, engine, *table, c, target,
                                                            derived);
        return outcome;
    }

    bool ppcancel = true;

    bool postProcessScreen(const std::string& name, bool specialForm = false, bool screenPass = true,
                           bool gridOnly = false, const std::string& grid = {})
    {
        WarningsShown shown;
        shown.caption = "Checks";
        RuleCall& c = call();
        return equations::PostProcess_Screen_or_Grid("KESH", name, ppcancel, specialForm, gridOnly, grid, screenPass,
                                                     shown, window, hook, engine, *table, c, target, derived);
    }
};

TEST_F(PostProcessDrivers, ACaseWithoutFindingsIsComplete)
{
    screen(1, "first", {"Q01", "Q02"});
    values.fields = {{"Q01", "1"}, {"Q02", "2"}};
    const CaseResult outcome = postProcessCase();
    EXPECT_TRUE(outcome.result);
    EXPECT_TRUE(outcome.complete);
    // Element 0 is an empty string even without findings; the heading and the lines follow from
    // element 1 on when there are any.
    EXPECT_THAT(outcome.warnings, ElementsAre(""));
    EXPECT_THAT(progress.texts, ElementsAre("Running derived variables"));
}

TEST_F(PostProcessDrivers, AnEmptyMandatoryFieldLeavesTheCaseIncompleteAndIsListed)
{
    screen(1, "first", {"Q01", "Q02"});
    screen(2, "second", {"Q03"});
    // Q02 has no value, which makes it the only finding; the filled second screen adds nothing.
    values.fields = {{"Q01", "1"}, {"Q03", "3"}};
    const CaseResult outcome = postProcessCase();
    EXPECT_TRUE(outcome.result);
    EXPECT_FALSE(outcome.complete);
    EXPECT_THAT(outcome.warnings, ElementsAre("", "Screen Errors/Warnings:", mandatoryLine("Q02", "Screen first")));
}

TEST_F(PostProcessDrivers, FifteenLinesEndTheScreensButEveryFindingCountsAndTheCaseStepsStillRun)
{
    std::vector<std::string> many;
    // Makes sixteen fields, Q10 to Q25, one more than the limit of fifteen lines.
    for (int n = 10; n < 26; ++n) {
        many.push_back("Q" + std::to_string(n));
    }
    screen(1, "first", many);
    screen(2, "second", {"Q90"});
    // Its condition holds, so only the early end of the screens keeps this warning and the empty
    // Q90 out of the list.
    rule("W2", "Q90", "PPWARN", "second", "E07(PAIN,x);:|T01|=|9|", "Second screen warning.");
    rule("W1", "PAIN", "PPWARN", "allall", "E07(PAIN,x);:|T01|=|9|", "Pain is nine.");
    values.fields = {{"PAIN", "9"}, {"OLD", "4"}, {"GONE", "5"}, {"LIST", "6"}};
    variable("OLD", "KESH")->Enabled = "N";
    variable("GONE", "KESHS1")->Enabled = "N";
    variable("LIST", "KESHML1")->Enabled = "N";
    variable("EMPTY", "KESH")->Enabled = "N";

    const CaseResult outcome = postProcessCase();
    EXPECT_FALSE(outcome.complete);
    std::vector<std::string> expected{"", "Screen Errors/Warnings:"};
    for (int n = 0; n < 14; ++n) {
        // Fourteen plain lines for Q10 to Q23; the fifteenth, Q24, carries the stop notice, and
        // Q25 is not listed. The case rule adds its warning after that, beyond the limit.
        expected.push_back(mandatoryLine(many[static_cast<std::size_t>(n)], "Screen first"));
    }
    expected.push_back("Stopped at 15 Empty Fields:" + mandatoryLine("Q24", "Screen first"));
    expected.push_back("WARNING: Pain is nine.");
    EXPECT_THAT(outcome.warnings, ElementsAreArray(expected));
    // Disabled values go, list tables keep their rows.
    EXPECT_THAT(target.saved, ElementsAre("OLD=",
                                          "GONE="));
}

TEST_F(PostProcessDrivers, FindingsBeyondTheListedOnesStillCount)
{
    std::vector<std::string> many;
    for (int n = 10; n < 26; ++n) {
        many.push_back("Q" + std::to_string(n));
    }
    screen(1, "first", many);
    RuleCall& c = call();
    std::vector<std::string> lines;
    std::int32_t count = 0;
    std::string external;
    EXPECT_TRUE(equations::Post_Process_All_Sreens(lines, "CASESET", count, external, engine, *table, c, target));
    // The count goes on past the limit: sixteen findings, fifteen lines. At this level the list
    // has neither the empty first element nor the heading.
    EXPECT_EQ(count, 16);
    EXPECT_EQ(lines.size(), 15u);
}

TEST_F(PostProcessDrivers, NothingIsWrittenInAViewOnlyCase)
{
    screen(1, "first", {"Q01"});
    values.fields = {{"Q01", "1"}, {"OLD", "4"}};
    variable("OLD", "KESH")->Enabled = "N";
    viewOnly = -1;
    EXPECT_TRUE(postProcessCase().complete);
    EXPECT_THAT(target.saved, IsEmpty());
}

TEST_F(PostProcessDrivers, ExternalScreensAreNotPostProcessedButGiveTheirModuleCodes)
{
    screen(1, "own", {"Q01"});
    // The code stands in the tag itself and is turned to upper case.
    screen(2, "outside", {"Q02"}, "EXTERNAL:fim;");
    // FIELD: takes the code from the case value of the field named next, so MODCODE holding pai
    // gives PAI.
    screen(3, "byfield", {"Q03"}, "SUB;EXTERNAL:FIELD:MODCODE;");
    screen(4, "longcode", {"Q04"}, "EXTERNAL:FIELD:LONGCODE");
    // Q02 to Q04 are mandatory and empty, so the count of 0 shows that their screens were passed
    // over. The four letters in LONGCODE yield no code.
    values.fields = {{"Q01", "1"}, {"MODCODE", "pai"}, {"LONGCODE", "ABCD"}};
    RuleCall& c = call();
    std::vector<std::string> lines;
    std::int32_t count = 0;
    std::string external;
    EXPECT_TRUE(equations::Post_Process_All_Sreens(lines, "CASESET", count, external, engine, *table, c, target));
    EXPECT_EQ(count, 0);
    EXPECT_THAT(lines, IsEmpty());
    EXPECT_EQ(external, "FIM;PAI;");
}

TEST_F(PostProcessDrivers, AScreenThatCannotBeCheckedLeavesTheCaseIncomplete)
{
    screen(1, "first", {"Q01"});
    values.fields = {{"Q01", "1"}};
    // A field on the screen that the module does not have.
    dictionary.database().Execute(
        "INSERT INTO VIEWS (screenname, \"order\", fieldname, mandatory) VALUES ('first', 2, 'NOTLOADED', -1)");
    const CaseResult outcome = postProcessCase();
    EXPECT_TRUE(outcome.result);
    EXPECT_FALSE(outcome.complete);
    EXPECT_THAT(SettingsFolder::errorLog(), HasSubstr("The screen first could not be post-processed."));
}

TEST_F(PostProcessDrivers, ARefusedDerivedValueLeavesTheCaseIncomplete)
{
    screen(1, "first", {"Q01"});
    values.fields = {{"Q01", "1"}};
    // The condition holds with Q01 at 1, so the derivation is tried. Its tag carries a DELETE
    // statement, which is refused, and the case counts as incomplete though no mandatory field is
    // empty.
    dictionary.database().Execute(
        "INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, equation, tag) "
        "VALUES ('D1', 'Q01', 'DERIVALL', 1, 'first', 'E07(Q01,x);:|T01|=|1|', 'DERIVE:DELETE FROM KESH')");
    const CaseResult outcome = postProcessCase();
    EXPECT_TRUE(outcome.result);
    EXPECT_FALSE(outcome.complete);
}

TEST_F(PostProcessDrivers, CasesLeftThroughAnExitRuleOrWithoutCasePostProcessingCountAsComplete)
{
    struct Case {
        const char* why;
        bool askFirst;
        std::string exitMessage;
        bool postProcessingOn;
    };
    screen(1, "first", {"Q01"});
    // Q01 has no value, so a normal run would report it and leave the case incomplete. In both
    // rows the finding is not reported and the warnings stay as passed in.
    for (const Case& each : {Case{"exit rule, no clearing", false, "\r\nBecause: stopped", true},
                             Case{"post-processing off", true, "", false}}) {
        SCOPED_TRACE(each.why);
        options.DisableIfExitRule = each.askFirst;
        const CaseResult outcome = postProcessCase(each.exitMessage, each.postProcessingOn);
        EXPECT_TRUE(outcome.result);
        EXPECT_TRUE(outcome.complete);
        EXPECT_THAT(outcome.warnings, ElementsAre("kept"));
    }
}

TEST_F(PostProcessDrivers, NoToTheExitClearingQuestionLeavesTheCaseIncomplete)
{
    screen(1, "first", {"Q01", "Q02"});
    Responder responder;
    // Queued before the run, because the question comes up during the call. Whether it is asked
    // depends on DisableIfExitRule, which keeps its default here.
    responder.answer(Answer::No);
    const CaseResult outcome = postProcessCase("\r\nBecause: stopped");
    EXPECT_TRUE(outcome.result);
    EXPECT_FALSE(outcome.complete);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, "Clear values after question that caused you to exit case?");
    EXPECT_EQ(responder.shown()[0].title, "Warning");
    EXPECT_EQ(responder.shown()[0].buttons, platform::ui::Buttons::YesNo);
    EXPECT_THAT(target.saved, IsEmpty());
}

TEST_F(PostProcessDrivers, YesClearsTheValuesAfterTheExitQuestionAndTheCaseCountsAsComplete)
{
    screen(1, "first", {"Q01", "Q02", "Q03"});
    // The action field names the question that ended the case, so Q02 and Q03, placed after Q01,
    // are cleared and Q01 keeps its value.
    rule("X1", "Q01", "AEEXIT", "allall", "E07(Q01,x);:|T01|=|1|", "Stops here.", "Q01");
    values.fields = {{"Q01", "1"}, {"Q02", "2"}};
    Responder responder;
    responder.answer(Answer::Yes);
    const CaseResult outcome = postProcessCase("\r\nBecause: stopped");
    EXPECT_TRUE(outcome.complete);
    EXPECT_THAT(target.saved, ElementsAre("Q02=",
                                          "Q03="));
}

TEST_F(PostProcessDrivers, CaseWarningRulesRunInTheCasePassAndOnTheCaseHeaderOnly)
{
    screen(1, "first", {"Q01"});
    screen(2, "casehead", {"Q02"});
    rule("W1", "PAIN", "PPWARN", "allall", "E07(PAIN,x);:|T01|=|9|", "Pain is nine.");
    values.fields = {{"PAIN", "9"}, {"Q01", "1"}, {"Q02", "2"}};

    const CaseResult outcome = postProcessCase();
    EXPECT_TRUE(outcome.complete) << "warnings alone leave the case complete";
    EXPECT_THAT(outcome.warnings, ElementsAre("", "Screen Errors/Warnings:", "WARNING: Pain is nine."));

    // PAIN is still 9, but a rule for allall is not run on an ordinary screen, so no window opens.
    EXPECT_TRUE(postProcessScreen("first"));
    EXPECT_THAT(window.shown, IsEmpty());
    EXPECT_TRUE(postProcessScreen("casehead"));
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_THAT(window.shown[0].lines, ElementsAre("Screen Warnings", "WARNING: Pain is nine."));
}

TEST_F(PostProcessDrivers, TheScreenPassReturnsWhatTheUserChoseInTheWindow)
{
    screen(1, "first", {"Q01"});
    for (const bool returnToDataEntry : {true, false}) {
        window.returnToDataEntry = returnToDataEntry;
        window.shown.clear();
        // Set to the opposite of what is expected, so a result the driver did not write fails the
        // test. The choice comes back only here; the return value is true either way.
        ppcancel = !returnToDataEntry;
        EXPECT_TRUE(postProcessScreen("first"));
        EXPECT_EQ(ppcancel, returnToDataEntry);
        ASSERT_EQ(window.shown.size(), 1u);
        EXPECT_THAT(window.shown[0].lines, ElementsAre("Screen Warnings", mandatoryLine("Q01", "Screen first")));
        EXPECT_EQ(window.shown[0].caption, "Checks");
        EXPECT_FALSE(window.shown[0].hideContinue);
    }
}

TEST_F(PostProcessDrivers, AScreenPassThatFindsNothingShowsNoWindow)
{
    screen(1, "first", {"Q01"});
    values.fields = {{"Q01", "1"}};
    EXPECT_TRUE(postProcessScreen("first"));
    EXPECT_FALSE(ppcancel);
    EXPECT_THAT(window.shown, IsEmpty());
}

TEST_F(PostProcessDrivers, WithoutScreenPostProcessingOnlyASpecialFormIsCheckedAndItHidesContinue)
{
    screen(1, "first", {"Q01"});
    // Q01 is empty and would be reported, so the missing window shows that the check did not run.
    EXPECT_TRUE(postProcessScreen("first", false, false));
    EXPECT_THAT(window.shown, IsEmpty());
    EXPECT_FALSE(ppcancel);

    EXPECT_TRUE(postProcessScreen("first", true, false));
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_TRUE(window.shown[0].hideContinue);
}

TEST_F(PostProcessDrivers, TheGridPassChecksOnlyItsGrid)
{
    screen(1, "first", {"Q01"});
    dictionary.database().Execute(
        "INSERT INTO VIEWS (screenname, \"order\", fieldname, mandatory, Multiple) VALUES ('first', 2, 'MEDS', -1, -1)");
    dictionary.database().Execute("INSERT INTO MASTER (fieldname, edittype, fieldlen, Title) VALUES ('MEDS', 5, 0, 'Drugs')");
    variable("MEDS", "KESHML1");
    // Q01 is empty too, but it is not the grid asked for and must stay out of the lines.
    EXPECT_TRUE(postProcessScreen("first", false, false, true, "MEDS"));
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_THAT(window.shown[0].lines,
                ElementsAre("Screen Warnings", "MANDATORY: No Values Entered: Drugs (Screen='Screen first',MEDS)"));
}

TEST_F(PostProcessDrivers, TheOutsideHookListsItsLinesExceptOnTheCaseHeader)
{
    // RecordingHook compares against this very text, so both must change together.
    options.interface_postprocscreen = "outside.Checks:SCR";
    hook.lines = {"FIM: transfer score missing"};
    screen(1, "first", {"Q01"});
    screen(2, "casehead", {"Q02"});
    values.fields = {{"Q01", "1"}, {"Q02", "2"}};

    EXPECT_TRUE(postProcessScreen("first"));
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_THAT(window.shown[0].lines, ElementsAre("Screen Warnings", "FIM: transfer score missing"));

    // The window list is not cleared in between, so its size of 1 means the header opened no
    // window; hook.screens shows that the hook was not asked.
    EXPECT_TRUE(postProcessScreen("casehead"));
    EXPECT_THAT(hook.screens, ElementsAre("first"));
    EXPECT_EQ(window.shown.size(), 1u);
}

} // namespace
