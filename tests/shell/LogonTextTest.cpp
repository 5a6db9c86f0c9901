/*
 * Checks how typed characters and whole strings are folded to upper-case ASCII letters and digits,
 * walking tables in which an empty optional means that the input is refused.
 */
#include "shell/LogonText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using shell::logonCharacter;
using shell::logonText;

TEST(LogonText, TakesLettersAndDigitsWithLowerCaseAsUpperCase)
{
    // '@', '[', '`' and '{' are the direct ASCII neighbours of 'A', 'Z', 'a' and 'z', so a range
    // check that is off by one fails here.
    const struct {
        char32_t typed;
        std::optional<char> held;
    } cases[] = {
        {U'a', 'A'}, {U'z', 'Z'}, {U'A', 'A'}, {U'Z', 'Z'}, {U'0', '0'}, {U'9', '9'},
        {U' ', std::nullopt}, {U'-', std::nullopt}, {U'_', std::nullopt}, {U'\t', std::nullopt},
        {U'@', std::nullopt}, {U'[', std::nullopt}, {U'`', std::nullopt}, {U'{', std::nullopt},
        {U'\u00e9', std::nullopt}, {U'\u00c9', std::nullopt}, {U'\uff21', std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(logonCharacter(c.typed), c.held) << static_cast<unsigned>(c.typed);
    }
}

TEST(LogonText, IsOneToEightOfThemWithBlanksAroundRemoved)
{
    // Blanks are dropped at the ends only; a leading tab is refused, and nine characters are
    // refused rather than cut to eight.
    const struct {
        const char* typed;
        std::optional<std::string> held;
    } cases[] = {
        {"secret1", "SECRET1"},
        {"  Admin ", "ADMIN"},
        {"A", "A"},
        {"ABCD1234", "ABCD1234"},
        {"ABCD12345", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"se cret", std::nullopt},
        {"pass-1", std::nullopt},
        {"\tsecret", std::nullopt},
        {"caf\xc3\xa9", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(logonText(c.typed), c.held) << '"' << c.typed << '"';
    }
}

} // namespace
