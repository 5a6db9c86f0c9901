/*
 * Tests how BuildFieldTables assigns dictionary fields to storage tables and checks a data store's
 * columns against that assignment. The result goes into the shared dictionaryState(), so both
 * fixtures reset it first and the cases read it back after calling build. KeshStore runs on the
 * generated KESH files, while SplitStore sets up a small dictionary whose fields spill into a
 * split table and a grid table. Further cases cover AddFieldTable, the screen set and screen
 * lookups and the named dictionary queries.
 */
#include "DictionaryFixture.h"
#include "KeshModule.h"
#include "TestDatabases.h"

#include "dictionary/DictionaryState.h"
#include "dictionary/clsFields.h"
#include "dictionary/desgeneral.h"

#include "shell/ShellState.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dictionary;
using namespace dictionarytest;
namespace dao = platform::dao;

namespace {

dao::FieldDef textField(const std::string& name)
{
    dao::FieldDef field;
    field.name = name;
    return field;
}

// Reads the shared state, so the answer is that of the latest build, even one that returned false:
// the tables come from the dictionary and are there although the store does not match them.
std::string pcfileOf(const std::string& field)
{
    return dictionaryState().FieldTables->Item(field).objectAs<clsFields>()->pcfile;
}

// The mode goes in and comes back changed, so a caller that builds twice has to set it again. The
// flag starts at -1 to prove that BuildFieldTables sets it to 0, on a failed check as well.
bool build(dao::Database& dictionary, dao::Database& data, std::string& mode, bool choice = false,
           std::int32_t size = 250)
{
    std::int16_t flag = -1;
    const bool built = BuildFieldTables(dictionary, data, size, "KESH", flag, mode, choice);
    EXPECT_EQ(flag, 0);
    return built;
}

class KeshStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetDictionaryState();
        const std::string folder = keshFolder("field-tables").string() + "/";
        dictionary = dao::OpenDatabase(folder + "KESHDICT.MDB", false, true);
        data = dao::OpenDatabase(folder + "KESH.MDB");
    }

    dao::Database dictionary;
    dao::Database data;
};

} // namespace

TEST_F(KeshStore, ModeYPassesOnTheGeneratedDataStore)
{
    for (const std::string start : {"Y", "", "N", "NOCHK"}) {
        SCOPED_TRACE(start);
        std::string mode = start;
        EXPECT_TRUE(build(dictionary, data, mode));
        // The dictionary is not compiled: every mode but NOCHK places by the rules.
        EXPECT_EQ(mode, start == "NOCHK" ? "NOCHK" : "");
        const auto& tables = *dictionaryState().FieldTables;
        // The count is the same after each of the four builds, so a build does not add to the
        // fields of the one before.
        EXPECT_EQ(tables.Count(), 210);
        const auto qid = tables.Item(1).objectAs<clsFields>();
        EXPECT_EQ(qid->fieldname, "QID");
        EXPECT_EQ(qid->ID, 1);
        EXPECT_EQ(pcfileOf("KESH52FD"), "KESH");
        EXPECT_FALSE(tables.Exists("KESHAGE")); // derived values are not part of the field tables
    }
}

TEST_F(KeshStore, ModeYFailsWhenAColumnIsTooManyTooFewOrOutOfOrder)
{
    const std::vector<std::pair<const char*, std::function<void(dao::Database&)>>> faults{
        {"a column too many", [](dao::Database& db) { db.AddField("KESH", textField("EXTRA")); }},
        {"a column too few", [](dao::Database& db) { db.Execute("ALTER TABLE KESH DROP COLUMN KESH52FD"); }},
        {"a column out of order",
         [](dao::Database& db) {
             // Dropping the column and adding it again moves it to the end: the set of names stays
             // the same and just the order is wrong.
             db.Execute("ALTER TABLE KESH DROP COLUMN KESH1A");
             db.AddField("KESH", textField("KESH1A"));
         }},
        {"a column in lower case", [](dao::Database& db) { db.Execute("ALTER TABLE KESH RENAME COLUMN KESH1A TO kesh1a"); }},
        {"the main table missing", [](dao::Database& db) { db.Execute("ALTER TABLE KESH RENAME TO KESHOLD"); }},
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        // Every fault gets its own copy of the store, so that faults do not add up. The dictionary
        // stays unchanged and is shared.
        const std::string folder = keshFolder(std::string("fault-") + name).string() + "/";
        dao::Database faultyData = dao::OpenDatabase(folder + "KESH.MDB");
        fault(faultyData);
        std::string mode = "Y";
        EXPECT_FALSE(build(dictionary, faultyData, mode));
        // NOCHK accepts the same store, which shows that the false above came from the column
        // check and not from placing the fields.
        mode = "NOCHK";
        EXPECT_TRUE(build(dictionary, faultyData, mode));
    }
}

TEST_F(KeshStore, DeriveTablesAreNotChecked)
{
    // An extra column makes the check fail in KESH, but not in DERIVE.
    data.AddField("DERIVE", textField("SOMETHING"));
    std::string mode = "Y";
    EXPECT_TRUE(build(dictionary, data, mode));
}

namespace {

// A module of table size 5 (QID and four variables in the main table, three in each split
// table) with one grid; its data store laid out to match, then changed by the case.
class SplitStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetDictionaryState();
        {
            DictionaryFixture d(folder.path("KESHDICT.MDB"), tag);
            d.screenSet("KESHMAIN", 1);
            d.screen("KESHMAIN", "s1", 1);
            // The views follow this order, and G has edit type 5 for a grid. At table size 5 the
            // main table takes QID, A, B, C and D, as G goes to its grid table and uses up no
            // place; E, F and H are left for the split table.
            for (const char* name : {"QID", "A", "B", "G", "C", "D", "E", "F", "H"}) {
                d.view("s1", {name, std::string(name) == "G" ? 5 : 18, 2});
            }
            d.gridColumn("G", {"G1", 18, 3});
            d.gridColumn("G", {"G2", 18, 3});
            // Unlike G1 and G2, GX is passed with -1, and it must not appear in the field tables.
            d.gridColumn("G", {"GX", 18, 3}, -1);
        }
        data = createDatabase(folder.path("KESH.MDB"));
        dictionary = dao::OpenDatabase(folder.path("KESHDICT.MDB"), false, true);
    }

    void layOut(const std::map<std::string, std::vector<std::string>>& tables)
    {
        for (const auto& [name, columns] : tables) {
            createStorageTable(data, name, columns);
        }
    }

    // The split table starts with QID and REABSTRA, which leaves three of its five places for
    // fields. The grid table adds MULTCNT and has six columns, so the size of 5 does not limit it.
    std::map<std::string, std::vector<std::string>> matching() const
    {
        return {{"KESH", {"QID", "A", "B", "C", "D"}},
                {"KESHS1", {"QID", "REABSTRA", "E", "F", "H"}},
                {"KESHML1", {"QID", "REABSTRA", "MULTCNT", "G", "G1", "G2"}}};
    }

    std::string tag;
    TempFolder folder;
    dao::Database data;
    dao::Database dictionary;
};

} // namespace

TEST_F(SplitStore, ChecksEveryMainSplitAndGridTable)
{
    struct Case {
        const char* name;
        std::function<void(std::map<std::string, std::vector<std::string>>&)> change;
        bool agrees;
    };
    const std::vector<Case> cases{
        {"matching", [](auto&) {}, true},
        {"split table without REABSTRA", [](auto& t) { t["KESHS1"] = {"QID", "E", "F", "H"}; }, false},
        {"split table missing", [](auto& t) { t.erase("KESHS1"); }, false},
        {"grid table with a column more", [](auto& t) { t["KESHML1"].push_back("G3"); }, false},
        {"grid table with a column missing", [](auto& t) { t["KESHML1"].pop_back(); }, false},
        {"grid table without MULTCNT", [](auto& t) { t["KESHML1"] = {"QID", "REABSTRA", "G", "G1", "G2"}; }, false},
        {"main table over its size", [](auto& t) { t["KESH"].push_back("E"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a table of the previous case would remain and, for example, hide that
        // KESHS1 is missing.
        for (const auto& table : data.TableDefs()) {
            data.Execute("DROP TABLE " + dao::quoteName(table.name));
        }
        auto tables = matching();
        c.change(tables);
        layOut(tables);
        std::string mode = "Y";
        EXPECT_EQ(build(dictionary, data, mode, false, 5), c.agrees);
    }
    // The last case failed its check, yet its placement can be read. H is the eighth field when G
    // is left out, so it falls past the five of the main table.
    EXPECT_EQ(pcfileOf("G2"), "KESHML1");
    EXPECT_EQ(pcfileOf("H"), "KESHS1");
    EXPECT_FALSE(dictionaryState().FieldTables->Exists("GX"));
}

TEST_F(SplitStore, ACompiledDictionaryIsReadFromItsCompiledColumnsAndStillChecked)
{
    dictionary.Close();
    {
        dao::Database db = dao::OpenDatabase(folder.path("KESHDICT.MDB"));
        db.Execute("UPDATE system SET TAG = 'DOCOMPILE;CHECKONPICKONE;'");
        // Three fields get an id, and those three make up the field tables. B is placed in KESHS1,
        // where the rules with size 250 would put it in KESH, so its table tells which way the
        // build went.
        const std::vector<std::tuple<const char*, int, const char*>> compiled{
            {"QID", 1, "KESH"}, {"A", 2, "KESH"}, {"B", 3, "KESHS1"}};
        for (const auto& [name, id, table] : compiled) {
            db.Execute("UPDATE MASTER SET id = ?, pcfile = ? WHERE fieldname = ?", {id, table, name});
        }
    }
    dictionary = dao::OpenDatabase(folder.path("KESHDICT.MDB"), false, true);
    layOut({{"KESH", {"QID", "A"}}, {"KESHS1", {"QID", "REABSTRA", "B"}}});
    // Clears the shell options, so that PickOneCheckBoxes, checked below, can be put down to
    // CHECKONPICKONE in the TAG.
    shell::resetShellState();

    std::string mode;
    EXPECT_TRUE(build(dictionary, data, mode));
    EXPECT_EQ(mode, "Y");
    EXPECT_EQ(dictionaryState().FieldTables->Count(), 3);
    EXPECT_EQ(pcfileOf("B"), "KESHS1");
    EXPECT_TRUE(shell::shellState().PickOneCheckBoxes);

    // With the choice flag the mode is "N": the placement rules, which this store does not match.
    mode.clear();
    EXPECT_FALSE(build(dictionary, data, mode, true));
    EXPECT_EQ(mode, "N");
    EXPECT_EQ(pcfileOf("B"), "KESH");

    // A compiled store whose tables disagree with the compiled columns fails the check.
    data.AddField("KESHS1", textField("Z"));
    mode = "Y";
    EXPECT_FALSE(build(dictionary, data, mode));
    shell::resetShellState();
}

// Names are compared without regard to case, so "a" counts as the "A" already there and its KESHS1
// is dropped. An empty name is not added.
TEST(AddFieldTable, KeepsTheFirstItemOfAName)
{
    resetDictionaryState();
    AddFieldTable("A", "KESH", 1, false, false);
    AddFieldTable("a", "KESHS1", 2, false, false);
    AddFieldTable("", "KESH", 3, false, false);
    ASSERT_EQ(dictionaryState().FieldTables->Count(), 1);
    EXPECT_EQ(pcfileOf("A"), "KESH");
}

TEST_F(KeshStore, ScreenSetsAndScreenFacts)
{
    // HEADKESH (a header set) is first; KESHORIG and KESHCORR follow.
    const std::vector<std::pair<std::int32_t, std::string>> sets{
        {-1, "KESHORIG"}, {0, "KESHORIG"}, {1, "KESHCORR"}, {2, ""}, {40, ""}};
    // Numbers count from 0 over the sets that are not header sets; -1 gives the first one too, and
    // a number past the last gives an empty name.
    for (const auto& [n, name] : sets) {
        EXPECT_EQ(GetScreensetName(dictionary, n, "KESH"), name) << n;
    }
    EXPECT_EQ(GetScreensetName(dictionary, 0, "NOMODULE"), "");

    EXPECT_EQ(dictionary_get_screen_fact(dictionary, "KESHORIG", "fimadm", "parentscreen"), "fim");
    EXPECT_EQ(dictionary_get_screen_fact(dictionary, "KESHORIG", "ident", "title"), "Identification");
    EXPECT_EQ(dictionary_get_screen_fact(dictionary, "KESHORIG", "nosuchscreen", "title"), "");
    // The log is shared by the whole process, so its length is noted first and the search starts
    // there. An entry from an earlier test cannot satisfy the check.
    const std::string before = errorLog();
    EXPECT_EQ(dictionary_get_screen_fact(dictionary, "KESHORIG", "ident", "nosuchcolumn"), "");
    EXPECT_NE(errorLog().find("basDiction.dictionary_get_screen_fact", before.size()), std::string::npos);
}

TEST_F(KeshStore, DictionaryRecordsetOpensItsNamedQueries)
{
    dao::Recordset rows;
    // The return value and the rows are separate answers: further down, MULTVIEWFIELDS gives true
    // with no rows and VIEWDERIVED gives false with six.
    EXPECT_TRUE(DictionaryRecordset("SCREENSETFIELDS", dao::dbOpenSnapshot, dictionary, rows, {"KESH", "KESHORIG"}));
    ASSERT_FALSE(rows.EOF_());
    // The header sets come first, then the set asked for, each in screen and view order.
    EXPECT_EQ(rows.Fields("VIEWS.fieldname").Value().toString(), "QID");
    EXPECT_EQ(rows.Fields("SCREENS.screensetname").Value().toString(), "HEADKESH");
    EXPECT_EQ(rows.Fields("edittype").Value().toInteger(), 18);
    bool sawCorrection = false;
    for (; !rows.EOF_(); rows.MoveNext()) {
        sawCorrection = sawCorrection || rows.Fields("SCREENS.screensetname").Value().toString() == "KESHCORR";
    }
    EXPECT_FALSE(sawCorrection);

    EXPECT_TRUE(DictionaryRecordset("MODULESCREENSETS", dao::dbOpenSnapshot, dictionary, rows, {"KESH"}));
    // The three are HEADKESH, KESHORIG and KESHCORR: the header set counts here, though
    // GetScreensetName passes over it.
    EXPECT_EQ(rows.RecordCount(), 3);
    EXPECT_TRUE(DictionaryRecordset("MULTVIEWFIELDS", dao::dbOpenSnapshot, dictionary, rows, {"NOGRID"}));
    EXPECT_TRUE(rows.EOF_());
    EXPECT_FALSE(DictionaryRecordset("VIEWDERIVED", dao::dbOpenSnapshot, dictionary, rows, {"kesh"}));
    EXPECT_EQ(rows.RecordCount(), 6);
    EXPECT_FALSE(DictionaryRecordset("VIEWFIELDSONLY", dao::dbOpenSnapshot, dictionary, rows, {"ident"}));
    EXPECT_FALSE(DictionaryRecordset("MODULEFIELDS", dao::dbOpenSnapshot, dictionary, rows, {}));
}
