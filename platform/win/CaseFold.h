#pragma once

// Names compared without regard to case, as the classic file and profile functions compare them:
// ASCII letters fold, every other byte compares as itself. Internal to this folder.

#include <algorithm>
#include <string_view>

namespace platform::win::detail {

constexpr char foldChar(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool equalIgnoringCase(std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldChar(x) == foldChar(y); });
}

} // namespace platform::win::detail
