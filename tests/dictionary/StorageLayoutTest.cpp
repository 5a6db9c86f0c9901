/*
 * Checks how the variables of a module are spread over storage tables. The tests build rows by
 * hand, pass them to placeModuleVariables and compare the placements, which come back in ID order
 * with QID ahead of the module's own variables. Most of the numbers follow from one budget: the
 * first main table is filled up to the table size, while its continuation tables and the derive
 * tables stop two short of it. Grids go to tables of their own outside that budget. The table name
 * patterns and the semicolon lists of table names are checked as well.
 */
#include "dictionary/ListText.h"
#include "dictionary/StorageLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace dictionary;

namespace {

// The default edit type 18 makes a row that takes one column in a main table; tests pass 5 or 3
// instead to make the row a grid.
FieldRow stored(const std::string& name, std::int32_t edittype = 18, bool readonly = false)
{
    return FieldRow{name, edittype, true, readonly};
}

FieldRow heading(const std::string& name)
{
    return FieldRow{name, 4, false, false};
}

// Numbering starts at 1, so a variable's number equals its index in the placements when QID alone
// stands before it.
std::vector<FieldRow> numbered(const std::string& prefix, int count)
{
    std::vector<FieldRow> rows;
    for (int i = 1; i <= count; ++i) {
        rows.push_back(stored(prefix + std::to_string(i)));
    }
    return rows;
}

// How many variables each table holds, QID included where it is placed.
std::map<std::string, int> countByTable(const std::vector<Placement>& placements)
{
    std::map<std::string, int> counts;
    for (const Placement& p : placements) {
        // A table gets an entry with its first variable, so counts.at() in the tests throws, and
        // thereby fails the test, when an expected table was not used at all.
        ++counts[p.pcfile];
    }
    return counts;
}

} // namespace

TEST(StorageTableSize, TakesMaxFieldsOnlyBetween50And249)
{
    // The edges are tested from both sides: 49 falls back to 250 while 50 is taken, and 249 is
    // taken while 250 and 300 both give 250. Zero and negative sizes fall back too.
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases{
        {30, 250}, {49, 250}, {50, 50}, {100, 100}, {249, 249}, {250, 250}, {300, 250}, {0, 250}, {-5, 250}};
    for (auto [maxFields, expected] : cases) {
        EXPECT_EQ(storageTableSize(maxFields), expected) << maxFields;
    }
}

TEST(StorageTableNames, AreRecognisedByTheirExactPattern)
{
    struct Case {
        const char* table;
        bool split;
        bool grid;
    };
    // A name matches when the module name is followed by S or ML and then by digits up to the end,
    // in any letter case. KESHS and KESHML lack the digits, KESHS1A has a letter after them, and
    // KESHSML1 fits neither pattern.
    const std::vector<Case> cases{
        {"KESHS1", true, false},    {"keshs12", true, false},  {"KESHML1", false, true}, {"KeshMl30", false, true},
        {"KESHS", false, false},    {"KESHSTATS", false, false}, {"KESHML", false, false}, {"KESHSML1", false, false},
        {"KESH", false, false},     {"XKESHS1", false, false},  {"KESHS1A", false, false}, {"DERIVES1", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSplitTable(c.table, "KESH"), c.split) << c.table;
        EXPECT_EQ(isGridTable(c.table, "KESH"), c.grid) << c.table;
    }
}

TEST(PlaceModuleVariables, SplitsSixHundredVariablesOverThreeMainTables)
{
    ModuleLayoutRows rows;
    // With QID there are 601 placements: 250 in M, 248 in MS1, and the remaining 601 - 498 = 103
    // in MS2.
    rows.module = numbered("V", 600);
    const auto placements = placeModuleVariables("M", 250, rows);

    ASSERT_EQ(placements.size(), 601u);
    EXPECT_EQ(placements[0].fieldname, "QID");
    EXPECT_EQ(placements[0].pcfile, "M");
    EXPECT_EQ(placements[0].ID, 1);
    const auto counts = countByTable(placements);
    EXPECT_EQ(counts.at("M"), 250); // QID and 249 variables
    EXPECT_EQ(counts.at("MS1"), 248);
    EXPECT_EQ(counts.at("MS2"), 103);
    EXPECT_EQ(placements[249].fieldname, "V249");
    EXPECT_EQ(placements[249].pcfile, "M");
    EXPECT_EQ(placements[250].fieldname, "V250");
    EXPECT_EQ(placements[250].pcfile, "MS1");
    EXPECT_EQ(placements[600].ID, 601);
    EXPECT_EQ(tableList(placements), "M;MS1;MS2;");
}

TEST(PlaceModuleVariables, SmallerTableSizeGivesSmallerTables)
{
    ModuleLayoutRows rows;
    // The same sum with size 100: 301 placements are split as 100 + 98 + 98 + 5.
    rows.module = numbered("V", 300);
    const auto counts = countByTable(placeModuleVariables("M", 100, rows));
    EXPECT_EQ(counts.at("M"), 100); // QID and 99
    EXPECT_EQ(counts.at("MS1"), 98);
    EXPECT_EQ(counts.at("MS2"), 98);
    EXPECT_EQ(counts.at("MS3"), 5);
}

TEST(PlaceModuleVariables, GridsTakeTablesOfTheirOwnAndNoMainColumn)
{
    ModuleLayoutRows rows;
    // Edit types 5 and 3 both make a grid. The grid's own row opens its table with multchild false
    // and its columns follow with multchild true. Grid tables are numbered in the order the grids
    // appear, and B returns to M after the first grid.
    rows.module = {stored("a"), stored("GRID1", 5), stored("b"), stored("MEDS", 3)};
    rows.grids["GRID1"].columns = {stored("c1"), stored("c2"), stored("c3")};
    rows.grids["MEDS"].columns = {stored("drug")};
    const auto placements = placeModuleVariables("M", 250, rows);

    const std::vector<std::tuple<std::string, std::string, bool>> expected{
        {"QID", "M", false},   {"A", "M", false},     {"GRID1", "MML1", false}, {"C1", "MML1", true},
        {"C2", "MML1", true},   {"C3", "MML1", true},   {"B", "M", false},       {"MEDS", "MML2", false},
        {"DRUG", "MML2", true},
    };
    ASSERT_EQ(placements.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(placements[i].fieldname, std::get<0>(expected[i]));
        EXPECT_EQ(placements[i].pcfile, std::get<1>(expected[i])) << placements[i].fieldname;
        EXPECT_EQ(placements[i].multchild, std::get<2>(expected[i])) << placements[i].fieldname;
        EXPECT_EQ(placements[i].ID, static_cast<std::int32_t>(i + 1));
    }
    EXPECT_EQ(tableList(placements), "M;MML1;MML2;");
}

TEST(PlaceModuleVariables, GridCellsFillTheMainTableCounterNot)
{
    ModuleLayoutRows rows;
    rows.module = numbered("V", 50);
    // The grid stands in the middle of the main variables to show that it does not use up their
    // room. QID and 50 variables make 51, so one spills into MS1, while the grid and its 60
    // columns stay together in MML1 although 61 exceeds the table size.
    rows.module.insert(rows.module.begin() + 10, stored("G", 5));
    rows.grids["G"].columns = numbered("C", 60);
    const auto counts = countByTable(placeModuleVariables("M", 50, rows));
    EXPECT_EQ(counts.at("M"), 50);
    EXPECT_EQ(counts.at("MS1"), 1);
    EXPECT_EQ(counts.at("MML1"), 61);
}

TEST(PlaceModuleVariables, PlacesAFieldOnceAndSkipsHeadings)
{
    ModuleLayoutRows rows;
    // Names are trimmed and put in upper case before they are compared, so the later X repeats " x
    // " and qid repeats the QID placed at the start. Headings and repeats use up no ID: QID, X, Y
    // and Z get 1 to 4.
    rows.module = {heading("HD1"), stored("qid"), stored(" x "), stored("y", 18, true), stored("X"), heading("HD2"),
                   stored("z")};
    const auto placements = placeModuleVariables("M", 250, rows);
    ASSERT_EQ(placements.size(), 4u);
    EXPECT_EQ(placements[1].fieldname, "X");
    EXPECT_EQ(placements[1].ID, 2);
    EXPECT_TRUE(placements[2].readonly);
    EXPECT_EQ(placements[3].fieldname, "Z");
    EXPECT_EQ(placements[3].ID, 4);
}

TEST(PlaceModuleVariables, DeriveVariablesComeFirstInTheirOwnTables)
{
    ModuleLayoutRows rows;
    rows.deriveTables = true;
    rows.derive = numbered("D", 5);
    rows.derive.push_back(heading("DH"));
    // The eight placements are D1 to D5, QID, D1 again and A. The heading takes no place, and IDs
    // run on from the derive pass into the main pass, so QID gets 6.
    rows.module = {stored("D1"), stored("A")};
    const auto placements = placeModuleVariables("M", 50, rows);

    ASSERT_EQ(placements.size(), 8u);
    EXPECT_EQ(placements[0].fieldname, "D1");
    EXPECT_EQ(placements[0].pcfile, "DERIVE");
    EXPECT_EQ(placements[5].fieldname, "QID");
    EXPECT_EQ(placements[5].ID, 6);
    // The main pass places anew: D1 on a module screen is placed again, in the main table.
    EXPECT_EQ(placements[6].fieldname, "D1");
    EXPECT_EQ(placements[6].pcfile, "M");
    EXPECT_EQ(tableList(placements), "DERIVE;M;");

    // Even the first derive table stops two short of the size: 60 variables at size 50 give 48 +
    // 12.
    rows.derive = numbered("D", 60);
    const auto counts = countByTable(placeModuleVariables("M", 50, rows));
    EXPECT_EQ(counts.at("DERIVE"), 48);
    EXPECT_EQ(counts.at("DERIVES1"), 12);
}

TEST(PlaceModuleVariables, DerivedGridColumnsGoToTheirDeriveTableAfterAGap)
{
    ModuleLayoutRows rows;
    rows.deriveTables = true;
    // With derive tables one ID is skipped after a grid's columns, even when the grid has no
    // derived ones: 4 is skipped after C1 and 9 after DRUG, so A gets 10. The derived columns of G
    // go to a derive table with the same number as its grid table.
    rows.module = {stored("G", 5), stored("MEDS", 3), stored("A")};
    rows.grids["G"].columns = {stored("C1")};
    rows.grids["G"].derived = {stored("DC1"), stored("DC2")};
    rows.grids["MEDS"].columns = {stored("DRUG")};
    const auto placements = placeModuleVariables("M", 250, rows);

    const std::vector<std::tuple<std::string, std::string, std::int32_t>> expected{
        {"QID", "M", 1},     {"G", "MML1", 2},     {"C1", "MML1", 3},   {"DC1", "DERIVEML1", 5},
        {"DC2", "DERIVEML1", 6}, {"MEDS", "MML2", 7}, {"DRUG", "MML2", 8}, {"A", "M", 10},
    };
    ASSERT_EQ(placements.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(placements[i].fieldname, std::get<0>(expected[i]));
        EXPECT_EQ(placements[i].pcfile, std::get<1>(expected[i]));
        EXPECT_EQ(placements[i].ID, std::get<2>(expected[i])) << placements[i].fieldname;
    }

    // Without derive tables derived columns are not read and no ID is skipped.
    rows.deriveTables = false;
    const auto plain = placeModuleVariables("M", 250, rows);
    EXPECT_EQ(plain.back().fieldname, "A");
    EXPECT_EQ(plain.back().ID, 6);
    EXPECT_EQ(tableList(plain), "M;MML1;MML2;");
}

TEST(TableLists, HoldWholeItemsOnly)
{
    std::string list;
    appendItem(list, "KESHS1");
    appendItem(list, "KESH");
    // Adding an item the list already holds changes nothing, so the list keeps its first order.
    appendItem(list, "KESHS1");
    EXPECT_EQ(list, "KESHS1;KESH;");
    EXPECT_TRUE(listHolds(list, "KESH"));
    EXPECT_FALSE(listHolds(list, "ESH"));
    EXPECT_FALSE(listHolds(list, "S1"));
    // An item ends with its semicolon: the C after the last one is dropped, while the empty item
    // between two semicolons is kept.
    EXPECT_EQ(listItems("A;B;;C"), (std::vector<std::string>{"A", "B", ""}));
    EXPECT_TRUE(listItems("").empty());
}
