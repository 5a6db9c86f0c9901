#include "DaoTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace platform::dao::test {
namespace {

// Two connections on one file, as two workstations on one data store.
class ConcurrencyTest : public DaoTest {
protected:
    ConcurrencyTest() {
        createPeople();
        addPerson(1, "Ames", "Ann", 30);
        addPerson(2, "Baker", "Bob", 40);
        other = OpenDatabase(path);
    }

    Database other;
};

bool isLock(const std::function<void()>& call) {
    try {
        call();
    } catch (const DaoError& e) {
        return e.isLock() && isLockError(e.number());
    }
    return false;
}

TEST_F(ConcurrencyTest, WriteTransactionOfAnotherConnectionTurnsWritesIntoLockErrors) {
    other.BeginTrans();
    other.Execute("UPDATE people SET age = 31 WHERE id = 1");

    EXPECT_TRUE(raises(errors::statementLocked, [&] { db.Execute("UPDATE people SET age = 41 WHERE id = 2"); }));
    EXPECT_TRUE(raises(errors::lockRefused, [&] { db.BeginTrans(); }));
    EXPECT_EQ(db.transactionDepth(), 0);

    auto rs = db.OpenRecordset("people", dbOpenTable);
    rs.setIndex("PrimaryKey");
    rs.Seek("=", 2);
    rs.Edit();
    rs.Fields("age") = 41;
    EXPECT_TRUE(raises(errors::recordLocked, [&] { rs.Update(); }));
    rs.CancelUpdate();
    rs.AddNew();
    rs.Fields("id") = 3;
    EXPECT_TRUE(raises(errors::saveLockedByUser, [&] { rs.Update(); }));
    rs.CancelUpdate();
    EXPECT_TRUE(raises(errors::tableInUse, [&] { db.AddField("people", {"extra", FieldType::Long, 0, false, {}}); }));
    EXPECT_TRUE(isLock([&] { db.Execute("DELETE FROM people"); }));

    // Readers do not wait for the writer, and see what it has committed so far.
    rs.Seek("=", 1);
    EXPECT_EQ(rs.Fields("age").Value(), Variant(30));

    other.CommitTrans();
    EXPECT_EQ(db.Execute("UPDATE people SET age = 41 WHERE id = 2"), 1);
    rs.Requery();
    rs.Seek("=", 1);
    EXPECT_EQ(rs.Fields("age").Value(), Variant(31));
}

TEST_F(ConcurrencyTest, RowChangedBehindTheRecordsetsBackIs3197) {
    auto rs = db.OpenRecordset("SELECT * FROM people WHERE id = ?", dbOpenDynaset, {1});
    rs.Edit();
    rs.Fields("firstname") = "Anne";
    other.Execute("UPDATE people SET age = 32 WHERE id = 1");
    EXPECT_TRUE(raises(errors::recordChanged, [&] { rs.Update(); }));
    EXPECT_FALSE(isLockError(errors::recordChanged));
    auto check = other.OpenRecordset("SELECT firstname, age FROM people WHERE id = 1", dbOpenSnapshot);
    EXPECT_EQ(check.Fields("firstname").Value(), Variant("Ann"));

    // Repeating the step: the edit now stands on the changed row, so it goes through and keeps the
    // other user's change to the fields it did not touch.
    EXPECT_EQ(rs.Fields("age").Value(), Variant(32));
    rs.Update();
    check.Requery();
    EXPECT_EQ(check.Fields("firstname").Value(), Variant("Anne"));
    EXPECT_EQ(check.Fields("age").Value(), Variant(32));

    // A change between a fresh Edit and its Update is caught again.
    rs.Edit();
    rs.Fields("age") = 33;
    other.Execute("UPDATE people SET age = 34 WHERE id = 1");
    EXPECT_TRUE(raises(errors::recordChanged, [&] { rs.Update(); }));
    rs.CancelUpdate();
    EXPECT_EQ(rs.Fields("age").Value(), Variant(34));
}

TEST_F(ConcurrencyTest, ChangeOnlyInCaseIsStillAChange) {
    auto rs = db.OpenRecordset("people", dbOpenTable);
    rs.Edit();
    rs.Fields("age") = 50;
    other.Execute("UPDATE people SET lastname = 'AMES' WHERE id = 1");
    EXPECT_TRUE(raises(errors::recordChanged, [&] { rs.Update(); }));
}

TEST_F(ConcurrencyTest, RowDeletedBehindTheRecordsetsBack) {
    auto rs = db.OpenRecordset("people", dbOpenDynaset);
    rs.Edit();
    rs.Fields("age") = 50;
    other.Execute("DELETE FROM people WHERE id = 1");
    EXPECT_TRUE(raises(errors::recordDeleted, [&] { rs.Update(); }));
    rs.CancelUpdate();
    EXPECT_TRUE(raises(errors::recordDeleted, [&] { rs.Fields("age").Value(); }));
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("id").Value(), Variant(2));
    EXPECT_TRUE(raises(errors::recordDeleted, [&] {
        rs.MovePrevious();
        rs.Edit();
    }));
}

TEST_F(ConcurrencyTest, ExclusiveUse) {
    other.Close();
    db.Close();
    Database alone = OpenDatabase(path, true);
    EXPECT_TRUE(raises(errors::fileInUse, [&] { OpenDatabase(path); }));
    alone.Close();
    Database shared = OpenDatabase(path);
    shared.OpenRecordset("people").MoveFirst();
    EXPECT_TRUE(raises(errors::fileInUse, [&] { OpenDatabase(path, true); }));
}

// Another process holds the write lock: our write fails at once with a lock number, never waits.
// The other process is this test program again, running only the holder below.
TEST_F(ConcurrencyTest, AnotherProcessHoldingTheWriteLock) {
    other.Close();
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    environment.push_back("DAO_TEST_HOLD=" + path.string());
    environment.push_back("DAO_TEST_READY=" + std::to_string(ready[1]));
    environment.push_back("DAO_TEST_RELEASE=" + std::to_string(release[0]));
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=ConcurrencyHelper.HoldWriteLock";
    char* argv[] = {program.data(), filter.data(), nullptr};

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    // Only the child writes "ready" and reads "release": if it dies, our read ends instead of waiting.
    close(ready[1]);
    close(release[0]);
    char byte = 0;
    const bool started = read(ready[0], &byte, 1) == 1;
    const bool locked = started && isLock([&] { db.Execute("UPDATE people SET age = 1"); });
    Variant seen;
    if (started)
        seen = db.OpenRecordset("SELECT age FROM people WHERE id = 1", dbOpenSnapshot).Fields("age").Value();
    const bool released = write(release[1], &byte, 1) == 1;
    int status = -1;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(release[1]);
    ASSERT_TRUE(started && released);
    EXPECT_TRUE(locked);
    EXPECT_EQ(seen, Variant(30));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(db.Execute("UPDATE people SET age = 1"), 2);
}

// The other process of the test above; does nothing when run on its own.
TEST(ConcurrencyHelper, HoldWriteLock) {
    const char* path = std::getenv("DAO_TEST_HOLD");
    if (path == nullptr)
        GTEST_SKIP() << "started by AnotherProcessHoldingTheWriteLock";
    const int ready = std::atoi(std::getenv("DAO_TEST_READY"));
    const int release = std::atoi(std::getenv("DAO_TEST_RELEASE"));
    Database holder = OpenDatabase(path);
    holder.BeginTrans();
    holder.Execute("UPDATE people SET age = 99");
    char byte = 'r';
    ASSERT_EQ(write(ready, &byte, 1), 1);
    ASSERT_EQ(read(release, &byte, 1), 1);
    holder.Rollback();
}

// Workstations that open a file at the same moment. The first to open a file nobody has open
// rebuilds its shared index from the log; the others wait for that rather than report a lock.
TEST(OpeningTogetherTest, ReadersOpeningAFileAtOnceAllReadIt) {
    TempFolder folder;
    const auto path = folder / "SHARED.MDB";
    constexpr int rows = 200;
    // A writer that ended without closing leaves its log full, so every opening rebuilds the index.
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        Database db = CreateDatabase(path);
        db.setAutoCheckpoint(0);
        db.Execute("CREATE TABLE t (x TEXT)");
        for (int i = 0; i < rows; ++i)
            db.Execute("INSERT INTO t (x) VALUES (?)", {Variant(std::string(4000, 'x'))});
        _exit(0);
    }
    int status = -1;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    constexpr int readers = 8;
    std::vector<pid_t> children;
    for (int r = 0; r < readers; ++r) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            for (int i = 0; i < 100; ++i) {
                try {
                    Database reader = OpenDatabase(path, false, true);
                    if (reader.OpenRecordset("SELECT count(*) AS n FROM t", dbOpenSnapshot).Fields("n").Value() !=
                        Variant(rows))
                        ++failures;
                    reader.Close();
                } catch (const DaoError&) {
                    ++failures;
                }
            }
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    int failed = 0;
    for (const pid_t child : children) {
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failed;
    }
    EXPECT_EQ(failed, 0) << "readers that failed to open or read the file";
}

TEST(LockNumbersTest, TheSetCallersTest) {
    for (const long number : {3009L, 3046L, 3146L, 3186L, 3187L, 3188L, 3211L, 3212L, 3218L, 3260L})
        EXPECT_TRUE(isLockError(number)) << number;
    for (const long number : {3197L, 3022L, 3021L, 0L})
        EXPECT_FALSE(isLockError(number)) << number;
    EXPECT_TRUE(DaoError(3260, "locked").isLock());
    EXPECT_EQ(DaoError(3022, "dup").description(), "dup");
}

} // namespace
} // namespace platform::dao::test
