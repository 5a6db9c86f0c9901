// The case-mix view offscreen: the seven values in disabled boxes, Close as the only control that
// takes the focus, what it speaks in speech mode (and that it is silent otherwise), the F1 note.

#include "casemix/CMGTARVOdll.h"
#include "casemix/TARVOCMG.h"
#include "casemix/frmCMG.h"
#include "platform/speech/VoiceRecorder.h"
#include "platform/ui/Responder.h"
#include "shell/ShellState.h"
#include "shell/basspeak.h"

#include "tests/support/ModalWindow.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ApplicationEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using testsupport::whenShown;

::testing::Environment* const environment = testsupport::addApplicationEnvironment(shell::resetShellState);

// The recorder and the responder are built anew for each test and SetUp resets the shell state, so
// a speech flag or folder set by one test doesn't reach the next.
class CaseMixView : public ::testing::Test {
protected:
    platform::speech::VoiceRecorder recorder;
    platform::ui::Responder responder;

    void SetUp() override { shell::resetShellState(); }

    // Shows the values and gives back what was spoken while the window was open.
    std::vector<std::string> spokenWhileShown(const std::string& cmg, std::function<void(QWidget&)> more = {})
    {
        // Texts of an earlier display are dropped first, so a test that shows the window twice
        // gets back only what the latest display spoke.
        recorder.clear();
        // The action is handed over before do_view_CMG is called, because it has to run while that
        // call still has the window open.
        whenShown([more](QWidget& window) {
            // Pending events are handled first: speech hangs on Close taking the focus, so the
            // focus change has to be delivered before more acts on the window.
            QApplication::processEvents();
            if (more)
                more(window);
        });
        casemix::do_view_CMG(cmg, "V02.20", "00", "39", "20", "64", "2.2.0");
        return recorder.spokenTexts();
    }
};

TEST_F(CaseMixView, SpeaksTheSevenValuesWhenCloseTakesTheFocus)
{
    // -1 is the on value of the flag and 0 the off value; both are set outright rather than left
    // to what the reset gives.
    shell::shellState().SpeechEnabled = -1;
    // The code is spelled out, each character followed by a blank, so "A0103" becomes "A 0 1 0 3 "
    // with a blank before the comma. Motor (39) is passed before cognitive (20) but spoken after
    // it; the two differ, so a mix-up would show.
    EXPECT_EQ(spokenWhileShown("A0103"),
              std::vector<std::string>{"CMG Code:A 0 1 0 3 , CMG Version:V02.20, Error code:00, DLL Version:2.2.0, "
                                       "Cognitive:20, Motor:39, Age:64,  OK to continue."});
    // An empty code is spoken as "not entered"; the other six values are unchanged.
    EXPECT_EQ(spokenWhileShown(""),
              std::vector<std::string>{"CMG Code:not entered, CMG Version:V02.20, Error code:00, DLL Version:2.2.0, "
                                       "Cognitive:20, Motor:39, Age:64,  OK to continue."});
}

TEST_F(CaseMixView, IsSilentWithSpeechOff)
{
    shell::shellState().SpeechEnabled = 0;
    EXPECT_TRUE(spokenWhileShown("A0103").empty());
}

TEST_F(CaseMixView, ShowsTheValuesReadOnlyWithCloseAsItsOnlyControl)
{
    // The window is read inside the action and judged only after do_view_CMG has returned, so
    // these locals carry the findings out of the display.
    QString title;
    Qt::WindowFlags flags;
    std::map<std::string, std::pair<std::string, bool>> boxes;
    QString closeCaption;
    bool closeHasFocus = false;
    whenShown([&](QWidget& window) {
        QApplication::processEvents();
        title = window.windowTitle();
        flags = window.windowFlags();
        // Boxes are found by object name, so a box renamed in the form has to be renamed here and
        // in the expected map too.
        for (const char* name : {"txtCMG", "txtCMGVer", "txtCMGErrorcode", "txtDLLVer", "txtCognitive", "txtMotor", "txtAge"}) {
            auto* box = window.findChild<QLineEdit*>(QString::fromLatin1(name));
            boxes[name] = {box->text().toStdString(), box->isEnabled()};
        }
        auto* close = window.findChild<QPushButton*>(QStringLiteral("cmdClose"));
        closeCaption = close->text();
        closeHasFocus = close->hasFocus();
        // The click comes last, since it ends the display; text, enabled state and focus have been
        // read by then.
        QTest::mouseClick(close, Qt::LeftButton);
    });
    casemix::do_view_CMG("A1404", "V01.00", "00", "39", "15", "64", "1.0.0");
    EXPECT_EQ(title, QStringLiteral("View CMG"));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    const std::map<std::string, std::pair<std::string, bool>> expected = {
        {"txtCMG", {"A1404", false}},   {"txtCMGVer", {"V01.00", false}}, {"txtCMGErrorcode", {"00", false}},
        {"txtDLLVer", {"1.0.0", false}}, {"txtCognitive", {"15", false}},  {"txtMotor", {"39", false}},
        {"txtAge", {"64", false}}};
    EXPECT_EQ(boxes, expected);
    EXPECT_EQ(closeCaption, QStringLiteral("Close"));
    EXPECT_TRUE(closeHasFocus);
    // The button ended the display: no window is left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// View_QUILLET_CMG reads the speech setting of the library's settings first: the window speaks as
// KESH.INI says now, whatever the flag was before.
TEST_F(CaseMixView, TheClassReadsTheSpeechSettingBeforeShowing)
{
    // The settings file has to be in place, and QUILLET_WINDIR has to point above its KESHPRINT
    // folder, before View_QUILLET_CMG is called.
    testsupport::TempFolder windows;
    ::setenv("QUILLET_WINDIR", windows.path().c_str(), 1);
    std::filesystem::create_directories(windows / "KESHPRINT");
    std::ofstream(windows.path() / "KESHPRINT" / "KESH.INI") << "[KESH]\r\nSAPI=YES\r\n";
    // Speech starts as off, so the -1 found afterwards can only come from SAPI=YES in the file.
    shell::shellState().SpeechEnabled = 0;
    casemix::TARVOCMG cmg;
    std::string folder = "/opt/quillet";
    recorder.clear();
    whenShown([](QWidget&) { QApplication::processEvents(); });
    cmg.View_QUILLET_CMG("A0103", "V02.20", "00", "39", "20", "64", folder, "2.2.0");
    ::unsetenv("QUILLET_WINDIR");
    EXPECT_EQ(shell::shellState().SpeechEnabled, -1);
    // The folder was passed without a final slash and is kept with one: "/opt/quillet" becomes
    // "/opt/quillet/".
    EXPECT_EQ(cmg.applicationFolder(), "/opt/quillet/");
    EXPECT_EQ(recorder.spokenTexts(),
              std::vector<std::string>{"CMG Code:A 0 1 0 3 , CMG Version:V02.20, Error code:00, DLL Version:2.2.0, "
                                       "Cognitive:20, Motor:39, Age:64,  OK to continue."});
}

TEST_F(CaseMixView, BelongsToTheCallersActiveWindow)
{
    QWidget caller;
    caller.show();
    // do_view_CMG is given no parent, so the caller must already be the active window, with its
    // events handled, when the call starts.
    QApplication::setActiveWindow(&caller);
    QApplication::processEvents();
    QWidget* owner = nullptr;
    whenShown([&](QWidget& window) { owner = window.parentWidget(); });
    casemix::do_view_CMG("A0103", "V02.20", "00", "39", "20", "64", "2.2.0");
    EXPECT_EQ(owner, &caller);
}

TEST_F(CaseMixView, FOneInSpeechModeShowsTheSpokenHelpNote)
{
    shell::shellState().SpeechEnabled = -1;
    shell::shellState().AppPath = "/opt/quillet/";
    // The answer is laid ready beforehand, because the note comes up while spokenWhileShown is
    // still running.
    responder.answer(platform::ui::Answer::Ok);
    spokenWhileShown("A0103", [](QWidget& window) {
        // Only the release of F1 is sent, so the note has to hang on the key's release and not on
        // its press.
        QTest::keyRelease(window.findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::Key_F1);
    });
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, shell::GetSAPIHelpFileMsg());
    EXPECT_NE(responder.shown()[0].text.find("/opt/quillet/keshhelp32.hlp"), std::string::npos);
    EXPECT_EQ(responder.shown()[0].title, "Warning");

    // With speech off F1 shows nothing.
    shell::shellState().SpeechEnabled = 0;
    spokenWhileShown("A0103", [](QWidget& window) {
        QTest::keyRelease(window.findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::Key_F1);
    });
    // The responder keeps its list over both displays, so a count still at 1 means that the second
    // F1 added nothing.
    EXPECT_EQ(responder.shown().size(), 1u);
}

} // namespace
