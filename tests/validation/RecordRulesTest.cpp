#include "validation/RecordCheck.h"

#include "LayoutFixture.h"
#include "ModuleRecord.h"

#include "platform/clock/FixedClock.h"

#include <gtest/gtest.h>

namespace validation {
namespace {

using platform::automation::Collection;
using Texts = std::vector<std::string>;

TEST(RecordRules, CleanAssessment)
{
    platform::clock::FixedClock clock(QDateTime(QDate(2024, 1, 10), QTime(9, 0)));
    auto layout = testing::moduleLayout();
    Collection errors;
    CheckAssessmentRecord(testing::recordLine(*layout, testing::cleanAssessment()), layout, errors, true, false, true, true, false);
    EXPECT_EQ(testing::findings(errors), Texts{});
}

} // namespace
} // namespace validation
