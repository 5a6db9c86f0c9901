// The reports window offscreen: the reports a user is offered, finding assessments by patient
// and by status, the lines of the chosen assessments, the tracking instances and the messages.

#include <gmock/gmock.h>

#include "SubmissionFixture.h"

#include "dictionary/desgeneral.h"
#include "exchange/ReportsForm.h"
#include "exchange/frmarview.h"

#include "platform/ui/Grid.h"
#include "platform/speech/VoiceRecorder.h"
#include "shell/basspeak.h"
#include "tests/support/ModalWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QFocusEvent>
#include <QTest>

namespace exchangetest {
namespace {

// Drives the reports window offscreen through its named controls and checks what its lists, grid,
// report lines, messages and speech contain. The fixture seeds two patients and four stored
// assessments before a window exists. A test then adjusts the shared shell state or the store,
// calls open(), picks a report with chooseReport(), and works the controls found by child().
// Results are read back from list texts through items() and from the shell state's ReportLines.
// Message boxes and windows that a click will raise are announced beforehand with expectMessages()
// or whenShown().
std::vector<std::string> items(const QListWidget& list)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.count(); ++row) {
        texts.push_back(list.item(row)->text().toStdString());
    }
    return texts;
}

// Patient 1 holds an original, a modification and an inactivation, and patient 2 holds one
// original. The expected lists show how the seeds map: "00" reads as Original, "03" as
// Modification 03 and "99" as Inactivation, while "5" shows as EXPORT READY and "0" as IN USE.
// Changing a seed shifts the expected rows of several tests.
class ReportsWindow : public SubmissionFixture {
protected:
    ReportsWindow()
    {
        shell::ShellState& state = shell::shellState();
        state.MySession->datastorepath = storeFolder();
        std::int16_t flag = 0;
        std::string mode = "N";
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow. A failure here is therefore reported but the rest of the seeding still
        // runs.
        EXPECT_TRUE(dictionary::BuildFieldTables(state.DictionaryDb, state.DataDb, 250, "KESH", flag, mode, false));
        addPatient("1", "AMES");
        addPatient("2", "BAKER");
        addStored("1-00001", crlf(recordOf("ANN", "AMES", "111223333")), "5", "00", {{"abstraid", "CLERK"}});
        // The only assessment marked corrected. It stays out of the patient list until
        // chkCorrected is ticked, so lists expected without that tick skip 1-00002.
        addStored("1-00002", crlf(recordOf("ANN", "AMES", "111223333")), "5", "03",
                  {{"abstraid", "CLERK"}, {"KESHsysdt", "12/05/2023"}, {"corrected", "Y"}});
        addStored("1-00003", crlf(recordOf("ANN", "AMES", "111223333")), "5", "99",
                  {{"abstraid", "CLERK"}, {"KESHsysdt", "01/04/2024"}});
        addStored("2-00001", crlf(recordOf("BOB", "BAKER", "222334444")), "0", "00", {{"abstraid", "NURSE"}});
    }

    // Finds a control by type and object name anywhere below the window. A missing control throws,
    // which fails the test with its name instead of dereferencing null. open() must have run
    // first, and the reference dies with the window.
    template <class T>
    T& child(const char* name)
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr) {
            throw std::runtime_error(std::string("no control ") + name);
        }
        return *found;
    }
    // Clicks with the mouse rather than setting the row, so the form reacts as it would to a user.
    // visualItemRect() is in viewport coordinates, hence the click goes to the viewport. The row
    // must exist: row 1 is there only if the tracking report is offered.
    void chooseReport(int row)
    {
        auto& reports = child<QListWidget>("lstRptSel");
        QTest::mouseClick(reports.viewport(), Qt::LeftButton, {}, reports.visualItemRect(reports.item(row)).center());
    }
    // Row numbers count from 1 for patients because row 0 is the heading, so choosePatientRow(2)
    // lands on BAKER, the second patient.
    void choosePatientRow(int row)
    {
        auto& grid = child<platform::ui::Grid>("grdPatients");
        grid.setActiveCell(row, 1);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, 1)).center());
    }
    void open()
    {
        window = std::make_unique<exchange::ReportsForm>();
        window->show();
    }

    // As a member of the derived fixture, the window is destroyed before the base fixture that
    // holds the store.
    std::unique_ptr<exchange::ReportsForm> window;
};

TEST_F(ReportsWindow, OnlyASystemsAdministratorIsOfferedTheTrackingReport)
{
    shell::shellState().MySession->UserTag = "A;";
    open();
    EXPECT_THAT(items(child<QListWidget>("lstRptSel")), ::testing::ElementsAre("Assessment Data Entry Report"));
    EXPECT_EQ(window->windowTitle(), "View/Print Assessment Data Entry Report");
    // The old window is dropped first because the assignment in open() would build the new one
    // while the old was still alive.
    window.reset();
    shell::shellState().MySession->UserTag = "S;";
    open();
    EXPECT_THAT(items(child<QListWidget>("lstRptSel")),
                ::testing::ElementsAre("Assessment Data Entry Report", "Event Tracking Report"));
    EXPECT_TRUE(child<QPushButton>("cmdCancel").isVisible());
    // Until a report is picked from the two on offer, cmdCancel shows; choosing the tracking
    // report brings up fraTracking and hides that button.
    chooseReport(1);
    EXPECT_TRUE(child<QWidget>("fraTracking").isVisible());
    EXPECT_FALSE(child<QPushButton>("cmdCancel").isVisible());
    EXPECT_EQ(child<QComboBox>("cboObjects").currentText(), "Patient");
    EXPECT_THAT(items(child<QListWidget>("lstEntities")), ::testing::IsEmpty());
}

TEST_F(ReportsWindow, APatientsAssessmentsWithKindsAndTheCorrectedFilter)
{
    open();
    chooseReport(0);
    ASSERT_TRUE(child<QRadioButton>("optPatient").isChecked());
    EXPECT_THAT(items(child<QListWidget>("lsassess")),
                ::testing::ElementsAre("Inactivation (01/04/2024---EXPORT READY)  (User=CLERK)",
                                       "Original (12/03/2023---EXPORT READY)  (User=CLERK)"));
    // List1 runs parallel to lsassess and holds the bare assessment ID for the same row, so both
    // must keep the same order.
    EXPECT_THAT(items(child<QListWidget>("List1")), ::testing::ElementsAre("1-00003", "1-00001"));
    child<QCheckBox>("chkCorrected").click();
    EXPECT_THAT(items(child<QListWidget>("lsassess")),
                ::testing::ElementsAre("Inactivation (01/04/2024---EXPORT READY)  (User=CLERK)",
                                       "Modification 03 (12/05/2023---EXPORT READY)  (User=CLERK) **CORRECTED**",
                                       "Original (12/03/2023---EXPORT READY)  (User=CLERK)"));
    choosePatientRow(2);
    EXPECT_THAT(items(child<QListWidget>("lsassess")), ::testing::ElementsAre("Original (12/03/2023---IN USE)  (User=NURSE)"));
}

TEST_F(ReportsWindow, StatusSearchListsEveryPatientsAssessmentsByLastName)
{
    open();
    chooseReport(0);
    child<QRadioButton>("optStatus").click();
    // Switching to the status search empties the patient grid, since the search covers all
    // patients rather than a chosen one.
    EXPECT_EQ(child<platform::ui::Grid>("grdPatients").rowCount(), 0);
    auto& status = child<QComboBox>("cboStatus");
    status.setCurrentIndex(status.findText("Export Ready"));
    child<QPushButton>("cmdStatusSearch").click();
    // Rows here carry the patient's name in place of the status. BAKER's assessment is IN USE, so
    // it does not match, and the corrected 1-00002 is still left out.
    EXPECT_THAT(items(child<QListWidget>("lsassess")),
                ::testing::ElementsAre("Inactivation (AMES,ANN---01/04/2024---)  (User=CLERK)",
                                       "Original (AMES,ANN---12/03/2023---)  (User=CLERK)"));
}

TEST_F(ReportsWindow, HeadingClicksSortThePatientGrid)
{
    addPatient("3", "CHAN");
    // The values make the two columns sort differently: by column 2 the patients run BAKER, CHAN,
    // AMES, by column 1 AMES, BAKER, CHAN. A sort on the wrong column would therefore show.
    store().Execute("UPDATE PATIENTS SET kesh4 = 'ZED' WHERE vel_patid = '1'");
    store().Execute("UPDATE PATIENTS SET kesh4 = 'BOB' WHERE vel_patid = '2'");
    store().Execute("UPDATE PATIENTS SET kesh4 = 'CAL' WHERE vel_patid = '3'");
    open();
    chooseReport(0);
    auto& grid = child<platform::ui::Grid>("grdPatients");
    auto column = [&grid](int number) {
        std::vector<std::string> texts;
        // The loop includes rowCount() itself, because the count leaves out heading row 0.
        for (int row = 1; row <= grid.rowCount(); ++row) {
            texts.push_back(grid.text(row, number).toStdString());
        }
        return texts;
    };
    // Emits the grid's signal directly with row 0, which stands for a click on the heading of the
    // given column.
    auto heading = [&grid](int number) {
        grid.setActiveCell(1, 1);
        emit grid.cellClick(0, number);
    };
    heading(2);
    EXPECT_THAT(column(2), ::testing::ElementsAre("BOB", "CAL", "ZED"));
    heading(2);
    EXPECT_THAT(column(2), ::testing::ElementsAre("ZED", "CAL", "BOB"));
    heading(1); // a new column keeps the direction: descending
    EXPECT_THAT(column(1), ::testing::ElementsAre("CHAN", "BAKER", "AMES"));
}

TEST_F(ReportsWindow, TheTrackingReportIsRefusedToOtherUsersWhereItRuns)
{
    shell::shellState().TrackingDb.Execute("INSERT INTO Patient (vel_patid, event_id, occurrence, username, event_date) "
                                           "VALUES ('1', 1, 1, 'CLERK', '01/02/2024 09:00:00 AM')");
    open();
    chooseReport(1);
    child<QPushButton>("cmdFindInstances").click();
    auto& instances = child<QListWidget>("lstEntities");
    instances.setCurrentRow(0);
    instances.item(0)->setSelected(true);
    // The tag changes only after the window is open and an instance is selected, so the check
    // under test is the one made when the report runs, not the one that fills the report list. The
    // refused run leaves a single report line, against twelve for a full report of one instance.
    shell::shellState().MySession->UserTag = "A;";
    window->cmdTrackOK_Click();
    EXPECT_EQ(shell::shellState().ReportLines.size(), 1U);
}

TEST_F(ReportsWindow, TheMessagesOfAnEmptyOrUnselectedList)
{
    open();
    chooseReport(0);
    child<QRadioButton>("optStatus").click();
    // Two OK clicks give two different messages: the first finds an empty list, the second a
    // filled list with nothing selected.
    expectMessages(2);
    child<QPushButton>("cmdOK").click();
    auto& status = child<QComboBox>("cboStatus");
    status.setCurrentIndex(status.findText("Export Ready"));
    child<QPushButton>("cmdStatusSearch").click();
    child<QPushButton>("cmdOK").click();
    EXPECT_THAT(shownTexts(), ::testing::ElementsAre("There must be an assessment in the list to select.",
                                                     "At least one assessment from the list must be selected."));
}

TEST_F(ReportsWindow, ThreeSelectedAssessmentsGiveThreeBlocksInListOrder)
{
    open();
    chooseReport(0);
    // Needed for the third row: without the corrected assessment the list has two items and
    // item(2) would be null.
    child<QCheckBox>("chkCorrected").click();
    auto& list = child<QListWidget>("lsassess");
    for (int row = 0; row < 3; ++row) {
        list.item(row)->setSelected(true);
    }
    window->grab().save(QStringLiteral("ReportsFormAssessments.png"));
    std::string title;
    // Registered before the click because the viewer opens while the click is being handled, and
    // title is read as soon as the click returns. The cast is unchecked, so the window shown must
    // be the report viewer.
    testsupport::whenShown([&](QWidget& viewer) {
        title = viewer.windowTitle().toStdString();
        viewer.grab().save(QStringLiteral("DataEntryReportViewer.png"));
        static_cast<exchange::frmarview&>(viewer).exportReportTo(platform::report::ExportFormat::Pdf, "DataEntryReport.pdf");
    });
    child<QPushButton>("cmdOK").click();
    EXPECT_EQ(title, "Report View Window");
    EXPECT_THAT(items(child<QListWidget>("List2")), ::testing::ElementsAre("1-00003;0;", "1-00002;0;", "1-00001;0;"));
    std::vector<std::string> blocks;
    for (const shell::ReportLine& line : shell::shellState().ReportLines) {
        // rfind() with position 0 tests for a prefix. That prefix is 49 characters long, so
        // substr(49) leaves just the ID, and trimBlanks() removes any padding around it.
        if (line.line.rfind("ASSESSMENT DATA ENTRY REPORT FOR ASSESSMENT ID = ", 0) == 0) {
            blocks.push_back(shell::trimBlanks(line.line.substr(49)));
        }
    }
    EXPECT_THAT(blocks, ::testing::ElementsAre("1-00003", "1-00002", "1-00001"));
    EXPECT_EQ(shell::shellState().ReportLines.at(1).line, "Assessment Data Entry\r\n");
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ReportsWindow, AMissingDataFileIsToldAndNoReportRuns)
{
    open();
    chooseReport(0);
    child<QListWidget>("lsassess").item(0)->setSelected(true);
    // The path is switched after the list has been filled, so the assessment can still be selected
    // and the failure comes only when its data file is read.
    shell::shellState().MySession->datastorepath = folder() + "nowhere/";
    expectMessages(1);
    child<QPushButton>("cmdOK").click();
    EXPECT_THAT(shownTexts(), ::testing::ElementsAre("File does not exist."));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ReportsWindow, TrackingInstancesAndTheirReport)
{
    // Patient 5 has a tracking row but no row in PATIENTS, which yields the "Not found" entry.
    // lstEntityLookup still keeps its plain key "5;" at the same position.
    shell::shellState().TrackingDb.Execute(
        "INSERT INTO Patient (vel_patid, event_id, occurrence, username, event_date) VALUES ('1', 1, 1, 'CLERK', "
        "'01/02/2024 09:00:00 AM'), ('5', 1, 1, 'CLERK', '01/03/2024 09:00:00 AM')");
    store().Execute("UPDATE PATIENTS SET kesh4 = 'ANN' WHERE vel_patid = '1'");
    open();
    chooseReport(1);
    child<QPushButton>("cmdFindInstances").click();
    EXPECT_EQ(child<QLabel>("lblFields").text().toStdString(), "FIELDS:  Patient ID;Last Name;First Name;");
    EXPECT_THAT(items(child<QListWidget>("lstEntities")),
                ::testing::ElementsAre("1;AMES;ANN;", "**Not found in KESH.MDB** 5;"));
    EXPECT_THAT(items(child<QListWidget>("lstEntityLookup")), ::testing::ElementsAre("1;", "5;"));
    window->grab().save(QStringLiteral("ReportsFormTracking.png"));
    expectMessages(1);
    child<QPushButton>("cmdTrackOK").click();
    auto& instances = child<QListWidget>("lstEntities");
    instances.setCurrentRow(0);
    instances.item(0)->setSelected(true);
    // The empty callback expects the report window of the second click without inspecting it; the
    // first click, with nothing selected, ends in the message instead.
    testsupport::whenShown([](QWidget&) {});
    child<QPushButton>("cmdTrackOK").click();
    EXPECT_THAT(shownTexts(), ::testing::ElementsAre("At least one object instance from the list must be selected."));
    const auto& lines = shell::shellState().ReportLines;
    ASSERT_EQ(lines.size(), 12U);
    EXPECT_EQ(lines[6].line, "EVENT TRACKING REPORT FOR 1;AMES;ANN;");
    // The patient ID is padded to 9 characters and the event name to 11, which makes the 20
    // compared; the rest of the line is not checked.
    EXPECT_EQ(lines[11].line.substr(0, 20), "1        PATADD     ");
}

TEST_F(ReportsWindow, SpeechModeSpeaksTheControlsAndF1TellsOfTheHelp)
{
    platform::speech::VoiceRecorder voice;
    // Set before open(), since the window title already differs in speech mode.
    shell::shellState().SpeechEnabled = -1;
    open();
    EXPECT_EQ(window->windowTitle(), "Produce Reports");
    chooseReport(0);
    child<QRadioButton>("optStatus").click();
    // Drops what was spoken during opening and choosing, so the phrases found later come from the
    // steps below.
    voice.clear();
    auto& list = child<QListWidget>("lsassess");
    QFocusEvent focusIn(QEvent::FocusIn);
    // The focus event is sent by hand while the list is still empty, which is what produces "No
    // assessments to select". The search then fills the list for the click.
    QApplication::sendEvent(&list, &focusIn);
    auto& status = child<QComboBox>("cboStatus");
    status.setCurrentIndex(status.findText("Export Ready"));
    child<QPushButton>("cmdStatusSearch").click();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0)).center());
    const std::vector<std::string> spoken = voice.spokenTexts();
    EXPECT_THAT(spoken, ::testing::Contains("No assessments to select"));
    EXPECT_THAT(spoken, ::testing::Contains("Scroll up or down and press the space bar to select an assessment. Selected "
                                            "assessments:  assessment " +
                                            list.item(0)->text().toStdString() + ", "));
    expectMessages(1);
    QTest::keyClick(&list, Qt::Key_F1);
    EXPECT_THAT(shownTexts(), ::testing::ElementsAre(shell::GetSAPIHelpFileMsg()));
}

} // namespace
} // namespace exchangetest
