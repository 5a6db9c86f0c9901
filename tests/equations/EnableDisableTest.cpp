#include "FakeCase.h"
#include "RecordingTarget.h"
#include "RuleDictionary.h"

#include "equations/EnableDisable.h"
#include "equations/KORLArulefire.h"
#include "equations/RuleTable.h"
#include "equations/ViewTable.h"

#include "dictionary/ModuleOptions.h"
#include "dictionary/ModuleVariable.h"
#include "dictionary/clsScreens.h"
#include "dictionary/clsSuperObject.h"

#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using equations::RuleCall;
using equations::RuleTable;
using equations::ViewTable;
using equationstest::FakeCase;
using equationstest::RecordingTarget;
using equationstest::RuleDictionary;
using platform::automation::Collection;
using platform::ui::Answer;
using platform::ui::Responder;
namespace dao = platform::dao;

constexpr const char* warningText =
    "The data you entered will disable (and clear values of) related variables. Are you sure you want to continue? ";

// Holds when the field's value is 1.
std::string isOne(const std::string& field)
{
    return "E01(" + field + ",={1});:|T01|=|-1|";
}

struct Variable {
    std::string name;
    std::string table = "KESH";
    bool multchild = false;
    bool readonly = false;
};

// A module of variables in load order on the screens "first" (HEAD is its heading) and "second",
// with a list table KESHML1 and its child column G1. Rules, views and states are set per test.
class EnableDisable : public ::testing::Test {
protected:
    RuleDictionary dictionary;
    FakeCase values;
    std::vector<std::string> debugarr;
    equations::KORLArulefire engine;
    dictionary::ModuleOptions options;
    Collection fields;
    Collection screenObjects;
    Collection screens;
    RecordingTarget target;
    std::optional<RuleTable> table;
    std::optional<ViewTable> views;
    dao::Recordset master;

    bool bEDChange = false;
    bool resetvalue = false;

    void SetUp() override
    {
        for (const Variable& v : std::vector<Variable>{{"HEAD"},
                                                       {"A"},
                                                       {"B"},
                                                       {"C", "KESHS1"},
                                                       {"G", "KESHML1"},
                                                       {"G1", "KESHML1", true},
                                                       {"D"},
                                                       {"R", "KESH", false, true},
                                                       {"E"},
                                                       {"F"}}) {
            auto variable = std::make_shared<dictionary::ModuleVariable>();
            variable->fieldname = v.name;
            variable->pcfile = v.table;
            variable->multchild = v.multchild;
            variable->readonly = v.readonly;
            variable->ID = fields.Count() + 1;
            fields.Add(variable, v.name);
        }
        dictionary.database().Execute("DELETE FROM EQUATIONS");
        dictionary.database().Execute("INSERT INTO MASTER (fieldname, edittype, fieldlen) VALUES ('HEAD', 4, 0)");
        for (const char* name : {"first", "second"}) {
            auto screen = std::make_shared<dictionary::clsScreens>();
            screen->screenname = name;
            screens.Add(screen, name);
        }
        view("first", {"HEAD", "A", "B", "C", "G", "D", "R"});
        view("second", {"E", "F"});
    }

    dictionary::ModuleVariable& var(const std::string& name)
    {
        return *fields.Item(name).objectAs<dictionary::ModuleVariable>();
    }
    dictionary::clsScreens& screen(const std::string& name)
    {
        return *screens.Item(name).objectAs<dictionary::clsScreens>();
    }

    std::string states()
    {
        std::string all;
        for (const auto& item : fields) {
            all += item.objectAs<dictionary::ModuleVariable>()->Enabled;
        }
        return all;
    }
    void setStates(const std::string& all)
    {
        int position = 1;
        for (char state : all) {
            fields.Item(position++).objectAs<dictionary::ModuleVariable>()->Enabled = std::string(1, state);
        }
    }

    void view(const std::string& screenname, const std::vector<std::string>& names,
              const std::vector<int>& indents = {})
    {
        for (std::size_t i = 0; i < names.size(); ++i) {
            dictionary.database().Execute(
                "INSERT INTO VIEWS (screenname, \"order\", fieldname, indent) VALUES (?, ?, ?, ?)",
                {dao::Variant(screenname), dao::Variant(static_cast<std::int64_t>(i + 1)), dao::Variant(names[i]),
                 dao::Variant(static_cast<std::int64_t>(i < indents.size() ? indents[i] : 0))});
        }
    }

    // A rule; the flags the module loader derives from it are set on the variables.
    void rule(const std::string& id, const std::string& field, const std::string& kind, int order,
              const std::string& screenname, const std::string& equation, const std::string& action)
    {
        dictionary.database().Execute(
            "INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, equation, "
            "actionfieldname) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {dao::Variant(id), dao::Variant(field), dao::Variant(kind), dao::Variant(static_cast<std::int64_t>(order)),
             dao::Variant(screenname), dao::Variant(equation), dao::Variant(action)});
        if (kind == "SCRDISABLE") {
            screen(field).screenhasdisables = true;
            return;
        }
        var(field).hasequation = true;
        var(action).hasenabledisableaction = true;
        if (kind == "OESKIP") {
            bool inside = false;
            for (const auto& item : fields) {
                auto v = item.objectAs<dictionary::ModuleVariable>();
                inside = inside || v->fieldname == field;
                if (inside) {
                    v->skiprules += id + ";";
                }
                if (v->fieldname == action) {
                    break;
                }
            }
        }
    }

    RuleCall call()
    {
        if (!table) {
            table.emplace(RuleTable::load(dictionary.database()));
            views.emplace(ViewTable::load(dictionary.database()));
            master = dictionary.database().OpenRecordset("MASTER", dao::dbOpenTable);
        }
        RuleCall c = equationstest::ruleCallOver(values, debugarr, -1);
        c.goptions = &options;
        c.views = &*views;
        c.fields_collection = &fields;
        c.colVariables = &screenObjects;
        c.colScreens = &screens;
        c.MASTER = &master;
        c.module_id = "KESH";
        return c;
    }

    bool runScreen(const std::string& screenname, bool usesuper = false, bool isgrid = false)
    {
        RuleCall c = call();
        return equations::Run_Equation_Enable_Disable("", screenname, usesuper, bEDChange, "GETVALUE", isgrid, false,
                                                      resetvalue, target, engine, *table, c);
    }
    bool runField(const std::string& field, const std::string& value, bool displaywarning = false,
                  const std::string& screenname = "first")
    {
        RuleCall c = call();
        return equations::Run_Equation_Enable_Disable(field, screenname, false, bEDChange, value, false,
                                                      displaywarning, resetvalue, target, engine, *table, c);
    }

    std::vector<std::string> cleared() const
    {
        std::vector<std::string> names;
        for (const std::string& write : target.saved) {
            EXPECT_EQ(write.back(), '=') << write;
            names.push_back(write.substr(0, write.size() - 1));
        }
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(EnableDisable, AParentScreenRunsNoRule)
{
    rule("SK01", "A", "OESKIP", 1, "allall", isOne("A"), "D");
    values.fields["A"] = "1";
    screen("first").screenisparent = true;
    bEDChange = true;
    EXPECT_FALSE(runScreen("first"));
    EXPECT_FALSE(bEDChange);
    EXPECT_TRUE(debugarr.empty());
    EXPECT_EQ(states(), "UUUUUUUUUU");
}

TEST_F(EnableDisable, SkipPassDisablesTheRangeBetweenSourceAndTarget)
{
    // Source A, target D: B, C and G lie strictly between; the grid child G1 is never changed.
    rule("SK01", "A", "OESKIP", 1, "allall", isOne("A"), "D");
    // A neighbour's skip covers nothing.
    rule("SK02", "D", "OESKIP", 1, "allall", isOne("D"), "R");
    values.fields = {{"A", "1"}, {"D", "1"}};
    EXPECT_TRUE(runScreen("first"));
    EXPECT_TRUE(bEDChange);
    EXPECT_EQ(states(), "UUNNNUUUUU");
    // Three lines of trace per evaluated rule.
    EXPECT_EQ(debugarr.size(), 6u);
    // Skipped variables are not cleared.
    EXPECT_TRUE(target.saved.empty());

    // Not holding any more: the range comes back, whatever its state was.
    values.fields["A"] = "2";
    var("G1").Enabled = "N";
    EXPECT_FALSE(runScreen("first"));
    EXPECT_EQ(states(), "UUYYYNUUUU");
}

TEST_F(EnableDisable, SkipPassIgnoresADisabledSourceAndRulesOfAFiredSource)
{
    rule("SK01", "A", "OESKIP", 1, "allall", isOne("A"), "C");
    rule("SK02", "A", "OESKIP", 2, "allall", isOne("A"), "D");
    rule("SK03", "B", "OESKIP", 1, "allall", isOne("B"), "R");
    values.fields = {{"A", "1"}, {"B", "1"}};
    // SK01 fires; SK02 of the same source does not run; SK03's source is now disabled.
    EXPECT_TRUE(runScreen("first"));
    EXPECT_EQ(states(), "UUNUUUUUUU");
    EXPECT_EQ(debugarr.size(), 3u);
}

TEST_F(EnableDisable, ScreenDisableClearsTheScreensFields)
{
    rule("SD01", "first", "SCRDISABLE", 1, "allall", isOne("F"), "");
    var("B").Enabled = "N";
    values.fields["F"] = "1";
    EXPECT_TRUE(runScreen("first"));
    EXPECT_TRUE(bEDChange);
    // From the first field after the heading to the last: every one but the child, all cleared
    // except B (already disabled) and the list table G.
    EXPECT_EQ(states(), "UNNNNUNNUU");
    EXPECT_EQ(cleared(), (Names{"A", "C", "D", "R"}));

    // A screen that does not hold: enabled again.
    values.fields["F"] = "2";
    target.saved.clear();
    EXPECT_FALSE(runScreen("first"));
    EXPECT_EQ(states(), "UYYYYUYYUU");
    EXPECT_TRUE(target.saved.empty());
}

TEST_F(EnableDisable, ScreenDisableOnlyForScreensThatHaveSuchRules)
{
    rule("SD01", "first", "SCRDISABLE", 1, "allall", isOne("F"), "");
    values.fields["F"] = "1";
    screen("first").screenhasdisables = false;
    EXPECT_FALSE(runScreen("first"));
    EXPECT_EQ(states(), "UUUUUUUUUU");
    // The refresh is asked for all the same.
    EXPECT_TRUE(bEDChange);
    // Under sequential data entry, off the case header, the answers decide instead.
    screen("first").screenhasdisables = true;
    options.SequentialDataEntry = true;
    EXPECT_FALSE(runScreen("first"));
    EXPECT_EQ(states(), "UUUUUUUUUU");
    EXPECT_FALSE(bEDChange);
}

TEST_F(EnableDisable, ClearingNothingInAViewOnlyCase)
{
    rule("SD01", "first", "SCRDISABLE", 1, "allall", isOne("F"), "");
    values.fields["F"] = "1";
    RuleCall c = call();
    c.gl_view_only = -1;
    EXPECT_TRUE(equations::Run_Equation_Enable_Disable("", "first", false, bEDChange, "GETVALUE", false, false,
                                                       resetvalue, target, engine, *table, c));
    EXPECT_EQ(states(), "UNNNNUNNUU");
    EXPECT_TRUE(target.saved.empty());
}

TEST_F(EnableDisable, ScreenPassLastRuleOfATargetDecides)
{
    struct Case {
        const char* first;
        const char* second;
        const char* valueE;
        const char* valueF;
        const char* stateD;
        bool changed;
    };
    const Case cases[] = {
        {"OEENABLE", "OEDISABLE", "1", "1", "N", true},  // enabled, then disabled
        {"OEENABLE", "OEDISABLE", "1", "2", "Y", false}, // enabled, and a false disable enables
        {"OEDISABLE", "OEENABLE", "1", "2", "N", true},  // disabled, and a false enable disables
        {"OEDISABLE", "OEENABLE", "2", "1", "Y", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.valueE + ", " + c.second + " " + c.valueF);
        dictionary.database().Execute("DELETE FROM EQUATIONS");
        table.reset();
        rule("EN01", "E", c.first, 1, "allall", isOne("E"), "D");
        rule("EN02", "F", c.second, 1, "first", isOne("F"), "D");
        // A rule of another screen never runs here.
        rule("EN03", "F", "OEENABLE", 2, "second", isOne("F"), "D");
        values.fields = {{"E", c.valueE}, {"F", c.valueF}};
        var("D").Enabled = "U";
        EXPECT_EQ(runScreen("first"), c.changed);
        EXPECT_EQ(var("D").Enabled, c.stateD);
        // No question and nothing cleared in this pass.
        EXPECT_TRUE(target.saved.empty());
    }
}

TEST_F(EnableDisable, FieldPassAsksOnceBeforeDisabling)
{
    rule("DS01", "A", "OEDISABLE", 1, "allall", isOne("A"), "F");
    rule("SK01", "A", "OESKIP", 1, "allall", isOne("A"), "D");
    // The neighbours are entered already: a skip that fires enables its target.
    var("D").Enabled = "N";
    Responder responder;
    responder.answer(Answer::Yes);
    EXPECT_TRUE(runField("A", "1", true));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].title, "Warning");
    EXPECT_EQ(responder.shown()[0].text, warningText);
    EXPECT_EQ(responder.shown()[0].buttons, platform::ui::Buttons::YesNo);
    EXPECT_EQ(responder.shown()[0].icon, platform::ui::Icon::Information);
    EXPECT_TRUE(bEDChange);
    EXPECT_FALSE(resetvalue);
    EXPECT_EQ(states(), "UUNNNUYUUN");
    // The list table G is not cleared.
    EXPECT_EQ(cleared(), (Names{"F", "B", "C"}));
}

TEST_F(EnableDisable, FieldPassRefusedKeepsTheStatesSetAndClearsNothing)
{
    rule("DS01", "A", "OEDISABLE", 1, "allall", isOne("A"), "F");
    rule("EN01", "A", "OEENABLE", 1, "allall", "E01(A,={1,2});:|T01|=|-1|", "E");
    Responder responder;
    responder.answer(Answer::No);
    bEDChange = true;
    EXPECT_FALSE(runField("A", "1", true));
    EXPECT_EQ(responder.shown().size(), 1u);
    EXPECT_TRUE(resetvalue);
    EXPECT_FALSE(bEDChange);
    // The disable asked and was refused; the enable after it did not run.
    EXPECT_EQ(states(), "UUUUUUUUUU");
    EXPECT_TRUE(target.saved.empty());

    // The caller puts the old value back and runs again without the question.
    resetvalue = false;
    EXPECT_FALSE(runField("A", "2", false));
    EXPECT_FALSE(resetvalue);
    EXPECT_EQ(states(), "UUUUUUUUYY");
}

TEST_F(EnableDisable, FieldPassEnableFalseOnADisabledTargetChangesNothing)
{
    rule("EN01", "A", "OEENABLE", 1, "allall", isOne("A"), "F");
    var("F").Enabled = "N";
    Responder responder;
    EXPECT_FALSE(runField("A", "2", true));
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_FALSE(bEDChange);
    EXPECT_TRUE(target.saved.empty());
}

TEST_F(EnableDisable, FieldPassSkipNotHoldingEnablesTheRange)
{
    rule("SK01", "A", "OESKIP", 1, "allall", isOne("A"), "D");
    setStates("UUNNNNUUUU");
    EXPECT_FALSE(runField("A", "2"));
    EXPECT_TRUE(bEDChange);
    EXPECT_EQ(states(), "UUYYYNUUUU");
}

TEST_F(EnableDisable, FieldPassSkipsRulesOfADisabledSourceOrOfAnotherScreen)
{
    rule("DS01", "A", "OEDISABLE", 1, "second", isOne("A"), "F");
    rule("DS02", "B", "OEDISABLE", 1, "allall", isOne("B"), "F");
    var("B").Enabled = "N";
    EXPECT_FALSE(runField("A", "1"));
    EXPECT_FALSE(runField("B", "1"));
    EXPECT_TRUE(debugarr.empty());
    EXPECT_EQ(var("F").Enabled, "U");
}

TEST_F(EnableDisable, FieldPassUnderSequentialEntryAppliesSkipsOnly)
{
    rule("DS01", "A", "OEDISABLE", 1, "allall", isOne("A"), "F");
    rule("SK01", "A", "OESKIP", 1, "allall", isOne("A"), "C");
    options.SequentialDataEntry = true;
    var("C").Enabled = "N";
    values.fields = {{"D", "4"}};
    EXPECT_TRUE(runField("A", "1"));
    // B is skipped and the disable waits; the scan opens the skip's target C, which is empty and
    // blocks the rest, the answered D included.
    EXPECT_EQ(states(), "UUNYNUNNNN");
    EXPECT_EQ(cleared(), (Names{"B"}));
    // On the case header the rules decide: the disable applies and the skip enables its target.
    setStates("UUUNUUUUUU");
    target.saved.clear();
    EXPECT_TRUE(runField("A", "1", false, "casehead"));
    EXPECT_EQ(states(), "UUNYUUUUUN");
    EXPECT_EQ(cleared(), (Names{"F", "B"}));
}

TEST_F(EnableDisable, SequentialScanInScreenModeBlocksAfterTheFirstEmptyEditableField)
{
    options.SequentialDataEntry = true;
    // The scan of a screen starts where the skip pass says; a skip rule must exist for it.
    rule("SK01", "E", "OESKIP", 1, "allall", isOne("E"), "F");
    // A and B answered, C empty: everything after C is disabled, the grid child aside.
    values.fields = {{"A", "x"}, {"B", "y"}};
    EXPECT_TRUE(runScreen("first"));
    EXPECT_TRUE(bEDChange);
    EXPECT_EQ(states(), "UUUUNUNNNN");
    EXPECT_TRUE(target.saved.empty());

    // C answered, the list table has rows, D answered, R is read-only and empty: E blocks F.
    setStates("UUUUUUUUUU");
    values.fields = {{"A", "x"}, {"B", "y"}, {"C", "z"}, {"D", "w"}};
    values.tablesWithRows = {"KESHML1"};
    EXPECT_TRUE(runScreen("first"));
    EXPECT_EQ(states(), "UUUUUUUUUN");

    // Without skip rules the screen scan has no start and does not run.
    dictionary.database().Execute("DELETE FROM EQUATIONS");
    table.reset();
    setStates("UUUUUUUUUU");
    values.fields.clear();
    EXPECT_FALSE(runScreen("first"));
    EXPECT_EQ(states(), "UUUUUUUUUU");
}

TEST_F(EnableDisable, SequentialScanStartsAtTheHighestFiredSkipTarget)
{
    options.SequentialDataEntry = true;
    rule("SK01", "A", "OESKIP", 1, "allall", isOne("A"), "D");
    values.fields = {{"A", "1"}, {"D", "5"}};
    EXPECT_TRUE(runScreen("first"));
    // B, C and G skipped; the scan from D finds R read-only and E empty: F blocked.
    EXPECT_EQ(states(), "UUNNNUUUUN");
}

TEST_F(EnableDisable, SequentialScanInFieldModeJudgesTheValueEntered)
{
    options.SequentialDataEntry = true;
    setStates("UUYNNNNNNN");
    // B's new value opens the next editable variable, C; C is empty and blocks the rest, which
    // is disabled already.
    EXPECT_FALSE(runField("B", "3"));
    EXPECT_TRUE(bEDChange);
    EXPECT_EQ(states(), "UUYYNNNNNN");
    EXPECT_TRUE(target.saved.empty());

    // B emptied: B itself blocks what follows.
    setStates("UUYYYNYYYY");
    EXPECT_TRUE(runField("B", ""));
    EXPECT_EQ(states(), "UUYNNNNNNN");

    // "GETVALUE" reads B as stored.
    setStates("UUYYNNNNNN");
    values.fields = {{"B", "3"}, {"C", "4"}};
    EXPECT_FALSE(runField("B", "GETVALUE"));
    EXPECT_EQ(states(), "UUYYNNNNNN");
}

TEST_F(EnableDisable, FieldObjectsOnTheScreenClearTheirOwnValues)
{
    rule("DS01", "A", "OEDISABLE", 1, "allall", isOne("A"), "B");
    rule("DS02", "A", "OEDISABLE", 2, "allall", isOne("A"), "E");
    for (const char* name : {"A", "B"}) {
        auto field = std::make_shared<dictionary::clsSuperObject>();
        field->setFieldname(name);
        field->setEdittype(dictionary::Text);
        screenObjects.Add(field, name);
    }
    RuleCall c = call();
    EXPECT_TRUE(equations::Run_Equation_Enable_Disable("A", "first", true, bEDChange, "1", false, false, resetvalue,
                                                       target, engine, *table, c));
    EXPECT_EQ(states(), "UUNUUUUUNU");
    EXPECT_EQ(cleared(), (Names{"E"}));
}

TEST_F(EnableDisable, GridRowsNeitherCascadeNorClear)
{
    rule("DS01", "A", "OEDISABLE", 1, "allall", isOne("A"), "B");
    RuleCall c = call();
    EXPECT_TRUE(equations::Run_Equation_Enable_Disable("A", "first", false, bEDChange, "1", true, false, resetvalue,
                                                       target, engine, *table, c));
    EXPECT_TRUE(bEDChange);
    EXPECT_EQ(var("B").Enabled, "N");
    EXPECT_TRUE(target.saved.empty());
}

TEST_F(EnableDisable, TheViewsCascadeFollowsTheEnclosingField)
{
    // Screen "nested": A, under it B (a target) and C (no rule), under B the field D.
    view("nested", {"A", "B", "D", "C"}, {0, 1, 2, 1});
    screen("first").screenhasdisables = false;
    rule("DS01", "A", "OEDISABLE", 1, "allall", isOne("A"), "B");
    rule("DS02", "A", "OEDISABLE", 2, "allall", isOne("A"), "D");
    EXPECT_FALSE(runField("A", "2", false, "nested"));
    EXPECT_EQ(states(), "UUYNUUYUUU");
    EXPECT_TRUE(target.saved.empty());

    setStates("UUUUUUUUUU");
    EXPECT_TRUE(runField("A", "1", false, "nested"));
    EXPECT_EQ(states(), "UUNNUUNUUU");
    EXPECT_EQ(cleared(), (Names{"B", "D"}));
}

TEST(IndentCascade, HeadingsAndFieldsOutsideTheModuleCountAsDisabled)
{
    Collection fields;
    for (const char* name : {"A", "B", "C", "D"}) {
        auto variable = std::make_shared<dictionary::ModuleVariable>();
        variable->fieldname = name;
        variable->Enabled = "Y";
        variable->hasenabledisableaction = true;
        fields.Add(variable, name);
    }
    auto state = [&](const char* name) { return fields.Item(name).objectAs<dictionary::ModuleVariable>()->Enabled; };
    // A heading over A; a picture without a variable over C; D at the top level again.
    equations::applyIndentCascade({{"A", 0, true}, {"B", 1, false}, {"PICTURE", 0, false}, {"C", 1, false},
                                   {"D", 0, false}},
                                  fields);
    EXPECT_EQ(state("A"), "Y");
    EXPECT_EQ(state("B"), "N");
    EXPECT_EQ(state("C"), "N");
    EXPECT_EQ(state("D"), "Y");
}

} // namespace
