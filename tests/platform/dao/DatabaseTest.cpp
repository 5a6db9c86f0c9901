/*
 * Exercises platform::dao databases on real files: opening and creating, running statements,
 * transactions, read-only use, backup and the write-ahead log. Refusals are checked by exact error
 * number through raises. Tests on the DaoTest fixture start with an open, empty database, and
 * several open the same path a second time, because only another connection shows what was really
 * committed.
 */
#include "DaoTestSupport.h"

#include <fstream>

namespace platform::dao::test {
namespace {

namespace fs = std::filesystem;

TEST(OpenDatabaseTest, MissingFileFailsWithoutCreatingIt) {
    TempFolder folder;
    const auto missing = folder / "KESH.MDB";
    EXPECT_TRUE(raises(errors::fileNotFound, [&] { OpenDatabase(missing); }));
    EXPECT_TRUE(raises(errors::fileNotFound, [&] { OpenDatabase(missing, false, true); }));
    EXPECT_FALSE(fs::exists(missing));
    // A missing folder has a number of its own, apart from a missing file.
    EXPECT_TRUE(raises(errors::pathNotFound, [&] { OpenDatabase(folder / "nowhere" / "KESH.MDB"); }));
    // A folder given in place of a file counts as a file not found.
    EXPECT_TRUE(raises(errors::fileNotFound, [&] { OpenDatabase(folder.path()); }));
    // Looks at the whole folder, so a stray side file left by a failed opening would show as well.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(OpenDatabaseTest, FileThatIsNoDatabase) {
    TempFolder folder;
    const auto path = folder / "NOTES.MDB";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the file is opened.
    std::ofstream(path) << "This is a text file and not a database at all, long enough to have a header.\n";
    EXPECT_TRUE(raises(errors::unrecognizedFormat, [&] { OpenDatabase(path); }));
}

TEST(CreateDatabaseTest, RefusesToOverwrite) {
    TempFolder folder;
    const auto path = folder / "KESH.MDB";
    {
        // The block lets go of the database before the second attempt. The table made here is the
        // proof that the file was left alone: it is still the one table found below.
        Database db = CreateDatabase(path);
        db.Execute("CREATE TABLE kept (x INT)");
    }
    EXPECT_TRUE(raises(errors::databaseExists, [&] { CreateDatabase(path); }));
    EXPECT_EQ(OpenDatabase(path).TableDefs().size(), 1u);
    EXPECT_TRUE(raises(errors::pathNotFound, [&] { CreateDatabase(folder / "nowhere" / "NEW.MDB"); }));
}

TEST_F(DaoTest, HandlesNotOpenedOrClosed) {
    // A handle that was never opened and one that was closed fail with different numbers,
    // objectNotSet and objectInvalid.
    Database never;
    EXPECT_FALSE(never.isOpen());
    EXPECT_TRUE(raises(errors::objectNotSet, [&] { never.Execute("DELETE FROM x"); }));
    EXPECT_TRUE(raises(errors::objectNotSet, [&] { never.Close(); }));

    // Copies of a handle share one connection, so closing db closes the copy too.
    Database copy = db;
    db.Close();
    EXPECT_FALSE(copy.isOpen());
    EXPECT_TRUE(raises(errors::objectInvalid, [&] { copy.TableDefs(); }));
    EXPECT_TRUE(raises(errors::objectInvalid, [&] { db.Close(); }));
}

TEST_F(DaoTest, RecordsetKeepsItsDatabaseOpen) {
    createPeople();
    addPerson(1, "Ames", "Ann");
    Recordset rs;
    {
        // The only Database handle on this connection ends with the block; the recordset must keep
        // the connection alive to read the field below.
        Database other = OpenDatabase(path);
        rs = other.OpenRecordset("people", dbOpenDynaset);
    }
    EXPECT_EQ(rs.Fields("lastname").Value(), Variant("Ames"));
    rs.Close();
    EXPECT_TRUE(raises(errors::objectInvalid, [&] { rs.MoveNext(); }));
}

TEST_F(DaoTest, ExecuteBindsValuesAndCountsRows) {
    createPeople();
    addPerson(1, "O'Brien", "Pat", 40);
    addPerson(2, "Smith", "Ann", 30);
    addPerson(3, "smith", "Bob", 30);
    EXPECT_EQ(db.RecordsAffected(), 1);

    // Text compares without regard to case, so "SMITH" finds both Smith and smith and raises their
    // age from 30 to 31. The count at the end relies on that.
    EXPECT_EQ(db.Execute("UPDATE people SET age = age + 1 WHERE lastname = ?", {"SMITH"}, dbFailOnError), 2);
    EXPECT_EQ(db.RecordsAffected(), 2);
    EXPECT_EQ(db.Execute("DELETE FROM people WHERE lastname = ?", {"o'brien"}), 1);
    // No matching row is a result of 0, not an error.
    EXPECT_EQ(db.Execute("DELETE FROM people WHERE id = ?", {99}), 0);
    EXPECT_EQ(db.Execute("CREATE INDEX \"people.AGE\" ON people (age)"), 0);

    auto rs = db.OpenRecordset("SELECT count(*) AS n FROM people WHERE age = ?", dbOpenSnapshot, {31});
    EXPECT_EQ(rs.Fields("n").Value(), Variant(2));
}

TEST_F(DaoTest, ExecuteRefusals) {
    createPeople();
    struct Case {
        std::string sql;
        Params params;
        long number;
    };
    const std::vector<Case> cases{
        {"SELECT * FROM people", {}, errors::cannotExecuteSelect},
        {"BEGIN", {}, errors::invalidOperation},
        {"pragma journal_mode = delete", {}, errors::invalidOperation},
        {"ATTACH 'x.db' AS x", {}, errors::invalidOperation},
        {"DELETE FROM people; DELETE FROM people", {}, errors::trailingCharacters},
        {"DELETE FROM people WHERE id = ?", {}, errors::tooFewParameters},
        {"DELETE FROM people WHERE id = ?", {1, 2}, errors::tooFewParameters},
        {"DELETE FROM people WHERE id = :id", {1}, errors::invalidArgument},
        {"DELETE FROM people WHERE nosuchfield = 1", {}, errors::tooFewParameters},
        {"DELETE FROM nosuchtable", {}, errors::tableNotFound},
        {"DELETE people WHERE", {}, errors::syntaxError},
        {"INSERT INTO people (id) VALUES (NULL)", {}, errors::requiredField},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(raises(c.number, [&] { db.Execute(c.sql, c.params); })) << c.sql;
    // The last argument holds options, and a value that is not known is refused, not ignored.
    EXPECT_TRUE(raises(errors::invalidArgument, [&] { db.Execute("DELETE FROM people", {}, 1); }));
}

TEST_F(DaoTest, DuplicateKeyIs3022InEveryPath) {
    createPeople();
    addPerson(1, "Ames", "Ann");
    EXPECT_TRUE(raises(errors::duplicateKey, [&] { addPerson(1, "Other", "Person"); }));

    auto rs = db.OpenRecordset("people", dbOpenTable);
    rs.AddNew();
    rs.Fields("id") = 1;
    EXPECT_TRUE(raises(errors::duplicateKey, [&] { rs.Update(); }));
    rs.CancelUpdate();

    // Unique text keys ignore case, as the engine's did.
    db.CreateIndex("people", {"LOGIN", {{"lastname"}}, true, false});
    // The id 2 is free, so only the new index on lastname can refuse this row.
    EXPECT_TRUE(raises(errors::duplicateKey, [&] { addPerson(2, "AMES", "Bob"); }));
    EXPECT_EQ(db.OpenRecordset("people").RecordCount(), 1);
}

TEST_F(DaoTest, RolledBackTransactionLeavesNothing) {
    createPeople();
    db.BeginTrans();
    addPerson(1, "Ames", "Ann");
    auto rs = db.OpenRecordset("people", dbOpenDynaset);
    rs.AddNew();
    rs.Fields("id") = 2;
    rs.Update();
    // Inside the transaction its own connection sees both rows, the one from Execute and the one
    // saved through the recordset.
    EXPECT_EQ(db.OpenRecordset("people").RecordCount(), 2);
    db.Rollback();
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(db.OpenRecordset("people").RecordCount(), 0);
    // A second connection confirms that nothing reached the file either.
    EXPECT_EQ(OpenDatabase(path).OpenRecordset("people").RecordCount(), 0);
}

TEST_F(DaoTest, NestedTransactions) {
    createPeople();
    db.BeginTrans();
    addPerson(1, "Outer", "Kept");
    db.BeginTrans();
    addPerson(2, "Inner", "Dropped");
    EXPECT_EQ(db.transactionDepth(), 2);
    // Undoes only the inner level: row 2 goes, row 1 stays and the depth falls back to 1.
    db.Rollback();
    db.BeginTrans();
    addPerson(3, "Inner", "Kept");
    // Hands row 3 to the outer level; the second commit is the one that makes rows 1 and 3
    // permanent.
    db.CommitTrans();
    db.CommitTrans();
    auto rs = db.OpenRecordset("SELECT id FROM people ORDER BY id", dbOpenSnapshot);
    std::vector<Variant> ids;
    for (; !rs.EOF_(); rs.MoveNext())
        ids.push_back(rs.Fields(0).Value());
    EXPECT_EQ(ids, (std::vector<Variant>{1, 3}));

    EXPECT_TRUE(raises(errors::commitWithoutBegin, [&] { db.CommitTrans(); }));
    EXPECT_TRUE(raises(errors::commitWithoutBegin, [&] { db.Rollback(); }));
    // The depth is 0 again here, so exactly maxTransactionDepth levels fit and the next one is
    // refused.
    for (int level = 0; level < maxTransactionDepth; ++level)
        db.BeginTrans();
    EXPECT_TRUE(raises(errors::tooManyTransactions, [&] { db.BeginTrans(); }));
    while (db.transactionDepth() > 0)
        db.Rollback();
}

TEST_F(DaoTest, ClosingRollsBackAnOpenTransaction) {
    createPeople();
    db.BeginTrans();
    addPerson(1, "Ames", "Ann");
    // Closes with the transaction still open and no commit, so the row must be missing when the
    // file is opened again.
    db.Close();
    EXPECT_EQ(OpenDatabase(path).OpenRecordset("people").RecordCount(), 0);
}

TEST_F(DaoTest, ReadOnlyDatabase) {
    createPeople();
    addPerson(1, "Ames", "Ann");
    // The third argument asks for read-only use; db stays open for writing on the same file
    // meanwhile.
    Database reader = OpenDatabase(path, false, true);
    EXPECT_TRUE(reader.ReadOnly());
    EXPECT_TRUE(raises(errors::readOnly, [&] { reader.Execute("DELETE FROM people"); }));
    auto rs = reader.OpenRecordset("people", dbOpenDynaset);
    // The recordset opens and reads as usual although a dynaset was asked for; only the attempt to
    // edit fails.
    EXPECT_FALSE(rs.Updatable());
    EXPECT_TRUE(raises(errors::readOnly, [&] { rs.Edit(); }));
    EXPECT_EQ(rs.RecordCount(), 1);
}

TEST_F(DaoTest, BackupCopiesEverythingIntoANewFile) {
    createPeople();
    addPerson(1, "Ames", "Ann");
    const auto copy = folder / "BACKUP.MDB";
    db.backupTo(copy);
    // The copy holds the same data as the database, so only its owner may read or write it. The
    // mask keeps the nine permission bits and drops special ones such as set-group-id.
    EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    Database restored = OpenDatabase(copy);
    EXPECT_EQ(restored.TableDefs("people").indexes.size(), 2u);
    EXPECT_EQ(restored.OpenRecordset("people").Fields("lastname").Value(), Variant("Ames"));
    // Like CreateDatabase, a backup never replaces a file that exists.
    EXPECT_TRUE(raises(errors::databaseExists, [&] { db.backupTo(copy); }));
    EXPECT_TRUE(raises(errors::pathNotFound, [&] { db.backupTo(folder / "nowhere" / "B.MDB"); }));
}

// A commit without its checkpoint leaves the new pages in the write-ahead log, where every
// connection reads them; the file itself takes them at a later commit that checkpoints.
TEST_F(DaoTest, CommitsWithoutCheckpointKeepTheirPagesInTheLog) {
    db.Execute("CREATE TABLE notes (body TEXT)");
    const auto fileSize = [this] { return fs::file_size(path); };
    const auto addPages = [this](int rows) {
        db.BeginTrans();
        for (int i = 0; i < rows; ++i)
            db.Execute("INSERT INTO notes (body) VALUES (?)", {Variant(std::string(3000, 'x'))});
        db.CommitTrans();
    };
    const auto before = fileSize();
    // Zero switches the automatic checkpoint off, so the commit below stays in the log.
    db.setAutoCheckpoint(0);
    // 1500 rows of 3000 characters are about 4.5 million bytes, far too much to fit into free
    // space in the file unnoticed.
    addPages(1500);
    EXPECT_EQ(fileSize(), before);
    // The file has not grown, yet another connection counts the full 1500 rows, so it must be
    // reading the log.
    EXPECT_EQ(OpenDatabase(path).OpenRecordset("SELECT count(*) FROM notes", dbOpenSnapshot).Fields(0).Value().toInteger(),
              1500);

    db.setAutoCheckpoint(Database::defaultAutoCheckpoint);
    // One small commit is enough: the log is already past the default limit, so this commit moves
    // the earlier pages into the file as well.
    addPages(1);
    // The text alone takes 4,500,000 bytes, which makes a lower bound that does not depend on how
    // pages are filled.
    EXPECT_GT(fileSize(), before + 1500 * 3000);
    EXPECT_TRUE(raises(errors::invalidArgument, [&] { db.setAutoCheckpoint(-1); }));
}

TEST_F(DaoTest, NameAndVersion) {
    // The name is the full path the database was created with, not just the file name.
    EXPECT_EQ(db.Name(), path.string());
    EXPECT_EQ(db.Version(), "3.0");
}

} // namespace
} // namespace platform::dao::test
