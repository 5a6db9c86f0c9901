// moc cannot read the C++20 headers behind these; it needs none of them.
#ifndef Q_MOC_RUN
#include "equations/KORLAPostProcess.h"
#include "platform/speech/VoiceRecorder.h"
#include "shell/ShellState.h"
#endif

#include "tests/support/ModalWindow.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <string>
#include <vector>

using testsupport::whenShown;

namespace {

// Replaces the dialog in a test: it keeps a copy of each request and answers true at once, so
// nobody has to close a window.
class RecordingWindow : public equations::WarningsWindow {
public:
    std::vector<equations::WarningsShown> shown;
    bool showWarnings(const equations::WarningsShown& warnings) override
    {
        shown.push_back(warnings);
        return true;
    }
};

// The screen hook is not reached by the display of collected warnings.
class UnusedHook : public equations::ScreenPostProcessHook {
public:
    std::vector<std::string> GeneralPostProcessorScreenCall(const std::string&, const std::string&,
                                                            const std::string&) override
    {
        // qFatal ends the whole test program, so a stray call cannot pass unnoticed; it does not
        // return either, which is why there is no return value here.
        qFatal("the screen hook was called");
    }
};

// A window without a child named list1 yields an empty list, so it fails the comparison in the
// test instead of crashing on a null pointer.
QStringList itemsOf(QWidget& window)
{
    QStringList items;
    auto* list = window.findChild<QListWidget*>(QStringLiteral("list1"));
    for (int row = 0; list != nullptr && row < list->count(); ++row) {
        items << list->item(row)->text();
    }
    return items;
}

} // namespace

class KORLAPostProcessTest : public QObject {
    Q_OBJECT

    platform::speech::VoiceRecorder recorder;
    UnusedHook hook;

private slots:
    // QtTest runs init and cleanup around every test function and data row. SpeechEnabled is
    // global, so without the resets the -1 of one row would still hold in the next test.
    void init() { shell::resetShellState(); }
    void cleanup() { shell::resetShellState(); }

    void collectedWarningsAreShownFromTheSecondElement_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("returnToDataEntry");
        QTest::newRow("continue") << "MhCommand3" << false;
        QTest::newRow("return to data entry") << "MhCommand1" << true;
    }
    void collectedWarningsAreShownFromTheSecondElement()
    {
        QFETCH(QString, press);
        QFETCH(bool, returnToDataEntry);
        equations::FOPOSTPROCWindow window;
        equations::KORLAPostProcess post(window, hook);
        QStringList items;
        QString caption;
        // The callback has to be set up before the warnings are displayed, because the click
        // inside it decides what that call returns. It reads the texts first, while the window is
        // still open.
        whenShown([&](QWidget& shown) {
            items = itemsOf(shown);
            caption = shown.windowTitle();
            QTest::mouseClick(shown.findChild<QPushButton*>(press), Qt::LeftButton);
        });
        // Element 0 is skipped: of the three strings passed, the last two reach the list.
        QCOMPARE(post.PostProcess_Display_Warnings({"", "Screen Errors/Warnings:", "MANDATORY: Pain (PAIN)"},
                                                   "Case Warnings", "/opt/quillet/", "brenlow.hlp", 79),
                 returnToDataEntry);
        QCOMPARE(items, QStringList({"Screen Errors/Warnings:", "MANDATORY: Pain (PAIN)"}));
        QCOMPARE(caption, QStringLiteral("Case Warnings"));
    }

    void withoutWarningsNoWindowIsShown()
    {
        equations::FOPOSTPROCWindow window;
        equations::KORLAPostProcess post(window, hook);
        bool shown = false;
        whenShown([&](QWidget&) { shown = true; });
        // One element is as good as none: it is the skipped element 0, so both calls return false
        // with nothing to list.
        QVERIFY(!post.PostProcess_Display_Warnings({""}, "", "/opt/quillet/", "brenlow.hlp", 79));
        QVERIFY(!post.PostProcess_Display_Warnings({}, "", "/opt/quillet/", "brenlow.hlp", 79));
        // Runs pending events, so a window opened through the event loop would set the flag before
        // it is checked.
        QCoreApplication::processEvents();
        QVERIFY(!shown);
    }

    void aSpecialFormHidesContinueAndKeepsItsOwnCaptionWhenNoneIsGiven()
    {
        equations::FOPOSTPROCWindow window;
        equations::WarningsShown warnings;
        warnings.lines = {"Screen Warnings", "MANDATORY: Pain (PAIN)"};
        warnings.hideContinue = true;
        bool continueShown = true;
        QString caption;
        whenShown([&](QWidget& shown) {
            // isVisible also depends on the parents being visible, so it is asked while the window
            // is up; after closing it would be false for any button.
            continueShown = shown.findChild<QPushButton*>(QStringLiteral("MhCommand3"))->isVisible();
            caption = shown.windowTitle();
        });
        QVERIFY(!window.showWarnings(warnings));
        QVERIFY(!continueShown);
        QCOMPARE(caption, QStringLiteral("View Post Processor Warnings"));
    }

    void theHelpFileIsGivenOnlyWhileSpeechIsOff_data()
    {
        QTest::addColumn<int>("speech");
        QTest::addColumn<QString>("helpFile");
        // The folder already ends in a separator, so the path operator adds none: the value is
        // /opt/quillet/brenlow.hlp.
        QTest::newRow("speech off") << 0
                                    << QString::fromStdString(
                                           (std::filesystem::path("/opt/quillet/") / "brenlow.hlp").string());
        QTest::newRow("speech on") << -1 << QString();
    }
    void theHelpFileIsGivenOnlyWhileSpeechIsOff()
    {
        QFETCH(int, speech);
        QFETCH(QString, helpFile);
        shell::shellState().SpeechEnabled = static_cast<std::int16_t>(speech);
        RecordingWindow window;
        equations::KORLAPostProcess post(window, hook);
        QVERIFY(post.PostProcess_Display_Warnings({"", "line"}, "", "/opt/quillet/", "brenlow.hlp", 79));
        QCOMPARE(window.shown.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(window.shown[0].helpFile), helpFile);
        QCOMPARE(window.shown[0].helpContextId, 79);
    }
};

QTEST_MAIN(KORLAPostProcessTest)
#include "KORLAPostProcessTest.moc"
