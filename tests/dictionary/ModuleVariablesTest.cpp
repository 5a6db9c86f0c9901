/*
 * Loads whole modules from small dictionaries and checks the variables that end up in the shared
 * collection: their order and ID, the table they are stored in, their flags and the rules attached
 * to them. A test writes its dictionary with DictionaryFixture, creates a data file beside it and
 * then loads through KorlaModuleObject. ScriptedEquationFields answers which fields an equation
 * uses and records which equations were asked for. The dictionary and the data file must both be
 * in place before the load.
 */
#include "DictionaryFixture.h"
#include "KeshModule.h"
#include "ScriptedEquationFields.h"
#include "TestDatabases.h"
#include "VariableDump.h"

#include "dictionary/KorlaModuleObject.h"
#include "dictionary/desgeneral.h"

#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace dictionary;
using namespace dictionarytest;
namespace dao = platform::dao;
using platform::automation::Collection;

namespace {

// A small module with a header set, a derive screen, a grid with a derived column, a medication
// grid, a heading, a field on two screens and one rule of each kind the loader reads.
void writeSmallModule(const std::string& path, const std::string& tag = {})
{
    DictionaryFixture d(path, tag);
    d.screenSet("HEADKESH", 1, true);
    d.screenSet("KESHMAIN", 2);
    // This set belongs to module OTHER, so its screen and OTHERFIELD must not show up among the
    // variables of KESH.
    d.screenSet("OTHERSET", 1, false, "OTHER");
    d.screen("HEADKESH", "keshhead", 1);
    d.screen("KESHMAIN", "s1", 1);
    d.screen("KESHMAIN", "s2", 2);
    d.screen("OTHERSET", "o1", 1);
    // Written in lower case here but expected as D1, since the loader puts names in upper case.
    d.view("keshderiv", {"d1", 18, 3});
    // Type 4 is a heading: D2 and HD below are placed on screens but become no variables.
    d.view("keshderiv", {"D2", 4, 0});
    d.view("keshhead", {"QID", 18, 12});
    d.view("keshhead", {"REABSTRA", 18, 2});
    d.view("keshhead", {"ISINUSE", 18, 1});
    d.view("s1", {"A", 1, 1, true});
    d.view("s1", {"HD", 4, 0});
    d.view("s1", {"G", 5, 1});
    d.view("s1", {"B", 7, 3});
    // The second place of A. The variable keeps its first position and its read-only flag, and no
    // second entry is made.
    d.view("s2", {"A", 1, 1});
    d.view("s2", {"C", 18, 5});
    d.view("s2", {"MEDS", 3, 1});
    d.view("o1", {"OTHERFIELD", 18, 5});
    d.gridColumn("G", {"G1", 18, 4});
    d.gridColumn("G", {"G2", 7, 2});
    // The -1 marks the column as derived, which moves it from the grid's table KESHML1 to
    // DERIVEML1.
    d.gridColumn("G", {"GD", 7, 2}, -1);
    d.gridColumn("MEDS", {"M1", 18, 10});
    d.equation("E1", "A", "OEENABLE", "C");
    d.equation("E2", "B", "OEHOTKEY");
    d.equation("E3", "C", "PPMANDATORY");
    // A skip from A to C covers what lies between them in load order, including the grid G, its
    // columns and B.
    d.equation("SK1", "A", "OESKIP", "C");
    // R1 and R2 both derive D1, and both equations use A. The expected result lists D1 once for A,
    // so repeats are dropped.
    d.equation("R1", "D1", "DERIVEIF", {}, "EQ1", "s1");
    d.equation("R2", "D1", "DERIVALL", {}, "EQ2", "s2");
    // This rule sits on the derive screen itself, so its equation EQ3 is not to be read.
    d.equation("R3", "X", "DERIVEIF", {}, "EQ3", "keshderiv");
}

// Loads the KESH module from the dictionary KESHDICT.MDB in folder, with folder as its data store.
bool loadFromFolder(KorlaModuleObject& module, const TempFolder& folder, const std::string& dictionaryXml = {})
{
    return module.Load_from_Paths("", "KESHDICT.MDB", folder.path(), "", "", "KESH", folder.path(), dictionaryXml, "", "",
                                  "", "KESH");
}

// Holds what a load of the small module needs: scripted equations, an empty data file and the
// collection to be filled. The dictionary is written in load, because the tag differs between
// tests.
class ModuleLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TODAY and NOTAVAR are no variables of the module and have to be passed over without
        // harm.
        equations.fields["EQ1"] = {"A", "B", "TODAY", "NOTAVAR"};
        // Lower case on purpose: the name must still find the variable A.
        equations.fields["EQ2"] = {"a"};
        // If the rule on the derive screen were read after all, C would gain a rederive entry and
        // the test would fail.
        equations.fields["EQ3"] = {"C"};
        createDatabase(folder.path("KESH.MDB")).Close();
    }

    bool load(const std::string& tag = {})
    {
        writeSmallModule(folder.path("KESHDICT.MDB"), tag);
        module = std::make_unique<KorlaModuleObject>(fields, equations);
        return loadFromFolder(*module, folder, "<x/>");
    }

    TempFolder folder;
    ScriptedEquationFields equations;
    // Shared with the module, which fills it during the load; the tests read the variables from
    // here.
    std::shared_ptr<Collection> fields = std::make_shared<Collection>();
    // Null until load has run. Declared last, so it is destroyed before the collection and the
    // equations it was given.
    std::unique_ptr<KorlaModuleObject> module;
};

} // namespace

TEST_F(ModuleLoad, PlacesEveryVariableWithItsRules)
{
    ASSERT_TRUE(load());
    // A line gives the name, table, ID, flags or a dash, then the skip and rederive rules. For
    // example, B is stored in KESH with ID 11, has a hotkey from E2, is covered by skip SK1 and
    // causes D1 to be derived again because EQ1 uses it.
    const std::vector<std::string> expected{
        "D1 DERIVE 1 - skip= rederive=",
        "QID KESH 2 - skip= rederive=",
        "REABSTRA KESH 3 - skip= rederive=",
        "ISINUSE KESH 4 - skip= rederive=",
        "A KESH 5 readonly hasequation skip=SK1; rederive=D1;",
        "G KESHML1 6 - skip=SK1; rederive=",
        "G1 KESHML1 7 multchild skip=SK1; rederive=",
        "G2 KESHML1 8 multchild skip=SK1; rederive=",
        "GD DERIVEML1 10 multchild skip=SK1; rederive=",
        "B KESH 11 hotkey skip=SK1; rederive=D1;",
        "C KESH 12 hasenabledisableaction hasmandatoryorule skip=SK1; rederive=",
        "MEDS KESHML2 13 - skip= rederive=",
        "M1 KESHML2 14 multchild skip= rederive=",
    };
    EXPECT_EQ(dumpVariables(*fields), expected);
    // A table is listed once, at its first use in load order: DERIVEML1 comes after KESHML1
    // because GD is the last column of G.
    EXPECT_EQ(module->ModuleOptions()->tables, "DERIVE;KESH;KESHML1;DERIVEML1;KESHML2;");
    for (const auto& item : *fields) {
        EXPECT_EQ(item.objectAs<ModuleVariable>()->Enabled, "U");
    }
    // Only rules off the derive screen are read, each once, with the MASTER table to tell fields.
    std::sort(equations.asked.begin(), equations.asked.end());
    // Sorted above, because the order in which equations are asked for does not matter, only which
    // ones and how often.
    EXPECT_EQ(equations.asked, (std::vector<std::string>{"EQ1", "EQ2"}));
    EXPECT_TRUE(equations.masterWasOpenOnItsIndex);
    EXPECT_TRUE(fields->Exists("a"));
}

TEST_F(ModuleLoad, KeepsTheSmallerTableSizeOfTheSystemTag)
{
    // 50 is the smallest size taken; the module is small, so it changes nothing here but the order.
    ASSERT_TRUE(load("MAXFIELDS:50;"));
    EXPECT_EQ(module->ModuleOptions()->MaxFields, 50);
    // KESH gets six fields here, QID, REABSTRA, ISINUSE, A, B and C, which is far below 50, so no
    // second main table is opened.
    EXPECT_EQ(module->ModuleOptions()->tables, "DERIVE;KESH;KESHML1;DERIVEML1;KESHML2;");
}

// QID takes the first of the 250 places in KESH, so V1 to V249 fill the rest and V250 opens
// KESHS1.
TEST(ModuleVariablesSplit, FillsMainTablesOf250AndGivesGridsTheirOwn)
{
    TempFolder folder;
    {
        // The inner scope ends the fixture before the module opens the same dictionary.
        DictionaryFixture d(folder.path("KESHDICT.MDB"));
        d.screenSet("KESHMAIN", 1);
        d.screen("KESHMAIN", "s1", 1);
        d.view("s1", {"QID", 18, 12});
        for (int i = 1; i <= 300; ++i) {
            // Puts the grid between V99 and V100. If the grid or its columns counted towards the
            // 250, the split would come earlier than V250.
            if (i == 100) {
                d.view("s1", {"GRID", 5, 1});
            }
            d.view("s1", {"V" + std::to_string(i), 18, 2});
        }
        d.gridColumn("GRID", {"GC1", 18, 4});
        d.gridColumn("GRID", {"GC2", 18, 4});
    }
    createDatabase(folder.path("KESH.MDB")).Close();
    ScriptedEquationFields equations;
    auto fields = std::make_shared<Collection>();
    KorlaModuleObject module(fields, equations);
    ASSERT_TRUE(loadFromFolder(module, folder));

    // KESHML1 comes before KESHS1 because the grid is met at V100, well before the split.
    EXPECT_EQ(module.ModuleOptions()->tables, "KESH;KESHML1;KESHS1;");
    auto pcfile = [&](const std::string& name) { return fields->Item(name).objectAs<ModuleVariable>()->pcfile; };
    EXPECT_EQ(pcfile("V1"), "KESH");
    EXPECT_EQ(pcfile("V249"), "KESH");
    EXPECT_EQ(pcfile("V250"), "KESHS1");
    EXPECT_EQ(pcfile("V300"), "KESHS1");
    EXPECT_EQ(pcfile("GRID"), "KESHML1");
    EXPECT_EQ(pcfile("GC2"), "KESHML1");
    EXPECT_EQ(fields->Count(), 304);
    // QID, 300 fields, the grid and its two columns make 304, and V300 is the last one placed.
    EXPECT_EQ(fields->Item("V300").objectAs<ModuleVariable>()->ID, 304);

    // A data store laid out so passes the storage-table check; one with the split a column off does not.
    auto layOut = [&](const std::string& file, int mainVariables) {
        dao::Database data = createDatabase(folder.path(file));
        std::vector<std::string> main{"QID"};
        // A split table repeats the key fields QID and REABSTRA ahead of its own fields, and the
        // grid table below adds MULTCNT to them.
        std::vector<std::string> split{"QID", "REABSTRA"};
        for (int i = 1; i <= 300; ++i) {
            (i <= mainVariables ? main : split).push_back("V" + std::to_string(i));
        }
        createStorageTable(data, "KESH", main);
        createStorageTable(data, "KESHS1", split);
        createStorageTable(data, "KESHML1", {"QID", "REABSTRA", "MULTCNT", "GRID", "GC1", "GC2"});
        return data;
    };
    dao::Database dictionary = dao::OpenDatabase(folder.path("KESHDICT.MDB"), false, true);
    // With 249 the main table holds QID and V1 to V249, as the loader places them. With 250, V250
    // sits in KESH while the loader expects it in KESHS1.
    for (const auto& [file, mainVariables, agrees] :
         std::vector<std::tuple<std::string, int, bool>>{{"GOOD.MDB", 249, true}, {"OFF.MDB", 250, false}}) {
        dao::Database data = layOut(file, mainVariables);
        std::int16_t returned = 0;
        std::string mode = "Y";
        EXPECT_EQ(BuildFieldTables(dictionary, data, 250, "KESH", returned, mode, false), agrees) << file;
    }
}

TEST(ModuleVariablesSkips, CoverTheirRangeByPositionInLoadOrder)
{
    TempFolder folder;
    {
        DictionaryFixture d(folder.path("KESHDICT.MDB"));
        d.screenSet("KESHMAIN", 1);
        d.screen("KESHMAIN", "s1", 1);
        // V3 is derived and shown again: its second place uses up an ID but takes no position.
        d.view("keshderiv", {"V3", 18, 2});
        d.view("s1", {"QID", 18, 12});
        for (int i = 1; i <= 20; ++i) {
            d.view("s1", {"V" + std::to_string(i), 18, 2});
        }
        // Covers V9 to V13, both ends included.
        d.equation("SKA", "V9", "OESKIP", "V13");
        // Starts and ends at the same field, so it covers V11 alone.
        d.equation("SKB", "V11", "OESKIP", "V11");
        // Ends before it starts, so no variable may receive it.
        d.equation("SKBACK", "V15", "OESKIP", "V14");
        d.equation("skc", "v16", "OESKIP", "V17"); // another spelling: the walk finds no row of V16
    }
    createDatabase(folder.path("KESH.MDB")).Close();
    ScriptedEquationFields equations;
    auto fields = std::make_shared<Collection>();
    KorlaModuleObject module(fields, equations);
    ASSERT_TRUE(loadFromFolder(module, folder));

    auto variable = [&](int i) { return fields->Item("V" + std::to_string(i)).objectAs<ModuleVariable>(); };
    for (int i = 1; i <= 20; ++i) {
        // V11 lies in both ranges and lists the rules in the order SKA, SKB; the other four fields
        // have SKA alone.
        const std::string expected = i >= 9 && i <= 13 ? (i == 11 ? "SKA;SKB;" : "SKA;") : "";
        EXPECT_EQ(variable(i)->skiprules, expected) << "V" << i;
    }
    EXPECT_EQ(variable(3)->pcfile, "DERIVE");
    // The derived V3 has ID 1, QID 2, V1 3 and V2 4. The second place of V3 uses up 5, so V4 gets
    // 6 and V9 gets 11.
    EXPECT_EQ(variable(9)->ID, 11);
    EXPECT_EQ(variable(13)->ID, 15);
    // Position 14 but ID 15: the two drift apart after the second V3, so a skip range walked by ID
    // would miss its end by one.
    EXPECT_EQ(fields->Item(14).objectAs<ModuleVariable>()->fieldname, "V13");
}

// A skip rule whose end is unknown stops the reading of skip rules but not the load, and leaves a
// line in the error log.
TEST(ModuleVariablesSkips, StopAtARuleWhoseActionIsNoVariable)
{
    TempFolder folder;
    {
        DictionaryFixture d(folder.path("KESHDICT.MDB"));
        d.screenSet("KESHMAIN", 1);
        d.screen("KESHMAIN", "s1", 1);
        for (const char* name : {"QID", "A", "B", "C"}) {
            d.view("s1", {name, 18, 2});
        }
        d.equation("S1", "A", "OESKIP", "NOWHERE");
        // Correct in itself, but it comes after the faulty S1, so B and C stay without skip rules
        // too.
        d.equation("S2", "B", "OESKIP", "C");
    }
    createDatabase(folder.path("KESH.MDB")).Close();
    ScriptedEquationFields equations;
    auto fields = std::make_shared<Collection>();
    KorlaModuleObject module(fields, equations);
    ASSERT_TRUE(loadFromFolder(module, folder));
    for (const char* name : {"A", "B", "C"}) {
        EXPECT_EQ(fields->Item(name).objectAs<ModuleVariable>()->skiprules, "") << name;
    }
    EXPECT_NE(errorLog().find("Skip rule S1 names NOWHERE"), std::string::npos);
}

// With DOCOMPILE in the tag, the loader takes ID, table, flags and rules from the MASTER columns
// instead of working them out.
TEST(ModuleVariablesCompiled, ComeStraightFromTheCompiledColumns)
{
    TempFolder folder;
    {
        DictionaryFixture d(folder.path("KESHDICT.MDB"), "DOCOMPILE;");
        d.screenSet("KESHMAIN", 1);
        d.screen("KESHMAIN", "s1", 1);
        d.view("s1", {"QID", 18, 12});
        d.view("s1", {"Mixed", 18, 2});
        d.view("s1", {"HD", 4, 0});
        // The heading HD gets no compiled values and is not expected among the variables.
        d.db().Execute("UPDATE MASTER SET id = 1, pcfile = 'KESH', mreadonly = 0, hasequation = 0,"
                       " hasenabledisableaction = 0, hotkey = 0, multchild = 0, hasmandatoryorule = 0 WHERE fieldname = 'QID'");
        // In a module of two fields the split table KESHS1 could not result from counting, so
        // finding it proves that the column was used. The -1 stands for true in the flag columns.
        d.db().Execute("UPDATE MASTER SET id = 2, pcfile = 'KESHS1', mreadonly = -1, hasequation = -1,"
                       " hasenabledisableaction = 0, hotkey = -1, multchild = 0, hasmandatoryorule = -1,"
                       " skiprules = 'S9;', FieldTitle = 'Compiled title', rederive = 'D;' WHERE fieldname = 'Mixed'");
    }
    createDatabase(folder.path("KESH.MDB")).Close();
    ScriptedEquationFields equations;
    auto fields = std::make_shared<Collection>();
    KorlaModuleObject module(fields, equations);
    ASSERT_TRUE(loadFromFolder(module, folder));
    // Mixed keeps its spelling here, unlike a name in an uncompiled load. The lookup below finds
    // it in upper case all the same.
    EXPECT_EQ(dumpVariables(*fields),
              (std::vector<std::string>{"QID KESH 1 - skip= rederive=",
                                        "Mixed KESHS1 2 readonly hasequation hotkey hasmandatoryorule skip=S9; rederive=D;"}));
    EXPECT_EQ(fields->Item("MIXED").objectAs<ModuleVariable>()->FieldTitle, "Compiled title");
    EXPECT_EQ(module.ModuleOptions()->tables, "KESH;KESHS1;");
    // The rederive rules come from their column, so no equation has to be taken apart.
    EXPECT_TRUE(equations.asked.empty());

    // A Null in a flag column stops the load.
    dao::Database db = dao::OpenDatabase(folder.path("KESHDICT.MDB"));
    db.Execute("UPDATE MASTER SET hotkey = NULL WHERE fieldname = 'Mixed'");
    db.Close();
    // A new collection, so the variables of the first load cannot mix with the second.
    auto again = std::make_shared<Collection>();
    KorlaModuleObject broken(again, equations);
    EXPECT_FALSE(loadFromFolder(broken, folder));
}

TEST(ModuleVariablesFailures, AnUnreadableDictionaryFailsTheLoadWithoutAMessage)
{
    TempFolder folder;
    {
        dao::Database db = createDatabase(folder.path("KESHDICT.MDB"));
        // Just two columns, and none of the screens or rules that the other tests write, so the
        // variables cannot be loaded.
        createTable(db, "MASTER", {{"fieldname"}, {"edittype", dao::FieldType::Integer}});
        createTable(db, "system", {{"modulename"}, {"TAG"}});
    }
    createDatabase(folder.path("KESH.MDB")).Close();
    ScriptedEquationFields equations;
    auto fields = std::make_shared<Collection>();
    KorlaModuleObject module(fields, equations);
    platform::ui::Responder responder;
    EXPECT_FALSE(loadFromFolder(module, folder));
    // The failure is reported through the return value alone, unlike a missing file, which also
    // shows a warning.
    EXPECT_TRUE(responder.shown().empty());
}
