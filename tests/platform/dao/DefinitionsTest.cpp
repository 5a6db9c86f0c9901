/*
 * Defines tables through the fixture's `db`, with CreateTable, AddField, CreateIndex or plain SQL,
 * and reads the definitions back with TableDefs to compare them with what was declared. The tests
 * pin down how defaults, sizes, key order and self-numbering keys come back, and which error code
 * a refused definition raises. After several refusals the whole table list is read again, to prove
 * that nothing half-made stayed behind. The last test uses a second connection to the same file,
 * so that a definition kept from an earlier read would show up as stale.
 */
#include "DaoTestSupport.h"

namespace platform::dao::test {
namespace {

// Keeps the order of the list, so one comparison checks both which tables there are and how they
// are ordered.
std::vector<std::string> names(const std::vector<TableDef>& tables) {
    std::vector<std::string> result;
    for (const auto& table : tables)
        result.push_back(table.name);
    return result;
}

// Declares a table, adds one field and one index afterwards, then compares what is read back. The
// later calls spell the name "patients" and "PATIENTS", so they also show that table names are
// matched without regard to case.
TEST_F(DaoTest, DefinitionsInDeclarationOrder) {
    TableDef patients;
    patients.name = "Patients";
    // The third member is the size. Only vel_patid gives one, 12; the zeros leave it to the type,
    // and the expected list below holds what they turn into.
    patients.fields = {{"vel_patid", FieldType::Text, 12, true, {}},
                       {"lastname", FieldType::Text, 0, false, {}},
                       {"deleted", FieldType::Boolean, 0, false, false},
                       {"visits", FieldType::Long, 0, false, 0},
                       {"weight", FieldType::Double, 0, false, {}},
                       {"born", FieldType::Date, 0, false, {}},
                       {"notes", FieldType::Memo, 0, false, "it's"},
                       {"code", FieldType::Integer, 0, false, {}},
                       {"grade", FieldType::Byte, 0, false, {}},
                       {"fee", FieldType::Currency, 0, false, 1.5},
                       {"ratio", FieldType::Single, 0, false, {}},
                       {"scan", FieldType::LongBinary, 0, false, {}}};
    // The last two flags are unique and primary, in that order. PRIMKEY is declared second on
    // purpose, because reading must move it to the front. The `true` beside born makes that key
    // field descending.
    patients.indexes = {{"NAME", {{"lastname"}, {"born", true}}, false, false},
                        {"PRIMKEY", {{"vel_patid"}}, true, true},
                        {"CODE", {{"code"}}, true, false}};
    db.CreateTable(patients);
    // Alpha sorts before Patients but is created after it, so a list ordered by name would fail
    // the check below.
    db.CreateTable({"Alpha", {{"a", FieldType::Long, 0, false, {}}}, {}, false});
    db.AddField("patients", {"added", FieldType::Text, 5, false, {}});
    db.CreateIndex("PATIENTS", {"ADDED", {{"added"}}, false, false});

    EXPECT_EQ(names(db.TableDefs()), (std::vector<std::string>{"Patients", "Alpha"}));
    const TableDef read = db.TableDefs("patients");
    EXPECT_FALSE(read.system);
    // Twelve declared fields and the added one make 13. This must be an ASSERT, since the loop
    // below indexes `read.fields` up to that count.
    ASSERT_EQ(read.fields.size(), 13u);
    struct Expected {
        std::string name;
        FieldType type;
        int size;
        bool required;
        Variant defaultValue;
    };
    // Sizes as read back: a Text declared with 0 becomes 255, a Long 4 and a Boolean 1, while Memo
    // and LongBinary stay 0. Text with its own size keeps it, as 12 and 5 show.
    const std::vector<Expected> fields{
        {"vel_patid", FieldType::Text, 12, true, {}},   {"lastname", FieldType::Text, 255, false, {}},
        {"deleted", FieldType::Boolean, 1, false, false}, {"visits", FieldType::Long, 4, false, 0},
        {"weight", FieldType::Double, 8, false, {}},    {"born", FieldType::Date, 8, false, {}},
        {"notes", FieldType::Memo, 0, false, "it's"},   {"code", FieldType::Integer, 2, false, {}},
        {"grade", FieldType::Byte, 1, false, {}},       {"fee", FieldType::Currency, 8, false, 1.5},
        {"ratio", FieldType::Single, 4, false, {}},     {"scan", FieldType::LongBinary, 0, false, {}},
        {"added", FieldType::Text, 5, false, {}},
    };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(read.fields[i].name, fields[i].name);
        EXPECT_EQ(read.fields[i].type, fields[i].type) << fields[i].name;
        EXPECT_EQ(read.fields[i].size, fields[i].size) << fields[i].name;
        EXPECT_EQ(read.fields[i].required, fields[i].required) << fields[i].name;
        EXPECT_EQ(read.fields[i].defaultValue, fields[i].defaultValue) << fields[i].name;
    }

    // The primary key first, then the indexes as they were declared.
    ASSERT_EQ(read.indexes.size(), 4u);
    EXPECT_EQ(read.indexes[0].name, "PRIMKEY");
    EXPECT_TRUE(read.indexes[0].primary && read.indexes[0].unique);
    EXPECT_EQ(read.indexes[1].name, "NAME");
    ASSERT_EQ(read.indexes[1].fields.size(), 2u);
    EXPECT_EQ(read.indexes[1].fields[1].name, "born");
    EXPECT_TRUE(read.indexes[1].fields[1].descending);
    EXPECT_FALSE(read.indexes[1].unique || read.indexes[1].primary);
    EXPECT_EQ(read.indexes[2].name, "CODE");
    EXPECT_TRUE(read.indexes[2].unique);
    EXPECT_EQ(read.indexes[3].name, "ADDED");

    // Defaults apply to rows added without them.
    db.Execute("INSERT INTO Patients (vel_patid) VALUES (?)", {"P1"});
    auto rs = db.OpenRecordset("Patients", dbOpenTable);
    // The values come back typed: a Variant holding false, not a number. The quote in "it's" shows
    // that a text default survives being written into the table's SQL.
    EXPECT_EQ(rs.Fields("deleted").Value(), Variant(false));
    EXPECT_EQ(rs.Fields("notes").Value(), Variant("it's"));
    EXPECT_EQ(rs.Fields("fee").Value(), Variant(1.5));
}

// Here the definitions have to be worked out from a table that CreateTable never saw.
TEST_F(DaoTest, TablesMadeBySqlAreListedToo) {
    db.Execute("CREATE TABLE counters (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT UNIQUE)");
    db.Execute("INSERT INTO counters (name) VALUES ('a')");
    const auto tables = db.TableDefs();
    // AUTOINCREMENT makes SQLite add its own sqlite_sequence table, which is listed too but marked
    // as a system table.
    ASSERT_EQ(names(tables), (std::vector<std::string>{"counters", "sqlite_sequence"}));
    EXPECT_TRUE(tables[1].system);
    const auto& indexes = tables[0].indexes;
    ASSERT_EQ(indexes.size(), 2u);
    // The key was declared without a name and is reported as "PrimaryKey". The second index is the
    // one that UNIQUE on name brings with it.
    EXPECT_EQ(indexes[0].name, "PrimaryKey");
    EXPECT_TRUE(indexes[0].primary);
    EXPECT_EQ(indexes[0].fields.front().name, "id");
    EXPECT_TRUE(indexes[1].unique);
    EXPECT_EQ(tables[0].fields[1].type, FieldType::Text);
    EXPECT_TRUE(tables[0].fields[0].autoIncrement);

    auto rs = db.OpenRecordset("counters", dbOpenTable);
    // The reported name has to work as an index for Seek as well, although the SQL never mentioned
    // it.
    rs.setIndex("PrimaryKey");
    rs.Seek("=", 1);
    EXPECT_EQ(rs.Fields("name").Value(), Variant("a"));
}

TEST_F(DaoTest, ASelfNumberingKeyNumbersTheRowsAddedWithoutIt) {
    // The sixth member of a field, here `true`, makes arc_id number itself. The table has one
    // index, the primary key, on that field alone.
    TableDef archives{"ARCHIVES",
                      {{"arc_id", FieldType::Long, 0, false, {}, true}, {"ArcName", FieldType::Text, 8, true, {}}},
                      {{"ARCINDEX", {{"arc_id"}}, true, true}},
                      false};
    db.CreateTable(archives);
    for (const auto* name : {"first", "second", "third"})
        db.Execute("INSERT INTO ARCHIVES (ArcName) VALUES (?)", {name});
    db.Execute("DELETE FROM ARCHIVES WHERE arc_id = 3");
    auto rs = db.OpenRecordset("ARCHIVES", dbOpenTable);
    // arc_id is left unset, so the number must come from the table. The inserts gave 1, 2 and 3,
    // and 3 was deleted; taking the highest number left plus one would give 3 again, but 4 is
    // expected.
    rs.AddNew();
    rs.Fields("ArcName") = "fourth";
    rs.Update();
    // Walking by the key index puts the numbers in ascending order, whatever order the rows were
    // opened in.
    rs.setIndex("ARCINDEX");
    std::vector<Variant> numbers;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        numbers.push_back(rs.Fields("arc_id").Value());
    // A number once given is not given again.
    EXPECT_EQ(numbers, (std::vector<Variant>{1, 2, 4}));

    const TableDef read = db.TableDefs("archives");
    EXPECT_TRUE(read.fields[0].autoIncrement);
    EXPECT_EQ(read.fields[0].type, FieldType::Long);
    EXPECT_FALSE(read.fields[1].autoIncrement);
    // The key is listed once and under its declared name, not as "PrimaryKey" and not with a
    // second index beside it.
    ASSERT_EQ(read.indexes.size(), 1u);
    EXPECT_EQ(read.indexes[0].name, "ARCINDEX");
    EXPECT_TRUE(read.indexes[0].primary);

    // Only a Long that is the whole primary key numbers itself.
    const FieldDef counter{"n", FieldType::Long, 0, false, {}, true};
    const FieldDef other{"x", FieldType::Long, 0, false, {}};
    // Each table breaks the rule in one way: t1 numbers a Text, t2 has no primary key, t3 has a
    // key of two fields, t4 has its key on the other field, and t5 gives the numbering field a
    // default of 7.
    const std::vector<TableDef> refused{
        {"t1", {{"n", FieldType::Text, 5, false, {}, true}}, {{"pk", {{"n"}}, true, true}}, false},
        {"t2", {counter, other}, {}, false},
        {"t3", {counter, other}, {{"pk", {{"n"}, {"x"}}, true, true}}, false},
        {"t4", {counter, other}, {{"pk", {{"x"}}, true, true}}, false},
        {"t5", {{"n", FieldType::Long, 0, false, 7, true}}, {{"pk", {{"n"}}, true, true}}, false},
    };
    for (const auto& table : refused)
        EXPECT_TRUE(raises(errors::invalidArgument, [&] { db.CreateTable(table); })) << table.name;
    // A field added to an existing table cannot be its whole primary key, so a self-numbering one
    // is refused here too.
    EXPECT_TRUE(raises(errors::invalidArgument, [&] { db.AddField("ARCHIVES", counter); }));
    EXPECT_EQ(db.TableDefs().size(), 2u) << "ARCHIVES and SQLite's own sequence table";
}

// SQLite keeps index names unique across a whole database, yet two tables here each have an index
// called "code". The name read back must be the declared one.
TEST_F(DaoTest, IndexNamesArePerTable) {
    for (const auto* table : {"icd9diag", "icd9proc"})
        db.CreateTable({table, {{"code", FieldType::Text, 8, false, {}}}, {{"code", {{"code"}}, false, false}}, false});
    EXPECT_EQ(db.TableDefs("icd9proc").indexes.at(0).name, "code");
    // "CODE" clashes with "code" in the same table, as case does not count. The next line shows
    // that a primary key cannot be added to a table that already exists.
    EXPECT_TRUE(raises(errors::indexExists, [&] { db.CreateIndex("icd9diag", {"CODE", {{"code"}}, false, false}); }));
    EXPECT_TRUE(raises(errors::notSupported, [&] { db.CreateIndex("icd9diag", {"pk", {{"code"}}, true, true}); }));
    EXPECT_TRUE(raises(errors::itemNotFound, [&] { db.CreateIndex("icd9diag", {"x", {{"nofield"}}, false, false}); }));
    EXPECT_TRUE(raises(errors::itemNotFound, [&] { db.CreateIndex("nosuch", {"x", {{"code"}}, false, false}); }));
    EXPECT_TRUE(raises(errors::itemNotFound, [&] { db.TableDefs("nosuch"); }));
}

TEST_F(DaoTest, UnsafeNamesAreRefusedAndNothingIsCreated) {
    // Empty, quoted, with a semicolon, a dot or a leading space, and one that fails by length
    // alone: 65 letters that would otherwise be fine.
    const std::vector<std::string> bad{"", "a\"b", "x; DROP TABLE y", "a.b", "a'b", " lead", std::string(65, 'a')};
    // Every bad name is tried as a table name and as a field name, besides the two helper
    // functions, so neither path into the SQL can skip the check.
    for (const auto& name : bad) {
        EXPECT_FALSE(isSafeName(name)) << name;
        EXPECT_TRUE(raises(errors::invalidName, [&] { quoteName(name); })) << name;
        EXPECT_TRUE(raises(errors::invalidName, [&] {
            db.CreateTable({name, {{"a", FieldType::Long, 0, false, {}}}, {}, false});
        })) << name;
        EXPECT_TRUE(raises(errors::invalidName, [&] {
            db.CreateTable({"t", {{name, FieldType::Long, 0, false, {}}}, {}, false});
        })) << name;
    }
    // Inner spaces, digits, `$`, `#` and `-` are allowed, and quoting adds only the surrounding
    // double quotes.
    for (const auto* good : {"KESH", "kesh_d100", "Order Details", "ICD9DIAG", "a$#-1"})
        EXPECT_EQ(quoteName(good), "\"" + std::string(good) + "\"");
    EXPECT_TRUE(db.TableDefs().empty());
}

TEST_F(DaoTest, FailedCreateTableLeavesNothing) {
    TableDef broken;
    broken.name = "broken";
    broken.fields = {{"a", FieldType::Long, 0, false, {}}};
    // The first index is valid and the second names a field that does not exist, so a table made
    // before the fault is noticed must be gone again.
    broken.indexes = {{"ok", {{"a"}}, false, false}, {"bad", {{"nofield"}}, false, false}};
    EXPECT_TRUE(raises(errors::itemNotFound, [&] { db.CreateTable(broken); }));
    broken.indexes = {{"one", {{"a"}}, false, true}, {"two", {{"a"}}, false, true}};
    EXPECT_TRUE(raises(errors::invalidArgument, [&] { db.CreateTable(broken); }));
    // "A" repeats "a" once case is ignored. The indexes are cleared so that the repeated field is
    // the only fault left.
    broken.fields.push_back({"A", FieldType::Text, 0, false, {}});
    broken.indexes.clear();
    EXPECT_TRUE(raises(errors::invalidArgument, [&] { db.CreateTable(broken); }));
    EXPECT_TRUE(db.TableDefs().empty());
    createPeople();
    TableDef again;
    again.name = "PEOPLE";
    again.fields = {{"x", FieldType::Long, 0, false, {}}};
    // "PEOPLE" clashes with the existing "people". This comes back as the general error, not as an
    // invalid argument like the faults above.
    EXPECT_TRUE(raises(errors::generalError, [&] { db.CreateTable(again); }));
}

} // namespace
} // namespace platform::dao::test

namespace platform::dao::test {

// Definitions are read once for each version of the schema: a field added by another connection,
// one added here and one whose adding was rolled back are each seen as they are now.
TEST_F(DaoTest, DefinitionsFollowEveryChangeOfTheSchema) {
    createPeople();
    const auto fieldNames = [](const TableDef& table) {
        std::vector<std::string> names;
        for (const auto& field : table.fields)
            names.push_back(field.name);
        return names;
    };
    const std::vector<std::string> first{"id", "lastname", "firstname", "age"};
    EXPECT_EQ(fieldNames(db.TableDefs("people")), first);

    // A second connection to the same file: its change reaches `db` only through the file, not
    // through any call on `db`.
    Database other = OpenDatabase(path);
    other.AddField("people", {"town", FieldType::Text, 20, false, {}});
    std::vector<std::string> withTown = first;
    withTown.push_back("town");
    EXPECT_EQ(fieldNames(db.TableDefs("people")), withTown);
    Recordset row = db.OpenRecordset("SELECT * FROM people", dbOpenDynaset);
    EXPECT_EQ(row.FieldCount(), 5);
    row.Close();

    db.BeginTrans();
    db.AddField("people", {"street", FieldType::Text, 20, false, {}});
    // Inside the transaction the uncommitted field is already visible to the connection that added
    // it.
    EXPECT_EQ(fieldNames(db.TableDefs("people")).back(), "street");
    db.Rollback();
    EXPECT_EQ(fieldNames(db.TableDefs("people")), withTown);
    // The other connection's next change gets the version number the rollback gave back.
    other.AddField("people", {"zip", FieldType::Text, 5, false, {}});
    // If the version stood at 5 with town, adding street made it 6, the rollback returned it to 5,
    // and zip makes it 6 again. Definitions kept from the transaction under 6 would wrongly end in
    // "street".
    EXPECT_EQ(fieldNames(db.TableDefs("people")).back(), "zip");
    other.Close();
}

} // namespace platform::dao::test
