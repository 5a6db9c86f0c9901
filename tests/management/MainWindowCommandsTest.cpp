// The main window's commands: what each does with the rows, the rights each needs, and the
// arguments each hands to the libraries it creates by their identities.

#include "MainWindowFixture.h"

#include "shell/Neighbours.h"
#include "shell/basspeak.h"
#include "shell/WindowSupport.h"
#include "tests/support/CompleteAssessment.h"

#include <filesystem>
#include <QDialog>
#include <QListWidget>
#include <QMenu>

#include <fstream>
#include <sstream>

namespace managementtest {
namespace {

// The window creates its libraries by these identities, so a recorder registered under one of them
// gets the call in place of the library. The lookup class supplies its own identity; the other
// three are put together from a program name and a class id.
const pa::ClassIdentity LookupIdentity = lookup::TARVOLookup::identity;
const pa::ClassIdentity PrintIdentity{"tarvoprint.TARVOPrint", shell::TARVOPrintClassId};
const pa::ClassIdentity ReportIdentity{"tarvoreport.QUILLETReport", shell::QUILLETReportClassId};
const pa::ClassIdentity CaseMixIdentity{"tarvocmg.TARVOCMG", shell::TARVOCMGClassId};

// Adds to the main window fixture the rows, queries and log readers that the command tests share.
// Calls to the libraries end up in the fixture's log as a member name and the arguments as text,
// in the order they were made.
class MainWindowCommandsTest : public MainWindowFixture {
protected:
    // AMES (id 1) with one assessment, selected in the window.
    void selectAssessment(const std::string& status, const std::string& payerA = "", const std::string& payerB = "")
    {
        // The rows are stored before the window opens, so that its first listing already has them.
        // The click on the patient then brings the assessment into the second grid and selects it.
        addPatient("1", "AMES");
        addAssessment("1-00001", status, "00", "03/03/2005", "", "", payerA, payerB);
        openWindow();
        clickCell(*patients(), 1, 1);
    }
    // Reads the stored status and not the grid's caption for it, so a change that was only
    // displayed would not pass.
    std::string status(const std::string& qid) { return value("SELECT ACTIONRS FROM KESH WHERE QID = ?", {qid}); }

    // A complete assessment row as data entry leaves it, with the stored record given (none: Null).
    void addCompleteAssessment(const std::string& qid, const std::string& actionrs, const std::string& record)
    {
        // The column list, the marks and the parameters grow together, because values are bound by
        // position. With two further columns a and b the marks become "?, '0', ?, '03/03/2005', ?,
        // ?" and there are four parameters, since REABSTRA and KESHsysdt are written as literals.
        // A column added to one list without the others would shift or break the binding.
        std::string columns = "QID, REABSTRA, ACTIONRS, KESHsysdt";
        std::string marks = "?, '0', ?, '03/03/2005'";
        dao::Params params{dao::Variant(qid), dao::Variant(actionrs)};
        for (const auto& [name, text] : testsupport::completeAssessmentColumns()) {
            columns += ", " + name;
            marks += ", ?";
            params.emplace_back(text);
        }
        // Leaving the column out keeps it Null, which is how a row looks that never had a record
        // stored.
        if (!record.empty()) {
            columns += ", keshexprt";
            marks += ", ?";
            params.emplace_back(record);
        }
        store().Execute("INSERT INTO KESH (" + columns + ") VALUES (" + marks + ")", params);
    }

    // A log that does not exist gives an empty string and no error, so a search in it simply finds
    // nothing.
    std::string errorLog() const
    {
        std::ifstream file(iniFolder() + "KESHERR.LOG");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Drops the arguments for tests that care only about which members were called and in what
    // order.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> members;
        for (const Call& call : *log) {
            members.push_back(call.member);
        }
        return members;
    }
};

// ---- Hide/Display --------------------------------------------------------------------------------

TEST_F(MainWindowCommandsTest, HideAndDisplayMoveTheStatusByThePayersAndListTheHiddenRow)
{
    // Hiding turns status 3 or 6 into 4. Displaying has to choose between them again from the
    // payers: "51" as the second or "02" as the first gives 3, while "01" with "05" gives 6. A
    // display is logged as event 17 and a hide as event 16; the answer No changes nothing and logs
    // nothing.
    const struct {
        const char* status;
        const char* payerA;
        const char* payerB;
        Answer answer;
        const char* question;
        const char* after;
        std::vector<std::string> events;
    } rows[] = {
        {"4", "", "51", Answer::Yes, "Display this assessment? (1, AMES)", "3", {"17"}},
        {"4", "02", "", Answer::Yes, "Display this assessment? (1, AMES)", "3", {"17"}},
        {"4", "01", "05", Answer::Yes, "Display this assessment? (1, AMES)", "6", {"17"}},
        {"3", "", "", Answer::Yes, "Hide this assessment? (1, AMES)", "4", {"16"}},
        {"6", "51", "", Answer::Yes, "Hide this assessment? (1, AMES)", "4", {"16"}},
        {"6", "", "", Answer::No, "Hide this assessment? (1, AMES)", "6", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.status) + " " + row.payerA + "/" + row.payerB);
        // Each pass stores the same patient and assessment numbers again, and the events are
        // compared as a whole list, so the leavings of the pass before must go first.
        store().Execute("DELETE FROM KESH");
        store().Execute("DELETE FROM PATIENTS");
        shell::shellState().TrackingDb.Execute("DELETE FROM Assessment");
        boxes.answer(row.answer);
        selectAssessment(row.status, row.payerA, row.payerB);
        // A hidden row is listed only with hidden rows shown.
        find<QCheckBox>("ChkHidden")->setChecked(std::string(row.status) == "4");
        // setChecked does not emit the clicked signal, so the handler is called by hand to make
        // the grid follow the box.
        window().ChkHidden_Click();
        const std::size_t before = boxes.shown().size();
        menuItem("mnuhide")->trigger();
        // The boxes pile up over the passes, so the count is taken relative to this one. ASSERT is
        // used because the next lines read the last box.
        ASSERT_EQ(boxes.shown().size(), before + 1);
        EXPECT_EQ(boxes.shown().back().text, row.question);
        EXPECT_EQ(boxes.shown().back().title, "Warning");
        EXPECT_EQ(status("1-00001"), row.after);
        EXPECT_EQ(events("Assessment"), row.events);
        if (!row.events.empty()) {
            EXPECT_EQ(value("SELECT ABSTRAID FROM KESH WHERE QID = '1-00001'"), UserId);
            // After a hide the box for hidden rows must be ticked, or the row just changed would
            // drop out of the grid and the caption check would find nothing.
            EXPECT_TRUE(find<QCheckBox>("ChkHidden")->isChecked());
            const std::map<std::string, std::string> shown = {{"3", "Exported"}, {"4", "Hidden"}, {"6", "Completed"}};
            EXPECT_EQ(column(*assessments(), cases::AsmtStatus), std::vector<std::string>{shown.at(row.after)});
        }
    }
}

TEST_F(MainWindowCommandsTest, OnlyExportedAndCompletedAssessmentsCanBeHiddenAndARowGoneIsPassedOver)
{
    selectAssessment("5");
    boxes.answer(Answer::Ok);
    tool(cases::HideDisplay)->click();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Only Exported and Completed assessments can be hidden."});
    EXPECT_EQ(status("1-00001"), "5");

    // The row disappears behind the window's back while the grid still lists it. The command shows
    // no further message, since the count stays at one, but it does read the grid again and finds
    // it empty.
    store().Execute("DELETE FROM KESH");
    tool(cases::HideDisplay)->click();
    EXPECT_EQ(boxes.shown().size(), 1U);
    EXPECT_TRUE(find<QCheckBox>("ChkHidden")->isChecked());
    EXPECT_EQ(assessments()->rowCount(), 0);

    // No patient matches this search, which leaves the command without a selected assessment.
    search("ZZZ");
    boxes.answer(Answer::Ok);
    tool(cases::HideDisplay)->click();
    EXPECT_EQ(shownTexts().back(), "Please select an assessment to hide/display.");
}

// ---- Hide All, Delete, Reset Open Status, the open list ---------------------------------------

TEST_F(MainWindowCommandsTest, HideAllAsksThenHidesTheExportedAndCompletedAndListsThemHidden)
{
    addPatient("1", "AMES");
    addAssessment("1-00001", "3");
    addAssessment("1-00002", "6");
    addAssessment("1-00003", "2");
    openWindow();
    clickCell(*patients(), 1, 1);

    // No is tried first, so that the unchanged status shows the question is asked before any row
    // is written.
    boxes.answer(Answer::No);
    tool(cases::HideAll)->click();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Hide all Exported and Completed assessments for AMES ?"});
    EXPECT_EQ(boxes.shown().back().title, "Warning");
    EXPECT_EQ(status("1-00001"), "3");

    boxes.answer(Answer::Yes);
    menuItem("mnuhideall")->trigger();
    // Rows 3 and 6 become 4, while the new assessment with status 2 is passed over.
    EXPECT_EQ(values(store(), "SELECT ACTIONRS FROM KESH ORDER BY QID"), (std::vector<std::string>{"4", "4", "2"}));
    EXPECT_TRUE(find<QCheckBox>("ChkHidden")->isChecked());
    // The grid lists 1-00003 first, the reverse of the query above, so "New" stands at the top
    // here and its 2 at the end there.
    EXPECT_EQ(column(*assessments(), cases::AsmtStatus), (std::vector<std::string>{"New", "Hidden", "Hidden"}));
    EXPECT_EQ(events("Assessment"), (std::vector<std::string>{"16", "16"}));

    // Two boxes follow each other this time: the question is asked before the search, and only
    // then does the command find nothing left to hide.
    boxes.answer(Answer::Yes).answer(Answer::Ok);
    tool(cases::HideAll)->click();
    EXPECT_EQ(shownTexts().back(), "No Exported or Completed assessments were found.");

    search("ZZZ");
    boxes.answer(Answer::Ok);
    tool(cases::HideAll)->click();
    EXPECT_EQ(shownTexts().back(), "Please select a patient for whom assessments can be hidden.");
}

TEST_F(MainWindowCommandsTest, DeletingAModificationListsItsParentAgainAndSelectsTheFirstRow)
{
    addPatient("1", "AMES");
    // The "Y" marks this assessment as corrected, which keeps it out of the grid as long as its
    // modification exists.
    addAssessment("1-00001", "3", "00", "01/05/2005", "Y");
    addAssessment("1-00002", "2", "01", "02/05/2005");
    addAssessment("1-00003", "0", "00", "03/05/2005", "", "*");
    // Links the modification to its parent. Deleting 1-00002 finds the row to release through this
    // number.
    store().Execute("UPDATE KESH SET p_qid = '1-00001' WHERE QID = '1-00002'");
    openWindow();
    clickCell(*patients(), 1, 1);
    ASSERT_EQ(column(*assessments(), cases::AsmtKey), (std::vector<std::string>{"1-00003", "1-00002"}));

    // One open in data entry is not deleted: the command says why.
    boxes.answer(Answer::Ok);
    // Selecting the patient also selects the first assessment, 1-00003, whose "*" says that it is
    // open.
    tool(cases::DeleteAssessment)->click();
    EXPECT_EQ(shownTexts().back(), "The assessment is in use and cannot be deleted.");

    clickCell(*assessments(), 2, 1);
    boxes.answer(Answer::Yes);
    menuItem("mnudelete")->trigger();
    EXPECT_EQ(shownTexts().back(), "Delete the 02/05/2005 assessment for AMES");
    EXPECT_EQ(value("SELECT QID FROM KESH WHERE QID = '1-00002'"), "<no row>");
    // Clearing the mark is what brings the parent back: the grid goes from 1-00003 and 1-00002 to
    // 1-00003 and 1-00001.
    EXPECT_EQ(value("SELECT corrected FROM KESH WHERE QID = '1-00001'"), "<null>");
    EXPECT_EQ(column(*assessments(), cases::AsmtKey), (std::vector<std::string>{"1-00003", "1-00001"}));
    EXPECT_EQ(assessments()->activeRow(), 1);
    EXPECT_EQ(find<QLineEdit>("gocase")->text(), QStringLiteral("1-00003"));
    // The selection has moved to 1-00003, which is still marked as open, so resetting must be on
    // offer again.
    EXPECT_TRUE(menuItem("mnuReset")->isEnabled());
    // One event for two attempts: the refused deletion is not logged.
    EXPECT_EQ(events("Assessment"), std::vector<std::string>{"15"});
}

TEST_F(MainWindowCommandsTest, ResetOpenStatusClearsOnlyTheMarkAndTellsWhenTheRowIsGone)
{
    addPatient("1", "AMES");
    addAssessment("1-00001", "0", "00", "03/03/2005", "", "*");
    addAssessment("1-00002", "0", "00", "03/04/2005", "", "*");
    openWindow();
    clickCell(*patients(), 1, 1);
    // The selected row is 1-00002, first in the grid by its later date, and its open mark is what
    // enables the button.
    ASSERT_TRUE(tool2(cases::ResetOpenStatus)->isEnabled());

    boxes.answer(Answer::Ok);
    menuItem("mnuReset")->trigger();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"The open status was successfully reset."});
    EXPECT_EQ(value("SELECT isinuse FROM KESH WHERE QID = '1-00002'"), "<null>");
    // Only isinuse is cleared. The status must survive, as a reset releases the assessment without
    // changing how far it has got.
    EXPECT_EQ(status("1-00002"), "0");
    EXPECT_EQ(assessments()->text(1, cases::AsmtOpen), QString());
    // With the mark gone there is nothing left to reset, so the menu item must follow at once
    // without a new selection.
    EXPECT_FALSE(menuItem("mnuReset")->isEnabled());

    // Another user deleted it meanwhile: nothing changes and the grid is read again.
    clickCell(*assessments(), 2, 1);
    // Deleted after it was selected, so the command works from a number that no longer has a row.
    store().Execute("DELETE FROM KESH WHERE QID = '1-00001'");
    boxes.answer(Answer::Ok);
    window().cmdToolBar2_Click(cases::ResetOpenStatus);
    EXPECT_EQ(shownTexts().back(), "This assessment no longer exists.  It may have been deleted by another user.");
    EXPECT_EQ(column(*assessments(), cases::AsmtKey), std::vector<std::string>{"1-00002"});
}

TEST_F(MainWindowCommandsTest, TheOpenListShowsWhoHasWhatOpen)
{
    addPatient("1", "AMES");
    addAssessment("1-00001", "0", "00", "03/03/2005", "", "*");
    // The list takes the name from these two columns of the assessment, which is why ANN appears
    // although the patient was added as AMES alone.
    store().Execute("UPDATE KESH SET kesh5a = 'AMES', kesh4 = 'ANN' WHERE QID = '1-00001'");
    openWindow();
    std::vector<std::string> lines;
    // Set up before the menu item is triggered, because the trigger returns only after the window
    // is closed. The lines are copied while the list still exists.
    whenShown([&lines](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("QUILLET Open Assessments"));
        auto* list = control<QListWidget>(window, "lstOpenAssmts");
        for (int i = 0; i < list->count(); ++i) {
            lines.push_back(list->item(i)->text().toStdString());
        }
        control<QPushButton>(window, "cmdclose")->click();
    });
    menuItem("mnuListOpenAsmts")->trigger();
    // An entry takes three lines, the last of them a blank that separates it from the next.
    EXPECT_EQ(lines, (std::vector<std::string>{"User:  NURSE", "Patient:  AMES, ANN", " "}));
}

// ---- Add Assessment ------------------------------------------------------------------------------

TEST_F(MainWindowCommandsTest, AddAssessmentNeedsTheFacilityAndAPatientThatStillExists)
{
    addPatient("1", "AMES");
    addPatient("2", "BELL");
    // Assessment numbers end in five digits, as in 1-00001. The number after 99999 would be
    // 100000, which no longer fits.
    store().Execute("UPDATE PATIENTS SET last_asmt_id = 99999 WHERE vel_patid = '2'");
    openWindow();
    const struct {
        std::function<void()> before;
        std::string message;
    } refusals[] = {
        {[] {}, "Please enter facility data prior to adding assessments."},
        {[this] { completeFacility(); }, "Please select a patient for whom to add an assessment."},
        {[this] {
             clickCell(*patients(), 1, 1);
             store().Execute("DELETE FROM PATIENTS WHERE vel_patid = '1'");
         },
         "The selected patient could not be located in the patient database."},
        // No five-digit number is left for BELL.
        {[this] { clickCell(*patients(), 2, 1); }, "The new assessment could not be added."},
    };
    for (const auto& refusal : refusals) {
        refusal.before();
        boxes.answer(Answer::Ok);
        button("cmdAddCase")->click();
        EXPECT_EQ(shownTexts().back(), refusal.message);
    }
    // None of the four refusals may leave a half-made row behind.
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH"), "0");
}

// ---- Print Forms ---------------------------------------------------------------------------------

TEST_F(MainWindowCommandsTest, PrintFormsHandsThePrintingLibraryTheStoredOrAFreshRecordAndShowsTheWindowAgain)
{
    bool hiddenWhilePrinting = false;
    // Looks at the window from inside the library call, the only moment at which it is meant to be
    // hidden. The return value true reports a successful print.
    recordUnder(PrintIdentity, {{"quilletONLY_Print_TARVO_from_1260Data", [this, &hiddenWhilePrinting](pa::Arguments) {
                                     hiddenWhilePrinting = !window().isVisible();
                                     return pa::Variant(true);
                                 }}});
    completeFacility();
    addPatient("1", "AMES");
    // 1258 characters and the line end of two make a record of 1260, the length checked for the
    // fresh record further down.
    const std::string stored = std::string(1258, 'P') + "\r\n";
    addCompleteAssessment("1-00001", "3", stored);
    // Has the same stored record although it is not complete. That lets the test tell the two
    // sources apart: the record printed for it must have the right length and yet differ from the
    // stored one.
    addCompleteAssessment("1-00002", "1", stored);
    openWindow();
    clickCell(*patients(), 1, 1);
    shell::ShellState& state = shell::shellState();

    // The second row is 1-00001, the complete one, so its stored record must reach the library
    // unchanged.
    clickCell(*assessments(), 2, 1);
    button("cmdPrintForms")->click();
    ASSERT_EQ(log->size(), 1U);
    // The order of the arguments is the library's interface, so the list is compared as a whole
    // and an argument added or moved makes it fail.
    EXPECT_EQ(log->at(0).args,
              (std::vector<std::string>{"TarvoVars", stored, appFolder(), appFolder(), "True", "False", "AMES",
                                        "Original", state.MySession->AcrobatPathFilename, "False",
                                        state.MySession->INIPath, state.DataDb.Name(), "1-00001"}));
    EXPECT_TRUE(hiddenWhilePrinting);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(boxes.shown().empty());

    // Not complete: said so, and printed from the row as it is.
    clickCell(*assessments(), 1, 1);
    boxes.answer(Answer::Ok);
    button("cmdPrintForms")->click();
    EXPECT_EQ(shownTexts().back(), "The assessment is not complete.  Printing will proceed with incomplete data.");
    ASSERT_EQ(log->size(), 2U);
    EXPECT_EQ(log->at(1).args.at(1).size(), 1260U);
    EXPECT_NE(log->at(1).args.at(1), stored);

    // Deleted meanwhile: data entry first, nothing printed.
    store().Execute("DELETE FROM KESH WHERE QID = '1-00002'");
    boxes.answer(Answer::Ok);
    // The grid still shows the deleted row. The command has to read the store again before it
    // calls the library, and the log stays at two entries.
    button("cmdPrintForms")->click();
    EXPECT_EQ(shownTexts().back(), "Data entry must be done on the assessment first.");
    EXPECT_EQ(log->size(), 2U);

    // A failure of the printing library is shown, and the window is shown again.
    shell::shellState().Classes = std::make_unique<pa::ClassRegistry>();
    // The registry was replaced just before, so this identity now leads only to the member that
    // throws.
    recordUnder(PrintIdentity, {{"quilletONLY_Print_TARVO_from_1260Data", [](pa::Arguments) -> pa::Variant {
                                     throw std::runtime_error("The printer is gone.");
                                 }}});
    clickCell(*assessments(), 2, 1);
    boxes.answer(Answer::Ok);
    button("cmdPrintForms")->click();
    EXPECT_EQ(shownTexts().back(), "The printer is gone.");
    // The window is hidden for printing, so it has to be shown again on the way out of a failure
    // as well, or the user would be left without one.
    EXPECT_TRUE(window().isVisible());
}

// ---- rights --------------------------------------------------------------------------------------

TEST_F(MainWindowCommandsTest, EveryHandlerRefusesWhatTheUsersRightMayNotDo)
{
    // Both members do nothing but leave a log entry. The clerks must produce none, the supervisor
    // exactly two.
    recordUnder(LookupIdentity, {{"Maintain_facility", {}}, {"Maintain_Patient", {}}});
    const std::string administrators = "Only a systems administrator may use ";
    const std::string supervisors = "Only a clinical supervisor or a systems administrator may use ";
    struct Refusal {
        std::function<void(cases&)> press;
        std::string message;
    };
    // The handlers are called directly, so a greyed button or menu item cannot hide a missing
    // check: each handler has to refuse by itself. The second half of each line is the command's
    // name as the message must give it.
    const std::vector<Refusal> forClerks = {
        {[](cases& w) { w.cmdToolBar_Click(cases::Export); }, administrators + "Export."},
        {[](cases& w) { w.cmdToolBar_Click(cases::Import); }, administrators + "Import."},
        {[](cases& w) { w.cmdToolBar_Click(cases::HideDisplay); }, administrators + "Hide/Display Assessment."},
        {[](cases& w) { w.cmdToolBar_Click(cases::HideAll); },
         administrators + "Hide All Assessments (Current Patient)."},
        {[](cases& w) { w.cmdToolBar_Click(cases::DeleteAssessment); }, administrators + "Delete Assessment."},
        {[](cases& w) { w.cmdToolBar_Click(cases::Employees); }, administrators + "Maintain Employee Database."},
        {[](cases& w) { w.cmdToolBar_Click(cases::Facility); }, supervisors + "Maintain Facility Database."},
        {[](cases& w) { w.cmdToolBar_Click(cases::Patients); }, supervisors + "Maintain Patient Database."},
        {[](cases& w) { w.cmdAddPatient_Click(); }, supervisors + "Add Patient."},
        {[](cases& w) { w.cmdToolBar2_Click(cases::Preferences); }, administrators + "Preferences."},
        {[](cases& w) { w.cmdToolBar2_Click(cases::TrackingSetup); }, administrators + "Tracking Setup."},
        {[](cases& w) { w.cmdToolBar2_Click(cases::ListOpenAssessments); }, supervisors + "List Open Assessments."},
        {[](cases& w) { w.cmdToolBar2_Click(cases::ResetOpenStatus); }, supervisors + "Reset Open Status."},
        {[](cases& w) { w.cmdToolBar2_Click(cases::OpenArchive); }, administrators + "Open Archive."},
        {[](cases& w) { w.cmdToolBar2_Click(cases::ArchiveSetup); }, administrators + "Archive Setup."},
        {[](cases& w) { w.cmdArchive_Click(); }, administrators + "Archive Patient."},
    };
    addPatient("1", "AMES");
    addAssessment("1-00001", "3");
    // An empty tag and the unknown "Q;" are tried along with "D;" and "V;". A tag that grants
    // nothing must end in a refusal and not fall through to more rights.
    for (const char* tag : {"D;", "V;", "", "Q;"}) {
        SCOPED_TRACE(tag);
        // The user is logged on before the window opens, so that the window is built for that
        // user's rights.
        logOn("CLERK", tag);
        openWindow();
        clickCell(*patients(), 1, 1);
        for (const Refusal& refusal : forClerks) {
            boxes.answer(Answer::Ok);
            refusal.press(window());
            EXPECT_EQ(shownTexts().back(), refusal.message);
        }
        // The messages alone would not prove a refusal. The exported assessment must also keep its
        // status and no library may have been called.
        EXPECT_EQ(status("1-00001"), "3");
        EXPECT_TRUE(log->empty());

        // Viewing hidden assessments is for supervisors too.
        boxes.answer(Answer::Ok);
        find<QCheckBox>("ChkHidden")->setChecked(true);
        window().ChkHidden_Click();
        EXPECT_EQ(shownTexts().back(), supervisors + "View Hidden Assessments Also.");
        // The handler has to take the tick back, or the box would claim that hidden rows are
        // listed.
        EXPECT_FALSE(find<QCheckBox>("ChkHidden")->isChecked());
    }

    // A view-only user neither adds assessments nor turns View Only off.
    logOn("VIEWER", "V;");
    openWindow();
    boxes.answer(Answer::Ok);
    window().cmdAddCase_Click();
    EXPECT_EQ(shownTexts().back(), "A view-only user may not use Add Assessment.");
    boxes.answer(Answer::Ok);
    find<QCheckBox>("ChkViewOnly")->setChecked(false);
    window().ChkViewOnly_Click();
    EXPECT_TRUE(find<QCheckBox>("ChkViewOnly")->isChecked());
    // The box and the session flag must agree: restoring only the box would leave the session open
    // for changes.
    EXPECT_TRUE(shell::shellState().MySession->ViewOnly);

    // A supervisor maintains facility and patients, nothing an administrator alone may do.
    logOn("NURSE", "A;");
    openWindow();
    window().cmdToolBar_Click(cases::Facility);
    window().cmdToolBar_Click(cases::Patients);
    // Comparing the full list shows that the supervisor's two commands went through and that
    // nothing else was called before them.
    EXPECT_EQ(calls(), (std::vector<std::string>{"Maintain_facility", "Maintain_Patient"}));
    boxes.answer(Answer::Ok);
    window().cmdToolBar_Click(cases::DeleteAssessment);
    EXPECT_EQ(shownTexts().back(), administrators + "Delete Assessment.");
}

// ---- the lookup class ----------------------------------------------------------------------------

TEST_F(MainWindowCommandsTest, FacilityMaintenanceHandsTheLookupClassItsArgumentsAndTakesTheSessionBack)
{
    // A new session object, so that comparing pointers later shows whether the window took over
    // the one handed back or kept its own.
    const auto handedBack = std::make_shared<shell::clsSession>();
    recordUnder(LookupIdentity, {{"Maintain_facility", [handedBack](pa::Arguments args) {
                                      // Writing to an argument reaches the caller. Position 8,
                                      // counted from zero, is the one that holds MySession in the
                                      // list below.
                                      args[8] = pa::Variant(handedBack);
                                      return pa::Variant();
                                  }}});
    shell::ShellState& state = shell::shellState();
    state.CurrentAssessmentId = "1-00001";
    openWindow();
    menuItem("mnufacility")->trigger();
    ASSERT_EQ(log->size(), 1U);
    EXPECT_EQ(log->at(0).member, "Maintain_facility");
    // Databases are logged as "db:" with their name and objects by their class name, so the list
    // checks both the values and the kind of each argument.
    EXPECT_EQ(log->at(0).args,
              (std::vector<std::string>{"1", "-", state.DictionaryDb.Name(), "KESH", "db:" + state.DictionaryDb.Name(),
                                        "1-00001", "0", "db:" + state.DataDb.Name(), "MySession", "TrackedObjects",
                                        "db:" + state.TrackingDb.Name(), "TarvoHeaderVars", "TarvoVars", appFolder(),
                                        UserId}));
    EXPECT_EQ(state.MySession, handedBack);
}

TEST_F(MainWindowCommandsTest, PatientMaintenanceAndAddPatientHandBackThePatientAndTheSession)
{
    addPatient("1", "AMES");
    addPatient("2", "BELL");
    // Two patients have the name BELL, so only the number handed back can decide which of them is
    // selected.
    addPatient("3", "BELL");
    shell::ShellState& state = shell::shellState();
    // Starts as true, so that the later check for false holds only if the library was called and
    // saw the flag lifted.
    bool viewOnlyDuringTheCall = true;
    recordUnder(LookupIdentity, {{"Maintain_Patient", [&viewOnlyDuringTheCall](pa::Arguments args) {
                                      viewOnlyDuringTheCall = shell::shellState().MySession->ViewOnly;
                                      // The first argument tells adding from maintaining. Only an
                                      // added patient is written back, the number to position 1
                                      // and the name to position 2.
                                      if (args[0].toBool()) {
                                          args[1] = pa::Variant("3");
                                          args[2] = pa::Variant("BELL");
                                      }
                                      return pa::Variant();
                                  }}});
    openWindow();
    clickCell(*patients(), 1, 1);
    menuItem("mnupatients")->trigger();
    ASSERT_EQ(log->size(), 1U);
    EXPECT_EQ(log->at(0).args,
              (std::vector<std::string>{"False", "1", "AMES", "-", state.DictionaryDb.Name(), "KESH",
                                        "db:" + state.DictionaryDb.Name(), "", "0", "db:" + state.DataDb.Name(),
                                        "MySession", "TrackedObjects", "db:" + state.TrackingDb.Name(), "TarvoVars",
                                        appFolder(), UserId}));
    // Plain maintenance hands nothing new back, and the grid must still list all three patients.
    EXPECT_EQ(column(*patients(), 1), (std::vector<std::string>{"AMES", "BELL", "BELL"}));

    // Adding from a view-only session: the flag is lifted for the window and set again after it.
    find<QCheckBox>("ChkViewOnly")->click();
    ASSERT_TRUE(state.MySession->ViewOnly);
    // A unit typed here narrows the list. It has to be emptied after the addition, or the new
    // patient might not be listed at all.
    find<QLineEdit>("txtunit")->setText(QStringLiteral("3W"));
    button("cmdAddPatient")->click();
    ASSERT_EQ(log->size(), 2U);
    EXPECT_EQ(log->at(1).args.at(0), "True");
    EXPECT_FALSE(viewOnlyDuringTheCall);
    EXPECT_TRUE(state.MySession->ViewOnly);
    EXPECT_TRUE(find<QLineEdit>("txtunit")->text().isEmpty());
    EXPECT_EQ(find<QLineEdit>("txtsearch")->text(), QString());
    // The grid lists from the patient's name; the patient handed back is the one selected.
    EXPECT_EQ(column(*patients(), 1), (std::vector<std::string>{"BELL", "BELL"}));
    EXPECT_EQ(state.SelectedPatientId, "3");
    EXPECT_EQ(state.SelectedPatientCaption, "BELL");
}

TEST_F(MainWindowCommandsTest, AboutOpensTheAboutBoxOfTheLookupClassForTheUserLoggedOn)
{
    recordUnder(LookupIdentity, {{"OpenAboutBox", {}}});
    openWindow();
    menuItem("mnuabout")->trigger();
    shell::ShellState& state = shell::shellState();
    ASSERT_EQ(log->size(), 1U);
    // The version date is passed through a Variant here too, so that the expected text takes the
    // same form as the logged one.
    EXPECT_EQ(log->at(0).args, (std::vector<std::string>{"True", "db:" + state.DictionaryDb.Name(), "KESH17",
                                                         pa::Variant(state.MySession->SoftwareVersionDate).toString(),
                                                         appFolder(), UserId}));
}

// ---- the case-mix, report and printing libraries -----------------------------------------------

TEST_F(MainWindowCommandsTest, CmgGroupsTheStoredRecordOrAFreshOneAndShowsWhatTheGrouperReturned)
{
    recordUnder(CaseMixIdentity, {{"Run_QUILLET_CMG",
                                   [](pa::Arguments args) {
                                       // The grouper returns its six results in arguments 1 to 6,
                                       // hence the i + 1; argument 0 is the record and 7 the
                                       // folder. Argument 8 takes the grouper's version name. All
                                       // of these except the record are then passed on to the
                                       // viewing call.
                                       const char* values[] = {"A0101", "2.00", "0", "45", "20", "65"};
                                       for (int i = 0; i < 6; ++i) {
                                           args[static_cast<std::size_t>(i + 1)] = pa::Variant(values[i]);
                                       }
                                       args[8] = pa::Variant("CMG_200");
                                       return pa::Variant(true);
                                   }},
                                  {"View_QUILLET_CMG", {}}});
    addPatient("1", "AMES");
    const std::string stored(1258, 'S');
    addCompleteAssessment("1-00001", "1", stored + "\r\n");
    addCompleteAssessment("1-00002", "3", "");
    addAssessment("1-00003", "2");
    openWindow();
    clickCell(*patients(), 1, 1);

    // The first row is 1-00003, which is new and has no data, so the command must stop before any
    // library call.
    clickCell(*assessments(), 1, 1);
    boxes.answer(Answer::Ok);
    button("cmdCMG")->click();
    EXPECT_EQ(shownTexts().back(), "The CMG cannot be calculated until data is entered for the assessment.");
    EXPECT_TRUE(log->empty());

    // The third row is 1-00001 with status 1: it has data but is not complete, so the user is
    // warned and the calculation still goes on.
    clickCell(*assessments(), 3, 1);
    boxes.answer(Answer::Ok);
    button("cmdCMG")->click();
    EXPECT_EQ(shownTexts().back(), "CMG will be recalculated but not saved until assessment is completed.");
    ASSERT_EQ(calls(), (std::vector<std::string>{"Run_QUILLET_CMG", "View_QUILLET_CMG"}));
    // The libraries get the folder without its closing slash, so the last character is cut off.
    const std::string folder = appFolder().substr(0, appFolder().size() - 1);
    // The result arguments are blank here because the log shows what the window passed in, not
    // what the grouper wrote back. The second call shows the returned values.
    EXPECT_EQ(log->at(0).args, (std::vector<std::string>{stored + "\r\n", "", "", "", "", "", "", folder, ""}));
    EXPECT_EQ(log->at(1).args,
              (std::vector<std::string>{"A0101", "2.00", "0", "45", "20", "65", folder, "CMG_200"}));

    // Never completed: a record built from the row; nothing is stored.
    log->clear();
    clickCell(*assessments(), 2, 1);
    const std::size_t before = boxes.shown().size();
    button("cmdCMG")->click();
    // This assessment is exported, so no warning about an unfinished one may appear.
    EXPECT_EQ(boxes.shown().size(), before);
    ASSERT_EQ(log->size(), 2U);
    // The row has no stored record, so one must be built at the full length of 1260 characters
    // before the grouper is called.
    EXPECT_EQ(log->at(0).args.at(0).size(), 1260U);
    EXPECT_EQ(log->at(0).args.at(0).substr(0, 4), "B200");
    // Calculating must have no lasting effect: the record built for the grouper is not written to
    // the row.
    EXPECT_EQ(value("SELECT keshexprt FROM KESH WHERE QID = '1-00002'"), "<null>");

    // A row deleted meanwhile asks for data entry first.
    store().Execute("DELETE FROM KESH WHERE QID = '1-00002'");
    boxes.answer(Answer::Ok);
    button("cmdCMG")->click();
    EXPECT_EQ(shownTexts().back(), "Please perform data entry on the assessment first.");
}

TEST_F(MainWindowCommandsTest, PrintReportHandsTheReportLibraryTheRecordAndTheFacility)
{
    recordUnder(ReportIdentity, {{"ReportQUILLETScreens", {}}});
    completeFacility();
    addPatient("1", "AMES");
    addCompleteAssessment("1-00001", "3", std::string(1258, 'R') + "\r\n");
    openWindow();
    clickCell(*patients(), 1, 1);
    button("cmdPrintReport")->click();
    shell::ShellState& state = shell::shellState();
    ASSERT_EQ(log->size(), 1U);
    // The facility's name and number come from the completed facility data, and the status goes
    // over as the caption "Exported", not as the stored 3.
    EXPECT_EQ(log->at(0).args,
              (std::vector<std::string>{std::string(1258, 'R') + "\r\n", state.DictionaryDb.Name(), state.DataDb.Name(),
                                        "KESH_D100", appFolder().substr(0, appFolder().size() - 1),
                                        "Quillet Rehabilitation Center", "140123", "Exported", ""}));
    EXPECT_EQ(state.CurrentAssessmentId, "1-00001");

    // The report library's own error is shown.
    log->clear();
    shell::shellState().Classes = std::make_unique<pa::ClassRegistry>();
    // Registered in a fresh registry, so the member that succeeded before cannot answer the second
    // press.
    recordUnder(ReportIdentity, {{"ReportQUILLETScreens", [](pa::Arguments) -> pa::Variant {
                                      throw pa::AutomationError(0x8004238D, "The report could not be built.");
                                  }}});
    boxes.answer(Answer::Ok);
    button("cmdPrintReport")->click();
    // The complete list has one entry, which also shows that the successful report before it
    // raised no box.
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"The report could not be built."});
}

TEST_F(MainWindowCommandsTest, ALibraryThatIsNotThereOrAWindowNotInTheProgramCouldNotBeStarted)
{
    completeFacility();
    addPatient("1", "AMES");
    addCompleteAssessment("1-00001", "3", std::string(1258, 'S') + "\r\n");
    openWindow();
    clickCell(*patients(), 1, 1);
    // No recorder is registered and no exchange window is set in this test, so each command meets
    // something that cannot be created. The facility and a complete assessment are there so that
    // no earlier refusal stops a command before it gets that far.
    const struct {
        std::function<void()> press;
        std::string message;
    } commands[] = {
        {[this] { tool(cases::Reports)->click(); }, "The reports window could not be started."},
        {[this] { tool(cases::Export)->click(); }, "The export window could not be started."},
        {[this] { tool(cases::Import)->click(); }, "The import could not be started."},
        {[this] { tool(cases::PrintFromFile)->click(); }, "Printing from a file could not be started."},
        {[this] { button("cmdPrintReport")->click(); }, "The assessment report component could not be started."},
        {[this] { button("cmdCMG")->click(); }, "The case-mix component could not be started."},
        {[this] { button("cmdOpenCase")->click(); }, "Data entry could not be started."},
    };
    for (const auto& command : commands) {
        boxes.answer(Answer::Ok);
        command.press();
        // Only the beginning is compared, because a message may go on with details after it.
        EXPECT_EQ(shownTexts().back().substr(0, command.message.size()), command.message);
    }
}

TEST_F(MainWindowCommandsTest, TheExchangeWindowsAreReachedThroughTheProgramsSeam)
{
    std::vector<std::string> opened;
    exchangeWindows.showReports = [&opened] { opened.push_back("reports"); };
    exchangeWindows.showExport = [&opened] { opened.push_back("export"); };
    // The import adds a patient while it runs, so the test can see whether the window reads its
    // list again afterwards.
    exchangeWindows.importFromFile = [this, &opened] {
        opened.push_back("import");
        addPatient("9", "ABLE");
    };
    exchangeWindows.printFromFile = [&opened] { opened.push_back("print from file"); };
    recordUnder(PrintIdentity, {});
    addPatient("1", "AMES");
    openWindow();
    // Both filters are filled in so that the import has something to clear. With them left in
    // place the imported patient could stay out of sight.
    find<QLineEdit>("txtsearch")->setText(QStringLiteral("AMES"));
    find<QLineEdit>("txtunit")->setText(QStringLiteral("3W"));

    menuItem("mnureports")->trigger();
    menuItem("mnuexport")->trigger();
    menuItem("mnuprintfile")->trigger();
    // Import needs the facility's identification first.
    boxes.answer(Answer::Ok);
    // The refused import adds nothing to opened, which is why "import" appears there once although
    // the item is triggered twice.
    menuItem("mnuimport")->trigger();
    EXPECT_EQ(shownTexts().back(), "Please enter facility data prior to importing assessments.");
    completeFacility();
    menuItem("mnuimport")->trigger();
    EXPECT_EQ(opened, (std::vector<std::string>{"reports", "export", "print from file", "import"}));
    EXPECT_TRUE(find<QLineEdit>("txtsearch")->text().isEmpty());
    EXPECT_TRUE(find<QLineEdit>("txtunit")->text().isEmpty());
    // ABLE sorts before AMES and was not in the list when the window opened, so its place at the
    // top proves a full new listing.
    EXPECT_EQ(column(*patients(), 1), (std::vector<std::string>{"ABLE", "AMES"}));
    // Row 0 means that no patient is selected after the import.
    EXPECT_EQ(patients()->activeRow(), 0);
}

// ---- help, users, failures -----------------------------------------------------------------------

TEST_F(MainWindowCommandsTest, HelpSaysWhenTheHelpFileIsMissingAndSpeechUsersWhereItIs)
{
    // The file is removed before the window opens, so the ordinary help command has nothing to
    // show and must say so.
    std::filesystem::remove(appFolder() + "keshhelp32.hlp");
    openWindow();
    boxes.answer(Answer::Ok).answer(Answer::Ok);
    menuItem("mnugeneralhelp")->trigger();
    shell::shellState().SpeechEnabled = -1;
    // Speech was switched on after the window was built, so the toolbar is set up again to take
    // the new state in.
    window().inittoolbar2();
    tool(cases::Help)->click();
    // With speech on, the user gets the message about the file's place even though the file has
    // just been removed.
    EXPECT_EQ(shownTexts(),
              (std::vector<std::string>{"The help file could not be found.", shell::GetSAPIHelpFileMsg()}));
}

TEST_F(MainWindowCommandsTest, TheUserListIsOpenToAllAndEmployeeMaintenanceToAdministrators)
{
    // The user list and employee maintenance share this button for closing, so one helper serves
    // both. Without the click the modal window would keep the test waiting.
    const auto close = [](QDialog& window) {
        QTest::mouseClick(control<QPushButton>(window, "cmdEmp(1)"), Qt::LeftButton);
    };
    for (const char* tag : {"S;", "D;"}) {
        logOn(shell::test::AdminId, tag);
        openWindow();
        // Declared anew in each pass, so a title left from the first user cannot satisfy the check
        // for the second.
        QString title;
        whenShown([&](QDialog& window) {
            title = window.windowTitle();
            close(window);
        });
        menuItem("mnuuserlist")->trigger();
        EXPECT_EQ(title, QStringLiteral("User List")) << tag;
    }
    logOn(shell::test::AdminId, "S;");
    openWindow();
    QString title;
    whenShown([&](QDialog& window) {
        title = window.windowTitle();
        close(window);
    });
    menuItem("mnuemp")->trigger();
    EXPECT_EQ(title, QStringLiteral("Employee Information"));
}

TEST_F(MainWindowCommandsTest, AnUnexpectedFailureIsReportedUnderTheHandlerAndTheProgramGoesOn)
{
    // A plain runtime_error and not an automation error: it takes the way of failures that no
    // command foresees.
    recordUnder(LookupIdentity, {{"Maintain_facility", [](pa::Arguments) -> pa::Variant {
                                      throw std::runtime_error("the window broke");
                                  }}});
    openWindow();
    tool(cases::Facility)->click();
    // The entry names the handler and not the library's member, because the error is caught where
    // the user's command came in.
    EXPECT_NE(errorLog().find("Sub Cases.cmdToolBar_Click"), std::string::npos) << errorLog();
    EXPECT_NE(errorLog().find("the window broke"), std::string::npos) << errorLog();
    EXPECT_TRUE(window().isVisible());
    // An override cursor set for the length of the call must be taken off on the failure path as
    // well; otherwise the wait cursor would stay over the whole program.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace managementtest
