// The export window offscreen: what it lists, sorting and choosing, exporting and checking with
// the boxes' exact texts, printing the list, the key rules and the rights.

#include "SubmissionFixture.h"

#include "tests/support/NamedControl.h"

#include "exchange/ExportList.h"
#include "exchange/ListPrinting.h"
#include "exchange/ProgressPicture.h"
#include "exchange/TARVOExport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "tests/support/ModalWindow.h"

namespace exchangetest {
namespace {

using exchange::ExportGrid;
using exchange::TARVOExport;

// Drives the export window without a user: controls are found by name, clicked or filled, and the
// grid, the boxes' texts and the stored tables are compared afterwards. The constructor stores
// four assessments, three with status 5, which the window lists, and 3-00001 with status 6, which
// it does not. Tests that change the store do so before creating the window, so that the list is
// loaded from the changed rows. Row numbers passed to the helpers are positions in the current
// display and shift after sorting or exporting; assessment keys stay the same.
class ExportWindowTest : public SubmissionFixture {
protected:
    ExportWindowTest()
    {
        setFacility();
        addStored("1-00001", crlf(recordOf("ANN", "AMES", "111223333")));
        // The later date lets a sort by date give another order than the one by number, and the
        // null cmg of the next assessment covers the "n/a" display.
        addStored("2-00001", crlf(recordOf("BOB", "BAKER", "222334444")), "5", "00", {{"KESHsysdt", "01/02/2024"}});
        addStored("2-00002", crlf(recordOf("BOB", "BAKER", "222334444")), "5", "00", {{"cmg", "<null>"}});
        addStored("3-00001", crlf(recordOf("CAL", "CHAN", "333445555")), "6");
        // EXPORTPATH is what the file box holds when the window opens, and what it returns to
        // after a completed export.
        writeIni("[KESH]\nEXPORTPATH=" + folder() + "\n");
    }

    template <class T>
    static T& control(QWidget& window, const char* name)
    {
        return testsupport::namedControl<T>(window, name);
    }
    static ExportGrid& grid(QWidget& window) { return control<ExportGrid>(window, "grdAssessments"); }
    static void click(QWidget& window, const char* name) { control<QPushButton>(window, name).click(); }

    // The rows as "column 1|column 2|...|column 6".
    static std::vector<std::string> rows(QWidget& window)
    {
        const exchange::ExportListModel& list = grid(window).list();
        std::vector<std::string> shown;
        for (int row = 0; row < list.rowCount(); ++row) {
            std::string line;
            // Columns count from 1 and rows from 0, so this loop includes its upper bound while
            // the outer one does not.
            for (int column = 1; column <= exchange::ExportListModel::Columns; ++column) {
                line += (column == 1 ? "" : "|") + list.text(row, column).toStdString();
            }
            shown.push_back(line);
        }
        return shown;
    }

    // Hands the grid one flag per row, false for each row not named. Row numbers start at 0 and
    // must be below the row count, because the vector is indexed without a check.
    static void choose(QWidget& window, std::initializer_list<int> rowNumbers)
    {
        std::vector<bool> chosen(static_cast<std::size_t>(grid(window).list().rowCount()), false);
        for (int row : rowNumbers) {
            chosen[static_cast<std::size_t>(row)] = true;
        }
        grid(window).selectRows(chosen);
    }

    // Returns the QIDs of the chosen rows in display order, so a test can tell whether a choice
    // followed its assessment or stayed at a row position.
    static std::vector<std::string> chosenKeys(QWidget& window)
    {
        const std::vector<bool> selected = grid(window).selectedRows();
        std::vector<std::string> keys;
        for (std::size_t row = 0; row < selected.size(); ++row) {
            if (selected[row]) {
                keys.push_back(grid(window).list().row(static_cast<int>(row)).qid);
            }
        }
        return keys;
    }
};

TEST_F(ExportWindowTest, OpensOnTheExportReadyAssessmentsWithNewExportAndProductionChosen)
{
    TARVOExport window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("QUILLET Export"));
    EXPECT_TRUE(control<QRadioButton>(window, "optNewExport").isChecked());
    EXPECT_TRUE(control<QRadioButton>(window, "optProduction").isChecked());
    EXPECT_FALSE(control<QListWidget>(window, "lstPreviousExports").isEnabled());
    EXPECT_EQ(control<QLineEdit>(window, "txtExportFile").text().toStdString(), folder());
    EXPECT_EQ(rows(window), (std::vector<std::string>{"1|AMES,ANN|12/03/2023|A0101|Export Ready|1-00001",
                                                       "2|BAKER,BOB|01/02/2024|A0101|Export Ready|2-00001",
                                                       "3|BAKER,BOB|12/03/2023|n/a|Export Ready|2-00002"}));
    // The rows stand in number order while the direction is already descending: a first click on
    // another heading therefore sorts downwards.
    EXPECT_EQ(window.sortColumn(), 1);
    EXPECT_TRUE(window.sortDescending());
}

TEST_F(ExportWindowTest, AHeadingSortsEveryRowAndTheChosenRowsStayChosen)
{
    TARVOExport window;
    choose(window, {0});
    window.grdAssessments_HeadingClick(3); // another column: its direction stays descending
    // Dates are compared as dates: 01/02/2024 comes before 12/03/2023 in descending order, whereas
    // as text "12" would beat "01".
    EXPECT_EQ(rows(window)[0], "2|BAKER,BOB|01/02/2024|A0101|Export Ready|2-00001");
    // The choice was made at row 0, which now shows 2-00001, and it still names 1-00001.
    EXPECT_EQ(chosenKeys(window), std::vector<std::string>{"1-00001"});
    window.grdAssessments_HeadingClick(1);
    window.grdAssessments_HeadingClick(1); // the same column again: ascending
    EXPECT_FALSE(window.sortDescending());
    EXPECT_EQ(rows(window)[0].substr(0, 2), "1|");
    // A third click on the same heading turns the direction back, so number 3 leads.
    window.grdAssessments_HeadingClick(1);
    EXPECT_EQ(rows(window)[0].substr(0, 2), "3|");
    EXPECT_EQ(chosenKeys(window), std::vector<std::string>{"1-00001"});
    click(window, "cmdSelectAll");
    EXPECT_EQ(grid(window).selectedCount(), 3);
    click(window, "cmdClearAll");
    EXPECT_EQ(grid(window).selectedCount(), 0);
}

TEST_F(ExportWindowTest, TheExportSaysWhatIsMissingAndThenExportsTheChosenAssessments)
{
    TARVOExport window;
    auto& file = control<QLineEdit>(window, "txtExportFile");
    file.clear();
    // Each click gets one step further: empty box, folder that does not exist, folder without a
    // file name, then a usable name. No row is chosen throughout, so the first three messages also
    // show that the destination is checked before the choice.
    expectMessages(4);
    click(window, "cmdExport");
    file.setText(QString::fromStdString(folder() + "nowhere/SUBMIT.TXT"));
    click(window, "cmdExport");
    file.setText(QString::fromStdString(folder()));
    click(window, "cmdExport");
    file.setText(QString::fromStdString(folder() + "submit.txt"));
    click(window, "cmdExport");
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Please enter a destination file for the export.",
                                                       "An invalid directory was entered.",
                                                       "Please enter an export filename along with the path.",
                                                       "Please select at least one assessment in the list to export."}));

    // Rows 0 and 2 are 1-00001 and 2-00002; the one between them is left out to show that it stays
    // untouched.
    choose(window, {0, 2});
    expectMessages(1);
    click(window, "cmdExport");
    EXPECT_EQ(shownTexts().back(), "Export complete - Please submit the file to the Tressin Repository. (" + folder() +
                                       "submit.txt)  Records exported:  2");
    // Exporting moves the two chosen assessments from 5 to 3. 2-00001 keeps 5 and 3-00001 keeps 6.
    EXPECT_EQ(statuses(),
              (std::vector<std::string>{"1-00001=3", "2-00001=5", "2-00002=3", "3-00001=6"}));
    // The description box was left empty, so the stored description is made from the count.
    EXPECT_EQ(history("SELECT exportdesc FROM EXPORTS"), std::vector<std::string>{"2 assessments"});
    // The list is reloaded after the export and numbered afresh: 2-00001, formerly number 2, is
    // now number 1.
    EXPECT_EQ(rows(window), std::vector<std::string>{"1|BAKER,BOB|01/02/2024|A0101|Export Ready|2-00001"});
    EXPECT_EQ(control<QListWidget>(window, "lstPreviousExports").count(), 1);
    EXPECT_EQ(control<QListWidget>(window, "lstPreviousExports").item(0)->text().toStdString(),
              "1 (01/10/2024, " + folder() + "submit.txt, 2 assessments)");
    EXPECT_EQ(file.text().toStdString(), folder());

    // The file is there now: No to the question leaves it.
    file.setText(QString::fromStdString(folder() + "submit.txt"));
    // Row 0 is now 2-00001. A real choice is needed for the export to get as far as the overwrite
    // question.
    choose(window, {0});
    boxes.answer(platform::ui::Answer::No);
    click(window, "cmdExport");
    EXPECT_EQ(shownTexts().back(), "The file already exists. Overwrite? (" + folder() + "submit.txt)");
    EXPECT_EQ(boxes.shown().back().title, "Warning");
    // Entry 1 of the statuses is 2-00001: after No it is still 5, and so still ready to export.
    EXPECT_EQ(statuses()[1], "2-00001=5");
}

TEST_F(ExportWindowTest, AnAssessmentOpenAnywhereBlocksTheExport)
{
    // The assessment in use has status 6, so it is neither listed nor chosen. The check therefore
    // covers the whole table, not just the rows to be exported.
    store().Execute("UPDATE KESH SET isinuse = '*' WHERE QID = '3-00001'");
    TARVOExport window;
    control<QLineEdit>(window, "txtExportFile").setText(QString::fromStdString(folder() + "SUBMIT.TXT"));
    choose(window, {0});
    expectMessages(1);
    click(window, "cmdExport");
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"There are assessments currently opened by another user.  An "
                                                     "export cannot be performed while there are assessments opened."});
    EXPECT_FALSE(std::filesystem::exists(folder() + "SUBMIT.TXT"));
}

TEST_F(ExportWindowTest, APreviousExportIsChosenFromItsListAndWrittenAgain)
{
    {
        // The inner scope closes the first window, so the second one can learn of the export from
        // the stored history alone.
        TARVOExport first;
        control<QLineEdit>(first, "txtExportFile").setText(QString::fromStdString(folder() + "FIRST.TXT"));
        control<QLineEdit>(first, "txtDescription").setText(QStringLiteral("JANUARY"));
        choose(first, {0, 1});
        expectMessages(1);
        click(first, "cmdExport");
    }
    TARVOExport window;
    control<QRadioButton>(window, "optPreviousExport").click();
    // Switching to previous exports does not pick one, so exporting at once is refused.
    expectMessages(1);
    click(window, "cmdExport");
    EXPECT_EQ(shownTexts().back(), "A previous export has not been selected.");
    auto& previous = control<QListWidget>(window, "lstPreviousExports");
    // Setting the current row is enough to load the export: its assessments, description and file
    // name appear without a further click.
    previous.setCurrentRow(0);
    EXPECT_EQ(rows(window), (std::vector<std::string>{"1|BAKER,BOB|01/02/2024|A0101|Exported|2-00001",
                                                       "2|AMES,ANN|12/03/2023|A0101|Exported|1-00001"}));
    EXPECT_EQ(control<QLineEdit>(window, "txtDescription").text(), QStringLiteral("JANUARY"));
    EXPECT_EQ(control<QLineEdit>(window, "txtExportFile").text().toStdString(), folder() + "FIRST.TXT");
    click(window, "cmdSelectAll");
    // Two boxes follow in this order: FIRST.TXT exists from the first export, so Yes allows
    // overwriting it, and Ok closes the completion message.
    boxes.answer(platform::ui::Answer::Yes).answer(platform::ui::Answer::Ok);
    click(window, "cmdExport");
    EXPECT_EQ(shownTexts().back(), "Export complete - Please submit the file to the Tressin Repository. (" + folder() +
                                       "FIRST.TXT)  Records exported:  2");
    // Writing an export again adds a second history row with the same description, yet EXPORTLIST
    // still holds two rows rather than four.
    EXPECT_EQ(history("SELECT exportdesc FROM EXPORTS ORDER BY exportid"),
              (std::vector<std::string>{"JANUARY", "JANUARY"}));
    EXPECT_EQ(history("SELECT count(*) FROM EXPORTLIST"), std::vector<std::string>{"2"});
}

TEST_F(ExportWindowTest, ErrorCheckListsTheFindingsOfEachAssessmentInTheErrorList)
{
    // Item 8 is given the value 7, which the check reports; the finding is recognised below by
    // "(8.".
    addStored("4-00001", crlf(recordOf("DEE", "DAY", "444556666", {{"8", "7"}})));
    TARVOExport window;
    // One message for checking with nothing chosen, and one for an assessment without findings.
    expectMessages(2);
    click(window, "cmdErrorCheck");
    choose(window, {0});
    click(window, "cmdErrorCheck");
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Please select at least one assessment in the list to check.",
                                                       "Error check complete.  No errors found."}));
    // Makes sure that row 3 is the assessment with the error before it is chosen by number.
    ASSERT_EQ(rows(window)[3].substr(0, 10), "4|DAY,DEE|");
    choose(window, {0, 3});
    std::string shown;
    std::string title;
    // Must be set up before the click, which is what opens the viewer.
    captureViewer(shown, title);
    click(window, "cmdErrorCheck");
    EXPECT_EQ(title, "Error List");
    // rfind with position 0 can match at the very start only, so this tests how the text begins.
    // An assessment without findings, such as 1-00001, gets no entry at all.
    EXPECT_EQ(shown.rfind("Error(s) occurred for assessment 4-00001\nERROR:", 0), 0u) << shown;
    EXPECT_NE(shown.find("(8."), std::string::npos) << shown;
    EXPECT_EQ(shown.find("1-00001"), std::string::npos) << shown;
}

TEST_F(ExportWindowTest, TheListPrintsOntoThePrinterAndTheBoxesKeepTheirRules)
{
    TARVOExport window;
    // Created before the click and kept alive past it, so that the printed list ends up in
    // list.pdf, where it can be examined.
    const exchange::PrintIntoPdfFile printer(QString::fromStdString(folder() + "list.pdf"));
    expectMessages(1);
    click(window, "cmdPrintList");
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"The assessment list has been submitted to the default printer."});
    // PDF files begin with these five characters, so this shows that a document was really
    // written.
    EXPECT_EQ(slurp(folder() + "list.pdf").substr(0, 5), "%PDF-");

    auto& description = control<QLineEdit>(window, "txtDescription");
    description.setFocus();
    // Typed key by key, because setText would bypass the handling of key presses. Letters become
    // capitals, the comma and the quotes are dropped, and the blank stays.
    QTest::keyClicks(&description, QStringLiteral("feb, 'test'"));
    EXPECT_EQ(description.text(), QStringLiteral("FEB TEST"));
    auto& file = control<QLineEdit>(window, "txtExportFile");
    file.clear();
    const QString typedName = QString::fromStdString(folder() + "Lower.txt");
    // The file box has no such rule: capitals, small letters and path signs arrive as typed.
    QTest::keyClicks(&file, typedName);
    EXPECT_EQ(file.text(), typedName);
}

TEST_F(ExportWindowTest, OnlyASystemsAdministratorOpensTheWindowOrExports)
{
    // The session is given another right in place of the administrator's, and the change must
    // precede the call, which tests it before opening anything.
    shell::shellState().MySession->UserTag = "A;";
    expectMessages(1);
    exchange::ShowExportWindow();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Only a systems administrator may export assessments."});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace exchangetest

namespace exchangetest {
namespace {

TEST_F(ExportWindowTest, EmptyListsAndNoChoiceAreTold)
{
    // With each status at 3 no row is listed. The messages then speak of nothing being available,
    // not of a missing choice.
    store().Execute("UPDATE KESH SET ACTIONRS = '3'");
    TARVOExport window;
    // A complete file name is set, so the first click cannot end with a message about the
    // destination.
    control<QLineEdit>(window, "txtExportFile").setText(QString::fromStdString(folder() + "SUBMIT.TXT"));
    expectMessages(3);
    click(window, "cmdExport");
    click(window, "cmdErrorCheck");
    control<QRadioButton>(window, "optPreviousExport").click();
    click(window, "cmdExport");
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"No assessments are available to export.",
                                                       "No assessments are available to check for timing.",
                                                       "No previous exports available."}));
}

TEST_F(ExportWindowTest, TheBrowseButtonPutsTheChosenFolderIntoTheFileBox)
{
    TARVOExport window;
    auto& file = control<QLineEdit>(window, "txtExportFile");
    // The box starts with two leading blanks before the folder, so the picker has to be opened
    // from text that is not a bare path.
    file.setText(QString::fromStdString("  " + folder()));
    // The picker's answers are arranged before the click, because the file box is read as soon as
    // the click handler returns.
    testsupport::whenShown([this](QWidget& picker) {
        control<QLineEdit>(picker, "Text1").setText(QString::fromStdString(folder() + "files"));
        control<QPushButton>(picker, "cmdOK").click();
    });
    std::filesystem::create_directories(folder() + "files");
    window.cmdselfile_Click();
    // A slash is added to the chosen folder, so a file name can be typed directly after it.
    EXPECT_EQ(file.text().toStdString(), folder() + "files/");
    testsupport::whenShown([](QWidget& picker) { control<QPushButton>(picker, "cmdCancel").click(); });
    window.cmdselfile_Click();
    EXPECT_EQ(file.text().toStdString(), folder() + "files/") << "Cancel leaves the box";
}

TEST_F(ExportWindowTest, TheGridAndTheButtonsSpeakTheChosenAssessments)
{
    TARVOExport window;
    EXPECT_EQ(window.gridPrompt(), " Scroll up or down and press space bar to select or deselect an assessment.  No "
                                   "assessment currently selected.");
    EXPECT_EQ(window.chosenPrompt(control<QPushButton>(window, "cmdExport")),
              "Export assessments  . No assessment currently selected.");
    choose(window, {2});
    // The grid speaks all columns of a chosen row, while the button's prompt further down stops
    // after name and date. Blanks and punctuation are part of the expected text, including the
    // doubled ones.
    EXPECT_EQ(window.gridPrompt(), "selected assessments are: assessment 3, name BAKER,BOB,  date 12/03/2023, C M G "
                                   "n/a, Status Export Ready, assessment I D 2-00002,  Scroll up or down and press "
                                   "space bar to select or deselect an assessment.");
    EXPECT_EQ(window.chosenPrompt(control<QPushButton>(window, "cmdErrorCheck")),
              "Error Check assessments selected assessments are: assessment 3, name BAKER,BOB,  date 12/03/2023, ");
    EXPECT_EQ(window.previousExportsPrompt(), "No previous exports to select");
}

TEST(ExportProgress, ThePercentageIsTheShareOfStepsDone)
{
    // Fractions are rounded up: 1 of 3 is 33.3 and gives 34, 2 of 3 is 66.7 and gives 67. Results
    // stay within 0 and 100, so 9 of 3 gives 100 and -1 of 3 gives 0. A total of 0 counts as
    // finished and gives 100.
    const struct {
        std::int64_t done;
        std::int64_t total;
        int percent;
    } cases[] = {{0, 5, 0}, {1, 3, 34}, {2, 3, 67}, {3, 3, 100}, {9, 3, 100}, {-1, 3, 0}, {0, 0, 100}};
    for (const auto& each : cases) {
        EXPECT_EQ(exchange::progressPercent(each.done, each.total), each.percent) << each.done << " of " << each.total;
    }
}

} // namespace
} // namespace exchangetest
