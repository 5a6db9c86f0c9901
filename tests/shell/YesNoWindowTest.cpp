/*
 * Puts yes/no and OK/Cancel questions on screen and checks the answer each returns, and in places
 * the caption, the question text and what is spoken. A question blocks until it is answered, so a
 * test first queues its action with whenShown and only then makes the call. The action runs inside
 * the window's own event loop and stores what it sees in locals of the test, which are compared
 * once the call has returned.
 */
#include "shell/basspeak.h"
#include "shell/frmyesno.h"
// moc cannot read the C++20 headers behind the state; it needs none of them.
#ifndef Q_MOC_RUN
#include "shell/ShellState.h"
#include "platform/speech/VoiceRecorder.h"
#endif

#include "tests/support/ModalWindow.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using testsupport::whenShown;

class YesNoWindowTest : public QObject {
    Q_OBJECT

    // No test speaks aloud.
    platform::speech::VoiceRecorder recorder;

private slots:
    void init() { shell::resetShellState(); }

    void speechModeAsksInTheProgramsOwnWindow()
    {
        // Qt Test runs all slots on one object, so the recorder still holds what earlier tests
        // spoke; front() below is this question only after a clear.
        recorder.clear();
        shell::shellState().SpeechEnabled = -1;
        QString caption;
        QString text;
        whenShown([&](QWidget& window) {
            // Handles pending events, focus changes among them, before the click ends the
            // question.
            QApplication::processEvents();
            caption = window.windowTitle();
            text = window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
            QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmd(0)")), Qt::LeftButton);
        });
        QCOMPARE(shell::VelYesNoMsg("Delete the file?", shell::vbYesNo + shell::vbQuestion, "Warning"), shell::vbYes);
        QCOMPARE(caption, QStringLiteral("Warning"));
        QCOMPARE(text, QStringLiteral("Delete the file?"));
        // The question speaks when its text takes the focus.
        QVERIFY(recorder.spokenTexts().size() >= 1);
        QCOMPARE(recorder.spokenTexts().front(), std::string("Delete the file?"));
    }

    void noButtonAndTabSpeaksTheButton()
    {
        recorder.clear();
        shell::shellState().SpeechEnabled = -1;
        std::string spokenOnFocus;
        whenShown([&](QWidget& window) {
            auto* no = window.findChild<QPushButton*>(QStringLiteral("cmd(1)"));
            no->setFocus();
            // Copied before the key press: Space answers the question, and the latest text must
            // still be the one spoken on the focus change.
            spokenOnFocus = recorder.spokenTexts().back();
            QTest::keyClick(no, Qt::Key_Space);
        });
        QCOMPARE(shell::frmyesno::load_form("Go?", "Warning"), shell::vbNo);
        QCOMPARE(QString::fromStdString(spokenOnFocus), QStringLiteral("No"));
    }

    void closingWithoutAButtonIsNo()
    {
        whenShown([](QWidget& window) { window.close(); });
        QCOMPARE(shell::frmyesno::load_form("Go?", "Warning"), shell::vbNo);
    }

    void okCancelFormInSpeechMode()
    {
        shell::shellState().SpeechEnabled = -1;
        QString caption;
        whenShown([&](QWidget& window) {
            auto* ok = window.findChild<QPushButton*>(QStringLiteral("cmd(0)"));
            caption = ok->text();
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        QCOMPARE(shell::VelOKCancelMsg("Go on?", 0, "Warning"), shell::vbOK);
        QCOMPARE(caption, QStringLiteral("OK"));
    }
};

QTEST_MAIN(YesNoWindowTest)
#include "YesNoWindowTest.moc"
