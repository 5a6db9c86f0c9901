#include "platform/automation/Variant.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationObject.h"
#include "platform/automation/CaseFold.h"
#include "platform/automation/Collection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform::automation {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A whole text read as a number: [sign] digits [. digits] [e [sign] digits], blanks around.
// Empty when the text is no number; error 6 when it is too large (too small a number is 0).
std::optional<double> parseNumber(std::string_view text)
{
    text = trimBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    // The sign is read by hand because std::from_chars takes no leading plus; it is put back on
    // the result at the end.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    std::size_t mantissaDigits = 0;
    // The power of ten of the first significant digit, to tell overflow from underflow.
    std::int64_t magnitude = 0;
    bool significant = false;
    while (i < text.size() && isDigit(text[i])) {
        significant = significant || text[i] != '0';
        // Counts whole digits from the first that is not zero, and the fraction loop counts down
        // instead: "123" gives 3 and "0.001" gives -3.
        magnitude += significant ? 1 : 0;
        ++i;
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            if (!significant) {
                significant = text[i] != '0';
                --magnitude;
            }
            ++i;
            ++mantissaDigits;
        }
    }
    // One digit on either side of the point is enough, so ".5" and "5." pass and "." does not.
    // This also refuses "inf" and "nan", which std::from_chars would take.
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        std::size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i])) {
            // The cap keeps a long exponent from overflowing the integer while leaving it far
            // outside the range of a double.
            exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000);
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    // The same error code covers too large and too small. "1e400" gives 1 + 400, which is positive
    // and an overflow; "0.001e-400" gives -403 and becomes 0.
    if (error == std::errc::result_out_of_range) {
        if (magnitude + exponent > 0) {
            throw AutomationError(errors::Overflow);
        }
        value = 0;
    } else if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<bool> parseBoolean(std::string_view text)
{
    const std::string_view trimmed = trimBlanks(text);
    if (equalsIgnoringCase(trimmed, "True")) {
        return true;
    }
    if (equalsIgnoringCase(trimmed, "False")) {
        return false;
    }
    return std::nullopt;
}

std::string formatDouble(double value)
{
    // Negative zero would otherwise print as "-0".
    if (value == 0) {
        return "0";
    }
    char buffer[40];
    // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 prints as 0.3.
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return buffer;
}

template <typename Int>
Int roundToInteger(double value)
{
    // NaN fails both range comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(value)) {
        throw AutomationError(errors::Overflow);
    }
    // Half to even, as the classic integer conversions round.
    const double rounded = std::nearbyint(value);
    // The range is tested after rounding: for 16 bits 32767.4 fits, while 32767.5 rounds to 32768
    // and overflows.
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
        throw AutomationError(errors::Overflow);
    }
    return static_cast<Int>(rounded);
}

[[noreturn]] void throwInvalidNull()
{
    throw AutomationError(errors::InvalidUseOfNull);
}

} // namespace

Variant::Variant(std::shared_ptr<Collection> collection)
{
    // A null collection is stored as a null object, so that isNothing has one form to recognise.
    if (collection) {
        value_ = std::move(collection);
    } else {
        value_ = std::shared_ptr<AutomationObject>();
    }
}

Variant Variant::nothing()
{
    // Stops the build when the number of alternatives and the last kind no longer agree; a new
    // kind needs its alternative at the same position.
    static_assert(std::variant_size_v<decltype(value_)> == static_cast<std::size_t>(VariantKind::Object) + 1,
                  "VariantKind follows the order of the stored alternatives");
    return Variant(std::shared_ptr<AutomationObject>());
}

void Variant::throwTypeMismatch()
{
    throw AutomationError(errors::TypeMismatch);
}

bool Variant::isNumeric() const noexcept
{
    switch (kind()) {
    case VariantKind::Int16:
    case VariantKind::Int32:
    case VariantKind::Double:
    case VariantKind::Boolean:
        return true;
    default:
        return false;
    }
}

bool Variant::isObject() const noexcept
{
    // True for Nothing as well, since that is a null pointer held under the Object kind.
    return kind() == VariantKind::Object || kind() == VariantKind::Collection;
}

bool Variant::isNothing() const noexcept
{
    const auto* object = std::get_if<std::shared_ptr<AutomationObject>>(&value_);
    return object != nullptr && !*object;
}

std::string Variant::toString() const
{
    switch (kind()) {
    case VariantKind::Empty:
        return {};
    case VariantKind::Null:
        // Does not return, so control cannot fall into the String case.
        throwInvalidNull();
    case VariantKind::String:
        return std::get<std::string>(value_);
    case VariantKind::Int16:
        return std::to_string(std::get<std::int16_t>(value_));
    case VariantKind::Int32:
        return std::to_string(std::get<std::int32_t>(value_));
    case VariantKind::Double:
        return formatDouble(std::get<double>(value_));
    case VariantKind::Boolean:
        return std::get<bool>(value_) ? "True" : "False";
    case VariantKind::Date:
        return std::get<Date>(value_).toString();
    default:
        throwTypeMismatch();
    }
}

std::string Variant::toStringOrEmpty() const
{
    // Spares Null alone; arrays and objects still raise a type mismatch.
    return isNull() ? std::string() : toString();
}

double Variant::toDouble() const
{
    switch (kind()) {
    case VariantKind::Empty:
        return 0;
    case VariantKind::Null:
        throwInvalidNull();
    case VariantKind::String: {
        // Text that is a number but too large throws overflow inside parseNumber, so it does not
        // end as a type mismatch.
        if (const auto number = parseNumber(std::get<std::string>(value_))) {
            return *number;
        }
        throwTypeMismatch();
    }
    case VariantKind::Int16:
        return std::get<std::int16_t>(value_);
    case VariantKind::Int32:
        return std::get<std::int32_t>(value_);
    case VariantKind::Double:
        return std::get<double>(value_);
    case VariantKind::Boolean:
        // True is -1 in automation, so toInt32 gives -1 for it as well.
        return std::get<bool>(value_) ? -1 : 0;
    case VariantKind::Date:
        return std::get<Date>(value_).serial();
    default:
        throwTypeMismatch();
    }
}

std::int16_t Variant::toInt16() const
{
    if (const auto* number = std::get_if<std::int16_t>(&value_)) {
        return *number;
    }
    // A wider integer also takes this path, so an Int32 of 40000 overflows here instead of being
    // cut down.
    return roundToInteger<std::int16_t>(toDouble());
}

std::int32_t Variant::toInt32() const
{
    if (const auto* number = std::get_if<std::int32_t>(&value_)) {
        return *number;
    }
    return roundToInteger<std::int32_t>(toDouble());
}

bool Variant::toBool() const
{
    switch (kind()) {
    case VariantKind::Boolean:
        return std::get<bool>(value_);
    case VariantKind::String: {
        const auto& text = std::get<std::string>(value_);
        // The words are tried before numbers: " true " is true, "0.0" is false, and "yes" is a
        // type mismatch.
        if (const auto flag = parseBoolean(text)) {
            return *flag;
        }
        if (const auto number = parseNumber(text)) {
            return *number != 0;
        }
        throwTypeMismatch();
    }
    default:
        return toDouble() != 0;
    }
}

Date Variant::toDate() const
{
    switch (kind()) {
    case VariantKind::Date:
        return std::get<Date>(value_);
    case VariantKind::String: {
        // Text must look like a date: the text "45292" is a type mismatch, while the number 45292
        // is 1 January 2024.
        if (const auto date = Date::parse(std::get<std::string>(value_))) {
            return *date;
        }
        throwTypeMismatch();
    }
    default:
        return Date::fromSerial(toDouble());
    }
}

const StringArray& Variant::stringArray() const
{
    if (const auto* array = std::get_if<StringArray>(&value_)) {
        return *array;
    }
    throwTypeMismatch();
}

StringArray& Variant::stringArray()
{
    // Hands out the stored array itself, so changes made through the reference alter this Variant.
    if (auto* array = std::get_if<StringArray>(&value_)) {
        return *array;
    }
    throwTypeMismatch();
}

std::shared_ptr<Collection> Variant::toCollection() const
{
    if (const auto* collection = std::get_if<std::shared_ptr<Collection>>(&value_)) {
        return *collection;
    }
    // Nothing yields a null pointer, which callers must allow for. Another object under the Object
    // kind is a mismatch; no downcast is tried.
    if (isNothing()) {
        return nullptr;
    }
    throwTypeMismatch();
}

std::shared_ptr<AutomationObject> Variant::toObject() const
{
    if (const auto* object = std::get_if<std::shared_ptr<AutomationObject>>(&value_)) {
        return *object;
    }
    if (const auto* collection = std::get_if<std::shared_ptr<Collection>>(&value_)) {
        return *collection;
    }
    throwTypeMismatch();
}

double leadingNumber(std::string_view text)
{
    // Blanks are skipped wherever they stand, as the classic reading of a leading number does.
    std::string digits;
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && (isBlank(text[i]) || text[i] == '\n' || text[i] == '\r')) {
            ++i;
        }
    };
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        digits += text[i++];
    }
    bool point = false;
    bool any = false;
    // Copies digits and the first point without the blanks between them, stopping at anything
    // else: "1 234.5abc" collects "1234.5".
    for (skip(); i < text.size(); skip()) {
        if (isDigit(text[i])) {
            digits += text[i++];
            any = true;
        } else if (text[i] == '.' && !point) {
            digits += text[i++];
            point = true;
        } else {
            break;
        }
    }
    if (!any) {
        return 0;
    }
    // D marks an exponent just as E does, so "3D2" is 300. The exponent is added only if it has
    // digits, so "12e" stays 12, and blanks inside it are not skipped: "1e 5" is 1.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::string exponent = "e";
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            exponent += text[j++];
        }
        bool exponentDigits = false;
        while (j < text.size() && isDigit(text[j])) {
            exponent += text[j++];
            exponentDigits = true;
        }
        if (exponentDigits) {
            digits += exponent;
        }
    }
    try {
        return parseNumber(digits).value_or(0);
    } catch (const AutomationError&) {
        // Overflow is the one error parseNumber throws, and here it becomes the largest double
        // with the sign of the text.
        return digits.front() == '-' ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    }
}

namespace {

bool isComparableScalar(VariantKind kind)
{
    switch (kind) {
    case VariantKind::StringArray:
    case VariantKind::Collection:
    case VariantKind::Object:
        return false;
    default:
        return true;
    }
}

bool isNumberLike(const Variant& v)
{
    return v.isNumeric() || v.kind() == VariantKind::Date;
}

std::weak_ordering compareNumbers(double a, double b)
{
    // A plain <=> on doubles gives a partial ordering; std::weak_order ranks NaN as well and keeps
    // -0 and +0 equivalent.
    return std::weak_order(a, b);
}

std::weak_ordering compareTexts(std::string_view a, std::string_view b, CompareMode mode)
{
    const int result = mode == CompareMode::Text ? compareIgnoringCase(a, b) : a.compare(b);
    return result < 0 ? std::weak_ordering::less
                      : (result > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

// A number (or date) against a text.
std::weak_ordering compareNumberWithText(const Variant& number, const std::string& text)
{
    // Text that reads as a number is compared by value, so 9 is less than "10". Text too large for
    // a double throws overflow.
    if (const auto value = parseNumber(text)) {
        return compareNumbers(number.toDouble(), *value);
    }
    if (number.kind() == VariantKind::Date) {
        if (const auto date = Date::parse(text)) {
            return number.toDate() <=> *date;
        }
    }
    // Text that cannot be converted ranks above every number and date, so even True is less than
    // "True".
    return std::weak_ordering::less;
}

} // namespace

std::optional<std::weak_ordering> compare(const Variant& a, const Variant& b, CompareMode mode)
{
    // Kinds are checked before Null, so Null against an object is an error and not an empty
    // result.
    if (!isComparableScalar(a.kind()) || !isComparableScalar(b.kind())) {
        throw AutomationError(errors::TypeMismatch);
    }
    if (a.isNull() || b.isNull()) {
        return std::nullopt;
    }
    const bool aText = a.kind() == VariantKind::String;
    const bool bText = b.kind() == VariantKind::String;
    // Two texts are never compared as numbers: "10" comes before "9".
    if (aText && bText) {
        return compareTexts(a.toString(), b.toString(), mode);
    }
    if (aText || bText) {
        const Variant& text = aText ? a : b;
        const Variant& other = aText ? b : a;
        // Empty counts as an empty text here, whereas against a number it counts as 0.
        std::weak_ordering result = other.isEmpty() ? compareTexts("", text.toString(), mode)
                                                    : compareNumberWithText(other, text.toString());
        // result orders `other` against `text`; turn it round when the text came first.
        if (aText) {
            result = 0 <=> result;
        }
        return result;
    }
    if (a.kind() == VariantKind::Date && b.kind() == VariantKind::Date) {
        // Dates are compared by day and then second, because before the epoch serials fall as the
        // day goes on: 6:00 AM on day -1 is -1.25, below midnight's -1.
        return a.toDate() <=> b.toDate();
    }
    if ((isNumberLike(a) || a.isEmpty()) && (isNumberLike(b) || b.isEmpty())) {
        return compareNumbers(a.toDouble(), b.toDouble());
    }
    throw AutomationError(errors::TypeMismatch);
}

bool equals(const Variant& a, const Variant& b, CompareMode mode)
{
    const auto result = compare(a, b, mode);
    // A Null on either side gives no result and so false, even when both are Null.
    return result && *result == 0;
}

} // namespace platform::automation
