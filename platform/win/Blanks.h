#pragma once

// Lines of the classic text settings files (profiles, help sources) are read with their spaces
// and tabs at either end dropped.

#include <string_view>

namespace platform::win {

constexpr std::string_view Blanks = " \t";

// The text without the spaces and tabs at its ends.
constexpr std::string_view trimBlanks(std::string_view text) noexcept
{
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

} // namespace platform::win
