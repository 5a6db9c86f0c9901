#pragma once

#include <string_view>

class QFont;

namespace platform::win {

// Text measuring as the classic character-width call does it: each character on its own, in
// pixels of the font on the screen, without kerning between characters. Needs a running
// QGuiApplication (or QApplication).

// The advance width of one character (a Unicode code point).
int charWidth(const QFont& font, char32_t character);

// The sum of the widths of the characters of the UTF-8 text.
int textWidth(const QFont& font, std::string_view utf8);

} // namespace platform::win
