/*
 * Adds a picture and a key release signal to a push button, keeping the icon size tied to the
 * button size.
 */
#include "platform/ui/ThreeDButton.h"

#include "platform/ui/KeyCodes.h"

#include <QIcon>
#include <QKeyEvent>

namespace platform::ui {

ThreeDButton::ThreeDButton(QWidget* parent)
    : QPushButton(parent)
{
    // In a dialog a push button is otherwise auto-default, and Return could press it whenever it
    // has the focus.
    setAutoDefault(false);
}

void ThreeDButton::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    setIcon(QIcon(picture));
    // Leaves 3 pixels on each side: a button of 30 by 30 gets an icon area of 24 by 24.
    // resizeEvent repeats this when the size changes.
    setIconSize(size() - QSize(6, 6));
}

void ThreeDButton::keyReleaseEvent(QKeyEvent* event)
{
    QPushButton::keyReleaseEvent(event);
    if (!event->isAutoRepeat()) {
        emit keyReleased(windowsKeyCode(*event), shiftState(event->modifiers()));
    }
}

void ThreeDButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    if (!picture_.isNull()) {
        setIconSize(size() - QSize(6, 6));
    }
}

} // namespace platform::ui
