#pragma once

// The rule of user ids and passwords, one for the windows that take them and for the data build:
// 1 to 8 letters A-Z and digits 0-9, a lower-case letter counting as its upper-case one. A blank
// or any other character has no place in them: the password field shows "*" for each character,
// so a refused key must be refused where it is typed, not stored where nobody can type it again.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::size_t LogonTextMaxLength = 8;

// The character as a user id or password holds it: a-z in upper case, A-Z and 0-9 as they are;
// nothing for any other character.
std::optional<char> logonCharacter(char32_t typed);

// The text as a user id or password holds it (blanks around it removed, letters in upper case),
// or nothing when that is not 1 to 8 letters and digits.
std::optional<std::string> logonText(std::string_view typed);

} // namespace shell
