// The record rules inside the whole record check: after the field checks, skipped for an
// inactivation, under the check's flags, and ended by an item missing from the layout.

#include "validation/RecordCheck.h"

#include "LayoutFixture.h"
#include "RuleCases.h"

#include "platform/clock/FixedClock.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

namespace validation::testing {
namespace {

using platform::automation::Collection;

// Each check turns field values into a record line, has it split into the layout and returns the
// findings. The same layout serves to build the line and to resolve the expected findings, so both
// sides speak of the same items.
class RecordRulesTest : public ::testing::Test {
protected:
    // Holds the present shortly after the December 2023 dates of the test data, so a comparison
    // with the current time gives the same result on whatever day the tests run.
    platform::clock::FixedClock clock{QDateTime(QDate(2024, 1, 10), QTime(8, 30))};
    std::shared_ptr<Collection> layout = moduleLayout();

    Findings check(const FieldValues& values, bool AdmCompOnAsmt = true, bool show_warn = false)
    {
        Collection errors;
        // The first flag has the line split into the layout before it is judged. Repeated checks
        // in one test therefore do not work on the values of the check before.
        CheckAssessmentRecord(recordLine(*layout, values), layout, errors, true, false, show_warn, AdmCompOnAsmt,
                              false);
        return findingsOf(errors);
    }

    Findings expected(const std::vector<Expected>& findings) { return resolve(*layout, findings); }
};

const std::string NoPayerOfRecord =
    "Value for 20A or 20B must be 02 or 51 for this assessment to be included in submission.";

TEST_F(RecordRulesTest, CleanAssessmentPassesTheWholeCheckUnderEveryFlag)
{
    // Neither flag may bring up a finding on its own: all four combinations run on the same
    // values.
    for (const bool complete : {false, true}) {
        for (const bool warnings : {false, true}) {
            EXPECT_EQ(check(cleanAssessment(), complete, warnings), Findings{})
                << "AdmCompOnAsmt " << complete << ", show_warn " << warnings;
        }
    }
}

// A record that hits a rule of every kind of condition: the payer warning (always), the
// interruption dates (only on a completed admission), the day window (only under show_warn).
struct FlagCase {
    bool AdmCompOnAsmt;
    bool show_warn;
    std::vector<Expected> findings;
};

class RecordRulesFlagTest : public RecordRulesTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(RecordRulesFlagTest, GuardedRowsFollowTheFlags)
{
    const FlagCase& c = GetParam();
    // The value 01 in 20A is neither 02 nor 51 and brings the payer warning. A 1 in 42 calls for
    // 43A and 43B, which are blank here. The assessment date equals the admission date of
    // 12/01/2023, short of the two days the window wants.
    EXPECT_EQ(check(cleanAssessmentWith({{"20A", "01"}, {"42", "1"}, {"13", "20231201"}}), c.AdmCompOnAsmt, c.show_warn),
              expected(c.findings));
}

// Expected in all four cases: although it is a warning, show_warn does not hold it back.
const Expected payerWarning = warning(NoPayerOfRecord);
const Expected firstDateMissing = on("43A", "Value must not be blank when 42 is 1.");
const Expected secondDateMissing = on("43B", "Value must not be blank when 42 is 1.");
const Expected dayWindow = warning("Date 13 - Assessment Reference Date (12/01/2023) should be 2 days later than "
                                   "12 - Admission Date(12/01/2023).");

// Each flag adds its own findings without moving the others: the payer warning comes first, then
// 43A and 43B, then the day window.
INSTANTIATE_TEST_SUITE_P(Flags, RecordRulesFlagTest,
                         ::testing::Values(FlagCase{false, false, {payerWarning}},
                                           FlagCase{true, false, {payerWarning, firstDateMissing, secondDateMissing}},
                                           FlagCase{false, true, {payerWarning, dayWindow}},
                                           FlagCase{true, true,
                                                    {payerWarning, firstDateMissing, secondDateMissing, dayWindow}}));

// Hits of every group, given in no particular order.
const FieldValues manyHits{{"13", "20231130"}, {"52CA", "01"}, {"47B", " 998.59"}, {"45", "2"}, {"44A", "03"},
                           {"44B", "0"},       {"24B", " 250.00"}, {"22", "E888.9 "}, {"2", "12345"}};

// Seven findings from nine values. 2 starts with a digit but has five instead of nine, 24B and 47B
// are filled while 24A and 47A are blank, and 45 is given although 44A is 03. The assessment on
// 11/30 lies a day before the admission on 12/01. The 0 in 44B brings no finding of its own.
const std::vector<Expected> manyHitsInTableOrder{
    on("2", "Value must contain 9 digits when 1st character is numeric."),
    on("22", "Value cannot be an E code."),
    on("24A", "Value must not be blank when 24B is not blank."),
    on("45", "Value must be blank when 44A is not 01."),
    on("47A", "Value must not be blank when 47B is not blank."),
    on("52CA", "Value must be blank when 52AA is 00 or blank."),
    wholeRecord("Date 13 - Assessment Reference Date(11/30/2023) must be >= date 12 - Admission Date(12/01/2023)."),
};

TEST_F(RecordRulesTest, FindingsOfSeveralRulesComeInTableOrder)
{
    EXPECT_EQ(check(cleanAssessmentWith(manyHits)), expected(manyHitsInTableOrder));
}

TEST_F(RecordRulesTest, RulesFollowTheFieldChecks)
{
    // Item 8 comes after item 2 in number, yet its finding is expected first, because all field
    // checks finish before the first rule runs.
    const std::vector<Expected> fieldFinding{on("8", "The value is out of range. (3)")};
    EXPECT_EQ(check(cleanAssessmentWith(manyHits + FieldValues{{"8", "3"}})),
              expected(fieldFinding + manyHitsInTableOrder));
}

TEST_F(RecordRulesTest, AnInactivationRunsNoRule)
{
    // The same values give seven findings on an assessment, so an empty result shows that the
    // record type alone switches the rules off.
    EXPECT_EQ(check(cleanAssessmentWith(manyHits + FieldValues{{"REC_ID", "X2"}})), Findings{});
}

TEST_F(RecordRulesTest, ALowerCaseInactivationTypeIsAnAssessment)
{
    const Findings found = check(cleanAssessmentWith(manyHits + FieldValues{{"REC_ID", "x2"}}));
    // The field checks may put findings of their own in front, so only the last seven are
    // compared. The size has to be asserted first, as stepping back further than the start of the
    // vector is undefined.
    ASSERT_GE(found.size(), manyHitsInTableOrder.size());
    const Findings rules(found.end() - static_cast<std::ptrdiff_t>(manyHitsInTableOrder.size()), found.end());
    EXPECT_EQ(rules, expected(manyHitsInTableOrder));
}

// The record split into the layout, then an item taken out of it: the check judges the data as
// split (buildset false).
class MissingItemTest : public RecordRulesTest {
protected:
    platform::ui::Responder responder;

    Findings checkWithout(const std::string& location, const FieldValues& values, bool AdmCompOnAsmt)
    {
        // The order matters: the line is built and split while the layout is complete, and only
        // then is the item removed. The other items keep their data, and the check does not split
        // again.
        const std::string line = recordLine(*layout, values);
        SplitRecord(layout, line);
        layout->Remove(location);
        Collection errors;
        CheckAssessmentRecord(line, layout, errors, false, false, false, AdmCompOnAsmt, false);
        return findingsOf(errors);
    }
};

TEST_F(MissingItemTest, EndsTheCheckAtTheRuleThatNamesItKeepingEarlierFindings)
{
    // One message is expected, since the check ends at the first rule that cannot find its item.
    // The rule on 2 runs before the one on 22, so its finding stays; the other hits in manyHits
    // are not reached.
    responder.answer(platform::ui::Answer::Ok);
    const Findings found = checkWithout("22", cleanAssessmentWith(manyHits), true);
    EXPECT_EQ(found, expected({on("2", "Value must contain 9 digits when 1st character is numeric.")}));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, "Invalid procedure call or argument");
    EXPECT_EQ(responder.shown()[0].title, "Warning");
}

TEST_F(MissingItemTest, AGuardedItemIsNotLookedUpWithoutItsFlag)
{
    // The rule on 21D runs only for a completed admission. With the flag off its absence goes
    // unnoticed, and no answer needs to be queued.
    EXPECT_EQ(checkWithout("21D", cleanAssessment(), false), Findings{});
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(MissingItemTest, AGuardedItemMissingEndsTheCheckWithItsFlag)
{
    responder.answer(platform::ui::Answer::Ok);
    // The E code in 22 would give a finding if its rule were reached. The empty result shows that
    // the rule on 21D comes earlier and ended the check.
    EXPECT_EQ(checkWithout("21D", cleanAssessmentWith({{"22", "E888.9 "}}), true), Findings{})
        << "the rules after it do not run";
    EXPECT_EQ(responder.shown().size(), 1u);
}

TEST_F(MissingItemTest, ADateMissingEndsTheDateRulesThere)
{
    // The dates would give three findings: birth on 12/02 after admission on 12/01, birth after
    // assessment on 11/30, and assessment before admission. The third is lost because its row
    // comes after the one that needs 43F.
    responder.answer(platform::ui::Answer::Ok);
    // Born after admission and assessment (the first two rows), assessed before admission (a row
    // after the one of 43F, which is not reached).
    EXPECT_EQ(checkWithout("43F", cleanAssessmentWith({{"6", "20231202"}, {"13", "20231130"}}), false),
              expected({wholeRecord("Date 12 - Admission Date(12/01/2023) must be > date 6 - Birth Date(12/02/2023)."),
                        wholeRecord("Date 13 - Assessment Reference Date(11/30/2023) must be > date "
                                    "6 - Birth Date(12/02/2023).")}));
    EXPECT_EQ(responder.shown().size(), 1u);
}

} // namespace
} // namespace validation::testing
