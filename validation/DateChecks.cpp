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

bool isMarkerDate(std::string_view value)
{
    return value == "&&/&&/&&&&" || value == "**/**/****" || value == "--/--/----";
}

bool hasSlash(std::string_view value)
{
    return text::contains(value, "/");
}

std::string asDateText(std::string_view value)
{
    return hasSlash(value) ? std::string(value) : text::recordDateAsText(value);
}

// YYYYMMDDhhmm and AM/PM as "MM/DD/YYYY hh:mm:00" on the 24-hour clock; empty for a marker date.
std::optional<std::string> asDateTimeText(std::string_view value)
{
    if (hasSlash(value)) {
        return std::string(value);
    }
    std::string s = text::recordDateAsText(mid(value, 1, 8));
    if (isMarkerDate(s)) {
        return std::nullopt;
    }
    const std::string_view hourText = mid(value, 9, 2);
    const auto hour = text::leadingDigitsValue(hourText);
    const bool pm = shell::toUpperAscii(mid(value, 13, 2)) == "PM";
    std::string hh(hourText);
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

std::int64_t secondsOf(const pa::Date& date)
{
    return static_cast<std::int64_t>(date.dayNumber()) * 86400 + date.secondsOfDay();
}

} // namespace

void CheckDateOrder(std::string_view firstLabel, std::string_view secondLabel, std::string_view firstDate,
                    std::string_view secondDate, pa::Collection& errorSet, std::string_view op,
                    std::int32_t timeFlag) noexcept
{
    try {
        if (text::isBlankText(firstDate) || text::isBlankText(secondDate)) {
            return;
        }
        std::string first;
        std::string second;
        if (timeFlag == 0) {
            first = asDateText(firstDate);
            second = asDateText(secondDate);
            if (isMarkerDate(first) || isMarkerDate(second)) {
                return;
            }
        } else {
            auto a = asDateTimeText(firstDate);
            auto b = asDateTimeText(secondDate);
            if (!a || !b) {
                return;
            }
            first = std::move(*a);
            second = std::move(*b);
        }
        const auto d1 = readDate(first);
        if (!d1) {
            AddError(WholeRecordFinding, notValidMessage(firstLabel, first), "ERROR", errorSet, "", "");
            return;
        }
        const auto d2 = readDate(second);
        if (!d2) {
            AddError(WholeRecordFinding, notValidMessage(secondLabel, second), "ERROR", errorSet, "", "");
            return;
        }
        bool holds = true;
        if (op == ">") {
            holds = *d2 > *d1;
        } else if (op == ">=") {
            holds = *d2 >= *d1;
        } else if (op == "<") {
            holds = *d2 < *d1;
        } else if (op == "<=") {
            holds = *d2 <= *d1;
        }
        if (!holds) {
            std::string message = "Date ";
            message.append(secondLabel).append("(").append(second).append(") must be ").append(op);
            message.append(" date ").append(firstLabel).append("(").append(first).append(").");
            AddError(WholeRecordFinding, message, "ERROR", errorSet, "", "");
        }
    } catch (...) {
        // A comparison that fails adds nothing.
    }
}

void CheckDateWindow(std::string_view firstLabel, std::string_view secondLabel, std::string_view firstDate,
                     std::string_view secondDate, pa::Collection& errorSet, std::int32_t days,
                     std::string_view kind) noexcept
{
    try {
        if (text::isBlankText(firstDate) || text::isBlankText(secondDate)) {
            return;
        }
        const std::string first = asDateText(firstDate);
        const std::string second = asDateText(secondDate);
        if (isMarkerDate(first) || isMarkerDate(second)) {
            return;
        }
        const auto d1 = readDate(first);
        if (!d1) {
            showNotice(notValidMessage(firstLabel, first), 16);
            return;
        }
        const auto d2 = readDate(second);
        if (!d2) {
            showNotice(notValidMessage(secondLabel, second), 16);
            return;
        }
        constexpr std::int64_t Day = 86400;
        const std::int64_t difference = secondsOf(*d2) - secondsOf(*d1);
        const std::int64_t n = days;
        const char* wording = ") should be ";
        bool warn = false;
        if (kind == "WITHIN") {
            wording = ") should be no more than ";
            warn = difference > n * Day;
        } else if (kind == "ATLEAST") {
            wording = ") should be at least ";
            warn = difference < (n - 1) * Day;
        } else {
            warn = difference != n * Day;
        }
        if (!warn) {
            return;
        }
        std::string message;
        if (secondLabel == "Now") {
            message.append("Today's date (").append(second);
        } else {
            message.append("Date ").append(secondLabel).append(" (").append(second);
        }
        message.append(wording).append(std::to_string(days)).append(days > 1 ? " days" : " day");
        message.append(" later than ").append(firstLabel).append("(").append(first).append(").");
        AddError(UncountedWarning, message, "WARNING", errorSet, "", "");
    } catch (...) {
        // A comparison that fails adds nothing.
    }
}

} // namespace validation
