#pragma once

#include <QColor>

#include <cstdint>

namespace platform::ui {

// A colour number of the designed windows: blue, green and red in the low three bytes (red
// lowest); with the high bit set, the index of a system colour, taken from the application's
// palette (5 window, 8 window text, 15 button face, 18 button text, ...).
QColor windowsColour(std::int32_t number);

// Whether the number names a system colour.
bool isSystemColour(std::int32_t number);

} // namespace platform::ui
