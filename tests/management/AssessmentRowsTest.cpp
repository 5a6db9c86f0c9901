// Assessment rows: status codes and their grid texts, kinds by correction number.

#include "ManagementFixture.h"

#include "management/AssessmentStatus.h"

#include <gtest/gtest.h>

namespace managementtest {
namespace {

using management::AssessmentKind;
using management::AssessmentStatus;

TEST(AssessmentRowsTest, StatusCodesShowTheirGridTexts)
{
    const struct {
        const char* code;
        const char* text;
    } cases[] = {{"0", "In Use"},   {"1", "Adm Complete"}, {"2", "New"}, {"3", "Exported"}, {"4", "Hidden"},
                 {"5", "Export Ready"}, {"6", "Completed"}, {"", ""},  {"7", ""},         {"33", ""},
                 {"X", ""},     {" 3 ", "Exported"}};
    for (const auto& each : cases) {
        EXPECT_EQ(management::statusGridText(each.code), each.text) << "'" << each.code << "'";
    }
    EXPECT_EQ(management::statusCode(AssessmentStatus::Hidden), "4");
    EXPECT_EQ(management::statusOfCode("6"), AssessmentStatus::Completed);
    EXPECT_FALSE(management::statusOfCode("").has_value());
}

TEST(AssessmentRowsTest, KindsFollowTheCorrectionNumber)
{
    const struct {
        const char* corr_num;
        AssessmentKind kind;
        const char* text;
        const char* letter;
    } cases[] = {
        {"00", AssessmentKind::Original, "Original", "O"},
        {"", AssessmentKind::Original, "Original", "O"},
        {"AB", AssessmentKind::Original, "Original", "M"},
        {"01", AssessmentKind::Modification, "Modification", "M"},
        {"98", AssessmentKind::Modification, "Modification", "M"},
        {"99", AssessmentKind::Inactivation, "Inactivation", "I"},
        {"100", AssessmentKind::Original, "Original", "M"},
    };
    for (const auto& each : cases) {
        const AssessmentKind kind = management::kindOfCorrectionNumber(each.corr_num);
        EXPECT_EQ(kind, each.kind) << each.corr_num;
        EXPECT_EQ(management::kindText(kind), each.text) << each.corr_num;
        EXPECT_EQ(management::kindLetter(each.corr_num), each.letter) << each.corr_num;
    }
}

} // namespace
} // namespace managementtest
