/*
 * Pins down how a Variant converts, compares and prints, and which texts DateTime takes as dates.
 * The tests need no database and share no state. The other tests of the data layer lean on these
 * rules when they compare field values and print them in messages.
 */
#include "DaoTestSupport.h"

#include <sstream>

namespace platform::dao::test {
namespace {

// Both give the same toString, so only isNull or a comparison tells them apart.
TEST(VariantTest, NullIsNotEmptyText) {
    const Variant none;
    const Variant empty("");
    EXPECT_TRUE(none.isNull());
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(empty.type(), VariantType::Text);
    EXPECT_NE(none, empty);
    EXPECT_EQ(none.toString(), "");
    EXPECT_EQ(Variant(null), none);
}

TEST(VariantTest, TextForms) {
    struct Case {
        Variant value;
        std::string text;
    };
    // The sum 0.1 + 0.2 is not exactly 0.3 as a double; toString rounds the stray last digits
    // away.
    const std::vector<Case> cases{
        {Variant(42), "42"},           {Variant(-7LL), "-7"},        {Variant(2.5), "2.5"},
        {Variant(0.1 + 0.2), "0.3"},   {Variant(true), "True"},      {Variant(false), "False"},
        {Variant("abc"), "abc"},       {Variant(DateTime{2024, 2, 29, 13, 5, 9}), "2024-02-29 13:05:09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.toString(), c.text) << c.value;
}

// True counts as -1, not 1. Blanks around a number are ignored, but the rest must be a number to
// its end: "12abc" raises typeMismatch and does not yield 12. Null raises an error of its own.
TEST(VariantTest, NumberConversions) {
    EXPECT_EQ(Variant(" 42 ").toInteger(), 42);
    EXPECT_EQ(Variant(true).toInteger(), -1);
    EXPECT_EQ(Variant(2.5).toInteger(), 2); // half to even
    EXPECT_EQ(Variant(3.5).toInteger(), 4);
    EXPECT_DOUBLE_EQ(Variant("1.25").toDouble(), 1.25);
    EXPECT_TRUE(Variant("True").toBool());
    EXPECT_FALSE(Variant("0").toBool());
    EXPECT_TRUE(Variant(-1).toBool());
    EXPECT_TRUE(raises(errors::invalidUseOfNull, [] { Variant().toInteger(); }));
    EXPECT_TRUE(raises(errors::invalidUseOfNull, [] { Variant().toBool(); }));
    EXPECT_TRUE(raises(errors::typeMismatch, [] { Variant("12abc").toInteger(); }));
    EXPECT_TRUE(raises(errors::typeMismatch, [] { Variant("").toDouble(); }));
    EXPECT_TRUE(raises(errors::typeMismatch, [] { Variant("maybe").toBool(); }));
}

// Stricter than an index search, which ignores case and takes "5" for 5: here 1 and 1.0 differ
// because their types do.
TEST(VariantTest, EqualityKeepsTypeAndCase) {
    EXPECT_NE(Variant(1), Variant(1.0));
    EXPECT_NE(Variant("a"), Variant("A"));
    EXPECT_EQ(Variant(Blob{1, 2}), Variant(Blob{1, 2}));
}

TEST(DateTimeTest, ReadsOnlyRealDates) {
    struct Case {
        std::string text;
        bool valid;
    };
    // Months, days and hours must exist (2023 had no February 29, and hour 24 is refused) and be
    // written with two digits. A blank or a T may stand before the time.
    const std::vector<Case> cases{
        {"2024-02-29", true},          {"2023-02-29", false},         {"2024-01-02 03:04:05", true},
        {"2024-01-02T23:59:59", true}, {"2024-01-02 24:00:00", false}, {"2024-13-01", false},
        {"01/02/2024", false},         {"2024-1-2", false},           {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTime::fromIso(c.text).has_value(), c.valid) << c.text;
    const auto when = DateTime::fromIso("2024-01-02T03:04:05");
    ASSERT_TRUE(when);
    // The T is not kept: toIso writes a blank between date and time. A date without a time, as
    // below, means midnight.
    EXPECT_EQ(when->toIso(), "2024-01-02 03:04:05");
    EXPECT_EQ(Variant("2024-01-02").toDateTime(), (DateTime{2024, 1, 2, 0, 0, 0}));
}

// Text is put in quotes and Null is not, so a message shows Null and the text "Null" differently.
TEST(VariantTest, PrintsForTestMessages) {
    std::ostringstream out;
    out << Variant() << ' ' << Variant("x") << ' ' << Variant(3);
    EXPECT_EQ(out.str(), "Null \"x\" 3");
}

} // namespace
} // namespace platform::dao::test
