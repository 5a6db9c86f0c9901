/*
 * Runs every row of a rule table under a clock fixed at the row's day, 23:59, and compares the
 * findings in order.
 */
#include "RuleCases.h"

#include "platform/clock/FixedClock.h"

namespace validation::testing {
namespace {

TEST_P(RuleCaseTest, AddsExactlyTheExpectedFindingsInTableOrder)
{
    const RuleCase& c = GetParam();
    platform::clock::FixedClock clock(QDateTime(c.today, QTime(23, 59)));
    EXPECT_EQ(ruleFindings(cleanAssessmentWith(c.changes), c.AdmCompOnAsmt, c.show_warn),
              resolve(*moduleLayout(), c.expected));
}

} // namespace
} // namespace validation::testing
