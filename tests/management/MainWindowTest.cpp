// The main window's patient search and assessment grid, offscreen.

#include "MainWindowFixture.h"

#include "management/TARVOassessment.h"

#include "platform/dao/dao.h"

#include <QLabel>
#include <QListWidget>

namespace managementtest {
namespace {

// These tests drive the main window as a user would and read the outcome back from its grids, the
// shared shell state, the spoken texts and the message boxes. Each one stores its patients and
// assessments first and then opens the window, because opening already lists the patients; a row
// stored later appears after a search, a reload or a new activation. Clicking a patient fills the
// assessment grid and sets the selected id, the frame title and the gocase box. Answers to message
// boxes are queued before the action that raises them. Grid rows count from 1.
constexpr const char* CaseFrame = "Select/Add/Correct an Assessment For Patient=";

class MainWindowTest : public MainWindowFixture {
protected:
    QGroupBox* caseFrame() { return find<QGroupBox>("FrameCase"); }
    std::string gocase() { return find<QLineEdit>("gocase")->text().toStdString(); }
    QComboBox* kinds() { return find<QComboBox>("cmbSearch"); }
};

// The search text is a starting point in the sorted list, not a pattern: whatever sorts at or
// after it is listed.
TEST_F(MainWindowTest, ASearchListsPatientsFromTheSearchTextInTheOrderOfTheChosenKind)
{
    addPatient("1", "SMITH", "ANN", "", dao::Variant("0"), "333224444");
    addPatient("2", "ADAMS", "BOB", "", dao::Variant("0"), "111223333");
    addPatient("3", "JONES", "CAL", "", dao::Variant("0"), "222334444");
    addPatient("4", "O'BRIEN", "DOT");
    openWindow();
    EXPECT_EQ(column(*patients(), 1), (std::vector<std::string>{"ADAMS", "JONES", "O'BRIEN", "SMITH"}));

    // JONES starts the list at JONES and runs on through O'BRIEN and SMITH; ADAMS sorts before the
    // text and drops out.
    search("JONES");
    EXPECT_EQ(column(*patients(), 1), (std::vector<std::string>{"JONES", "O'BRIEN", "SMITH"}));
    EXPECT_EQ(patients()->activeRow(), 1);
    // The hidden id column must stay in step with the names, since a row is tied to its stored
    // patient through it: JONES is 3, O'BRIEN 4, SMITH 1.
    EXPECT_EQ(column(*patients(), cases::PatientId), (std::vector<std::string>{"3", "4", "1"}));
    EXPECT_TRUE(patients()->isColumnHidden(cases::PatientId));
    // A search leaves row 1 active without selecting its patient, so the frame still names nobody.
    EXPECT_EQ(caseFrame()->title().toStdString(), std::string(CaseFrame) + "None");

    // Quotes and wildcards are plain text.
    search("O'B");
    EXPECT_EQ(column(*patients(), 1), (std::vector<std::string>{"O'BRIEN", "SMITH"}));
    // The percent sign sorts before the letters, so as plain text it starts the list at ADAMS.
    search("%");
    EXPECT_EQ(column(*patients(), 1), (std::vector<std::string>{"ADAMS", "JONES", "O'BRIEN", "SMITH"}));

    // Kind 1 orders and compares by social security number. From "2" on come 222334444 and
    // 333224444, while 111223333 sorts earlier. The grid shows them with dashes, the search works
    // on the bare digits.
    kinds()->setCurrentIndex(1);
    search("2");
    EXPECT_EQ(column(*patients(), 1), (std::vector<std::string>{"JONES", "SMITH"}));
    EXPECT_EQ(column(*patients(), 4), (std::vector<std::string>{"222-33-4444", "333-22-4444"}));
}

// The list is hidden but still carries data: item i holds title i as text and i + 1 as its number,
// so the first screen set is number 1. Inserting or sorting items in the list alone would break
// that pairing.
TEST_F(MainWindowTest, TheHiddenListHoldsTheModulesScreenSetsAndTheStripItsFifteenPictures)
{
    openWindow();
    auto* list = find<QListWidget>("lstConsult");
    const std::vector<std::string> titles = management::ScreenSetTitles();
    ASSERT_EQ(list->count(), static_cast<int>(titles.size()));
    ASSERT_GE(list->count(), 2);
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->item(i)->text().toStdString(), titles[static_cast<std::size_t>(i)]);
        EXPECT_EQ(list->item(i)->data(Qt::UserRole).toInt(), i + 1);
    }
    EXPECT_FALSE(list->isVisible());
    const QPixmap strip = find<QLabel>("PictureClip1")->pixmap();
    // Fifteen square cells side by side make the strip fifteen times as wide as it is high; at a
    // height of 16 that is 240.
    EXPECT_EQ(strip.width(), 15 * strip.height());
    // QPixmap has no equality operator, so both pictures are turned into images and compared by
    // their pixels.
    EXPECT_EQ(tool(cases::Patients)->icon().pixmap(24).toImage(), cases::pictureCell(11).toImage());
}

// Return and the keypad's Enter are different key codes in Qt, so one box is tried with the one
// and the other box with the other.
TEST_F(MainWindowTest, TypedLettersAreRaisedAndEnterInEitherBoxSearches)
{
    addPatient("1", "SMITH");
    addPatient("2", "ADAMS", "BOB", "3W");
    openWindow();
    auto* text = find<QLineEdit>("txtsearch");
    QTest::keyClicks(text, QStringLiteral("sm"));
    EXPECT_EQ(text->text(), QStringLiteral("SM"));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(column(*patients(), 1), std::vector<std::string>{"SMITH"});

    // With SM left in the search box the list would start after ADAMS. Clearing it leaves the unit
    // as the sole reason why SMITH is not listed.
    text->clear();
    auto* unit = find<QLineEdit>("txtunit");
    QTest::keyClicks(unit, QStringLiteral("3w"));
    EXPECT_EQ(unit->text(), QStringLiteral("3W"));
    QTest::keyClick(unit, Qt::Key_Enter);
    EXPECT_EQ(column(*patients(), 1), std::vector<std::string>{"ADAMS"});
}

// Case and outer blanks are ignored on the stored side: "3w " and " 3W" both match 3W. An empty
// unit does not match a filter that is set.
TEST_F(MainWindowTest, TheUnitFilterComparesTrimmedUnitsWithoutRegardToCase)
{
    const struct {
        const char* unit;
        bool listed;
    } rows[] = {{"3W", true}, {"3w ", true}, {" 3W", true}, {"3X", false}, {"", false}};
    // Ids and names are numbered from the table's position, so row 0 becomes P1. The expected
    // names are built in table order, which equals name order as long as the table has fewer than
    // ten rows; P10 would sort before P2.
    int id = 0;
    for (const auto& row : rows) {
        ++id;
        addPatient(std::to_string(id), "P" + std::to_string(id), "ANN", row.unit);
    }
    openWindow();
    find<QLineEdit>("txtunit")->setText(QStringLiteral("3W"));
    button("cmdSearch(1)")->click();
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (rows[i].listed) {
            expected.push_back("P" + std::to_string(i + 1));
        }
    }
    EXPECT_EQ(column(*patients(), 1), expected);
}

// Two separate marks keep a patient off the list: the archive mark passed to addPatient and the
// deleted column, set here by SQL. A null archive mark must not be read as "0", or NULLMARK would
// show up beside LISTED.
TEST_F(MainWindowTest, HiddenAndArchivedPatientsAreNotListedAndANullMarkCountsAsArchived)
{
    addPatient("1", "LISTED");
    addPatient("2", "NULLMARK", "ANN", "", dao::Variant(dao::null));
    addPatient("3", "ARCHIVED", "ANN", "", dao::Variant("1"));
    addPatient("4", "HIDDEN");
    store().Execute("UPDATE PATIENTS SET deleted = -1 WHERE vel_patid = '4'");
    openWindow();
    EXPECT_EQ(column(*patients(), 1), std::vector<std::string>{"LISTED"});
}

// The filling works on the grid it is handed rather than on the window's own, and the two flags
// let in hidden and archived patients.
TEST_F(MainWindowTest, AnyPatientGridLaidOutAsTheWindowsIsFilledTheSameWay)
{
    addPatient("1", "LISTED");
    addPatient("2", "ARCHIVED", "ANN", "", dao::Variant("1"));
    addPatient("3", "HIDDEN");
    store().Execute("UPDATE PATIENTS SET deleted = -1 WHERE vel_patid = '3'");
    openWindow();
    Grid other;
    // A flag adds its patients to the ordinary ones instead of replacing them, so LISTED is in all
    // three results. It also sorts last in all three, which fixes the key expected from the
    // returned position.
    const struct {
        bool deleted;
        bool archived;
        std::vector<std::string> listed;
    } flags[] = {{false, false, {"LISTED"}}, {true, false, {"HIDDEN", "LISTED"}}, {false, true, {"ARCHIVED", "LISTED"}}};
    // One grid serves all three rounds, so a call that failed to clear the rows of the round
    // before would show up as extra names.
    for (const auto& f : flags) {
        const auto next = window().fill_patient_grid("", 0, other, "", f.deleted, f.archived);
        EXPECT_EQ(column(other, 1), f.listed);
        EXPECT_EQ(other.activeRow(), 1);
        EXPECT_TRUE(other.isColumnHidden(cases::PatientId));
        // The returned position is where the next page goes on, and it holds the name of the last
        // patient read. The assertion has to come first, because reading an empty optional is
        // undefined.
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(next->key, "LISTED");
    }
    // Nothing sorts at or after ZZZ, so there is no position to go on from, and the rows of the
    // last round must be gone too.
    EXPECT_FALSE(window().fill_patient_grid("ZZZ", 0, other, "", false, false).has_value());
    EXPECT_EQ(other.rowCount(), 0);
}

// Renaming the table makes the query itself fail while the connection stays good. It happens after
// the window is open, so the error comes from the click on the patient.
TEST_F(MainWindowTest, AFailureReadingTheAssessmentsIsShownAndTheGridKeepsWhatItHas)
{
    addPatient("1", "AMES");
    openWindow();
    store().Execute("ALTER TABLE KESH RENAME TO KESH_ELSEWHERE");
    boxes.answer(Answer::Ok);
    clickCell(*patients(), 1, 1);
    ASSERT_EQ(shownTexts().size(), 1U);
    // Finding the text at position 0 checks the beginning alone; what follows is the database's
    // own error text, which the test leaves open.
    EXPECT_EQ(shownTexts()[0].rfind("Error occurred in sub LoadAssessmentGrid:  ", 0), 0U) << shownTexts()[0];
    EXPECT_EQ(assessments()->rowCount(), 0);
    store().Execute("ALTER TABLE KESH_ELSEWHERE RENAME TO KESH");
}

// The two wordings tell two cases apart. From ZZZ on there is no patient to read at all; in the
// second search SMITH is read, but unit 3X does not match 3W, so the count comes to 0.
TEST_F(MainWindowTest, ASearchSaysHowManyItListsAndWhenItListsNone)
{
    shell::shellState().SpeechEnabled = -1;
    addPatient("1", "SMITH", "ANN", "3X");
    openWindow();
    // Drops what was said while the window opened, so the comparison sees the search's own
    // sentence.
    voices.clear();
    search("ZZZ");
    EXPECT_EQ(patients()->rowCount(), 0);
    EXPECT_EQ(voices.spokenTexts(), std::vector<std::string>{"No patients are currently displayed"});

    voices.clear();
    find<QLineEdit>("txtunit")->setText(QStringLiteral("3W"));
    search("");
    EXPECT_EQ(patients()->rowCount(), 0);
    EXPECT_EQ(voices.spokenTexts(), std::vector<std::string>{"0 patients are currently displayed"});
}

// A page holds 1000 patients. With 1003 of the same name, the next page can't go on from the name
// alone: starting after SMITH would skip three, starting at SMITH would repeat the first thousand.
// The id has to break the tie.
TEST_F(MainWindowTest, BrowseNextGoesOnAfterTheLastPatientReadByNameAndIdWhateverTheKind)
{
    // One transaction around the 1004 inserts spares a commit for each of them.
    store().BeginTrans();
    for (int id = 1; id <= 1003; ++id) {
        addPatient(std::to_string(id), "SMITH", "ANN", "", dao::Variant("0"), std::to_string(100000000 + id));
    }
    addPatient("2000", "TAYLOR");
    store().CommitTrans();
    openWindow();
    ASSERT_EQ(patients()->rowCount(), 1000);
    // Ids order as numbers among equal names. Compared as text, "1000" would stand near the top,
    // before "2", and not in row 1000.
    EXPECT_EQ(patients()->text(1000, cases::PatientId).toStdString(), "1000");

    // Changing the kind between two pages must not move the starting point: the next page still
    // follows SMITH with id 1000.
    kinds()->setCurrentIndex(2);
    button("cmdBrowseNext")->click();
    EXPECT_EQ(column(*patients(), cases::PatientId), (std::vector<std::string>{"1001", "1002", "1003", "2000"}));
    // Paging lists patients without selecting one, so the assessment grid stays empty.
    EXPECT_EQ(shell::shellState().SelectedPatientId, "");
    EXPECT_EQ(assessments()->rowCount(), 0);
}

// The seeded rows cover the ways an assessment is shown or left out. Action 3 reads as Exported, 2
// as New, 0 as In Use, 4 as Hidden and an empty one as blank; correction 00 is an Original, 01 a
// Modification, 99 an Inactivation.
TEST_F(MainWindowTest, SelectingAPatientListsItsCurrentAssessmentsNewestFirst)
{
    addPatient("1", "AMES");
    addPatient("10", "BOLT");
    addAssessment("1-00001", "3", "00", "01/05/2005");
    addAssessment("1-00002", "3", "00", "02/05/2005", "Y");
    addAssessment("1-00003", "2", "01", "03/05/2005");
    addAssessment("1-00004", "", "99", "04/05/2005");
    addAssessment("1-00005", "4", "00", "05/05/2005");
    addAssessment("1-00006", "0", "00", "06/05/2005", "", "*");
    // Patient 10 begins with the same digit as patient 1. Matching keys on "1" without the dash
    // would bring this row into the wrong patient's list.
    addAssessment("10-00001", "2");
    openWindow();
    clickCell(*patients(), 1, 1);

    EXPECT_EQ(shell::shellState().SelectedPatientId, "1");
    EXPECT_EQ(shell::shellState().SelectedPatientCaption, "AMES");
    EXPECT_EQ(caseFrame()->title().toStdString(), std::string(CaseFrame) + "AMES");
    // Missing are 1-00002, which carries the Y mark, and 1-00005, whose action 4 makes it hidden.
    EXPECT_EQ(column(*assessments(), cases::AsmtKey),
              (std::vector<std::string>{"1-00006", "1-00004", "1-00003", "1-00001"}));
    EXPECT_EQ(column(*assessments(), cases::AsmtKind),
              (std::vector<std::string>{"Original", "Inactivation", "Modification", "Original"}));
    EXPECT_EQ(column(*assessments(), cases::AsmtStatus), (std::vector<std::string>{"In Use", "", "New", "Exported"}));
    EXPECT_EQ(column(*assessments(), cases::AsmtOpen), (std::vector<std::string>{"*", "", "", ""}));
    EXPECT_EQ(column(*assessments(), cases::AsmtDate),
              (std::vector<std::string>{"06/05/2005", "04/05/2005", "03/05/2005", "01/05/2005"}));
    // Loading the list makes the newest assessment the active one, so Enter Data can be used
    // without another click.
    EXPECT_EQ(gocase(), "1-00006");
    EXPECT_EQ(assessments()->activeRow(), 1);
    EXPECT_TRUE(button("cmdOpenCase")->isEnabled());

    // Hidden ones only while asked for.
    find<QCheckBox>("ChkHidden")->click();
    // The check box brings back 1-00005 in its place by age. 1-00002 stays out either way, so the
    // Y mark is not the same thing as hidden.
    EXPECT_EQ(column(*assessments(), cases::AsmtKey),
              (std::vector<std::string>{"1-00006", "1-00005", "1-00004", "1-00003", "1-00001"}));
    EXPECT_EQ(assessments()->text(2, cases::AsmtStatus).toStdString(), "Hidden");
    find<QCheckBox>("ChkHidden")->click();
    EXPECT_EQ(assessments()->rowCount(), 4);

    clickCell(*patients(), 2, 1);
    EXPECT_EQ(column(*assessments(), cases::AsmtKey), std::vector<std::string>{"10-00001"});
}

// The buttons follow the active row. Selecting the patient lands on 1-00002, which is newest and
// open, so reset is offered; row 2 is exported and not open, so correction is offered instead.
TEST_F(MainWindowTest, AnOpenRowEnablesResetAndAnExportedOneCorrectionUnlessViewOnly)
{
    addPatient("1", "AMES");
    addAssessment("1-00001", "3");
    addAssessment("1-00002", "0", "00", "03/04/2005", "", "*");
    openWindow();
    clickCell(*patients(), 1, 1);
    EXPECT_TRUE(menuItem("mnuReset")->isEnabled());
    EXPECT_TRUE(tool2(cases::ResetOpenStatus)->isEnabled());
    EXPECT_FALSE(button("cmdCorrectAsmt")->isEnabled());
    clickCell(*assessments(), 2, 1);
    EXPECT_FALSE(menuItem("mnuReset")->isEnabled());
    EXPECT_TRUE(button("cmdCorrectAsmt")->isEnabled());
    EXPECT_EQ(shell::shellState().SelectedAssessmentRow, 2);
    EXPECT_EQ(gocase(), "1-00001");

    // View only overrides what the row would allow, and switching it off must restore correction
    // for the same exported row without a new click on it.
    find<QCheckBox>("ChkViewOnly")->click();
    EXPECT_EQ(button("cmdOpenCase")->text(), QStringLiteral("View Data"));
    EXPECT_TRUE(shell::shellState().MySession->ViewOnly);
    EXPECT_FALSE(button("cmdCorrectAsmt")->isEnabled());
    find<QCheckBox>("ChkViewOnly")->click();
    EXPECT_EQ(button("cmdOpenCase")->text(), QStringLiteral("Enter Data"));
    EXPECT_TRUE(button("cmdCorrectAsmt")->isEnabled());
}

// Rows are filled newest first, so row n shows number 502 - n: row 1 has 501 and row 500 has 2.
// Filling stops there, and row 501, where number 1 would stand, exists but holds no text.
TEST_F(MainWindowTest, APatientWith501AssessmentsGets501RowsOfWhichTheLastStaysBlank)
{
    addPatient("7", "MANY");
    store().BeginTrans();
    for (int n = 1; n <= 501; ++n) {
        char key[16];
        // The zero padding makes text order equal number order; without it "7-99" would sort after
        // "7-501".
        std::snprintf(key, sizeof key, "7-%05d", n);
        addAssessment(key);
    }
    store().CommitTrans();
    openWindow();
    clickCell(*patients(), 1, 1);
    ASSERT_EQ(assessments()->rowCount(), 501);
    EXPECT_EQ(assessments()->text(1, cases::AsmtKey).toStdString(), "7-00501");
    EXPECT_EQ(assessments()->text(500, cases::AsmtKey).toStdString(), "7-00002");
    EXPECT_EQ(assessments()->text(501, cases::AsmtKey).toStdString(), "");
    EXPECT_EQ(assessments()->text(501, cases::AsmtKind).toStdString(), "");
}

// Entering data needs exactly one target. A click with Control adds row 3 to row 1, a plain click
// replaces both with row 2.
TEST_F(MainWindowTest, TwoSelectedRowsDisableEnterDataAndOneRowEnablesItAgain)
{
    addPatient("1", "AMES");
    for (const char* key : {"1-00001", "1-00002", "1-00003"}) {
        addAssessment(key);
    }
    openWindow();
    clickCell(*patients(), 1, 1);
    auto* enterData = button("cmdOpenCase");
    clickCell(*assessments(), 1, 1);
    EXPECT_TRUE(enterData->isEnabled());
    clickCell(*assessments(), 3, 1, Qt::ControlModifier);
    EXPECT_EQ(assessments()->selectedRowCount(), 2);
    EXPECT_FALSE(enterData->isEnabled());
    clickCell(*assessments(), 2, 1);
    EXPECT_EQ(assessments()->selectedRowCount(), 1);
    EXPECT_TRUE(enterData->isEnabled());
}

// The dates are out of step with the keys on purpose of the comparison: 1-00002 has the latest
// date, so a sorted grid can't be mistaken for the order in which it was loaded.
TEST_F(MainWindowTest, AHeaderClickSortsTheSameColumnTheOtherWayAndAnotherColumnTheSameWay)
{
    addPatient("1", "AMES");
    addAssessment("1-00001", "3", "00", "01/05/2005");
    addAssessment("1-00002", "2", "00", "03/05/2005");
    addAssessment("1-00003", "6", "00", "02/05/2005");
    openWindow();
    clickCell(*patients(), 1, 1);

    clickHeader(*assessments(), cases::AsmtDate);
    EXPECT_EQ(column(*assessments(), cases::AsmtDate),
              (std::vector<std::string>{"03/05/2005", "02/05/2005", "01/05/2005"}));
    EXPECT_FALSE(window().assessmentSortAscending());
    clickHeader(*assessments(), cases::AsmtDate);
    EXPECT_EQ(column(*assessments(), cases::AsmtDate),
              (std::vector<std::string>{"01/05/2005", "02/05/2005", "03/05/2005"}));
    // Moving to another column keeps the current direction, which the second date click left
    // ascending. The statuses then sort by the text shown, not by the stored action: 6, 3, 2 read
    // Completed, Exported, New.
    clickHeader(*assessments(), cases::AsmtStatus);
    EXPECT_EQ(window().assessmentSortColumn(), cases::AsmtStatus);
    EXPECT_TRUE(window().assessmentSortAscending());
    EXPECT_EQ(column(*assessments(), cases::AsmtStatus),
              (std::vector<std::string>{"Completed", "Exported", "New"}));
    // The hidden key column goes with its rows.
    EXPECT_EQ(column(*assessments(), cases::AsmtKey), (std::vector<std::string>{"1-00003", "1-00001", "1-00002"}));

    addPatient("2", "ZANE");
    addPatient("3", "BELL");
    // The two new patients were stored while the window was open, so a search has to list them
    // before the header is clicked.
    search("");
    // The patient grid keeps its own column and direction. Its first click turns the name order
    // round, whatever the assessment grid was last sorted by.
    clickHeader(*patients(), 1);
    EXPECT_EQ(column(*patients(), 1), (std::vector<std::string>{"ZANE", "BELL", "AMES"}));
    EXPECT_FALSE(window().patientSortAscending());
    clickHeader(*patients(), 1);
    EXPECT_EQ(column(*patients(), 1), (std::vector<std::string>{"AMES", "BELL", "ZANE"}));
    EXPECT_EQ(window().patientSortColumn(), 1);
    EXPECT_TRUE(window().patientSortAscending());
}

// A second connection to the same store plays the other workstation.
TEST_F(MainWindowTest, ARowAddedByAnotherWorkstationIsShownWhenTheWindowIsActivatedAgain)
{
    addPatient("1", "AMES");
    addAssessment("1-00001");
    openWindow();
    clickCell(*patients(), 1, 1);
    ASSERT_EQ(assessments()->rowCount(), 1);

    dao::Database other = dao::OpenDatabase(storeFolder() + "KESH.MDB");
    addAssessmentTo(other, "1-00002", "2", "00", "03/09/2005");
    other.Close();
    // Nothing is reloaded while the window just stays active, so the new row is not there yet.
    EXPECT_EQ(assessments()->rowCount(), 1);

    // Qt reports an activation when the active window changes. Another window has to take over
    // first, or making the main window active again would do nothing.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    QApplication::setActiveWindow(&window());
    EXPECT_EQ(column(*assessments(), cases::AsmtKey), (std::vector<std::string>{"1-00002", "1-00001"}));
    EXPECT_EQ(gocase(), "1-00002");
}

// The two keys reload different things. Shift+F5 reads the assessments again and leaves the
// patient list at two rows although ABLE is stored by now; F5 runs the search again.
TEST_F(MainWindowTest, F5SearchesAgainAndShiftF5ReloadsTheSelectedPatient)
{
    addPatient("1", "AMES");
    addPatient("2", "BELL");
    addAssessment("2-00001");
    openWindow();
    clickCell(*patients(), 2, 1);
    addPatient("3", "ABLE");
    addAssessment("2-00002");

    QTest::keyClick(patients(), Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(patients()->rowCount(), 2);
    EXPECT_EQ(column(*assessments(), cases::AsmtKey), (std::vector<std::string>{"2-00002", "2-00001"}));

    QTest::keyClick(find<QLineEdit>("txtsearch"), Qt::Key_F5);
    EXPECT_EQ(column(*patients(), 1), (std::vector<std::string>{"ABLE", "AMES", "BELL"}));
    // ABLE now sorts first and becomes the selected patient in place of BELL; it has no
    // assessments, so the grid is emptied.
    EXPECT_EQ(shell::shellState().SelectedPatientId, "3");
    EXPECT_EQ(assessments()->rowCount(), 0);
}

// Both checks ask the store, not the grid, so they notice rows deleted behind the window's back.
// Each failed check shows one message, hence two queued answers.
TEST_F(MainWindowTest, TheStillExistsChecksTellWhenAnotherUserDeletedTheRow)
{
    addPatient("1", "AMES");
    addAssessment("1-00001");
    addAssessment("1-00002");
    openWindow();
    clickCell(*patients(), 1, 1);
    EXPECT_TRUE(window().PatientStillExists());
    EXPECT_TRUE(window().AssessmentStillExists("1-00002"));

    store().Execute("DELETE FROM KESH WHERE QID = '1-00002'");
    store().Execute("DELETE FROM PATIENTS WHERE vel_patid = '1'");
    boxes.answer(Answer::Ok).answer(Answer::Ok);
    EXPECT_FALSE(window().PatientStillExists());
    EXPECT_FALSE(window().AssessmentStillExists("1-00002"));
    EXPECT_EQ(shownTexts(),
              (std::vector<std::string>{"This patient no longer exists.  It may have been deleted by another user.",
                                        "This assessment no longer exists.  It may have been deleted by another "
                                        "user."}));
    // The failed assessment check also takes the vanished row out of the grid, leaving the one
    // still stored.
    EXPECT_EQ(column(*assessments(), cases::AsmtKey), std::vector<std::string>{"1-00001"});
}

// The grids speak when they receive the focus. Numbers and the unit are spaced out so they are
// read character by character: 3W becomes "3 W". Empty fields are named as none or not entered
// rather than skipped.
TEST_F(MainWindowTest, TheGridsSpeakTheSelectedPatientAndAssessments)
{
    shell::shellState().SpeechEnabled = -1;
    addPatient("1", "AMES", "ANN", "3W", dao::Variant("0"), "123456789");
    addAssessment("1-00001", "3", "00", "01/05/2005", "", "*");
    openWindow();
    clickCell(*patients(), 1, 1);
    voices.clear();
    // Setting the focus on a widget that already has it raises no event, and the click may have
    // given it to the grid, so it is taken away first.
    patients()->clearFocus();
    patients()->setFocus();
    EXPECT_EQ(voices.spokenTexts(),
              std::vector<std::string>{
                  "selected patient is: patient last name AMES, first name ANN, middle initial none, social security "
                  "number 1 2 3 - 4 5 - 6 7 8 9 , Unit 3 W , medicare number not entered, medicaid number not "
                  "entered, patient I D number F 1 ,  Scroll up or down to select a patient."});
    voices.clear();
    assessments()->setFocus();
    EXPECT_EQ(voices.spokenTexts(),
              std::vector<std::string>{"selected assessment for patient is: assessment date 01/05/2005, type "
                                       "Original, correction number 00, status Exported, last user NURSE, is open,  "
                                       "Scroll up or down to select an assessment."});
    // Passing true gives a shortened sentence: the assessment stops after its status, the patient
    // after the last name.
    EXPECT_EQ(window().Selected_Assessment_Text(true),
              "selected assessment for patient is: assessment date 01/05/2005, type Original, correction number 00, "
              "status Exported, ");
    EXPECT_EQ(window().Selected_Patient_Text(true), "selected patient is: patient last name AMES, ");

    voices.clear();
    find<QLineEdit>("txtsearch")->setFocus();
    find<QComboBox>("cmbSearch")->setFocus();
    EXPECT_EQ(voices.spokenTexts(),
              (std::vector<std::string>{"Enter pattern to search for Last Name by: value is not entered",
                                        "Scroll up or down to select patient search option. Currently selected to "
                                        "search patient by: Last Name "}));
}

} // namespace
} // namespace managementtest
