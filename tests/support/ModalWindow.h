#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// Runs action on the modal window once it is shown; the window is closed afterwards in any case,
// so that a failed check cannot leave the test waiting.
inline void whenShown(std::function<void(QWidget&)> action)
{
    QTimer::singleShot(0, [action = std::move(action)] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr) {
            return;
        }
        QApplication::setActiveWindow(window);
        action(*window);
        window->close();
    });
}

} // namespace testsupport
