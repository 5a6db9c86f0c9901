/*
 * Drives the warnings window the way a user would and checks what it shows, speaks, prints and
 * hands back. Most tests fill a window with windowWith, register a callback with whenShown and
 * then call Show_Warnings_Window. The callback acts on the open window and copies what it sees
 * into locals, which are compared once the call has returned, because the window itself is gone by
 * then. Registration therefore has to come before the call. Shell state and the voice recorder are
 * shared by the tests and are reset around each one.
 */
#include "equations/FOPOSTPROC.h"
#include "equations/WarningsPrinter.h"
// moc cannot read the C++20 headers behind these; it needs none of them.
#ifndef Q_MOC_RUN
#include "platform/help/Help.h"
#include "platform/speech/VoiceRecorder.h"
#include "platform/ui/Responder.h"
#include "shell/ShellState.h"
#include "shell/basspeak.h"
#endif

#include "tests/support/ModalWindow.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using equations::FOPOSTPROC;
using testsupport::whenShown;

namespace {

// Keeps what "Print Warnings" sent, or fails as a printer would.
class RecordingPrinter final : public equations::WarningsPrinter {
public:
    // The printer only refers to the caller's documents, while the window takes ownership of the
    // printer. Tests declare the documents before the window so that they are destroyed after it.
    // An empty failure text means that printing succeeds.
    RecordingPrinter(std::vector<std::vector<std::string>>& documents, std::string failure)
        : documents_(documents), failure_(std::move(failure))
    {
    }
    void printLines(const std::vector<std::string>& lines) override
    {
        // Throwing before the lines are stored means that a failed print leaves no document
        // behind.
        if (!failure_.empty()) {
            throw std::runtime_error(failure_);
        }
        documents_.push_back(lines);
    }

private:
    std::vector<std::vector<std::string>>& documents_;
    std::string failure_;
};

// The exact text matters: in row 0 it is spoken as a heading with a hint to scroll down, while
// other text in that row is spoken as a warning.
const std::string Header = "Screen Errors/Warnings";
const std::string LongLine =
    "PAIN: The pain score is missing although the patient reported pain during the last three days of the "
    "assessment period; enter the score or mark it as unable to determine.";

// The list is filled before the window is shown. Texts, help topic and printer can still be
// changed on the returned window, but only until Show_Warnings_Window is called, since that call
// empties the pointer.
std::unique_ptr<FOPOSTPROC> windowWith(const std::vector<std::string>& lines,
                                       FOPOSTPROC::Edition edition = FOPOSTPROC::Edition::DataEntry)
{
    auto window = std::make_unique<FOPOSTPROC>(edition);
    for (const std::string& line : lines) {
        window->list1().addItem(QString::fromStdString(line));
    }
    return window;
}

// Looks through the whole tree of children for a control that matches both the object name and the
// type. A miss ends the run through qFatal, so callers can use the pointer without checking it.
template <typename Control>
Control* control(QWidget& window, const char* name)
{
    auto* found = window.findChild<Control*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qFatal("no control %s", name);
    }
    return found;
}

QString description(QWidget& window)
{
    return control<QPlainTextEdit>(window, "Mh3dText1")->toPlainText();
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// its namesake, which then runs once per row, and init and cleanup run around each row. The
// recorder is a member and outlives the single tests, so its texts pile up until it is cleared.
class FOPOSTPROCTest : public QObject {
    Q_OBJECT

    // No test speaks aloud.
    platform::speech::VoiceRecorder recorder;

private slots:
    // Tests switch speech on or set a path in the shell state, and some expect the recorder to be
    // empty; starting fresh keeps them independent of the order they run in.
    void init()
    {
        shell::resetShellState();
        recorder.clear();
    }
    void cleanup() { shell::resetShellState(); }

    // The press column holds the object name of the button to click; an empty name means that no
    // button is clicked.
    void theChoiceDecidesWhetherToReturn_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("returnToDataEntry");
        QTest::newRow("continue") << "MhCommand3" << false;
        QTest::newRow("return to data entry") << "MhCommand1" << true;
        // Closing by other means keeps the "Continue" set before the window was shown.
        QTest::newRow("closed") << "" << false;
    }
    void theChoiceDecidesWhetherToReturn()
    {
        QFETCH(QString, press);
        QFETCH(bool, returnToDataEntry);
        std::unique_ptr<FOPOSTPROC> window = windowWith({Header, "PAIN: value missing"});
        // Starting from false makes sure that the true expected for MhCommand1 is not a leftover
        // of this flag.
        window->ret_from_fopostproc = false;
        // Row -1 differs from the expected 0, so the test also fails if the callback does not run.
        int selectedRow = -1;
        QString shownLine;
        QString caption;
        // Nothing is selected by the test itself: the first line must already be current, with its
        // text in the description box, when the window appears.
        whenShown([&](QWidget& shown) {
            selectedRow = control<QListWidget>(shown, "list1")->currentRow();
            shownLine = description(shown);
            caption = shown.windowTitle();
            if (!press.isEmpty()) {
                // The temporary byte array lives until the end of this statement, which is long
                // enough for the lookup by name.
                QTest::mouseClick(control<QPushButton>(shown, press.toLatin1().constData()), Qt::LeftButton);
            }
        });
        QCOMPARE(equations::Show_Warnings_Window(window), returnToDataEntry);
        QCOMPARE(selectedRow, 0);
        QCOMPARE(shownLine, QString::fromStdString(Header));
        QCOMPARE(caption, QStringLiteral("View Post Processor Warnings"));
        // The pointer is passed by reference, and the call leaves it null.
        QVERIFY(window == nullptr);
    }

    void anEmptyListIsNeverShownAndGoesOn()
    {
        // A single wait cursor is put on the stack, as a caller busy checking would leave it. The
        // call must take it off even though no window appears.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        std::unique_ptr<FOPOSTPROC> window = windowWith({});
        bool shown = false;
        whenShown([&](QWidget&) { shown = true; });
        QVERIFY(!equations::Show_Warnings_Window(window));
        QVERIFY(window == nullptr);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        // The first call left the pointer null; a second call with that null pointer must also
        // answer false.
        QVERIFY(!equations::Show_Warnings_Window(window));
        // Lets waiting events run, so a window that was shown late would still set the flag.
        QApplication::processEvents();
        QVERIFY(!shown);
    }

    // Speech uses 0 for off and -1 for on. The edition travels through the table as an int and is
    // cast back in the test. With speech at -1 the button is hidden in DataEntry but stays visible
    // in Lookup.
    void printWarningsIsShownWithoutSpeechOnly_data()
    {
        QTest::addColumn<int>("speech");
        QTest::addColumn<int>("edition");
        QTest::addColumn<bool>("shown");
        QTest::newRow("speech off") << 0 << int(FOPOSTPROC::Edition::DataEntry) << true;
        QTest::newRow("speech on") << -1 << int(FOPOSTPROC::Edition::DataEntry) << false;
        QTest::newRow("lookup, speech on") << -1 << int(FOPOSTPROC::Edition::Lookup) << true;
    }
    void printWarningsIsShownWithoutSpeechOnly()
    {
        QFETCH(int, speech);
        QFETCH(int, edition);
        QFETCH(bool, shown);
        shell::shellState().SpeechEnabled = static_cast<std::int16_t>(speech);
        std::unique_ptr<FOPOSTPROC> window = windowWith({"A warning"}, static_cast<FOPOSTPROC::Edition>(edition));
        // Starts as the opposite of the expected value, so a callback that does not run cannot
        // pass for a correct result.
        bool visible = !shown;
        // Visibility has to be asked while the window is open, because a child of a hidden window
        // reports itself as not visible.
        whenShown([&](QWidget& dialog) { visible = control<QPushButton>(dialog, "Command1")->isVisible(); });
        equations::Show_Warnings_Window(window);
        QCOMPARE(visible, shown);
    }

    void aClickedLineIsReadableInFull()
    {
        std::unique_ptr<FOPOSTPROC> window = windowWith({Header, "Short one", LongLine});
        QString shownLine;
        whenShown([&](QWidget& dialog) {
            auto* list = control<QListWidget>(dialog, "list1");
            // visualItemRect gives viewport coordinates, so the click goes to the viewport and not
            // to the list. Row 2 is not the row selected at the start, so its text can only reach
            // the description box through this click.
            const QRect line = list->visualItemRect(list->item(2));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
            shownLine = description(dialog);
        });
        equations::Show_Warnings_Window(window);
        QCOMPARE(shownLine, QString::fromStdString(LongLine));
    }

    void aSpecialFormOffersOnlyTheWayBack()
    {
        std::unique_ptr<FOPOSTPROC> window = windowWith({"Patient last name is missing."});
        window->setWindowTitle(QStringLiteral("Patient Validation Errors and Warnings"));
        // A button hidden explicitly stays hidden when its parent is shown, so this can be done
        // ahead of time.
        window->MhCommand3().hide();
        window->MhCommand1().setText(QStringLiteral("Return to patient Info"));
        QStringList visibleButtons;
        whenShown([&](QWidget& dialog) {
            for (QPushButton* each : dialog.findChildren<QPushButton*>()) {
                if (each->isVisible()) {
                    visibleButtons << each->text();
                }
            }
            QTest::mouseClick(control<QPushButton>(dialog, "MhCommand1"), Qt::LeftButton);
        });
        QVERIFY(equations::Show_Warnings_Window(window));
        // findChildren gives no order the test should depend on; sorting makes the comparison
        // independent of how the window builds its buttons.
        visibleButtons.sort();
        QCOMPARE(visibleButtons, QStringList({"Print Warnings", "Return to patient Info"}));
    }

    void enterOnALineDoesNotGoOn()
    {
        // A box would mean Enter pressed a button: the responder has no answer for one.
        platform::ui::Responder boxes;
        std::unique_ptr<FOPOSTPROC> window = windowWith({Header, "A warning"});
        bool stillOpen = false;
        whenShown([&](QWidget& dialog) {
            // Enter in the list must leave the window open. The same key on the focused MhCommand1
            // does press it, which the true result confirms.
            QTest::keyClick(control<QListWidget>(dialog, "list1"), Qt::Key_Return);
            stillOpen = dialog.isVisible();
            auto* back = control<QPushButton>(dialog, "MhCommand1");
            back->setFocus();
            QTest::keyClick(back, Qt::Key_Return);
        });
        QVERIFY(equations::Show_Warnings_Window(window));
        QVERIFY(stillOpen);
    }

    // The leading space and the two spaces after the warning belong to the expected texts. Row 0
    // is treated as a heading only if it holds the header text: "A warning" in row 0 is read out
    // just like a warning in row 1.
    void theListDescribesItselfToAListener_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("empty") << QStringList() << -1 << "No errors to select";
        QTest::newRow("header line")
            << QStringList({QString::fromStdString(Header), "A warning"}) << 0
            << "Screen Errors/Warnings. Scroll down to describe error/warning.";
        QTest::newRow("nothing selected")
            << QStringList({"A warning"}) << -1
            << " No errors/warnings selected. Scroll up or down to select an error/warning.";
        QTest::newRow("a warning") << QStringList({QString::fromStdString(Header), "A warning"}) << 1
                                   << " A warning.  Scroll up or down to select an error/warning.";
        QTest::newRow("first line without the header")
            << QStringList({"A warning"}) << 0 << " A warning.  Scroll up or down to select an error/warning.";
    }
    void theListDescribesItselfToAListener()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, row);
        QFETCH(QString, spoken);
        FOPOSTPROC window;
        window.list1().addItems(lines);
        // Row -1 clears the current row, which gives the cases without a selection. The window
        // need not be shown to describe itself.
        window.list1().setCurrentRow(row);
        QCOMPARE(QString::fromStdString(window.spokenDescription()), spoken);
    }

    void speechFollowsTheFocusAndTheSelection()
    {
        shell::shellState().SpeechEnabled = -1;
        std::unique_ptr<FOPOSTPROC> window = windowWith({Header, "A warning"});
        // The ampersand marks the shortcut key and must not be spoken.
        window->MhCommand1().setText(QStringLiteral("&Return to Facility Info"));
        std::vector<std::string> onMoving;
        std::vector<std::string> onButton;
        whenShown([&](QWidget& dialog) {
            auto* list = control<QListWidget>(dialog, "list1");
            list->setFocus();
            // Focusing the list may itself speak, so the recorder is emptied before the key moves
            // from row 0 to row 1. It is emptied again before the focus goes to the button, which
            // keeps the two recordings apart.
            recorder.clear();
            QTest::keyClick(list, Qt::Key_Down);
            onMoving = recorder.spokenTexts();
            recorder.clear();
            control<QPushButton>(dialog, "MhCommand1")->setFocus();
            onButton = recorder.spokenTexts();
        });
        equations::Show_Warnings_Window(window);
        QCOMPARE(onMoving, std::vector<std::string>{" A warning.  Scroll up or down to select an error/warning."});
        QCOMPARE(onButton, std::vector<std::string>{"Return to Facility Info"});
    }

    // Speech is on, yet focus, movement and F1 must produce neither spoken text nor a box. The
    // recorder is not cleared along the way, so opening the window has to be silent too.
    void theLookupEditionStaysSilent()
    {
        shell::shellState().SpeechEnabled = -1;
        platform::ui::Responder boxes;
        std::unique_ptr<FOPOSTPROC> window = windowWith({Header, "A warning"}, FOPOSTPROC::Edition::Lookup);
        QString caption;
        whenShown([&](QWidget& dialog) {
            caption = dialog.windowTitle();
            auto* list = control<QListWidget>(dialog, "list1");
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_F1);
        });
        equations::Show_Warnings_Window(window);
        QCOMPARE(caption, QStringLiteral("Assessment Validation Errors and Warnings"));
        QVERIFY(recorder.spokenTexts().empty());
        QVERIFY(boxes.shown().empty());
    }

    void f1WithSpeechOnTellsWhereTheHelpIs()
    {
        shell::shellState().SpeechEnabled = -1;
        shell::shellState().AppPath = "/opt/quillet/";
        platform::ui::Responder boxes;
        // The answer is queued in advance because the box opens while the key press is still being
        // handled.
        boxes.answer(platform::ui::Answer::Ok);
        std::unique_ptr<FOPOSTPROC> window = windowWith({"A warning"});
        whenShown([&](QWidget& dialog) { QTest::keyClick(control<QListWidget>(dialog, "list1"), Qt::Key_F1); });
        equations::Show_Warnings_Window(window);
        QCOMPARE(boxes.shown().size(), std::size_t(1));
        // The expected text is asked from the same function under the same shell state, so its
        // wording is not repeated here.
        QCOMPARE(boxes.shown().front().text, shell::GetSAPIHelpFileMsg());
        QCOMPARE(boxes.shown().front().title, std::string("Warning"));
    }

    void f1WithSpeechOffOpensTheCallersHelpTopic()
    {
        QTemporaryDir folder;
        const std::string helpFile = folder.filePath(QStringLiteral("kesh.hlp")).toStdString();
        QFile file(QString::fromStdString(helpFile));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each topic starts with its number and title, followed by its body. Topic 88 comes
        // second, so a viewer that merely opened the first topic would report 10 and fail.
        file.write("@topic 10 Contents\n<p>Start here.</p>\n@topic 88 Screen warnings\n<p>What they mean.</p>\n");
        file.close();
        platform::ui::Responder boxes;
        std::unique_ptr<FOPOSTPROC> window = windowWith({"A warning"});
        window->setHelpContext(helpFile, 88);
        // Stays empty if no viewer is found, which then fails the comparison with 88.
        std::optional<std::int32_t> shownTopic;
        whenShown([&](QWidget& dialog) {
            QTest::keyClick(control<QListWidget>(dialog, "list1"), Qt::Key_F1);
            // The viewer belongs to the window and goes with it.
            if (const platform::help::HelpViewer* viewer = platform::help::findViewer(helpFile)) {
                shownTopic = viewer->page().contextId;
            }
        });
        equations::Show_Warnings_Window(window);
        QCOMPARE(shownTopic, std::optional<std::int32_t>(88));
        QVERIFY(boxes.shown().empty());
    }

    void printWarningsPrintsEveryLineInOrder()
    {
        std::vector<std::vector<std::string>> documents;
        std::unique_ptr<FOPOSTPROC> window = windowWith({Header, "First", LongLine});
        window->setPrinter(std::make_unique<RecordingPrinter>(documents, ""));
        whenShown([&](QWidget& dialog) {
            QTest::mouseClick(control<QPushButton>(dialog, "Command1"), Qt::LeftButton);
        });
        equations::Show_Warnings_Window(window);
        // One document with three lines is expected: the heading is printed too, and the lines are
        // not split over several print calls.
        QCOMPARE(documents, (std::vector<std::vector<std::string>>{{Header, "First", LongLine}}));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void aPrintingFailureIsShown()
    {
        std::vector<std::vector<std::string>> documents;
        platform::ui::Responder boxes;
        boxes.answer(platform::ui::Answer::Ok);
        std::unique_ptr<FOPOSTPROC> window = windowWith({"A warning"});
        // The exception text is appended directly after the colon, so "Out of paper." becomes
        // "Could not print:Out of paper." without a space.
        window->setPrinter(std::make_unique<RecordingPrinter>(documents, "Out of paper."));
        bool stillOpen = false;
        whenShown([&](QWidget& dialog) {
            QTest::mouseClick(control<QPushButton>(dialog, "Command1"), Qt::LeftButton);
            stillOpen = dialog.isVisible();
        });
        equations::Show_Warnings_Window(window);
        QVERIFY(stillOpen);
        QCOMPARE(boxes.shown().size(), std::size_t(1));
        QCOMPARE(boxes.shown().front().text, std::string("Could not print:Out of paper."));
        QCOMPARE(boxes.shown().front().title, std::string("Warning"));
        // The exception must not skip restoring the cursor, or the application would go on looking
        // busy.
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void aLongListGoesOnToFurtherPages()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("warnings.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_4);
        std::vector<std::string> lines(200, "A warning");
        lines.push_back(LongLine);
        equations::printLinesOn(printer, lines);
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray content = pdf.readAll();
        // Pages are counted in the raw PDF bytes. The newline or space after "/Page" keeps the
        // "/Type /Pages" node of the page tree out of the count.
        const qsizetype pages = content.count("/Type /Page\n") + content.count("/Type /Page ");
        QVERIFY2(pages >= 3, QByteArray::number(pages).constData());
    }
};

// QTEST_MAIN supplies the QApplication that the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(FOPOSTPROCTest)
#include "FOPOSTPROCTest.moc"
