/*
 * Opens recordsets of the table, dynaset and snapshot kinds over a small people table and checks
 * moving, reading, editing, finding and bookmarks, along with the error code for each misuse. Most
 * tests change rows through the recordset or through `db.Execute`, then read them again, often
 * through a second recordset, to tell a pending or copied value from a stored one. An edit runs
 * from Edit or AddNew through field assignments to Update or CancelUpdate. The last two tests
 * reopen one SELECT text while another connection changes the schema.
 */
#include "DaoTestSupport.h"

namespace platform::dao::test {
namespace {

// The literal ids, counts and ages in these tests rest on the three rows added here: ids 1 to 3
// with ages 30, 40 and 50. Another row here would break many of them.
class RecordsetTest : public DaoTest {
protected:
    RecordsetTest() {
        createPeople();
        addPerson(1, "Ames", "Ann", 30);
        addPerson(2, "Baker", "Bob", 40);
        addPerson(3, "Clark", "Cy", 50);
    }

    // Starts from the first record wherever the recordset stood, and leaves it at the end. On an
    // empty recordset MoveFirst raises, so call it only when there are rows.
    static std::vector<Variant> column(Recordset& rs, const std::string& name) {
        std::vector<Variant> values;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
            values.push_back(rs.Fields(name).Value());
        return values;
    }
};

// With no rows, BOF and EOF hold together, and even MoveFirst raises instead of doing nothing.
// Code that may meet an empty result has to test EOF before it moves.
TEST_F(RecordsetTest, EmptyRecordsetIsAtBothEnds) {
    db.Execute("DELETE FROM people");
    for (const auto type : {dbOpenTable, dbOpenDynaset, dbOpenSnapshot}) {
        auto rs = db.OpenRecordset("people", type);
        EXPECT_TRUE(rs.BOF());
        EXPECT_TRUE(rs.EOF_());
        EXPECT_EQ(rs.RecordCount(), 0);
        EXPECT_TRUE(raises(errors::noCurrentRecord, [&] { rs.MoveFirst(); }));
        EXPECT_TRUE(raises(errors::noCurrentRecord, [&] { rs.MoveNext(); }));
        EXPECT_TRUE(raises(errors::noCurrentRecord, [&] { rs.Fields("id").Value(); }));
    }
}

TEST_F(RecordsetTest, WalksBothWaysForEveryKind) {
    for (const auto type : {dbOpenTable, dbOpenDynaset, dbOpenSnapshot}) {
        auto rs = db.OpenRecordset("people", type);
        EXPECT_EQ(rs.Type(), type);
        // The full count is there straight after opening, without a move to the last record.
        EXPECT_EQ(rs.RecordCount(), 3);
        EXPECT_FALSE(rs.BOF());
        EXPECT_EQ(column(rs, "ID"), (std::vector<Variant>{1, 2, 3}));
        EXPECT_TRUE(rs.EOF_());
        // The walk has already stepped once past the last record, which is allowed and sets EOF.
        // Only a further step raises, and the same holds for BOF on the way back.
        EXPECT_TRUE(raises(errors::noCurrentRecord, [&] { rs.MoveNext(); }));
        std::vector<Variant> back;
        for (rs.MoveLast(); !rs.BOF(); rs.MovePrevious())
            back.push_back(rs.Fields(0).Value());
        EXPECT_EQ(back, (std::vector<Variant>{3, 2, 1}));
        EXPECT_TRUE(raises(errors::noCurrentRecord, [&] { rs.MovePrevious(); }));
    }
}

TEST_F(RecordsetTest, FieldsByNameWithoutCaseAndByPosition) {
    auto rs = db.OpenRecordset("SELECT lastname AS Surname, age FROM people ORDER BY id", dbOpenDynaset);
    EXPECT_EQ(rs.FieldCount(), 2);
    EXPECT_EQ(rs.Fields("SURNAME").Value(), Variant("Ames"));
    EXPECT_EQ(rs.Fields(1).Name(), "age");
    EXPECT_EQ(rs.Fields(1).Type(), FieldType::Integer);
    EXPECT_EQ(rs.Fields(0).Type(), FieldType::Text);
    // The size and type come from the table's column even though the query renames it.
    EXPECT_EQ(rs.Fields(0).Size(), 30);
    // Once renamed, the field answers to Surname only. With two fields the valid positions are 0
    // and 1, so 2 is refused as well.
    EXPECT_TRUE(raises(errors::itemNotFound, [&] { rs.Fields("lastname"); }));
    EXPECT_TRUE(raises(errors::itemNotFound, [&] { rs.Fields(2); }));
}

TEST_F(RecordsetTest, FieldsOfAJoinByTableAndName) {
    TableDef visits;
    visits.name = "VISITS";
    visits.fields = {{"id", FieldType::Long, 0, false, {}}, {"place", FieldType::Text, 20, false, {}}};
    db.CreateTable(visits);
    db.Execute("INSERT INTO VISITS VALUES (2, 'Clinic')");
    auto rs = db.OpenRecordset("SELECT * FROM people INNER JOIN VISITS ON VISITS.id = people.id", dbOpenSnapshot);
    ASSERT_EQ(rs.RecordCount(), 1);
    // Both tables have an id, so these fields carry the table's name in front, and the bare "id"
    // is refused below as ambiguous. Since place occurs in one table only, it is found with or
    // without the prefix.
    EXPECT_EQ(rs.Fields(0).Name(), "people.id");
    EXPECT_EQ(rs.Fields("VISITS.ID").Value(), Variant(2));
    EXPECT_EQ(rs.Fields("place").Value(), Variant("Clinic"));
    EXPECT_EQ(rs.Fields("Visits.Place").Value(), Variant("Clinic"));
    EXPECT_EQ(rs.Fields("lastname").Value(), Variant("Baker"));
    EXPECT_TRUE(raises(errors::itemNotFound, [&] { rs.Fields("id"); }));
}

TEST_F(RecordsetTest, NullAndEmptyTextStayApart) {
    // Row 4 has a null lastname and an empty firstname; row 5, added through the recordset, has
    // them the other way round. So both ways of writing are checked for both values.
    addPerson(4, Variant(), "");
    auto rs = db.OpenRecordset("people", dbOpenDynaset);
    rs.AddNew();
    rs.Fields("id") = 5;
    rs.Fields("lastname") = "";
    rs.Fields("firstname") = null;
    rs.Update();

    auto check = db.OpenRecordset("SELECT id, lastname, firstname FROM people WHERE id >= 4 ORDER BY id",
                                  dbOpenSnapshot);
    EXPECT_TRUE(check.Fields("lastname").Value().isNull());
    EXPECT_EQ(check.Fields("firstname").Value(), Variant(""));
    check.MoveNext();
    EXPECT_EQ(check.Fields("lastname").Value(), Variant(""));
    EXPECT_TRUE(check.Fields("firstname").Value().isNull());

    // The database itself must see the difference, not just the recordset. In row 4 the comparison
    // with '' gives NULL, which sum skips, so each count is 1.
    auto counts = db.OpenRecordset(
        "SELECT sum(lastname IS NULL) AS nulls, sum(lastname = '') AS empties FROM people", dbOpenSnapshot);
    EXPECT_EQ(counts.Fields("nulls").Value(), Variant(1));
    EXPECT_EQ(counts.Fields("empties").Value(), Variant(1));
}

// Writes one value of each kind through AddNew and reads it back. The blob holds a zero byte,
// which would cut it short if it were handled as a C string, and the note is far longer than the
// 255 that a Text field defaults to.
TEST_F(RecordsetTest, TypedValuesRoundTrip) {
    TableDef kinds;
    kinds.name = "kinds";
    kinds.fields = {{"flag", FieldType::Boolean, 0, false, {}},
                    {"stamp", FieldType::Date, 0, false, {}},
                    {"ratio", FieldType::Double, 0, false, {}},
                    {"picture", FieldType::LongBinary, 0, false, {}},
                    {"note", FieldType::Memo, 0, false, {}}};
    db.CreateTable(kinds);
    const DateTime when{2024, 3, 31, 23, 59, 58};
    auto rs = db.OpenRecordset("kinds", dbOpenTable);
    rs.AddNew();
    rs.Fields("flag") = true;
    rs.Fields("stamp") = when;
    rs.Fields("ratio") = 0.125;
    rs.Fields("picture") = Blob{0, 255, 7};
    rs.Fields("note") = std::string(5000, 'x');
    rs.Update();
    // The recordset opened with no rows, so it is moved onto the added one before reading.
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields("flag").Value(), Variant(true));
    EXPECT_EQ(rs.Fields("stamp").Value(), Variant(when));
    EXPECT_EQ(rs.Fields("ratio").Value(), Variant(0.125));
    EXPECT_EQ(rs.Fields("picture").Value(), Variant(Blob{0, 255, 7}));
    EXPECT_EQ(rs.Fields("note").Value().toString().size(), 5000u);
    // True is stored as the engine's -1, so statements written for it still match.
    EXPECT_EQ(db.Execute("UPDATE kinds SET ratio = 1 WHERE flag = -1 AND stamp = ?", {when}), 1);
}

TEST_F(RecordsetTest, WhereComparesTextWithoutCase) {
    // SQLite's `=` tells case apart unless the column's collation says otherwise, so "BAKER"
    // finding Baker depends on how the table was made.
    auto rs = db.OpenRecordset("SELECT * FROM people WHERE lastname = ?", dbOpenDynaset, {"BAKER"});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Fields("firstname").Value(), Variant("Bob"));
    EXPECT_EQ(db.OpenRecordset("SELECT * FROM people WHERE firstname LIKE 'c%'", dbOpenSnapshot).RecordCount(), 1);
}

TEST_F(RecordsetTest, EditUpdateAndCancel) {
    // The condition leaves ids 2 and 3, so the recordset starts on Baker, aged 40, and has a
    // record to move to and back from.
    auto rs = db.OpenRecordset("SELECT * FROM people WHERE age >= ? ORDER BY id", dbOpenDynaset, {40});
    ASSERT_TRUE(rs.Updatable());
    rs.Edit();
    EXPECT_EQ(rs.editMode(), EditMode::Edit);
    rs.Fields("age") = 41;
    // While an edit is open, reading the field gives the pending value, before anything is stored.
    EXPECT_EQ(rs.Fields("age").Value(), Variant(41));
    rs.Update();
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_EQ(rs.Fields("age").Value(), Variant(41));

    rs.Edit();
    rs.Fields("age") = 99;
    // Throws away the pending 99, so the field shows the stored 41 again.
    rs.CancelUpdate();
    EXPECT_EQ(rs.Fields("age").Value(), Variant(41));

    // Moving away drops an edit in progress.
    rs.Edit();
    rs.Fields("age") = 77;
    rs.MoveNext();
    rs.MovePrevious();
    EXPECT_EQ(rs.Fields("age").Value(), Variant(41));

    // The move ended the edit, so there is nothing left to store or cancel. Assigning to a field
    // without Edit or AddNew raises the same error.
    EXPECT_TRUE(raises(errors::updateWithoutEdit, [&] { rs.Update(); }));
    EXPECT_TRUE(raises(errors::updateWithoutEdit, [&] { rs.CancelUpdate(); }));
    EXPECT_TRUE(raises(errors::updateWithoutEdit, [&] { rs.Fields("age") = 1; }));
    // Reads through a separate recordset to prove that 41 reached the table and that 99 and 77 did
    // not.
    auto check = db.OpenRecordset("SELECT age FROM people WHERE id = 2", dbOpenSnapshot);
    EXPECT_EQ(check.Fields(0).Value(), Variant(41));
}

TEST_F(RecordsetTest, AddNewKeepsTheCurrentRecord) {
    auto rs = db.OpenRecordset("SELECT * FROM people ORDER BY id", dbOpenDynaset);
    // Moves to id 2 first, so that staying put can be told from jumping to the first or the new
    // record.
    rs.MoveNext();
    rs.AddNew();
    EXPECT_EQ(rs.editMode(), EditMode::Add);
    rs.Fields("id") = 10;
    rs.Fields("lastname") = "Dunn";
    rs.Update();
    EXPECT_EQ(rs.Fields("id").Value(), Variant(2));
    EXPECT_EQ(rs.RecordCount(), 4);
    // LastModified is the way to the new record, since Update leaves the current one in place. The
    // added record then turns out to be the last, and its age, never assigned, is null.
    rs.setBookmark(rs.LastModified());
    EXPECT_EQ(rs.Fields("lastname").Value(), Variant("Dunn"));
    EXPECT_TRUE(rs.Fields("age").Value().isNull());
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF_());
}

TEST_F(RecordsetTest, DeleteLeavesNoCurrentRecordUntilTheNextMove) {
    auto rs = db.OpenRecordset("people", dbOpenTable);
    rs.MoveNext();
    rs.Delete();
    // A deleted record has its own error, apart from noCurrentRecord, and deleting it a second
    // time raises it too.
    EXPECT_TRUE(raises(errors::recordDeleted, [&] { rs.Fields("id").Value(); }));
    EXPECT_TRUE(raises(errors::recordDeleted, [&] { rs.Delete(); }));
    // From the gap left by id 2 the next record is 3; nothing is skipped.
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("id").Value(), Variant(3));
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(column(rs, "id"), (std::vector<Variant>{1, 3}));
    EXPECT_EQ(db.OpenRecordset("people").RecordCount(), 2);
}

TEST_F(RecordsetTest, BookmarksReturnToTheirRecord) {
    // One source is a plain table, the other a join, which cannot be edited. Bookmarks have to
    // work for both.
    for (const auto* source : {"people", "SELECT p.lastname, q.age FROM people p JOIN people q ON q.id = p.id"}) {
        auto rs = db.OpenRecordset(source, dbOpenDynaset);
        rs.MoveNext();
        const auto mark = rs.Bookmark();
        const auto name = rs.Fields("lastname").Value();
        rs.MoveLast();
        EXPECT_NE(rs.Bookmark(), mark);
        rs.setBookmark(mark);
        EXPECT_EQ(rs.Fields("lastname").Value(), name) << source;
        EXPECT_EQ(rs.Bookmark(), mark);
        // A default-made bookmark belongs to no record and is refused.
        EXPECT_TRUE(raises(errors::invalidBookmark, [&] { rs.setBookmark(Bookmark()); }));
    }
    auto rs = db.OpenRecordset("people", dbOpenDynaset);
    rs.MoveLast();
    const auto last = rs.Bookmark();
    rs.Delete();
    // A bookmark does not outlive its record: once the row is deleted, going back to it raises.
    EXPECT_TRUE(raises(errors::invalidBookmark, [&] { rs.setBookmark(last); }));
    rs.MoveFirst();
    rs.MoveLast();
    // The MoveNext only steps past the last record, which is allowed. It is Bookmark that raises,
    // as there is no record to mark.
    EXPECT_TRUE(raises(errors::noCurrentRecord, [&] {
        rs.MoveNext();
        rs.Bookmark();
    }));
}

TEST_F(RecordsetTest, SnapshotIsACopyUntilRequery) {
    auto rs = db.OpenRecordset("SELECT * FROM people ORDER BY id", dbOpenSnapshot);
    EXPECT_FALSE(rs.Updatable());
    // Every way of changing rows is refused at its first call, before any field is assigned.
    EXPECT_TRUE(raises(errors::readOnly, [&] { rs.Edit(); }));
    EXPECT_TRUE(raises(errors::readOnly, [&] { rs.AddNew(); }));
    EXPECT_TRUE(raises(errors::readOnly, [&] { rs.Delete(); }));
    db.Execute("UPDATE people SET age = 0");
    addPerson(4, "Dunn", "Dee");
    // Both the changed age and the new row stay hidden: the snapshot still shows 30 and three rows
    // until it is queried again.
    EXPECT_EQ(rs.Fields("age").Value(), Variant(30));
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.Requery();
    EXPECT_EQ(rs.Fields("age").Value(), Variant(0));
    EXPECT_EQ(rs.RecordCount(), 4);
}

TEST_F(RecordsetTest, DynasetSeesChangedValuesAndRequeryFindsNewRows) {
    // A dynaset fixes which rows it has when it opens, here ids 2 and 3, but reads their values
    // from the table as it moves.
    auto rs = db.OpenRecordset("SELECT * FROM people WHERE age > ?", dbOpenDynaset, {35});
    EXPECT_EQ(rs.RecordCount(), 2);
    db.Execute("UPDATE people SET firstname = 'Robert' WHERE id = 2");
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields("firstname").Value(), Variant("Robert"));
    addPerson(4, "Dunn", "Dee", 60);
    // The new row's age of 60 fits the condition, yet it is not counted until Requery, which runs
    // with the same parameter, 35, and finds ids 2, 3 and 4.
    EXPECT_EQ(rs.RecordCount(), 2);
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), 3);
}

TEST_F(RecordsetTest, ReadOnlyKinds) {
    struct Case {
        std::string source;
        RecordsetType type;
        int options;
    };
    // The first four cannot be written because of their SQL: a join, a grouping, DISTINCT, and a
    // computed column with no field behind it. The last two could be, and are closed only by the
    // dbReadOnly option.
    const std::vector<Case> cases{
        {"SELECT p.id, q.age FROM people p JOIN people q ON q.id = p.id", dbOpenDynaset, 0},
        {"SELECT lastname, count(*) AS n FROM people GROUP BY lastname", dbOpenDynaset, 0},
        {"SELECT DISTINCT lastname FROM people", dbOpenDynaset, 0},
        {"SELECT age * 2 AS twice FROM people", dbOpenDynaset, 0},
        {"people", dbOpenTable, dbReadOnly},
        {"people", dbOpenDynaset, dbReadOnly},
    };
    for (const auto& c : cases) {
        auto rs = db.OpenRecordset(c.source, c.type, {}, c.options);
        EXPECT_FALSE(rs.Updatable()) << c.source;
        // Makes sure there is a current record, so that the error from Edit is about writing and
        // not about an empty result.
        EXPECT_GT(rs.RecordCount(), 0) << c.source;
        EXPECT_TRUE(raises(errors::readOnly, [&] { rs.Edit(); })) << c.source;
    }
}

TEST_F(RecordsetTest, OpenRefusals) {
    EXPECT_TRUE(raises(errors::tableNotFound, [&] { db.OpenRecordset("nosuch", dbOpenTable); }));
    EXPECT_TRUE(raises(errors::tableNotFound, [&] { db.OpenRecordset("nosuch", dbOpenDynaset); }));
    // The table kind takes a table's name, not a SELECT, and a statement that returns no rows
    // cannot be opened at all.
    EXPECT_TRUE(raises(errors::invalidOperation, [&] { db.OpenRecordset("SELECT * FROM people", dbOpenTable); }));
    EXPECT_TRUE(raises(errors::invalidOperation, [&] { db.OpenRecordset("DELETE FROM people", dbOpenDynaset); }));
    EXPECT_TRUE(raises(errors::tooFewParameters,
                       [&] { db.OpenRecordset("SELECT * FROM people WHERE id = ?", dbOpenSnapshot); }));
    // An option value that is not known is refused, not ignored.
    EXPECT_TRUE(raises(errors::invalidArgument, [&] { db.OpenRecordset("people", dbOpenDynaset, {}, 1); }));
    // A default-made recordset was never opened, and using it raises an error of its own instead
    // of crashing.
    Recordset never;
    EXPECT_TRUE(raises(errors::objectNotSet, [&] { never.MoveFirst(); }));
}

TEST_F(RecordsetTest, FindFirstAndNext) {
    addPerson(4, "Baker", "Bea", 20);
    auto rs = db.OpenRecordset("SELECT * FROM people ORDER BY id", dbOpenDynaset);
    // The search value is a parameter and ignores case, so "baker" finds ids 2 and 4.
    rs.FindFirst("lastname = ?", {"baker"});
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Fields("id").Value(), Variant(2));
    rs.FindNext("lastname = ?", {"baker"});
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Fields("id").Value(), Variant(4));
    // FindNext searches after the current record, so from id 4 there is nothing left. A failed
    // search leaves no current record; test NoMatch before reading a field.
    rs.FindNext("lastname = ?", {"baker"});
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_TRUE(raises(errors::noCurrentRecord, [&] { rs.Fields("id").Value(); }));
    // Searching needs more than a readable result: a join is refused even as a snapshot.
    auto joined = db.OpenRecordset("SELECT p.id FROM people p JOIN people q ON q.id = p.id", dbOpenSnapshot);
    EXPECT_TRUE(raises(errors::notSupported, [&] { joined.FindFirst("id = 1"); }));
}

} // namespace
} // namespace platform::dao::test

namespace platform::dao::test {

// A SELECT text opened again is worked out once while the schema stays as it is: each recordset
// has its own parameters and rows, and a field added meanwhile by another connection is there.
TEST_F(DaoTest, RecordsetsOfOneTextKeepTheirOwnRowsAndFollowTheSchema) {
    createPeople();
    addPerson(1, "Adams", "Ann");
    addPerson(2, "Baker", "Bob");
    const std::string text = "SELECT * FROM people WHERE id = ?";
    Recordset first = db.OpenRecordset(text, dbOpenDynaset, {1});
    // Both are open together with the same text but different parameters, so sharing the work on
    // the text must not mix their rows.
    Recordset second = db.OpenRecordset(text, dbOpenDynaset, {2});
    EXPECT_EQ(first.Fields("LASTNAME").Value().toString(), "Adams");
    EXPECT_EQ(second.Fields("lastname").Value().toString(), "Baker");
    second.Edit();
    second.Fields("firstname") = Variant("Bea");
    second.Update();
    first.Close();
    second.Close();

    Database other = OpenDatabase(path);
    other.AddField("people", {"town", FieldType::Text, 20, false, {}});
    other.Execute("UPDATE people SET town = 'Ames' WHERE id = 2");
    other.Close();
    Recordset again = db.OpenRecordset(text, dbOpenDynaset, {2});
    // The four original fields and town. A field list kept from the first opening would still say
    // 4.
    EXPECT_EQ(again.FieldCount(), 5);
    EXPECT_EQ(again.Fields("firstname").Value().toString(), "Bea");
    EXPECT_EQ(again.Fields("town").Value().toString(), "Ames");
}

// Inside a write transaction the schema is looked at afresh once: a field another connection added
// before the transaction began is there from its first recordset on, one added in it too, and the
// next transaction sees the other connection's next change.
TEST_F(DaoTest, AWriteTransactionSeesTheSchemaAsItBeganWithItsOwnChanges) {
    createPeople();
    addPerson(1, "Adams", "Ann");
    const std::string text = "SELECT * FROM people WHERE id = ?";
    // Opens the same text anew at each call, so what it returns is the schema as seen at that
    // moment.
    const auto fields = [&] {
        Recordset row = db.OpenRecordset(text, dbOpenDynaset, {1});
        std::vector<std::string> names;
        for (int index = 0; index < row.FieldCount(); ++index)
            names.push_back(row.Fields(index).Name());
        return names;
    };
    std::vector<std::string> expected{"id", "lastname", "firstname", "age"};
    // This first reading matters: it gives `db` something to keep, which the other connection's
    // change then makes out of date.
    EXPECT_EQ(fields(), expected);
    Database other = OpenDatabase(path);
    other.AddField("people", {"town", FieldType::Text, 20, false, {}});
    expected.push_back("town");
    db.BeginTrans();
    EXPECT_EQ(fields(), expected);
    // A transaction inside the first. The added field must be visible within it, after the inner
    // commit, and after the outer one.
    db.BeginTrans();
    db.AddField("people", {"street", FieldType::Text, 20, false, {}});
    expected.push_back("street");
    EXPECT_EQ(fields(), expected);
    db.CommitTrans();
    EXPECT_EQ(fields(), expected);
    db.CommitTrans();
    // SQLite lets one connection write at a time, so the other can add its field only now that the
    // outermost transaction has ended.
    other.AddField("people", {"zip", FieldType::Text, 5, false, {}});
    expected.push_back("zip");
    db.BeginTrans();
    EXPECT_EQ(fields(), expected);
    db.CommitTrans();
    other.Close();
}

} // namespace platform::dao::test
