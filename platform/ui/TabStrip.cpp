/*
 * Extends a tab bar with its own back colours and with signals for focus, activation, keys and
 * clicks. The colours live in backs_, one entry per tab, which tabInserted and tabRemoved keep in
 * step with the bar and paintEvent reads. Activation by mouse, key or code arrives through
 * currentChanged and leaves as becameActive.
 */
#include "platform/ui/TabStrip.h"

#include "platform/ui/KeyCodes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace platform::ui {

TabStrip::TabStrip(QWidget* parent)
    : QTabBar(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setDrawBase(false);
    setExpanding(false);
    connect(this, &QTabBar::currentChanged, this, [this](int tab) {
        // The bar reports -1 when its last tab goes; that is no activation.
        if (tab >= 0) {
            emit becameActive(tab);
        }
    });
}

void TabStrip::setActive(int tab)
{
    if (tab >= 0 && tab < count()) {
        setCurrentIndex(tab);
    }
}

void TabStrip::setCount(int tabs)
{
    // Adding the first tab or removing the current one changes the current index; the blocker
    // keeps that from going out as becameActive.
    const QSignalBlocker quiet(this);
    // The second condition ends the loop at an empty strip when a negative count is asked for.
    while (count() > tabs && count() > 0) {
        removeTab(count() - 1);
    }
    while (count() < tabs) {
        addTab(QString());
    }
}

void TabStrip::setTabColours(int tab, const QColor& back, const QColor& text)
{
    if (tab < 0 || tab >= count()) {
        return;
    }
    // The range check against count() is enough here because backs_ has one entry per tab.
    backs_[static_cast<std::size_t>(tab)] = back;
    setTabTextColor(tab, text);
    // The base class knows nothing of backs_, so the repaint is asked for here.
    update();
}

QColor TabStrip::tabBackColour(int tab) const
{
    return tab >= 0 && tab < static_cast<int>(backs_.size()) ? backs_[static_cast<std::size_t>(tab)] : QColor();
}

void TabStrip::focusInEvent(QFocusEvent* event)
{
    QTabBar::focusInEvent(event);
    emit focusReceived();
}

void TabStrip::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        // At either end the step falls outside the strip and setActive ignores it, so the active
        // tab does not wrap round.
        setActive(currentIndex() + step);
        event->accept();
        return;
    }
    QTabBar::keyPressEvent(event);
}

void TabStrip::keyReleaseEvent(QKeyEvent* event)
{
    QTabBar::keyReleaseEvent(event);
    // A held key produces repeated release events; only the real release is reported.
    if (!event->isAutoRepeat()) {
        emit keyReleased(windowsKeyCode(*event), shiftState(event->modifiers()));
    }
}

void TabStrip::mouseReleaseEvent(QMouseEvent* event)
{
    QTabBar::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && tabAt(event->position().toPoint()) >= 0) {
        emit clicked();
    }
}

void TabStrip::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    for (int tab = 0; tab < count(); ++tab) {
        QStyleOptionTab option;
        initStyleOption(&option, tab);
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        const QColor back = tabBackColour(tab);
        if (back.isValid()) {
            // Filled after the shape and before the label, so the caption stays on top and the
            // tab's edge shows. A tab of 100 by 24 is filled 96 by 22 when active, down to its
            // bottom edge, and 96 by 21 otherwise.
            painter.fillRect(option.rect.adjusted(2, 2, -2, tab == currentIndex() ? 0 : -1), back);
        }
        painter.drawControl(QStyle::CE_TabBarTabLabel, option);
    }
}

void TabStrip::tabInserted(int index)
{
    // Insertion at the same index moves the colours of later tabs along with them; the invalid
    // colour means the style's own face.
    backs_.insert(backs_.begin() + index, QColor());
    QTabBar::tabInserted(index);
}

void TabStrip::tabRemoved(int index)
{
    if (index >= 0 && index < static_cast<int>(backs_.size())) {
        backs_.erase(backs_.begin() + index);
    }
    QTabBar::tabRemoved(index);
}

} // namespace platform::ui
