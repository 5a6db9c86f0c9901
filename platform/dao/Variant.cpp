/*
 * Converts field and parameter values between types, and dates to and from ISO text. Each Variant
 * conversion switches on type(): the stored type comes back as it is, related types are converted,
 * Null raises errors::invalidUseOfNull and the rest errors::typeMismatch. toString is the
 * exception and does not raise for Null. Text goes through the parsing helpers, which report
 * failure by their result; the conversions turn that into the exception.
 */
#include "Variant.h"

#include "DaoError.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace platform::dao {

namespace {

// Accepts digits alone, so a sign or blank inside a date field fails. out is written only when all
// count characters are digits.
bool parseDigits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    if (at + count > text.size())
        return false;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}

// The result is a view into the argument and must not outlive its characters; text of blanks alone
// gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Folds only A to Z, whatever the locale; other bytes must match exactly.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Being noreturn, these two may end a switch case without break: control cannot run on into the
// next label.
[[noreturn]] void mismatch() { throw DaoError(errors::typeMismatch, "Type mismatch."); }
[[noreturn]] void nullUse() { throw DaoError(errors::invalidUseOfNull, "Invalid use of Null."); }

// The whole trimmed text must be a number: "12" and " 1e3 " parse, "12abc", blank text and values
// out of double's range do not.
std::optional<double> parseNumber(std::string_view text) {
    text = trimmed(text);
    if (text.empty())
        return std::nullopt;
    // from_chars accepts a leading minus but no plus.
    if (text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// date.ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not. The year
// limit keeps valid years within the four digits of the ISO form.
bool DateTime::isValid() const {
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    return year >= 1 && year <= 9999 && date.ok() && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
           second >= 0 && second < 60;
}

// The time is written even at midnight, so a date read from "2024-05-01" comes back as "2024-05-01
// 00:00:00". Zero padding makes valid dates sort as text in time order.
std::string DateTime::toIso() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buffer;
}

std::optional<DateTime> DateTime::fromIso(std::string_view text) {
    DateTime result;
    // The length is checked first, so the fixed positions read below all exist. A 10-character
    // text leaves the time at its default, 00:00:00.
    if (text.size() != 10 && text.size() != 19)
        return std::nullopt;
    if (!parseDigits(text, 0, 4, result.year) || text[4] != '-' || !parseDigits(text, 5, 2, result.month) ||
        text[7] != '-' || !parseDigits(text, 8, 2, result.day))
        return std::nullopt;
    if (text.size() == 19) {
        if ((text[10] != ' ' && text[10] != 'T') || !parseDigits(text, 11, 2, result.hour) || text[13] != ':' ||
            !parseDigits(text, 14, 2, result.minute) || text[16] != ':' || !parseDigits(text, 17, 2, result.second))
            return std::nullopt;
    }
    // Digits in the right places are not enough: "2024-13-01" gets this far and is refused here.
    if (!result.isValid())
        return std::nullopt;
    return result;
}

std::string Variant::toString() const {
    switch (type()) {
    case VariantType::Null:
        return {};
    case VariantType::Text:
        return *text();
    case VariantType::Integer:
        return std::to_string(*integer());
    // Trailing zeros are dropped: 1.0 gives "1" and 0.1 gives "0.1".
    case VariantType::Double: {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.15g", *real());
        return buffer;
    }
    case VariantType::Boolean:
        return *boolean() ? "True" : "False";
    case VariantType::DateTime:
        return dateTime()->toIso();
    case VariantType::Blob:
        return std::string(blob()->begin(), blob()->end());
    }
    return {};
}

std::int64_t Variant::toInteger() const {
    switch (type()) {
    case VariantType::Null:
        nullUse();
    case VariantType::Integer:
        return *integer();
    case VariantType::Boolean:
        return *boolean() ? -1 : 0;
    case VariantType::Double:
    case VariantType::Text: {
        const auto number = type() == VariantType::Double ? std::optional<double>(*real()) : parseNumber(*text());
        // The cast below is undefined outside the 64-bit range, so infinities, NaN and magnitudes
        // above 9.2e18 (just under 2^63, about 9.223e18) are refused first.
        if (!number || !std::isfinite(*number) || std::fabs(*number) > 9.2e18)
            mismatch();
        // Round half to even, as the engine's integer conversion does.
        return static_cast<std::int64_t>(std::nearbyint(*number));
    }
    default:
        mismatch();
    }
}

// True is -1.0 here as it is -1 in toInteger, so both conversions agree. Dates and blobs raise a
// type mismatch.
double Variant::toDouble() const {
    switch (type()) {
    case VariantType::Null:
        nullUse();
    case VariantType::Integer:
        return static_cast<double>(*integer());
    case VariantType::Double:
        return *real();
    case VariantType::Boolean:
        return *boolean() ? -1.0 : 0.0;
    case VariantType::Text:
        if (const auto number = parseNumber(*text()))
            return *number;
        mismatch();
    default:
        mismatch();
    }
}

bool Variant::toBool() const {
    switch (type()) {
    case VariantType::Null:
        nullUse();
    case VariantType::Boolean:
        return *boolean();
    case VariantType::Integer:
        return *integer() != 0;
    case VariantType::Double:
        return *real() != 0.0;
    // The two words are tried before numbers, in any case and with blanks around them: " TRUE " is
    // true, "0" false, "-1" true. Other text, the empty one included, raises a type mismatch.
    case VariantType::Text: {
        const auto value = trimmed(*text());
        if (equalsNoCase(value, "true"))
            return true;
        if (equalsNoCase(value, "false"))
            return false;
        if (const auto number = parseNumber(value))
            return *number != 0.0;
        mismatch();
    }
    default:
        mismatch();
    }
}

// Text is trimmed first because fromIso goes by exact length. Numbers are not taken as day counts;
// they raise a type mismatch.
DateTime Variant::toDateTime() const {
    switch (type()) {
    case VariantType::Null:
        nullUse();
    case VariantType::DateTime:
        return *dateTime();
    case VariantType::Text:
        if (const auto when = DateTime::fromIso(trimmed(*text())))
            return *when;
        mismatch();
    default:
        mismatch();
    }
}

// Returns a copy of the bytes. Numbers, booleans and dates have no byte form here and raise a type
// mismatch.
Blob Variant::toBlob() const {
    switch (type()) {
    case VariantType::Null:
        nullUse();
    case VariantType::Blob:
        return *blob();
    case VariantType::Text:
        return Blob(text()->begin(), text()->end());
    default:
        mismatch();
    }
}

// Keeps apart values that toString makes alike: Null from the empty text, and the text "5", shown
// in quotes, from the number 5. A blob shows its size, not its bytes.
std::ostream& operator<<(std::ostream& out, const Variant& value) {
    switch (value.type()) {
    case VariantType::Null:
        return out << "Null";
    case VariantType::Text:
        return out << '"' << *value.text() << '"';
    case VariantType::Blob:
        return out << "<blob of " << value.blob()->size() << " bytes>";
    default:
        return out << value.toString();
    }
}

} // namespace platform::dao
