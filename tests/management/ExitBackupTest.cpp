// Exit from the main window with a backup of the databases: the refused folders, the ZIP and
// self-extracting archives read back with libzip and the extractor, plain copies, and a backup
// taken while another workstation holds uncommitted rows.

#include "MainWindowFixture.h"

#include "management/ExitBackup.h"
#include "shell/Settings.h"

#include "support/ChildWorkstation.h"

#include "platform/zip/Zip.h"

#include <QProcess>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace managementtest {
namespace {

namespace fs = std::filesystem;

// Carries the data store's folder from the parent test to the child process. Its absence is how
// BackupChild tells an ordinary run of the suite from a run as the second workstation.
const char* const StoreVariable = "QUILLET_BACKUP_CHILD_STORE";

// Each test sets up the store, chooses the backup through the INI file, leaves by the exit button
// and then reads back what lies in the backup and application folders. The last test calls the
// backup directly, because it needs a second process holding a transaction meanwhile.
class ExitBackupTest : public MainWindowFixture {
protected:
    ExitBackupTest()
    {
        fs::create_directories(backupFolder());
        addUser(UserId, "pass1", "S;");
        addPatient("1", "AMES");
        // The export history lies in the application folder.
        if (!fs::exists(appFolder() + "EXPORT.MDB")) {
            // Closed at once, so that only the file remains. It has no PATIENTS table, which is
            // why patientsIn gives just "ok" for it.
            dao::CreateDatabase(appFolder() + "EXPORT.MDB").Close();
        }
        // Overwriting keeps the copy from throwing when an extractor already lies there.
        fs::copy_file(QUILLET_SFX, appFolder() + "quillet-sfx", fs::copy_options::overwrite_existing);
    }

    // Ends in a slash because the tests append file names to it directly.
    std::string backupFolder() const { return folder() + "backup/"; }

    // Box answers must be queued before this call, since the click runs the whole exit and the
    // tests look at its results as soon as it returns.
    void exitWith(const std::string& compression, const std::string& backup)
    {
        writeIni("[KESH]\nBACKUPPATH=" + backup + "\nCOMPRESSION=" + compression + "\n");
        shell::get_parameter_from_ini(0, "COMPRESSION");
        openWindow();
        tool(cases::ExitProgram)->click();
    }

    static mode_t modeOf(const std::string& path)
    {
        struct stat info {};
        ::stat(path.c_str(), &info);
        // Drops the file type bits: a regular file's 0100600 becomes 0600. If stat fails, the
        // zeroed struct gives 0, which matches no mode expected here.
        return info.st_mode & 0777;
    }

    // Whether the database file passes SQLite's integrity check, with its patients' last names.
    static std::vector<std::string> patientsIn(const std::string& file)
    {
        dao::Database db = dao::OpenDatabase(file, false, true);
        std::vector<std::string> found;
        dao::Recordset check = db.OpenRecordset("PRAGMA integrity_check", dao::dbOpenSnapshot);
        // The verdict goes first, "ok" for a sound file, so a caller can check front() alone or
        // compare the whole list, such as {"ok", "AMES"}.
        found.push_back(check.Fields(0).Value().toString());
        check.Close();
        // Lets the same helper read databases that hold no patients.
        if (shell::table_exists("PATIENTS", db)) {
            for (dao::Recordset rows = db.OpenRecordset("SELECT kesh5a FROM PATIENTS ORDER BY vel_patid",
                                                        dao::dbOpenSnapshot);
                 !rows.EOF_(); rows.MoveNext()) {
                found.push_back(rows.Fields(0).Value().toString());
            }
        }
        db.Close();
        return found;
    }
};

// The child's half of the last test, talking with its parent in lines: it prints HOLDING once the
// row is in, waits for a line of input, rolls back and prints RELEASED.
TEST(BackupChild, HoldsUncommittedRowsUntilTold)
{
    if (std::getenv(StoreVariable) == nullptr) {
        GTEST_SKIP() << "run by ExitBackupTest";
    }
    dao::Database store = dao::OpenDatabase(std::string(std::getenv(StoreVariable)) + "KESH.MDB");
    store.BeginTrans();
    store.Execute("INSERT INTO PATIENTS (vel_patid, kesh5a) VALUES ('9', 'UNCOMMITTED')");
    // std::endl flushes. Without that the line could stay in the pipe's buffer while the parent
    // waits for it.
    std::cout << "HOLDING" << std::endl;
    std::string line;
    // Blocks with the transaction open until the parent sends a line or closes the pipe; the text
    // itself is not looked at.
    std::getline(std::cin, line);
    store.Rollback();
    store.Close();
    std::cout << "RELEASED" << std::endl;
}

TEST_F(ExitBackupTest, TheProgramsOwnFoldersAreRefusedWhateverTheirCaseAndTheUserStaysOn)
{
    // The second row reaches the store folder by way of "..", so comparing the plain texts of the
    // two paths would not find them equal.
    const struct {
        std::string folder;
        const char* message;
    } rows[] = {
        {appFolder(), "The databases cannot be backed up because the application path and backup path are the same."},
        {storeFolder() + "../store", "The databases cannot be backed up because the data store path and backup path "
                                     "are the same."},
    };
    for (const auto& row : rows) {
        boxes.answer(Answer::Ok);
        exitWith("ZIP", row.folder);
        EXPECT_EQ(shownTexts().back(), row.message);
        // A refusal must leave the session as it was, with the store still open; the next row of
        // the loop relies on that.
        EXPECT_FALSE(shell::shellState().ProgramEnded);
        EXPECT_TRUE(shell::shellState().DataDb.isOpen());
    }
    // The result is a message number, or 0 for an acceptable folder. "/Quillet/App/" matches
    // "/quillet/app" despite case and closing slash and gives 131; "/b/" matches the fourth
    // argument "/B" and gives 143.
    EXPECT_EQ(management::RefusedBackupFolder("/Quillet/App/", "/quillet/app", "/s", "/a"), 131);
    EXPECT_EQ(management::RefusedBackupFolder("/b/", "/quillet/app", "/s", "/B"), 143);
    EXPECT_EQ(management::RefusedBackupFolder("/b/", "/quillet/app", "/s", "/a"), 0);
}

TEST_F(ExitBackupTest, TwoZipExitsKeepThePreviousArchiveInTheApplicationFolder)
{
    exitWith("ZIP", backupFolder());
    ASSERT_TRUE(shell::shellState().ProgramEnded);
    const std::string zip = backupFolder() + "KESHMDB.ZIP";
    ASSERT_TRUE(fs::exists(zip)) << shownTexts().size();
    // The comparison covers the order of the entries as well as their names.
    EXPECT_EQ(platform::zip::entryNames(zip),
              (std::vector<std::string>{"KESH.MDB", "KESHTRACK.MDB", "EXPORT.MDB", "KESHARCH.MDB"}));
    EXPECT_EQ(modeOf(zip), 0600U);
    // Serves below to recognise the first archive after it has been moved aside.
    const auto firstSize = fs::file_size(zip);

    const fs::path restored = folder() + "restored";
    fs::create_directories(restored);
    platform::zip::extractAll(zip, restored);
    for (const char* name : {"KESH.MDB", "KESHTRACK.MDB", "EXPORT.MDB", "KESHARCH.MDB"}) {
        EXPECT_EQ(patientsIn((restored / name).string()).front(), "ok") << name;
    }
    EXPECT_EQ(patientsIn((restored / "KESH.MDB").string()), (std::vector<std::string>{"ok", "AMES"}));

    // A second run of the program, with one more patient.
    shell::shellState().ProgramEnded = false;
    // The first exit ended the session, so the flag and the store connection are put back before
    // the window opens again.
    shell::shellState().DataDb = openStore();
    shell::shellState().DataDb.Execute("INSERT INTO PATIENTS (vel_patid, kesh5a) VALUES ('2', 'BOYD')");
    exitWith("ZIP", backupFolder());
    ASSERT_TRUE(fs::exists(appFolder() + "KESHBACK.ZIP"));
    EXPECT_EQ(fs::file_size(appFolder() + "KESHBACK.ZIP"), firstSize);
    // Extracts over the files of the first round, so BOYD shows up only if existing files are
    // replaced.
    platform::zip::extractAll(zip, restored);
    EXPECT_EQ(patientsIn((restored / "KESH.MDB").string()), (std::vector<std::string>{"ok", "AMES", "BOYD"}));
    EXPECT_FALSE(shell::shellState().UserLoggedOn);
}

TEST_F(ExitBackupTest, TheSelfExtractingArchiveRestoresTheFourDatabasesAndNoZipIsLeft)
{
    exitWith("EXE", backupFolder());
    const std::string exe = backupFolder() + "KESHMDB.EXE";
    ASSERT_TRUE(fs::exists(exe));
    EXPECT_FALSE(fs::exists(backupFolder() + "KESHMDB.ZIP"));
    // The owner needs the execute bit here, unlike the ZIP's 0600, because the archive is itself
    // the program started below.
    EXPECT_EQ(modeOf(exe), 0700U);

    const fs::path restored = folder() + "restored";
    fs::create_directories(restored);
    QProcess extractor;
    // The target folder is the only argument.
    extractor.start(QString::fromStdString(exe), {QString::fromStdString(restored.string())});
    ASSERT_TRUE(extractor.waitForFinished(30000));
    EXPECT_EQ(extractor.exitCode(), 0) << extractor.readAllStandardError().toStdString();
    for (const char* name : {"KESH.MDB", "KESHTRACK.MDB", "EXPORT.MDB", "KESHARCH.MDB"}) {
        EXPECT_EQ(patientsIn((restored / name).string()).front(), "ok") << name;
        EXPECT_EQ(modeOf((restored / name).string()), 0600U);
    }
    EXPECT_EQ(patientsIn((restored / "KESH.MDB").string()), (std::vector<std::string>{"ok", "AMES"}));
}

TEST_F(ExitBackupTest, PlainCopiesReplaceThoseOfThePreviousExit)
{
    // This text is no SQLite database, so the "ok" read from kesh.mdb below proves that the file
    // was replaced.
    shell::test::writeFile(backupFolder() + "kesh.mdb", "the previous copy");
    exitWith("NONE", backupFolder());
    for (const char* name : {"kesh.mdb", "keshtrack.MDB", "EXPORT.MDB", "KESHARCH.MDB"}) {
        ASSERT_TRUE(fs::exists(backupFolder() + name)) << name;
        EXPECT_EQ(patientsIn(backupFolder() + name).front(), "ok") << name;
        EXPECT_EQ(modeOf(backupFolder() + name), 0600U) << name;
    }
    EXPECT_EQ(patientsIn(backupFolder() + "kesh.mdb"), (std::vector<std::string>{"ok", "AMES"}));
    EXPECT_FALSE(fs::exists(appFolder() + "KESHBACK.ZIP"));
}

TEST_F(ExitBackupTest, AMissingBackupFolderOrDatabaseEndsTheBackupAndKeepsThePreviousOne)
{
    boxes.answer(Answer::Ok);
    // This folder is never created. Unlike a refused folder, a failed backup still ends the
    // program after its message.
    exitWith("ZIP", folder() + "nowhere/");
    EXPECT_EQ(shownTexts().back(), "The databases could not be successfully compressed.");
    EXPECT_TRUE(shell::shellState().ProgramEnded);

    shell::test::writeFile(backupFolder() + "KESHMDB.ZIP", "the previous backup");
    // With one of the four databases gone the archive cannot be complete, so the earlier one must
    // stay in place and not be moved to KESHBACK.ZIP either.
    fs::remove(storeFolder() + "KESHARCH.MDB");
    shell::shellState().ProgramEnded = false;
    shell::shellState().DataDb = openStore();
    boxes.answer(Answer::Ok);
    exitWith("ZIP", backupFolder());
    EXPECT_EQ(shownTexts().back(), "The databases could not be successfully compressed.");
    EXPECT_EQ(shell::test::readFile(backupFolder() + "KESHMDB.ZIP"), "the previous backup");
    EXPECT_FALSE(fs::exists(appFolder() + "KESHBACK.ZIP"));
    // Listing the whole folder also catches a half-written archive under any other name.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(backupFolder())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"KESHMDB.ZIP"}) << "no temporary file is left";
}

TEST_F(ExitBackupTest, TheBackupHoldsExactlyTheCommittedRowsWhileAnotherWorkstationWrites)
{
    testsupport::ChildWorkstation writer("BackupChild.HoldsUncommittedRowsUntilTold", {{StoreVariable, storeFolder()}});
    // The backup may start only after this line has arrived; otherwise it could run before the row
    // is inserted and prove nothing.
    ASSERT_TRUE(writer.waitFor("HOLDING")) << writer.errors();
    management::BackupPlan plan{appFolder(), storeFolder(), storeFolder(), "KESHARCH", backupFolder(), "",
                                management::BackupKind::Copies};
    std::string errorText;
    // The child lets go only when told to below, so the backup has to succeed while the foreign
    // transaction is still open.
    ASSERT_TRUE(management::BackupDatabases(plan, errorText)) << errorText;
    writer.tell("let go");
    ASSERT_TRUE(writer.waitFor("RELEASED"));
    EXPECT_TRUE(writer.finish()) << writer.errors();
    // Patient 9 was in the child's open transaction during the copy and must not appear.
    EXPECT_EQ(patientsIn(backupFolder() + "kesh.mdb"), (std::vector<std::string>{"ok", "AMES"}));
}

} // namespace
} // namespace managementtest
