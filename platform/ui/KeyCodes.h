#pragma once

#include <Qt>

class QKeyEvent;

namespace platform::ui {

// The key codes of the designed windows' key events (the Windows virtual-key codes): 13 Return,
// 32 space, 37 to 40 the arrows, 112 F1, 191 the
// "/" and "?" key and so on; letters and digits as their capital and digit.
// 0 for a key without one.
int windowsKeyCode(int qtKey);
int windowsKeyCode(const QKeyEvent& event);

// The shift state of those events: 1 Shift, 2 Ctrl, 4 Alt, added.
int shiftState(Qt::KeyboardModifiers modifiers);

} // namespace platform::ui
