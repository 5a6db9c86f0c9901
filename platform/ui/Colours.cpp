#include "platform/ui/Colours.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform::ui {

namespace {

QPalette::ColorRole roleOf(std::uint32_t index)
{
    switch (index) {
    case 5: // window
        return QPalette::Base;
    case 6: // window frame
        return QPalette::Shadow;
    case 8: // window text
        return QPalette::Text;
    case 13: // highlight
        return QPalette::Highlight;
    case 14: // highlighted text
        return QPalette::HighlightedText;
    case 16: // button shadow
        return QPalette::Dark;
    case 17: // grey text
        return QPalette::PlaceholderText;
    case 18: // button text
        return QPalette::ButtonText;
    case 20: // button highlight
        return QPalette::Light;
    case 23: // tool-tip text
        return QPalette::ToolTipText;
    case 24: // tool-tip background
        return QPalette::ToolTipBase;
    default: // 15 button face and the rest
        return QPalette::Button;
    }
}

} // namespace

bool isSystemColour(std::int32_t number)
{
    return (static_cast<std::uint32_t>(number) & 0x80000000u) != 0;
}

QColor windowsColour(std::int32_t number)
{
    const auto bits = static_cast<std::uint32_t>(number);
    if (isSystemColour(number)) {
        return QGuiApplication::palette().color(roleOf(bits & 0xFFu));
    }
    return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                  static_cast<int>((bits >> 16) & 0xFFu));
}

} // namespace platform::ui
