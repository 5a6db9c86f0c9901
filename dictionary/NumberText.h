#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dictionary {

// The number a text begins with, as the module definition and the dictionary's flags write
// numbers: blanks, tabs and line ends are ignored anywhere, "&H" starts a hexadecimal and "&O"
// an octal number of up to 32 bits (read as a signed 32-bit value), otherwise a decimal number
// with one optional point and exponent. A text that begins with no number gives 0.
double leadingValue(std::string_view text);

// The leading value as a 32-bit integer (rounded half to even); nothing when it does not fit.
std::optional<std::int32_t> leadingInt32(std::string_view text);

} // namespace dictionary
