/*
 * Brings the program from nothing to the login window and takes it down again, with ShellState as
 * the common store. Main settles the application folder first, then the data store, then checks
 * and opens the databases, and at last loads what is read from them; each step relies on the ones
 * before. The ending routines set ProgramEnded and an exit status and then share closeAndLeave.
 * Because the program can end during start-up, Main and runProgram test ProgramEnded before they
 * go on.
 */
#include "shell/basBrenlow.h"

#include "shell/MainWindow.h"
#include "shell/Neighbours.h"
#include "shell/Settings.h"
#include "shell/ShellState.h"
#include "shell/TARVOgeneral.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/pickmodule.h"
#include "shell/shareable.h"
#include "shell/tracking.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "platform/speech/Voice.h"
#include "platform/win/Folders.h"
#include "platform/win/TerminationSignals.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

namespace shell {

namespace dao = platform::dao;

namespace {

std::string cannotOpenMessage(const std::string& file)
{
    return "Cannot open " + file + " database. See your systems administrator.";
}

// The log entry names DES_Open_Databases whoever calls, so this helper belongs to that function.
// The box title carries the error number: error 3024 gives "QUILLET(3024)".
void showCannotOpen(const std::string& file, const dao::DaoError& error, bool report)
{
    if (report) {
        report_error("Function", "basBrenlow.DES_Open_Databases", static_cast<std::int32_t>(error.number()),
                     error.description());
    }
    VelMsg(cannotOpenMessage(file), vbCritical,
           std::string(ApplicationTitle) + "(" + std::to_string(error.number()) + ")");
}

// Leaves out the write check of openWritable, so FILES.MDB and an archive file can be opened from
// a folder this process cannot write to.
dao::Database openShared(const std::string& path)
{
    return dao::OpenDatabase(platform::win::resolveFileName(path));
}

// Why this process cannot change the database file: its folder (where the engine keeps the
// file's journal) or the file itself cannot be written. Empty when both can, or when there is no
// such file.
std::string notWritableReason(const std::string& file)
{
    const QFileInfo info(QString::fromStdString(file));
    // A missing file gives no reason here, so the caller goes on to OpenDatabase and the error
    // comes from there, not as a read-only error.
    if (!info.exists()) {
        return std::string();
    }
    const QFileInfo folder(info.absolutePath());
    if (!folder.isWritable()) {
        return "The folder " + QualifyPath(folder.absoluteFilePath().toStdString()) + " cannot be written.";
    }
    if (!info.isWritable()) {
        return "The file " + file + " cannot be written.";
    }
    return std::string();
}

// Opens, shared, a database the program writes to; one that cannot be written is not opened.
dao::Database openWritable(const std::string& path)
{
    // The name is resolved once, so the check and the opening work on the same file.
    const std::string file = platform::win::resolveFileName(path);
    if (const std::string reason = notWritableReason(file); !reason.empty()) {
        // Thrown as a DaoError so that the handlers in DES_Open_Databases show it in the same way
        // as an error of the engine.
        throw dao::DaoError(dao::errors::readOnly, reason);
    }
    return dao::OpenDatabase(file);
}

// The data-store folder of module KESH from FILES.MDB: the application folder when blank, empty
// when the registry cannot be read.
std::string registeredDataStore(const std::string& appPath)
{
    try {
        dao::Database registry = openShared(appPath + "FILES.MDB");
        dao::Recordset row = registry.OpenRecordset("SELECT datastorpath FROM sampreas WHERE studyname = ?",
                                                    dao::dbOpenSnapshot, {dao::Variant("KESH")});
        std::string folder;
        // A missing row and a blank path both leave folder empty and so give the application
        // folder.
        if (!row.EOF_()) {
            folder = trimBlanks(row.Fields("datastorpath").Value().toString());
        }
        row.Close();
        registry.Close();
        if (folder.empty()) {
            return appPath;
        }
        // A path that starts with "/" is taken as it is; another is relative to the application
        // folder. With appPath "/opt/q/", the entry "data" becomes "/opt/q/data" before
        // QualifyPath. appPath must already end in a separator.
        return QualifyPath(folder.front() == '/' ? folder : appPath + folder);
    } catch (const std::exception&) {
        return std::string();
    }
}

// Closes the databases, hides the windows and leaves the event loop with the state's exit status.
void closeAndLeave(ShellState& state)
{
    close_all_dbs();
    // Start-up can end before either window has been made, so both pointers may be null.
    for (QWidget* window : {state.pickmodule.get(), static_cast<QWidget*>(state.cases.get())}) {
        if (window != nullptr) {
            window->hide();
        }
    }
    // Modal windows still open leave their own loops too.
    QCoreApplication::exit(state.ExitStatus);
}

} // namespace

void endProgram()
{
    ShellState& state = shellState();
    if (state.ProgramEnded) {
        return;
    }
    // Set before anything is closed, so a second call that arrives during the closing returns at
    // the test above and the first exit status stands.
    state.ProgramEnded = true;
    state.ExitStatus = 0;
    closeAndLeave(state);
}

void endProgramOnFailure(const std::string& location, std::int32_t number, const std::string& reason)
{
    ShellState& state = shellState();
    if (state.ProgramEnded) {
        return;
    }
    // Reported while the state is still whole. report_error lets no exception out, so the ending
    // goes on even when the log cannot be written.
    report_error("Sub", location, number, reason);
    state.ProgramEnded = true;
    state.ExitStatus = ExitFailure;
    closeAndLeave(state);
}

void terminateProgram()
{
    ShellState& state = shellState();
    if (state.ProgramEnded) {
        return;
    }
    // Ended first: a window whose modal loop this ends must not carry on with its work.
    state.ProgramEnded = true;
    state.ExitStatus = 0;
    // Data entry is left first, while the databases and its engine are still there; the callback
    // may be unset.
    if (state.LeaveDataEntry) {
        state.LeaveDataEntry();
    }
    // The log-off writes to table employee in the data store, so it must come before closeAndLeave
    // closes the databases.
    if (state.UserLoggedOn) {
        update_employee(state.CurrentUserId, false);
    }
    releaseDataEntryEngine();
    closeAndLeave(state);
}

std::unique_ptr<QObject> handleTerminationSignals()
{
    auto termination = std::make_unique<platform::win::TerminationSignals>();
    // The lambda has no receiver object, so the connection lasts as long as the sender. A caller
    // that drops the returned pointer ends the handling at once.
    QObject::connect(termination.get(), &platform::win::TerminationSignals::requested, [] { terminateProgram(); });
    return termination;
}

int runProgram()
{
    // QCoreApplication::exit has no effect before the loop runs. Without this test, a program
    // ended during start-up would enter exec and wait there with nothing to end it.
    if (shellState().ProgramEnded) {
        return shellState().ExitStatus;
    }
    return QApplication::exec();
}

bool check_databases_present(const std::string& dictionaryPath)
{
    const std::string location = "basBrenlow.check_databases_present";
    try {
        const std::string notFound(resources::loadStringOr(188, ""));
        // The dictionary is checked first, and the first missing file ends the program, so at most
        // one file is named to the user.
        for (const std::string& file : {dictionaryPath, QualifyPath(shellState().MySession->datastorepath) + "kesh.mdb"}) {
            if (!fileexists(file)) {
                const std::string message = notFound + " (" + file + ")";
                VelMsg(message, vbCritical, "");
                endProgramOnFailure(location, dao::errors::fileNotFound, message);
                return false;
            }
        }
        // Both files being there is not enough: the program may already have been ended, and Main
        // must then stop as well.
        return !shellState().ProgramEnded;
    } catch (const std::exception& failure) {
        const std::string message = std::string(resources::loadStringOr(261, "")) + " (" + failure.what() + ")";
        VelMsg(message, vbOKOnly, "");
        endProgramOnFailure(location, errorNumberOf(failure), message);
        return false;
    }
}

// Opens the databases in turn and stops at the first failure. Those opened before it stay open in
// ShellState; close_all_dbs can clear them, as it passes over the ones that are not open.
bool DES_Open_Databases(const std::string& study)
{
    ShellState& state = shellState();
    clsSession& session = *state.MySession;
    const std::string appPath = QualifyPath(state.AppPath);
    const std::string dataStore = QualifyPath(session.datastorepath);
    const std::string studyFile = trimBlanks(study) + ".MDB";

    try {
        state.DictionaryDb = openWritable(appPath + "KESHdict.mdb");
    } catch (const dao::DaoError& error) {
        showCannotOpen(appPath + "keshdict.mdb", error, true);
        return false;
    }
    try {
        state.TrackingDb = openWritable(dataStore + "KESHtrack.MDB");
    } catch (const dao::DaoError& error) {
        // With false the user sees the box, but no entry goes to the error log, unlike the other
        // failures here.
        showCannotOpen(dataStore + "keshtrack.MDB", error, false);
        return false;
    }

    // In archive mode the session must already hold ArchivePath and ArchiveDB, because table
    // ARCHIVES is read in the normal branch alone. With ArchiveDB "KESHARCH" and study "KESH",
    // DataDb is on KESHARCH.MDB without a write check, and ArchiveDb is on the live KESH.MDB,
    // which must be writable.
    if (session.ArchiveMode) {
        const std::string archive = QualifyPath(session.ArchivePath) + session.ArchiveDB + ".MDB";
        try {
            state.DataDb = openShared(archive);
        } catch (const dao::DaoError& error) {
            showCannotOpen(archive, error, true);
            return false;
        }
        try {
            state.ArchiveDb = openWritable(dataStore + studyFile);
        } catch (const dao::DaoError& error) {
            showCannotOpen(dataStore + studyFile, error, true);
            return false;
        }
        return true;
    }

    // Covers the query as well as the opening, so a failed read of ARCHIVES is also shown as
    // "Cannot open" with the study's file.
    try {
        state.DataDb = openWritable(dataStore + studyFile);
        // The row marked "*" names the archive. Should several be marked, the first one returned
        // counts.
        dao::Recordset active = state.DataDb.OpenRecordset("SELECT arcpath, ArcName FROM ARCHIVES WHERE isactive = ?",
                                                           dao::dbOpenSnapshot, {dao::Variant("*")});
        if (!active.EOF_()) {
            session.ArchivePath = QualifyPath(trimBlanks(active.Fields("arcpath").Value().toString()));
            // A folder that is gone falls back to the application folder for this run only; the
            // shared row stays as the administrator left it.
            if (!DirExists(session.ArchivePath)) {
                session.ArchivePath = appPath;
            }
            session.ArchiveDB = trimBlanks(active.Fields("ArcName").Value().toString());
        } else {
            // With no active archive, KESHARCH.MDB in the data-store folder is used.
            session.ArchivePath = dataStore;
            session.ArchiveDB = "KESHARCH";
        }
        active.Close();
    } catch (const dao::DaoError& error) {
        showCannotOpen(dataStore + studyFile, error, true);
        return false;
    }
    try {
        // Comes after the data database, since the path and name used here were just read from it.
        state.ArchiveDb = openShared(QualifyPath(session.ArchivePath) + session.ArchiveDB + ".MDB");
    } catch (const dao::DaoError& error) {
        showCannotOpen(QualifyPath(session.ArchivePath) + session.ArchiveDB + ".MDB", error, true);
        return false;
    }
    return true;
}

void Main()
{
    Main(platform::win::applicationFolder());
}

void Main(const std::string& applicationFolder)
{
    ShellState& state = shellState();
    state.SpeechVoice = platform::speech::createVoice();

    state.MySession->ArchiveMode = false;
    state.CurrentAssessmentId.clear();
    state.SelectedAssessmentRow = 1;

    // Set before the steps below, which build their file names by appending straight to AppPath
    // and so need its closing separator.
    state.AppPath = QualifyPath(applicationFolder);
    registerLibraryClasses();
    try {
        loadDataEntryEngine(read_text_file(platform::win::resolveFileName(state.AppPath + "dictionary.xml")));
    } catch (const std::exception&) {
        // The engine is loaded again when data entry needs it.
    }

    state.MySession->datastorepath = registeredDataStore(state.AppPath);
    // Catches both a registry that could not be read and a registered folder without the database.
    // The application folder then takes its place for this run; FILES.MDB is not changed.
    if (!fileexists(QualifyPath(state.MySession->datastorepath) + "KESH.MDB")) {
        VelMsg("KESH.MDB was not found in " + state.MySession->datastorepath + " - using " + state.AppPath +
                   " instead.",
               vbOKOnly, "");
        state.MySession->datastorepath = state.AppPath;
    }

    // On false the program has already been ended and the reason shown, so there is nothing more
    // to do here.
    if (!check_databases_present(state.AppPath + "keshdict.mdb")) {
        return;
    }
    if (!open_module()) {
        const std::string message = "The module could not be opened.  Exiting.";
        VelMsg(message, vbCritical, "");
        endProgramOnFailure("basBrenlow.Main", 0, message);
        return;
    }
    // The program can have been ended while open_module ran, even though it returned true. The
    // databases are closed then, and the steps below would fail on them.
    if (state.ProgramEnded) {
        return;
    }

    copyInstallationFlags(readSystemTag(), *state.MySession);
    // Takes the dictionary's file path, while load_tracked_objects on the next line reads through
    // the open DictionaryDb and so needs open_module to have succeeded.
    loadRecordLayouts(platform::win::resolveFileName(state.AppPath + "KESHDICT.MDB"));
    state.TrackedObjects = load_tracked_objects(state.DictionaryDb);

    // show returns at once; the window answers the user when runProgram enters the event loop.
    loginWindow().show();
}

} // namespace shell
