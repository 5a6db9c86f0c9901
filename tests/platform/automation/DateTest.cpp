/*
 * Exercises the date value in its three forms: calendar fields, a serial number of days, and text.
 * The tests convert between these forms and back, and probe the edges of the accepted range.
 * Impossible calendar fields and unreadable text give an empty optional, whereas a bad serial
 * raises an error.
 */
#include "platform/automation/AutomationError.h"
#include "platform/automation/Date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace pa = platform::automation;
using pa::Date;

// The cases include the epoch itself, a leap day, dates before the epoch, and the years 100 and
// 9999 near the ends of the range.
TEST(Date, CalendarFieldsRoundTrip)
{
    const struct {
        int y, m, d, h, mi, s;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0}, {1900, 2, 28, 23, 59, 59}, {2000, 2, 29, 12, 0, 0},
        {1850, 1, 1, 0, 0, 1},   {9999, 12, 31, 0, 0, 0},   {100, 1, 1, 6, 30, 0},
    };
    for (const auto& c : cases) {
        const auto date = Date::fromCalendar(c.y, c.m, c.d, c.h, c.mi, c.s);
        ASSERT_TRUE(date) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(date->year(), c.y);
        EXPECT_EQ(date->month(), c.m);
        EXPECT_EQ(date->day(), c.d);
        EXPECT_EQ(date->hour(), c.h);
        EXPECT_EQ(date->minute(), c.mi);
        EXPECT_EQ(date->second(), c.s);
        // The serial is a floating-point number, so reading it back must recover the exact second.
        EXPECT_EQ(Date::fromSerial(date->serial()), *date);
    }
}

TEST(Date, RefusesDatesThatDoNotExist)
{
    // 1900 is divisible by 100 but not by 400, so it has no 29 February, unlike 2000. Year 99 lies
    // just below the lowest accepted year, and hour 24 is not read as the next midnight.
    EXPECT_FALSE(Date::fromCalendar(1900, 2, 29));
    EXPECT_FALSE(Date::fromCalendar(2001, 4, 31));
    EXPECT_FALSE(Date::fromCalendar(2001, 13, 1));
    EXPECT_FALSE(Date::fromCalendar(2001, 1, 0));
    EXPECT_FALSE(Date::fromCalendar(99, 1, 1));
    EXPECT_FALSE(Date::fromCalendar(2001, 1, 1, 24));
}

TEST(Date, SerialIsDaysSinceTheEpochWithTheTimeAsFraction)
{
    EXPECT_DOUBLE_EQ(Date().serial(), 0);
    EXPECT_DOUBLE_EQ(Date::fromCalendar(2000, 1, 1)->serial(), 36526);
    EXPECT_DOUBLE_EQ(Date::fromCalendar(2000, 1, 1, 6)->serial(), 36526.25);
    EXPECT_DOUBLE_EQ(Date::fromCalendar(1899, 12, 29, 18)->serial(), -1.75);
    EXPECT_EQ(Date::fromSerial(-1.75), *Date::fromCalendar(1899, 12, 29, 18));
    // A fraction that rounds up to a whole day moves to the next day.
    EXPECT_EQ(Date::fromSerial(36526.9999999), *Date::fromCalendar(2000, 1, 2));
    // 3e6 lies beyond the end of year 9999. NaN compares false with every bound, so a range check
    // must be written in a way that still catches it.
    EXPECT_THROW(Date::fromSerial(3e6), pa::AutomationError);
    EXPECT_THROW(Date::fromSerial(std::nan("")), pa::AutomationError);
}

// On 29 December 1899, 6:00 is -1.25 and 18:00 is -1.75, so comparing raw serials would put the
// evening first.
TEST(Date, OrdersByTheCalendar)
{
    // Before the epoch the serial's fraction counts away from zero; the order is still the calendar's.
    EXPECT_LT(*Date::fromCalendar(1899, 12, 29, 6), *Date::fromCalendar(1899, 12, 29, 18));
    EXPECT_LT(*Date::fromCalendar(1899, 12, 29, 23), Date());
    EXPECT_LT(*Date::fromCalendar(2000, 1, 1, 23, 59, 59), *Date::fromCalendar(2000, 1, 2));
}

TEST(DateParse, AcceptsTheCommonFormsStrictly)
{
    // The order is month, day, year, or year first when it has four digits, with the same
    // separator twice. Two-digit years 00 to 49 fall in 2000 to 2049, and 50 to 99 in 1950 to
    // 1999. Text years before 1850 are refused although fromCalendar takes them. A time alone
    // falls on the epoch day, so 10:30 is 10.5 / 24. With AM or PM the hour runs from 1 to 12, and
    // 12 AM is hour 0.
    const struct {
        const char* text;
        std::optional<Date> expected;
    } cases[] = {
        {"2/29/2004", Date::fromCalendar(2004, 2, 29)},
        {"02/09/2004", Date::fromCalendar(2004, 2, 9)},
        {"  12/31/1999  ", Date::fromCalendar(1999, 12, 31)},
        {"12-31-1999", Date::fromCalendar(1999, 12, 31)},
        {"1999-12-31", Date::fromCalendar(1999, 12, 31)},
        {"1999/1/5", Date::fromCalendar(1999, 1, 5)},
        {"1/1/00", Date::fromCalendar(2000, 1, 1)},
        {"1/1/49", Date::fromCalendar(2049, 1, 1)},
        {"1/1/50", Date::fromCalendar(1950, 1, 1)},
        {"1/1/99", Date::fromCalendar(1999, 1, 1)},
        {"1/1/1850", Date::fromCalendar(1850, 1, 1)},
        {"3/4/2001 13:05", Date::fromCalendar(2001, 3, 4, 13, 5)},
        {"3/4/2001 1:05:09 PM", Date::fromCalendar(2001, 3, 4, 13, 5, 9)},
        {"3/4/2001 12:00:00 am", Date::fromCalendar(2001, 3, 4, 0)},
        {"3/4/2001 12:30PM", Date::fromCalendar(2001, 3, 4, 12, 30)},
        {"10:30", Date::fromSerial(10.5 / 24)},
        {"2/29/2001", std::nullopt},
        {"13/1/2001", std::nullopt},
        {"0/1/2001", std::nullopt},
        {"1/32/2001", std::nullopt},
        {"1/1/1849", std::nullopt},
        {"1/1/0099", std::nullopt},
        {"1/1/199", std::nullopt},
        {"1/1/5", std::nullopt},
        {"1/1/20001", std::nullopt},
        {"1/1", std::nullopt},
        {"1/1-2001", std::nullopt},
        {"01012001", std::nullopt},
        {"1/1/2001x", std::nullopt},
        {"1/1/200113:00", std::nullopt},
        {"1/1/2001 25:00", std::nullopt},
        {"1/1/2001 13:00 PM", std::nullopt},
        {"1/1/2001 0:00 AM", std::nullopt},
        {"1/1/2001 10:60", std::nullopt},
        {"2001-13-01", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"    2001", std::nullopt},
        {"today", std::nullopt},
    };
    for (const auto& c : cases) {
        // One comparison covers both outcomes, since two empty optionals are equal. A new row
        // needs a date that exists, because fromCalendar would otherwise turn it into an expected
        // refusal.
        EXPECT_EQ(Date::parse(c.text), c.expected) << "'" << c.text << "'";
    }
}

TEST(Date, GeneralTextFormRoundTripsThroughTheParser)
{
    // Midnight drops the time part and the epoch day drops the date part. For the epoch at
    // midnight the time stays, so the text is not empty.
    const struct {
        Date date;
        const char* text;
    } cases[] = {
        {*Date::fromCalendar(2004, 2, 9), "2/9/2004"},
        {*Date::fromCalendar(2004, 2, 9, 0, 0, 1), "2/9/2004 12:00:01 AM"},
        {*Date::fromCalendar(2004, 2, 9, 12, 30), "2/9/2004 12:30:00 PM"},
        {*Date::fromCalendar(1850, 7, 4, 23, 59, 59), "7/4/1850 11:59:59 PM"},
        {Date(), "12:00:00 AM"},
        {Date::fromSerial(0.75), "6:00:00 PM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.date.toString(), c.text);
        EXPECT_EQ(Date::parse(c.text), c.date) << c.text;
    }
}
