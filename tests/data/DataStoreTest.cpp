// The data store and the other database files the build makes: the storage tables agree with
// the dictionary's split of the variables column by column, a fresh data store has its one
// administrator, and every file opens with SQLite.

#include "GeneratedFiles.h"
#include "SqliteReader.h"

#include "data/tool/DataBuild.h"
#include "data/tool/DataError.h"
#include "shell/PasswordHash.h"

#include "platform/dao/dao.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace dao = platform::dao;
using datatest::Row;
using datatest::SqliteReader;

std::string upper(std::string s)
{
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

TEST(GeneratedFiles, EveryFileOpensWithSqlite)
{
    std::vector<fs::path> files;
    for (const char* name : {"KESHDICT.MDB", "FILES.MDB", "EXPORT.MDB", "ICD9.MDB"})
        files.push_back(datatest::appFolder() / name);
    for (const char* name : {"KESH.MDB", "KESHTRACK.MDB", "KESHARCH.MDB"})
        files.push_back(datatest::dataStoreFolder() / name);
    for (const fs::path& file : files) {
        const SqliteReader db(file);
        EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok") << file;
        // The integrity check alone isn't enough, since SQLite takes an empty file for a sound
        // database; at least one table must be there.
        EXPECT_NE(db.value("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "0") << file;
    }
    for (const char* name : {"dictionary.xml", "WHATSNEW.TXT"})
        EXPECT_GT(fs::file_size(datatest::appFolder() / name), 0U) << name;
}

// The check the program makes at start-up that the data store agrees with the dictionary: the
// variables of the module's screen sets in screen-set, screen and view order, each placed once,
// stored ones only, fill the main table after QID and then the split tables after QID, REABSTRA,
// at most `size` columns each, every column name equal to the variable's name in upper case.
void expectStorageAgrees(const fs::path& dictionaryFile, const fs::path& storeFile, int size)
{
    const SqliteReader dictionary(dictionaryFile);
    const SqliteReader store(storeFile);
    // The inner joins give a variable once for each view that shows it, so repeats are expected
    // and the loop below drops them. "order" is quoted because it is an SQL keyword.
    const std::vector<Row> fields = dictionary.rows(
        "SELECT master.fieldname, fieldlen, edittype, master.pcfile FROM MASTER "
        "INNER JOIN VIEWS ON MASTER.FIELDNAME = VIEWS.FIELDNAME "
        "INNER JOIN SCREENS ON VIEWS.SCREENNAME = SCREENS.SCREENNAME "
        "INNER JOIN SCREENSETS ON SCREENS.SCREENSETNAME = SCREENSETS.SCREENSETNAME "
        "WHERE screensets.modulename = 'KESH' "
        "ORDER BY screensets.\"order\", screens.\"order\", views.\"order\"");
    ASSERT_FALSE(fields.empty());
    std::string table = "KESH";
    int split = 0;
    std::vector<std::string> columns = store.columns(table);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns[0], "QID");
    // next is the index of the column that the coming variable must fill. It starts behind QID,
    // which also counts as placed, so a screen that shows QID doesn't claim a second column.
    std::size_t next = 1;
    std::set<std::string> placed = {"QID"};
    for (const Row& f : fields) {
        const std::string name = upper(f[0].value_or(""));
        // A length of 0 or NULL marks a variable that isn't stored. For one shown on several
        // screens the first place counts.
        if (f[1].value_or("0") == "0" || placed.count(name))
            continue;
        placed.insert(name);
        if (f[2] == "3" || f[2] == "5") {
            // A grid keeps its own list table and takes no place in the main tables.
            EXPECT_EQ(f[3].value_or("").rfind("KESHML", 0), 0U) << name;
            continue;
        }
        // A new table is begun only when another variable needs room, so a table filled exactly by
        // the last variable has no empty successor. With size 60 the main table takes QID and 59
        // variables, KESHS1 its two keys and 58 more.
        if (next == static_cast<std::size_t>(size)) {
            EXPECT_EQ(columns.size(), static_cast<std::size_t>(size)) << table;
            table = "KESHS" + std::to_string(++split);
            columns = store.columns(table);
            // This has to stop the helper, not just report, because the next two lines read
            // columns 0 and 1. It ends only this helper; the calling test goes on.
            ASSERT_GE(columns.size(), 2U) << table;
            EXPECT_EQ(columns[0], "QID");
            EXPECT_EQ(columns[1], "REABSTRA");
            // Two key columns precede the variables in a split table, against one in the main
            // table.
            next = 2;
        }
        ASSERT_LT(next, columns.size()) << table << " lacks " << name;
        EXPECT_EQ(columns[next], name) << table << " column " << next;
        EXPECT_EQ(f[3].value_or(""), table) << "compiled pcfile of " << name;
        ++next;
    }
    // The last table must end exactly where the variables do; a leftover column would belong to no
    // variable.
    EXPECT_EQ(next, columns.size()) << table << " has columns beyond the variables";
    EXPECT_TRUE(store.columns("KESHS" + std::to_string(split + 1)).empty()) << "no further split table";
}

TEST(GeneratedFiles, StorageTablesAgreeWithTheDictionaryColumnByColumn)
{
    expectStorageAgrees(datatest::appFolder() / "KESHDICT.MDB", datatest::dataStoreFolder() / "KESH.MDB", 250);
}

TEST(GeneratedFiles, ASmallerTableSizeSplitsTheVariablesOverSplitTables)
{
    // The same module with MAXFIELDS 60: the variables run on into KESHS1, KESHS2 ...
    const fs::path data = datatest::scratchFolder("small");
    // The whole source is copied because SYSTEM.tsv is changed below; the original must stay as it
    // is for the other tests.
    fs::copy(QUILLET_DATA_SOURCE, data, fs::copy_options::recursive);
    const fs::path system = data / "dictionary" / "SYSTEM.tsv";
    // Reading inside a lambda closes the input stream before the same file is opened again and
    // truncated.
    std::string text = [&] {
        std::ifstream in(system);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // The 9 is the length of "TRACKING;", which is put back behind the new entry. If the text
    // isn't in the file, replace throws and the test fails here.
    text.replace(text.find("TRACKING;"), 9, "MAXFIELDS:60;TRACKING;");
    // The unnamed stream is flushed and closed at the end of this statement, so the reading below
    // finds the complete file.
    std::ofstream(system, std::ios::trunc) << text;
    databuild::Module module{databuild::ModuleText::read(data), {}};
    // The layout is computed from the text just read, and must be filled in before the module is
    // handed to the two writers.
    module.layout = databuild::computeModuleLayout(module.text.dictionary, "KESH");
    const fs::path folder = datatest::scratchFolder("small-files");
    databuild::writeDictionary(module, folder / "KESHDICT.MDB");
    databuild::createDataStore(module, folder, {"ADMIN", "pass1"});
    expectStorageAgrees(folder / "KESHDICT.MDB", folder / "KESH.MDB", 60);
    // A full first split table shows that the limit of 60 really took effect: two keys and 58
    // variables, with enough variables to reach its end.
    EXPECT_EQ(SqliteReader(folder / "KESH.MDB").columns("KESHS1").size(), 60U);
}

TEST(GeneratedFiles, TheDeriveTableHoldsTheDeriveScreen)
{
    const SqliteReader dictionary(datatest::appFolder() / "KESHDICT.MDB");
    const SqliteReader store(datatest::dataStoreFolder() / "KESH.MDB");
    // The derived variables have a table of their own, with the two case keys first and then the
    // screen's stored variables in view order. The vectors are compared whole, so order and number
    // count too.
    std::vector<std::string> expected = {"QID", "REABSTRA"};
    for (const Row& r : dictionary.rows("SELECT master.fieldname, master.pcfile FROM VIEWS INNER JOIN MASTER ON "
                                        "VIEWS.FIELDNAME = MASTER.FIELDNAME WHERE screenname = 'keshderiv' "
                                        "AND fieldlen > 0 ORDER BY views.\"order\"")) {
        expected.push_back(upper(*r[0]));
        EXPECT_EQ(r[1], "DERIVE");
    }
    EXPECT_EQ(store.columns("DERIVE"), expected);
}

TEST(GeneratedFiles, TheMedicationGridHasItsListTable)
{
    const SqliteReader dictionary(datatest::appFolder() / "KESHDICT.MDB");
    const SqliteReader store(datatest::dataStoreFolder() / "KESH.MDB");
    // A row of the grid is known by its case (QID, REABSTRA), its number in MULTCNT and the grid
    // variable; the grid's own columns follow in the order of MULTVIEWS.
    std::vector<std::string> expected = {"QID", "REABSTRA", "MULTCNT", "KESHMEDS"};
    for (const Row& r : dictionary.rows("SELECT MULTVIEWS.fieldname, MASTER.pcfile, MASTER.multchild, "
                                        "MULTVIEWS.screenname FROM MULTVIEWS INNER JOIN MASTER ON "
                                        "MULTVIEWS.fieldname = MASTER.fieldname WHERE parentfield = 'KESHMEDS' "
                                        "ORDER BY MULTVIEWS.\"order\"")) {
        expected.push_back(upper(*r[0]));
        EXPECT_EQ(r[1], "KESHML1") << *r[0];
        // -1 is the dictionary's yes in these flag columns and 0 its no, as the checks on the grid
        // variable below show.
        EXPECT_EQ(r[2], "-1") << *r[0] << " is a grid column";
        EXPECT_EQ(r[3], "medical") << *r[0];
    }
    EXPECT_EQ(store.columns("KESHML1"), expected);
    const std::vector<Row> grid = dictionary.rows(
        "SELECT MASTER.pcfile, MASTER.multchild, VIEWS.Multiple FROM MASTER INNER JOIN VIEWS ON "
        "MASTER.fieldname = VIEWS.fieldname WHERE MASTER.fieldname = 'KESHMEDS'");
    ASSERT_EQ(grid.size(), 1U);
    EXPECT_EQ(grid[0][0], "KESHML1");
    EXPECT_EQ(grid[0][1], "0") << "the grid variable is no column of itself";
    EXPECT_EQ(grid[0][2], "-1") << "the grid's view is marked as a grid's";
    // Just one view in the whole dictionary is marked, so the medication grid is the only grid. A
    // second one would need a test like this for its own list table.
    EXPECT_EQ(dictionary.rows("SELECT fieldname FROM VIEWS WHERE Multiple <> 0").size(), 1U);
    // The row number is part of the key: two rows of one case may not share it.
    const std::vector<Row> key = store.rows("SELECT name FROM pragma_index_list('KESHML1') WHERE \"unique\" = 1");
    EXPECT_FALSE(key.empty());
}

TEST(GeneratedFiles, EveryRecordFieldIsAColumnOfTheAssessmentTable)
{
    const SqliteReader dictionary(datatest::appFolder() / "KESHDICT.MDB");
    const SqliteReader store(datatest::dataStoreFolder() / "KESH.MDB");
    // Only presence matters here, so the names go into a set in upper case, and neither order nor
    // spelling of case plays a part.
    std::set<std::string> columns;
    for (const std::string& c : store.columns("KESH"))
        columns.insert(upper(c));
    // The record's fields are looked for in the main table alone: one that slipped into a split
    // table such as KESHS1 would fail here, even though it is stored.
    for (const Row& r : dictionary.rows("SELECT DISTINCT fieldname FROM KESH_d100"))
        EXPECT_TRUE(columns.count(upper(*r[0]))) << *r[0];
    // The bookkeeping columns that the system writes into the assessment row.
    for (const char* c : {"QID", "REABSTRA", "ABSTDATE", "ABSTRAID", "ACTIONRS", "REC_ID", "KESHSYSDT", "CORR_NUM",
                          "P_QID", "CORRECTED", "ISINUSE", "SCREENS", "ADM_COMP", "KESHEXPRT", "CMG", "CMG_VER",
                          "VERSIONI", "VERSION", "REVTIME", "NOTES", "SFT_VER", "SFTW_ID", "VERSION_CD1",
                          "VERSION_CD2", "KESH1A", "KESH1B", "FAC_ID", "STATE_CD", "FAC_DOC_CD", "KESH5B", "KESH13",
                          "KESH20A", "KESH20B"})
        EXPECT_TRUE(columns.count(c)) << c;
}

TEST(GeneratedFiles, AFreshDataStoreHasItsOneAdministrator)
{
    const SqliteReader store(datatest::dataStoreFolder() / "KESH.MDB");
    const std::vector<Row> users = store.rows("SELECT logname, password, tag, specialflag, ison FROM employee");
    ASSERT_EQ(users.size(), 1U);
    // The user ID is kept in upper case, however it was given to the build.
    EXPECT_EQ(users[0][0], upper(datatest::adminId));
    const std::string stored = users[0][1].value_or("");
    // The password must not open the stored text as it was given, nor stand anywhere in it in
    // upper case.
    EXPECT_NE(stored.find(datatest::adminPassword), 0U);
    EXPECT_EQ(stored.find(upper(datatest::adminPassword)), std::string::npos);
    EXPECT_TRUE(shell::isPasswordHash(stored)) << "a salted hash, not the password";
    EXPECT_TRUE(shell::verifyPassword(datatest::adminPassword, stored));
    // A wrong password is tried too, since a check that accepts everything would pass the line
    // above.
    EXPECT_FALSE(shell::verifyPassword("wrong", stored));
    EXPECT_EQ(users[0][2], "S;");
    EXPECT_EQ(users[0][3], "1");
    EXPECT_FALSE(users[0][4].has_value()) << "not logged on";
    const SqliteReader archive(datatest::dataStoreFolder() / "KESHARCH.MDB");
    EXPECT_EQ(archive.value("SELECT count(*) FROM employee"), "0") << "users live in the data store only";
    EXPECT_EQ(archive.value("SELECT count(*) FROM FACILITY"), "0") << "the archive gets the facility when it is used";
}

TEST(GeneratedFiles, TheArchiveHasTheDataStoresTables)
{
    const SqliteReader store(datatest::dataStoreFolder() / "KESH.MDB");
    const SqliteReader archive(datatest::dataStoreFolder() / "KESHARCH.MDB");
    // The sql column holds the full CREATE statement, so columns, sizes, defaults and indexes must
    // agree, not just names. SQLite's own objects are left out, and sorting makes the order of
    // creation irrelevant.
    const std::string tables = "SELECT name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite%' ORDER BY name";
    EXPECT_EQ(archive.rows(tables), store.rows(tables));
}

TEST(GeneratedFiles, PatientSearchesOrderTheIdsOfOneKeyByNumber)
{
    const fs::path folder = datatest::scratchFolder("patientorder");
    // The rows are added to a copy, because other tests expect the built data store to be fresh.
    fs::copy_file(datatest::dataStoreFolder() / "KESH.MDB", folder / "KESH.MDB");
    dao::Database db = dao::OpenDatabase(folder / "KESH.MDB");
    // The three IDs tell the orders apart: as text they sort 10, 100, 9, as numbers 9, 10, 100,
    // and they are inserted in neither order.
    for (const char* id : {"10", "9", "100"})
        db.Execute("INSERT INTO PATIENTS (vel_patid, kesh5a) VALUES (?, 'SMITH')", {dao::Variant(id)});
    db.Close();
    const SqliteReader check(folder / "KESH.MDB");
    // The last column of EXPLAIN QUERY PLAN is the readable description of a step; the steps are
    // joined so that one search covers the whole plan.
    const auto planOf = [&check](const std::string& sql) {
        std::string plan;
        for (const Row& step : check.rows("EXPLAIN QUERY PLAN " + sql))
            plan += step.back().value_or("") + "\n";
        return plan;
    };
    // SQLite uses an index on an expression only if the query has the same expression, so this
    // text and the one in the index definition must change together.
    const std::string byNumber = "CAST(vel_patid COLLATE BINARY AS INTEGER)";
    // The names are stored as SMITH and asked for as smith, so the page also relies on the column
    // comparing without case.
    const std::string page = "SELECT vel_patid FROM PATIENTS WHERE kesh5a >= 'smith' ORDER BY kesh5a, " + byNumber;
    EXPECT_EQ(check.rows(page), (std::vector<Row>{{"9"}, {"10"}, {"100"}}));
    const std::string plan = planOf(page);
    EXPECT_NE(plan.find("PATIENTS.lastname"), std::string::npos) << plan;
    // A temporary B-tree in the plan would mean that SQLite sorts the rows itself; without one
    // they come out of the index already in order.
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
    // Compared as text the largest ID would be 9; the cast makes it 100.
    EXPECT_EQ(check.value("SELECT MAX(" + byNumber + ") FROM PATIENTS"), "100");
    const std::string largest = planOf("SELECT MAX(" + byNumber + ") FROM PATIENTS");
    EXPECT_NE(largest.find("PATIENTS.patientnumber"), std::string::npos) << largest;
}

TEST(GeneratedFiles, TheDataStoreHasItsKeysAndDefaults)
{
    const fs::path folder = datatest::scratchFolder("keys");
    fs::copy_file(datatest::dataStoreFolder() / "KESH.MDB", folder / "KESH.MDB");
    dao::Database db = dao::OpenDatabase(folder / "KESH.MDB");

    // Just two columns are given, so the values read back below are the table's defaults.
    db.Execute("INSERT INTO PATIENTS (vel_patid, kesh5a) VALUES ('1', 'SMITH')");
    // This is a second connection to the same file, so it sees what db has committed and nothing
    // that is still pending.
    const SqliteReader check(folder / "KESH.MDB");
    EXPECT_EQ(check.rows("SELECT archived, deleted, last_asmt_id FROM PATIENTS"),
              (std::vector<Row>{{"0", "0", "0"}}))
        << "a new patient is listed (archived 0), not hidden, without assessments";
    EXPECT_EQ(check.value("SELECT count(*) FROM PATIENTS WHERE kesh5a = 'smith'"), "1") << "text compares without case";

    db.Execute("INSERT INTO KESH (QID, REABSTRA, ACTIONRS) VALUES ('1-00001', '0', '2')");
    // A try block is used instead of EXPECT_THROW because the error number matters: another
    // failure of the insert would not show that the key is unique.
    try {
        db.Execute("INSERT INTO KESH (QID, REABSTRA) VALUES ('1-00001', '0')");
        ADD_FAILURE() << "a second row with the same case key";
    } catch (const dao::DaoError& e) {
        EXPECT_EQ(e.number(), dao::errors::duplicateKey);
    }
    db.Execute("INSERT INTO ARCHIVES (ArcName, arcpath) VALUES ('ARCH1', 'x')");
    db.Execute("INSERT INTO ARCHIVES (ArcName, arcpath) VALUES ('ARCH2', 'x')");
    EXPECT_EQ(check.rows("SELECT arc_id FROM ARCHIVES ORDER BY arc_id"), (std::vector<Row>{{"1"}, {"2"}}))
        << "the database numbers the archives";
    // Nothing was inserted into FACILITY here: its one row, marked as the current facility by "*",
    // comes with the fresh data store.
    EXPECT_EQ(check.rows("SELECT ID, curfacil FROM FACILITY"), (std::vector<Row>{{"1", "*"}}));
    db.Close();
}

// A value that the field takes, for the required fields of a row added to test another one.
dao::Variant fittingValue(const dao::FieldDef& field)
{
    // A single character fits a text column of any size from 1 up, so a required neighbour can't
    // cause the size error that is being tested.
    switch (field.type) {
    case dao::FieldType::Text:
    case dao::FieldType::Memo: return dao::Variant("1");
    case dao::FieldType::Boolean: return dao::Variant(false);
    default: return dao::Variant(1);
    }
}

TEST(GeneratedFiles, EveryTextColumnOfEveryFileRefusesATextLongerThanItsSize)
{
    const fs::path folder = datatest::scratchFolder("widths");
    std::vector<fs::path> files;
    for (const char* name : {"KESHDICT.MDB", "FILES.MDB", "EXPORT.MDB", "ICD9.MDB"})
        files.push_back(datatest::appFolder() / name);
    for (const char* name : {"KESH.MDB", "KESHTRACK.MDB", "KESHARCH.MDB"})
        files.push_back(datatest::dataStoreFolder() / name);
    int columns = 0;
    for (const fs::path& original : files) {
        // Each file is tried out on a copy, as an unexpected success would change a row that other
        // tests read.
        fs::copy_file(original, folder / original.filename());
        dao::Database db = dao::OpenDatabase(folder / original.filename());
        for (const dao::TableDef& table : db.TableDefs()) {
            if (table.system)
                continue;
            const std::string name = dao::quoteName(table.name);
            // Asked once per table: a refused statement leaves the table as it was, so the answer
            // holds for all of its columns.
            const bool empty = db.OpenRecordset("SELECT 1 FROM " + name, dao::dbOpenSnapshot).EOF_();
            for (const dao::FieldDef& field : table.fields) {
                if (field.type != dao::FieldType::Text)
                    continue;
                ++columns;
                // One character more than the column takes, so a column of size 8 gets nine.
                const dao::Variant tooLong(std::string(static_cast<std::size_t>(field.size) + 1, 'x'));
                // An existing row is changed, an empty table gets a row with its required fields.
                std::string sql = "UPDATE " + name + " SET " + dao::quoteName(field.name) +
                                  " = ? WHERE rowid = (SELECT min(rowid) FROM " + name + ")";
                dao::Params params{tooLong};
                if (empty) {
                    // The tested field comes first in the names, as its value does in params. For
                    // a field NAME beside a required ID the statement ends in (NAME, ID) VALUES
                    // (?, ?), and the values have to follow in that same order.
                    std::string names = dao::quoteName(field.name);
                    std::string marks = "?";
                    for (const dao::FieldDef& other : table.fields) {
                        // The addresses are compared to leave out the tested field itself, which
                        // would otherwise be named twice if it is required.
                        if (other.required && &other != &field) {
                            names += ", " + dao::quoteName(other.name);
                            marks += ", ?";
                            params.push_back(fittingValue(other));
                        }
                    }
                    sql = "INSERT INTO " + name + " (" + names + ") VALUES (" + marks + ")";
                }
                try {
                    db.Execute(sql, params, dao::dbFailOnError);
                    ADD_FAILURE() << original.filename() << " " << table.name << "." << field.name << " took "
                                  << field.size + 1 << " characters";
                } catch (const dao::DaoError& e) {
                    // The number has to be the one for size: a refusal for a missing value or a
                    // duplicate key would say nothing about the width.
                    EXPECT_EQ(e.number(), dao::errors::fieldTooSmall)
                        << original.filename() << " " << table.name << "." << field.name << ": " << e.what();
                }
            }
        }
        db.Close();
    }
    // Guards against passing without testing, for instance when no text column is reported at all.
    EXPECT_GT(columns, 500) << "every storage column and every declared one";
}

TEST(GeneratedFiles, ADataStoreIsNeverCreatedOverAnother)
{
    const databuild::Module module = databuild::loadModule(QUILLET_DATA_SOURCE);
    const fs::path folder = datatest::scratchFolder("twice");
    databuild::createDataStore(module, folder, {"FIRST", "one1"});
    // The time of writing and the first user's name together show that the refused second call
    // left the existing file alone.
    const auto before = fs::last_write_time(folder / "KESH.MDB");
    EXPECT_THROW(databuild::createDataStore(module, folder, {"SECOND", "two2"}), databuild::DataError);
    EXPECT_EQ(fs::last_write_time(folder / "KESH.MDB"), before);
    EXPECT_EQ(SqliteReader(folder / "KESH.MDB").value("SELECT logname FROM employee"), "FIRST");

    const fs::path empty = datatest::scratchFolder("refused");
    // Each entry breaks one rule: an empty ID, one of nine characters, one with a hyphen, then an
    // empty password, one with a blank and one of nine characters. The other half of each pair is
    // acceptable, so the refusal can be traced to the bad half.
    for (const databuild::Administrator& bad :
         {databuild::Administrator{"", "pass1"}, databuild::Administrator{"TOOLONGID", "pass1"},
          databuild::Administrator{"AB-1", "pass1"}, databuild::Administrator{"ADMIN", ""},
          databuild::Administrator{"ADMIN", "has blank"}, databuild::Administrator{"ADMIN", "ninechars"}}) {
        EXPECT_THROW(databuild::createDataStore(module, empty, bad), databuild::DataError) << bad.userId;
        // The check is made before anything is written, so the same folder stays empty through all
        // six attempts.
        EXPECT_TRUE(fs::is_empty(empty)) << "nothing is written for " << bad.userId;
    }
}

TEST(GeneratedFiles, TrackingHasOneTablePerTrackedObject)
{
    const SqliteReader dictionary(datatest::appFolder() / "KESHDICT.MDB");
    const SqliteReader tracking(datatest::dataStoreFolder() / "KESHTRACK.MDB");
    const SqliteReader store(datatest::dataStoreFolder() / "KESH.MDB");
    const std::vector<Row> objects = dictionary.rows("SELECT Name, LinkFields, pcfile FROM TRACKED_OBJECTS ORDER BY ID");
    ASSERT_EQ(objects.size(), 4U);
    for (const Row& o : objects) {
        std::vector<std::string> expected;
        std::string keys = o[1].value_or("");
        // LinkFields ends each key with a semicolon: "QID;REABSTRA;" gives QID and REABSTRA. Every
        // round takes the first key and cuts it off together with its semicolon.
        for (std::size_t at; (at = keys.find(';')) != std::string::npos; keys.erase(0, at + 1))
            expected.push_back(upper(keys.substr(0, at)));
        std::set<std::string> dataColumns;
        for (const std::string& c : store.columns(*o[2]))
            dataColumns.insert(upper(c));
        // This runs while expected holds just the keys; the tracking columns added next don't
        // exist in the data table.
        for (const std::string& key : expected)
            EXPECT_TRUE(dataColumns.count(key)) << *o[2] << " lacks the key " << key;
        for (const char* c : {"EVENT_ID", "OCCURRENCE", "USERNAME", "EVENT_DATE", "TAG"})
            expected.emplace_back(c);
        std::vector<std::string> actual;
        for (const std::string& c : tracking.columns(*o[0]))
            actual.push_back(upper(c));
        // Compared as vectors, so the tracking table must have the keys first, in the order of
        // LinkFields, then the five event columns, and nothing else.
        EXPECT_EQ(actual, expected) << *o[0];
    }
    for (const char* event : {"1", "2", "3", "4", "5", "10", "11", "12", "13", "14", "15", "16", "17", "18", "21",
                              "22", "24", "25", "26", "27", "28"})
        EXPECT_EQ(dictionary.value(std::string("SELECT active FROM EVENTS WHERE ID = ") + event), "-1") << event;
}

TEST(GeneratedFiles, RegistryAndModuleDefinitionNameTheModule)
{
    const SqliteReader registry(datatest::appFolder() / "FILES.MDB");
    // The second path must be NULL, which an empty text would not match.
    EXPECT_EQ(registry.rows("SELECT dictionpath, datastorpath FROM sampreas WHERE studyname = 'KESH'"),
              (std::vector<Row>{{"KESHDICT.MDB", std::nullopt}}))
        << "the dictionary beside the program, the data store in the application folder";
    const SqliteReader dictionary(datatest::appFolder() / "KESHDICT.MDB");
    EXPECT_EQ(dictionary.rows("SELECT modulename, Versionid, UTDCHARACTER FROM SYSTEM"),
              (std::vector<Row>{{"KESH", "KESHD100", "-"}}));
    // Three choices, one flag each: all three are offered for a complete case, only the first two
    // for an admission.
    EXPECT_EQ(dictionary.value("SELECT tag FROM EQUATIONS WHERE eventtype = 'CASESTATUS'"), "COMPLETE:111;ADMISSION:110;");
    const std::string definition = [] {
        std::ifstream in(datatest::appFolder() / "dictionary.xml");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // The definition is searched as plain text, not parsed, so an element written with attributes
    // would not be found.
    for (const char* element : {"<HelpIDs>", "<ProgrammerInterfaces>", "<GlobalObjectCreate>", "<PostProcessCase>",
                                "<MainWindowProperties>", "<Preferences>"})
        EXPECT_NE(definition.find(element), std::string::npos) << element;
    for (const char* absent : {"<LoadScreen>", "<ExitCase>", "<CreateCase>"})
        EXPECT_EQ(definition.find(absent), std::string::npos) << absent << " would stop the engine";
}

TEST(GeneratedFiles, CodesAndZipCodesCanBeSearched)
{
    const SqliteReader codes(datatest::appFolder() / "ICD9.MDB");
    EXPECT_EQ(codes.value("SELECT desc FROM icd9diag WHERE code = '43491'"),
              "CEREBRAL ARTERY OCCLUSION, UNSPECIFIED, WITH CEREBRAL INFARCTION");
    // value() gives text, so counts are turned into numbers before they are compared by size.
    EXPECT_GE(std::stoi(codes.value("SELECT count(*) FROM icd9diag WHERE code LIKE '434%'")), 3);
    // instr equal to 1 means that the description begins with the words, not merely contains them.
    EXPECT_GE(std::stoi(codes.value("SELECT count(*) FROM icd9diag WHERE instr(desc, 'CLOSED FRACTURE') = 1")), 5);
    EXPECT_EQ(codes.value("SELECT count(*) FROM icd9diag WHERE code LIKE '%.%'"), "0") << "codes without their point";
    EXPECT_EQ(codes.value("SELECT desc FROM icd9proc WHERE code = '8154'"), "TOTAL KNEE REPLACEMENT");
    for (const char* table : {"icd9diag", "icd9proc", "cpt90"}) {
        std::set<std::string> indexes;
        for (const Row& r : codes.rows(std::string("PRAGMA index_list(") + table + ")"))
            indexes.insert(*r[1]);
        EXPECT_TRUE(indexes.count(std::string(table) + ".desc")) << table;
    }
    const SqliteReader dictionary(datatest::appFolder() / "KESHDICT.MDB");
    EXPECT_EQ(dictionary.rows("SELECT City, State, County FROM ZipCodes WHERE ZipCode = '62701'"),
              (std::vector<Row>{{"SPRINGFIELD", "IL", "SANGAMON"}}));
    EXPECT_GT(std::stoi(dictionary.value("SELECT count(*) FROM ZipCodes")), 40000);
}

} // namespace
