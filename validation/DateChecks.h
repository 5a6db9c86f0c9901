#pragma once

#include "platform/automation/Collection.h"
#include "platform/automation/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace validation {

// The two date comparisons of the record's date rules. Values come as the record's YYYYMMDD
// (rewritten as MM/DD/YYYY before anything else) or as text that already holds "/". Blank values
// and the marker dates of a field filled with "&", "*" or "-" are never compared. A failure ends
// either routine silently.

// Adds one ERROR finding about the whole record when "second date <operator> first date" does not
// hold (operator ">", ">=", "<" or "<="; any other compares nothing), or when a value is not a
// valid date. With a time flag other than 0 the values carry a time of day, YYYYMMDDhhmm and AM or
// PM, and are compared to the minute.
void CheckDateOrder(std::string_view firstLabel, std::string_view secondLabel, std::string_view firstDate,
                    std::string_view secondDate, platform::automation::Collection& errorSet, std::string_view op,
                    std::int32_t timeFlag) noexcept;

// Adds one uncounted WARNING when the second date is not where the window puts it: kind "WITHIN"
// at most days after the first, "ATLEAST" at least days after it (counted as in the record rules),
// any other kind exactly days after it. A second label of exactly "Now" stands for today's date.
// A value that is not a valid date is shown in the library's message box, not reported as a
// finding. A batch check (the library silent) drops that box: the date-order rows of the same
// record report the value as their findings.
void CheckDateWindow(std::string_view firstLabel, std::string_view secondLabel, std::string_view firstDate,
                     std::string_view secondDate, platform::automation::Collection& errorSet, std::int32_t days,
                     std::string_view kind) noexcept;

// A date value as the comparisons take it, read once: a record's date is compared in several
// rules.
struct DateValue {
    bool blank = true;   // empty or blank: never compared
    bool marker = false; // a field filled with "&", "*" or "-": never compared
    std::optional<platform::automation::Date> date; // empty when it is no valid date

    // The value of a date field, or a text that already holds "/" (no time of day).
    void read(std::string_view value);
    // A text to be compared as it is (a date and time already rewritten).
    void readAsIs(std::string text);
    // The value as the findings show it: rewritten as MM/DD/YYYY unless it is used as it is.
    std::string text() const;

private:
    std::string source_;
    bool asIs_ = false;
};

// CheckDateOrder and CheckDateWindow (time flag 0) on values read before.
void compareDateOrder(std::string_view firstLabel, std::string_view secondLabel, const DateValue& first,
                      const DateValue& second, platform::automation::Collection& errorSet, std::string_view op) noexcept;
void compareDateWindow(std::string_view firstLabel, std::string_view secondLabel, const DateValue& first,
                       const DateValue& second, platform::automation::Collection& errorSet, std::int32_t days,
                       std::string_view kind) noexcept;

} // namespace validation
