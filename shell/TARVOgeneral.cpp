/*
 * Signs users on and off in the employee table, opens the dictionary and data databases, and
 * brings up the main window. The open databases, the session and the windows live in the shared
 * ShellState, which these functions fill and replace. A login runs through validate_login, which
 * checks the employee row and then has update_employee set the logon mark; the session's user is
 * set only after that succeeds. Opening a module or a study closes the shared databases first, so
 * recordsets taken from them must not be used across such a call.
 */
#include "shell/TARVOgeneral.h"

#include "shell/Failure.h"
#include "shell/MainWindow.h"
#include "shell/Neighbours.h"
#include "shell/PasswordHash.h"
#include "shell/Settings.h"
#include "shell/ShellState.h"
#include "shell/basBrenlow.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/frmViewText.h"
#include "shell/shareable.h"

#include "dictionary/desgeneral.h"
#include "platform/clock/Clock.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"
#include "platform/dao/Recordset.h"
#include "platform/win/Folders.h"
#include "resources/StringTable.h"

#include <filesystem>
#include <optional>

namespace shell {

namespace dao = platform::dao;

namespace {

constexpr const char* DictionaryCorruptedMessage =
    "The QUILLET dictionary/data store database has become corrupted.  Please reinstall QUILLET.";

std::string dataStoreFile(const std::string& name)
{
    return platform::win::resolveFileName(QualifyPath(shellState().MySession->datastorepath) + name);
}

std::string timeOfDay()
{
    return platform::clock::now().toString(QStringLiteral("hh:mm:ss")).toStdString();
}

// Reports a failed close instead of passing it on, so that close_all_dbs still gets to the
// remaining databases. The two errors left unreported mean that there was no usable database
// object to close.
void closeQuietly(dao::Database& database, const char* location)
{
    try {
        if (database.isOpen()) {
            database.Close();
        }
    } catch (const dao::DaoError& error) {
        if (error.number() != dao::errors::objectNotSet && error.number() != dao::errors::objectInvalid) {
            report_error("Sub", location, static_cast<std::int32_t>(error.number()), error.description());
        }
    }
}

// A value for a text column, cut to the column's size: what a workstation's settings hold is
// not bounded, and a longer value would not be stored at all.
std::string fittedToColumn(const dao::TableDef& table, const std::string& column, const std::string& value)
{
    // Column names are compared without regard to ASCII case. A column that is missing or not of
    // type Text leaves the value uncut.
    for (const dao::FieldDef& field : table.fields) {
        if (toUpperAscii(field.name) == toUpperAscii(column) && field.type == dao::FieldType::Text) {
            return dao::fitToWidth(value, field.size);
        }
    }
    return value;
}

// A folder named in FILES.MDB: relative ones are relative to the application folder.
std::string registryFolder(const std::string& typed)
{
    const std::string folder = trimBlanks(typed);
    // Blank must stay empty: the callers test for it, and qualifying it would turn "nothing
    // registered" into the application folder. With AppPath /app/, "data" becomes /app/data/ and
    // "/srv/data" becomes /srv/data/.
    if (folder.empty()) {
        return std::string();
    }
    return QualifyPath(folder.front() == '/' ? folder : QualifyPath(shellState().AppPath) + folder);
}

std::string registryFile(const std::string& typed)
{
    const std::string file = trimBlanks(typed);
    if (file.empty() || file.front() == '/') {
        return file;
    }
    return QualifyPath(shellState().AppPath) + file;
}

} // namespace

void close_all_dbs()
{
    ShellState& state = shellState();
    closeQuietly(state.DictionaryDb, "TARVOgeneral.close_all_dbs");
    closeQuietly(state.DataDb, "TARVOgeneral.close_all_dbs");
    closeQuietly(state.ArchiveDb, "TARVOgeneral.close_all_dbs");
    closeQuietly(state.TrackingDb, "TARVOgeneral.close_all_dbs");
}

bool open_module()
{
    // Only a recordChanged error leads to another attempt, up to MaxChangedRetries in all. Each
    // attempt starts by closing everything, so it does not build on what the failed one had
    // opened.
    for (int attempt = 0; attempt < MaxChangedRetries; ++attempt) {
        try {
            close_all_dbs();
            if (!DES_Open_Databases("KESH")) {
                return false;
            }
            ShellState& state = shellState();
            std::int16_t returned = 0;
            std::string mode = "Y";
            if (!dictionary::BuildFieldTables(state.DictionaryDb, state.DataDb, 250, "KESH", returned, mode, false)) {
                VelMsg(DictionaryCorruptedMessage, vbCritical, "");
                return false;
            }
            return true;
        } catch (const dao::DaoError& error) {
            if (error.number() == dao::errors::objectNotSet || error.number() == dao::errors::objectInvalid) {
                return true;
            }
            if (error.number() != dao::errors::recordChanged) {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    return false;
}

// Works in two stages. The first looks up the files and the screen set through local databases, so
// a refusal there returns false with failed unset and the shared databases still open. The second
// replaces the shared databases, and an error there sets failed, which tells the caller that the
// previous ones are gone.
bool open_study_databases(const std::string& study, std::string& firstScreenSet, bool& failed, bool /*ignored*/,
                          std::string& dictionaryPath, std::string& dataFolder)
{
    failed = false;
    ShellState& state = shellState();
    const std::string appPath = QualifyPath(state.AppPath);
    std::string foundDictionary;
    std::string foundData;
    try {
        dao::Database registry = dao::OpenDatabase(platform::win::resolveFileName(appPath + "FILES.MDB"));
        dao::Recordset row = registry.OpenRecordset("SELECT * FROM sampreas WHERE studyname = ?", dao::dbOpenSnapshot,
                                                    {dao::Variant(trimBlanks(study))});
        if (row.EOF_()) {
            return false;
        }
        const std::string registered = registryFile(row.Fields("dictionpath").Value().toString());
        // A registered path that does not exist falls back to the application folder, under the
        // name split_path gives, or under KESHDICT.MDB when nothing is registered.
        if (!registered.empty() && fileexists(registered)) {
            foundDictionary = platform::win::resolveFileName(registered);
        } else {
            std::string name;
            split_path(registered, name);
            const std::string inApp = appPath + (registered.empty() ? std::string("KESHDICT.MDB") : name);
            if (!fileexists(inApp)) {
                return false;
            }
            foundDictionary = platform::win::resolveFileName(inApp);
        }
        const std::string studyFile = trimBlanks(study) + ".MDB";
        // In archive mode the folder comes from the session and the registered one is not
        // consulted; the study file in it is first touched when it is opened below.
        if (state.MySession->ArchiveMode) {
            foundData = QualifyPath(state.MySession->ArchivePath);
        } else {
            const std::string registeredData = registryFolder(row.Fields("datastorpath").Value().toString());
            // The registered folder counts only if it holds this study's file; otherwise the
            // application folder is tried, and the study is refused when neither has it.
            if (!registeredData.empty() && fileexists(registeredData + studyFile)) {
                foundData = registeredData;
            } else if (fileexists(appPath + studyFile)) {
                foundData = appPath;
            } else {
                return false;
            }
        }
        row.Close();
        registry.Close();

        dao::Database dictionary = dao::OpenDatabase(foundDictionary);
        dao::Recordset sets = dictionary.OpenRecordset("SELECT screensetname FROM screensets ORDER BY \"order\"",
                                                       dao::dbOpenSnapshot);
        if (sets.EOF_()) {
            return false;
        }
        // Steps over the first row: with sets ordered A, B, C the name returned is B. A dictionary
        // with fewer than two screen sets is refused.
        sets.MoveNext();
        if (sets.EOF_()) {
            return false;
        }
        firstScreenSet = sets.Fields("screensetname").Value().toString();
        sets.Close();
        dictionary.Close();
    } catch (const std::exception&) {
        return false;
    }

    // From here on there is no way back to the databases that were open before.
    close_all_dbs();
    try {
        dictionaryPath = foundDictionary;
        dataFolder = foundData;
        state.DictionaryDb = dao::OpenDatabase(foundDictionary);
        state.DataDb = dao::OpenDatabase(platform::win::resolveFileName(foundData + trimBlanks(study) + ".MDB"));
        std::int16_t returned = 0;
        std::string mode;
        dictionary::BuildFieldTables(state.DictionaryDb, state.DataDb, 250, study, returned, mode, false);
        return true;
    } catch (const std::exception&) {
        failed = true;
        return false;
    }
}

// Makes the window on the first call and returns the same one afterwards. ShellState owns it, so
// the reference ends when the state is reset. Throws Failure when the program has set no
// MakeMainWindow.
MainWindow& mainWindow()
{
    ShellState& state = shellState();
    if (!state.cases) {
        if (!state.MakeMainWindow) {
            throw Failure(0, "The program has no main window.");
        }
        state.cases = state.MakeMainWindow();
    }
    return *state.cases;
}

void show_management_screen()
{
    ShellState& state = shellState();
    try {
        // DONTSHOW; in the SYSTEM row's tag suppresses the text. An unreadable tag comes back
        // empty, so the text is then shown.
        if (readSystemTag().find("DONTSHOW;") == std::string::npos) {
            ViewText(QualifyPath(state.AppPath) + "WHATSNEW.TXT", "What's New in QUILLET", 6, state.AppPath);
        }
    } catch (const std::exception&) {
        // What's new is a courtesy; the main window opens without it.
    }
    MainWindow* window = nullptr;
    try {
        window = &mainWindow();
    } catch (const std::exception& failure) {
        // Without a main window there is nothing to continue with, so a failure here ends the
        // program, unlike one in the text above.
        endProgramOnFailure("TARVOgeneral.show_management_screen", errorNumberOf(failure), failure.what());
        return;
    }
    window->startup_cases();
    window->setWindowTitle(QStringLiteral("QUILLET Management"));
    window->WarnPreferences();
    window->inittoolbar2();
    if (window->NoFacDataExists()) {
        VelMsg("Please enter facility information before adding patients and assessments.  "
               "Use the Maintain Facility Database item from the Administration menu on the QUILLET Management "
               "Screen.",
               vbCritical, "");
    }
    window->show();
    window->focusSearchKind();
}

// Keeps one right, the first found in the order S, A, D wherever it stands in the tag: "D;A;"
// becomes "A;", and a longer tag with none of them becomes "V;". Tags of up to two characters,
// such as "A;" or an empty one, are returned unchanged. The search is case-sensitive.
std::string reducedUserTag(const std::string& tag)
{
    if (trimBlanks(tag).size() <= 2) {
        return tag;
    }
    for (const char right : {'S', 'A', 'D'}) {
        if (tag.find(right) != std::string::npos) {
            return std::string(1, right) + ";";
        }
    }
    return "V;";
}

// Sets or clears the logon mark of one employee and returns true only if exactly one row was
// changed. A null newPasswordHash leaves the stored password alone. For a logon the session's
// UserMultipleLogon must already be set, since the statement depends on it.
bool update_employee(const std::string& userId, bool logOn, const std::string* newPasswordHash)
{
    ShellState& state = shellState();
    const std::string key = toUpperAscii(trimBlanks(userId));
    const std::string path = dataStoreFile("KESH.MDB");
    bool written = false;
    RunWithLockRetry(DatabaseLockedPrompt, "Sub", "TARVOgeneral.update_employee", [&] {
        // Cleared at each run because the body may be run again after a lock; for the same reason
        // the database is opened inside it.
        written = false;
        dao::Database db = dao::OpenDatabase(path);
        dao::Recordset row =
            db.OpenRecordset("SELECT * FROM employee WHERE logname = ?", dao::dbOpenSnapshot, {dao::Variant(key)});
        if (row.EOF_()) {
            db.Close();
            VelMsg(std::string(resources::loadStringOr(102, "")), vbCritical, "");
            return;
        }
        if (logOn) {
            const std::string tag = reducedUserTag(row.Fields("tag").Value().toString());
            // Read before the update so that a refusal can name the place recorded with the
            // existing mark.
            const std::string location = row.Fields("location").Value().toString();
            row.Close();
            // These load the workstation's location and phone into the session, from which the
            // parameters below are taken. Their results are not checked: if a setting cannot be
            // read, the logon goes on with what the session holds.
            get_parameter_from_ini(0, "THISLOC");
            get_parameter_from_ini(0, "PHONE");
            // Setting the mark is one statement: it fails when another workstation holds it.
            std::string sql = "UPDATE employee SET ison = '*', tag = ?, location = ?, phone = ?, logintime = ?, "
                              "logouttime = ''";
            const dao::TableDef employee = db.TableDefs("employee");
            // Parameters are matched to the question marks by position, so this list, the optional
            // password and the two values of the WHERE clause must be added in the same order as
            // their SQL text.
            dao::Params params{dao::Variant(tag),
                               dao::Variant(fittedToColumn(employee, "location", state.MySession->LocationName)),
                               dao::Variant(fittedToColumn(employee, "phone", state.MySession->LocationPhone)),
                               dao::Variant(timeOfDay())};
            // The password goes into the same statement as the mark, so a refused logon does not
            // change it either.
            if (newPasswordHash != nullptr) {
                sql += ", password = ?";
                params.emplace_back(*newPasswordHash);
            }
            // NULL needs its own test because NULL <> '*' is not true in SQL. With the mark at '*'
            // and the last parameter 0 no row matches, Execute gives 0 and the logon is refused;
            // with 1 the row matches whatever the mark is.
            sql += " WHERE logname = ? AND (ison IS NULL OR ison <> '*' OR ? <> 0)";
            params.emplace_back(key);
            params.emplace_back(state.MySession->UserMultipleLogon ? 1 : 0);
            written = db.Execute(sql, params, dao::dbFailOnError) == 1;
            db.Close();
            if (!written) {
                VelMsg("You are already logged on at " + location + ".", vbCritical, "");
            }
        } else {
            row.Close();
            // Logging off has no condition on the mark, so repeating it does no harm beyond a new
            // logouttime.
            written = db.Execute("UPDATE employee SET ison = ' ', logouttime = ? WHERE logname = ?",
                                 {dao::Variant(timeOfDay()), dao::Variant(key)}, dao::dbFailOnError) == 1;
            db.Close();
        }
    });
    // A refused or failed change leaves UserLoggedOn as it was: after a failed logoff the user
    // still counts as logged on.
    if (written) {
        state.UserLoggedOn = logOn;
    }
    return written;
}

// Checks run from the folder down to the logon mark, each with its own message, and the first
// failure ends the login. CurrentUserId and UserTag are not touched until everything has
// succeeded.
bool validate_login(const std::string& folder, const std::string& userId, const std::string& password)
{
    if (trimBlanks(folder).empty()) {
        VelMsg("The KESH dictionary could not be found in the application directory.", vbCritical, "");
        return false;
    }
    const std::string path = QualifyPath(folder) + "KESH.MDB";
    if (!fileexists(path)) {
        VelMsg("Dictionary database " + QualifyPath(folder) + "KESH.MDB does not exist.", vbOKOnly, "");
        return false;
    }
    ShellState& state = shellState();
    std::string logname;
    std::string tag;
    std::optional<std::string> rehashed;
    try {
        dao::Database db = dao::OpenDatabase(platform::win::resolveFileName(path));
        // Asked separately so that an empty employee table is not reported as a wrong user name.
        if (db.OpenRecordset("SELECT logname FROM employee", dao::dbOpenSnapshot).EOF_()) {
            db.Close();
            VelMsg("There are no employees in the employee database. See your systems administrator.", vbCritical, "");
            return false;
        }
        dao::Recordset row = db.OpenRecordset("SELECT * FROM employee WHERE logname = ?", dao::dbOpenSnapshot,
                                              {dao::Variant(toUpperAscii(trimBlanks(userId)))});
        if (row.EOF_()) {
            db.Close();
            VelMsg("Invalid username. Please try again.", vbCritical, "");
            return false;
        }
        const std::string stored = row.Fields("password").Value().toString();
        // An empty stored password refuses the login without a comparison, even when the user
        // typed nothing.
        if (stored.empty() || !verifyPassword(password, stored)) {
            db.Close();
            VelMsg("Invalid password. Please try again.", vbCritical, "");
            return false;
        }
        tag = row.Fields("tag").Value().toString();
        const dao::Variant special = row.Fields("specialflag").Value();
        // Either a specialflag of 1 or an S in the tag permits several logons at once. Null is
        // tested before the conversion to a number. The result must be in the session before
        // update_employee runs.
        state.MySession->UserMultipleLogon =
            (!special.isNull() && special.toInteger() == 1) || tag.find('S') != std::string::npos;
        // This gives an early answer only; another workstation may set the mark after this read,
        // so the conditional UPDATE in update_employee has the final say.
        if (row.Fields("ison").Value().toString() == "*" && !state.MySession->UserMultipleLogon) {
            const std::string location = row.Fields("location").Value().toString();
            db.Close();
            VelMsg("You are already logged on at " + location + ".", vbCritical, "");
            return false;
        }
        logname = row.Fields("logname").Value().toString();
        // A stored value that is not yet a hash has just matched the typed password, so its hash
        // is prepared here and written together with the logon mark.
        if (!isPasswordHash(stored)) {
            rehashed = hashPassword(password);
        }
        // Closed before update_employee opens the employee table through a database object of its
        // own.
        row.Close();
        db.Close();
    } catch (const std::exception& failure) {
        VelMsg(std::string("Employee status could not be validated. (") + failure.what() + ")", vbOKOnly, "");
        return false;
    }
    if (!update_employee(logname, true, rehashed ? &*rehashed : nullptr)) {
        return false;
    }
    // The session keeps the full tag read above, although the logon has just written the reduced
    // one to the row: "S;A;" stays in the session while the row holds "S;".
    state.MySession->UserTag = tag;
    state.CurrentUserId = logname;
    return true;
}

} // namespace shell
