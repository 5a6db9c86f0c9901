#pragma once

#include "validation/RecordText.h"

#include <optional>
#include <string>
#include <string_view>

namespace validation::text {

// A number as the checks read one from a field: an optional sign, digits with at most one decimal
// point (at least one digit), blanks around. No exponents, no thousands separators.
struct DecimalNumber {
    bool negative = false;
    std::string_view integerDigits;  // without leading zeros
    std::string_view fractionDigits; // without trailing zeros

    bool isZero() const noexcept { return integerDigits.empty() && fractionDigits.empty(); }

    // No sign for positives, no leading zeros, no zero before the point: "5", "-12", ".5", "0".
    std::string canonical() const
    {
        if (isZero()) {
            return "0";
        }
        std::string s;
        if (negative) {
            s.push_back('-');
        }
        s.append(integerDigits);
        if (!fractionDigits.empty()) {
            s.push_back('.');
            s.append(fractionDigits);
        }
        return s;
    }
};

inline std::optional<DecimalNumber> readDecimal(std::string_view s)
{
    s = trim(s);
    DecimalNumber number;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        number.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const std::size_t point = s.find('.');
    std::string_view whole = s.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    if (whole.empty() && fraction.empty()) {
        return std::nullopt;
    }
    for (std::string_view part : {whole, fraction}) {
        for (char c : part) {
            if (!isDigit(c)) {
                return std::nullopt;
            }
        }
    }
    while (!whole.empty() && whole.front() == '0') {
        whole.remove_prefix(1);
    }
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.remove_suffix(1);
    }
    number.integerDigits = whole;
    number.fractionDigits = fraction;
    return number;
}

inline bool isNumeric(std::string_view s)
{
    return readDecimal(s).has_value();
}

} // namespace validation::text
