/*
 * Exercises the ordered collection whose items are found by position, counted from 1, or by an
 * optional key that ignores case. Most tests start from the same three keyed items, change them,
 * and then check both the order and the key lookups, since an insertion or removal shifts
 * positions but must leave every key on its own item. Failed calls must leave the contents as they
 * were. The last test drives the same operations by member name through a Variant.
 */
#include "AutomationTestSupport.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationObject.h"
#include "platform/automation/Collection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pa = platform::automation;
using pa::test::errorOf;
using pa::Collection;
using pa::Variant;

namespace {

// Walks the collection with its iterators, so comparing the result checks the iteration order as
// well as the values.
std::vector<std::string> texts(const Collection& c)
{
    std::vector<std::string> result;
    for (const Variant& item : c) {
        result.push_back(item.toString());
    }
    return result;
}

// "a", "b", "c" under the keys "KA", "KB", "KC".
class CollectionOfThree : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so changes made by one test do not reach
    // another.
    void SetUp() override
    {
        c.Add(Variant("a"), "KA");
        c.Add(Variant("b"), "KB");
        c.Add(Variant("c"), "KC");
    }
    Collection c;
};

using Strings = std::vector<std::string>;

} // namespace

TEST(Collection, StartsEmpty)
{
    const Collection c;
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.begin(), c.end());
    EXPECT_EQ(errorOf([&] { static_cast<void>(c.Item(1)); }), pa::errors::SubscriptOutOfRange);
    EXPECT_FALSE(c.Exists("x"));
}

TEST_F(CollectionOfThree, ItemsAreReadByPositionFromOneAndByKeyInAnyCase)
{
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item(1).toString(), "a");
    EXPECT_EQ(c.Item(3).toString(), "c");
    EXPECT_EQ(c.Item("kb").toString(), "b");
    EXPECT_EQ(c.Item(std::string("Kc")).toString(), "c");
    EXPECT_EQ(c.Item(Variant("KA")).toString(), "a");
    // A Variant is read by what it holds: text is a key, a number is a position. So 2.0 means the
    // second item, not a key "2".
    EXPECT_EQ(c.Item(Variant(2.0)).toString(), "b");
    EXPECT_EQ(c.Item(Variant(std::int16_t{3})).toString(), "c");
    EXPECT_TRUE(c.Exists("kA"));
    EXPECT_FALSE(c.Exists("KD"));
    EXPECT_FALSE(c.Exists(""));
    EXPECT_EQ(texts(c), (Strings{"a", "b", "c"}));
}

TEST_F(CollectionOfThree, ReadingWhatIsNotThereFails)
{
    // A number outside 1 to 3 is a subscript error, while text that matches no key is an invalid
    // call. Keys are not trimmed, so " KA" is unknown. An empty Variant fails as a position, not
    // as a key.
    const struct {
        Collection::Index index;
        std::int32_t error;
    } cases[] = {
        {0, pa::errors::SubscriptOutOfRange},
        {4, pa::errors::SubscriptOutOfRange},
        {-1, pa::errors::SubscriptOutOfRange},
        {"KD", pa::errors::InvalidProcedureCall},
        {"", pa::errors::InvalidProcedureCall},
        {" KA", pa::errors::InvalidProcedureCall},
        {Variant(), pa::errors::SubscriptOutOfRange},
    };
    for (const auto& x : cases) {
        EXPECT_EQ(errorOf([&] { static_cast<void>(c.Item(x.index)); }), x.error);
        EXPECT_EQ(errorOf([&] { c.Remove(x.index); }), x.error);
    }
    EXPECT_EQ(c.Count(), 3);
    // Null is refused while the index is being built, before any collection is involved.
    EXPECT_EQ(errorOf([] { Collection::Index index(Variant(pa::Null)); }), pa::errors::InvalidUseOfNull);
}

TEST_F(CollectionOfThree, AddingAKeyThatIsThereFailsWithoutChange)
{
    EXPECT_EQ(errorOf([&] { c.Add(Variant("x"), "kb"); }), pa::errors::KeyAlreadyAssociated);
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item("KB").toString(), "b");
    // Items without a key never clash.
    c.Add(Variant("d"));
    // An empty key means no key, so this item cannot be found by key and cannot clash.
    c.Add(Variant("e"), "");
    EXPECT_EQ(texts(c), (Strings{"a", "b", "c", "d", "e"}));
}

TEST_F(CollectionOfThree, AddsBeforeOrAfterAnItemNamedByPositionOrKey)
{
    // Before 1 puts the item at the front, after 3 puts it at the end, and giving neither appends
    // it.
    const struct {
        std::optional<Collection::Index> before;
        std::optional<Collection::Index> after;
        Strings order;
    } cases[] = {
        {1, std::nullopt, {"x", "a", "b", "c"}},
        {"kc", std::nullopt, {"a", "b", "x", "c"}},
        {std::nullopt, 3, {"a", "b", "c", "x"}},
        {std::nullopt, "KA", {"a", "x", "b", "c"}},
        {std::nullopt, std::nullopt, {"a", "b", "c", "x"}},
    };
    for (const auto& x : cases) {
        // Each case works on its own copy. With shared contents, the second case would find "KX"
        // already taken.
        Collection copy = c;
        copy.Add(Variant("x"), "KX", x.before, x.after);
        EXPECT_EQ(texts(copy), x.order);
        // Every key still finds its own item after the shift.
        EXPECT_EQ(copy.Item("KX").toString(), "x");
        // In the first case "x" takes position 1 and "a" moves to 2. A key that still pointed to
        // the old position would now find "x".
        EXPECT_EQ(copy.Item("KA").toString(), "a");
        EXPECT_EQ(copy.Item("KB").toString(), "b");
        EXPECT_EQ(copy.Item("KC").toString(), "c");
    }
}

TEST_F(CollectionOfThree, AddingBeforeOrAfterWhatIsNotThereFails)
{
    // Position 4 is one past the end and is not taken as a request to append. Likewise, after 0
    // does not mean the front.
    EXPECT_EQ(errorOf([&] { c.Add(Variant("x"), "", 4); }), pa::errors::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { c.Add(Variant("x"), "", std::nullopt, 0); }), pa::errors::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { c.Add(Variant("x"), "", "KD"); }), pa::errors::InvalidProcedureCall);
    // Both positions exist here. Giving before and after together is itself the error.
    EXPECT_EQ(errorOf([&] { c.Add(Variant("x"), "", 1, 2); }), pa::errors::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { c.Add(Variant("x"), "KX", "KD"); }), pa::errors::InvalidProcedureCall);
    EXPECT_EQ(c.Count(), 3);
    // The Add with the unknown "KD" must fail before it records its new key, or "KX" would stay
    // behind without an item.
    EXPECT_FALSE(c.Exists("KX"));
}

TEST_F(CollectionOfThree, RemovingKeepsTheOrderOfTheRestAndFreesTheKey)
{
    // "c" moves from position 3 to 2, and its key must follow. The freed "KB" can then be used for
    // a new item, which goes to the end rather than into the old place.
    c.Remove("kb");
    EXPECT_EQ(texts(c), (Strings{"a", "c"}));
    EXPECT_EQ(c.Item("KC").toString(), "c");
    EXPECT_EQ(c.Item(2).toString(), "c");
    EXPECT_FALSE(c.Exists("KB"));
    c.Add(Variant("b2"), "KB");
    EXPECT_EQ(texts(c), (Strings{"a", "c", "b2"}));

    c.Remove(1);
    EXPECT_EQ(texts(c), (Strings{"c", "b2"}));
    EXPECT_EQ(c.Item("kc").toString(), "c");
    EXPECT_EQ(c.Item("KB").toString(), "b2");
    EXPECT_FALSE(c.Exists("KA"));
}

TEST_F(CollectionOfThree, EmptiesByRemovingTheFirstItemCountTimes)
{
    // The count is read once, and the rest moves down after each removal, so the next item is
    // always at 1. Removing 1, 2, 3 instead would take "a" and "c" and then fail.
    for (std::int32_t n = c.Count(); n > 0; --n) {
        c.Remove(1);
    }
    EXPECT_EQ(c.Count(), 0);
    c.Add(Variant("again"), "KA");
    EXPECT_EQ(c.Item("KA").toString(), "again");
}

TEST(Collection, HoldsAnyValueAndObjectsByReference)
{
    auto inner = std::make_shared<Collection>();
    Collection outer;
    outer.Add(Variant(inner), "inner");
    outer.Add(Variant(pa::Null));
    outer.Add(Variant(pa::StringArray{"x"}));
    // The Variant shares the inner collection rather than copying it, so an item added through the
    // outer one shows up in inner.
    outer.Item("INNER").toCollection()->Add(Variant(1));
    EXPECT_EQ(inner->Count(), 1);
    EXPECT_TRUE(outer.Item(2).isNull());
    EXPECT_EQ(outer.Item(3).stringArray(), pa::StringArray{"x"});
}

TEST(Collection, AnswersToItsMembersByName)
{
    auto c = std::make_shared<Collection>();
    const Variant held(c);
    pa::Invoke(held, "Add", {Variant("b"), Variant("KB")});
    // The arguments are item, key, before and after. This puts "a" before "b". In the next call,
    // empty Variants stand for the omitted key and before, and the 2 places "c" after the second
    // item.
    pa::Invoke(held, "add", {Variant("a"), Variant("KA"), Variant("kb")});
    pa::Invoke(held, "Add", {Variant("c"), Variant(), Variant(), Variant(2)});
    EXPECT_EQ(texts(*c), (Strings{"a", "b", "c"}));
    EXPECT_EQ(pa::GetProperty(held, "Count"), Variant(3));
    EXPECT_EQ(pa::Invoke(held, "Item", {Variant("kb")}), Variant("b"));
    pa::Invoke(held, "Remove", {Variant(1)});
    EXPECT_EQ(texts(*c), (Strings{"b", "c"}));
    EXPECT_EQ(errorOf([&] { pa::Invoke(held, "Add", {Variant("x"), Variant("kb")}); }),
              pa::errors::KeyAlreadyAssociated);
    // The Variant gives back the very object it was made from, not a copy.
    EXPECT_EQ(held.toObject(), c);
}
