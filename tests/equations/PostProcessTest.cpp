#include "FakeCase.h"
#include "RuleDictionary.h"

#include "equations/KORLArulefire.h"
#include "equations/PostProcess.h"
#include "equations/RuleTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace {

using equations::KORLArulefire;
using equations::RuleCall;
using equations::RuleTable;
using equationstest::FakeCase;
using equationstest::RuleDictionary;
using ::testing::ElementsAre;
namespace dao = platform::dao;

class PostProcessing : public ::testing::Test {
protected:
    RuleDictionary dictionary;
    FakeCase values;
    std::vector<std::string> debugarr;
    KORLArulefire engine;
    std::optional<RuleTable> table;

    void rule(const std::string& id, const std::string& field, const std::string& kind, const std::string& screen,
              const std::string& equation, const std::string& message = {}, const std::string& tag = {})
    {
        dictionary.database().Execute(
            "INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, equation, message, tag) "
            "VALUES (?, ?, ?, 1, ?, ?, ?, ?)",
            {dao::Variant(id), dao::Variant(field), dao::Variant(kind), dao::Variant(screen), dao::Variant(equation),
             dao::Variant(message), dao::Variant(tag)});
    }

    const RuleTable& rules()
    {
        if (!table) {
            table.emplace(RuleTable::load(dictionary.database()));
        }
        return *table;
    }

    RuleCall call(std::int16_t debug = 0) { return equationstest::ruleCallOver(values, debugarr, debug); }
};

TEST_F(PostProcessing, AHoldingMandatoryRuleLiftsTheRequirement)
{
    rule("M1", "AGE", "PPMANDATORY", "allall", "E07(AGE,x);:|T01|>|5|");
    rule("M2", "AGE", "PPMANDATORY", "allall", "E07(PAIN,x);:|T01|=|9|");
    rule("W1", "AGE", "PPWARN", "allall", "E07(PAIN,x);:|T01|=|9|");
    RuleCall c = call();
    EXPECT_FALSE(equations::Is_Field_Mandatory("AGE", engine, rules(), c));
    values.fields["PAIN"] = "9";
    RuleCall lifted = call();
    EXPECT_TRUE(equations::Is_Field_Mandatory("age", engine, rules(), lifted));
    RuleCall other = call();
    EXPECT_FALSE(equations::Is_Field_Mandatory("PAIN", engine, rules(), other));
}

TEST_F(PostProcessing, WarningRulesOfTheScreenAddTheirLines)
{
    rule("W1", "PAIN", "PPWARN", "PainScr", "E07(PAIN,x);:|T01|>|2|", "Severe pain");
    rule("W2", "PAIN", "PPWARN", "painscr", "E07(PAIN,x);:|T01|>|1|", "Some pain", "EDITMSGONLY;");
    rule("W3", "PAIN", "PPWARN", "painscr", "E07(PAIN,x);:|T01|>|5|", "Extreme pain");
    rule("W4", "PAIN", "PPWARN", "allall", "E07(PAIN,x);:|T01|>|0|", "Any pain");
    values.fields["PAIN"] = "3";

    std::vector<std::string> lines;
    RuleCall c = call(-1);
    equations::Run_Equation_Postproc(lines, "PAINSCR", true, engine, rules(), c);
    // Without MASTER a rule reads as its equation.
    EXPECT_THAT(lines, ElementsAre("WARNING: Severe pain (E07(PAIN,x);:|T01|>|2|)", "WARNING: Some pain"));
    EXPECT_THAT(debugarr, ElementsAre("", "", "W1;True;E07(PAIN,x);:|T01|>|2|;", "", "",
                                      "W2;True;E07(PAIN,x);:|T01|>|1|;", "", "", "W3;False;E07(PAIN,x);:|T01|>|5|;"));

    // The whole case's pass takes only the rules kept for it; without additemstolist nothing is added.
    std::vector<std::string> caseLines;
    RuleCall whole = call();
    equations::Run_Equation_Postproc(caseLines, "allall", true, engine, rules(), whole);
    EXPECT_THAT(caseLines, ElementsAre("WARNING: Any pain (E07(PAIN,x);:|T01|>|0|)"));
    std::vector<std::string> silent;
    RuleCall quiet = call();
    equations::Run_Equation_Postproc(silent, "painscr", false, engine, rules(), quiet);
    EXPECT_TRUE(silent.empty());
}

} // namespace
