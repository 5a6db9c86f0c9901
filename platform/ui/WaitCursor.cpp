/*
 * Shows the wait cursor for the lifetime of an object.
 */
#include "platform/ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform::ui {

WaitCursor::WaitCursor()
{
    // The cast gives null both without an application object and with a console-only one; shown_
    // then stays false and nothing is restored.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        shown_ = true;
    }
}

WaitCursor::~WaitCursor()
{
    if (shown_) {
        QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace platform::ui
