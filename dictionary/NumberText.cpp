/*
 * Reads the number at the start of a text. leadingValue first drops blanks, then either reads
 * digits after an & prefix or gathers the characters of a decimal number for strtod, and
 * leadingInt32 rounds its result and checks the range. Text without a number gives 0, so a caller
 * cannot tell it from a written zero.
 */
#include "dictionary/NumberText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace dictionary {

namespace {

bool ignorable(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int digitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    // The -1 of an unknown character passes this test unchanged; '9' in base 8 fails it and
    // becomes -1 as well.
    return value < base ? value : -1;
}

} // namespace

double leadingValue(std::string_view text)
{
    // Blanks inside the number vanish too, so "1 2 3" reads as 123.
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
        if (!ignorable(c)) {
            compact += c;
        }
    }
    if (compact.size() >= 2 && compact[0] == '&') {
        const char kind = compact[1];
        const int base = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
        if (base == 0) {
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 2; i < compact.size(); ++i) {
            const int digit = digitValue(compact[i], base);
            if (digit < 0) {
                break;
            }
            value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
            // Testing after each digit keeps value within 32 bits before the next multiplication,
            // so the 64-bit sum cannot overflow.
            if (value > 0xFFFFFFFFull) {
                return 0;
            }
        }
        // The top bit becomes the sign: &HFFFFFFFF gives -1, while &H8000 gives 32768.
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    }

    // Sign, digits, one point, digits, then an exponent only when digits follow it.
    std::size_t i = 0;
    // Takes accepted characters only, so "12abc" hands "12" to strtod.
    std::string number;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) {
        number += compact[i++];
    }
    bool anyDigit = false;
    while (i < compact.size() && std::isdigit(static_cast<unsigned char>(compact[i]))) {
        number += compact[i++];
        anyDigit = true;
    }
    if (i < compact.size() && compact[i] == '.') {
        number += compact[i++];
        while (i < compact.size() && std::isdigit(static_cast<unsigned char>(compact[i]))) {
            number += compact[i++];
            anyDigit = true;
        }
    }
    if (!anyDigit) {
        return 0;
    }
    // D is accepted as an exponent mark and rewritten as e, which strtod understands: "1D3" gives
    // 1000. The separate index j lets "5E+" fall back to 5.
    if (i < compact.size() && (compact[i] == 'E' || compact[i] == 'e' || compact[i] == 'D' || compact[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < compact.size() && (compact[j] == '+' || compact[j] == '-')) {
            exponent += compact[j++];
        }
        bool exponentDigits = false;
        while (j < compact.size() && std::isdigit(static_cast<unsigned char>(compact[j]))) {
            exponent += compact[j++];
            exponentDigits = true;
        }
        if (exponentDigits) {
            number += exponent;
        }
    }
    const double value = std::strtod(number.c_str(), nullptr);
    // A value too large for a double, such as "1E999", gives 0.
    return std::isfinite(value) ? value : 0;
}

std::optional<std::int32_t> leadingInt32(std::string_view text)
{
    const double value = std::nearbyint(leadingValue(text));
    // Checked before the cast, because converting an out-of-range double to an integer is
    // undefined. 2147483647.5 rounds up and gives nothing.
    if (value < -2147483648.0 || value > 2147483647.0) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace dictionary
