#pragma once

#include <string_view>

namespace dictionary {

// Whether a text is the unable-to-determine mark of a field kind: for numbers (edit type 7) the
// character alone, followed by "." or repeated; never for kinds 1 to 5; otherwise any text that
// starts with the character.
bool isUtdValue(int edittype, std::string_view value, std::string_view utd);

} // namespace dictionary
