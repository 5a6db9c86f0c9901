// Archive Patient and Open Archive from the main window: a patient archived from its button,
// what blocks or asks first, archive mode's read-only window, and the patient restored from it.

#include "MainWindowFixture.h"

#include "shell/Neighbours.h"

#include <QMenu>

#include <filesystem>

namespace managementtest {
namespace {

// Each test starts with an archive marked active and two patients: AMES, whose two assessments
// have codes 3 and 6, and BOYD with one of code 3. BOYD is there to show that archiving AMES
// leaves other patients alone. A test changes this starting state first and then calls
// archiveAmes, which opens the window and presses the button.
class ArchiveModeTest : public MainWindowFixture {
protected:
    ArchiveModeTest()
    {
        completeFacility();
        shell::ShellState& state = shell::shellState();
        // The archive is named in two places that must agree, the session's path and name here and
        // the ARCHIVES row marked '*' below. Tests break one of them at a time: clearing the mark
        // stops the move, while a session name without a file makes a new archive.
        state.MySession->ArchivePath = storeFolder();
        state.MySession->ArchiveDB = "KESHARCH";
        store().Execute("INSERT INTO ARCHIVES (ArcName, arcpath, isactive) VALUES ('KESHARCH', ?, '*')",
                        {dao::Variant(storeFolder())});
        addPatient("1", "AMES");
        addPatient("2", "BOYD");
        // Codes 3 (Exported) and 6 (Completed) are both accepted for archiving, so AMES can be
        // archived unless a test changes a row.
        addAssessment("1-00001", "3");
        addAssessment("1-00002", "6");
        addAssessment("2-00001", "3");
    }

    // Fetched again on each call because the shell can reopen the archive on another file, or use
    // it as the data database, while a test runs.
    dao::Database& archive() { return shell::shellState().ArchiveDb; }

    // Row 1 is AMES because the list is in name order with the heading in row 0. The click runs
    // the whole archiving through, so answers to its message boxes must be queued before this is
    // called.
    void archiveAmes()
    {
        openWindow();
        clickCell(*patients(), 1, 1);
        button("cmdArchive")->click();
    }
};

TEST_F(ArchiveModeTest, ArchivePatientMovesTheAssessmentsAndTheWindowListsThePatientNoMore)
{
    archiveAmes();
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(shownTexts().empty()) << shownTexts().front();
    // The hyphen in the pattern ties the match to patient 1; an id such as 10 would not be
    // counted.
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH WHERE QID LIKE '1-%'"), "0");
    EXPECT_EQ(values(archive(), "SELECT QID FROM KESH ORDER BY QID"),
              (std::vector<std::string>{"1-00001", "1-00002"}));
    // The patient's row stays in the store and is only flagged, which is how the patient can be
    // found again on restoring. The assessments are what leave it.
    EXPECT_EQ(value("SELECT archived FROM PATIENTS WHERE vel_patid = '1'"), "1");
    EXPECT_EQ(column(*patients(), cases::PatientLastName), std::vector<std::string>{"BOYD"});
    // The selected patient is no longer in the list, so the selection must not keep the old id for
    // the next action.
    EXPECT_TRUE(shell::shellState().SelectedPatientId.empty());
    EXPECT_EQ(events("Patient"), std::vector<std::string>{"28"});
}

TEST_F(ArchiveModeTest, APatientWithAnAssessmentNotExportedOrCompletedStays)
{
    // One of the two assessments becomes Export Ready. The other is still code 3, yet both must
    // stay: a single blocking row stops the whole patient, not just itself.
    store().Execute("UPDATE KESH SET ACTIONRS = '5' WHERE QID = '1-00002'");
    boxes.answer(Answer::Ok);
    archiveAmes();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"This patient has assessments that are either hidden or have not "
                                                     "been exported or completed.  Therefore, the patient cannot be "
                                                     "archived."});
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH WHERE QID LIKE '1-%'"), "2");
}

TEST_F(ArchiveModeTest, AFullArchiveAsksFirst)
{
    shell::ShellState& state = shell::shellState();
    state.MySession->WarnIfArchiveSizeExceeded = true;
    // The limit equals what the archive is about to hold, two assessments, so the question already
    // comes at the limit and not first above it.
    state.MySession->ArchiveSize = 2;
    addAssessmentTo(archive(), "7-00001", "3");
    addAssessmentTo(archive(), "7-00002", "3");
    boxes.answer(Answer::No);
    archiveAmes();
    ASSERT_EQ(shownTexts().size(), 1U);
    // The message ends with a number in brackets. The limit and the rows held are both 2 here, so
    // this check does not tell which of them is printed.
    EXPECT_TRUE(shownTexts()[0].ends_with("  (2)")) << shownTexts()[0];
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH WHERE QID LIKE '1-%'"), "2");

    // With one row left the archive is below the limit of 2, and the move goes through with no
    // answer queued. The two incoming assessments would bring it to 3, so what counts is the
    // content before the move.
    archive().Execute("DELETE FROM KESH WHERE QID = '7-00002'");
    archiveAmes();
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH WHERE QID LIKE '1-%'"), "0");
}

TEST_F(ArchiveModeTest, WithoutAnActiveArchiveNothingMoves)
{
    // Only the mark in the table is cleared; the session still names KESHARCH. The refusal shows
    // that the active archive is looked up in ARCHIVES and not taken from the session alone.
    store().Execute("UPDATE ARCHIVES SET isactive = NULL");
    boxes.answer(Answer::Ok);
    archiveAmes();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"An active archive database could not be located."});
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH WHERE QID LIKE '1-%'"), "2");
}

TEST_F(ArchiveModeTest, OpenArchiveMakesTheWindowReadOnlyAndRestorePatientBringsThePatientBack)
{
    // Calls to the data-entry engine and the lookup class are recorded instead of carried out, so
    // the test can read their arguments from the log. This is set up before archiveAmes opens the
    // window.
    recordUnder({shell::DataEntryEngineProgId, ""}, {{"ModuleLoad", {}}, {"TerminateClasss", {}}, {"DataEntryStart", {}}});
    recordUnder(lookup::TARVOLookup::identity, {});
    archiveAmes();
    menuItem("mnuarchive")->trigger();
    // The engine loads the module on the archive.
    ASSERT_FALSE(log->empty());
    ASSERT_EQ(log->back().member, "ModuleLoad");
    // Arguments count from 0. Positions 5 and 6 carry the database file and its folder, which
    // shows that the engine was pointed at the archive.
    EXPECT_EQ(log->back().args[5], "KESHARCH.MDB");
    EXPECT_EQ(log->back().args[6], storeFolder());
    ASSERT_TRUE(shell::shellState().MySession->ArchiveMode);
    EXPECT_TRUE(menuItem("mnuarchive")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("ChkViewOnly")->isChecked());
    // View Only is checked and also disabled, so the user cannot leave read-only work while the
    // archive is open.
    EXPECT_FALSE(find<QCheckBox>("ChkViewOnly")->isEnabled());
    EXPECT_FALSE(find<QCheckBox>("ChkHidden")->isEnabled());
    EXPECT_FALSE(button("cmdAddCase")->isEnabled());
    EXPECT_FALSE(button("cmdAddPatient")->isEnabled());
    EXPECT_FALSE(button("cmdCorrectAsmt")->isEnabled());
    EXPECT_EQ(button("cmdArchive")->text(), QStringLiteral("Restore Patient"));
    EXPECT_EQ(find<QGroupBox>("FramePatient")->title(), QStringLiteral("Select an ARCHIVED Patient"));
    for (const char* name : {"mnuimport", "mnuexport", "mnudelete", "mnuhide", "mnuReset", "mnulogoff"}) {
        EXPECT_FALSE(menuItem(name)->isVisible()) << name;
    }
    EXPECT_FALSE(find<QMenu>("mnuadmin")->menuAction()->isVisible());
    for (int hidden : {0, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
        EXPECT_TRUE(tool(hidden)->isHidden()) << hidden;
    }
    // The remaining tool buttons must keep their order from left to right after the others are
    // hidden, so positions are compared and not just visibility.
    EXPECT_LT(tool(cases::Reports)->x(), tool(cases::Help)->x());
    EXPECT_LT(tool(cases::Help)->x(), tool(cases::ExitProgram)->x());
    // The archive is the data database now: its copy of the patient is listed.
    EXPECT_EQ(column(*patients(), cases::PatientLastName), std::vector<std::string>{"AMES"});

    clickCell(*patients(), 1, 1);
    // Assessments are listed with the newest first, the reverse of the key order in which the
    // archive was queried above.
    EXPECT_EQ(column(*assessments(), cases::AsmtKey), (std::vector<std::string>{"1-00002", "1-00001"}));
    // Only viewed, on the archive.
    button("cmdOpenCase")->click();
    ASSERT_EQ(log->back().member, "DataEntryStart");
    // DataEntryStart has its own argument positions: 5 holds the view-only flag as text, and the
    // file and folder are at 11 and 12, not at 5 and 6 as in ModuleLoad.
    EXPECT_EQ(log->back().args[5], "True");
    EXPECT_EQ(log->back().args[11], "KESHARCH.MDB");
    EXPECT_EQ(log->back().args[12], storeFolder());
    // The recorded engine does not report the end of data entry, so the test clears the flag
    // itself before it goes on using the window.
    window().DataEntryPending = false;
    // The same button that archived the patient now restores, because archive mode changed its
    // meaning along with its caption.
    button("cmdArchive")->click();
    EXPECT_TRUE(patients()->rowCount() == 0);

    // The menu item is a toggle: a second trigger leaves archive mode and gives the window back
    // its normal data store.
    menuItem("mnuarchive")->trigger();
    ASSERT_FALSE(shell::shellState().MySession->ArchiveMode);
    EXPECT_FALSE(menuItem("mnuarchive")->isChecked());
    EXPECT_TRUE(button("cmdAddCase")->isEnabled());
    EXPECT_EQ(button("cmdArchive")->text(), QStringLiteral("Archive Patient"));
    EXPECT_FALSE(tool(0)->isHidden());
    EXPECT_EQ(value("SELECT COUNT(*) FROM KESH WHERE QID LIKE '1-%'"), "2");
    // Joining text with Null gives Null in SQL, so COALESCE is needed to make a cleared arc_id
    // visible. The result 0/none means that the flag is off and the link to the archive is gone.
    EXPECT_EQ(value("SELECT archived || '/' || COALESCE(arc_id, 'none') FROM PATIENTS WHERE vel_patid = '1'"),
              "0/none");
    // Restoring is a move, so the archive's own copy of the patient row must be gone as well.
    EXPECT_EQ(values(archive(), "SELECT COUNT(*) FROM PATIENTS"), std::vector<std::string>{"0"});
    EXPECT_EQ(column(*patients(), cases::PatientLastName), (std::vector<std::string>{"AMES", "BOYD"}));
    EXPECT_EQ(events("Patient"), (std::vector<std::string>{"28", "10"}));
}

TEST_F(ArchiveModeTest, AMissingArchiveFileIsMadeFirst)
{
    shell::ShellState& state = shell::shellState();
    // Only the session's name changes, and no ARC2 file exists yet, so archiving has to create the
    // file before it can move anything. The queued Ok answers the notice about that.
    state.MySession->ArchiveDB = "ARC2";
    boxes.answer(Answer::Ok);
    archiveAmes();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"The new archive database has been created."});
    ASSERT_TRUE(std::filesystem::exists(storeFolder() + "ARC2.MDB"));
    // The same button press goes on after creating the file: both assessments are already in it.
    EXPECT_EQ(values(archive(), "SELECT COUNT(*) FROM KESH"), std::vector<std::string>{"2"});
    // The shell's archive handle must now be open on the new file; otherwise the rows would have
    // gone to the former archive.
    EXPECT_EQ(archive().Name(), storeFolder() + "ARC2.MDB");
}

} // namespace
} // namespace managementtest
