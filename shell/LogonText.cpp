/*
 * Brings typed text into the one form in which user ids and passwords are held; the whole-text
 * function applies the single-character rule to each character.
 */
#include "shell/LogonText.h"

namespace shell {

std::optional<char> logonCharacter(char32_t typed)
{
    if (typed >= U'a' && typed <= U'z') {
        return static_cast<char>(typed - U'a' + U'A');
    }
    if ((typed >= U'A' && typed <= U'Z') || (typed >= U'0' && typed <= U'9')) {
        return static_cast<char>(typed);
    }
    return std::nullopt;
}

std::optional<std::string> logonText(std::string_view typed)
{
    const auto first = typed.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    // Blanks at the ends do not count towards the length: " ab1 " is measured as 3 and held as
    // "AB1".
    const std::string_view text = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    if (text.size() > LogonTextMaxLength) {
        return std::nullopt;
    }
    std::string held;
    for (const char c : text) {
        // The unsigned cast keeps a byte above 127 from turning negative before it is widened;
        // such bytes are refused.
        const std::optional<char> character = logonCharacter(static_cast<unsigned char>(c));
        if (!character) {
            return std::nullopt;
        }
        held += *character;
    }
    return held;
}

} // namespace shell
