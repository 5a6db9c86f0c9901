/*
 * Translates Qt's key numbers and modifier flags into Windows virtual-key codes and a shift sum.
 * Ranges that map by rule are tried first, then a linear search through a table of single keys,
 * and a key found in neither gives 0.
 */
#include "platform/ui/KeyCodes.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace platform::ui {

namespace {

// Several Qt keys share one code, such as Tab and Backtab or Return and Enter, so a code cannot be
// turned back into one key.
constexpr std::array<std::pair<int, int>, 27> namedKeys{{
    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},      {Qt::Key_Backtab, 9},   {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},     {Qt::Key_Shift, 16},   {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},     {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},  {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},    {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},     {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},      {Qt::Key_Up, 38},      {Qt::Key_Right, 39},    {Qt::Key_Down, 40},
    {Qt::Key_Insert, 45},    {Qt::Key_Delete, 46},  {Qt::Key_Print, 44},    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145}, {Qt::Key_Slash, 191},   {Qt::Key_Question, 191},
}};

} // namespace

int windowsKeyCode(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return qtKey; // the same codes as their characters
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        // The function keys are consecutive on both sides: F5 gives 112 + 4 = 116.
        return 112 + (qtKey - Qt::Key_F1);
    }
    for (const auto& [key, code] : namedKeys) {
        if (key == qtKey) {
            return code;
        }
    }
    return 0;
}

int windowsKeyCode(const QKeyEvent& event)
{
    return windowsKeyCode(event.key());
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    // Shift with Ctrl gives 1 + 2 = 3.
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) + (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) +
           (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

} // namespace platform::ui
