/*
 * A table of texts is run through parseDate and is_valid_date, which have to agree on each of
 * them, and a separate test covers the clock part read by parseDateTime.
 */
#include "shell/EngineHelpers.h"
#include "shell/StrictDate.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    const char* text;
    int year, month, day; // year 0: refused
};

// Googletest finds this function through the namespace of DateCase and names a failing case by its
// text, where it would otherwise print raw bytes.
void PrintTo(const DateCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class StrictDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(StrictDateTest, ParsesOrRefuses)
{
    const DateCase& c = GetParam();
    const auto date = shell::parseDate(QString::fromUtf8(c.text));
    if (c.year == 0) {
        EXPECT_FALSE(date.has_value()) << c.text;
        EXPECT_FALSE(shell::is_valid_date(c.text)) << c.text;
    } else {
        // The check has to stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE(date.has_value()) << c.text;
        EXPECT_EQ(*date, QDate(c.year, c.month, c.day)) << c.text;
        EXPECT_TRUE(shell::is_valid_date(c.text)) << c.text;
    }
}

// Two-digit years turn at 50: 49 gives 2049 and 50 gives 1950. Four-digit years start at 1850, and
// three digits are refused. Both separators must be the same, and year-first order is taken only
// with hyphens. A time may follow and is checked although the date drops it, so 13:30 PM refuses
// the whole text. 02/29/1900 fails because 1900 was no leap year.
INSTANTIATE_TEST_SUITE_P(Dates, StrictDateTest,
    ::testing::Values(
        DateCase{"01/01/1999", 1999, 1, 1},
        DateCase{"1/2/2007", 2007, 1, 2},
        DateCase{"  12/31/2006 ", 2006, 12, 31},
        DateCase{"02/29/2008", 2008, 2, 29},
        DateCase{"02/29/2007", 0, 0, 0},
        DateCase{"02/29/1900", 0, 0, 0},
        DateCase{"13/40/2000", 0, 0, 0},
        DateCase{"00/10/2000", 0, 0, 0},
        DateCase{"01/01/0099", 0, 0, 0},
        DateCase{"01/01/1849", 0, 0, 0},
        DateCase{"01/01/1850", 1850, 1, 1},
        DateCase{"01/01/49", 2049, 1, 1},
        DateCase{"01/01/50", 1950, 1, 1},
        DateCase{"01/01/00", 2000, 1, 1},
        DateCase{"01/01/199", 0, 0, 0},
        DateCase{"01-15-2007", 2007, 1, 15},
        DateCase{"01/15-2007", 0, 0, 0},
        DateCase{"2007-01-15", 2007, 1, 15},
        DateCase{"2007/01/15", 0, 0, 0},
        DateCase{"20070115", 0, 0, 0},
        DateCase{"", 0, 0, 0},
        DateCase{"   ", 0, 0, 0},
        DateCase{"Jan 1, 2007", 0, 0, 0},
        DateCase{"01/01/2007 10:30", 2007, 1, 1},
        DateCase{"01/01/2007 10:30:15 PM", 2007, 1, 1},
        DateCase{"01/01/2007 13:30 PM", 0, 0, 0},
        DateCase{"01/01/2007 25:00", 0, 0, 0},
        DateCase{"01/01/2007 x", 0, 0, 0},
        DateCase{"01/01/2007x", 0, 0, 0}));

TEST(StrictDateTime, ReadsTwelveHourClock)
{
    // Twelve o'clock is the special case: 12 AM becomes hour 0 and 12 PM stays 12, while
    // 01:05:09PM becomes 13:05:09, even without a blank before PM. Hour 0 is refused together with
    // AM, and minutes need two digits.
    EXPECT_EQ(shell::parseDateTime(u"10/01/2007 12:00:00 AM")->time(), QTime(0, 0, 0));
    EXPECT_EQ(shell::parseDateTime(u"10/01/2007 12:00:00 PM")->time(), QTime(12, 0, 0));
    EXPECT_EQ(shell::parseDateTime(u"10/01/2007 01:05:09PM")->time(), QTime(13, 5, 9));
    EXPECT_EQ(shell::parseDateTime(u"10/01/2007 23:59")->time(), QTime(23, 59, 0));
    EXPECT_FALSE(shell::parseDateTime(u"10/01/2007 0:00 AM").has_value());
    EXPECT_FALSE(shell::parseDateTime(u"10/01/2007 10:5").has_value());
}

} // namespace
