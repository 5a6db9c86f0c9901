/*
 * The tracking window is opened through frmtrack::load_form, operated with simulated keys and
 * clicks, and checked against the dictionary, the session and the stored system tag. Since the
 * window is modal, withWindow queues the steps on a timer before opening it, and they run inside
 * its event loop. Texts are copied to local variables during the steps and compared after the
 * window has closed. The constructor runs Main first, then gives the user the administrator right.
 */
#include "KeshFixture.h"

#include "shell/Settings.h"
#include "shell/basBrenlow.h"
#include "shell/frmtrack.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace shell::test {
namespace {

namespace dao = platform::dao;

class TrackingWindowTest : public KeshFixture {
protected:
    TrackingWindowTest()
    {
        Main(appFolder());
        // Main has to come first, as the session is set up there. The refusal test replaces this
        // tag with one that lacks the right.
        shellState().MySession->UserTag = "S;";
    }

    // Runs the steps on the tracking window while it is shown modally; it is closed afterwards
    // in any case.
    void withWindow(const std::function<void(frmtrack&)>& steps)
    {
        // Stays false when no tracking window appears. Without the check at the end, a window that
        // was refused would skip the steps and the test would pass.
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<frmtrack*>(QApplication::activeModalWidget());
            if (window == nullptr) {
                return;
            }
            shown = true;
            // Makes the window active so that widgets in it can take the keyboard focus.
            QApplication::setActiveWindow(window);
            steps(*window);
            // Steps may close the window themselves. If they do not, it is closed here, since
            // load_form does not return while the window is open.
            if (window->isVisible()) {
                window->close();
            }
        });
        frmtrack::load_form();
        EXPECT_TRUE(shown);
    }

    bool eventActive(int id)
    {
        // Reads the flag from the dictionary and not from the list, so a test sees whether a
        // switch was really stored.
        auto row = shellState().DictionaryDb.OpenRecordset("SELECT active FROM EVENTS WHERE ID = ?",
                                                          dao::dbOpenSnapshot, {dao::Variant(id)});
        return row.Fields("active").Value().toBool();
    }

    void setActiveFlag(int id, bool active)
    {
        shellState().DictionaryDb.Execute("UPDATE EVENTS SET active = ? WHERE ID = ?",
                                          {dao::Variant(active), dao::Variant(id)});
    }

    static QListWidget* list(frmtrack& window, const char* name)
    {
        return window.findChild<QListWidget*>(QString::fromLatin1(name));
    }
};

TEST_F(TrackingWindowTest, AUserWithoutTheAdministratorRightIsRefused)
{
    shellState().MySession->UserTag = "D;";
    expectMessages(1);
    // Called directly and not through withWindow, which would report the missing window as a
    // failure.
    frmtrack::load_form();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Only a systems administrator may change the tracking set-up."});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(TrackingWindowTest, ObjectsListTheirEventsWithTheirState)
{
    // Event 25 is USERADD. It is switched off before the window opens, so its state has to come
    // from the dictionary.
    setActiveFlag(25, false);
    QStringList objects;
    QStringList events;
    std::string prompt;
    withWindow([&](frmtrack& window) {
        QListWidget* lstObjects = list(window, "lstObjects");
        for (int i = 0; i < lstObjects->count(); ++i) {
            objects << lstObjects->item(i)->text();
        }
        // Rows count from 0, so this is Employee, and selecting it fills the list of events.
        // Enabled events carry (ENABLED) in the list and a disabled one carries nothing, while the
        // prompt spells out (DISABLED).
        lstObjects->setCurrentRow(3);
        QListWidget* lstEvents = list(window, "lstEvents");
        for (int i = 0; i < lstEvents->count(); ++i) {
            events << lstEvents->item(i)->text();
        }
        prompt = window.eventPrompt();
    });
    EXPECT_EQ(objects, (QStringList{"Patient", "Assessment", "Facility", "Employee"}));
    EXPECT_EQ(events, (QStringList{"USERADD - User added", "USERDELETE - User deleted (ENABLED)",
                                   "USERCHANGE - User changed (ENABLED)"}));
    EXPECT_EQ(prompt, "Scroll up or down to select an event or press space bar to toggle event to be enabled or "
                      "disabled for tracking. Selected event: USERADD - User added (DISABLED)");
}

TEST_F(TrackingWindowTest, TheSpaceBarAndTheMouseSwitchAnEventInTheDictionary)
{
    QString afterSpace;
    QString afterClick;
    withWindow([&](frmtrack& window) {
        list(window, "lstObjects")->setCurrentRow(0);
        QListWidget* lstEvents = list(window, "lstEvents");
        lstEvents->setFocus();
        QTest::keyClick(lstEvents, Qt::Key_Space);
        afterSpace = lstEvents->item(0)->text();
        // The rectangle is in coordinates of the viewport, so the click has to go there and not to
        // the list itself.
        const QRect second = lstEvents->visualItemRect(lstEvents->item(1));
        QTest::mouseClick(lstEvents->viewport(), Qt::LeftButton, {}, second.center());
        afterClick = lstEvents->item(1)->text();
    });
    EXPECT_EQ(afterSpace, QStringLiteral("PATADD - Patient added"));
    // The first two rows are events 1 and 2, and each was switched once. Event 3 stays active, so
    // neither the key nor the click touched another row.
    EXPECT_FALSE(eventActive(1));
    EXPECT_EQ(afterClick, QStringLiteral("PATDELETE - Patient deleted"));
    EXPECT_FALSE(eventActive(2));
    EXPECT_TRUE(eventActive(3));
    // The toggles stay although tracking itself was not changed.
    EXPECT_NE(readSystemTag().find("TRACKING;"), std::string::npos);
}

TEST_F(TrackingWindowTest, TheCheckBoxSwitchesTrackingForTheSessionAndTheInstallationOnClose)
{
    // Starts as true, so that false can only come from the group box itself.
    bool frameEnabled = true;
    withWindow([&](frmtrack& window) {
        auto* box = window.findChild<QCheckBox*>(QStringLiteral("chkEnableTrk"));
        EXPECT_TRUE(box->isChecked());
        // The click lands near the left edge, on the box itself, because a check box reacts only
        // on its mark and label, and the middle of a wide one may lie beyond them.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        frameEnabled = window.findChild<QGroupBox*>(QStringLiteral("frameTrack"))->isEnabled();
        // The session follows the click at once, while the window is still open. The stored tag is
        // checked only after closing.
        EXPECT_FALSE(shellState().MySession->TrackingEnabled);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
    });
    EXPECT_FALSE(frameEnabled);
    EXPECT_EQ(readSystemTag().find("TRACKING;"), std::string::npos);

    withWindow([&](frmtrack& window) {
        auto* box = window.findChild<QCheckBox*>(QStringLiteral("chkEnableTrk"));
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(window.findChild<QListWidget*>(QStringLiteral("lstObjects"))->isEnabled());
        // No close button is pressed this time. withWindow closes the window, and the tag has to
        // be stored that way as well.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    });
    EXPECT_TRUE(shellState().MySession->TrackingEnabled);
    EXPECT_NE(readSystemTag().find("TRACKING;"), std::string::npos);
}

TEST_F(TrackingWindowTest, PromptsOfEmptyLists)
{
    // ObjectID counts from 1 and list rows from 0, so object 3 is Facility in row 2. Its events
    // are deleted before the window opens, which leaves an object with an empty event list.
    shellState().DictionaryDb.Execute("DELETE FROM EVENTS WHERE ObjectID = 3");
    std::string objectPrompt;
    std::string eventPrompt;
    withWindow([&](frmtrack& window) {
        list(window, "lstObjects")->setCurrentRow(2);
        objectPrompt = window.objectPrompt();
        eventPrompt = window.eventPrompt();
    });
    EXPECT_EQ(objectPrompt,
              "Scroll up or down to select an object to modify events to track. Selected object: Facility ");
    EXPECT_EQ(eventPrompt, "No events to select");
}

} // namespace
} // namespace shell::test
