// The commands of the main window (cases.h): the toolbars, the menu items without a toolbar
// button, and the buttons of the assessment frame.

#include "management/cases.h"

#include "management/ArcInfo.h"
#include "management/Archives.h"
#include "management/AssessmentStatus.h"
#include "management/TARVOassessment.h"
#include "management/basTransaction.h"
#include "management/CasesSupport.h"
#include "management/Correction.h"
#include "management/ExitBackup.h"
#include "management/frmOpenAssmts.h"

#include "exchange/TARVOimportexport.h"
#include "lookup/TARVOLookup.h"
#include "shell/EmpInfo.h"
#include "shell/Neighbours.h"
#include "shell/Settings.h"
#include "shell/ShellState.h"
#include "shell/TARVOgeneral.h"
#include "shell/WindowSupport.h"
#include "shell/basBrenlow.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/frmoptions.h"
#include "shell/frmtrack.h"
#include "shell/pickmodule.h"
#include "shell/shareable.h"
#include "shell/tracking.h"

#include "platform/automation/Automation.h"
#include "platform/dao/DatabaseObject.h"
#include "platform/dao/Recordset.h"
#include "platform/help/Help.h"
#include "platform/ui/Grid.h"
#include "platform/ui/WaitCursor.h"
#include "platform/win/Folders.h"
#include "resources/StringTable.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace management {

namespace dao = platform::dao;
namespace pa = platform::automation;
using shell::toQt;
using shell::toStd;

namespace {

// Passes the session object itself to a lookup member. The caller must remember the position of
// this argument, since takeSessionBack reads the same slot after the call.
pa::Variant sessionArgument()
{
    return pa::Variant(shell::shellState().MySession);
}

// The session a lookup member handed back becomes the program's.
void takeSessionBack(const pa::Variant& argument)
{
    // The cast yields null when the slot holds no object or one of another type. The program then
    // keeps the session it has, so MySession is not replaced by null.
    if (auto session = std::dynamic_pointer_cast<shell::clsSession>(argument.toObject())) {
        shell::shellState().MySession = std::move(session);
    }
}

std::string trimmed(const QString& text)
{
    return shell::trimBlanks(toStd(text));
}

// Exported, Export Ready or Completed: the assessment's stored record is its final one.
bool isFinished(const std::string& status)
{
    // A code that statusOfCode does not recognise gives an empty optional, which equals none of
    // the three values, so such an assessment counts as unfinished.
    const std::optional<AssessmentStatus> current = statusOfCode(status);
    return current == AssessmentStatus::Exported || current == AssessmentStatus::ExportReady ||
           current == AssessmentStatus::Completed;
}

} // namespace

// ---- the toolbars --------------------------------------------------------------------------------

void cases::cmdToolBar_Click(int index)
{
    struct Command {
        int index;
        Required required;
        void (cases::*run)();
    };
    static constexpr Command commands[] = {
        {LogOffOn, Required::Anybody, &cases::logOffOn},
        {Help, Required::Anybody, &cases::showHelp},
        {ExitProgram, Required::Anybody, &cases::exitProgram},
        {Reports, Required::Anybody, &cases::showReports},
        {Export, Required::SystemsAdministrator, &cases::showExport},
        {Import, Required::SystemsAdministrator, &cases::importFile},
        {HideDisplay, Required::SystemsAdministrator, &cases::hideOrDisplay},
        {PrintFromFile, Required::Anybody, &cases::printFromFile},
        {HideAll, Required::SystemsAdministrator, &cases::hideAll},
        {DeleteAssessment, Required::SystemsAdministrator, &cases::deleteAssessment},
        {Employees, Required::SystemsAdministrator, &cases::maintainEmployees},
        {Facility, Required::Supervisor, &cases::maintainFacility},
        {Patients, Required::Supervisor, &cases::maintainPatients},
    };
    for (const Command& command : commands) {
        if (command.index != index) {
            continue;
        }
        // The tool tip doubles as the command's name in the rights check. Capturing the row by
        // reference holds good even if the lambda were kept, as the table is static.
        runCommand("cmdToolBar_Click", [this, &command] {
            if (allowed(command.required, toStd(cmdToolBar[static_cast<std::size_t>(command.index)]->toolTip()))) {
                (this->*command.run)();
            }
        });
        return;
    }
}

// The second toolbar repeats menu items, so it calls their handlers directly. The rights checks
// stay in those handlers, which keeps the menu and the button under the same rule.
void cases::cmdToolBar2_Click(int index)
{
    switch (index) {
    case UserList:
        mnuuserlist_Click();
        break;
    case Preferences:
        mnupref_Click();
        break;
    case OpenArchive:
        mnuarchive_Click();
        break;
    case ArchiveSetup:
        mnuarchive2_Click();
        break;
    case TrackingSetup:
        mnutrack_Click();
        break;
    case ListOpenAssessments:
        mnuListOpenAsmts_Click();
        break;
    case ResetOpenStatus:
        mnuReset_Click();
        break;
    case About:
        mnuabout_Click();
        break;
    default:
        break;
    }
}

// The main window is hidden, not closed, and the login window takes its place. The user is marked
// through update_employee while CurrentUserId still names the one who is leaving, before the login
// window is prepared for another.
void cases::logOffOn()
{
    shell::ShellState& state = shell::shellState();
    shell::update_employee(state.CurrentUserId, false);
    shell::loginWindow().prepareForChangeOfUser();
    hide();
    shell::loginWindow().show();
}

void cases::showHelp()
{
    // With speech on, the help file is not opened; the user gets the text from GetSAPIHelpFileMsg
    // instead.
    if (speechOn()) {
        tell(shell::GetSAPIHelpFileMsg());
        return;
    }
    const std::string helpFile = shell::QualifyPath(shell::shellState().AppPath) + "keshhelp32.hlp";
    if (!shell::fileexists(helpFile)) {
        tell(stringText(130));
        return;
    }
    if (const auto failure = platform::help::showContents(this, platform::win::resolveFileName(helpFile))) {
        tell(failure->description());
    }
}

// Runs in two halves. Up to the refusal check nothing has been shut down, so a bad backup folder
// leaves the program running and the user can correct it. After that there is no way back: the
// user is signed off, the databases are closed, the backup is made if one is set up, and the
// program ends.
void cases::exitProgram()
{
    shell::ShellState& state = shell::shellState();
    shell::clsSession& session = *state.MySession;
    platform::ui::WaitCursor hourglass;
    // The settings are read before the backup values are taken from the session. The result is
    // kept for later: if the read fails the program still exits, but without a backup.
    const bool settingsRead = shell::get_parameter_from_ini(0, "BACKUP");
    const std::string backupFolder = shell::trimBlanks(session.BackupPath);
    // With no active archive the session uses the data-store folder and KESHARCH.
    const std::string archiveFolder = session.ArchivePath.empty() ? session.datastorepath : session.ArchivePath;
    const std::string archiveName = session.ArchiveDB.empty() ? std::string("KESHARCH") : session.ArchiveDB;
    // The result is the number of the message to show, and 0 means the folder is accepted. The
    // store and archive folders are passed too, so the backup target can be compared with the
    // places it would be copied from.
    if (const int refusal = RefusedBackupFolder(backupFolder, state.AppPath, session.datastorepath, archiveFolder)) {
        tell(stringText(refusal));
        return;
    }
    // From here on the exit is certain. The sign-off comes first, while the databases are still
    // open, and the engine is released before the backup starts, so the files are no longer in use
    // by this program when they are copied.
    exiting_ = true;
    shell::update_employee(state.CurrentUserId, false);
    shell::close_all_dbs();
    shell::releaseDataEntryEngine();
    if (!backupFolder.empty() && settingsRead) {
        BackupPlan plan;
        plan.applicationFolder = state.AppPath;
        plan.storeFolder = session.datastorepath;
        plan.archiveFolder = archiveFolder;
        plan.archiveName = archiveName;
        plan.backupFolder = backupFolder;
        plan.extractor = platform::win::resolveFileName(shell::QualifyPath(state.AppPath) + "quillet-sfx");
        // BackupToEXE wins over CompressMDB: with both set the backup is self-extracting, with
        // CompressMDB alone it is a zip, and with neither it is plain copies.
        plan.kind = session.BackupToEXE ? BackupKind::SelfExtracting
                    : session.CompressMDB ? BackupKind::Zip
                                          : BackupKind::Copies;
        std::string errorText;
        // A failed backup is logged and shown, but does not keep the program open, since its
        // databases are already closed.
        if (!BackupDatabases(plan, errorText)) {
            shell::report_error("Sub", "Cases.cmdToolBar_Click", 0, errorText);
            tell("The databases could not be successfully compressed.");
        }
    }
    shell::endProgram();
}

// The exchange windows are held as functions that may be unset. Calling an empty std::function
// would throw, so an unset one is reported under the name given in what.
void cases::openExchangeWindow(const std::function<void()>& window, const std::string& what)
{
    if (!window) {
        notStarted(what);
        return;
    }
    window();
}

void cases::showReports()
{
    openExchangeWindow(exchangeWindows_.showReports, "The reports window");
}

void cases::showExport()
{
    openExchangeWindow(exchangeWindows_.showExport, "The export window");
    // Row 0 means no patient row is active afterwards. The column is kept but raised to at least
    // 1: column 0 becomes 1, column 3 stays 3.
    Grid1->setActiveCell(0, std::max(Grid1->activeColumn(), 1));
}

// Facility data must exist before an import. Afterwards both search boxes are emptied and the
// whole list is searched again, since an old search text could keep newly imported patients out of
// sight.
void cases::importFile()
{
    if (management::NoFacDataExists()) {
        tell("Please enter facility data prior to importing assessments.");
        return;
    }
    if (!exchangeWindows_.importFromFile) {
        notStarted("The import");
        return;
    }
    exchangeWindows_.importFromFile();
    txtsearch->clear();
    txtunit->clear();
    searchPatients({}, searchKind());
    Grid1->setActiveCell(0, 1);
}

void cases::printFromFile()
{
    if (!exchangeWindows_.printFromFile) {
        notStarted("Printing from a file");
        return;
    }
    // The object is not used directly. Creating it first shows whether the printing component can
    // be started at all, so a failure is reported before the window opens, and the pointer holds
    // it until the window function returns.
    std::shared_ptr<pa::AutomationObject> printing;
    try {
        printing = shell::shellState().Classes->CreateObject(shell::TARVOPrintClassId);
    } catch (const std::exception& failure) {
        notStarted("The form printing component", failure.what());
        return;
    }
    exchangeWindows_.printFromFile();
}

// Switches one assessment between Hidden and Exported or Completed. The status comes from the
// database and not from the grid, which may be out of date. When the row is no longer there,
// nothing is changed and the grid is just loaded again.
void cases::hideOrDisplay()
{
    shell::ShellState& state = shell::shellState();
    const int patientRow = Grid1->activeRow();
    const int row = vaSpread1->activeRow();
    if (patientRow <= 0 || row <= 0) {
        tell(stringText(132));
        return;
    }
    const std::string key = cellText(*vaSpread1, row, AsmtKey);
    dao::Recordset stored = state.DataDb.OpenRecordset(
        "SELECT kesh20a, kesh20b, ACTIONRS FROM KESH WHERE QID = ? AND REABSTRA = '0'", dao::dbOpenSnapshot,
        {dao::Variant(key)});
    if (!stored.EOF_()) {
        const std::string payerA = shell::trimBlanks(stored.Fields("kesh20a").Value().toString());
        const std::string payerB = shell::trimBlanks(stored.Fields("kesh20b").Value().toString());
        const std::string status = stored.Fields("ACTIONRS").Value().toString();
        stored.Close();
        // Added to both questions so the user sees which row is meant: row 3 of patient SMITH
        // gives " (3, SMITH)".
        const std::string suffix =
            " (" + std::to_string(row) + ", " + cellText(*Grid1, patientRow, PatientLastName) + ")";
        std::string newStatus;
        std::int16_t event = 0;
        const std::optional<AssessmentStatus> current = statusOfCode(status);
        if (current == AssessmentStatus::Hidden) {
            if (!askYesNo(stringText(302) + suffix)) {
                return;
            }
            // Hiding overwrites ACTIONRS, so the earlier status is not stored and has to be worked
            // out from the two payer fields. If either one is "02" or "51" the assessment returns
            // as Exported, otherwise as Completed. The fields were trimmed above, so "02 " matches
            // as well.
            const bool payerNeedsExport = payerA == "02" || payerA == "51" || payerB == "02" || payerB == "51";
            newStatus = statusCode(payerNeedsExport ? AssessmentStatus::Exported : AssessmentStatus::Completed);
            // The tracking event differs by direction: 17 when an assessment is shown again, 16
            // when it is hidden.
            event = 17;
        } else if (current == AssessmentStatus::Exported || current == AssessmentStatus::Completed) {
            if (!askYesNo(stringText(303) + suffix)) {
                return;
            }
            newStatus = statusCode(AssessmentStatus::Hidden);
            event = 16;
        } else {
            tell("Only Exported and Completed assessments can be hidden.");
            return;
        }
        // Only while the row still has the status it was read with: another user's change since
        // is not overwritten.
        bool failed = false;
        // Two signs of failure are checked, the return value and the flag set by the error
        // callback. Either one ends the command before tracking and before the grid is loaded
        // again.
        if (!shell::ExecWithLockRetry(state.DataDb,
                                      "UPDATE KESH SET ACTIONRS = ?, ABSTRAID = ? WHERE QID = ? AND ACTIONRS = ?",
                                      {dao::Variant(newStatus), dao::Variant(state.CurrentUserId), dao::Variant(key),
                                       dao::Variant(status)},
                                      stringText(305), [&](std::int32_t number, const std::string&) {
                                          failed = true;
                                          tell(stringText(156) + " (" + std::to_string(number) + ")");
                                      }) ||
            failed) {
            return;
        }
        // No affected row means that the status had changed in the meantime and the update did
        // nothing, so no event is tracked for it.
        if (state.DataDb.RecordsAffected() > 0 && state.MySession->TrackingEnabled) {
            shell::track_event(event, key + ";0;", "");
        }
    } else {
        stored.Close();
    }
    // If the box is already ticked, loading the grid is enough. Otherwise it is ticked and its
    // click handler is called here, so the box and the grid agree after the change.
    if (ChkHidden->isChecked()) {
        LoadAssessmentGrid(state.SelectedPatientId, *vaSpread1, false);
    } else {
        ChkHidden->setChecked(true);
        ChkHidden_Click();
    }
    RefreshAssessmentSelection();
}

// Needs a patient row but no assessment row. The patient id comes from the grid row, the same row
// whose name appears in the question, so what the user confirms is what is hidden.
void cases::hideAll()
{
    shell::ShellState& state = shell::shellState();
    const int patientRow = Grid1->activeRow();
    if (patientRow <= 0) {
        tell(stringText(134));
        return;
    }
    if (!askYesNo("Hide all Exported and Completed assessments for " + cellText(*Grid1, patientRow, PatientLastName) +
                  " ?")) {
        return;
    }
    state.SelectedAssessmentRow = 1;
    std::string message;
    // A false result with an empty message ends the command silently. In both cases of failure the
    // grid is left as it is.
    if (!HideAllAssessments(cellText(*Grid1, patientRow, PatientId), message)) {
        if (!message.empty()) {
            tell(message);
        }
        return;
    }
    if (ChkHidden->isChecked()) {
        LoadAssessmentGrid(state.SelectedPatientId, *vaSpread1, false);
    } else {
        ChkHidden->setChecked(true);
        ChkHidden_Click();
    }
}

void cases::deleteAssessment()
{
    shell::ShellState& state = shell::shellState();
    const int patientRow = Grid1->activeRow();
    const int row = vaSpread1->activeRow();
    if (patientRow <= 0 || row <= 0) {
        tell(stringText(135));
        return;
    }
    std::string message;
    // The namespace is needed: inside this class the plain name DeleteAssessment is the toolbar
    // index, not the function.
    if (!management::DeleteAssessment(cellText(*vaSpread1, row, AsmtKey),
                                      shell::trimBlanks(cellText(*Grid1, patientRow, PatientLastName)), message)) {
        tell(message);
    }
    // Loaded again after a failure too, so the grid shows what the database holds whether or not
    // the row went.
    LoadAssessmentGrid(state.SelectedPatientId, *vaSpread1, false);
    // The deleted row may have been the selected one, so row 1 is selected in its place. Its key,
    // kind and commands are all set together, because the other commands read them from gocase,
    // the state and the grid. With no rows left this is skipped.
    if (vaSpread1->rowCount() > 0) {
        enableRowCommands(1);
        gocase->setText(vaSpread1->text(1, AsmtKey));
        state.SelectedAssessmentKind = cellText(*vaSpread1, 1, AsmtKind);
        activateAssessmentRow(1, 1);
    }
    RefreshAssessmentSelection();
}

void cases::maintainEmployees()
{
    shell::EmpInfo window;
    window.ShowEmployeeInfo();
}

// The lookup member takes its arguments by position, so their order is part of the call. Counting
// from 0, the session is argument 8; inserting one before it means changing the index in
// takeSessionBack below.
void cases::maintainFacility()
{
    shell::ShellState& state = shell::shellState();
    const auto lookupObject = state.Classes->CreateObject(lookup::TARVOLookup::identity.classId);
    std::vector<pa::Variant> args{pa::Variant("1"),
                                  pa::Variant("-"),
                                  pa::Variant(state.DictionaryDb.Name()),
                                  pa::Variant(ModuleId),
                                  databaseArgument(state.DictionaryDb),
                                  pa::Variant(state.CurrentAssessmentId),
                                  pa::Variant("0"),
                                  databaseArgument(state.DataDb),
                                  sessionArgument(),
                                  pa::Variant(state.TrackedObjects),
                                  databaseArgument(state.TrackingDb),
                                  pa::Variant(state.TarvoHeaderVars),
                                  pa::Variant(state.TarvoVars),
                                  pa::Variant(state.AppPath),
                                  pa::Variant(state.CurrentUserId)};
    pa::Invoke(*lookupObject, "Maintain_facility", args);
    takeSessionBack(args[8]);
}

// Shared by Add Patient, with addOnly true, and the Patients tool, with false. Arguments 1 and 2
// go both ways: they carry the selected patient's id and caption in, and after the call they
// replace the selection in the state. The session is argument 10 here, not 8 as in
// maintainFacility.
void cases::maintainPatient(bool addOnly)
{
    shell::ShellState& state = shell::shellState();
    const auto lookupObject = state.Classes->CreateObject(lookup::TARVOLookup::identity.classId);
    std::vector<pa::Variant> args{pa::Variant(addOnly),
                                  pa::Variant(state.SelectedPatientId),
                                  pa::Variant(state.SelectedPatientCaption),
                                  pa::Variant("-"),
                                  pa::Variant(state.DictionaryDb.Name()),
                                  pa::Variant(ModuleId),
                                  databaseArgument(state.DictionaryDb),
                                  pa::Variant(state.CurrentAssessmentId),
                                  pa::Variant("0"),
                                  databaseArgument(state.DataDb),
                                  sessionArgument(),
                                  pa::Variant(state.TrackedObjects),
                                  databaseArgument(state.TrackingDb),
                                  pa::Variant(state.TarvoVars),
                                  pa::Variant(state.AppPath),
                                  pa::Variant(state.CurrentUserId)};
    pa::Invoke(*lookupObject, "Maintain_Patient", args);
    state.SelectedPatientId = args[1].toStringOrEmpty();
    state.SelectedPatientCaption = args[2].toStringOrEmpty();
    takeSessionBack(args[10]);
}

void cases::maintainPatients()
{
    maintainPatient(false);
    // Unlike adding a patient, this keeps the search text, so the user returns to the same part of
    // the list with the changes shown.
    searchPatients(toStd(txtsearch->text()), searchKind());
}

// After the lookup window closes, the list is filled from the new patient's caption onwards and
// the row is found by id, so that Select_Patient works on the patient just handed back.
void cases::cmdAddPatient_Click()
{
    runCommand("cmdAddPatient_Click", [this] {
        if (!allowed(Required::Supervisor, "Add Patient")) {
            return;
        }
        shell::ShellState& state = shell::shellState();
        state.SelectedAssessmentRow = 1;
        // A view-only session may add a patient: the flag is lifted meanwhile, whatever happens.
        const bool viewOnly = state.MySession->ViewOnly;
        state.MySession->ViewOnly = false;
        // The destructor runs on a return and on an exception alike. It asks shellState for the
        // session again instead of keeping a reference, because maintainPatient may have put
        // another session object in its place. The flag stays lifted until the lambda ends, so
        // Select_Patient below still runs without it.
        struct Restore {
            bool viewOnly;
            ~Restore() { shell::shellState().MySession->ViewOnly = viewOnly; }
        } restore{viewOnly};
        maintainPatient(true);
        txtsearch->clear();
        txtunit->clear();
        const std::string patientId = state.SelectedPatientId;
        // Starts the page at the patient's caption with no second start value. Two patients called
        // SMITH can both be on it, which is why the loop below compares ids and not names.
        fillPatientGrid(lookup::PatientPageStart{state.SelectedPatientCaption, std::nullopt}, searchKind());
        // The patient handed back is the one selected, also among others of the same name.
        for (int row = 1; row <= Grid1->rowCount(); ++row) {
            // An empty id would match a row without one, so it is ruled out first. If no row
            // matches, the active row stays as filling the grid left it.
            if (!patientId.empty() && cellText(*Grid1, row, PatientId) == patientId) {
                Grid1->setActiveCell(row, 1);
                break;
            }
        }
        Select_Patient();
    });
}

// ---- the menu items without a toolbar button ---------------------------------------------------

void cases::mnuuserlist_Click()
{
    runCommand("mnuuserlist_Click", [] {
        shell::EmpInfo window;
        window.ShowUsersOnly();
    });
}

void cases::mnupref_Click()
{
    runCommand("mnupref_Click", [this] {
        if (!allowed(Required::SystemsAdministrator, "Preferences")) {
            return;
        }
        shell::frmoptions::load_form();
        // The speech setting may have changed.
        inittoolbar2();
    });
}

// The engine is released and loaded again even when the user changed nothing in the window, as no
// result comes back to tell the difference.
void cases::mnutrack_Click()
{
    runCommand("mnutrack_Click", [this] {
        if (!allowed(Required::SystemsAdministrator, "Tracking Setup")) {
            return;
        }
        shell::frmtrack::load_form();
        // The engine reads the tracking set-up when it loads the module.
        shell::releaseDataEntryEngine();
        try {
            shell::loadDataEntryEngine(shell::read_text_file(
                platform::win::resolveFileName(shell::QualifyPath(shell::shellState().AppPath) + "dictionary.xml")));
        } catch (const std::exception&) {
            // Its result and its failures are not looked at: data entry loads it again when needed.
        }
    });
}

void cases::mnuabout_Click()
{
    runCommand("mnuabout_Click", [] {
        shell::ShellState& state = shell::shellState();
        const auto lookupObject = state.Classes->CreateObject(lookup::TARVOLookup::identity.classId);
        std::vector<pa::Variant> args{pa::Variant(true),
                                      databaseArgument(state.DictionaryDb),
                                      pa::Variant(state.MySession->SoftwareVersionID),
                                      pa::Variant(state.MySession->SoftwareVersionDate),
                                      pa::Variant(state.AppPath),
                                      pa::Variant(state.CurrentUserId)};
        pa::Invoke(*lookupObject, "OpenAboutBox", args);
    });
}

void cases::mnuListOpenAsmts_Click()
{
    runCommand("mnuListOpenAsmts_Click", [this] {
        if (allowed(Required::Supervisor, "List Open Assessments")) {
            ShowOpenAssessments(this);
        }
    });
}

// Clears the open mark of the active assessment. The work is done by ResetOpenStatus, and each
// outcome gets its own message; the grid is touched just for those outcomes that changed what it
// should show.
void cases::mnuReset_Click()
{
    runCommand("mnuReset_Click", [this] {
        if (!allowed(Required::Supervisor, "Reset Open Status")) {
            return;
        }
        shell::ShellState& state = shell::shellState();
        const int row = vaSpread1->activeRow();
        // Declared outside the inner block so that the block can end, and the wait cursor with it,
        // before a message waits for the user.
        ResetResult result;
        {
            const platform::ui::WaitCursor hourglass;
            result = management::ResetOpenStatus(state.SelectedPatientId, trimmed(vaSpread1->text(row, AsmtKey)));
        }
        switch (result.outcome) {
        case ResetOutcome::Reset:
            // One cell is enough here, since nothing else in the row has changed. The commands are
            // then set again, because they depend on the row's state.
            vaSpread1->setText(row, AsmtOpen, QString());
            enableRowCommands(row);
            tell(ResetDoneMessage);
            break;
        case ResetOutcome::PatientGone:
            tell(PatientGoneMessage);
            break;
        case ResetOutcome::AssessmentGone:
            tell(AssessmentGoneMessage);
            // The row on screen no longer has an assessment behind it, so the whole grid is loaded
            // again.
            LoadAssessmentGrid(state.SelectedPatientId, *vaSpread1, false);
            break;
        case ResetOutcome::Failed:
            tell(ResetFailedMessage(result.errorText));
            break;
        }
    });
}

void cases::mnuarchive2_Click()
{
    runCommand("mnuarchive2_Click", [this] {
        if (!allowed(Required::SystemsAdministrator, "Archive Setup")) {
            return;
        }
        ShowArchiveSetup(this);
        // The archive database is the one the window left active.
        shell::ShellState& state = shell::shellState();
        // Closed before the new one is opened, so that if opening fails, ArchiveDb is left closed
        // and does not still point to the previously active archive.
        if (state.ArchiveDb.isOpen()) {
            state.ArchiveDb.Close();
        }
        try {
            state.ArchiveDb = dao::OpenDatabase(ActiveArchiveFile());
        } catch (const std::exception&) {
            // Not opened: the next archiving makes the file.
        }
    });
}

// Works through a series of checks, then asks for the kind of correction, makes it with
// CorrectAssessment, and opens the new assessment for data entry. "99" as correction number marks
// an inactivation and "98" is the last number a modification can have. The second function words
// an unexpected failure in the same way as a Failed outcome.
void cases::cmdCorrectAsmt_Click()
{
    runCommand(
        "cmdCorrectAsmt_Click",
        [this] {
            if (!allowed(Required::NotViewOnly, "Correct Assessment")) {
                return;
            }
            shell::ShellState& state = shell::shellState();
            // Archive mode is tested here as well, because the rights check above is asked about
            // view-only alone.
            if (state.MySession->ArchiveMode || state.MySession->ViewOnly) {
                tell("Assessments cannot be corrected while data entry is not allowed.");
                return;
            }
            if (state.SelectedPatientId.empty()) {
                tell("Please select a patient for whom to correct an assessment.");
                return;
            }
            std::string found;
            // The selection on screen may be older than the database, so the patient is looked up
            // again before anything is made.
            if (!PatientExists(state.SelectedPatientId, found)) {
                tell(stringText(117));
                return;
            }
            const int row = vaSpread1->activeRow();
            state.SelectedCorrectionNumber = cellText(*vaSpread1, row, AsmtNumber);
            const std::string key = trimmed(vaSpread1->text(row, AsmtKey));
            // An inactivated assessment can't be corrected further. The one thing offered is a new
            // original made from its data, so the choice below is skipped.
            if (state.SelectedCorrectionNumber == "99") {
                newOriginalFromInactivation(key);
                return;
            }
            const std::string choice = AskCorrectionChoice(this);
            // "0" is a modification and "1" an inactivation. Any other answer ends the command
            // without a message.
            if (choice != "0" && choice != "1") {
                return;
            }
            const bool inactivating = choice == "1";
            // Checked early so the user is not asked to confirm something that can't be done.
            // Another user may still open the assessment after this point, which is why
            // CorrectAssessment can report InUse too and is handled below.
            if (const std::optional<CaseAsRead> asRead = ReadCaseForOpening(key); asRead && asRead->inUse == "*") {
                tell(InUseCorrectionMessage(asRead->user));
                return;
            }
            // A modification of "98" would need "99", which is taken by inactivations.
            // Inactivating a "98" is still possible, because that goes to "99" anyway.
            if (!inactivating && state.SelectedCorrectionNumber == "98") {
                tell(NinetyEightMessage);
                return;
            }
            if (inactivating && !askYesNo("Are you sure you wish to inactivate the assessment?  ")) {
                return;
            }
            // An inactivation gets "99" whatever the present number is, while a modification takes
            // the number that follows it.
            const std::string number = inactivating ? std::string("99") : NextCorrectionNumber(state.SelectedCorrectionNumber);
            CorrectionResult result;
            {
                const platform::ui::WaitCursor hourglass;
                result = CorrectAssessment(state.SelectedPatientId, key, number);
            }
            switch (result.outcome) {
            case CorrectionOutcome::Made:
                break;
            case CorrectionOutcome::InUse:
                tell(InUseCorrectionMessage(result.user));
                return;
            case CorrectionOutcome::NotCurrent:
                tell("The creation of the correction assessment failed.  Please try again in a moment.");
                // The assessment is not as the grid showed it, so the grid is loaded again before
                // the user tries once more.
                LoadAssessmentGrid(state.SelectedPatientId, *vaSpread1, false);
                return;
            case CorrectionOutcome::Failed:
                tell(CorrectionFailureText(result.errorText));
                return;
            }
            const std::string kind = inactivating ? "Inactivation" : "Modification";
            state.SelectedCorrectionNumber = number;
            // The row now stands for the new assessment, under its new key. The grid, gocase,
            // CurrentAssessmentId and the selected kind must all agree before cmdOpenCase_Click
            // runs, or a mix of the old and the new assessment would be opened.
            vaSpread1->setText(row, AsmtKey, toQt(result.newQid));
            vaSpread1->setText(row, AsmtKind, toQt(kind));
            vaSpread1->setText(row, AsmtNumber, toQt(number));
            vaSpread1->setText(row, AsmtStatus, QStringLiteral("New"));
            state.CurrentAssessmentId = result.newQid;
            gocase->setText(toQt(result.newQid));
            state.SelectedAssessmentKind = kind;
            SelectFirstRowOnReturn = true;
            cmdOpenCase_Click();
        },
        [](const std::exception& failure) { return CorrectionFailureText(failure.what()); });
}

// Reached from cmdCorrectAsmt_Click when the selected number is "99". Any outcome other than Made
// gives one common message. On success the patient is selected again, which is how the new
// assessment gets into view; it is not opened for data entry.
void cases::newOriginalFromInactivation(const std::string& key)
{
    shell::ShellState& state = shell::shellState();
    if (!askYesNo("Create a new assessment containing data from the inactivated assessment?")) {
        return;
    }
    CorrectionResult result;
    {
        const platform::ui::WaitCursor hourglass;
        result = NewOriginalFromInactivation(state.SelectedPatientId, key);
    }
    if (result.outcome != CorrectionOutcome::Made) {
        tell("The creation of the new assessment failed.  Please try again in a moment.");
        return;
    }
    Select_Patient();
}

// ---- the assessment buttons ----------------------------------------------------------------------

void cases::cmdAddCase_Click()
{
    runCommand("cmdAddcase_Click", [this] {
        if (!allowed(Required::NotViewOnly, "Add Assessment")) {
            return;
        }
        shell::ShellState& state = shell::shellState();
        // The checks run from the general to the particular: facility data, a selected patient,
        // and then whether that patient is still in the database.
        if (management::NoFacDataExists()) {
            tell("Please enter facility data prior to adding assessments.");
            return;
        }
        if (state.SelectedPatientId.empty()) {
            tell(stringText(116));
            return;
        }
        std::string found;
        if (!PatientExists(state.SelectedPatientId, found)) {
            tell(stringText(117));
            return;
        }
        std::string qid;
        if (!AddAssessment(state.SelectedPatientId, qid)) {
            tell(stringText(144));
        }
        state.CurrentAssessmentId.clear();
        state.SelectedAssessmentRow = 1;
        LoadAssessmentGrid(state.SelectedPatientId, *vaSpread1, true);
        // The newest key first: the new assessment.
        activateAssessmentRow(1, 1);
        setCaseFrameCaption(state.SelectedPatientCaption);
        RefreshAssessmentSelection();
    });
}

// Carries the box over to the session and to the text of the open button. The correction needed
// for a view-only user comes first, so the lines after it read the final state of the box.
void cases::ChkViewOnly_Click()
{
    runCommand("chkviewonly_Click", [this] {
        shell::ShellState& state = shell::shellState();
        // A view-only user's assessments stay view-only.
        if (!ChkViewOnly->isChecked() && right() == UserRight::ViewOnly) {
            // The box is ticked again before the rights check is called. Here that check serves to
            // tell the user why, and its result is not needed.
            ChkViewOnly->setChecked(true);
            allowed(Required::NotViewOnly, "Enter Data");
        }
        state.MySession->ViewOnly = ChkViewOnly->isChecked();
        cmdOpenCase->setText(ChkViewOnly->isChecked() ? QStringLiteral("View Data") : QStringLiteral("Enter Data"));
        // Which commands a row allows depends on the view-only flag, so they are set again,
        // provided a row is active.
        if (vaSpread1->activeRow() > 0) {
            enableRowCommands(vaSpread1->activeRow());
        }
        speakCheckBox(*ChkViewOnly);
    });
}

// Calculates the case-mix group with one component call and shows it with a second. The assessment
// must have a row, data and a key; whether it is finished does not stop the calculation, it just
// adds a notice.
void cases::cmdCMG_Click()
{
    runCommand(
        "cmdCMG_Click",
        [this] {
            shell::ShellState& state = shell::shellState();
            const int row = vaSpread1->activeRow();
            if (row <= 0) {
                tell("Select the assessment for which you wish to view CMG.");
                return;
            }
            if (shell::toUpperAscii(shell::trimBlanks(cellText(*vaSpread1, row, AsmtStatus))) == "NEW") {
                tell("The CMG cannot be calculated until data is entered for the assessment.");
                return;
            }
            state.CurrentAssessmentId = toStd(gocase->text());
            if (shell::trimBlanks(state.CurrentAssessmentId).empty()) {
                tell("Please select an assessment for which you wish to view CMG.");
                return;
            }
            std::string status;
            // Passing false prefers the stored record. Without one, the record is built from the
            // row, so an assessment still in progress can be calculated as well.
            const std::optional<std::string> record = assessmentRecord(state.CurrentAssessmentId, status, false);
            if (!record) {
                tell("Please perform data entry on the assessment first.");
                return;
            }
            if (!isFinished(status)) {
                tell("CMG will be recalculated but not saved until assessment is completed.");
            }
            std::shared_ptr<pa::AutomationObject> caseMix;
            try {
                caseMix = state.Classes->CreateObject(shell::TARVOCMGClassId);
            } catch (const std::exception& failure) {
                notStarted("The case-mix component", failure.what());
                return;
            }
            // The empty strings are places for the results. Run_QUILLET_CMG fills them in, so the
            // vector must not be const, and their positions matter to the next call.
            std::vector<pa::Variant> run{pa::Variant(*record), pa::Variant(""), pa::Variant(""), pa::Variant(""),
                                         pa::Variant(""),      pa::Variant(""), pa::Variant(""),
                                         pa::Variant(ApplicationFolder()), pa::Variant("")};
            pa::Invoke(*caseMix, "Run_QUILLET_CMG", run);
            // Results 1 to 6 move to places 0 to 5, the folder is given again at 6, and result 8
            // comes last at 7. The record itself, argument 0 of the first call, is not needed for
            // viewing.
            std::vector<pa::Variant> view{run[1], run[2], run[3], run[4], run[5], run[6],
                                          pa::Variant(ApplicationFolder()), run[8]};
            pa::Invoke(*caseMix, "View_QUILLET_CMG", view);
        },
        [](const std::exception& failure) {
            return "An error occurred in Cases (cmdCMG.Click).  Please see your system administrator.\n\nError is:  " +
                   std::string(failure.what());
        });
}

// Gives the export record of one assessment and puts its status code in status. With built false a
// stored record is returned as it is, even an empty one, and a null one is built. With built true
// the stored record is passed over. If there is no row, the result is nullopt and status is left
// unchanged.
std::optional<std::string> cases::assessmentRecord(const std::string& qid, std::string& status, bool built)
{
    shell::ShellState& state = shell::shellState();
    dao::Recordset row = state.DataDb.OpenRecordset("SELECT * FROM KESH WHERE QID = ? AND REABSTRA = '0'",
                                                    dao::dbOpenSnapshot, {dao::Variant(qid)});
    if (row.EOF_()) {
        return std::nullopt;
    }
    status = row.Fields("ACTIONRS").Value().toString();
    const dao::Variant stored = row.Fields("keshexprt").Value();
    if (!stored.isNull() && !built) {
        return stored.toString();
    }
    // Built from the row as it is now, and stored nowhere.
    std::string record;
    exchange::build_TARVO_export_string(row, state.TarvoVars, record);
    return record;
}

void cases::cmdPrintReport_Click()
{
    runCommand("cmdPrintReport_Click", [this] {
        shell::ShellState& state = shell::shellState();
        state.CurrentAssessmentId = trimmed(gocase->text());
        std::shared_ptr<pa::AutomationObject> report;
        // The component is created before the database is read, so when it is missing the user
        // learns that first and no query is run.
        try {
            report = state.Classes->CreateObject(shell::QUILLETReportClassId);
        } catch (const std::exception& failure) {
            notStarted("The assessment report component", failure.what());
            return;
        }
        dao::Recordset row = state.DataDb.OpenRecordset(
            "SELECT keshexprt, kesh5b FROM KESH WHERE QID = ? AND REABSTRA = '0'", dao::dbOpenSnapshot,
            {dao::Variant(state.CurrentAssessmentId)});
        if (row.EOF_()) {
            tell("Select an assessment to report");
            return;
        }
        const std::string record = row.Fields("keshexprt").Value().toString();
        const std::string patientNumber = row.Fields("kesh5b").Value().toString();
        row.Close();
        std::string facilityName;
        std::string providerNumber;
        // The current facility is the row with "*" in curfacil. If there is none, the name and the
        // number stay empty and the report is still run.
        dao::Recordset facility = state.DataDb.OpenRecordset("SELECT fac_name, fed_id FROM FACILITY WHERE curfacil = ?",
                                                             dao::dbOpenSnapshot, {dao::Variant("*")});
        if (!facility.EOF_()) {
            facilityName = facility.Fields("fac_name").Value().toString();
            providerNumber = facility.Fields("fed_id").Value().toString();
        }
        facility.Close();
        std::vector<pa::Variant> args{pa::Variant(record),
                                      pa::Variant(state.DictionaryDb.Name()),
                                      pa::Variant(state.DataDb.Name()),
                                      pa::Variant("KESH_D100"),
                                      pa::Variant(ApplicationFolder()),
                                      pa::Variant(facilityName),
                                      pa::Variant(providerNumber),
                                      pa::Variant(cellText(*vaSpread1, vaSpread1->activeRow(), AsmtStatus)),
                                      pa::Variant(patientNumber)};
        // Just the component's own error is caught here and shown as it stands. Other exceptions
        // pass on to runCommand.
        try {
            pa::Invoke(*report, "ReportQUILLETScreens", args);
        } catch (const pa::AutomationError& failure) {
            // The report library's own error.
            tell(failure.what());
        }
    });
}

// Prints the forms from the assessment's export record. The window is hidden while the component
// works and comes back on every way out of the lambda.
void cases::cmdPrintForms_Click()
{
    runCommand(
        "cmdPrintForms_Click",
        [this] {
            shell::ShellState& state = shell::shellState();
            state.CurrentAssessmentId = trimmed(gocase->text());
            const bool facilityMissing = management::NoFacDataExists();
            const bool noData = NoDataYet(state.CurrentAssessmentId, "0");
            // In archive mode neither condition stops the printing, so archived assessments can be
            // printed without current facility data.
            if (!state.MySession->ArchiveMode && (facilityMissing || noData)) {
                return;
            }
            state.SelectedAssessmentRow = vaSpread1->activeRow();
            if (state.CurrentAssessmentId.empty() || vaSpread1->activeRow() <= 0) {
                tell(stringText(123));
                gocase->clear();
                return;
            }
            std::string status;
            std::optional<std::string> record = assessmentRecord(state.CurrentAssessmentId, status, false);
            // For an unfinished assessment a stored record may be older than the data in the row,
            // so the user is told and the record is built anew. A finished one is printed from
            // what was stored.
            if (!isFinished(status)) {
                tell(stringText(124));
                record = assessmentRecord(state.CurrentAssessmentId, status, true);
            }
            // Shown again whatever happens.
            hide();
            // The window is shown by a destructor, which covers the early returns below as well as
            // an exception from the print call. It has to stand after hide, in the same scope as
            // the call.
            struct ShowAgain {
                cases& window;
                ~ShowAgain() { window.show(); }
            } showAgain{*this};
            // Read before the arguments are put together, since these take the Acrobat path and
            // the silent setting from the session. If the settings can't be read, nothing is
            // printed.
            if (!shell::get_parameter_from_ini(0, "ACROBAT")) {
                return;
            }
            std::shared_ptr<pa::AutomationObject> printing;
            try {
                printing = state.Classes->CreateObject(shell::TARVOPrintClassId);
            } catch (const std::exception& failure) {
                notStarted("The form printing component", failure.what());
                return;
            }
            // The order is fixed by the component. The application folder appears twice on purpose
            // of the call's layout, and a missing record is passed as an empty string, because an
            // optional can't be put into a Variant directly.
            std::vector<pa::Variant> args{pa::Variant(state.TarvoVars),
                                          pa::Variant(record.value_or(std::string())),
                                          pa::Variant(state.AppPath),
                                          pa::Variant(state.AppPath),
                                          pa::Variant(true),
                                          pa::Variant(false),
                                          pa::Variant(state.SelectedPatientCaption),
                                          pa::Variant(state.SelectedAssessmentKind),
                                          pa::Variant(state.MySession->AcrobatPathFilename),
                                          pa::Variant(state.MySession->PrintSilent),
                                          pa::Variant(state.MySession->INIPath),
                                          pa::Variant(state.DataDb.Name()),
                                          pa::Variant(state.CurrentAssessmentId)};
            pa::Invoke(*printing, "quilletONLY_Print_TARVO_from_1260Data", args);
        },
        [](const std::exception& failure) { return std::string(failure.what()); });
}

} // namespace management
