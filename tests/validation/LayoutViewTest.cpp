/*
 * Tests how LayoutView finds the items of a layout, by position from 1 and by key without regard
 * to case. The ways to ask differ on a miss: find returns null, while item and at throw an
 * AutomationError. An entry that is not a field does not stop the view from being built; it throws
 * when it is reached.
 */
#include "validation/LayoutView.h"

#include "LayoutFixture.h"

#include "platform/automation/AutomationError.h"

#include <gtest/gtest.h>

namespace validation {
namespace {

namespace pa = platform::automation;
using testing::field;

TEST(LayoutView, ItemsByPositionAndByKeyWithoutRegardToCase)
{
    std::vector<testing::FieldRow> rows;
    for (int n = 1; n <= 150; ++n) {
        rows.push_back(field("F" + std::to_string(n) + "a", 1));
    }
    const auto layout = testing::makeLayout(rows);
    LayoutView view(layout);
    for (int n = 150; n >= 1; --n) {
        // Swaps the case of both letters: the key stored as "F150a" is asked for as "f150A".
        const std::string key = "f" + std::to_string(n) + "A";
        ASSERT_NE(view.find(key), nullptr) << key;
        EXPECT_EQ(view.find(key)->ExportOrder, n);
        // Comparing addresses shows that key and position lead to the same item and not to equal
        // copies.
        EXPECT_EQ(&view.item(key), &view.at(n));
    }
    EXPECT_EQ(view.find("F151A"), nullptr);
    EXPECT_EQ(view.find(""), nullptr);
    try {
        view.item("NOWHERE");
        FAIL() << "a missing key is a failure";
    } catch (const pa::AutomationError& error) {
        EXPECT_EQ(error.number(), pa::errors::InvalidProcedureCall);
    }
    try {
        view.at(151);
        FAIL() << "a position outside the layout is a failure";
    } catch (const pa::AutomationError& error) {
        EXPECT_EQ(error.number(), pa::errors::SubscriptOutOfRange);
    }
}

TEST(LayoutView, AnItemOfAnotherKindIsAFailureWhereItIsReached)
{
    auto layout = testing::makeLayout({field("A", 1)});
    layout->Add(pa::Variant("not a field"), "B");
    LayoutView view(layout);
    EXPECT_EQ(view.at(1).location, "A");
    EXPECT_THROW(view.at(2), pa::AutomationError);
    EXPECT_THROW(view.find("b"), pa::AutomationError);
}

} // namespace
} // namespace validation
