#include "shell/basBrenlow.h"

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
#include "resources/StringTable.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace shell {

namespace dao = platform::dao;

namespace {

std::string cannotOpenMessage(const std::string& file)
{
    return "Cannot open " + file + " database. See your systems administrator.";
}

void showCannotOpen(const std::string& file, const dao::DaoError& error, bool report)
{
    if (report) {
        report_error("Function", "basBrenlow.DES_Open_Databases", static_cast<std::int32_t>(error.number()),
                     error.description());
    }
    VelMsg(cannotOpenMessage(file), vbCritical,
           std::string(ApplicationTitle) + "(" + std::to_string(error.number()) + ")");
}

dao::Database openShared(const std::string& path)
{
    return dao::OpenDatabase(platform::win::resolveFileName(path));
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
        if (!row.EOF_()) {
            folder = trimBlanks(row.Fields("datastorpath").Value().toString());
        }
        row.Close();
        registry.Close();
        if (folder.empty()) {
            return appPath;
        }
        return QualifyPath(folder.front() == '/' ? folder : appPath + folder);
    } catch (const std::exception&) {
        return std::string();
    }
}

} // namespace

void endProgram()
{
    ShellState& state = shellState();
    state.ProgramEnded = true;
    close_all_dbs();
    for (QWidget* window : {state.pickmodule.get(), state.cases.get()}) {
        if (window != nullptr) {
            window->hide();
        }
    }
    QCoreApplication::exit(0);
}

bool check_databases_present(const std::string& dictionaryPath)
{
    try {
        const std::string notFound(resources::loadStringOr(188, ""));
        if (!fileexists(dictionaryPath)) {
            VelMsg(notFound + " (" + dictionaryPath + ")", vbCritical, "");
            endProgram();
            return false;
        }
        const std::string dataStore = QualifyPath(shellState().MySession->datastorepath);
        if (!fileexists(dataStore + "kesh.mdb")) {
            VelMsg(notFound + " (" + dataStore + "kesh.mdb)", vbCritical, "");
            endProgram();
            return false;
        }
        return true;
    } catch (const std::exception& failure) {
        VelMsg(std::string(resources::loadStringOr(261, "")) + " (" + failure.what() + ")", vbOKOnly, "");
        endProgram();
        return false;
    }
}

bool DES_Open_Databases(const std::string& study)
{
    ShellState& state = shellState();
    clsSession& session = *state.MySession;
    const std::string appPath = QualifyPath(state.AppPath);
    const std::string dataStore = QualifyPath(session.datastorepath);
    const std::string studyFile = trimBlanks(study) + ".MDB";

    try {
        state.DictionaryDb = openShared(appPath + "KESHdict.mdb");
    } catch (const dao::DaoError& error) {
        showCannotOpen(appPath + "keshdict.mdb", error, true);
        return false;
    }
    try {
        state.TrackingDb = openShared(dataStore + "KESHtrack.MDB");
    } catch (const dao::DaoError& error) {
        showCannotOpen(dataStore + "keshtrack.MDB", error, false);
        return false;
    }

    if (session.ArchiveMode) {
        const std::string archive = QualifyPath(session.ArchivePath) + session.ArchiveDB + ".MDB";
        try {
            state.DataDb = openShared(archive);
        } catch (const dao::DaoError& error) {
            showCannotOpen(archive, error, true);
            return false;
        }
        try {
            state.ArchiveDb = openShared(dataStore + studyFile);
        } catch (const dao::DaoError& error) {
            showCannotOpen(dataStore + studyFile, error, true);
            return false;
        }
        return true;
    }

    try {
        state.DataDb = openShared(dataStore + studyFile);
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
            session.ArchivePath = dataStore;
            session.ArchiveDB = "KESHARCH";
        }
        active.Close();
    } catch (const dao::DaoError& error) {
        showCannotOpen(dataStore + studyFile, error, true);
        return false;
    }
    try {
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
    state.CasesGridRow = 1;

    state.AppPath = QualifyPath(applicationFolder);
    registerLibraryClasses();
    try {
        loadDataEntryEngine(read_text_file(platform::win::resolveFileName(state.AppPath + "dictionary.xml")));
    } catch (const std::exception&) {
        // The engine is loaded again when data entry needs it.
    }

    state.MySession->datastorepath = registeredDataStore(state.AppPath);
    if (!fileexists(QualifyPath(state.MySession->datastorepath) + "KESH.MDB")) {
        VelMsg("KESH.MDB was not found in " + state.MySession->datastorepath + " - using " + state.AppPath +
                   " instead.",
               vbOKOnly, "");
        state.MySession->datastorepath = state.AppPath;
    }

    if (!check_databases_present(state.AppPath + "keshdict.mdb")) {
        return;
    }
    if (!open_module()) {
        VelMsg("The module could not be opened.  Exiting.", vbCritical, "");
        endProgram();
        return;
    }

    copyInstallationFlags(readSystemTag(), *state.MySession);
    loadRecordLayouts(platform::win::resolveFileName(state.AppPath + "KESHDICT.MDB"));
    state.TrackedObjects = load_tracked_objects(state.DictionaryDb);

    loginWindow().show();
}

} // namespace shell
