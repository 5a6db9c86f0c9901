/*
 * Exercises how rules are looked up and evaluated, and how views are read, against the fixture
 * rows of the temporary dictionary. The lookups return pointers into the loaded table in a fixed
 * sequence, and the engine takes the first rule of that sequence that holds, so the sequences
 * expected here decide which rule wins. Values come from the fake case unless the call carries a
 * value being entered. Both the rule table and the view table are copies taken at load time.
 */
#include "FakeCase.h"
#include "RuleDictionary.h"

#include "equations/KORLArulefire.h"
#include "equations/RuleTable.h"
#include "equations/ViewTable.h"
#include "equations/basEquation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using equations::EquationRule;
using equations::KORLArulefire;
using equations::RuleCall;
using equations::RuleTable;
using equationstest::FakeCase;
using equationstest::RuleDictionary;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Reduces the pointers to their ids in the sequence given, so a failed comparison prints readable
// names.
std::vector<std::string> ids(const std::vector<const EquationRule*>& rules)
{
    std::vector<std::string> result;
    for (const EquationRule* rule : rules) {
        result.push_back(rule->EquationId);
    }
    return result;
}

class RuleFacade : public ::testing::Test {
protected:
    RuleDictionary dictionary;
    // Members are built in the order of their declaration, so the dictionary is ready when this
    // loads. The load comes before the test body, and rows that a test adds are not in this table.
    RuleTable rules = RuleTable::load(dictionary.database());
    FakeCase values;
    std::vector<std::string> debugarr;
    KORLArulefire rulefire;

    RuleCall call(std::int16_t debug = 0) { return equationstest::ruleCallOver(values, debugarr, debug); }
};

TEST_F(RuleFacade, HoldsEveryRowWithItsColumns)
{
    ASSERT_EQ(rules.rows().size(), 9u);
    // AEWARN rules come as R05, R01, R02, so index 2 is R02. The at() call throws on a shorter
    // list instead of reading past its end.
    const EquationRule& r02 = *rules.rulesOfKind("AEWARN").at(2);
    EXPECT_EQ(r02.EquationId, "R02");
    EXPECT_EQ(r02.fieldname, "AGE");
    EXPECT_EQ(r02.screenname, "demo");
    EXPECT_EQ(r02.equation, "E07(AGE,x);:|T01|>|120|");
    EXPECT_EQ(r02.actionfieldname, "AGE");
    EXPECT_EQ(r02.EditMode, "R");
    EXPECT_EQ(r02.message, "Age above 120.");
    EXPECT_EQ(r02.savevalue, "");
    const EquationRule& r03 = *rules.rulesOfKind("AESAVE").at(0);
    EXPECT_EQ(r03.savevalue, "1");
    EXPECT_EQ(r03.actionfieldname, "SEVERE");
}

// The kinds follow the alphabet: R03 is AESAVE, R08 to R09 are AEWARN and R04 is OESKIP. With the
// two rules of AGE, the seven of PAIN make up the nine rows.
TEST_F(RuleFacade, RulesOfAFieldComeByKindThenOrder)
{
    EXPECT_THAT(ids(rules.rulesOfField("PAIN")), ElementsAre("R03", "R08", "R01", "R05", "R06", "R09", "R04"));
    EXPECT_EQ(ids(rules.rulesOfField("pain")), ids(rules.rulesOfField("PAIN")));
    EXPECT_THAT(ids(rules.rulesOfField("AGE")), ElementsAre("R02", "R07"));
    EXPECT_TRUE(rules.rulesOfField("NOSUCH").empty());
}

// The sequence across fields is not the one within a field: R08 is last here but leads the AEWARN
// rules of PAIN above. Code that needs the order within a field has to ask by field.
TEST_F(RuleFacade, RulesOfAKindComeInIndexOrder)
{
    EXPECT_THAT(ids(rules.rulesOfKind("AEWARN")), ElementsAre("R05", "R01", "R02", "R06", "R09", "R08"));
    EXPECT_THAT(ids(rules.rulesOfKind("oeskip")), ElementsAre("R04", "R07"));
    EXPECT_TRUE(rules.rulesOfKind("PPWARN").empty());
}

TEST_F(RuleFacade, RulesOnAScreen)
{
    // The screen compared without regard to case; "allall" in lower case means every screen.
    EXPECT_THAT(ids(rules.rulesFor("PAIN", "AEWARN", "PAINSCR")), ElementsAre("R08", "R01", "R05"));
    EXPECT_THAT(ids(rules.rulesFor("pain", "aewarn", "painscr")), ElementsAre("R08", "R01", "R05"));
    EXPECT_THAT(ids(rules.rulesFor("PAIN", "AEWARN", "other")), ElementsAre("R05", "R06"));
    // R09 comes back only when "allall" itself is asked for; the lookups for painscr and other
    // leave it out.
    EXPECT_THAT(ids(rules.rulesFor("PAIN", "AEWARN", "allall")), ElementsAre("R05", "R09"));
    EXPECT_THAT(ids(rules.rulesFor("PAIN", "OESKIP", "PainScr")), ElementsAre("R04"));
}

TEST_F(RuleFacade, RowsAddedAfterLoadingWaitForTheNextCase)
{
    // The loaded table still has seven rules for PAIN afterwards. In the reloaded one R10, stored
    // with order 1, comes before R05, and on a screen with no rules of its own just these two
    // apply.
    dictionary.addRule("R10", "PAIN", "AEWARN", 1, "allall", "E01(PAIN,={4});:|T01|=|-1|");
    EXPECT_EQ(rules.rulesOfField("PAIN").size(), 7u);
    const RuleTable reloaded = RuleTable::load(dictionary.database());
    EXPECT_THAT(ids(reloaded.rulesFor("PAIN", "AEWARN", "x")), ElementsAre("R10", "R05"));
}

TEST_F(RuleFacade, FirstRuleThatHolds)
{
    // The candidates on painscr are R08 (value 9), R01 (1 or 2) and R05 (3), tried in that
    // sequence, so 3 passes the first two and stops at R05. A value of 7 fits none and gives a
    // null pointer.
    values.fields["PAIN"] = "3";
    RuleCall c = call();
    const EquationRule* rule = rulefire.first_rule_that_holds(rules, "PAIN", "AEWARN", "painscr", c);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->EquationId, "R05");

    values.fields["PAIN"] = "7";
    RuleCall none = call();
    EXPECT_EQ(rulefire.first_rule_that_holds(rules, "PAIN", "AEWARN", "painscr", none), nullptr);

    // The value being entered stands in for the stored one.
    RuleCall entering = call();
    // The stored PAIN is still 7. With locdata at "1" the engine judges 1 instead, and R01 holds.
    entering.locdata = "1";
    rule = rulefire.first_rule_that_holds(rules, "PAIN", "AEWARN", "painscr", entering);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->EquationId, "R01");
}

// No field and no screen is passed, so the result covers all OESKIP rules: R04 of PAIN and R07 of
// AGE. Unlike the search for the first rule, this one goes on after a match.
TEST_F(RuleFacade, EveryRuleOfAKindThatHolds)
{
    values.fields = {{"AGE", "12"}};
    RuleCall c = call();
    EXPECT_THAT(ids(rulefire.rules_of_kind_that_hold(rules, "OESKIP", c)), ElementsAre("R04", "R07"));
}

// For each rule the trace gives the token, the value it read, and a line with id, outcome and the
// comparison made.
TEST_F(RuleFacade, TraceHasThreeLinesPerEvaluatedRule)
{
    values.fields["PAIN"] = "2";
    RuleCall quiet = call();
    rulefire.first_rule_that_holds(rules, "PAIN", "AEWARN", "painscr", quiet);
    EXPECT_TRUE(debugarr.empty());

    RuleCall traced = call(-1);
    const EquationRule* rule = rulefire.first_rule_that_holds(rules, "PAIN", "AEWARN", "painscr", traced);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->EquationId, "R01");
    // With PAIN at 2, the test for 9 yields 0 and fails against -1, and the test for 1 or 2 yields
    // -1 and holds. The search ends at R01, so R05 leaves no lines.
    EXPECT_THAT(debugarr, ElementsAre("E01(PAIN,={9});", "2;", "R08;False;(0=-1);", "E01(PAIN,={1,2});", "2;",
                                      "R01;True;(-1=-1);"));
}

TEST_F(RuleFacade, FieldsOfAnEquation)
{
    platform::dao::Recordset master = dictionary.database().OpenRecordset("MASTER", platform::dao::dbOpenTable);
    // A plain token gives its field. In a function only the arguments count, so AGE(DOB|TODAY)
    // gives DOB, and TODAY is dropped wherever it stands. A SCREEN- token is kept whole, and a
    // field unknown to MASTER is still listed. The part after the colon adds nothing.
    const std::string equation = "E07(AGE,x);E07(DAYSBETWEEN(ADMIT|TODAY),x);E00(SCREEN-pain,=FILLED);"
                                 "E07(AGE(DOB|TODAY),x);E07(TODAY,x);E07(NOTINMASTER,x);:|T01|>|1|";
    EXPECT_THAT(rulefire.Get_Fields_In_Equation(equation, master),
                ElementsAre("AGE", "ADMIT", "SCREEN-pain", "DOB", "NOTINMASTER"));
    EXPECT_TRUE(rulefire.Get_Fields_In_Equation("no tokens", master).empty());
}

// On painscr the headings HEAD1 and HEAD2 come before PAIN and are passed over. Empty text is the
// answer when no such field is found, so a caller has to allow for it.
TEST_F(RuleFacade, FirstFieldOfAScreenThatIsNoHeading)
{
    platform::dao::Recordset master = dictionary.database().OpenRecordset("MASTER", platform::dao::dbOpenTable);
    EXPECT_EQ(equations::Get_Screen_Views(dictionary.database(), master, "painscr"), "PAIN");
    EXPECT_EQ(equations::Get_Screen_Views(dictionary.database(), master, "heads"), "");
    EXPECT_EQ(equations::Get_Screen_Views(dictionary.database(), master, "loose"), "NOSUCH");
    EXPECT_EQ(equations::Get_Screen_Views(dictionary.database(), master, "none"), "");
}

TEST(DebugLines, AppendAtTheEnd)
{
    std::vector<std::string> debugarr;
    equations::Add_Debug_Line("one", debugarr);
    equations::Add_Debug_Line("two", debugarr);
    EXPECT_THAT(debugarr, ElementsAreArray({"one", "two"}));
}

} // namespace

TEST_F(RuleFacade, TheScreensFieldsInTheirOrder)
{
    // The screen name is stored in capitals with a trailing space and asked for as " PainScr", so
    // both sides have to be trimmed and compared without case. Order 4 puts AGE last. The flags -1
    // and 1 must both read as true.
    dictionary.database().Execute("INSERT INTO VIEWS (screenname, \"order\", fieldname, readonly, mandatory, indent) "
                                  "VALUES ('PAINSCR ', 4, 'AGE', -1, 1, 2)");
    const equations::ViewTable views = equations::ViewTable::load(dictionary.database());
    std::vector<std::string> fields;
    for (const equations::ViewRow* row : views.fieldsOf(" PainScr")) {
        fields.push_back(row->fieldname);
    }
    EXPECT_THAT(fields, ElementsAre("HEAD1", "HEAD2", "PAIN", "AGE"));
    // The reference points at a row kept by views, so it is good only while views exists.
    const equations::ViewRow& age = *views.fieldsOf("painscr").back();
    EXPECT_TRUE(age.readonly);
    EXPECT_TRUE(age.mandatory);
    EXPECT_EQ(age.indent, 2);
    EXPECT_FALSE(views.fieldsOf("painscr").front()->readonly);
    EXPECT_TRUE(views.fieldsOf("nosuch").empty());

    std::vector<std::string> columns;
    for (const equations::GridChildRow* child : views.childrenOf("meds")) {
        // Packs three columns into one text: the field name, a star if it is mandatory, then
        // postproc. "DOSE*MEDSHOW|12,13;" is therefore the mandatory DOSE with postproc
        // "MEDSHOW|12,13;".
        columns.push_back(child->fieldname + (child->mandatory ? "*" : "") + child->postproc);
    }
    EXPECT_THAT(columns, ElementsAre("DOSE*MEDSHOW|12,13;", "ROUTE", "HIDDEN"));
    EXPECT_EQ(views.screenTitle("PAINSCR"), "Pain screen");
    EXPECT_EQ(views.screenTitle("heads"), "");
    EXPECT_EQ(views.screenTitle("nosuch"), "");
}
