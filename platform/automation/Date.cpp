/*
 * Converts between calendar dates, serial numbers and text. A date is held as a day number counted
 * from the serial epoch plus a second of the day, and the calendar arithmetic works in days since
 * 1970, so results are shifted by the epoch on the way in and out. Parsing tries one fixed layout
 * directly, then runs a scanner that looks for a date, a time or both, and accepts the text only
 * when all of it has been used.
 */
#include "platform/automation/Date.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/CaseFold.h"

#include <cmath>
#include <cstdio>

namespace platform::automation {

namespace {

constexpr std::int32_t secondsPerDay = 86400;
// Applies to parsed text alone; fromCalendar takes years from 100.
constexpr int firstParsedYear = 1850;

// Days since 1 January 1970 of a proleptic Gregorian date.
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day last, so January and February belong
    // to the year before.
    y -= m <= 2 ? 1 : 0;
    // A block of 400 years always has 146097 days. The adjustment makes the division round down
    // for negative years too.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: the fraction 153/5 reproduces the pattern of 31 and 30 day months. For 1
    // May the month index is 2 and (306 + 2) / 5 gives 61, the days of March and April.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 moves the origin from 1 March of year 0 to 1 January 1970. For 30 December 1899 the
    // era is 4 and doe is 109511, so the result is 584388 + 109511 - 719468 = -25569.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// The inverse of daysFromCivil, undoing its steps in reverse order.
constexpr Civil civilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far, so that dividing by 365 gives the year within the
    // era: 109511 becomes 109438, and the year 299.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // Month index 0 is March, so 10 and 11 are January and February, and the year goes up by one
    // for them below.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}

// The serial epoch, 30 December 1899, in days since 1970.
constexpr std::int64_t serialEpoch = daysFromCivil(1899, 12, 30);
// The limits as serial day numbers: -657434 for 1 January 100 and 2958465 for 31 December 9999.
constexpr std::int64_t firstDay = daysFromCivil(100, 1, 1) - serialEpoch;
constexpr std::int64_t lastDay = daysFromCivil(9999, 12, 31) - serialEpoch;

constexpr bool isLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr int daysInMonth(int y, int m)
{
    constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table, so callers must have checked that it is 1 to 12.
    return m == 2 && isLeapYear(y) ? 29 : lengths[m - 1];
}

// A left-to-right reader over the text being parsed.
class Scanner {
public:
    explicit Scanner(std::string_view text)
        : text_(text)
    {
    }

    bool atEnd() const { return pos_ == text_.size(); }
    std::size_t position() const { return pos_; }
    void rewind(std::size_t pos) { pos_ = pos; }

    void skipBlanks()
    {
        while (!atEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t')) {
            ++pos_;
        }
    }

    // Reads a run of digits; gives its value and length (0 when there is no digit).
    std::size_t number(int& value)
    {
        value = 0;
        std::size_t count = 0;
        // Nine digits always fit an int. A longer run leaves its remaining digits unread, and the
        // caller then meets a digit where it wants a separator.
        while (!atEnd() && text_[pos_] >= '0' && text_[pos_] <= '9' && count < 9) {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++count;
        }
        return count;
    }

    bool accept(char c)
    {
        if (!atEnd() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool acceptWord(std::string_view word)
    {
        // pos_ never passes the end, so the subtraction cannot wrap. What follows the word is not
        // looked at; parse rejects leftovers.
        if (text_.size() - pos_ >= word.size() && equalsIgnoringCase(text_.substr(pos_, word.size()), word)) {
            pos_ += word.size();
            return true;
        }
        return false;
    }

    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

struct CalendarDay {
    int year;
    int month;
    int day;
};

std::optional<int> expandYear(int value, std::size_t digits)
{
    // The number of digits decides, not the value: "49" is 2049, while "0049" is year 49 and
    // refused. One or three digits give no year.
    if (digits == 2) {
        return value < 50 ? 2000 + value : 1900 + value;
    }
    if (digits == 4 && value >= firstParsedYear) {
        return value;
    }
    return std::nullopt;
}

std::optional<CalendarDay> checkedDay(std::optional<int> year, int month, int day)
{
    // The order matters: daysInMonth needs a year that is present and a month in range.
    if (!year || month < 1 || month > 12 || day < 1 || day > daysInMonth(*year, month)) {
        return std::nullopt;
    }
    return CalendarDay{*year, month, day};
}

// M/D/Y, M-D-Y, Y/M/D or Y-M-D, a day that exists.
std::optional<CalendarDay> scanDateForm(Scanner& in)
{
    int first = 0;
    int second = 0;
    int third = 0;
    const std::size_t firstDigits = in.number(first);
    const char separator = in.peek();
    if (firstDigits == 0 || (separator != '/' && separator != '-')) {
        return std::nullopt;
    }
    in.accept(separator);
    const std::size_t secondDigits = in.number(second);
    // The second separator must equal the first, so "3/5-24" is no date.
    if (secondDigits == 0 || secondDigits > 2 || !in.accept(separator)) {
        return std::nullopt;
    }
    const std::size_t thirdDigits = in.number(third);
    // Four leading digits mean the year comes first: "2024/3/5" is 5 March 2024, and "3/5/24" is
    // the same day read month first.
    if (firstDigits == 4 && thirdDigits >= 1 && thirdDigits <= 2) {
        return checkedDay(expandYear(first, 4), second, third);
    }
    if (firstDigits <= 2) {
        return checkedDay(expandYear(third, thirdDigits), first, second);
    }
    return std::nullopt;
}

// As scanDateForm; on no match the scanner is left where it was.
std::optional<CalendarDay> scanDate(Scanner& in)
{
    const std::size_t start = in.position();
    auto day = scanDateForm(in);
    if (!day) {
        in.rewind(start);
    }
    return day;
}

// H:MM[:SS] with an optional AM or PM, giving seconds of the day.
std::optional<std::int32_t> scanTime(Scanner& in)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    const std::size_t hourDigits = in.number(hour);
    if (hourDigits == 0 || hourDigits > 2 || !in.accept(':')) {
        return std::nullopt;
    }
    const std::size_t minuteDigits = in.number(minute);
    if (minuteDigits == 0 || minuteDigits > 2) {
        return std::nullopt;
    }
    if (in.accept(':')) {
        const std::size_t secondDigits = in.number(second);
        if (secondDigits == 0 || secondDigits > 2) {
            return std::nullopt;
        }
    }
    in.skipBlanks();
    const bool morning = in.acceptWord("AM");
    const bool afternoon = !morning && in.acceptWord("PM");
    if (morning || afternoon) {
        if (hour < 1 || hour > 12) {
            return std::nullopt;
        }
        // The remainder turns 12 AM into hour 0 and 12 PM into 12; 3 PM becomes 15.
        hour = hour % 12 + (afternoon ? 12 : 0);
    }
    // Two digits can reach 99, so the ranges are checked here, after any AM or PM has been
    // applied.
    if (hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return hour * 3600 + minute * 60 + second;
}

} // namespace

std::optional<Date> Date::fromCalendar(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    const auto days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - serialEpoch;
    return Date(static_cast<std::int32_t>(days), hour * 3600 + minute * 60 + second);
}

Date Date::fromSerial(double serial)
{
    // Before the epoch the fraction counts away from zero, so the first day reaches down to firstDay - 1.
    if (!std::isfinite(serial) || serial <= static_cast<double>(firstDay - 1) ||
        serial >= static_cast<double>(lastDay + 1)) {
        throw AutomationError(errors::Overflow);
    }
    auto days = static_cast<std::int64_t>(std::trunc(serial));
    // The fraction is taken by its size: -1.25 gives day -1 and 0.25 * 86400 = 21600 seconds, 6:00
    // AM on 29 December 1899.
    auto seconds = static_cast<std::int64_t>(std::llround(std::fabs(serial - static_cast<double>(days)) * secondsPerDay));
    // Rounding can reach a full 86400, which is no second of a day, so it is carried: 1.999999
    // becomes day 2 at midnight.
    if (seconds == secondsPerDay) {
        days += serial < 0 ? -1 : 1;
        seconds = 0;
    }
    // The carry may have stepped past the last day, as with 2958465.999999.
    if (days < firstDay || days > lastDay) {
        throw AutomationError(errors::Overflow);
    }
    return Date(static_cast<std::int32_t>(days), static_cast<std::int32_t>(seconds));
}

std::optional<Date> Date::parse(std::string_view text)
{
    // MM/DD/YYYY, the form nearly every caller passes, read without the scanner.
    const auto digit = [text](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    // The length is tested first because the fixed indexes rely on it.
    if (text.size() == 10 && text[2] == '/' && text[5] == '/' && digit(0) && digit(1) && digit(3) && digit(4) &&
        digit(6) && digit(7) && digit(8) && digit(9)) {
        const auto number = [text](std::size_t i, std::size_t n) {
            int value = 0;
            for (std::size_t k = i; k < i + n; ++k) {
                value = value * 10 + (text[k] - '0');
            }
            return value;
        };
        const int year = number(6, 4);
        if (year < firstParsedYear) {
            return std::nullopt;
        }
        return fromCalendar(year, number(0, 2), number(3, 2));
    }
    Scanner in(text);
    in.skipBlanks();
    std::optional<Date> result;
    if (const auto day = scanDate(in)) {
        result = fromCalendar(day->year, day->month, day->day);
        const std::size_t afterDate = in.position();
        in.skipBlanks();
        if (!in.atEnd()) {
            // At least one blank must part the date from what follows.
            if (in.position() == afterDate) {
                return std::nullopt;
            }
            const auto seconds = scanTime(in);
            if (!seconds || !result) {
                return std::nullopt;
            }
            result = Date(result->days_, *seconds);
        }
    } else if (const auto seconds = scanTime(in)) {
        // A time alone belongs to day 0. For "3:45 PM" scanDate has read the 3, met the colon and
        // rewound, so scanTime starts from the same place.
        result = Date(0, *seconds);
    }
    in.skipBlanks();
    if (!in.atEnd()) {
        return std::nullopt;
    }
    return result;
}

double Date::serial() const noexcept
{
    const double fraction = static_cast<double>(seconds_) / secondsPerDay;
    // Mirrors fromSerial: day -1 at 6:00 AM is -1.25, not -0.75.
    return days_ >= 0 ? days_ + fraction : days_ - fraction;
}

int Date::year() const noexcept
{
    return civilFromDays(days_ + serialEpoch).year;
}

int Date::month() const noexcept
{
    return civilFromDays(days_ + serialEpoch).month;
}

int Date::day() const noexcept
{
    return civilFromDays(days_ + serialEpoch).day;
}

std::string Date::toString() const
{
    char buffer[48];
    std::string text;
    if (days_ != 0) {
        const Civil c = civilFromDays(days_ + serialEpoch);
        std::snprintf(buffer, sizeof buffer, "%d/%d/%d", c.month, c.day, c.year);
        text = buffer;
    }
    // Midnight is left out after a date but printed for day 0, so the text is never empty.
    if (seconds_ != 0 || days_ == 0) {
        const int h = hour();
        // Hours 0 and 12 both show as 12; AM or PM tells them apart.
        const int h12 = h % 12 == 0 ? 12 : h % 12;
        std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d %s", h12, minute(), second(), h < 12 ? "AM" : "PM");
        if (!text.empty()) {
            text += ' ';
        }
        text += buffer;
    }
    return text;
}

} // namespace platform::automation
