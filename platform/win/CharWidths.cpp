/*
 * Measures text in screen pixels, one character at a time.
 */
#include "platform/win/CharWidths.h"

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QString>

namespace platform::win {

int charWidth(const QFont& font, char32_t character)
{
    return QFontMetrics(font).horizontalAdvance(QString::fromUcs4(&character, 1));
}

int textWidth(const QFont& font, std::string_view utf8)
{
    const QFontMetrics metrics(font);
    int width = 0;
    // Goes by code points, not UTF-16 units, so a character stored as a surrogate pair is measured
    // once and whole. Empty text gives 0.
    for (const uint code : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4()) {
        const char32_t character = code;
        width += metrics.horizontalAdvance(QString::fromUcs4(&character, 1));
    }
    return width;
}

} // namespace platform::win
