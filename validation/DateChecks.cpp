/*
 * Compares two dates of a record and turns a broken rule into a finding. DateValue reduces a text
 * to a blank flag, a marker flag and a parsed date; the two CheckDate functions read a pair of
 * them from raw text and pass it to the matching compareDate function, which also takes values
 * read earlier. Blank and marker values leave a comparison before the parsed date is looked at, so
 * an empty date after that point means invalid text.
 */
#include "validation/DateChecks.h"

#include "shell/shareable.h"
#include "validation/CalendarDate.h"
#include "validation/CheckResults.h"
#include "validation/LibraryMessages.h"
#include "validation/RecordText.h"

#include <string>

namespace validation {

namespace pa = platform::automation;

namespace {

using text::mid;

// Knows only the form with slashes: eight "&" from a record become "&&/&&/&&&&" when rewritten, so
// the test has to come after the rewriting.
bool isMarkerDate(std::string_view value)
{
    return value == "&&/&&/&&&&" || value == "**/**/****" || value == "--/--/----";
}

bool hasSlash(std::string_view value)
{
    return text::contains(value, "/");
}

// YYYYMMDDhhmm and AM/PM as "MM/DD/YYYY hh:mm:00" on the 24-hour clock; empty for a marker date.
std::optional<std::string> asDateTimeText(std::string_view value)
{
    if (hasSlash(value)) {
        return std::string(value);
    }
    // Positions count from 1: the date takes 1 to 8, the hour 9 and 10, the minute 11 and 12, and
    // AM or PM 13 and 14. "202403050230PM" becomes "03/05/2024 14:30:00".
    std::string s = text::recordDateAsText(mid(value, 1, 8));
    if (isMarkerDate(s)) {
        return std::nullopt;
    }
    const std::string_view hourText = mid(value, 9, 2);
    const auto hour = text::leadingDigitsValue(hourText);
    const bool pm = shell::toUpperAscii(mid(value, 13, 2)) == "PM";
    std::string hh(hourText);
    // Hours 1 to 11 PM move up by 12, 12 PM stays, and 12 without PM becomes 00, so "1205AM" gives
    // 00:05. Other hours keep their text, and the date parser decides about them.
    if (pm && hour >= 1 && hour <= 11) {
        hh = std::to_string(hour + 12);
    } else if (!pm && hour == 12) {
        hh = "00";
    }
    s.append(" ").append(hh).append(":").append(mid(value, 11, 2)).append(":00");
    return s;
}

std::string notValidMessage(std::string_view label, std::string_view value)
{
    std::string s = "The value for ";
    s.append(label).append("(").append(value).append(") is not a valid date.");
    return s;
}

// The day number is widened before the multiplication, because the product leaves the signed
// 32-bit range from day 24856 on.
std::int64_t secondsOf(const pa::Date& date)
{
    return static_cast<std::int64_t>(date.dayNumber()) * 86400 + date.secondsOfDay();
}

} // namespace

void DateValue::read(std::string_view value)
{
    // A blank value returns before source_ and asIs_ are set, so text() describes this value only
    // when it is not blank.
    blank = text::isBlankText(value);
    marker = false;
    date.reset();
    if (blank) {
        return;
    }
    source_.assign(value);
    asIs_ = hasSlash(value);
    // The length test guards the indexes 0 to 7 below. Characters after the eighth have no part in
    // the date: "20240305" is parsed as "03/05/2024".
    if (!asIs_ && value.size() >= 8) {
        // YYYYMMDD as MM/DD/YYYY, in place: only the findings need it as a text of its own.
        const char rewritten[10] = {value[4], value[5], '/', value[6], value[7], '/',
                                    value[0], value[1], value[2], value[3]};
        // The length is given because the array has no terminating zero.
        const std::string_view asDate(rewritten, sizeof rewritten);
        marker = isMarkerDate(asDate);
        if (!marker) {
            date = readDate(asDate);
        }
        return;
    }
    // Reached by text with a slash and by text shorter than eight characters. text() works from
    // source_ and asIs_, so both must be set by now.
    const std::string compared = text();
    marker = isMarkerDate(compared);
    if (!marker) {
        date = readDate(compared);
    }
}

// Clears both flags without testing the text; CheckDateOrder has already returned on blank input
// when it calls this. The date is parsed from source_, since the parameter has been moved from.
void DateValue::readAsIs(std::string value)
{
    blank = false;
    marker = false;
    source_ = std::move(value);
    asIs_ = true;
    date = readDate(source_);
}

std::string DateValue::text() const
{
    return asIs_ ? source_ : text::recordDateAsText(source_);
}

void compareDateOrder(std::string_view firstLabel, std::string_view secondLabel, const DateValue& first,
                      const DateValue& second, pa::Collection& errorSet, std::string_view op) noexcept
{
    try {
        if (first.blank || second.blank || first.marker || second.marker) {
            return;
        }
        // One comparison reports at most one invalid date: when both are invalid, only the first
        // is named.
        if (!first.date) {
            AddError(WholeRecordFinding, notValidMessage(firstLabel, first.text()), "ERROR", errorSet, "", "");
            return;
        }
        if (!second.date) {
            AddError(WholeRecordFinding, notValidMessage(secondLabel, second.text()), "ERROR", errorSet, "", "");
            return;
        }
        const pa::Date& d1 = *first.date;
        const pa::Date& d2 = *second.date;
        // Stays true for an operator not listed below, which then reports nothing. The second date
        // is the left operand: with equal dates ">" fails and ">=" holds.
        bool holds = true;
        if (op == ">") {
            holds = d2 > d1;
        } else if (op == ">=") {
            holds = d2 >= d1;
        } else if (op == "<") {
            holds = d2 < d1;
        } else if (op == "<=") {
            holds = d2 <= d1;
        }
        if (!holds) {
            std::string message = "Date ";
            message.append(secondLabel).append("(").append(second.text()).append(") must be ").append(op);
            message.append(" date ").append(firstLabel).append("(").append(first.text()).append(").");
            AddError(WholeRecordFinding, message, "ERROR", errorSet, "", "");
        }
    } catch (...) {
        // A comparison that fails adds nothing.
    }
}

void CheckDateOrder(std::string_view firstLabel, std::string_view secondLabel, std::string_view firstDate,
                    std::string_view secondDate, pa::Collection& errorSet, std::string_view op,
                    std::int32_t timeFlag) noexcept
{
    try {
        DateValue first;
        DateValue second;
        if (timeFlag == 0) {
            first.read(firstDate);
            second.read(secondDate);
        } else {
            // Blanks are tested here because readAsIs does not mark a value as blank.
            if (text::isBlankText(firstDate) || text::isBlankText(secondDate)) {
                return;
            }
            auto a = asDateTimeText(firstDate);
            auto b = asDateTimeText(secondDate);
            // No text means a marker date, which is not compared.
            if (!a || !b) {
                return;
            }
            first.readAsIs(std::move(*a));
            second.readAsIs(std::move(*b));
        }
        compareDateOrder(firstLabel, secondLabel, first, second, errorSet, op);
    } catch (...) {
        // A comparison that fails adds nothing.
    }
}

void compareDateWindow(std::string_view firstLabel, std::string_view secondLabel, const DateValue& first,
                       const DateValue& second, pa::Collection& errorSet, std::int32_t days,
                       std::string_view kind) noexcept
{
    try {
        if (first.blank || second.blank || first.marker || second.marker) {
            return;
        }
        if (!first.date) {
            showNotice(notValidMessage(firstLabel, first.text()), 16);
            return;
        }
        if (!second.date) {
            showNotice(notValidMessage(secondLabel, second.text()), 16);
            return;
        }
        constexpr std::int64_t Day = 86400;
        // Positive when the second date is later. The time of day counts too, so two values on
        // neighbouring days need not be exactly 86400 seconds apart.
        const std::int64_t difference = secondsOf(*second.date) - secondsOf(*first.date);
        const std::int64_t n = days;
        const char* wording = ") should be ";
        bool warn = false;
        // With 2 days and a first date of 03/05/2024 the limit is 172800 seconds: 03/07/2024
        // passes and 03/08/2024 warns. A second date before the first gives a negative difference
        // and passes as well.
        if (kind == "WITHIN") {
            wording = ") should be no more than ";
            warn = difference > n * Day;
        } else if (kind == "ATLEAST") {
            wording = ") should be at least ";
            warn = difference < (n - 1) * Day;
        } else {
            // An exact match to the second: with 2 days after 03/05/2024, both 03/06/2024 and
            // 03/08/2024 warn.
            warn = difference != n * Day;
        }
        if (!warn) {
            return;
        }
        std::string message;
        if (secondLabel == "Now") {
            message.append("Today's date (").append(second.text());
        } else {
            message.append("Date ").append(secondLabel).append(" (").append(second.text());
        }
        message.append(wording).append(std::to_string(days)).append(days > 1 ? " days" : " day");
        message.append(" later than ").append(firstLabel).append("(").append(first.text()).append(").");
        // This order number makes AddError leave out the location and description, so the message
        // must name both dates itself.
        AddError(UncountedWarning, message, "WARNING", errorSet, "", "");
    } catch (...) {
        // A comparison that fails adds nothing.
    }
}

void CheckDateWindow(std::string_view firstLabel, std::string_view secondLabel, std::string_view firstDate,
                     std::string_view secondDate, pa::Collection& errorSet, std::int32_t days,
                     std::string_view kind) noexcept
{
    try {
        DateValue first;
        DateValue second;
        // Values without a slash are cut to their first eight characters here, so a time of day
        // after them does not shift the window.
        first.read(firstDate);
        second.read(secondDate);
        compareDateWindow(firstLabel, secondLabel, first, second, errorSet, days, kind);
    } catch (...) {
        // A comparison that fails adds nothing.
    }
}

} // namespace validation
