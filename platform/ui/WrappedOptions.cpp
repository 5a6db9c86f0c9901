/*
 * Paints radio buttons and check boxes with a wrapped caption and makes their whole area
 * clickable. Both classes fill a style option from their own state and hand it to paintWrapped
 * with the indicator and metrics of their kind, so the layout is shared. Only the check box also
 * changes how a click moves its state.
 */
#include "platform/ui/WrappedOptions.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace platform::ui {

namespace {

// The indicator in the top left corner and the caption wrapped in the rest of the control.
void paintWrapped(QAbstractButton& button, const QStyleOptionButton& option, QStyle::PrimitiveElement indicator,
                  QStyle::PixelMetric width, QStyle::PixelMetric height)
{
    QStylePainter painter(&button);
    // A copy, so that the indicator gets its own rectangle while option keeps the full one for the
    // metric queries.
    QStyleOptionButton mark = option;
    const int markWidth = button.style()->pixelMetric(width, &option, &button);
    const int markHeight = button.style()->pixelMetric(height, &option, &button);
    const int lineHeight = button.fontMetrics().height();
    // Centres the indicator on the first caption line: a line of 20 and a mark of 14 put it at 3.
    // A mark taller than the line would give a negative top, so it stays at 0.
    mark.rect = QRect(0, std::max(0, (lineHeight - markHeight) / 2), markWidth, markHeight);
    painter.drawPrimitive(indicator, mark);
    const int spacing = button.style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, &button);
    const QRect text = button.rect().adjusted(markWidth + spacing, 0, 0, 0);
    // A disabled caption halfway between the text and the background, legible on any face.
    const QPalette& palette = button.palette();
    QColor ink = palette.color(QPalette::Active, QPalette::WindowText);
    if (!button.isEnabled()) {
        // The parent's window colour is taken as the face behind the caption; a button without a
        // parent uses its own palette.
        const QColor face = button.parentWidget() != nullptr ? button.parentWidget()->palette().color(QPalette::Window)
                                                             : palette.color(QPalette::Window);
        // Averages each channel: black text on a face of 240 gives 120.
        ink = QColor((ink.red() + face.red()) / 2, (ink.green() + face.green()) / 2, (ink.blue() + face.blue()) / 2);
    }
    painter.setPen(ink);
    // A line a little taller than the control still shows.
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip;
    painter.drawText(text, flags, button.text());
    if (button.hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(&button);
        // Measured with the same rectangle and flags as the drawing, so the frame fits the lines
        // as they were wrapped.
        focus.rect = painter.boundingRect(text, flags, button.text());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace

void WrappedRadioButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    paintWrapped(*this, option, QStyle::PE_IndicatorRadioButton, QStyle::PM_ExclusiveIndicatorWidth,
                 QStyle::PM_ExclusiveIndicatorHeight);
}

bool WrappedRadioButton::hitButton(const QPoint& position) const
{
    // The style's own click area need not cover the wrapped lines, so the full rectangle counts.
    return rect().contains(position);
}

void WrappedCheckBox::nextCheckState()
{
    // Replaces the base class cycle, which in a tristate box passes through the partially checked
    // state. That state is not Checked, so a click on it gives Checked.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void WrappedCheckBox::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    paintWrapped(*this, option, QStyle::PE_IndicatorCheckBox, QStyle::PM_IndicatorWidth,
                 QStyle::PM_IndicatorHeight);
}

bool WrappedCheckBox::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

} // namespace platform::ui
