#pragma once

#include "shell/clsSession.h"
#include "shell/shareable.h"

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"
#include "platform/speech/Voice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace shell {

class MainWindow;

// The process-wide state of a deliverable: one of each per run. Start-up and the login fill it,
// every window reads it. Nothing else in the shell is global. Tests build it afresh with
// resetShellState().
struct ShellState {
    // The application folder with a trailing "/".
    std::string AppPath;
    std::shared_ptr<clsSession> MySession = std::make_shared<clsSession>();
    // Our classes by class identifier (the libraries' classes load from the application folder).
    std::unique_ptr<platform::automation::ClassRegistry> Classes =
        std::make_unique<platform::automation::ClassRegistry>();
    // The data-entry engine with the module loaded; none when it could not be created.
    std::shared_ptr<platform::automation::AutomationObject> DataEntryEngine;

    platform::dao::Database DictionaryDb;
    platform::dao::Database TrackingDb;
    // The data store, or the active archive in archive mode.
    platform::dao::Database DataDb;
    // The active archive, or the data store in archive mode.
    platform::dao::Database ArchiveDb;

    // The record layouts, kept for the whole run once loaded.
    std::shared_ptr<platform::automation::Collection> TarvoVars;
    std::shared_ptr<platform::automation::Collection> TarvoHeaderVars;
    std::shared_ptr<platform::automation::Collection> TarvoTrailerVars;

    // clsTrack items keyed by their ID as text; none when they could not be loaded.
    std::shared_ptr<platform::automation::Collection> TrackedObjects;

    std::unique_ptr<platform::speech::Voice> SpeechVoice;
    // -1 while the speaking feature is on, 0 when it is off.
    std::int16_t SpeechEnabled = 0;

    std::string CurrentUserId;
    // The help file of the program's windows (data entry sets the module's).
    std::string HelpFile;
    // Set while CurrentUserId is logged on from this program (its employee row marked by it).
    bool UserLoggedOn = false;
    std::string CurrentAssessmentId;

    // The main window's selection, which its commands work on: the selected patient's id and last
    // name, the assessment grid's selected row (1 after a search), and the selected assessment's
    // kind text and correction number.
    std::string SelectedPatientId;
    std::string SelectedPatientCaption;
    std::int32_t SelectedAssessmentRow = 1;
    std::string SelectedAssessmentKind;
    std::string SelectedCorrectionNumber;

    // Pick-one items shown as check boxes (set by building the field tables).
    bool PickOneCheckBoxes = false;
    // The lines of the program's text reports; element 0 is always an empty line.
    ReportLineArray ReportLines{ReportLine{}};

    // The program's windows, made when first needed: the login window and the main window.
    std::unique_ptr<QWidget> pickmodule;
    std::unique_ptr<MainWindow> cases;
    // Makes the main window; set by the program, which holds assessment management.
    std::function<std::unique_ptr<MainWindow>()> MakeMainWindow;

    // Set once the program has been told to end; no further step runs.
    bool ProgramEnded = false;
    // The exit status of the process: 0 for an ordinary end, not 0 when start-up or login could
    // not go on.
    int ExitStatus = 0;
    // Leaves the assessment open in data entry without questions, for a program ended from
    // outside. Set by the program, which holds the data-entry engine; none in the libraries.
    std::function<void()> LeaveDataEntry;

    ShellState();
    ~ShellState();
    ShellState(const ShellState&) = delete;
    ShellState& operator=(const ShellState&) = delete;
};

// The state of this deliverable.
ShellState& shellState();

// Replaces the state by a fresh one (closing nothing: callers close their databases first). The
// windows go with it, so it is called while the application object still lives.
void resetShellState();

} // namespace shell
