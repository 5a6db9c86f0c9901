#pragma once

// Text compared without regard to case: ASCII letters fold, every other byte compares as itself.
// Keys, member names and class identifiers use this one rule.

#include <string>
#include <string_view>

namespace platform::automation {

constexpr char foldChar(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string foldCase(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded) {
        c = foldChar(c);
    }
    return folded;
}

// Negative, zero or positive, comparing bytes as unsigned after folding.
inline int compareIgnoringCase(std::string_view a, std::string_view b) noexcept
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(foldChar(a[i]));
        const auto cb = static_cast<unsigned char>(foldChar(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept
{
    return compareIgnoringCase(a, b) == 0;
}

} // namespace platform::automation
