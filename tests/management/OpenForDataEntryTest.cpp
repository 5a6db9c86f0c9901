// Enter Data: who may open which assessment, what opening writes into the row, and what the
// data-entry engine and the lookup class are handed, from the main window's own button.

#include "MainWindowFixture.h"

#include "dictionary/desgeneral.h"
#include "shell/EngineHelpers.h"

namespace managementtest {
namespace {

// The lookup recorder is registered under the identity of the real lookup class, so the window
// reaches the recorder when it asks for that class.
const pa::ClassIdentity LookupIdentity = lookup::TARVOLookup::identity;

// Drives the button against one fixed patient and one fixed assessment, then compares four traces:
// the KESH row, the messages shown, the tracking events and the shared call log. The engine and
// the lookup class are recording components writing to the same log. The keys are fixed, so a test
// that presses the button more than once must delete the rows and clear the log between turns.
class OpenForDataEntryTest : public MainWindowFixture {
protected:
    // The facility is completed first because opening is refused while its data is missing. A test
    // of that refusal has to blank a column again.
    OpenForDataEntryTest()
    {
        completeFacility();
        shell::shellState().DataEntryEngine =
            std::make_shared<RecordingComponent>(log, std::map<std::string, RecordingComponent::Behaviour>{
                                                          {"DataEntryStart", {}}});
        // The default answers say nothing has changed, so no update question appears unless a test
        // asks for one.
        lookupSays(false, false);
    }

    // The lookup class's answers to whether the facility and the patient changed.
    void lookupSays(bool facilityChanged, bool patientChanged)
    {
        facilityChanged_ = facilityChanged;
        patientChanged_ = patientChanged;
        // A second call changes the answers and leaves the registration alone. The lambdas hold
        // this and read the two flags when they are called, so a test can switch the answers after
        // the constructor has registered the class.
        if (lookupRegistered_) {
            return;
        }
        lookupRegistered_ = true;
        // The two questions answer from the flags. The two update members have an empty behaviour
        // and are there to have their arguments recorded.
        recordUnder(LookupIdentity, {{"different_facility_data", [this](pa::Arguments) { return pa::Variant(facilityChanged_); }},
                                     {"Different_Patient_data", [this](pa::Arguments) { return pa::Variant(patientChanged_); }},
                                     {"update_facility_data", {}},
                                     {"Update_Patient_data", {}}});
    }
    // Read by the registered lambdas at call time, so a change takes effect at the next question.
    bool facilityChanged_ = false;
    bool patientChanged_ = false;
    bool lookupRegistered_ = false;

    // AMES (id 1) with one assessment, selected; Enter Data pressed.
    void pressEnterData(const std::string& status, const std::string& number = "00", const std::string& open = "",
                        bool viewOnly = false)
    {
        // The keys are the same at each call, so rows of an earlier turn must be gone before this
        // runs. Answers to message boxes must be queued beforehand too, as the boxes appear during
        // the click at the end.
        addPatient("1", "AMES");
        addAssessment("1-00001", status, number, "03/03/2005", "", open);
        openWindow();
        // Status 4 is a hidden assessment, so the box for hidden ones is ticked before the patient
        // is chosen and the assessment can be reached.
        if (status == "4") {
            find<QCheckBox>("ChkHidden")->click();
        }
        // Choosing the patient is enough to make its single assessment the current one; the
        // assessment grid is not clicked.
        clickCell(*patients(), 1, 1);
        if (viewOnly) {
            find<QCheckBox>("ChkViewOnly")->click();
        }
        button("cmdOpenCase")->click();
    }

    // Reads the fixed assessment after the click. The name is joined into the SQL text, so it must
    // be a plain column name. Null comes back as "<null>" and a deleted row as "<no row>", which
    // keeps the two apart in a failure.
    std::string column(const std::string& name)
    {
        return value("SELECT " + name + " FROM KESH WHERE QID = '1-00001'");
    }

    // Gives copies of the calls in the order they were logged. The comparison is exact, so the
    // spelling must follow the member's own mixed case, as in different_facility_data and
    // Different_Patient_data.
    std::vector<Call> callsOf(const std::string& member) const
    {
        std::vector<Call> found;
        for (const Call& call : *log) {
            if (call.member == member) {
                found.push_back(call);
            }
        }
        return found;
    }

    // The arguments DataEntryStart gets for the assessment 1-00001 of the kind.
    std::vector<std::string> startArguments(int screenSet, const std::string& kind, bool viewOnly,
                                            bool exceptCaseStatus)
    {
        // Builds the expected list from the same dictionary the program reads, so the test follows
        // the installation's screen set names and tag. The screen set counts from 0 here, while
        // the row's screens column counts from 1: an original is 0 here and "1" there.
        shell::ShellState& state = shell::shellState();
        dao::Recordset system = state.DictionaryDb.OpenRecordset("SELECT TAG FROM SYSTEM", dao::dbOpenSnapshot);
        // Without a SYSTEM row the tag is empty and both preferences below come out false. The
        // searches include the closing semicolon, so a longer word that starts with the same
        // letters does not match.
        const std::string tag = system.EOF_() ? std::string() : system.Fields(0).Value().toString();
        system.Close();
        std::string folder = appFolder();
        // The folder ends with a separator, as file names are appended to it directly, but the
        // engine is handed the path without it.
        folder.pop_back();
        // The order is that of the call's arguments. The recorder gives flags as "True" or "False"
        // and an object as the word "object", so the whole call can be compared as text.
        return {"False",
                "1-00001",
                "0",
                dictionary::GetScreensetName(state.DictionaryDb, screenSet, "KESH"),
                UserId,
                viewOnly ? "True" : "False",
                exceptCaseStatus ? "True" : "False",
                folder,
                "QUILLET Data Entry - " + kind,
                shell::build_preferences_xml(tag.find("NOCOLORTABS;") != std::string::npos, false, "(Last)=",
                                             tag.find("CHECKONPICKONE;") != std::string::npos),
                "object",
                "",
                "",
                "",
                "2",
                "True"};
    }
};

// Statuses 0, 1 and 2 open without a question. For 3, 5 and 6 the tag decides: "D;" is refused
// with a message, while "A;" or "S;" is asked and may reopen. Status 4 is refused even for "S;".
TEST_F(OpenForDataEntryTest, TheStatusAndTheUsersRightDecideWhetherDataEntryStarts)
{
    // Each row gives the starting status, the user's tag, the queued answers, the messages
    // expected, the status afterwards and whether the engine starts. For example, status 5 with
    // "A;" and Yes ends as 0 and starts; with No it stays 5 and nothing starts.
    const struct {
        const char* status;
        const char* tag;
        std::vector<Answer> answers;
        std::vector<std::string> shown;
        const char* after;
        bool started;
    } rows[] = {
        {"2", "D;", {}, {}, "0", true},
        {"1", "D;", {}, {}, "0", true},
        {"0", "D;", {}, {}, "0", true},
        {"3", "D;", {Answer::Ok},
         {"Only users with clinical supervisor or systems administrator rights can reopen an exported assessment."},
         "3", false},
        {"5", "D;", {Answer::Ok},
         {"Only users with clinical supervisor or systems administrator rights can reopen an export ready "
          "assessment."},
         "5", false},
        {"6", "D;", {Answer::Ok},
         {"Only users with clinical supervisor or systems administrator rights can reopen a completed assessment."},
         "6", false},
        {"3", "A;", {Answer::Yes}, {"Assessment is exported, reopen ?  "}, "0", true},
        {"5", "A;", {Answer::Yes}, {"Assessment is export ready, reopen?"}, "0", true},
        {"5", "A;", {Answer::No}, {"Assessment is export ready, reopen?"}, "5", false},
        {"6", "S;", {Answer::Yes}, {"Assessment is completed, reopen ?  "}, "0", true},
        {"4", "S;", {Answer::Ok}, {"This assessment has been hidden and cannot be reopened for data entry."}, "4",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " by " + row.tag);
        // The keys repeat, so the rows of the last turn go first. The tracking table and the log
        // are emptied as well, or an opening from an earlier turn would be counted in this one.
        store().Execute("DELETE FROM KESH");
        store().Execute("DELETE FROM PATIENTS");
        shell::shellState().TrackingDb.Execute("DELETE FROM Assessment");
        log->clear();
        logOn(UserId, row.tag);
        for (Answer answer : row.answers) {
            boxes.answer(answer);
        }
        // The list of shown boxes grows over the whole test, so the messages of this turn are
        // those from this index on.
        const std::size_t before = boxes.shown().size();
        pressEnterData(row.status);

        std::vector<std::string> shown;
        for (std::size_t i = before; i < boxes.shown().size(); ++i) {
            shown.push_back(boxes.shown()[i].text);
        }
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(column("ACTIONRS"), row.after);
        EXPECT_EQ(callsOf("DataEntryStart").size(), row.started ? 1U : 0U);
        // The in-use mark, the event 14 and the pending flag go together with a start. A refused
        // or declined opening leaves none of them behind.
        EXPECT_EQ(column("isinuse"), row.started ? "*" : "<null>");
        EXPECT_EQ(events("Assessment"), row.started ? std::vector<std::string>{"14"} : std::vector<std::string>{});
        EXPECT_EQ(window().DataEntryPending, row.started);
        // Cleared by hand, so that a value left by a started row cannot be taken for one set by
        // the next.
        window().DataEntryPending = false;
    }
}

// An original of status 2 opens without questions, which leaves the writes to the row as the
// subject.
TEST_F(OpenForDataEntryTest, OpeningMarksTheRowForTheUserWithTheVersionStampsAndTheScreenSet)
{
    pressEnterData("2", "00");
    EXPECT_EQ(column("isinuse"), "*");
    EXPECT_EQ(column("ABSTRAID"), UserId);
    EXPECT_EQ(column("screens"), "1");
    EXPECT_EQ(column("sft_ver"), "17");
    EXPECT_EQ(column("sftw_id"), "987654320");
    EXPECT_EQ(column("version_cd1"), "1.0A");
    EXPECT_EQ(column("version_cd2"), "1.01A");
    // The date is compared with the fixture's clock, so the test does not depend on the day it
    // runs.
    EXPECT_EQ(column("ABSTDATE"), clock.now().toString(QStringLiteral("MM/dd/yyyy")).toStdString());
    // Stops the test when the count is wrong, because the next line indexes the first call.
    ASSERT_EQ(callsOf("DataEntryStart").size(), 1U);
    EXPECT_EQ(callsOf("DataEntryStart")[0].args, startArguments(0, "Original", false, false));
    EXPECT_EQ(shell::shellState().CurrentAssessmentId, "1-00001");
}

// Number 01 and number 99 both store screen set "2", which the engine gets as index 1. For 99 both
// the view-only and the case-status arguments are true although the view-only box is not ticked.
TEST_F(OpenForDataEntryTest, CorrectionsOpenOnTheSecondScreenSetAndAnInactivationOnlyForItsCaseStatus)
{
    const struct {
        const char* number;
        const char* kind;
        bool forced;
    } rows[] = {{"01", "Modification", false}, {"99", "Inactivation", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        store().Execute("DELETE FROM KESH");
        store().Execute("DELETE FROM PATIENTS");
        log->clear();
        pressEnterData("2", row.number);
        EXPECT_EQ(column("screens"), "2");
        ASSERT_EQ(callsOf("DataEntryStart").size(), 1U);
        EXPECT_EQ(callsOf("DataEntryStart")[0].args, startArguments(1, row.kind, row.forced, row.forced));
        window().DataEntryPending = false;
    }
}

// Status 3 and an in-use mark would each bring a refusal or a question in an ordinary opening.
// With view only there is no message, the status, mark and user stay as they were, and the event
// is 18 instead of 14. The changed-data check is skipped too, since its answer could lead to a
// write.
TEST_F(OpenForDataEntryTest, ViewOnlyWritesNothingAndRecordsItsOwnEvent)
{
    pressEnterData("3", "00", "*", true);
    // The text after << is evaluated only when the check fails, so the first box is not read from
    // an empty list.
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].text;
    EXPECT_EQ(column("ACTIONRS"), "3");
    EXPECT_EQ(column("isinuse"), "*");
    EXPECT_EQ(column("screens"), "<null>");
    EXPECT_EQ(column("ABSTRAID"), "NURSE");
    EXPECT_EQ(events("Assessment"), std::vector<std::string>{"18"});
    EXPECT_TRUE(callsOf("different_facility_data").empty());
    ASSERT_EQ(callsOf("DataEntryStart").size(), 1U);
    EXPECT_EQ(find<QPushButton>("cmdOpenCase")->text(), QStringLiteral("View Data"));
    EXPECT_EQ(callsOf("DataEntryStart")[0].args, startArguments(0, "Original", true, false));
}

// The session's right decides between a flat refusal and two questions in a row. A No to the
// second leaves the status at 2 and the row with its former user.
TEST_F(OpenForDataEntryTest, AnAssessmentInUseOpensOnlyAfterBothYesAnswersOfAUserWhoMayOverride)
{
    const struct {
        bool mayOverride;
        std::vector<Answer> answers;
        std::vector<std::string> shown;
        bool started;
    } rows[] = {
        {false, {Answer::Ok}, {"The assessment is in use by another employee."}, false},
        {true,
         {Answer::Yes, Answer::No},
         {"Assessment is in use by another employee or was exited improperly last time. Try to load it anyway? "
          "(1-00001)",
          "Are you sure? If not, check with the systems administrator."},
         false},
        {true,
         {Answer::Yes, Answer::Yes},
         {"Assessment is in use by another employee or was exited improperly last time. Try to load it anyway? "
          "(1-00001)",
          "Are you sure? If not, check with the systems administrator."},
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answers.size());
        store().Execute("DELETE FROM KESH");
        store().Execute("DELETE FROM PATIENTS");
        log->clear();
        shell::shellState().MySession->UserOpenInUseAssessment = row.mayOverride;
        for (Answer answer : row.answers) {
            boxes.answer(answer);
        }
        const std::size_t before = boxes.shown().size();
        pressEnterData("2", "00", "*");
        std::vector<std::string> shown;
        for (std::size_t i = before; i < boxes.shown().size(); ++i) {
            shown.push_back(boxes.shown()[i].text);
        }
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(callsOf("DataEntryStart").size(), row.started ? 1U : 0U);
        // The mark is "*" in all three outcomes, so it cannot show who holds the row. The status
        // and the user id tell a takeover from a refusal.
        EXPECT_EQ(column("ACTIONRS"), row.started ? "0" : "2");
        // The override takes the mark over for this user.
        EXPECT_EQ(column("ABSTRAID"), row.started ? UserId : "NURSE");
        EXPECT_EQ(column("isinuse"), "*");
        window().DataEntryPending = false;
    }
}

TEST_F(OpenForDataEntryTest, AnEmptyCorrectionNumberBecomesAnOriginal)
{
    addPatient("1", "AMES");
    addAssessment("1-00001", "2", "00");
    // The row is added with "00" and set to Null afterwards. No condition is needed because the
    // table holds this one row.
    store().Execute("UPDATE KESH SET corr_num = NULL");
    openWindow();
    clickCell(*patients(), 1, 1);
    button("cmdOpenCase")->click();
    EXPECT_EQ(column("corr_num"), "00");
    ASSERT_EQ(callsOf("DataEntryStart").size(), 1U);
}

// Both checks report a change and both questions get Yes, the facility before the patient. The two
// update members take their arguments in different orders, so each call is compared in full.
TEST_F(OpenForDataEntryTest, ChangedFacilityAndPatientDataAreOfferedThroughTheLookupClass)
{
    lookupSays(true, true);
    boxes.answer(Answer::Yes).answer(Answer::Yes);
    pressEnterData("2");
    EXPECT_EQ(shownTexts(),
              (std::vector<std::string>{"The facility information has changed since you worked with this assessment, "
                                        "do you want to update this assessment ?",
                                        "The patient information has changed since you worked with this assessment, "
                                        "do you want to update this assessment ?"}));
    // The recorder writes a database argument as "db:" and its name, which shows that each
    // database was passed in its own place.
    const std::string data = "db:" + store().Name();
    const std::string dictionary = "db:" + shell::shellState().DictionaryDb.Name();
    const std::string tracking = "db:" + shell::shellState().TrackingDb.Name();
    // at() throws when the call was not made, so a missing call fails the test here.
    EXPECT_EQ(callsOf("different_facility_data").at(0).args, (std::vector<std::string>{data, "KESH", "1-00001", "0"}));
    EXPECT_EQ(callsOf("update_facility_data").at(0).args,
              (std::vector<std::string>{"object", data, "True", "1", dictionary, "TrackedObjects", tracking, UserId,
                                        "O"}));
    EXPECT_EQ(callsOf("Different_Patient_data").at(0).args, (std::vector<std::string>{data, "KESH", "1-00001", "0"}));
    EXPECT_EQ(callsOf("Update_Patient_data").at(0).args,
              (std::vector<std::string>{"object", data, "1-00001", "True", dictionary, "TrackedObjects", tracking,
                                        UserId, "O"}));
    EXPECT_EQ(callsOf("DataEntryStart").size(), 1U);
}

TEST_F(OpenForDataEntryTest, WithoutASelectionOrFacilityDataNothingOpens)
{
    openWindow();
    boxes.answer(Answer::Ok);
    // The handler is called directly, so its own check for a selection is reached whatever the
    // state of the button.
    window().cmdOpenCase_Click();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Please select an assessment to open."});

    // One missing required column is enough to make the facility incomplete.
    store().Execute("UPDATE FACILITY SET fac_city = NULL");
    boxes.answer(Answer::Ok);
    pressEnterData("2");
    // The message of the first half is still in the list, so the last one is compared.
    EXPECT_EQ(shownTexts().back(),
              "Data entry cannot be performed for any assessments until the facility data has been entered.");
    EXPECT_TRUE(callsOf("DataEntryStart").empty());
    EXPECT_EQ(column("ACTIONRS"), "2");
}

TEST_F(OpenForDataEntryTest, AnAssessmentDeletedMeanwhileIsReportedByItsKey)
{
    addPatient("1", "AMES");
    addAssessment("1-00001", "2");
    openWindow();
    clickCell(*patients(), 1, 1);
    // The row goes after the selection, so the window still holds its key and finds out when it
    // opens the assessment.
    store().Execute("DELETE FROM KESH");
    boxes.answer(Answer::Ok);
    button("cmdOpenCase")->click();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"The assessment is no longer in the database.  It may have been "
                                                     "deleted by another user.  (QID = 1-00001)"});
    EXPECT_TRUE(callsOf("DataEntryStart").empty());
}

} // namespace
} // namespace managementtest
