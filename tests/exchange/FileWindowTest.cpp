// The file window offscreen: its two modes, the start of a run, importing with its closing
// message, Esc after a line, the question about an invalid line, Error Check File's listing, and
// print mode's ten arguments to the printing class (a recording class under its identity).

#include "SubmissionFixture.h"

#include "tests/support/NamedControl.h"

#include "exchange/LibraryObjects.h"
#include "exchange/SubmissionExport.h"
#include "exchange/frmprocess.h"

#include "platform/automation/Automation.h"
#include "platform/ui/FileDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace exchangetest {
namespace {

namespace automation = platform::automation;
using exchange::frmprocess;

// Stands for the printing library: records the call and its arguments and answers as told.
class RecordingPrint final : public automation::AutomationObject {
public:
    // The fixture owns the script and the recorder only refers to it. A test sets the answers
    // before a click and reads the call afterwards, without ever holding the recorder that the
    // window creates.
    struct Script {
        bool result = true;
        bool cancelled = false;
        std::vector<automation::Variant> arguments;
        // Both flags start as true, so a click that never reaches the print method fails the
        // checks that the windows were hidden.
        bool fileWindowShown = true;
        bool mainWindowShown = true;
        int calls = 0;
    };
    explicit RecordingPrint(Script& script) : script_(script) {}

    const automation::MemberTable& members() const override
    {
        // Built on the first call and shared by all recorders. The handlers therefore capture
        // nothing and reach their own recorder through self.
        static const automation::MemberTable table =
            automation::MemberTable::of<RecordingPrint>()
                .method("QUILLETONLYPrint_TARVO_from_File", automation::Arity(9, 10),
                        [](RecordingPrint& self, automation::Arguments args) {
                            Script& script = self.script_;
                            ++script.calls;
                            // Copied, because the test looks at the arguments after the call has
                            // returned.
                            script.arguments.assign(args.begin(), args.end());
                            // Cleared before the search: a window that is not among the top-level
                            // widgets counts as not shown.
                            script.fileWindowShown = false;
                            script.mainWindowShown = false;
                            // The state has to be taken here, in the middle of the call, because
                            // both windows are visible again once the click returns.
                            for (QWidget* window : QApplication::topLevelWidgets()) {
                                if (window->objectName() == QStringLiteral("frmprocess")) {
                                    script.fileWindowShown = window->isVisible();
                                } else if (window->objectName() == QStringLiteral("main")) {
                                    script.mainWindowShown = window->isVisible();
                                }
                            }
                            return automation::Variant(script.result);
                        })
                .get("PrintCancelled", [](RecordingPrint& self) { return automation::Variant(self.script_.cancelled); });
        return table;
    }

private:
    Script& script_;
};

// Moves the whole process into the test's own folder, since the error listing goes to the current
// folder, and puts the recorder where the window looks for the printing class.
class FileWindowTest : public SubmissionFixture {
protected:
    // The old folder is saved in the initializer, before the body changes it.
    FileWindowTest() : previous_(std::filesystem::current_path())
    {
        setFacility();
        // Must come before the change of folder, which throws when the folder does not exist; this
        // call also makes missing parents.
        std::filesystem::create_directories(folder() + "files");
        std::filesystem::current_path(folder());
        // The import and print paths differ, so a test can tell which of them a mode has read. The
        // last entry comes back as the seventh print argument.
        writeIni("[KESH]\nIMPORTPATH=" + folder() + "files/\nPRINTPATH=" + folder() + "print/\nACROPATH=/bin/true\n");
        // The factory captures the fixture, so it may be called only while the fixture lives. Each
        // recorder it makes works on the same script.
        shell::shellState().Classes->registerClass({"tarvoprint.TARVOPrint", exchange::TARVOPrintClassId},
                                                   [this] { return std::make_shared<RecordingPrint>(printing); });
    }
    // Runs before the base fixture is destroyed, so the process has already left the test folder
    // by then.
    ~FileWindowTest() override { std::filesystem::current_path(previous_); }

    // Writes a whole file, with header, given records and trailer, and returns its path. With no
    // records the file is just header and trailer.
    std::string submission(const std::string& name, const std::vector<std::string>& records)
    {
        std::vector<std::string> lines{exchange::headerRecord(store(), true, QDate(2024, 1, 10))};
        lines.insert(lines.end(), records.begin(), records.end());
        // The trailer's count includes the trailer itself. With three records the list holds 4
        // lines at this point, so 5 is passed.
        lines.push_back(exchange::trailerRecord(static_cast<std::int64_t>(lines.size()) + 1));
        const std::string path = folder() + "files/" + name;
        shell::test::writeFile(path, fileOf(lines));
        return path;
    }

    template <class T>
    static T& control(QWidget& window, const char* name)
    {
        return testsupport::namedControl<T>(window, name);
    }
    static void setFile(frmprocess& window, const std::string& path)
    {
        control<QLineEdit>(window, "txtFile").setText(QString::fromStdString(path));
    }
    static void click(frmprocess& window, const char* name) { control<QPushButton>(window, name).click(); }

    // Keeps its values from one click to the next within a test, so a test that prints repeatedly
    // sets the answers again. Each test starts with a fresh one.
    RecordingPrint::Script printing;

private:
    std::filesystem::path previous_;
};

// One window goes through both modes in turn, so the second half also shows that print mode undoes
// what import mode set up.
TEST_F(FileWindowTest, ImportAndPrintEachPrepareTheirCaptionsFramesLabelsAndSettings)
{
    frmprocess window;
    // Ticked beforehand, so that the later check proves the preparation clears it.
    control<QCheckBox>(window, "chkSkipHeader").setChecked(true);
    window.prepareImport();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("QUILLET Import Assessments"));
    EXPECT_EQ(control<QLabel>(window, "lblFile").text(), QStringLiteral("Import file path/name:"));
    EXPECT_EQ(control<QPushButton>(window, "cmdProcess").text(), QStringLiteral("Import"));
    // The window is never shown here, so isVisible would be false for every child. isHidden tells
    // only whether the frame itself was hidden.
    EXPECT_FALSE(control<QGroupBox>(window, "fraImportOptions").isHidden());
    EXPECT_FALSE(control<QGroupBox>(window, "fraWarnings").isHidden());
    EXPECT_FALSE(control<QCheckBox>(window, "chkSkipHeader").isChecked());
    EXPECT_EQ(control<QLineEdit>(window, "txtFile").text().toStdString(), folder() + "files/");
    EXPECT_EQ(window.mode(), "Import");
    EXPECT_EQ(window.helpTopic(), 93);
    EXPECT_TRUE(control<QWidget>(window, "fraStatus").isHidden());

    window.prepareForPrint();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("QUILLET Print Assessments"));
    EXPECT_EQ(control<QLabel>(window, "lblFile").text(), QStringLiteral("Print Assessment for file path/name:"));
    EXPECT_EQ(control<QPushButton>(window, "cmdProcess").text(), QStringLiteral("Print"));
    EXPECT_TRUE(control<QGroupBox>(window, "fraImportOptions").isHidden());
    EXPECT_TRUE(control<QGroupBox>(window, "fraWarnings").isHidden());
    EXPECT_EQ(control<QLineEdit>(window, "txtFile").text().toStdString(), folder() + "print/");
    EXPECT_EQ(window.mode(), "Print");
    EXPECT_EQ(window.helpTopic(), 8);
}

// Both buttons make the same checks before they start, so each case expects the same text twice,
// once from each.
TEST_F(FileWindowTest, ARunStartsOnlyWithAFileThatIsThereAndIsNoListing)
{
    frmprocess window;
    window.prepareImport();
    // The file exists, so it gets past the check for a missing file, and its lower-case name shows
    // that the comparison ignores case.
    shell::test::writeFile(folder() + "files/asmterrs.txt", "A LISTING");
    const struct {
        std::string file;
        std::string said;
    } cases[] = {
        {"  ", "Please enter a file path/name."},
        {folder() + "files/MISSING.TXT", "The file could not be found. (" + folder() + "files/MISSING.TXT)"},
        {folder() + "files/asmterrs.txt", "The file name cannot be ASMTERRS.TXT.  Please rename the file."},
    };
    for (const auto& each : cases) {
        setFile(window, each.file);
        expectMessages(2);
        click(window, "cmdProcess");
        click(window, "cmdErrorCheck");
        EXPECT_EQ(shownTexts().back(), each.said);
        // The shown texts pile up over the cases, so only the last two belong to this one.
        EXPECT_EQ(shownTexts()[shownTexts().size() - 2], each.said);
    }
}

TEST_F(FileWindowTest, AnImportEndsWithItsCountAndEscStopsAfterTheCurrentLine)
{
    const std::string path = submission("THREE.TXT", {recordOf("ANN", "AMES", "111223333"),
                                                       recordOf("BOB", "BAKER", "222334444"),
                                                       recordOf("CAL", "CHAN", "333445555")});
    frmprocess window;
    window.prepareImport();
    window.show();
    setFile(window, path);
    expectMessages(1);
    click(window, "cmdProcess");
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Import complete.  Records Imported:  3"});
    EXPECT_TRUE(control<QWidget>(window, "fraStatus").isHidden());

    // Esc while the second assessment is being imported: the run ends after that line.
    store().Execute("DELETE FROM KESH");
    // The import runs inside the click. The test can act in the middle of it only through an event
    // that the import lets through while it works.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&window, &watch] {
        // The second name in the status box means that its line is in work. That line is still
        // finished, which gives the count of 2, and the third is not imported.
        if (control<QLineEdit>(window, "txtStatus").text().contains(QStringLiteral("BAKER"))) {
            // Stopped first, so that the key is sent once.
            watch.stop();
            QTest::keyClick(&control<QLineEdit>(window, "txtFile"), Qt::Key_Escape);
        }
    });
    // An interval of zero makes the timer fire whenever events are processed, so the second name
    // is not missed.
    watch.start(0);
    expectMessages(1);
    click(window, "cmdProcess");
    EXPECT_EQ(shownTexts().back(), "Import cancelled by user.  Records Imported:  2");
    EXPECT_EQ(value("SELECT count(*) FROM KESH"), "2");
    EXPECT_TRUE(window.cancelRequestedByKey());
    EXPECT_EQ(control<QLineEdit>(window, "txtStatus").text(), QStringLiteral("<ESC> key pressed, cancelling process..."));
    EXPECT_TRUE(window.isVisible()) << "Esc does not close the window";
}

TEST_F(FileWindowTest, AnInvalidLineIsAskedAboutAndNoEndsTheImportWithoutAWord)
{
    const std::string header = exchange::headerRecord(store(), true, QDate(2024, 1, 10));
    shell::test::writeFile(folder() + "files/BAD.TXT", fileOf({header, "Q2" + std::string(1256, ' '),
                                                               recordOf("ANN", "AMES", "111223333")}));
    frmprocess window;
    window.prepareImport();
    setFile(window, folder() + "files/BAD.TXT");
    // The answers are used in order: Yes to the question, then Ok to the closing message. The
    // skipped line is not counted, so 1 record is reported.
    boxes.answer(platform::ui::Answer::Yes).answer(platform::ui::Answer::Ok);
    click(window, "cmdProcess");
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Line 2 does not start with A2, B2, X2, or Z2. Continue?",
                                                       "Import complete.  Records Imported:  1"}));
    EXPECT_EQ(boxes.shown().front().title, "Warning");
    boxes.answer(platform::ui::Answer::No);
    click(window, "cmdProcess");
    // Two texts from the first run plus the question of the second make three.
    EXPECT_EQ(shownTexts().size(), 3u) << "No ends the import without a closing message";
    EXPECT_TRUE(control<QWidget>(window, "fraStatus").isHidden());
}

TEST_F(FileWindowTest, OnlyASystemsAdministratorImports)
{
    shell::shellState().MySession->UserTag = "A;";
    expectMessages(2);
    // The first way in is the function that starts an import. The window made directly below goes
    // around it, so the button needs a check of its own.
    exchange::ImportFromFile();
    frmprocess window;
    window.prepareImport();
    // A complete file, so the refusal is the only reason why no row is added.
    setFile(window, submission("ONE.TXT", {record()}));
    click(window, "cmdProcess");
    EXPECT_EQ(shownTexts(), std::vector<std::string>(2, "Only a systems administrator may import assessments."));
    EXPECT_EQ(value("SELECT count(*) FROM KESH"), "0");
}

TEST_F(FileWindowTest, ErrorCheckFileShowsTheListingOfTheCurrentFolder)
{
    frmprocess window;
    window.prepareForPrint();
    setFile(window, submission("TWO.TXT", {record(), recordOf("ANN", "AMES", "111223333", {{"8", "7"}})}));
    std::string shown;
    std::string title;
    // Must be set up before the click, which fills both strings.
    captureViewer(shown, title);
    click(window, "cmdErrorCheck");
    EXPECT_EQ(title, "View Report") << "the viewer's caption for a file";
    EXPECT_NE(shown.find("\"Error(s) occurred for an assessment record.  (AMES, line 3):\""), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("\"Error check complete.  Records checked:  4\""), std::string::npos) << shown;
    EXPECT_TRUE(std::filesystem::exists(folder() + "ASMTERRS.TXT"));
}

TEST_F(FileWindowTest, PrintModeHandsTheTenArgumentsToThePrintingClassWithTheWindowsHidden)
{
    // Stands for the main window, which the recorder finds by its object name. It has to be
    // visible first, or the check for hiding would prove nothing.
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("main"));
    mainWindow.show();
    frmprocess window(&mainWindow);
    window.prepareForPrint();
    window.show();
    const std::string stored = record();
    const std::string path = submission("PRINT.TXT", {stored, exchange::inactivationRecord(stored)});
    setFile(window, path);
    expectMessages(1);
    click(window, "cmdProcess");
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Print Complete."});
    // Stops the test here on a wrong count, because the lines below index up to a[9].
    ASSERT_EQ(printing.arguments.size(), 10u);
    shell::ShellState& state = shell::shellState();
    const auto& a = printing.arguments;
    EXPECT_EQ(a[0].toCollection(), state.TarvoVars);
    EXPECT_EQ(a[1].toString(), state.AppPath);
    EXPECT_EQ(a[2].toString(), state.AppPath);
    EXPECT_EQ(a[3].toString(), path);
    // Header, two records and trailer make 4 lines, of which the two records between are the ones
    // to print.
    EXPECT_EQ(a[4].toInt32(), 2) << "the valid B2 and X2 records";
    EXPECT_EQ(a[5].toInt32(), 4) << "the lines of the file";
    EXPECT_EQ(a[6].toString(), "/bin/true");
    EXPECT_FALSE(a[7].toBool());
    EXPECT_EQ(a[8].toString(), state.MySession->INIPath);
    EXPECT_EQ(a[9].toString(), state.DataDb.Name());
    EXPECT_FALSE(printing.fileWindowShown);
    EXPECT_FALSE(printing.mainWindowShown);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(mainWindow.isVisible());

    // The print fails both times. Only a cancelled one is reported by the window; the other ends
    // without a message.
    const struct {
        bool cancelled;
        std::vector<std::string> said;
    } failures[] = {{true, {"Print Cancelled By User."}}, {false, {}}};
    for (const auto& each : failures) {
        printing.result = false;
        printing.cancelled = each.cancelled;
        // Texts of earlier prints stay in the list, so only those added after this point are
        // compared.
        const std::size_t before = shownTexts().size();
        expectMessages(static_cast<int>(each.said.size()));
        click(window, "cmdProcess");
        const std::vector<std::string> all = shownTexts();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), each.said);
    }
}

// With only a header and a trailer the window stops before it calls the printing class, so the
// recorder counts no call.
TEST_F(FileWindowTest, AFileWithoutRecordsPrintsNothing)
{
    frmprocess window;
    window.prepareForPrint();
    setFile(window, submission("EMPTY.TXT", {}));
    expectMessages(1);
    click(window, "cmdProcess");
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"No valid KESH records were found in the file!"});
    EXPECT_EQ(printing.calls, 0);
}

} // namespace
} // namespace exchangetest

namespace exchangetest {
namespace {

TEST_F(FileWindowTest, TheBrowseButtonOpensTheFileDialogOnTheFileBox)
{
    frmprocess window;
    window.prepareImport();
    platform::ui::FileDialogResponder dialogs;
    // One answer for each click, in order: a file is chosen first, then the dialog is cancelled,
    // which must leave the chosen file in the box.
    dialogs.choose(folder() + "files/JANUARY.TXT").cancel();
    window.cmdSelectOutDir_Click();
    EXPECT_EQ(control<QLineEdit>(window, "txtFile").text().toStdString(), folder() + "files/JANUARY.TXT");
    window.cmdSelectOutDir_Click();
    EXPECT_EQ(control<QLineEdit>(window, "txtFile").text().toStdString(), folder() + "files/JANUARY.TXT");
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].folder, folder() + "files/");
    EXPECT_EQ(dialogs.shown()[0].fileName, "*.TXT");
    // The second dialog starts from what the box holds by then, the file chosen in the first one.
    EXPECT_EQ(dialogs.shown()[1].folder, folder() + "files/JANUARY.TXT");
}

} // namespace
} // namespace exchangetest
