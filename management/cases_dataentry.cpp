// The main window's way into data entry and back: Enter Data, the checks and the in-use mark
// before data entry, and the completion pass once the data-entry window has returned.

#include "management/cases.h"

#include "management/AssessmentLife.h"
#include "management/AssessmentStatus.h"
#include "management/CallerTransaction.h"
#include "management/basTransaction.h"
#include "management/CasesSupport.h"
#include "management/TARVOassessment.h"

#include "dataentry/DataEntryEnded.h"
#include "dictionary/desgeneral.h"
#include "lookup/TARVOLookup.h"
#include "shell/EngineHelpers.h"
#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/Automation.h"
#include "platform/dao/DatabaseObject.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/RecordsetObject.h"
#include "platform/ui/Grid.h"
#include "platform/ui/WaitCursor.h"
#include "resources/StringTable.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace management {

namespace dao = platform::dao;
namespace pa = platform::automation;
using shell::toQt;
using shell::toStd;

namespace {

// What reopening a finished assessment needs: the refusal without the right and the question.
struct Reopening {
    // The status this entry applies to. Each status appears in the table once, so an opening meets
    // at most one refusal and one question.
    AssessmentStatus status;
    const char* refusal;
    const char* question;
};
constexpr Reopening Reopenings[] = {
    {AssessmentStatus::Exported,
     "Only users with clinical supervisor or systems administrator rights can reopen an exported assessment.",
     "Assessment is exported, reopen ?  "},
    {AssessmentStatus::Completed,
     "Only users with clinical supervisor or systems administrator rights can reopen a completed assessment.",
     "Assessment is completed, reopen ?  "},
    {AssessmentStatus::ExportReady,
     "Only users with clinical supervisor or systems administrator rights can reopen an export ready assessment.",
     "Assessment is export ready, reopen?"},
};

// The dictionary's installation flags (SYSTEM.tag).
std::string systemTag()
{
    // The answer is one string of flags, each ended by a semicolon, which the caller searches for
    // by name. No row or a null tag gives an empty string, so every flag then reads as off.
    dao::Recordset row = shell::shellState().DictionaryDb.OpenRecordset("SELECT TAG FROM SYSTEM", dao::dbOpenSnapshot);
    if (row.EOF_()) {
        return {};
    }
    const dao::Variant tag = row.Fields(0).Value();
    return tag.isNull() ? std::string() : tag.toString();
}

} // namespace

// Checks the selection, reads the case, lets start_case mark it as in use, then hands it to the
// data-entry engine. Each failed check returns before DataEntryPending is set, so a later window
// activation does not start a completion pass for a case that was never opened.
void cases::cmdOpenCase_Click()
{
    runCommand("cmdOpenCase_Click", [this] {
        shell::ShellState& state = shell::shellState();
        shell::clsSession& session = *state.MySession;
        const int row = vaSpread1->activeRow();
        if (shell::trimBlanks(toStd(gocase->text())).empty() || row <= 0) {
            tell(stringText(119));
            gocase->clear();
            return;
        }
        // Kept for refreshIdentifyingData, which does not offer the facility update for an
        // inactivation.
        IsInactivation = state.SelectedCorrectionNumber == "99";
        // Remembered so that returnFromDataEntry can select the same row again once the grid has
        // been reloaded.
        state.SelectedAssessmentRow = row;
        const bool facilityMissing = management::NoFacDataExists();
        // Archive mode may go on without facility data; otherwise its absence stops every opening,
        // view-only ones included.
        if (!session.ArchiveMode && facilityMissing) {
            tell("Data entry cannot be performed for any assessments until the facility data has been entered.");
            return;
        }
        // Must be set before start_case, which reads it to decide whether the in-use checks and
        // the mark apply.
        session.ViewOnly = ChkViewOnly->isChecked();
        state.CurrentAssessmentId = shell::trimBlanks(toStd(gocase->text()));
        // This copy of the case goes along to the save of the in-use mark, which can report that
        // the case changed in the meantime. Reading it again further down would weaken that
        // comparison.
        const std::optional<CaseAsRead> asRead = ReadCaseForOpening(state.CurrentAssessmentId);
        if (!asRead) {
            tell(stringText(154) + "  (QID = " + state.CurrentAssessmentId + ")");
            Grid1->setActiveCell(Grid1->activeRow(), std::max(Grid1->activeColumn(), 1));
            update();
            return;
        }
        // Correction number "00" gives screen set 0 and passes "1" to start_case; any other
        // number, such as "01" or "99", gives screen set 1 and passes "2".
        const int screenSet = state.SelectedCorrectionNumber == "00" ? 0 : 1;
        const std::string screenSetName =
            dictionary::GetScreensetName(state.DictionaryDb, screenSet, std::string(ModuleId));
        // Runs while ViewOnly still holds the check box's value. An inactivation opened for
        // editing is therefore checked, marked and logged like any other edit, and only afterwards
        // gets the view-only flags forced on.
        const bool ok = start_case(*asRead, std::to_string(screenSet + 1));
        // Reset here so that a value left by an earlier inactivation cannot carry over into this
        // opening.
        session.ViewOnly_Except_CaseStatus = false;
        if (state.SelectedCorrectionNumber == "99" && !session.ViewOnly) {
            // An inactivation can only have its case status changed.
            session.ViewOnly = true;
            session.ViewOnly_Except_CaseStatus = true;
        }
        if (!ok) {
            return;
        }
        const std::string tag = systemTag();
        const bool checkOnPickOne = tag.find("CHECKONPICKONE;") != std::string::npos;
        const bool noColourTabs = tag.find("NOCOLORTABS;") != std::string::npos;
        // Set before the engine is called, so that a return arriving while the call is still
        // running already finds it set. It is taken back below if there is no engine to call.
        DataEntryPending = true;
        const std::string options =
            shell::build_preferences_xml(noColourTabs, false, "(Last)=" + asRead->firstScreenTop, checkOnPickOne);
        if (!state.DataEntryEngine) {
            DataEntryPending = false;
            notStarted("Data entry");
            return;
        }
        // The engine takes these by position, so the order is part of the call. The archive name
        // and path are filled only in archive mode and are empty strings otherwise.
        std::vector<pa::Variant> args{
            pa::Variant(false),
            pa::Variant(state.CurrentAssessmentId),
            pa::Variant("0"),
            pa::Variant(screenSetName),
            pa::Variant(state.CurrentUserId),
            pa::Variant(session.ViewOnly),
            pa::Variant(session.ViewOnly_Except_CaseStatus),
            pa::Variant(ApplicationFolder()),
            pa::Variant("QUILLET Data Entry - " + state.SelectedAssessmentKind),
            pa::Variant(options),
            pa::Variant(std::make_shared<shell::WindowObject>(this)),
            pa::Variant(session.ArchiveMode ? session.ArchiveDB + ".MDB" : std::string()),
            pa::Variant(session.ArchiveMode ? session.ArchivePath : std::string()),
            pa::Variant(""),
            pa::Variant(std::int32_t{2}),
            pa::Variant(true)};
        pa::Invoke(*state.DataEntryEngine, "DataEntryStart", args);
    });
}

// Decides whether the case may be opened and, unless it is view-only, saves the in-use mark. False
// means the user has been told or has declined, so the caller just stops. The session's ViewOnly
// and the current assessment id must be set beforehand.
bool cases::start_case(const CaseAsRead& asRead, const std::string& screens)
{
    shell::ShellState& state = shell::shellState();
    shell::clsSession& session = *state.MySession;
    platform::ui::WaitCursor hourglass;
    const std::string key = state.CurrentAssessmentId;
    if (shell::trimBlanks(key).empty()) {
        tell(stringText(141));
        return false;
    }
    // A case already marked with "*" can still be viewed freely. Editing it needs the user's right
    // to open in-use assessments and a yes to both questions; a no to the first skips the second.
    if (asRead.inUse == "*" && !session.ViewOnly) {
        if (!session.UserOpenInUseAssessment) {
            tell(stringText(157));
            return false;
        }
        if (!askYesNo(stringText(307) + " (" + key + ")") || !askYesNo(stringText(308))) {
            return false;
        }
    }
    if (!session.ViewOnly) {
        // The status starts out empty and is filled below only when it has to change to in use.
        CaseStart start{std::nullopt, screens};
        // A code that is not recognised gives no value, which matches neither Hidden nor any table
        // entry. Such a case opens without a question and its status is not replaced.
        const std::optional<AssessmentStatus> status = statusOfCode(asRead.status);
        if (status == AssessmentStatus::Hidden) {
            tell("This assessment has been hidden and cannot be reopened for data entry.");
            return false;
        }
        for (const Reopening& reopening : Reopenings) {
            if (status != reopening.status) {
                continue;
            }
            // The right is checked before the question, so a user without it is refused outright
            // and never asked.
            if (!isSupervisor(right())) {
                tell(reopening.refusal);
                return false;
            }
            if (!askYesNo(reopening.question)) {
                return false;
            }
        }
        // For example, a completed case whose reopening was confirmed is saved as in use, while
        // one already in use leaves start.status empty.
        if (status && *status != AssessmentStatus::InUse) {
            start.status = std::string(statusCode(AssessmentStatus::InUse));
        }
        std::string errorText;
        // Only Marked goes on. The other outcomes return before the event is recorded and before
        // any identifying data is refreshed.
        switch (save_case_start_before_dataentry(key, asRead, start, errorText)) {
        case StartOutcome::Marked:
            break;
        case StartOutcome::ChangedMeanwhile:
            tell(ChangedMeanwhileMessage);
            return false;
        case StartOutcome::GaveUp:
            tell(stringText(139));
            return false;
        case StartOutcome::Failed:
            shell::report_error("Function", "TARVOgeneral.save_case_start_before_dataentry", 0, errorText);
            tell("Cannot load your case(" + errorText + "). Try again. ");
            return false;
        }
    }
    // refreshIdentifyingData, the event below and the later completion pass all read this trimmed,
    // upper-case form, so it is set before them.
    state.CurrentAssessmentId = shell::toUpperAscii(shell::trimBlanks(key));
    // Event 18 records a view-only opening and 14 an editing one. A key "ab12" is logged as
    // "AB12;0;".
    RecordEvents({{static_cast<std::int16_t>(session.ViewOnly ? 18 : 14), state.CurrentAssessmentId + ";0;", ""}});
    if (!session.ViewOnly) {
        try {
            refreshIdentifyingData(std::string(kindLetter(asRead.correctionNumber)));
        } catch (const std::exception& failure) {
            // Opening goes on: the mark is set, and the copy is offered again next time.
            shell::report_error("Function", "start_case", shell::errorNumberOf(failure), failure.what());
        }
    }
    AdmissionComplete = asRead.admissionComplete == "Y";
    return true;
}

// Compares the assessment's facility data and then its patient data through the lookup object, and
// updates each one only if it differs and the user agrees. Exceptions are left to start_case,
// which reports them and carries on; a failure in the facility part therefore skips the patient
// part too.
void cases::refreshIdentifyingData(const std::string& kind)
{
    shell::ShellState& state = shell::shellState();
    const std::string key = state.CurrentAssessmentId;
    // Called only after a yes, so no recordset is opened when nothing is to be updated, and each
    // update gets its own. It is a dynaset because the row is to be changed; a snapshot would be
    // read-only.
    const auto openRow = [&] {
        return pa::Variant(std::make_shared<dao::RecordsetObject>(state.DataDb.OpenRecordset(
            "SELECT * FROM KESH WHERE QID = ? AND REABSTRA = '0'", dao::dbOpenDynaset, {dao::Variant(key)})));
    };
    const pa::Variant tracking(state.MySession->TrackingEnabled);
    {
        const auto lookupObject = state.Classes->CreateObject(lookup::TARVOLookup::identity.classId);
        std::vector<pa::Variant> differs{databaseArgument(state.DataDb), pa::Variant(ModuleId), pa::Variant(key),
                                         pa::Variant("0")};
        // The question stands last in the condition, so it appears only when the data differs and
        // this is not an inactivation.
        if (pa::Invoke(*lookupObject, "different_facility_data", differs).toBool() && !IsInactivation &&
            askYesNo("The facility information has changed since you worked with this assessment, do you want to "
                     "update this assessment ?")) {
            std::vector<pa::Variant> update{openRow(),
                                            databaseArgument(state.DataDb),
                                            tracking,
                                            pa::Variant("1"),
                                            databaseArgument(state.DictionaryDb),
                                            pa::Variant(state.TrackedObjects),
                                            databaseArgument(state.TrackingDb),
                                            pa::Variant(state.CurrentUserId),
                                            pa::Variant(kind)};
            pa::Invoke(*lookupObject, "update_facility_data", update);
        }
    }
    const auto lookupObject = state.Classes->CreateObject(lookup::TARVOLookup::identity.classId);
    std::vector<pa::Variant> differs{databaseArgument(state.DataDb), pa::Variant(ModuleId), pa::Variant(key),
                                     pa::Variant("0")};
    // Unlike the facility question, this one is also asked for an inactivation.
    if (pa::Invoke(*lookupObject, "Different_Patient_data", differs).toBool() &&
        askYesNo("The patient information has changed since you worked with this assessment, do you want to update "
                 "this assessment ?")) {
        // The argument order is not that of update_facility_data: the key comes third here, before
        // the tracking flag, and there is no "1".
        std::vector<pa::Variant> update{openRow(),
                                        databaseArgument(state.DataDb),
                                        pa::Variant(key),
                                        tracking,
                                        databaseArgument(state.DictionaryDb),
                                        pa::Variant(state.TrackedObjects),
                                        databaseArgument(state.TrackingDb),
                                        pa::Variant(state.CurrentUserId),
                                        pa::Variant(kind)};
        pa::Invoke(*lookupObject, "Update_Patient_data", update);
    }
}

// ---- after data entry ------------------------------------------------------------------------

void cases::update_case_after_entry()
{
    shell::ShellState& state = shell::shellState();
    shell::clsSession& session = *state.MySession;
    if (session.ViewOnly) {
        // A ticked box means the user asked for viewing only, even for an inactivation, so there
        // is nothing to complete.
        if (ChkViewOnly->isChecked()) {
            return;
        }
        if (state.SelectedCorrectionNumber == "99") {
            // The inactivation was opened with the view-only flags forced.
            session.ViewOnly = false;
            session.ViewOnly_Except_CaseStatus = false;
        } else {
            return;
        }
    }
    const CompletionResult result = CompleteAssessmentAfterEntry(state.CurrentAssessmentId);
    // An error takes precedence: the message about not being export ready appears only when the
    // pass reported no error text.
    if (!result.errorText.empty()) {
        tell(result.errorText);
    } else if (result.notExportReady) {
        tell(NotExportReadyMessage);
    }
}

// Completes the case, reloads the grid and selects a row again. It does nothing unless a data
// entry is pending, so extra calls are harmless.
void cases::returnFromDataEntry()
{
    if (!DataEntryPending) {
        return;
    }
    // Once per return, whichever of the activation and the data-entry window's notice comes first.
    DataEntryPending = false;
    // Called from event handling and from a timer, so failures are reported here rather than
    // thrown into the Qt event loop, which does not support exceptions from handlers.
    try {
        shell::ShellState& state = shell::shellState();
        const platform::ui::WaitCursor hourglass;
        // Comes before the reload so that the grid is filled after the completion pass has done
        // its work.
        update_case_after_entry();
        LoadAssessmentGrid(state.SelectedPatientId, *vaSpread1, false);
        int row = state.SelectedAssessmentRow;
        // A one-time request that overrides the remembered row and is cleared as soon as it is
        // used.
        if (SelectFirstRowOnReturn) {
            row = 1;
            SelectFirstRowOnReturn = false;
        }
        // The reloaded grid may be shorter: if row 5 was remembered and 4 rows remain, nothing is
        // selected and the key field keeps its text.
        if (row >= 1 && row <= vaSpread1->rowCount()) {
            gocase->setText(vaSpread1->text(row, AsmtKey));
            state.SelectedAssessmentKind = cellText(*vaSpread1, row, AsmtKind);
            activateAssessmentRow(row, 1);
            vaSpread1_Click(row, 1);
        }
    } catch (const std::exception& failure) {
        shell::report_error("Sub", "Cases.Form_Paint", shell::errorNumberOf(failure), failure.what());
    }
}

// Returns true only for the data-entry window's own notice, which is then fully handled. An
// activation returns false, so its normal processing continues.
bool cases::dataEntryEvent(QEvent* event)
{
    if (event->type() == dataentry::dataEntryEndedEventType()) {
        returnFromDataEntry();
        return true;
    }
    // Several activations may each queue a call before the first one runs; returnFromDataEntry
    // tests DataEntryPending again, so only the first does the work. Passing this as context drops
    // the call if the window is destroyed first.
    if (event->type() == QEvent::WindowActivate && DataEntryPending) {
        // After the activation's own work and repaint.
        QTimer::singleShot(0, this, [this] { returnFromDataEntry(); });
    }
    return false;
}

} // namespace management
