#pragma once

// Small text routines of the record code, working on views so that the checks of a record do not
// allocate per field. Positions are 1-based as the record's columns are counted.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace validation::text {

constexpr bool isBlank(char c) noexcept
{
    return c == ' ';
}

// Without leading and trailing blanks (blanks only; other white space stays).
constexpr std::string_view trim(std::string_view s) noexcept
{
    std::size_t first = 0;
    while (first < s.size() && isBlank(s[first])) {
        ++first;
    }
    std::size_t last = s.size();
    while (last > first && isBlank(s[last - 1])) {
        --last;
    }
    return s.substr(first, last - first);
}

constexpr std::string_view trimRight(std::string_view s) noexcept
{
    std::size_t last = s.size();
    while (last > 0 && isBlank(s[last - 1])) {
        --last;
    }
    return s.substr(0, last);
}

// Eight characters, from the text's own bytes (no alignment needed).
inline std::uint64_t eightAt(const char* p) noexcept
{
    std::uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    return chunk;
}

// Empty after the blanks are removed. Long fields of blanks are common in records, so they are
// compared eight characters at a time, the last eight overlapping the ones before.
inline bool isBlankText(std::string_view s) noexcept
{
    constexpr std::uint64_t eightBlanks = 0x2020202020202020ULL;
    const char* p = s.data();
    const std::size_t n = s.size();
    if (n <= 1) {
        return n == 0 || isBlank(p[0]);
    }
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (eightAt(p + i) != eightBlanks) {
                return false;
            }
        }
        return eightAt(p + n - 8) == eightBlanks;
    }
    if (n >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        return head == 0x20202020U && tail == 0x20202020U;
    }
    std::uint16_t head;
    std::uint16_t tail;
    std::memcpy(&head, p, 2);
    std::memcpy(&tail, p + n - 2, 2);
    return head == 0x2020U && tail == 0x2020U;
}

// 0x80 in each of the eight bytes that is a lower-case ASCII letter (above 96 and below 123: bytes
// of 128 and more never count), 0 in the others.
constexpr std::uint64_t lowerCaseBytes(std::uint64_t x) noexcept
{
    constexpr auto every = [](unsigned char c) { return 0x0101010101010101ULL * c; };
    const std::uint64_t seven = x & every(0x7F);
    return (every(127 + 123) - seven) & ~x & (seven + every(127 - 96)) & every(0x80);
}

// Whether a byte of the text is a lower-case ASCII letter; eight at a time.
inline bool hasLowerCase(std::string_view s) noexcept
{
    const char* p = s.data();
    const std::size_t n = s.size();
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (lowerCaseBytes(eightAt(p + i)) != 0) {
                return true;
            }
        }
        return lowerCaseBytes(eightAt(p + n - 8)) != 0;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] >= 'a' && p[i] <= 'z') {
            return true;
        }
    }
    return false;
}

constexpr char upperChar(char c) noexcept
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The n characters at from in upper case (ASCII letters only) at to, which may be from itself or lie
// before it in the same text: eight at a time from the start, the last eight read before anything is
// written, so that nothing is read after it is overwritten.
inline void copyInUpperCase(char* to, const char* from, std::size_t n) noexcept
{
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i) {
            to[i] = upperChar(from[i]);
        }
        return;
    }
    // 0x80 of a letter's byte shifted to its 0x20, the case bit.
    const auto upperEight = [](std::uint64_t chunk) { return chunk ^ (lowerCaseBytes(chunk) >> 2); };
    const std::uint64_t last = upperEight(eightAt(from + n - 8));
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        const std::uint64_t chunk = upperEight(eightAt(from + i));
        std::memcpy(to + i, &chunk, 8);
    }
    std::memcpy(to + n - 8, &last, 8);
}

// Copies n characters; short ones by overlapping moves of a fixed size, which need no call.
inline void copyShort(char* to, const char* from, std::size_t n) noexcept
{
    if (n == 1) {
        *to = *from;
    } else if (n >= 8) {
        if (n > 16) {
            std::memcpy(to, from, n);
            return;
        }
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2) {
        std::memcpy(to, from, 2);
        std::memcpy(to + n - 2, from + n - 2, 2);
    }
}

// length characters from the 1-based position start; fewer, or none, where the text ends.
constexpr std::string_view mid(std::string_view s, std::size_t start, std::size_t length = std::string_view::npos) noexcept
{
    if (start < 1 || start > s.size()) {
        return {};
    }
    return s.substr(start - 1, length);
}

constexpr std::string_view left(std::string_view s, std::size_t length) noexcept
{
    return s.substr(0, length);
}

constexpr bool contains(std::string_view s, std::string_view part) noexcept
{
    return s.find(part) != std::string_view::npos;
}

// Equal when ASCII letters are compared without regard to case.
constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperChar(a[i]) != upperChar(b[i])) {
            return false;
        }
    }
    return true;
}

// A field name, trimmed, is the name given in upper case. Field names are column names, which
// compare without regard to case.
constexpr bool isFieldNamed(std::string_view fieldname, std::string_view name) noexcept
{
    return equalsIgnoringCase(trim(fieldname), name);
}

// Whether the upper-case form of s contains part (part given in upper case).
constexpr bool containsUpper(std::string_view s, std::string_view part) noexcept
{
    if (part.empty()) {
        return true;
    }
    for (std::size_t i = 0; i + part.size() <= s.size(); ++i) {
        std::size_t j = 0;
        while (j < part.size() && upperChar(s[i + j]) == part[j]) {
            ++j;
        }
        if (j == part.size()) {
            return true;
        }
    }
    return false;
}

// s consists of count copies of c (an empty s for count 0).
constexpr bool isRunOf(std::string_view s, char c, std::size_t count) noexcept
{
    if (s.size() != count) {
        return false;
    }
    for (char x : s) {
        if (x != c) {
            return false;
        }
    }
    return true;
}

constexpr bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// The whole number that the text's leading digits make, after leading blanks; 0 when there are none.
constexpr std::int64_t leadingDigitsValue(std::string_view s) noexcept
{
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) {
        ++i;
    }
    std::int64_t value = 0;
    while (i < s.size() && isDigit(s[i]) && value < 1'000'000'000'000) {
        value = value * 10 + (s[i] - '0');
        ++i;
    }
    return value;
}

// YYYYMMDD rewritten as MM/DD/YYYY (characters 5-6, "/", 7-8, "/", 1-4), on whatever the text holds.
inline std::string recordDateAsText(std::string_view s)
{
    std::string result;
    result.reserve(10);
    result.append(mid(s, 5, 2));
    result.push_back('/');
    result.append(mid(s, 7, 2));
    result.push_back('/');
    result.append(mid(s, 1, 4));
    return result;
}

} // namespace validation::text
