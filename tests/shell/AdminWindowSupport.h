#pragma once

// What the tests of the administration windows share: an installation with its databases open as
// after start-up, a logged-on user, and running a modal window with the test's steps.

#include "KeshFixture.h"

#include "shell/ShellState.h"

#include <QApplication>
#include <QDialog>
#include <QInputDevice>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

namespace shell::test {

// The test program's application object is a static that lives until the program exits. The list of
// input devices that mouse and key events register must outlive it, so it is made first, before
// any test makes the application.
inline const bool inputDevicesBeforeTheApplication = [] {
    QInputDevice::devices();
    return true;
}();

// The control of the window by its name; a failed expectation when it is missing.
template <class T>
T* control(const QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Runs the steps on the next modal window once it is shown, then ends it if the steps did not,
// so that a failed check cannot leave the test waiting. Several calls queue up for nested windows.
inline void whenShown(std::function<void(QDialog&)> steps)
{
    QTimer::singleShot(0, [steps = std::move(steps)] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (window == nullptr) {
            ADD_FAILURE() << "no modal window is shown";
            return;
        }
        QApplication::setActiveWindow(window);
        steps(*window);
        if (window->isVisible()) {
            ADD_FAILURE() << window->objectName().toStdString() << " was left open";
            window->done(QDialog::Rejected);
        }
    });
}

class AdminWindowTest : public KeshFixture {
protected:
    AdminWindowTest()
    {
        ShellState& state = shellState();
        state.AppPath = appFolder();
        state.MySession->datastorepath = storeFolder();
        state.DictionaryDb = platform::dao::OpenDatabase(appFolder() + "KESHDICT.MDB");
        state.DataDb = platform::dao::OpenDatabase(storeFolder() + "KESH.MDB");
        state.TrackingDb = platform::dao::OpenDatabase(storeFolder() + "KESHTRACK.MDB");
        state.ArchiveDb = platform::dao::OpenDatabase(storeFolder() + "KESHARCH.MDB");
        logOn(AdminId, "S;");
    }

    // The user as start-up and the login leave the session.
    static void logOn(const std::string& userId, const std::string& tag)
    {
        shellState().CurrentUserId = userId;
        shellState().MySession->UserTag = tag;
    }
};

} // namespace shell::test
