#pragma once

// The value of one field or parameter. Null stays distinct from "" all the way to the file and back.

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::dao {

struct Null {
    friend bool operator==(Null, Null) = default;
};
inline constexpr Null null{};

// A calendar date and time of day, to the second. Stored in the file as "YYYY-MM-DD HH:MM:SS".
struct DateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // A real calendar date with a time of day inside 00:00:00..23:59:59.
    bool isValid() const;
    std::string toIso() const;
    // Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS"; nothing for anything else.
    static std::optional<DateTime> fromIso(std::string_view text);

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

using Blob = std::vector<std::uint8_t>;

enum class VariantType { Null, Text, Integer, Double, Boolean, DateTime, Blob };

class Variant {
public:
    Variant() = default;
    Variant(Null) {}
    Variant(std::string text) : value_(std::move(text)) {}
    Variant(std::string_view text) : value_(std::string(text)) {}
    Variant(const char* text) : value_(std::string(text)) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Variant(T number) : value_(static_cast<std::int64_t>(number)) {}
    Variant(double number) : value_(number) {}
    Variant(bool flag) : value_(flag) {}
    Variant(DateTime when) : value_(when) {}
    Variant(Blob bytes) : value_(std::move(bytes)) {}

    VariantType type() const { return static_cast<VariantType>(value_.index()); }
    bool isNull() const { return type() == VariantType::Null; }

    // Null gives "", a boolean "True"/"False", a double up to 15 significant digits, a date its ISO text.
    std::string toString() const;
    // Numbers, booleans (True is -1) and numeric text convert; Null raises 94, anything else 13.
    std::int64_t toInteger() const;
    double toDouble() const;
    // Numbers (non-zero is true), booleans and the texts "True"/"False" convert.
    bool toBool() const;
    // A date, or text in one of the forms DateTime::fromIso reads.
    DateTime toDateTime() const;
    // A blob as it is, text as its bytes.
    Blob toBlob() const;

    // Direct access when the type is known; nullptr otherwise.
    const std::string* text() const { return std::get_if<std::string>(&value_); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&value_); }
    const double* real() const { return std::get_if<double>(&value_); }
    const bool* boolean() const { return std::get_if<bool>(&value_); }
    const DateTime* dateTime() const { return std::get_if<DateTime>(&value_); }
    const Blob* blob() const { return std::get_if<Blob>(&value_); }

    // Same type and same value (1 and 1.0 differ; "a" and "A" differ).
    friend bool operator==(const Variant&, const Variant&) = default;

private:
    // Order matches VariantType.
    std::variant<Null, std::string, std::int64_t, double, bool, DateTime, Blob> value_;
};

using Params = std::vector<Variant>;

std::ostream& operator<<(std::ostream& out, const Variant& value);

} // namespace platform::dao
