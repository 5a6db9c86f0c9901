// The main window's archive commands: Archive Patient (Restore Patient in archive mode) and Open
// Archive, which switches archive mode.

#include "management/cases.h"

#include "management/Archives.h"
#include "management/CasesSupport.h"
#include "management/TARVOassessment.h"

#include "shell/Neighbours.h"
#include "shell/ShellState.h"
#include "shell/TARVOgeneral.h"
#include "shell/WindowSupport.h"
#include "shell/basGeneral.h"
#include "shell/shareable.h"

#include "platform/dao/Database.h"
#include "platform/ui/Grid.h"
#include "platform/ui/WaitCursor.h"
#include "platform/win/Folders.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace management {

namespace dao = platform::dao;
using shell::toStd;

namespace {

// The captions and help ids come in pairs, one for each mode. setArchiveModeControls picks from
// both pairs by the same flag, so the frame title, the button text and its help topic change
// together.
constexpr const char* ArchivedPatientFrameCaption = "Select an ARCHIVED Patient";
constexpr const char* PatientFrameCaption = "Select/Add a Patient";
constexpr int ArchiveHelpId = 64;
constexpr int RestoreHelpId = 65;

} // namespace

// Both archive commands call this before they do anything else. An existing file ends it at once.
// Otherwise the file is made as a copy of the data database, and a false return tells the caller
// to stop, the user having already been told why.
bool cases::ensureArchiveFile()
{
    const std::string file = ActiveArchiveFile();
    if (shell::fileexists(file)) {
        return true;
    }
    shell::ShellState& state = shell::shellState();
    if (!make_db_copy(state.DataDb, file)) {
        tell(stringText(146));
        return false;
    }
    tell(stringText(145));
    // The moves write into the archive just made.
    if (!state.MySession->ArchiveMode) {
        if (state.ArchiveDb.isOpen()) {
            state.ArchiveDb.Close();
        }
        state.ArchiveDb = dao::OpenDatabase(file);
    }
    return true;
}

// The last step of cmdArchive_Click, also used when the patient had no assessments to move. The
// search is repeated with the text still in the box, so the user stays at the same place in the
// list. Row 0 is made active because patient rows start at 1: no patient counts as chosen until
// the user picks one.
void cases::refreshPatientsAfterArchive()
{
    shell::ShellState& state = shell::shellState();
    searchPatients(toStd(txtsearch->text()), searchKind());
    state.SelectedPatientId.clear();
    Clear_Screen();
    Enable_Screen(false);
    Grid1->setActiveCell(0, 1);
    update();
    setCaseFrameCaption({});
}

// One handler serves both directions, and ArchiveMode, read once at the start, decides which. The
// checks that can refuse come before the first change: rights, archive file, selected patient,
// blocked assessments, archive size and active archive id.
void cases::cmdArchive_Click()
{
    runCommand("cmdArchive_Click", [this] {
        if (!allowed(Required::SystemsAdministrator, "Archive Patient")) {
            return;
        }
        shell::ShellState& state = shell::shellState();
        shell::clsSession& session = *state.MySession;
        const bool restoring = session.ArchiveMode;
        platform::ui::WaitCursor hourglass;
        if (!ensureArchiveFile()) {
            return;
        }
        const std::string patient = state.SelectedPatientId;
        if (patient.empty()) {
            tell(stringText(restoring ? 147 : 148));
            return;
        }
        // The same read gives the keys to move and the blocked flag, so the decision and the later
        // move rest on one list.
        const PatientAssessments found = ReadPatientAssessments(patient, restoring);
        if (found.blocked) {
            tell("This patient has assessments that are either hidden or have not been exported or completed.  "
                 "Therefore, the patient cannot be archived.");
            return;
        }
        if (!restoring && session.WarnIfArchiveSizeExceeded) {
            // The limit is inclusive and can be overridden. With ArchiveSize 500, a count of 499
            // goes on without a question, while 500 asks and shows "(500)" after the text. The
            // count needs an open ArchiveDb.
            const std::int64_t count = CountAssessmentRows(state.ArchiveDb);
            if (count >= session.ArchiveSize && !askYesNo(stringText(306) + "  (" + std::to_string(count) + ")")) {
                return;
            }
        }
        // Holds a value just when archiving. It is dereferenced further down in the archiving
        // branch alone, which can't be reached without an id because of the return below.
        std::optional<std::int32_t> archive;
        if (!restoring) {
            archive = ActiveArchiveId(state.DataDb);
            if (!archive) {
                tell(stringText(152));
                return;
            }
        }
        if (found.keys.empty()) {
            tell(stringText(153));
            refreshPatientsAfterArchive();
            return;
        }
        const std::string lastName = state.SelectedPatientCaption;
        // The assessments move before the patient row. If the move fails, the handler stops here
        // and the patient's own row has not been touched.
        if (!MoveAssessments(found.keys)) {
            return;
        }
        if (restoring ? !RestorePatientRow(patient, lastName) : !ArchivePatientRow(patient, *archive, lastName)) {
            return;
        }
        refreshPatientsAfterArchive();
    });
}

// Sets each control from the flag instead of toggling it, so a repeated call with the same value
// gives the same screen. Hidden tools leave gaps, which is why the remaining ones are placed again
// for both modes.
void cases::setArchiveModeControls(bool on)
{
    mnuarchive->setCheckable(true);
    mnuarchive->setChecked(on);
    setViewOnlyBox(on);
    ChkViewOnly->setEnabled(!on);
    ChkHidden->setChecked(false);
    ChkHidden->setEnabled(!on);
    for (QWidget* control : std::initializer_list<QWidget*>{cmdAddCase, cmdAddPatient, cmdCorrectAsmt}) {
        control->setEnabled(!on);
    }
    for (QAction* action : {mnulogoff, mnuuserlist, mnuprintfile, mnuimport, mnuexport, mnuhideall, mnuhide,
                            mnudelete, mnuReset, mnupref, optionsSeparators[0], optionsSeparators[1],
                            optionsSeparators[2], optionsSeparator0}) {
        action->setVisible(!on);
    }
    mnuadmin->menuAction()->setVisible(!on);
    cmdArchive->setText(on ? QStringLiteral("Restore Patient") : QStringLiteral("Archive Patient"));
    cmdArchive->setProperty("helpContextId", on ? RestoreHelpId : ArchiveHelpId);
    FramePatient->setTitle(QString::fromLatin1(on ? ArchivedPatientFrameCaption : PatientFrameCaption));
    for (int index : {LogOffOn, Export, Import, HideDisplay, PrintFromFile, HideAll, DeleteAssessment, Employees,
                      Facility, Patients}) {
        showTool(index, !on);
    }
    // Three tools of this group remain in archive mode, set 405 twips apart: 75, 480 and 885.
    if (on) {
        placeTool(Reports, 75);
        placeTool(Help, 480);
        placeTool(ExitProgram, 885);
        return;
    }
    // The normal layout starts at 480 and adds 405 for each tool in list order: Reports 480,
    // PrintFromFile 885, Import 1290, and so on to ExitProgram at 4935. A tool added to the list
    // moves those after it. LogOffOn is not in the list and keeps its place.
    int twips = 480;
    for (int index : {Reports, PrintFromFile, Import, Export, HideDisplay, HideAll, DeleteAssessment, Employees,
                      Facility, Patients, Help, ExitProgram}) {
        placeTool(index, twips);
        twips += 405;
    }
}

// The order matters. The archive file is ensured first, so a failure leaves the mode as it was.
// Then the flag is flipped, because the controls and the databases are set up from the new mode,
// and the patient list is searched last, in the newly opened database.
void cases::mnuarchive_Click()
{
    runCommand("mnuarchive_Click", [this] {
        if (!allowed(Required::SystemsAdministrator, "Open Archive")) {
            return;
        }
        shell::ShellState& state = shell::shellState();
        shell::clsSession& session = *state.MySession;
        platform::ui::WaitCursor hourglass;
        if (!ensureArchiveFile()) {
            return;
        }
        txtsearch->clear();
        txtunit->clear();
        session.ArchiveMode = !session.ArchiveMode;
        setArchiveModeControls(session.ArchiveMode);
        // The data database becomes the archive, or the data store again.
        shell::open_module();
        searchPatients({}, searchKind());
        state.SelectedPatientId.clear();
        Clear_Screen();
        Enable_Screen(false);
        // Caught here so that a failure to fill this list is reported but does not stop the rest
        // of the switch, above all the reload of the data entry engine below.
        try {
            LoadScreenSetList(*lstConsult);
        } catch (const std::exception& failure) {
            shell::report_error("Sub", "Cases.mnuarchive_Click", shell::errorNumberOf(failure), failure.what());
        }
        Grid1->setActiveCell(0, 1);
        update();
        setCaseFrameCaption({});
        inittoolbar2();
        // The engine works on the data database of the new mode.
        shell::releaseDataEntryEngine();
        try {
            shell::loadDataEntryEngine(shell::read_text_file(
                platform::win::resolveFileName(shell::QualifyPath(state.AppPath) + "dictionary.xml")));
        } catch (const std::exception& failure) {
            shell::report_error("Sub", "Cases.mnuarchive_Click", shell::errorNumberOf(failure), failure.what());
        }
    });
}

} // namespace management
