/*
 * Checks the text AddError composes for a finding and that every call appends one. The text is the
 * type, a colon and the message, followed for most order values by the location and description in
 * brackets. The table test runs one call per row on a fresh collection; the last test makes two
 * equal calls on one collection.
 */
#include "validation/CheckResults.h"

#include "LayoutFixture.h"

#include <gtest/gtest.h>

namespace validation {
namespace {

using platform::automation::Collection;
using testing::findingAt;

struct AddErrorCase {
    std::int32_t order;
    std::string message;
    std::string type;
    std::string location;
    std::string description;
    std::string expected;
};

class AddErrorTest : public ::testing::TestWithParam<AddErrorCase> {};

TEST_P(AddErrorTest, ComposesTheFindingText)
{
    const AddErrorCase& c = GetParam();
    Collection errors;
    AddError(c.order, c.message, c.type, errors, c.location, c.description);
    ASSERT_EQ(errors.Count(), 1);
    // Collection positions start at 1, so this is the one finding just added.
    const auto finding = findingAt(errors, 1);
    EXPECT_EQ(finding->errorstring, c.expected);
    EXPECT_EQ(finding->errororder, c.order);
    EXPECT_EQ(finding->errortype, c.type);
}

// Only the orders -1 and -2 leave out the bracketed suffix; 0 and -3 keep it, so the rule is not
// "negative means none". The location loses its blanks on both sides, the description only those
// at its end: "  9A  " and "  Race  " give "(9A.  Race)". With both empty the suffix is still
// written, as "(.)".
INSTANTIATE_TEST_SUITE_P(
    Cases, AddErrorTest,
    ::testing::Values(
        AddErrorCase{12, "Value must be 9 digits.", "ERROR", "7", "Social Security Number",
                     "ERROR:Value must be 9 digits. (7.Social Security Number)"},
        AddErrorCase{-1, "The Data End character must be '%'.", "ERROR", "20A", "Payer",
                     "ERROR:The Data End character must be '%'."},
        AddErrorCase{-2, "Date differs.", "WARNING", "12", "Admission", "WARNING:Date differs."},
        AddErrorCase{0, "Zero.", "ERROR", "2", "Item", "ERROR:Zero. (2.Item)"},
        AddErrorCase{-3, "Below.", "ERROR", "2", "Item", "ERROR:Below. (2.Item)"},
        AddErrorCase{5, "Trimmed.", "ERROR", "  9A  ", "  Race  ", "ERROR:Trimmed. (9A.  Race)"},
        AddErrorCase{5, "Empty suffix.", "ERROR", "", "", "ERROR:Empty suffix. (.)"},
        AddErrorCase{-1, "", "ERROR", "", "", "ERROR:"},
        AddErrorCase{-1, "Wrong length.", "FATAL", "", "", "FATAL:Wrong length."}));

TEST(AddError, AppendsWithoutMergingEqualFindings)
{
    Collection errors;
    AddError(-1, "Same.", "ERROR", errors, "", "");
    AddError(-1, "Same.", "ERROR", errors, "", "");
    EXPECT_EQ(testing::findings(errors), (std::vector<std::string>{"ERROR:Same.", "ERROR:Same."}));
}

} // namespace
} // namespace validation
