/*
 * Drives a tab strip widget through its setters and through simulated keys and clicks, and watches
 * the results in its state and its signals. Captions go through an addressed tab, a cursor
 * separate from the active tab, so a test sets the address first and then reads or writes the
 * caption. Most tests share a fixture with three captioned tabs; the focus test builds its own
 * window because focus needs a second widget to come from. The last test checks the translation of
 * Qt keys to Windows key codes, the same numbers the strip reports when a key is released.
 */
#include "platform/ui/KeyCodes.h"
#include "platform/ui/TabStrip.h"

#include "ControlTestApplication.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace pu = platform::ui;

namespace {

class TabStripTest : public testing::Test {
protected:
    // A QWidget cannot be built without an application, and the strip is a member built anew for
    // each test, so the application has to exist before the first fixture object.
    static void SetUpTestSuite() { pu::testing::ensureApplication(); }

    void SetUp() override
    {
        strip.setCount(3);
        for (int tab = 0; tab < 3; ++tab) {
            // setCaption() has no index of its own, so each tab is addressed before it is named.
            // The tabs become "Tab 1" to "Tab 3", and the address is left on tab 2.
            strip.setAddressedTab(tab);
            strip.setCaption(QStringLiteral("Tab %1").arg(tab + 1));
        }
        strip.resize(400, 30);
        strip.show();
        strip.setFocus();
    }

    pu::TabStrip strip;
};

TEST_F(TabStripTest, TheAddressedTabCarriesTheCaptionReadAndSet)
{
    EXPECT_EQ(strip.count(), 3);
    strip.setAddressedTab(1);
    EXPECT_EQ(strip.caption(), "Tab 2");
    strip.setCaption("Admission --->");
    EXPECT_EQ(strip.tabText(1), "Admission --->");
    // An address past the end is accepted: the caption then reads as empty, and writing one is
    // dropped without adding a tab.
    strip.setAddressedTab(7);
    EXPECT_EQ(strip.caption(), "");
    strip.setCaption("nowhere");
    EXPECT_EQ(strip.count(), 3);

    strip.setCount(1);
    EXPECT_EQ(strip.count(), 1);
    EXPECT_EQ(strip.tabText(0), "Tab 1");
    // Tabs are dropped from the end together with their captions, so the tab that comes back at
    // index 1 is blank and does not remember "Admission --->".
    strip.setCount(2);
    EXPECT_EQ(strip.tabText(1), "");
}

TEST_F(TabStripTest, SettingTheActiveTabAnnouncesIt)
{
    QSignalSpy active(&strip, &pu::TabStrip::becameActive);
    strip.setActive(2);
    EXPECT_EQ(strip.active(), 2);
    ASSERT_EQ(active.count(), 1);
    EXPECT_EQ(active.at(0).at(0).toInt(), 2);
    strip.setActive(5);
    EXPECT_EQ(strip.active(), 2) << "a tab that does not exist is not made active";
    EXPECT_EQ(active.count(), 1);
}

TEST_F(TabStripTest, ColoursArePerTab)
{
    // Colours take the tab index directly and do not depend on the addressed tab.
    strip.setTabColours(1, QColor(0, 255, 255), QColor(Qt::black));
    EXPECT_EQ(strip.tabBackColour(1), QColor(0, 255, 255));
    EXPECT_EQ(strip.tabTextColour(1), QColor(Qt::black));
    EXPECT_FALSE(strip.tabBackColour(0).isValid()) << "untouched tabs keep the style's face";
    // Going from three tabs to two removes tab 2; the colours of the surviving tab 1 must stay.
    strip.setCount(2);
    EXPECT_EQ(strip.tabBackColour(1), QColor(0, 255, 255));
}

// One key press with what keyReleased should carry. The shift value is a sum of bits, 1 for Shift
// and 2 for Control, and activeAfter is counted from a start on tab 1.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int code;
    int shift;
    int activeAfter;
};

class TabStripKeyTest : public TabStripTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(TabStripKeyTest, KeysReleasedOnTheStripAreReportedWithTheirCodes)
{
    const KeyCase& c = GetParam();
    // Starting in the middle leaves room on both sides, so Left can be seen to reach 0 and Right
    // to reach 2.
    strip.setActive(1);
    QSignalSpy released(&strip, &pu::TabStrip::keyReleased);
    QTest::keyClick(&strip, c.key, c.modifiers);
    // A modifier is a key of its own and is released after the key it modified.
    const int modifierKeys = c.modifiers == Qt::NoModifier ? 0 : 1;
    ASSERT_EQ(released.count(), 1 + modifierKeys);
    // Entry 0 is the key itself; the release of a held modifier, if there is one, is the second
    // entry.
    EXPECT_EQ(released.at(0).at(0).toInt(), c.code);
    EXPECT_EQ(released.at(0).at(1).toInt(), c.shift);
    EXPECT_EQ(strip.active(), c.activeAfter);
}

// Of these keys just the arrows move the active tab. Control with Tab is reported as code 9 with
// shift 2 but leaves tab 1 active.
INSTANTIATE_TEST_SUITE_P(Keys, TabStripKeyTest,
                         testing::Values(KeyCase{Qt::Key_Space, Qt::NoModifier, 32, 0, 1},
                                         KeyCase{Qt::Key_Return, Qt::NoModifier, 13, 0, 1},
                                         KeyCase{Qt::Key_Left, Qt::NoModifier, 37, 0, 0},
                                         KeyCase{Qt::Key_Right, Qt::NoModifier, 39, 0, 2},
                                         KeyCase{Qt::Key_F1, Qt::NoModifier, 112, 0, 1},
                                         KeyCase{Qt::Key_A, Qt::ShiftModifier, 65, 1, 1},
                                         KeyCase{Qt::Key_Tab, Qt::ControlModifier, 9, 2, 1}));

TEST_F(TabStripTest, TheArrowsStopAtTheEnds)
{
    QTest::keyClick(&strip, Qt::Key_Left);
    EXPECT_EQ(strip.active(), 0);
    // Tab 2 is the last of three, so Right must stay there and not wrap round to 0.
    strip.setActive(2);
    QTest::keyClick(&strip, Qt::Key_Right);
    EXPECT_EQ(strip.active(), 2);
}

TEST_F(TabStripTest, AClickOnATabMakesItActiveAndIsReported)
{
    QSignalSpy clicked(&strip, &pu::TabStrip::clicked);
    QSignalSpy active(&strip, &pu::TabStrip::becameActive);
    QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, strip.tabRect(2).center());
    EXPECT_EQ(strip.active(), 2);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(active.count(), 1);
    // The fixture makes the strip 400 wide, and three short captions leave x = 395 free. With
    // longer captions this point could fall on a tab.
    QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(395, 15));
    EXPECT_EQ(clicked.count(), 1) << "a click beside the tabs is no click on a tab";
}

TEST(TabStripFocusTest, TheFocusIsReported)
{
    pu::testing::ensureApplication();
    QWidget window;
    // The window owns both children and deletes them, so they are not deleted here.
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    auto* strip = new pu::TabStrip(&window);
    strip->setCount(2);
    window.show();
    window.activateWindow();
    // A widget receives focus events once its window is active, so the test cannot go on before
    // that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    // The focus is first parked on the other widget and the spy attached afterwards, so that the
    // one signal counted comes from the setFocus() below.
    QSignalSpy focused(strip, &pu::TabStrip::focusReceived);
    strip->setFocus();
    EXPECT_EQ(focused.count(), 1);
}

TEST(KeyCodesTest, QtKeysHaveTheDesignedWindowsCodes)
{
    EXPECT_EQ(pu::windowsKeyCode(Qt::Key_F1), 112);
    EXPECT_EQ(pu::windowsKeyCode(Qt::Key_F12), 123);
    // The keypad's Enter shares code 13 with Return.
    EXPECT_EQ(pu::windowsKeyCode(Qt::Key_Enter), 13);
    EXPECT_EQ(pu::windowsKeyCode(Qt::Key_Up), 38);
    EXPECT_EQ(pu::windowsKeyCode(Qt::Key_Down), 40);
    EXPECT_EQ(pu::windowsKeyCode(Qt::Key_Delete), 46);
    EXPECT_EQ(pu::windowsKeyCode(Qt::Key_Z), 90);
    EXPECT_EQ(pu::windowsKeyCode(Qt::Key_7), 55);
    // A key without a code gives 0.
    EXPECT_EQ(pu::windowsKeyCode(Qt::Key_Launch0), 0);
    // Shift counts 1 and Alt counts 4, so together they give 5.
    EXPECT_EQ(pu::shiftState(Qt::ShiftModifier | Qt::AltModifier), 5);
}

} // namespace
