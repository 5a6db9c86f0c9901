// Deleting an assessment with its storage rows, hiding a patient's exported and completed ones,
// resetting an open mark, the check before printing, copying a storage table's rows, and the
// list of open assessments.

#include "ManagementFixture.h"

#include "management/TARVOassessment.h"
#include "management/frmOpenAssmts.h"

#include "shell/basspeak.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace managementtest {
namespace {

using platform::ui::Answer;

// The tests put rows straight into the store, call the management functions or open the list
// window, and then compare the rows, the tracking events and the message boxes. Box answers and
// expected messages are set up before the call that shows them.
class HideDeleteResetTest : public ManagementFixture {
protected:
    // An assessment row with these bookkeeping columns.
    void addAssessment(const std::string& qid, const char* status, const char* corr_num = "00",
                       const dao::Variant& p_qid = dao::null, const dao::Variant& corrected = dao::null,
                       const dao::Variant& inUse = dao::null)
    {
        // REABSTRA is fixed at '0', and a null status pointer is stored as NULL. The date's
        // trailing blank must not turn into a double space in the delete question.
        store().Execute("INSERT INTO KESH (QID, REABSTRA, ACTIONRS, corr_num, p_qid, corrected, isinuse, KESHsysdt) "
                        "VALUES (?, '0', ?, ?, ?, ?, ?, '5/02/2024 ')",
                        {dao::Variant(qid), status == nullptr ? dao::Variant(dao::null) : dao::Variant(status),
                         dao::Variant(corr_num), p_qid, corrected, inUse});
        // The second storage row shows whether an operation reaches the tables beside KESH.
        store().Execute("INSERT INTO DERIVE (QID, REABSTRA, KESHAGE) VALUES (?, '0', '74')", {dao::Variant(qid)});
    }
    std::string kesh(const std::string& qid, const std::string& column)
    {
        // A column name cannot be bound as a parameter, so it is joined into the SQL, while the
        // QID is bound. NULL comes back as "<null>".
        return value("SELECT " + column + " FROM KESH WHERE QID = ?", {dao::Variant(qid)});
    }
    std::string count(const std::string& table, const std::string& qid)
    {
        return value("SELECT COUNT(*) FROM " + table + " WHERE QID = ?", {dao::Variant(qid)});
    }
    std::vector<std::string> assessmentEvents()
    {
        // Gives one text for each event in the order of insertion: "1-00002/0/15" is event 15 for
        // assessment 1-00002 with REABSTRA 0.
        return values(shell::shellState().TrackingDb,
                      "SELECT QID || '/' || REABSTRA || '/' || event_id FROM Assessment ORDER BY rowid");
    }
};

// A second workstation's connection holding the data store's write lock while it lives.
class WriteLockHolder {
public:
    explicit WriteLockHolder(const std::string& path)
        : db_(dao::OpenDatabase(path))
    {
        // No statement follows, so the lock has to come from opening the transaction itself, not
        // from a first write as in SQLite's default deferred mode.
        db_.BeginTrans();
    }
    // Nothing was written, so the rollback merely frees the lock. Tests set the scope of the
    // holder to decide when the store becomes writable again.
    ~WriteLockHolder()
    {
        db_.Rollback();
        db_.Close();
    }
    // A copy would roll back and close a second time in its destructor.
    WriteLockHolder(const WriteLockHolder&) = delete;
    WriteLockHolder& operator=(const WriteLockHolder&) = delete;

private:
    dao::Database db_;
};

// ---- Delete -----------------------------------------------------------------------------------

TEST_F(HideDeleteResetTest, DeletingAModificationMakesItsParentCurrentAgain)
{
    // The parent is exported and marked as corrected; the next row is its modification, tied to it
    // by p_qid.
    addAssessment("1-00001", "3", "00", dao::null, dao::Variant("Y"));
    addAssessment("1-00002", "2", "01", dao::Variant("1-00001"));
    boxes.answer(Answer::Yes);
    // The starting text shows that success empties the message and does not just leave it alone.
    std::string message = "x";
    EXPECT_TRUE(management::DeleteAssessment("1-00002", "SMITH", message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Delete the 5/02/2024 assessment for SMITH"}));
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(count("KESH", "1-00002"), "0");
    EXPECT_EQ(count("DERIVE", "1-00002"), "0");
    // Only the corrected mark goes. The parent keeps its exported status 3, and the single event
    // belongs to the deleted row.
    EXPECT_EQ(kesh("1-00001", "corrected"), "<null>");
    EXPECT_EQ(kesh("1-00001", "ACTIONRS"), "3");
    EXPECT_EQ(assessmentEvents(), (std::vector<std::string>{"1-00002/0/15"}));
}

TEST_F(HideDeleteResetTest, DeletingAnOriginalRemovesOnlyItsRows)
{
    addAssessment("1-00001", "2");
    addAssessment("1-00002", "2");
    // Another patient's key that also starts with "1", to catch a match on part of the key.
    addAssessment("10-00001", "2");
    boxes.answer(Answer::Yes);
    std::string message;
    EXPECT_TRUE(management::DeleteAssessment("1-00001", "SMITH", message));
    EXPECT_EQ(values(store(), "SELECT QID FROM KESH ORDER BY QID"), (std::vector<std::string>{"1-00002", "10-00001"}));
    EXPECT_EQ(values(store(), "SELECT QID FROM DERIVE ORDER BY QID"),
              (std::vector<std::string>{"1-00002", "10-00001"}));
}

TEST_F(HideDeleteResetTest, WhatCannotBeDeletedStays)
{
    // There are two ways of refusing. A status that forbids deletion shows a box and still returns
    // true with an empty message; an assessment in use returns false and hands its text to the
    // caller without a box. A NULL status is refused like 3, 4 and 6.
    const struct {
        const char* status;
        const char* inUse;
        bool result;
        const char* message;
        const char* shown;
    } cases[] = {
        {"3", nullptr, true, "", "Exported, Completed, Hidden and Inactivated assessments cannot be deleted."},
        {"4", nullptr, true, "", "Exported, Completed, Hidden and Inactivated assessments cannot be deleted."},
        {"6", nullptr, true, "", "Exported, Completed, Hidden and Inactivated assessments cannot be deleted."},
        {nullptr, nullptr, true, "", "Exported, Completed, Hidden and Inactivated assessments cannot be deleted."},
        {"0", "*", false, "The assessment is in use and cannot be deleted.", nullptr},
    };
    for (const auto& each : cases) {
        // The same QID is used for every row, so the tables are emptied first.
        store().Execute("DELETE FROM KESH");
        store().Execute("DELETE FROM DERIVE");
        addAssessment("1-00001", each.status, "00", dao::null, dao::null,
                      each.inUse == nullptr ? dao::Variant(dao::null) : dao::Variant(each.inUse));
        // The record of boxes grows through the whole loop, so only those after this point belong
        // to the current case.
        const std::size_t before = boxes.shown().size();
        if (each.shown != nullptr) {
            expectMessages(1);
        }
        std::string message;
        EXPECT_EQ(management::DeleteAssessment("1-00001", "SMITH", message), each.result);
        EXPECT_EQ(message, each.message);
        const std::vector<std::string> texts = shownTexts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(before), texts.end()),
                  each.shown == nullptr ? std::vector<std::string>{} : std::vector<std::string>{each.shown});
        EXPECT_EQ(count("KESH", "1-00001"), "1");
        EXPECT_EQ(count("DERIVE", "1-00001"), "1");
    }
    std::string message;
    // A QID without a row counts as success, not as an error.
    EXPECT_TRUE(management::DeleteAssessment("9-00001", "NOBODY", message)) << "nothing to delete";
    EXPECT_TRUE(assessmentEvents().empty());
}

TEST_F(HideDeleteResetTest, DecliningKeepsTheAssessment)
{
    addAssessment("1-00001", "2");
    boxes.answer(Answer::No);
    std::string message;
    // Declining is not a failure either, so the result alone does not tell whether the row is
    // gone.
    EXPECT_TRUE(management::DeleteAssessment("1-00001", "SMITH", message));
    EXPECT_EQ(count("KESH", "1-00001"), "1");
}

TEST_F(HideDeleteResetTest, AFailureMidwayChangesNothing)
{
    addAssessment("1-00001", "3", "00", dao::null, dao::Variant("Y"));
    addAssessment("1-00002", "2", "01", dao::Variant("1-00001"));
    // Makes the delete from DERIVE fail inside the transaction. The parent's mark, both rows and
    // the event log must then look as if nothing had been tried.
    store().Execute("CREATE TRIGGER refuse_derive BEFORE DELETE ON DERIVE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    boxes.answer(Answer::Yes);
    std::string message;
    EXPECT_FALSE(management::DeleteAssessment("1-00002", "SMITH", message));
    // Only the start is compared, because the error number follows in the parentheses.
    EXPECT_TRUE(message.starts_with("Execution of the SQL statement could not be completed. (")) << message;
    EXPECT_EQ(kesh("1-00001", "corrected"), "Y");
    EXPECT_EQ(count("KESH", "1-00002"), "1");
    EXPECT_EQ(count("DERIVE", "1-00002"), "1");
    EXPECT_TRUE(assessmentEvents().empty());
}

TEST_F(HideDeleteResetTest, GivingUpOnALockIsAFailure)
{
    addAssessment("1-00001", "2");
    // Fixes the random part of the waits between attempts, one value for each of the seven pauses
    // counted below, so the number of retries does not vary.
    clock.scriptRandom({0.99, 0.99, 0.99, 0.99, 0.99, 0.99, 0.99});
    // The answers are used in order: Yes to the delete question, then No to trying again.
    boxes.answer(Answer::Yes).answer(Answer::No);
    std::string message;
    {
        // The lock lasts for this block, through every retry and the question that follows them.
        WriteLockHolder other(storeFolder() + "KESH.MDB");
        EXPECT_FALSE(management::DeleteAssessment("1-00001", "SMITH", message));
    }
    EXPECT_EQ(message, "Execution of the SQL statement could not be completed. (3212)");
    ASSERT_EQ(boxes.shown().size(), 2U);
    EXPECT_TRUE(
        boxes.shown()[1].text.starts_with("The data is currently locked by another user. Try again (recommended)?"))
        << boxes.shown()[1].text;
    EXPECT_EQ(clock.pauses().size(), 7U) << "silent retries for 30 seconds, then the question";
    EXPECT_EQ(count("KESH", "1-00001"), "1");
}

TEST_F(HideDeleteResetTest, TheStorageTablesComeFromTheDictionary)
{
    // KESH comes last although the names before it are in alphabetical order, and it stays last
    // when KESHML2 joins the list below.
    EXPECT_EQ(management::AssessmentStorageTables(), (std::vector<std::string>{"DERIVE", "KESHML1", "KESH"}));
    // Moving one field to another file in the dictionary is enough to add a storage table; no list
    // in the code has to change.
    shell::shellState().DictionaryDb.Execute("UPDATE MASTER SET pcfile = 'KESHML2' WHERE fieldname = 'kesh13'");
    // A table that the dictionary names and the store lacks is an error and is not skipped, so
    // rows cannot be left behind unnoticed.
    EXPECT_THROW(management::AssessmentStorageTables(), dao::DaoError) << "a table the store lacks";
    store().Execute("CREATE TABLE KESHML2 (QID TEXT, REABSTRA TEXT, KESH13 TEXT)");
    EXPECT_EQ(management::AssessmentStorageTables(),
              (std::vector<std::string>{"DERIVE", "KESHML1", "KESHML2", "KESH"}));

    addAssessment("1-00001", "2");
    // Rows in both tables show that the delete follows the dictionary's list, including the table
    // just added.
    store().Execute("INSERT INTO KESHML1 (QID, REABSTRA, MULTCNT) VALUES ('1-00001', '0', '1')");
    store().Execute("INSERT INTO KESHML2 (QID, REABSTRA) VALUES ('1-00001', '0')");
    boxes.answer(Answer::Yes);
    std::string message;
    EXPECT_TRUE(management::DeleteAssessment("1-00001", "SMITH", message));
    EXPECT_EQ(count("KESHML1", "1-00001"), "0");
    EXPECT_EQ(count("KESHML2", "1-00001"), "0");
}

// ---- Hide All ---------------------------------------------------------------------------------

TEST_F(HideDeleteResetTest, HideAllHidesTheCurrentExportedAndCompletedOfThatPatientOnly)
{
    // Exported but already corrected, so it is not current and keeps its 3. Of the others, 1-00002
    // goes from 3 to 4 and 1-00003 from 6 to 4; statuses 2 and 5 stay, and 10-00001 belongs to
    // another patient.
    addAssessment("1-00001", "3", "00", dao::null, dao::Variant("Y"));
    addAssessment("1-00002", "3", "01", dao::Variant("1-00001"));
    addAssessment("1-00003", "6");
    addAssessment("1-00004", "2");
    addAssessment("1-00005", "5");
    addAssessment("10-00001", "3");
    std::string message = "x";
    EXPECT_TRUE(management::HideAllAssessments("1", message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(
        values(store(), "SELECT QID || ':' || ACTIONRS FROM KESH ORDER BY QID"),
        (std::vector<std::string>{"1-00001:3", "1-00002:4", "1-00003:4", "1-00004:2", "1-00005:5", "10-00001:3"}));
    // One event 16 for each assessment that was really hidden, and none for those passed over.
    EXPECT_EQ(assessmentEvents(), (std::vector<std::string>{"1-00002/0/16", "1-00003/0/16"}));

    // The first call left nothing to hide, so the second returns false and gives the reason in the
    // message, without a box of its own.
    EXPECT_FALSE(management::HideAllAssessments("1", message));
    EXPECT_EQ(message, "No Exported or Completed assessments were found.");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(HideDeleteResetTest, HideAllOnALockedStoreFailsWithoutWaiting)
{
    addAssessment("1-00001", "3");
    std::string message = "x";
    {
        WriteLockHolder other(storeFolder() + "KESH.MDB");
        // Unlike the delete, this makes no retries and asks nothing. The message is emptied, so a
        // caller can tell this failure from finding nothing to hide.
        EXPECT_FALSE(management::HideAllAssessments("1", message));
    }
    EXPECT_EQ(message, "");
    EXPECT_TRUE(clock.pauses().empty());
    EXPECT_EQ(kesh("1-00001", "ACTIONRS"), "3");
}

// ---- Reset Open Status ------------------------------------------------------------------------

TEST_F(HideDeleteResetTest, ResetClearsOnlyTheInUseMark)
{
    addPatient("1", "SMITH");
    addAssessment("1-00001", "0", "00", dao::null, dao::null, dao::Variant("*"));
    // The blanks around the key must be trimmed, or no row would match.
    const management::ResetResult result = management::ResetOpenStatus("1", " 1-00001 ");
    EXPECT_EQ(result.outcome, management::ResetOutcome::Reset);
    EXPECT_EQ(kesh("1-00001", "isinuse"), "<null>");
    EXPECT_EQ(kesh("1-00001", "ACTIONRS"), "0");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(HideDeleteResetTest, ResetOfWhatIsGoneOrLockedChangesNothing)
{
    addAssessment("1-00001", "0", "00", dao::null, dao::null, dao::Variant("*"));
    // The patient is looked up first: the assessment exists here, yet the answer is PatientGone
    // until the patient is added.
    EXPECT_EQ(management::ResetOpenStatus("1", "1-00001").outcome, management::ResetOutcome::PatientGone);
    addPatient("1", "SMITH");
    EXPECT_EQ(management::ResetOpenStatus("1", "1-00009").outcome, management::ResetOutcome::AssessmentGone);
    {
        WriteLockHolder other(storeFolder() + "KESH.MDB");
        // The error text comes back to the caller, who puts it into the message; the function
        // itself shows no box and does not wait for the lock.
        const management::ResetResult result = management::ResetOpenStatus("1", "1-00001");
        EXPECT_EQ(result.outcome, management::ResetOutcome::Failed);
        EXPECT_FALSE(result.errorText.empty());
        EXPECT_EQ(management::ResetFailedMessage(result.errorText),
                  "The system failed to reset the open status for this assessment.  Please try again later.\n\n"
                  "Error is:  " +
                      result.errorText);
    }
    EXPECT_EQ(kesh("1-00001", "isinuse"), "*");
    EXPECT_TRUE(clock.pauses().empty());
    EXPECT_TRUE(boxes.shown().empty());
}

// ---- NoDataYet --------------------------------------------------------------------------------

TEST_F(HideDeleteResetTest, NoDataYetTellsWhenThereIsNoRow)
{
    addAssessment("1-00001", "2");
    // The row has REABSTRA 0. Asking for 1 with the same QID finds nothing, so both parts of the
    // key count.
    EXPECT_FALSE(management::NoDataYet("1-00001", "0"));
    // Set only now because the first call must stay silent.
    expectMessages(1);
    EXPECT_TRUE(management::NoDataYet("1-00001", "1"));
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Data entry must be done on the assessment first."}));
}

// ---- Copying ----------------------------------------------------------------------------------

TEST_F(HideDeleteResetTest, CopiedRowsTakeTheTargetKeyAndTheFlagsMarks)
{
    // The source values differ from what the copy should hold: status 3 becomes 0, B2 becomes X2,
    // 01 becomes 2 and the empty kesh4 becomes NULL, while the name and the date pass unchanged.
    store().Execute("INSERT INTO KESH (QID, REABSTRA, ACTIONRS, REC_ID, corr_num, kesh5a, kesh4, kesh13) VALUES "
                    "('1-00001', '0', '3', 'B2', '01', 'SMITH', '', '05/01/2024')");
    shell::ShellState& state = shell::shellState();
    ASSERT_TRUE(
        management::CopyAssessmentRows(state.DictionaryDb, store(), "KESH", "1-00001", "1-00002", true, true, true));
    const std::vector<std::pair<const char*, const char*>> expected{
        {"REABSTRA", "0"},   {"ACTIONRS", "0"},   {"REC_ID", "X2"},        {"corr_num", "2"},
        {"kesh5a", "SMITH"}, {"kesh4", "<null>"}, {"kesh13", "05/01/2024"}};
    for (const auto& [column, stored] : expected) {
        EXPECT_EQ(kesh("1-00002", column), stored) << column;
    }
    // With the last two flags off, the status and REC_ID are left NULL and do not take the
    // source's values.
    ASSERT_TRUE(
        management::CopyAssessmentRows(state.DictionaryDb, store(), "KESH", "1-00001", "1-00003", true, false, false));
    EXPECT_EQ(kesh("1-00003", "ACTIONRS"), "<null>");
    EXPECT_EQ(kesh("1-00003", "REC_ID"), "<null>");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(HideDeleteResetTest, TheOtherStorageTablesAreCopiedWholeOrNotAtAll)
{
    addAssessment("1-00001", "3");
    // Copies the DERIVE row but not the one in KESH, so whoever creates the new assessment has to
    // add that row.
    ASSERT_TRUE(management::CopyStorageRowsBesideAssessment("1-00001", "1-00002", false, false, false));
    EXPECT_EQ(count("DERIVE", "1-00002"), "1");
    EXPECT_EQ(value("SELECT KESHAGE FROM DERIVE WHERE QID = '1-00002'"), "74");
    EXPECT_EQ(count("KESH", "1-00002"), "0") << "the assessment's own row is made by its creator";

    expectMessages(1);
    // The target rows exist already, so the insert breaks the key: one box, a false result and
    // still a single DERIVE row.
    EXPECT_FALSE(management::CopyStorageRowsBesideAssessment("1-00001", "1-00002", false, false, false));
    ASSERT_EQ(shownTexts().size(), 1U) << "the second copy meets the first's key";
    EXPECT_EQ(count("DERIVE", "1-00002"), "1");
}

// ---- The open list ----------------------------------------------------------------------------

TEST_F(HideDeleteResetTest, TheOpenListShowsWhoHasWhatOpen)
{
    // The second patient lacks first name and SSN and has a blank date; the third is not marked as
    // in use and must not be listed.
    store().Execute("INSERT INTO KESH (QID, REABSTRA, isinuse, abstraid, kesh5a, kesh4, kesh7, kesh13) VALUES "
                    "('1-00001', '0', '*', 'ANN', 'SMITH', 'JOHN', '219099999', '05/01/2024'), "
                    "('2-00001', '0', '*', 'ZED', 'DOE', NULL, NULL, '  '), "
                    "('3-00001', '0', NULL, 'BOB', 'GONE', NULL, NULL, NULL)");
    management::frmOpenAssmts window;
    EXPECT_EQ(window.windowTitle(), "QUILLET Open Assessments");
    auto* list = window.findChild<QListWidget*>("lstOpenAssmts");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> lines;
    for (int row = 0; row < list->count(); ++row) {
        lines.push_back(list->item(row)->text().toStdString());
    }
    // DOE comes before SMITH although inserted later, and ZED before ANN, so the order follows the
    // patient and not the user. Missing parts vanish with their punctuation, a blank date drops
    // its whole line, and a line with one space closes each entry.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"User:  ZED", "Patient:  DOE", " ", "User:  ANN",
                                        "Patient:  SMITH, JOHN (SSN 219099999)", "Reference Date:  05/01/2024", " "}));
    EXPECT_EQ(window.findChild<QLabel*>("Label1")->text(), "Assessments that are currently open for data entry:");
    EXPECT_EQ(window.findChild<QPushButton*>("cmdclose")->text(), "&Close");
}

TEST_F(HideDeleteResetTest, TheOpenListSpeaksItsLinesAndCloses)
{
    // Speech is switched on before the window is built, so that it is in force when the button
    // gets the focus.
    shell::shellState().SpeechEnabled = -1;
    management::frmOpenAssmts window;
    window.show();
    window.activateWindow();
    // Qt delivers focus events only in the active window; without this wait setFocus might cause
    // no speech.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* close = window.findChild<QPushButton*>("cmdclose");
    close->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(voices.spokenTexts().empty());
    // One utterance joins the label, the list's text and the button's caption, spoken without the
    // ampersand of "&Close". The empty list gives its notice with a line end.
    EXPECT_EQ(voices.spokenTexts().back(),
              "Assessments that are currently open for data entry:, There are no assessments "
              "currently open for data entry.\r\n, Close");

    expectMessages(1);
    // Only the release is sent, so the help must answer to the key going up, not down.
    QTest::keyRelease(close, Qt::Key_F1);
    ASSERT_EQ(boxes.shown().size(), 1U);
    EXPECT_EQ(boxes.shown()[0].text, shell::GetSAPIHelpFileMsg());

    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(HideDeleteResetTest, AnUnreadableOpenListSaysSo)
{
    // Makes the query fail while the window is being built.
    store().Execute("ALTER TABLE KESH RENAME TO KESH_GONE");
    // Comes before the window is made, because the box appears from within its constructor.
    expectMessages(1);
    management::frmOpenAssmts window;
    ASSERT_EQ(shownTexts().size(), 1U);
    EXPECT_TRUE(shownTexts()[0].starts_with("An error occurred in FrmOpenAssmts (Form.Load).  Please see your system "
                                            "administrator.\n\nError is:  "))
        << shownTexts()[0];
    // The error is caught: the window still exists and can be used, with an empty list.
    EXPECT_EQ(window.findChild<QListWidget*>("lstOpenAssmts")->count(), 0);
}

} // namespace
} // namespace managementtest
