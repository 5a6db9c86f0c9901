// The printing class and its progress window, linked directly, against fake reader programs:
// both argument vectors, one record returning at "ready", file printing waiting for each reader's
// end, the item numbers, the question, a file without a header, both buttons, a reader that never
// opens its window, empty and missing reader paths, and no FDF file left behind.

#include "PrintInstallation.h"

#include "reporting/tarvoprint/PrintSignals.h"
#include "reporting/tarvoprint/ReaderProcess.h"
#include "reporting/tarvoprint/TARVOPrint.h"
#include "reporting/tarvoprint/frmprintprogress.h"

#include "platform/clock/FixedClock.h"
#include "platform/dao/dao.h"
#include "platform/ui/Responder.h"
#include "tests/support/ApplicationEnvironment.h"

#include <functional>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace printingtest {
namespace {

namespace automation = platform::automation;
namespace dao = platform::dao;
namespace ui = platform::ui;

::testing::Environment* const application = testsupport::addApplicationEnvironment([] {
    printing::resetPrintState();
    shell::resetShellState();
});

// The message for an empty reader path; a path that is given but names no file has its own text.
constexpr const char* Disabled =
    "Printing disabled; the location of the Acrobat Reader must be specified by the Systems Administrator.";

// Calls the printing class by method name with positional arguments, as a program using automation
// would. The print calls block but let Qt events run, so a test acts during a print through timers
// owned by the watcher, which look at the shared print state.
class PrintingClassTest : public PrintInstallation {
protected:
    // The arguments go by position, so their order must match the method's. The folder comes from
    // printTo, which a test can point elsewhere, and the result is left as a Variant for the
    // caller to convert.
    automation::Variant printOne(const fs::path& reader, bool silent, const std::string& record,
                                 const std::string& database = "", const std::string& caseid = "")
    {
        std::vector<automation::Variant> args{
            automation::Variant(dictionaryLayout(app())), automation::Variant(record),
            automation::Variant(app().string()),          automation::Variant(app().string()),
            automation::Variant(true),                    automation::Variant(false),
            automation::Variant("SMITH, JOHN"),           automation::Variant("Original"),
            automation::Variant(reader.string()),         automation::Variant(silent),
            automation::Variant(printTo.string()),        automation::Variant(database),
            automation::Variant(caseid)};
        return automation::Invoke(printer, "quilletONLY_Print_TARVO_from_1260Data", args);
    }

    // Writes the lines to a file and prints it in one call. The valid count is the number of
    // records the caller declares, while the count after it covers every line, header and trailer
    // included: A2, two B2 and Z2 give 2 and 4.
    bool printFile(const fs::path& reader, const std::vector<std::string>& lines, std::int32_t valid)
    {
        const fs::path file = folder / "submission.txt";
        std::string text;
        for (const std::string& line : lines) {
            // A line from recordLine has 1258 characters; with the carriage return and line feed
            // it takes 1260 bytes in the file.
            text += line + "\r\n";
        }
        writeFile(file, text);
        std::vector<automation::Variant> args{
            automation::Variant(dictionaryLayout(app())), automation::Variant(app().string()),
            automation::Variant(app().string()),          automation::Variant(file.string()),
            automation::Variant(valid),                   automation::Variant(static_cast<std::int32_t>(lines.size())),
            automation::Variant(reader.string()),         automation::Variant(false),
            automation::Variant(print().string()),        automation::Variant("")};
        return automation::Invoke(printer, "QUILLETONLYPrint_TARVO_from_File", args).toBool();
    }

    // Tells a run ended by the person from one that failed: both return false, but this is true
    // for the first alone.
    bool cancelled() { return automation::GetProperty(printer, "PrintCancelled").toBool(); }

    // Presses a button of the progress window each time a reader has opened its window.
    void pressWhenReaderIsOpen(const char* button)
    {
        // The watcher owns the timer, so a test can drop it between two runs by deleting the
        // watcher's timers.
        auto* timer = new QTimer(&watcher);
        QObject::connect(timer, &QTimer::timeout, [button] {
            printing::PrintState& state = printing::printState();
            // The reader and the window come and go during a run, so each is checked on every tick
            // before the click. The button is found by its Qt object name.
            if (state.reader && state.reader->isOpen() && state.progress && !state.progress->unloaded()) {
                QTest::mouseClick(state.progress->findChild<QPushButton*>(button), Qt::LeftButton);
            }
        });
        timer->start(10);
    }

    // The name is the same for every form, so one form's file has to be gone or finished with
    // before the next is written. It uses print() and does not follow printTo.
    std::string fdfPath() const { return (print() / "ACROKESH.FDF").string(); }

    printing::TARVOPrint printer;
    fs::path printTo = print();
    // Declared last and so destroyed first: its timers and the signal connection tied to it end
    // before the printer and the folder go.
    QObject watcher;
};

TEST_F(PrintingClassTest, OneRecordStartsTheReaderWithItsArgumentsAndReturnsAtReady)
{
    // A fixed printer keeps the expected arguments independent of the machine the test runs on.
    printing::printState().currentPrinter = [] {
        return printing::PrinterIdentity{"Office Printer", "Generic PCL", "usb://office"};
    };
    // Without silent the reader gets /p and the file; with it, /t, the file and then the printer's
    // three texts. The fake reader puts a bar after each argument, hence the one at the end.
    struct Case {
        bool silent;
        std::string arguments;
    } cases[] = {
        {false, "/p|" + fdfPath() + "|"},
        {true, "/t|" + fdfPath() + "|Office Printer|Generic PCL|usb://office|"},
    };
    // This reader sleeps for ten minutes after saying ready, so a prompt return shows that the
    // call does not wait for its end.
    const fs::path reader = keptOpenReader();
    for (const Case& c : cases) {
        // Fake readers append to the log, so without this the second case would also see the first
        // call.
        fs::remove(argumentLog());
        EXPECT_TRUE(printOne(reader, c.silent, recordLine("B2", "SMITH")).toBool());
        EXPECT_EQ(readerCalls(), std::vector<std::string>{c.arguments});
        EXPECT_TRUE(printing::printState().shownReaders.back()->isOpen()) << "the reader stays open for the reader";
        EXPECT_FALSE(fs::exists(fdfPath())) << "removed once the reader said ready";
        EXPECT_TRUE(fs::exists(print() / "TARVOFORM.PDF"));
        // The FDF file itself is gone by now; this is the copy the fake reader took before it said
        // ready.
        const std::string fdf = givenFdf();
        // SMITH is filled with 13 blanks to the field's width of 18.
        EXPECT_NE(fdf.find("<< /T (5A)/V (SMITH             ) >> "), std::string::npos);
        // The birth date 19400102 is spread over fields of one character each, so the first two
        // hold 1 and 9.
        EXPECT_NE(fdf.find("<< /T (6_SS1)/V (1) >> << /T (6_SS2)/V (9) >> "), std::string::npos);
        EXPECT_NE(fdf.find("<< /T (9A)/V (x) >> "), std::string::npos);
        EXPECT_NE(fdf.find(" ] /F (TARVOFORM.PDF) >>\r\n"), std::string::npos);
    }
}

TEST_F(PrintingClassTest, TheDataDatabaseGivesThePatientIdentifierAndThePrintFolderFile)
{
    const fs::path store = folder / "KESH.MDB";
    {
        dao::Database db = dao::CreateDatabase(store);
        db.Execute("CREATE TABLE KESH (qid TEXT, kesh5b TEXT)");
        db.Execute("INSERT INTO KESH VALUES ('7-00001', 'MRN 4411')");
        db.Close();
    }
    // The reader inherits no open file of the program, such as the data database.
    const fs::path inherited = folder / "inherited.txt";
    // The script lists its own open files and counts the names with mdb in any case. When there
    // are none, grep still prints 0, which is the expected content, and its failing exit status
    // does not stop the script.
    const fs::path reader =
        fakeReader("fd-listing", "ls -l /proc/$$/fd | grep -ci 'mdb' > '" + inherited.string() + "'\necho ready");
    EXPECT_TRUE(printOne(reader, false, recordLine("B2", "SMITH"), store.string(), "7-00001").toBool());
    EXPECT_NE(givenFdf().find("<< /T (5B)/V (MRN 4411) >> "), std::string::npos);
    EXPECT_EQ(readFile(inherited), "0\n");
    EXPECT_FALSE(fs::exists(fdfPath()));
}

TEST_F(PrintingClassTest, FilePrintingWaitsForEachReaderAndCountsItems)
{
    QStringList shown;
    // The signal object is shared by the program, so the connection is tied to the watcher and
    // ends with it instead of outliving the list it fills.
    QObject::connect(&printing::printSignals(), &printing::PrintSignals::itemNumberShown, &watcher,
                     [&](const QString& number) { shown << number; });
    // X2 is printed like B2: of the five lines the three between header and trailer each start a
    // reader.
    EXPECT_TRUE(printFile(closingReader(),
                          {recordLine("A2", ""), recordLine("B2", "SMITH"), recordLine("B2", "JONES"),
                           recordLine("X2", "BROWN"), recordLine("Z2", "")},
                          3));
    EXPECT_FALSE(cancelled());
    // Five numbers are shown for three forms: they climb to 4, one more than the declared records,
    // and the last is shown twice.
    EXPECT_EQ(shown, (QStringList{"1", "2", "3", "4", "4"}));
    EXPECT_EQ(readerCalls().size(), 3U);
    // Each reader overwrites the copy, so it holds the last form printed.
    EXPECT_NE(givenFdf().find("<< /T (5A)/V (BROWN             ) >> "), std::string::npos);
    EXPECT_NE(givenFdf().find("<< /T (5B)/V () >> "), std::string::npos);
    EXPECT_FALSE(fs::exists(fdfPath()));
    EXPECT_EQ(printing::printState().progress, nullptr);
}

TEST_F(PrintingClassTest, ALineOfAnUnknownTypeAsksWhetherToGoOn)
{
    // No ends the run before the B2 line and Yes skips the odd line and prints it, so the readers
    // started are 0 and 1. Neither answer makes the call return false.
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        fs::remove(argumentLog());
        ui::Responder boxes;
        boxes.answer(answer);
        EXPECT_TRUE(printFile(closingReader(), {recordLine("A2", ""), recordLine("Q9", "ODD"), recordLine("B2", "SMITH")},
                              1));
        ASSERT_EQ(boxes.shown().size(), 1U);
        EXPECT_EQ(boxes.shown()[0].text, "String starts with 'Q9, not allowed. Continue?");
        EXPECT_EQ(boxes.shown()[0].icon, ui::Icon::Question);
        EXPECT_EQ(readerCalls().size(), answer == ui::Answer::Yes ? 1U : 0U);
    }
}

TEST_F(PrintingClassTest, AFileWithoutHeaderStartsWithItsSecondLine)
{
    ui::Responder boxes; // nothing is asked
    // The first line is taken as the header whatever its type, so FIRST is not printed although
    // two records are declared. The M2 line at the end neither prints nor raises the question.
    EXPECT_TRUE(printFile(closingReader(), {recordLine("B2", "FIRST"), recordLine("B2", "SECOND"), recordLine("M2", "")},
                          2));
    EXPECT_EQ(readerCalls().size(), 1U);
    EXPECT_NE(givenFdf().find("<< /T (5A)/V (SECOND            ) >> "), std::string::npos);
}

TEST_F(PrintingClassTest, PrintNextMovesOnAndCancelEndsTheRun)
{
    const std::vector<std::string> lines{recordLine("A2", ""), recordLine("B2", "SMITH"), recordLine("B2", "JONES"),
                                         recordLine("Z2", "")};
    // The kept-open reader would hold the run for ten minutes, so reaching the second form depends
    // on the button.
    pressWhenReaderIsOpen("Command1");
    EXPECT_TRUE(printFile(keptOpenReader(), lines, 2));
    EXPECT_FALSE(cancelled());
    EXPECT_EQ(readerCalls().size(), 2U);

    // The old timer would go on pressing Command1 in the next run and move it along before the
    // cancel could be seen.
    qDeleteAll(watcher.findChildren<QTimer*>());
    fs::remove(argumentLog());
    pressWhenReaderIsOpen("cmdCancel");
    EXPECT_FALSE(printFile(keptOpenReader(), lines, 2));
    EXPECT_TRUE(cancelled());
    // The second record is not started once the run is cancelled.
    EXPECT_EQ(readerCalls().size(), 1U);

    // The close box only closes the window: the run goes on and loads it again.
    qDeleteAll(watcher.findChildren<QTimer*>());
    fs::remove(argumentLog());
    bool closed = false;
    auto* timer = new QTimer(&watcher);
    // Closes the window once, at the first tick that finds both a reader and a window; later ticks
    // see the flag and leave the reloaded window alone.
    QObject::connect(timer, &QTimer::timeout, [&closed] {
        printing::PrintState& state = printing::printState();
        if (!closed && state.reader && state.progress) {
            closed = state.progress->close();
        }
    });
    // The closing reader exits at once, so the tick is short enough to catch the window while that
    // reader is still there.
    timer->start(1);
    EXPECT_TRUE(printFile(closingReader(), lines, 2));
    EXPECT_TRUE(closed);
    // The run before was cancelled, so this also shows that a new run starts with the mark
    // cleared.
    EXPECT_FALSE(cancelled());
    EXPECT_EQ(readerCalls().size(), 2U);
}

TEST_F(PrintingClassTest, AReaderThatNeverOpensItsWindowMeetsTheTimeLimit)
{
    platform::clock::FixedClock clock;
    // Time passes once the reader has been started and the wait for its window runs.
    auto* timer = new QTimer(&watcher);
    // The clock moves once, and not before a reader exists: a jump made earlier would be over
    // before the wait began and would not count towards its limit.
    QObject::connect(timer, &QTimer::timeout, [&clock, timer] {
        if (printing::printState().reader) {
            clock.advance(std::chrono::seconds(31));
            timer->stop();
        }
    });
    timer->start(5);
    ui::Responder boxes;
    boxes.answer(ui::Answer::Ok);
    EXPECT_FALSE(printOne(neverReadyReader(), false, recordLine("B2", "SMITH")).toBool());
    ASSERT_EQ(boxes.shown().size(), 1U);
    EXPECT_EQ(boxes.shown()[0].text, "The PDF reader did not open its window.");
    EXPECT_FALSE(fs::exists(fdfPath()));
    EXPECT_EQ(printing::printState().reader, nullptr);
}

TEST_F(PrintingClassTest, ACrashingReaderAndAnUnreadableFileAreFailures)
{
    // A death by signal, an exit code and an exit with a message all lead to the same text. Of the
    // two lines on standard error just the one starting with "reader:" is added to it; the toolkit
    // warning is left out.
    struct Case {
        const char* name;
        const char* body;
        std::string message;
    } cases[] = {
        {"crashing", "kill -SEGV $$", "The PDF reader did not open its window."},
        {"failing", "exit 3", "The PDF reader did not open its window."},
        {"telling", "echo 'toolkit: a warning' >&2\necho 'reader: There is no printer Front Desk.' >&2\nexit 1",
         "The PDF reader did not open its window.\n\nreader: There is no printer Front Desk."},
    };
    for (const Case& c : cases) {
        ui::Responder boxes;
        boxes.answer(ui::Answer::Ok);
        EXPECT_FALSE(printOne(fakeReader(c.name, c.body), false, recordLine("B2", "SMITH")).toBool()) << c.name;
        ASSERT_EQ(boxes.shown().size(), 1U);
        EXPECT_EQ(boxes.shown()[0].text, c.message);
        EXPECT_FALSE(fs::exists(fdfPath()));
    }
    {
        ui::Responder boxes;
        boxes.answer(ui::Answer::Ok);
        // The arguments are spelled out here because printFile writes its file first, and this
        // case needs a path with nothing behind it.
        std::vector<automation::Variant> args{
            automation::Variant(dictionaryLayout(app())), automation::Variant(app().string()),
            automation::Variant(app().string()),          automation::Variant((folder / "gone.txt").string()),
            automation::Variant(std::int32_t{1}),         automation::Variant(std::int32_t{1}),
            automation::Variant(closingReader().string()), automation::Variant(false),
            automation::Variant(print().string()),        automation::Variant("")};
        EXPECT_FALSE(automation::Invoke(printer, "QUILLETONLYPrint_TARVO_from_File", args).toBool());
        EXPECT_FALSE(cancelled());
        ASSERT_EQ(boxes.shown().size(), 1U);
        EXPECT_EQ(boxes.shown()[0].text, "The print file " + (folder / "gone.txt").string() + " cannot be read.");
    }
}

TEST_F(PrintingClassTest, TheFdfFileIsTheOwnersOnlyAndFilePrintingWaitsForEachReaderToEnd)
{
    const fs::path modes = folder / "modes.txt";
    // Notes the mode of the FDF file, says ready, and writes "ended" to the argument log a fifth
    // of a second later, so starts and ends share one list in the order they happened.
    const fs::path reader = fakeReader("slow", "stat -c %a \"$2\" >> '" + modes.string() +
                                                   "'\necho ready\nsleep 0.2\necho ended >> '" + argumentLog().string() + "'");
    EXPECT_TRUE(printFile(reader, {recordLine("A2", ""), recordLine("B2", "SMITH"), recordLine("B2", "JONES"),
                                   recordLine("Z2", "")},
                          2));
    const std::string call = "/p|" + fdfPath() + "|";
    // Had the second form gone out at the first reader's ready, its call would stand before the
    // first "ended".
    EXPECT_EQ(readerCalls(), (std::vector<std::string>{call, "ended", call, "ended"}))
        << "each form waits for the reader before it";
    EXPECT_EQ(readFile(modes), "600\n600\n");
    EXPECT_FALSE(fs::exists(fdfPath()));
}

TEST_F(PrintingClassTest, APrintFolderThatCannotTakeTheFilesIsAFailure)
{
    writeFile(folder / "a-file", "");
    // One path is a plain file and the other does not exist; neither can take the form, and the
    // print call does not create the missing folder.
    for (const fs::path& unusable : {folder / "a-file", folder / "no-folder"}) {
        printTo = unusable;
        fs::remove(argumentLog());
        ui::Responder boxes;
        boxes.answer(ui::Answer::Ok);
        EXPECT_FALSE(printOne(closingReader(), false, recordLine("B2", "SMITH")).toBool()) << unusable;
        ASSERT_EQ(boxes.shown().size(), 1U);
        const std::string expected = "The form cannot be copied to " + (unusable / "TARVOFORM.PDF").string() + ": ";
        // Compares the beginning alone, because the text after the colon gives the cause and
        // differs between the two paths.
        EXPECT_EQ(boxes.shown()[0].text.rfind(expected, 0), 0U) << boxes.shown()[0].text;
        EXPECT_TRUE(readerCalls().empty());
        EXPECT_FALSE(fs::exists(unusable / "ACROKESH.FDF"));
    }
}

TEST_F(PrintingClassTest, AMissingFormOrFieldMapPageIsAFailure)
{
    // The damage adds up: the form is still missing when the second case runs. Its message about
    // page 2 therefore shows that the field map is checked before the form.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string message;
    } cases[] = {
        {"no form", [this] { fs::remove(app() / "TARVOFORM.PDF"); },
         "The form " + (app() / "TARVOFORM.PDF").string() + " does not exist."},
        {"no page 2",
         [this] {
             // The change is made and the database closed before the print call opens the map for
             // itself.
             dao::Database map = dao::OpenDatabase(app() / "printer.mdb");
             map.Execute("DELETE FROM printer WHERE formname = 'fullpage2'");
             map.Close();
         },
         "The form field map has no rows for the page fullpage2."},
    };
    for (const Case& c : cases) {
        c.spoil();
        fs::remove(argumentLog());
        ui::Responder boxes;
        boxes.answer(ui::Answer::Ok);
        EXPECT_FALSE(printOne(closingReader(), false, recordLine("B2", "SMITH")).toBool()) << c.what;
        ASSERT_EQ(boxes.shown().size(), 1U) << c.what;
        EXPECT_EQ(boxes.shown()[0].text, c.message);
        EXPECT_TRUE(readerCalls().empty()) << c.what;
        EXPECT_FALSE(fs::exists(fdfPath())) << c.what;
    }
}

TEST_F(PrintingClassTest, EmptyAndMissingReaderPathsStopWithTheirMessage)
{
    // The last case is a folder: it exists, but is refused with the same text as a missing file
    // because it is no program file.
    struct Case {
        fs::path reader;
        std::string message;
    } cases[] = {
        {"", Disabled},
        {folder / "no-reader", "Acrobat Reader file " + (folder / "no-reader").string() + " does not exist."},
        {folder.path(), "Acrobat Reader file " + folder.path().string() + " does not exist."},
    };
    for (const Case& c : cases) {
        {
            ui::Responder boxes;
            boxes.answer(ui::Answer::Ok);
            EXPECT_FALSE(printOne(c.reader, false, recordLine("B2", "SMITH")).toBool());
            ASSERT_EQ(boxes.shown().size(), 1U);
            EXPECT_EQ(boxes.shown()[0].text, c.message);
            EXPECT_EQ(boxes.shown()[0].icon, ui::Icon::Critical);
        }
        {
            ui::Responder boxes;
            boxes.answer(ui::Answer::Ok);
            // Two records are given, so a run that went on after the first failure would show a
            // second box.
            EXPECT_FALSE(printFile(c.reader, {recordLine("A2", ""), recordLine("B2", "ONE"), recordLine("B2", "TWO")}, 2));
            EXPECT_EQ(boxes.shown().size(), 1U) << "stopped at the first record";
            EXPECT_FALSE(cancelled());
        }
        EXPECT_FALSE(fs::exists(fdfPath()));
    }
}

TEST_F(PrintingClassTest, TheProgressWindowShowsTheStepsOfOneForm)
{
    // The reader opens its window once the test has looked at the progress window.
    const fs::path go = folder / "go";
    // The reader holds back its ready until the file appears, which keeps the window at the
    // launching step while the timer reads it.
    const fs::path reader =
        fakeReader("gated", "while [ ! -e '" + go.string() + "' ]; do sleep 0.02; done\necho ready\nexec sleep 600");
    QStringList seen;
    auto* timer = new QTimer(&watcher);
    QObject::connect(timer, &QTimer::timeout, [&] {
        printing::PrintState& state = printing::printState();
        // The list is filled once, on the first tick with both a window and a started reader; by
        // then the data and overlay steps are behind it.
        if (seen.isEmpty() && state.progress && state.reader) {
            printing::frmprintprogress& window = *state.progress;
            seen << window.windowTitle() << window.findChild<QLabel*>("lblPrnStat1")->text()
                 << window.findChild<QLineEdit*>("txtPrnStat1")->text()
                 << window.findChild<QLineEdit*>("txtPrnStat2")->text()
                 << window.findChild<QLabel*>("lblPrnID1")->text() << window.findChild<QLineEdit*>("txtPrnID1")->text()
                 << window.findChild<QLabel*>("lblPrnID2")->text() << window.findChild<QLineEdit*>("txtPrnID2")->text();
            // Object names are matched exactly, so the uneven capitals have to stay as the window
            // has them. A hidden caption is noted as a dash, which is what steps 4 and 5 give
            // here.
            for (const char* step : {"lblPrnProg1", "lblPrnProg2", "lblPrnProg3", "lblprnprog4", "lblPrnProg5"}) {
                auto* caption = window.findChild<QLabel*>(step);
                seen << (caption->isVisible() ? caption->text() : QStringLiteral("-"));
            }
            for (const char* done : {"imgprnprog1", "imgPrnProg2", "imgprnprog3"}) {
                seen << (window.findChild<QLabel*>(done)->isVisible() ? "done" : "not done");
            }
            seen << (window.findChild<QLabel*>("lblPrnID3")->isVisible() ? "ID 3 shown" : "ID 3 hidden");
            const QString shot = QString::fromStdString((fs::path(QUILLET_TEST_OUTPUT) / "frmprintprogress.png").string());
            window.grab().save(shot);
            // Comes last, since it lets the reader open and the window move on; anything read
            // after it could belong to a later step.
            writeFile(go, "");
        }
    });
    timer->start(5);
    EXPECT_TRUE(printOne(reader, false, recordLine("B2", "SMITH")).toBool());
    EXPECT_EQ(seen, (QStringList{"Tarvo Form Printing Progress", "Printing Assessment", "1", "1", "Patient:",
                                 "SMITH, JOHN", "Assessment Type:", "Original", "Retrieving Assessment Data",
                                 "Creating Data Overlay", "Launching Acrobat Reader", "-", "-", "done", "done", "done",
                                 "ID 3 hidden"}));
}

TEST_F(PrintingClassTest, TheFirstCallLoadsTheLayoutAndLaterCallsKeepIt)
{
    // This method takes no layout, so the list starts with the record. The fixture has reset the
    // print state, so the first call has to load one.
    std::vector<automation::Variant> args{
        automation::Variant(recordLine("B2", "SMITH")), automation::Variant(app().string()),
        automation::Variant(app().string()),          automation::Variant(true),
        automation::Variant(false),                   automation::Variant("SMITH"),
        automation::Variant("Original"),              automation::Variant(closingReader().string()),
        automation::Variant(false),                   automation::Variant(print().string())};
    EXPECT_TRUE(automation::Invoke(printer, "Print_TARVO_from_1260Data", args).toBool());
    const auto loaded = printing::printState().layout;
    ASSERT_NE(loaded, nullptr);
    EXPECT_GT(loaded->Count(), 100);
    EXPECT_TRUE(automation::Invoke(printer, "Print_TARVO_from_1260Data", args).toBool());
    // Compares the pointers, not the contents: a second load would give another object and fail
    // here.
    EXPECT_EQ(printing::printState().layout, loaded);
}

} // namespace
} // namespace printingtest
