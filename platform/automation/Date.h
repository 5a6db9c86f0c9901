#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::automation {

// A date and time of day to the second. As a number it is the classic serial: days since
// 30 December 1899, the time of day as the fraction (for days before that date the fraction
// counts away from zero, as the classic serial does). Ordering follows the calendar.
class Date {
public:
    // 30 December 1899, midnight (serial 0).
    constexpr Date() = default;

    // A real calendar date (years 100 to 9999) and time of day; empty otherwise.
    static std::optional<Date> fromCalendar(int year, int month, int day, int hour = 0, int minute = 0,
                                            int second = 0);
    // Throws AutomationError 6 (overflow) outside years 100 to 9999 or for a value that is no number.
    static Date fromSerial(double serial);

    // The shared date parser. Accepts, with blanks around allowed:
    //   M/D/Y and M-D-Y (month first; Y of two or four digits), Y/M/D and Y-M-D (four-digit year),
    //   either followed by a time, or a time alone (day 0): H:MM[:SS] with an optional AM or PM.
    // Strict: the date must exist, a four-digit year must be 1850 or later, a two-digit year is
    // 2000-2049 for 00-49 and 1950-1999 for 50-99; anything else is not a date (empty result).
    static std::optional<Date> parse(std::string_view text);

    double serial() const noexcept;
    std::int32_t dayNumber() const noexcept { return days_; }
    std::int32_t secondsOfDay() const noexcept { return seconds_; }

    int year() const noexcept;
    int month() const noexcept;
    int day() const noexcept;
    int hour() const noexcept { return seconds_ / 3600; }
    int minute() const noexcept { return seconds_ / 60 % 60; }
    int second() const noexcept { return seconds_ % 60; }

    // The same day at midnight.
    Date datePart() const noexcept { return Date(days_, 0); }

    // The general form: "M/D/YYYY", followed by " h:mm:ss AM" when there is a time of day;
    // day 0 shows its time only ("12:00:00 AM" at midnight), as the classic general form does.
    std::string toString() const;

    friend constexpr auto operator<=>(const Date&, const Date&) = default;

private:
    constexpr Date(std::int32_t days, std::int32_t seconds)
        : days_(days)
        , seconds_(seconds)
    {
    }

    std::int32_t days_ = 0;
    std::int32_t seconds_ = 0;
};

} // namespace platform::automation
