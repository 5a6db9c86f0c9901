/*
 * Checks that an item is found by the text of its location, how item values are compared and
 * turned into numbers, and how characters are picked out of a value. The tests write to the
 * layout's items and read back through RuleItems, so both must refer to the same objects.
 */
#include "validation/ItemRuleTable.h"

#include "LayoutFixture.h"
#include "ModuleRecord.h"

#include "platform/automation/AutomationError.h"

#include <gtest/gtest.h>

namespace validation::testing {
namespace {

class RuleItemsTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order: view needs layout, and items needs view.
    std::shared_ptr<platform::automation::Collection> layout = moduleLayout();
    LayoutView view{layout};
    rules::RuleItems items{view};

    clsTARVOVar* itemNamed(const std::string& location) { return itemOf(*layout, location).get(); }
};

TEST_F(RuleItemsTest, EveryItemAskedForTwiceIsItself)
{
    // The second round would expose an answer remembered wrongly from the first.
    for (int round = 0; round < 2; ++round) {
        for (const auto& entry : *layout) {
            const auto item = entry.objectAs<clsTARVOVar>();
            EXPECT_EQ(&items.item(item->location), item.get()) << item->location;
        }
    }
}

TEST_F(RuleItemsTest, TheTextNotItsPlaceNamesTheItem)
{
    // Both lookups start at the same address and differ only in length, so the pointer alone
    // cannot identify the item.
    const std::string_view text = "22";
    EXPECT_EQ(&items.item(text.substr(0, 1)), itemNamed("2"));
    EXPECT_EQ(&items.item(text), itemNamed("22"));
    EXPECT_EQ(&items.item(text.substr(0, 1)), itemNamed("2"));

    std::string reused = "20A";
    EXPECT_EQ(&items.item(reused), itemNamed("20A"));
    // Same buffer and length, new content.
    reused[2] = 'B';
    EXPECT_EQ(&items.item(reused), itemNamed("20B"));
}

TEST_F(RuleItemsTest, AMissingItemFailsEveryTime)
{
    EXPECT_THROW(items.item("99Z"), platform::automation::AutomationError);
    EXPECT_THROW(items.item("99Z"), platform::automation::AutomationError);
}

TEST_F(RuleItemsTest, ConditionWords)
{
    itemNamed("20A")->data = " 2";
    itemNamed("52FA")->data = " 1 0";
    EXPECT_EQ(items.untrimmed("20A"), " 2");
    EXPECT_EQ(items.value("20A"), "2");
    EXPECT_TRUE(items.is("20A", "2"));
    EXPECT_FALSE(items.untrimmedIs("20A", "2"));
    EXPECT_TRUE(items.isOneOf("20A", {"1", "2"}));
    EXPECT_DOUBLE_EQ(items.number("52FA"), 10.0) << "blanks are skipped inside the number too";
    itemNamed("52FA")->data = "X1";
    // Text that does not start as a number gives zero, not an error.
    EXPECT_DOUBLE_EQ(items.number("52FA"), 0.0);
}

TEST(RuleCharacters, PositionsPastTheEndAreEmptyAndFoundInEverySet)
{
    // Positions count from 1, so the fifth character is the point.
    EXPECT_EQ(rules::character("0001.1", 5), ".");
    EXPECT_EQ(rules::character("00", 3), "");
    EXPECT_EQ(rules::characters("0001.1", 7, 9), "");
    EXPECT_EQ(rules::characters("0001.12", 6, 9), "12");
    EXPECT_TRUE(rules::isOneOfChars("", "01"));
    EXPECT_TRUE(rules::isOneOfChars("1", "01"));
    EXPECT_FALSE(rules::isOneOfChars("2", "01"));
}

} // namespace
} // namespace validation::testing
