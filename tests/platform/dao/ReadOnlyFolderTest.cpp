#include "DaoTestSupport.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace platform::dao::test {
namespace {

namespace fs = std::filesystem;

// Files in a folder that this process may not write to (root may write anywhere, so the checks run
// in a process of their own as the user nobody): they open for reading, and a change fails as on a
// read-only database. Both journal modes: a WAL file read without its shared-memory file beside it.
class ReadOnlyFolderTest : public DaoTest {
protected:
    ReadOnlyFolderTest()
    {
        createPeople();
        addPerson(1, "Adams", "Ann");
        db.Close();
        // A file of an older writer, in the rollback-journal mode.
        sqlite3* rollback = nullptr;
        EXPECT_EQ(sqlite3_open((folder / "ROLLBACK.MDB").c_str(), &rollback), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(rollback, "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (7);", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(rollback);
        fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    ~ReadOnlyFolderTest() override { fs::permissions(folder.path(), fs::perms::owner_all); }
};

int readAndRefuseChanges(const fs::path& wal, const fs::path& rollback)
{
    constexpr uid_t nobody = 65534;
    if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
        std::fputs("cannot become the user nobody\n", stderr);
        return 2;
    }
    try {
        Database people = OpenDatabase(wal);
        Recordset row = people.OpenRecordset("SELECT lastname FROM people", dbOpenSnapshot);
        if (!people.ReadOnly() || row.Fields("lastname").Value().toString() != "Adams") {
            std::fputs("the WAL file was not read as read-only\n", stderr);
            return 1;
        }
        row.Close();
        if (!raises(errors::readOnly, [&] { people.Execute("UPDATE people SET age = 3"); })) {
            std::fputs("a change of the WAL file was not refused as read-only\n", stderr);
            return 1;
        }
        Database numbers = OpenDatabase(rollback);
        Recordset value = numbers.OpenRecordset("SELECT x FROM t", dbOpenSnapshot);
        if (!numbers.ReadOnly() || value.Fields("x").Value().toString() != "7") {
            std::fputs("the rollback-journal file was not read as read-only\n", stderr);
            return 1;
        }
        value.Close();
        if (!raises(errors::readOnly, [&] { numbers.Execute("DELETE FROM t"); })) {
            std::fputs("a change of the rollback-journal file was not refused as read-only\n", stderr);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

TEST_F(ReadOnlyFolderTest, FilesOpenForReadingAndChangesFailAsReadOnly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int result = readAndRefuseChanges(path, folder / "ROLLBACK.MDB");
            std::fflush(stderr);
            ::_exit(result);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace platform::dao::test
