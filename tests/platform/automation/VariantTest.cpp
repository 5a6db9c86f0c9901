/*
 * Pins down how pa::Variant behaves as a value: the kind a constructor gives, how that kind reads
 * as text, number, boolean or date, and how equality, compare and leadingNumber treat mixed kinds.
 * Many of the tests walk a table of inputs and expected results in one loop. Failures go through
 * errorOf, which runs a lambda and gives the error number to hold against pa::errors; the casts to
 * void there only discard the unused result.
 */
#include "AutomationTestSupport.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationObject.h"
#include "platform/automation/Collection.h"
#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace pa = platform::automation;
using pa::test::errorOf;
using pa::Variant;
using pa::VariantKind;

namespace {

// Two unrelated classes without members of their own, so that objectAs can succeed for one and be
// refused for the other.
class Plain : public pa::AutomationObject {};
class Other : public pa::AutomationObject {};

// Dereferences the result of fromCalendar unchecked, so pass only dates that exist in the
// calendar. Leaving out the time gives midnight.
pa::Date date(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return *pa::Date::fromCalendar(y, m, d, h, mi, s);
}

} // namespace

TEST(Variant, KindFollowsTheConstructedValue)
{
    // The C++ type of the argument picks the kind: 5 is Int32, while std::int16_t{5} stays Int16.
    // In the last row the pointer type says Collection, but the pointer is null, so the kind falls
    // back to Object, just as for nothing().
    const struct {
        Variant value;
        VariantKind kind;
    } cases[] = {
        {Variant(), VariantKind::Empty},
        {Variant(pa::Null), VariantKind::Null},
        {Variant("text"), VariantKind::String},
        {Variant(std::string("text")), VariantKind::String},
        {Variant(std::int16_t{5}), VariantKind::Int16},
        {Variant(5), VariantKind::Int32},
        {Variant(2.5), VariantKind::Double},
        {Variant(true), VariantKind::Boolean},
        {Variant(date(2000, 1, 1)), VariantKind::Date},
        {Variant(pa::StringArray{"a"}), VariantKind::StringArray},
        {Variant(std::make_shared<pa::Collection>()), VariantKind::Collection},
        {Variant(std::make_shared<Plain>()), VariantKind::Object},
        {Variant::nothing(), VariantKind::Object},
        {Variant(std::shared_ptr<pa::Collection>()), VariantKind::Object},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.kind(), c.kind) << static_cast<int>(c.kind);
    }
    EXPECT_TRUE(Variant::nothing().isNothing());
    EXPECT_TRUE(Variant(std::shared_ptr<pa::Collection>()).isNothing());
    EXPECT_FALSE(Variant(std::make_shared<Plain>()).isNothing());
}

TEST(Variant, ConvertsToText)
{
    // The sum 0.1 + 0.2 is 0.30000000000000004 as a double, so "0.3" holds only if the text is
    // rounded to fewer digits than a double carries. Negative zero loses its sign, and a date at
    // midnight is written without a time: 13:05:09 adds "1:05:09 PM", 00:00:00 adds nothing.
    const struct {
        Variant value;
        std::string text;
    } cases[] = {
        {Variant(), ""},
        {Variant("  as typed "), "  as typed "},
        {Variant(std::int16_t{-32768}), "-32768"},
        {Variant(2147483647), "2147483647"},
        {Variant(2.5), "2.5"},
        {Variant(-0.125), "-0.125"},
        {Variant(3.0), "3"},
        {Variant(0.1 + 0.2), "0.3"},
        {Variant(1e20), "1E+20"},
        {Variant(0.00001), "1E-05"},
        {Variant(-0.0), "0"},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(date(2004, 2, 29)), "2/29/2004"},
        {Variant(date(2004, 2, 29, 13, 5, 9)), "2/29/2004 1:05:09 PM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toString(), c.text);
    }
}

TEST(Variant, NullFailsAsAValueButJoinsAsEmptyText)
{
    const Variant null(pa::Null);
    EXPECT_EQ(errorOf([&] { static_cast<void>(null.toString()); }), pa::errors::InvalidUseOfNull);
    EXPECT_EQ(errorOf([&] { static_cast<void>(null.toDouble()); }), pa::errors::InvalidUseOfNull);
    EXPECT_EQ(errorOf([&] { static_cast<void>(null.toBool()); }), pa::errors::InvalidUseOfNull);
    EXPECT_EQ(errorOf([&] { static_cast<void>(null.toDate()); }), pa::errors::InvalidUseOfNull);
    // The one reading that accepts Null; for other values it gives the same text as toString.
    EXPECT_EQ(null.toStringOrEmpty(), "");
    EXPECT_EQ(Variant(7).toStringOrEmpty(), "7");
}

TEST(Variant, ConvertsToNumbers)
{
    // Dates count in days from 30 December 1899, so 1 January 1900 is 2 and 18:00 on day zero is
    // 0.75. Before day zero the whole days are negative, but the time is still a fraction counted
    // from midnight and takes the sign of the day: 29 December at 6:00 is day -1 and a quarter,
    // written -1.25 and not -0.75.
    const struct {
        Variant value;
        double number;
    } cases[] = {
        {Variant(), 0},
        {Variant(true), -1},
        {Variant(false), 0},
        {Variant(std::int16_t{12}), 12},
        {Variant(" 12.5 "), 12.5},
        {Variant("-3"), -3},
        {Variant("+4"), 4},
        {Variant(".5"), 0.5},
        {Variant("1e3"), 1000},
        {Variant(date(1900, 1, 1)), 2},
        {Variant(date(1899, 12, 30, 18)), 0.75},
        {Variant(date(1899, 12, 29, 6)), -1.25},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.value.toDouble(), c.number) << c.value.toString();
    }
    // The whole text must be one plain decimal number. Forms that strtod would take in full
    // ("inf", "nan", "0x10") or in part ("12abc", "1e") have to be refused, and so does a
    // thousands separator.
    for (const char* text : {"", " ", "abc", "12abc", "1,000", "1e", "--1", "inf", "nan", "0x10"}) {
        EXPECT_EQ(errorOf([&] { static_cast<void>(Variant(text).toDouble()); }), pa::errors::TypeMismatch) << text;
    }
    // A well-formed number too large for a double is an overflow, not a mismatch.
    EXPECT_EQ(errorOf([] { static_cast<void>(Variant("1e999").toDouble()); }), pa::errors::Overflow);
    // Too small for a double is no error: the 0 expected here is the error number of a call that
    // raised nothing.
    EXPECT_EQ(errorOf([] { static_cast<void>(Variant("-0.01e-999").toDouble()); }), 0);
    // 400 nines are about 1e400, past the largest double of about 1.8e308, so overflow is found
    // without an exponent too.
    EXPECT_EQ(errorOf([] { static_cast<void>(Variant(std::string(400, '9')).toDouble()); }), pa::errors::Overflow);
}

TEST(Variant, IntegerConversionsRoundHalfToEvenAndCheckTheRange)
{
    // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.51 is no tie and
    // gives 3. Text takes the same way through its number, so "7.5" becomes 8.
    const struct {
        Variant value;
        std::int32_t number;
    } cases[] = {
        {Variant(2.5), 2},   {Variant(3.5), 4},   {Variant(-2.5), -2}, {Variant(2.51), 3},
        {Variant("7.5"), 8}, {Variant(true), -1}, {Variant(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toInt32(), c.number) << c.value.toString();
        EXPECT_EQ(c.value.toInt16(), c.number) << c.value.toString();
    }
    EXPECT_EQ(Variant(32767).toInt16(), 32767);
    // The range is checked after rounding: -32768.4 lies below the smallest Int16 but rounds to
    // -32768, which fits.
    EXPECT_EQ(Variant(-32768.4).toInt16(), -32768);
    EXPECT_EQ(errorOf([] { static_cast<void>(Variant(32768).toInt16()); }), pa::errors::Overflow);
    EXPECT_EQ(errorOf([] { static_cast<void>(Variant(-2147483649.0).toInt32()); }), pa::errors::Overflow);
    EXPECT_EQ(Variant(-2147483648.0).toInt32(), INT32_MIN);
}

TEST(Variant, ConvertsToBoolean)
{
    // A number is true when it is not zero, with no rounding first: 0.5 would round to 0 and come
    // out false. Text may hold either a number or the words true and false, in any case and with
    // spaces around them.
    const struct {
        Variant value;
        bool flag;
    } cases[] = {
        {Variant(), false},       {Variant(0), false},      {Variant(-1), true},      {Variant(0.5), true},
        {Variant("true"), true},  {Variant(" FALSE "), false}, {Variant("0"), false}, {Variant("-1"), true},
        {Variant(std::int16_t{2}), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toBool(), c.flag) << c.value.toString();
    }
    EXPECT_EQ(errorOf([] { static_cast<void>(Variant("yes").toBool()); }), pa::errors::TypeMismatch);
}

TEST(Variant, ConvertsToDate)
{
    EXPECT_EQ(Variant("2/29/2004").toDate(), date(2004, 2, 29));
    // The reverse of the day count: 2 days after 30 December 1899.
    EXPECT_EQ(Variant(2.0).toDate(), date(1900, 1, 1));
    EXPECT_EQ(Variant().toDate(), pa::Date());
    // 2004 is a leap year, yet February still ends on the 29th, so this text is no date at all.
    EXPECT_EQ(errorOf([] { static_cast<void>(Variant("2/30/2004").toDate()); }), pa::errors::TypeMismatch);
    // The number itself is readable, but a thousand million days lie beyond the range of dates,
    // hence overflow and not a mismatch.
    EXPECT_EQ(errorOf([] { static_cast<void>(Variant(1e9).toDate()); }), pa::errors::Overflow);
}

TEST(Variant, ReferencesAndArraysHaveNoScalarReading)
{
    const Variant array(pa::StringArray{"a", "b"});
    const Variant object(std::make_shared<Plain>());
    const Variant collection(std::make_shared<pa::Collection>());
    for (const Variant* v : {&array, &object, &collection}) {
        EXPECT_EQ(errorOf([&] { static_cast<void>(v->toString()); }), pa::errors::TypeMismatch);
        EXPECT_EQ(errorOf([&] { static_cast<void>(v->toDouble()); }), pa::errors::TypeMismatch);
    }
    EXPECT_EQ(errorOf([] { static_cast<void>(Variant("a").stringArray()); }), pa::errors::TypeMismatch);
    EXPECT_EQ(errorOf([&] { static_cast<void>(array.toObject()); }), pa::errors::TypeMismatch);
    // An object that is not a collection is refused, not turned into a null pointer.
    EXPECT_EQ(errorOf([&] { static_cast<void>(object.toCollection()); }), pa::errors::TypeMismatch);
}

TEST(Variant, ArraysAreValuesThatCanGrowInPlace)
{
    Variant v(pa::StringArray{"first"});
    Variant copy = v;
    // stringArray() gives access to the array held inside v, so the push changes v itself. The
    // copy taken before has its own array and keeps one element.
    v.stringArray().push_back("second");
    EXPECT_EQ(v.stringArray().size(), 2U);
    EXPECT_EQ(copy.stringArray(), pa::StringArray{"first"});
}

TEST(Variant, ObjectsAreSharedAndReadBackByClass)
{
    auto plain = std::make_shared<Plain>();
    const Variant v(plain);
    const Variant copy = v;
    EXPECT_EQ(copy.toObject(), plain);
    EXPECT_EQ(copy.objectAs<Plain>(), plain);
    EXPECT_EQ(errorOf([&] { static_cast<void>(v.objectAs<Other>()); }), pa::errors::TypeMismatch);
    // Nothing reads back as a null pointer for whichever class is asked, so callers have to test
    // the pointer; only a live object of another class raises a mismatch.
    EXPECT_EQ(Variant::nothing().objectAs<Plain>(), nullptr);
    EXPECT_EQ(Variant::nothing().toCollection(), nullptr);

    auto collection = std::make_shared<pa::Collection>();
    Variant held(collection);
    // The Variant holds the same collection as the local pointer, so the item added through it
    // shows up there.
    held.toCollection()->Add(Variant("x"));
    EXPECT_EQ(collection->Count(), 1);
}

TEST(Variant, EqualityIsOfKindAndValueWithoutConversion)
{
    // Stricter than pa::compare, which finds an Int16 3 and a Double 3.0 equivalent: here Int32 1
    // and Int16 1 differ. Null equals Null here, while pa::equals says it does not.
    EXPECT_EQ(Variant("1"), Variant("1"));
    EXPECT_NE(Variant("1"), Variant(1));
    EXPECT_NE(Variant(1), Variant(std::int16_t{1}));
    EXPECT_EQ(Variant(pa::Null), Variant(pa::Null));
    EXPECT_NE(Variant(), Variant(pa::Null));
    auto a = std::make_shared<Plain>();
    EXPECT_EQ(Variant(a), Variant(a));
    // Objects are equal by identity, so two separate instances differ even though neither holds
    // any data.
    EXPECT_NE(Variant(a), Variant(std::make_shared<Plain>()));
}

TEST(VariantCompare, FollowsTheConversionRules)
{
    using pa::CompareMode;
    const auto less = std::weak_ordering::less;
    const auto same = std::weak_ordering::equivalent;
    const auto greater = std::weak_ordering::greater;
    // Two texts compare as text, so "10" sorts before "9"; with a number on one side the text is
    // read as a number, and one that cannot be read ranks above the number. Empty stands for ""
    // beside text and for 0 beside a number. True is -1 and so lies below False. Dates compare by
    // moment, not by day number: on 29 December 1899 noon is -1.5 and 6:00 is -1.25, yet noon is
    // the later.
    const struct {
        Variant a;
        Variant b;
        CompareMode mode;
        std::weak_ordering expected;
    } cases[] = {
        {Variant(1), Variant(2.5), CompareMode::Binary, less},
        {Variant(std::int16_t{3}), Variant(3.0), CompareMode::Binary, same},
        {Variant(true), Variant(-1), CompareMode::Binary, same},
        {Variant(true), Variant(false), CompareMode::Binary, less},
        {Variant("abc"), Variant("abd"), CompareMode::Binary, less},
        {Variant("ABC"), Variant("abc"), CompareMode::Binary, less},
        {Variant("ABC"), Variant("abc"), CompareMode::Text, same},
        {Variant("b"), Variant("A"), CompareMode::Text, greater},
        {Variant("10"), Variant("9"), CompareMode::Binary, less},
        {Variant(10), Variant("9"), CompareMode::Binary, greater},
        {Variant(" 9 "), Variant(9), CompareMode::Binary, same},
        {Variant(9), Variant("nine"), CompareMode::Binary, less},
        {Variant("nine"), Variant(9), CompareMode::Binary, greater},
        {Variant(), Variant(""), CompareMode::Binary, same},
        {Variant(), Variant("a"), CompareMode::Binary, less},
        {Variant(), Variant(0), CompareMode::Binary, same},
        {Variant(), Variant(-1), CompareMode::Binary, greater},
        {Variant(), Variant(), CompareMode::Binary, same},
        {Variant(date(2000, 1, 2)), Variant(date(2000, 1, 1, 23)), CompareMode::Binary, greater},
        {Variant(date(2000, 1, 1)), Variant("1/1/2000"), CompareMode::Binary, same},
        {Variant("01/02/2000"), Variant(date(2000, 1, 1)), CompareMode::Binary, greater},
        {Variant(date(1900, 1, 1)), Variant(2), CompareMode::Binary, same},
        {Variant(date(1899, 12, 29, 12)), Variant(date(1899, 12, 29, 6)), CompareMode::Binary, greater},
    };
    for (const auto& c : cases) {
        const auto result = pa::compare(c.a, c.b, c.mode);
        // Has to stop the test, since the next line dereferences the optional.
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(*result == c.expected) << c.a.toString() << " vs " << c.b.toString();
    }
}

TEST(VariantCompare, NullGivesNoResultAndReferencesCannotBeCompared)
{
    EXPECT_FALSE(pa::compare(Variant(pa::Null), Variant(1)).has_value());
    EXPECT_FALSE(pa::compare(Variant(""), Variant(pa::Null)).has_value());
    // equals turns a missing result into false, so Null does not even equal itself.
    EXPECT_FALSE(pa::equals(Variant(pa::Null), Variant(pa::Null)));
    EXPECT_TRUE(pa::equals(Variant("Key"), Variant("KEY"), pa::CompareMode::Text));
    EXPECT_FALSE(pa::equals(Variant("Key"), Variant("KEY")));
    const Variant object(std::make_shared<Plain>());
    EXPECT_EQ(errorOf([&] { static_cast<void>(pa::compare(object, object)); }), pa::errors::TypeMismatch);
    // The array is refused before Null gets its say; otherwise this would give an empty result
    // instead of an error.
    EXPECT_EQ(errorOf([] { static_cast<void>(pa::compare(Variant(pa::StringArray{}), Variant(pa::Null))); }),
              pa::errors::TypeMismatch);
}

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith)
{
    const struct {
        const char* text;
        double number;
    } cases[] = {
        {"12", 12},        {"  12abc", 12}, {"1 2 3", 123}, {"-4.5x", -4.5}, {"abc", 0}, {"", 0},
        {"3.2.1", 3.2},    {"1e2", 100},    {"1e", 1},      {"+", 0},        {"07", 7}, {"- 5", -5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(pa::leadingNumber(c.text), c.number) << c.text;
    }
}
