/*
 * Each test prepares the application and store folders, runs Main on them and checks the
 * ShellState it leaves behind: the databases open in each role, the session values, the messages
 * shown and the exit status. Damage to the folders is done before Main, and messages that are
 * expected are announced before the call that raises them. Several tests go on with open_module,
 * close_all_dbs or open_study_databases, which work on the state that Main left.
 */
#include "KeshFixture.h"

#include "shell/Settings.h"
#include "shell/TARVOgeneral.h"
#include "shell/basBrenlow.h"
#include "shell/pickmodule.h"

#include <cstdio>
#include <filesystem>

#include <unistd.h>

namespace shell::test {
namespace {

namespace dao = platform::dao;
namespace fs = std::filesystem;

class StartupTest : public KeshFixture {
protected:
    ShellState& state() { return shellState(); }
    // Only the file name is returned, so a check tells which database fills a role without regard
    // to its folder. Tests for which the folder matters compare Name() as a whole.
    std::string fileOf(dao::Database& db) { return fs::path(db.Name()).filename().string(); }
};

TEST_F(StartupTest, ReachesTheLoginWindowWithItsDatabasesFlagsAndTrackedObjects)
{
    Main(appFolder());
    // The streamed text is evaluated only when the expectation fails. At least one message exists
    // then, so front() is not called on an empty list.
    EXPECT_TRUE(boxes.shown().empty()) << shownTexts().front();
    EXPECT_FALSE(state().ProgramEnded);
    EXPECT_EQ(state().AppPath, appFolder());
    EXPECT_EQ(state().MySession->datastorepath, storeFolder());
    EXPECT_EQ(fileOf(state().DictionaryDb), "KESHDICT.MDB");
    EXPECT_EQ(fileOf(state().TrackingDb), "KESHTRACK.MDB");
    EXPECT_EQ(fileOf(state().DataDb), "KESH.MDB");
    EXPECT_EQ(fileOf(state().ArchiveDb), "KESHARCH.MDB");
    EXPECT_EQ(state().MySession->ArchivePath, storeFolder());
    EXPECT_EQ(state().MySession->ArchiveDB, "KESHARCH");
    // TRACKING;KESHARCSIZE:1000; of the delivered SYSTEM row.
    EXPECT_TRUE(state().MySession->TrackingEnabled);
    EXPECT_EQ(state().MySession->ArchiveSize, 1000);
    EXPECT_TRUE(state().MySession->ShowColorTabs);
    ASSERT_TRUE(state().TrackedObjects);
    EXPECT_EQ(state().TrackedObjects->Count(), 4);
    EXPECT_EQ(platform::automation::GetProperty(state().TrackedObjects->Item("2"), "Name").toString(), "Assessment");
    ASSERT_TRUE(state().pickmodule);
    EXPECT_TRUE(state().pickmodule->isVisible());
}

TEST_F(StartupTest, TheRecordLayoutsComeFromTheValidationLibrary)
{
    // The library has to be in the application folder before Main runs. The next test leaves this
    // step out and gets no layouts.
    fs::copy_file(fs::path(QUILLET_BUILT_APP_DIR) / "libtarvovalidation.so", appFolder() + "libtarvovalidation.so");
    Main(appFolder());
    ASSERT_TRUE(state().TarvoVars);
    ASSERT_TRUE(state().TarvoHeaderVars);
    ASSERT_TRUE(state().TarvoTrailerVars);
    EXPECT_GT(state().TarvoVars->Count(), 100);
    EXPECT_TRUE(state().TarvoVars->Exists("REC_ID"));
    EXPECT_TRUE(state().TarvoHeaderVars->Exists("FED_ID"));
    EXPECT_GT(state().TarvoTrailerVars->Count(), 0);
}

TEST_F(StartupTest, WithoutTheValidationLibraryStartUpGoesOnWithoutLayouts)
{
    Main(appFolder());
    // An unset TarvoVars is a regular result of a successful start, so code that uses the layouts
    // cannot count on them being there.
    EXPECT_FALSE(state().TarvoVars);
    EXPECT_TRUE(state().pickmodule->isVisible());
}

TEST_F(StartupTest, AnEmptyRegisteredFolderMeansTheApplicationFolderWithoutAMessage)
{
    // All three store databases move, because with an empty registration the application folder,
    // which already holds the dictionary, takes over as the data store.
    for (const auto& name : {"KESH.MDB", "KESHTRACK.MDB", "KESHARCH.MDB"}) {
        fs::rename(storeFolder() + name, appFolder() + name);
    }
    registerDataStore("");
    Main(appFolder());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(state().MySession->datastorepath, appFolder());
    EXPECT_FALSE(state().ProgramEnded);
}

TEST_F(StartupTest, AFolderWithoutTheDataStoreFallsBackToTheApplicationFolder)
{
    for (const auto& name : {"KESH.MDB", "KESHTRACK.MDB", "KESHARCH.MDB"}) {
        fs::rename(storeFolder() + name, appFolder() + name);
    }
    // The files are moved as in the test above, but the registration still names the store folder.
    // That difference is why the fallback is reported here and is silent there.
    expectMessages(1);
    Main(appFolder());
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"KESH.MDB was not found in " + storeFolder() + " - using " +
                                                     appFolder() + " instead."});
    // The session takes over the fallback folder, so code that reads datastorepath afterwards gets
    // the folder really in use.
    EXPECT_EQ(state().MySession->datastorepath, appFolder());
    EXPECT_FALSE(state().ProgramEnded);
    EXPECT_TRUE(state().DataDb.isOpen());
}

TEST_F(StartupTest, AMissingDictionaryEndsTheProgram)
{
    fs::remove(appFolder() + "KESHDICT.MDB");
    expectMessages(1);
    Main(appFolder());
    // The path in the message ends in the lower-case name although the file was KESHDICT.MDB. The
    // comparison is exact, so a change of case in start-up shows up here.
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"The database could not be found. (" + appFolder() + "keshdict.mdb)"});
    EXPECT_TRUE(state().ProgramEnded);
    EXPECT_EQ(state().ExitStatus, ExitFailure);
    // Start-up ends before the login window is created, so the pointer stays unset and may not be
    // used after a failed Main.
    EXPECT_FALSE(state().pickmodule);
}

TEST_F(StartupTest, AMissingDataStoreEndsTheProgram)
{
    fs::remove(storeFolder() + "KESH.MDB");
    // Two messages come in a fixed order: first the fallback from the store folder to the
    // application folder, then the failure because KESH.MDB is not there either.
    expectMessages(2);
    Main(appFolder());
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{
                                "KESH.MDB was not found in " + storeFolder() + " - using " + appFolder() + " instead.",
                                "The database could not be found. (" + appFolder() + "kesh.mdb)"}));
    EXPECT_TRUE(state().ProgramEnded);
    EXPECT_EQ(state().ExitStatus, ExitFailure);
    // The log is searched for the entry and not compared as a whole, so other entries do not
    // disturb the test. An entry holds the procedure, the error number and the text, separated by
    // tabs.
    EXPECT_NE(readFile(iniFolder() + "KESHERR.LOG")
                  .find("Sub basBrenlow.check_databases_present\t3024\tThe database could not be found. (" +
                        appFolder() + "kesh.mdb)\n"),
              std::string::npos);
}

TEST_F(StartupTest, ACorruptedDictionaryAndDataStorePairEndsTheProgram)
{
    auto store = openStore();
    // Only the store loses the column while the dictionary stays as it was, so the two no longer
    // describe the same record.
    store.Execute("ALTER TABLE KESH DROP COLUMN KESH5A");
    // Closed before Main, so that start-up opens the file itself with the change in place.
    store.Close();
    expectMessages(2);
    Main(appFolder());
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{
                                "The QUILLET dictionary/data store database has become corrupted.  Please reinstall "
                                "QUILLET.",
                                "The module could not be opened.  Exiting."}));
    EXPECT_TRUE(state().ProgramEnded);
    EXPECT_EQ(state().ExitStatus, ExitFailure);
    // The store must not stay open after the pair has been refused.
    EXPECT_FALSE(state().DataDb.isOpen());
}

TEST_F(StartupTest, AMissingTrackingDatabaseCannotBeOpened)
{
    fs::remove(storeFolder() + "KESHTRACK.MDB");
    expectMessages(2);
    Main(appFolder());
    ASSERT_EQ(boxes.shown().size(), 2U);
    EXPECT_EQ(boxes.shown()[0].text,
              "Cannot open " + storeFolder() + "keshtrack.MDB database. See your systems administrator.");
    // The error number is carried in the title. 3024 is the same number that the log shows for a
    // missing data store and that the title shows for a missing archive.
    EXPECT_EQ(boxes.shown()[0].title, "QUILLET(3024)");
    EXPECT_EQ(boxes.shown()[0].icon, platform::ui::Icon::Critical);
    EXPECT_TRUE(state().ProgramEnded);
    EXPECT_EQ(state().ExitStatus, ExitFailure);
}

// An installation this user may not write to (a copy made read-only, started by another user than
// root, who may write anywhere): the folder is named in the log, the boxes are the ones for a
// dictionary that cannot be opened, with its path, and the program ends on a failure. Run in a
// process of its own as the user nobody when the tests run as root.
TEST_F(StartupTest, AFolderThatCannotBeWrittenIsNamedAndEndsTheProgram)
{
    // In this style the child process starts the test program again and runs this test from the
    // top up to EXPECT_EXIT. The folder preparation below is therefore carried out in the child
    // too, while it still has the rights of the user who started it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& name : {"KESH.MDB", "KESHTRACK.MDB", "KESHARCH.MDB"}) {
        fs::rename(storeFolder() + name, appFolder() + name);
    }
    registerDataStore("");
    fs::create_directories(folder() + "windows");
    // Other users may only pass through this folder, not create anything in it. The windows folder
    // is for that reason created beforehand and then opened to everyone.
    fs::permissions(folder(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder() + "windows", fs::perms::all);
    for (const auto& entry : fs::directory_iterator(appFolder())) {
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // Without the write right nothing can be created in the folder, while listing it and reading
    // its files still work. The rights of the files alone would not prevent new files.
    fs::permissions(appFolder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Yields the exit code of the child: 0 only when the messages, the title, the log entry and
    // the exit status all match. Failed expectations inside the child would not reach the parent,
    // so the differences are printed to stderr and the result travels as a number.
    const auto verdict = [&] {
        const std::vector<std::string> expected{
            "Cannot open " + appFolder() + "keshdict.mdb database. See your systems administrator.",
            "The module could not be opened.  Exiting."};
        const std::string logged = "Function basBrenlow.DES_Open_Databases\t3027\tThe folder " + appFolder() +
                                   " cannot be written.\n";
        const std::string log = readFile(iniFolder() + "KESHERR.LOG");
        // The first box is looked at only when the texts match, and then there are two boxes, so
        // the index is valid.
        if (shownTexts() != expected || boxes.shown()[0].title != "QUILLET(3027)") {
            for (const auto& box : boxes.shown()) {
                std::fprintf(stderr, "box %s: %s\n", box.title.c_str(), box.text.c_str());
            }
            return 1;
        }
        if (log.find(logged) == std::string::npos) {
            std::fprintf(stderr, "log: %s\n", log.c_str());
            return 1;
        }
        return state().ExitStatus == ExitFailure ? 0 : 1;
    };
    // The group is changed before the user, because after setuid the process no longer has the
    // right to change its group. A process that is not root keeps its user. The child leaves
    // through _exit, which skips the fixture's clean-up and does not flush streams, hence the
    // explicit fflush.
    EXPECT_EXIT(
        {
            constexpr uid_t nobody = 65534;
            if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
                // Exit code 2 tells a failed change of user from a failed check, which gives 1.
                std::fputs("cannot become the user nobody\n", stderr);
                ::_exit(2);
            }
            expectMessages(6);
            Main(appFolder());
            const int result = verdict();
            std::fflush(stderr);
            ::_exit(result);
        },
        ::testing::ExitedWithCode(0), "");
    // Reached only in the parent, as the child has ended by then. Without the write right the
    // files in the folder could not be deleted afterwards.
    fs::permissions(appFolder(), fs::perms::owner_all);
}

TEST_F(StartupTest, StartUpNeverEntersArchiveModeAndArchiveModeSwapsTheRoles)
{
    // Set before Main to show that start-up clears the flag and opens the databases in their
    // normal roles.
    state().MySession->ArchiveMode = true;
    Main(appFolder());
    EXPECT_FALSE(state().MySession->ArchiveMode);
    EXPECT_EQ(fileOf(state().DataDb), "KESH.MDB");

    state().MySession->ArchiveMode = true;
    // Called directly, open_module keeps to the flag: KESHARCH.MDB becomes the data database and
    // KESH.MDB takes the archive's place. It is called while the earlier databases are still open,
    // so it has to replace them.
    ASSERT_TRUE(open_module());
    EXPECT_EQ(fileOf(state().DataDb), "KESHARCH.MDB");
    EXPECT_EQ(fileOf(state().ArchiveDb), "KESH.MDB");
    EXPECT_EQ(state().ArchiveDb.Name(), storeFolder() + "KESH.MDB");

    state().MySession->ArchiveMode = false;
    ASSERT_TRUE(open_module());
    EXPECT_EQ(fileOf(state().DataDb), "KESH.MDB");
    EXPECT_EQ(fileOf(state().ArchiveDb), "KESHARCH.MDB");
}

TEST_F(StartupTest, AnArchiveThatCannotBeOpenedInArchiveModeIsNamed)
{
    Main(appFolder());
    // Both values are set after Main, because start-up clears archive mode and fills in the
    // archive name itself.
    state().MySession->ArchiveMode = true;
    state().MySession->ArchiveDB = "GONE";
    expectMessages(1);
    // The failure comes back as the result, so the caller has to test it.
    EXPECT_FALSE(open_module());
    ASSERT_EQ(boxes.shown().size(), 1U);
    EXPECT_EQ(boxes.shown()[0].text,
              "Cannot open " + storeFolder() + "GONE.MDB database. See your systems administrator.");
    EXPECT_EQ(boxes.shown()[0].title, "QUILLET(3024)");
}

TEST_F(StartupTest, TheActiveArchiveRowNamesTheArchiveAndAMissingFolderFallsBackForThisRunOnly)
{
    fs::create_directories(folder() + "archives");
    fs::copy_file(storeFolder() + "KESHARCH.MDB", folder() + "archives/OLD2006.MDB");
    auto store = openStore();
    // The '*' marks the row as the active one. The folder is stored without a closing slash, while
    // ArchivePath is expected to have one, so it is added on reading.
    store.Execute("INSERT INTO ARCHIVES (ArcName, arcpath, isactive) VALUES ('OLD2006', ?, '*')",
                  {dao::Variant(folder() + "archives")});
    store.Close();
    Main(appFolder());
    EXPECT_EQ(state().MySession->ArchivePath, folder() + "archives/");
    EXPECT_EQ(state().MySession->ArchiveDB, "OLD2006");
    EXPECT_EQ(fileOf(state().ArchiveDb), "OLD2006.MDB");
    // The databases are closed before the folder that holds the open archive is removed.
    close_all_dbs();

    // The application folder gets a copy under the same name, so the fallback has an archive to
    // find once the registered folder is gone.
    fs::copy_file(storeFolder() + "KESHARCH.MDB", appFolder() + "OLD2006.MDB");
    fs::remove_all(folder() + "archives");
    ASSERT_TRUE(open_module());
    EXPECT_EQ(state().MySession->ArchivePath, appFolder());
    EXPECT_EQ(state().ArchiveDb.Name(), appFolder() + "OLD2006.MDB");
    close_all_dbs();
    // The row is read again from the file itself. It still names the removed folder, which proves
    // that the fallback changed the session only and was not written back.
    store = openStore();
    auto row = store.OpenRecordset("SELECT arcpath FROM ARCHIVES", dao::dbOpenSnapshot);
    EXPECT_EQ(row.Fields("arcpath").Value().toString(), folder() + "archives");
}

TEST_F(StartupTest, ExitClosesEveryDatabase)
{
    Main(appFolder());
    close_all_dbs();
    for (dao::Database* db : {&state().DictionaryDb, &state().TrackingDb, &state().DataDb, &state().ArchiveDb}) {
        EXPECT_FALSE(db->isOpen());
    }
    // A second call on databases that are already closed has to pass without a message, so callers
    // need not track whether closing was done.
    close_all_dbs();
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(StartupTest, AnotherStudyForAReport)
{
    Main(appFolder());
    std::string firstSet, dictionary, data;
    // Starts as true, so that false after the call can only come from the function.
    bool failed = true;
    // An unknown study gives the result false without counting as a failure, and the databases in
    // use stay open. Callers need both values to tell the two outcomes apart.
    EXPECT_FALSE(open_study_databases("NOSUCH", firstSet, failed, false, dictionary, data));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(state().TrackingDb.isOpen());

    EXPECT_TRUE(open_study_databases("KESH", firstSet, failed, false, dictionary, data));
    EXPECT_FALSE(failed);
    EXPECT_EQ(firstSet, "KESHORIG");
    EXPECT_EQ(dictionary, appFolder() + "KESHDICT.MDB");
    EXPECT_EQ(data, storeFolder());
    EXPECT_TRUE(state().DictionaryDb.isOpen());
    EXPECT_TRUE(state().DataDb.isOpen());
    // A successful switch leaves only the dictionary and the data database open. The caller has to
    // run open_module, as below, to get tracking and archive back.
    EXPECT_FALSE(state().TrackingDb.isOpen());
    EXPECT_FALSE(state().ArchiveDb.isOpen());
    EXPECT_TRUE(open_module());
}

} // namespace
} // namespace shell::test
