/*
 * Turns step counts into a percentage and paints it as a sunken bar with centred text.
 * showProgress() stores the percentage, and paintEvent() draws from that stored value alone.
 */
#include "exchange/ProgressPicture.h"

#include <QPainter>

#include <algorithm>

namespace exchange {

int progressPercent(std::int64_t done, std::int64_t total)
{
    if (total <= 0) {
        return 100;
    }
    const std::int64_t left = total - std::clamp<std::int64_t>(done, 0, total);
    // Truncation applies to the share still left, so the result rounds up: 1 of 3 leaves 2, 200 /
    // 3 is 66, giving 34.
    return static_cast<int>(std::clamp<std::int64_t>(100 - left * 100 / total, 0, 100));
}

ProgressPicture::ProgressPicture(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setProperty("tag", 0);
}

void ProgressPicture::showProgress(std::int64_t done, std::int64_t total)
{
    const int percent = progressPercent(done, total);
    if (percent == percent_) {
        return;
    }
    percent_ = percent;
    setProperty("tag", percent);
    // repaint() paints at once, so the bar moves even while a long job keeps the event loop
    // waiting.
    repaint();
}

QSize ProgressPicture::sizeHint() const
{
    return {300, fontMetrics().height() + 10};
}

void ProgressPicture::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    const QString text = QString::number(percent_) + QLatin1Char('%');
    const QColor bar = palette().color(QPalette::Highlight);
    const QColor barText = palette().color(QPalette::HighlightedText);
    const QColor ground = palette().color(QPalette::Base);
    const QColor groundText = palette().color(QPalette::Text);

    painter.fillRect(inside, ground);
    painter.setPen(groundText);
    painter.drawText(inside, Qt::AlignCenter, text);

    QRect filled = inside;
    filled.setWidth(inside.width() * percent_ / 100);
    // The text is drawn a second time, clipped to the bar, which inverts just the covered part.
    painter.setClipRect(filled);
    painter.fillRect(filled, bar);
    painter.setPen(barText);
    painter.drawText(inside, Qt::AlignCenter, text);
}

} // namespace exchange
