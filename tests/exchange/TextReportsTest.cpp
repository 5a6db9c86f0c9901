// The program's text reports: the title page and the event tracking report as lines, and the
// report viewer offscreen with its menus, exports and the speech mode's PDF.

#include <gmock/gmock.h>

#include "SubmissionFixture.h"

#include "exchange/TextReportLines.h"
#include "exchange/frmarview.h"
#include "exchange/rptObject.h"
#include "shell/clsTrack.h"

#include "platform/report/Printing.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/FileDialog.h"
#include "tests/support/ModalWindow.h"
#include "tests/support/PdfText.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <sys/stat.h>

namespace exchangetest {
namespace {

namespace pr = platform::report;

// The reports write into the shared shell state instead of returning text; this copies their lines
// out so that the tests can compare plain strings.
std::vector<std::string> reportLines()
{
    std::vector<std::string> lines;
    for (const shell::ReportLine& line : shell::shellState().ReportLines) {
        lines.push_back(line.line);
    }
    return lines;
}

class TextReportLines : public SubmissionFixture {
protected:
    // Each test starts with one empty line in the shared list, to which the reports append. It is
    // the "" at the head of the expected lines.
    TextReportLines() { shell::shellState().ReportLines = {shell::ReportLine{}}; }

    void addEvent(const std::string& patient, int event, int occurrence, const std::string& when,
                  const std::string& tag = "")
    {
        // The event goes straight into the tracking table, so a test can choose its time and user.
        // An empty tag is stored as null.
        shell::shellState().TrackingDb.Execute(
            "INSERT INTO Patient (vel_patid, event_id, occurrence, username, event_date, tag) VALUES (?, ?, ?, ?, ?, ?)",
            {dao::Variant(patient), dao::Variant(static_cast<std::int64_t>(event)),
             dao::Variant(static_cast<std::int64_t>(occurrence)), dao::Variant("CLERK"), dao::Variant(when),
             tag.empty() ? dao::Variant(dao::null) : dao::Variant(tag)});
    }
    static platform::automation::Variant patientObject() { return shell::shellState().TrackedObjects->Item("1"); }
    void track(const std::string& keys)
    {
        shell::ShellState& state = shell::shellState();
        // The label for the heading is fixed, while the keys choose whose events are listed. The
        // two are independent, which is why a test can vary the keys alone.
        exchange::report_event_tracking(patientObject(), "7;AMES;ANN;", keys, state.TrackingDb, state.DictionaryDb);
    }
};

TEST_F(TextReportLines, TitlePageFollowsTheEmptyFirstLine)
{
    // The title lines carry their own line ends, unlike the lines of the tracking report.
    exchange::CreateTitlePage("Event Tracking");
    EXPECT_THAT(reportLines(), ::testing::ElementsAre("", "Event Tracking\r\n", "\r\n", "Date:  January 10, 2024\r\n",
                                                      "Requested by:  CLERK\r\n"));
}

TEST_F(TextReportLines, TrackingReportListsTheInstancesEventsOldestFirst)
{
    // The events are added out of order, with dates whose text order is misleading: as text
    // 01/05/2024 comes before 03/01/2023, yet it must be listed last. The event of patient 8 must
    // not appear.
    addEvent("7", 3, 2, "01/05/2024 02:15:00 PM", "name corrected");
    addEvent("7", 1, 1, "03/01/2023 09:00:00 AM");
    addEvent("7", 99, 1, "12/31/2023 11:59:59 PM");
    addEvent("8", 2, 1, "01/01/2020 09:00:00 AM");
    track("7;");
    // Times change to the 24-hour clock, so 02:15:00 PM becomes 14:15:00. Event 99 has no name to
    // show; its column stays blank and the row is still listed.
    EXPECT_THAT(reportLines(),
                ::testing::ElementsAre(
                    "", std::string(69, '_'), "EVENT TRACKING REPORT FOR 7;AMES;ANN;", "", "",
                    "Event ID Event Name Occurrence User Name Event Date          Additional",
                    "-------- ---------- ---------- --------- ------------------- --------------",
                    "1        PATADD     1          CLERK     03/01/2023 09:00:00 ",
                    "99                  1          CLERK     12/31/2023 23:59:59 ",
                    "3        PATCHANGE  2          CLERK     01/05/2024 14:15:00 name corrected"));
}

TEST_F(TextReportLines, AnInstanceWithoutEventsHasTheHeadingOnly)
{
    track("7;");
    // Without events the column titles and the rule below them are left out as well.
    EXPECT_THAT(reportLines(),
                ::testing::ElementsAre("", std::string(69, '_'), "EVENT TRACKING REPORT FOR 7;AMES;ANN;", "", ""));
}

TEST_F(TextReportLines, AKeyColumnTheTrackingTableLacksIsRefused)
{
    auto broken = std::make_shared<shell::clsTrack>();
    broken->Name = "Patient";
    // The link field holds a condition in place of a column name. Run as part of the query, 1=1
    // would select the events of all patients, so the call has to throw.
    broken->LinkFields = "vel_patid = vel_patid OR 1=1;";
    shell::ShellState& state = shell::shellState();
    EXPECT_ANY_THROW(exchange::report_event_tracking(platform::automation::Variant(broken), "x", "7;", state.TrackingDb,
                                                     state.DictionaryDb));
    // Now the column name is a real one and the table is not, so the table name has to be refused
    // on its own account.
    broken->Name = "NoSuchTable";
    broken->LinkFields = "vel_patid;";
    EXPECT_ANY_THROW(exchange::report_event_tracking(platform::automation::Variant(broken), "x", "7;", state.TrackingDb,
                                                     state.DictionaryDb));
}

TEST(TextReportFieldList, SplitsTrimmedItems)
{
    using exchange::split_field_list;
    // A separator at the end adds no empty item, and neither does the lone blank after it in "a; "
    // further down.
    EXPECT_THAT(split_field_list(" QID ; REABSTRA;"), ::testing::ElementsAre("QID", "REABSTRA"));
    EXPECT_THAT(split_field_list("a;b"), ::testing::ElementsAre("a", "b"));
    EXPECT_THAT(split_field_list("a; "), ::testing::ElementsAre("a"));
    EXPECT_THAT(split_field_list(""), ::testing::IsEmpty());
}

// Opens the report viewer on a long report. A test first registers with whenShown what to do in
// the window, then calls RunReport, and checks afterwards what was noted or written.
class ReportViewerWindow : public TextReportLines {
protected:
    ReportViewerWindow()
    {
        // With the empty first line this makes 121 lines. At 44 lines a page they fill two pages
        // and put 33 on a third.
        for (int line = 1; line <= 120; ++line) {
            shell::append_to_array(shell::shellState().ReportLines, "Line " + std::to_string(line));
        }
        report.LoadReportData("QUILLET -  Dovrane Report");
    }
    std::string appPathWithoutSlash() const
    {
        std::string path = appFolder();
        // appFolder() ends with a slash, but RunReport is given the folder without it.
        path.pop_back();
        return path;
    }
    template <class T>
    static T& child(QWidget& window, const char* name)
    {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        // Throwing with the control's name makes a renamed or absent control a readable failure
        // instead of a null access.
        if (found == nullptr) {
            throw std::runtime_error(std::string("no control ") + name);
        }
        return *found;
    }

    static QPushButton& member(QWidget& window, const char* name, int index)
    {
        // The buttons of a control array share one object name, so the index tells them apart. In
        // cmdsapi, 0 is OK and 1 is Cancel.
        for (QPushButton* button : window.findChildren<QPushButton*>(QString::fromLatin1(name))) {
            if (platform::ui::controlIndex(*button) == index) {
                return *button;
            }
        }
        throw std::runtime_error(std::string("no control ") + name);
    }

    exchange::rptObject report;
};

TEST_F(ReportViewerWindow, ShowsTheReportWithTheFileMenu)
{
    std::vector<std::string> visible;
    std::string caption;
    std::string pages;
    bool viewerShown = false;
    // The callback has to be registered before RunReport opens the window. It copies what it sees
    // into the variables above, so the checks can run after the viewer is done.
    testsupport::whenShown([&](QWidget& window) {
        caption = window.windowTitle().toStdString();
        auto& viewer = child<pr::ReportViewer>(window, "arv");
        // Outside speech mode the report is visible and the speech panel hidden.
        viewerShown = viewer.isVisible() && !child<QWidget>(window, "frmsapi").isVisible();
        pages = child<QLabel>(viewer, "pageLabel").text().toStdString();
        for (QAction* action : child<QMenu>(window, "mnuFile").actions()) {
            // Hidden entries and separators are left out, so the list holds what a user could
            // choose.
            if (action->isVisible() && !action->isSeparator()) {
                visible.push_back(action->text().toStdString());
            }
        }
        window.grab().save(QString::fromStdString(appFolder() + "../frmarview.png"));
    });
    exchange::frmarview viewer;
    viewer.RunReport(report, appPathWithoutSlash(), "quillet_data");
    EXPECT_EQ(caption, "Report View Window");
    EXPECT_TRUE(viewerShown);
    EXPECT_EQ(pages, "Page 1 of 3"); // the empty first line and 120 more, 44 rows of 270 twips a page
    EXPECT_THAT(visible, ::testing::ElementsAre("P&DF Export", "&RTF Export", "&Text Export", "&Print",
                                                "Printer &Setup", "E&xit"));
    EXPECT_EQ(shell::shellState().HelpFile, appFolder() + "keshhelp32.hlp");
}

TEST_F(ReportViewerWindow, PdfExportKeepsEveryLineAndPageOfCount)
{
    const std::string path = folder() + "report.pdf";
    platform::ui::FileDialogResponder dialogs;
    // The answers serve the two triggers in order: the first export is cancelled and must leave no
    // file, the second writes to the path.
    dialogs.cancel().choose(path);
    testsupport::whenShown([&](QWidget& window) {
        child<QAction>(window, "miFPDFExport").trigger();
        EXPECT_FALSE(std::filesystem::exists(path));
        child<QAction>(window, "miFPDFExport").trigger();
    });
    exchange::frmarview viewer;
    viewer.RunReport(report, appPathWithoutSlash(), "quillet_data");
    const std::string text = testsupport::pdfText(path);
    // The title was loaded with two blanks after the dash and is expected with one in the text
    // read from the PDF.
    EXPECT_THAT(text, ::testing::HasSubstr("QUILLET - Dovrane Report"));
    EXPECT_THAT(text, ::testing::HasSubstr("Line 120"));
    // The number of blanks between the words is left open, since text read from a PDF need not
    // keep its spacing.
    EXPECT_THAT(text, ::testing::ContainsRegex("Page +3 +of +3"));
}

TEST_F(ReportViewerWindow, AFailedExportOrPrintIsTold)
{
    platform::ui::FileDialogResponder dialogs;
    // The folder "missing" is not created, so neither the text file nor the printed file can be
    // written.
    dialogs.choose(folder() + "missing/report.txt");
    pr::PrintResponder printing;
    printing.printToFile(folder() + "missing/printed.pdf");
    expectMessages(2);
    testsupport::whenShown([&](QWidget& window) {
        child<QAction>(window, "miFTEXTExport").trigger();
        child<QAction>(window, "miFPrint").trigger();
    });
    exchange::frmarview viewer;
    viewer.RunReport(report, appPathWithoutSlash(), "quillet_data");
    // The message of a failed export names the file; that of a failed print does not.
    EXPECT_THAT(shownTexts(), ::testing::ElementsAre("The report could not be saved. (" + folder() + "missing/report.txt)",
                                                   "The report could not be printed."));
}

TEST_F(ReportViewerWindow, SpeechModeOffersThePdfAndOkWritesItForTheOwnerOnly)
{
    // Set before the viewer runs, which then shows the prompt with its two buttons in place of the
    // File menu.
    shell::shellState().SpeechEnabled = -1;
    const std::string pdf = appFolder() + "quillet_data.pdf";
    std::string prompt;
    bool menuShown = true;
    testsupport::whenShown([&](QWidget& window) {
        // The prompt and the menu's state are read before the click, as OK carries out the export.
        prompt = child<QPlainTextEdit>(window, "lblsapi").toPlainText().toStdString();
        menuShown = child<QMenu>(window, "mnuFile").menuAction()->isVisible();
        window.grab().save(QStringLiteral("frmarviewSpeech.png"));
        member(window, "cmdsapi", 0).click();
    });
    exchange::frmarview viewer;
    viewer.RunReport(report, appPathWithoutSlash(), "quillet_data");
    EXPECT_EQ(prompt, "The following report will be saved in P D F format and can be read by a third party "
                      "reader.\n\n" + pdf + "\n\n OK to continue?");
    EXPECT_FALSE(menuShown);
    // The file must exist before its mode and text are read, so a missing one ends the test here.
    ASSERT_TRUE(std::filesystem::exists(pdf));
    struct stat info {};
    ASSERT_EQ(::stat(pdf.c_str(), &info), 0);
    // The mask keeps the permission bits. 0600 lets the owner read and write and gives group and
    // others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    EXPECT_THAT(testsupport::pdfText(pdf), ::testing::HasSubstr("Line 1"));
}

TEST_F(ReportViewerWindow, SpeechModeCancelWritesNothing)
{
    shell::shellState().SpeechEnabled = -1;
    // Index 1 is the Cancel button.
    testsupport::whenShown([&](QWidget& window) { member(window, "cmdsapi", 1).click(); });
    exchange::frmarview viewer;
    // The last argument is the base name of the PDF, so an export would have created
    // quillet_track.pdf in the program folder.
    viewer.RunReport(report, appPathWithoutSlash(), "quillet_track");
    EXPECT_FALSE(std::filesystem::exists(appFolder() + "quillet_track.pdf"));
}

} // namespace
} // namespace exchangetest
