/*
 * Shows Qt's wait cursor for as long as an object of this class lives.
 */
#include "validation/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace validation {

WaitCursor::WaitCursor()
{
    // The cast gives null when there is no application object or only one without a user
    // interface; no cursor is set then.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        shown_ = true;
    }
}

WaitCursor::~WaitCursor()
{
    // Qt stacks override cursors, so a restore without a matching set would remove someone else's.
    if (shown_) {
        QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace validation
