// The checks the build makes of the module's data, on the real data and on copies of it with one
// fault each, and the split of the variables over storage tables.

#include "data/tool/DataBuild.h"
#include "data/tool/DataError.h"
#include "data/tool/ModuleLayout.h"
#include "data/tool/ModuleText.h"
#include "data/tool/Text.h"
#include "data/tool/Validation.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace databuild;

const fs::path dataSource = QUILLET_DATA_SOURCE;

// Reads in binary so that a table written back after a change differs only in that change.
std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A copy of data/ in a temporary folder whose tables a test may change.
class DataCopy {
public:
    // The process id and the test's name keep parallel runs and different tests apart. A copy can
    // be made only inside a running test, as there is no current test elsewhere, and two copies
    // alive in one test would share one folder. Remains of an earlier run are removed first,
    // because copy_file fails on a file that exists.
    DataCopy()
    {
        root_ = fs::temp_directory_path() / ("quillet-rules-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        for (const char* folder : {"dictionary", "registry", "datastore", "tracking", "export", "icd9", "module", "grouper",
                                   "printer"}) {
            fs::create_directories(root_ / folder);
            for (const auto& entry : fs::directory_iterator(dataSource / folder)) {
                if (entry.path().filename() != "ZipCodes.tsv") // large and not needed by these checks
                    fs::copy_file(entry.path(), root_ / folder / entry.path().filename());
            }
        }
    }
    ~DataCopy() { fs::remove_all(root_); }

    // Sets one cell of the row of `table` whose column `keyColumn` holds `key`.
    void setCell(const std::string& table, const std::string& keyColumn, const std::string& key,
                 const std::string& column, const std::string& value)
    {
        // Only tables of the dictionary folder can be changed this way; replaceInFile reaches the
        // others.
        const fs::path file = root_ / "dictionary" / (table + ".tsv");
        std::vector<std::string> lines = split(readFile(file), '\n');
        const std::vector<std::string> header = split(lines[0], '\t');
        // Column names match in any case, while the key is compared exactly. An unknown column
        // throws, so a mistyped name in a test cannot pass as a change that did nothing.
        const auto indexOf = [&](const std::string& name) {
            for (std::size_t i = 0; i < header.size(); ++i) {
                if (equalsNoCase(header[i], name))
                    return i;
            }
            throw std::logic_error("no column " + name);
        };
        bool found = false;
        // Starts after the header line and does not stop at the first hit, so every row holding
        // the key is changed.
        for (std::size_t l = 1; l < lines.size(); ++l) {
            std::vector<std::string> cells = split(lines[l], '\t');
            // Lines with another number of cells than the header are passed over, before a column
            // index could run past their end.
            if (cells.size() != header.size() || cells[indexOf(keyColumn)] != key)
                continue;
            cells[indexOf(column)] = value;
            std::string line;
            for (std::size_t c = 0; c < cells.size(); ++c)
                line += (c ? "\t" : "") + cells[c];
            lines[l] = line;
            found = true;
        }
        // Leaves before the file is written when no row had the key.
        ASSERT_TRUE(found) << table << " has no row " << key;
        std::string content;
        // A newline goes between lines but not after the last one, so splitting and joining do not
        // add a line at the end.
        for (std::size_t l = 0; l < lines.size(); ++l)
            content += lines[l] + (l + 1 < lines.size() ? "\n" : "");
        // The stream is a temporary that closes at the end of the statement, so a later read finds
        // the whole content.
        std::ofstream(file, std::ios::binary) << content;
    }

    // Replaces the first occurrence only, so the text searched for must be long enough to pick out
    // the intended place, tabs included.
    void replaceInFile(const std::string& relative, const std::string& from, const std::string& to)
    {
        const fs::path file = root_ / relative;
        std::string content = readFile(file);
        const auto at = content.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        content.replace(at, from.size(), to);
        std::ofstream(file, std::ios::binary) << content;
    }

    const fs::path& root() const { return root_; }

    // Text and layout are read afresh from the copy at each call. A change made before the call
    // therefore reaches the layout as well as the checks.
    std::vector<std::string> problems() const
    {
        const ModuleText text = ModuleText::read(root_);
        return validateModule(text, computeModuleLayout(text.dictionary, "KESH"));
    }

private:
    fs::path root_;
};

// A part of a message is enough, so expected texts can leave out the wording around the fact that
// matters.
bool mentions(const std::vector<std::string>& problems, const std::string& text)
{
    for (const std::string& p : problems) {
        if (p.find(text) != std::string::npos)
            return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& problems)
{
    std::string all;
    for (const std::string& p : problems)
        all += p + "\n";
    return all;
}

// The baseline for the fault cases: since the delivered data gives no problem, one reported on a
// changed copy comes from the change.
TEST(ModuleRules, TheDeliveredDataHasNoProblem)
{
    const ModuleText text = ModuleText::read(dataSource);
    const ModuleLayout layout = computeModuleLayout(text.dictionary, "KESH");
    const std::vector<std::string> problems = validateModule(text, layout);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(ModuleRules, EachFaultIsNamed)
{
    // The change is a plain function pointer, so the lambdas below cannot capture and work only on
    // the copy they are given.
    struct Case {
        const char* what;
        void (*change)(DataCopy&);
        const char* expected;
    };
    // Each case makes one change and names part of the problem it must raise. The location " 24a"
    // must count as a repeat although it differs in case and has a leading space, so locations are
    // compared without regard to either. A column of 49 is too narrow for an item of 50, and a
    // check list needs the sum of its entries: six entries of one character do not fit in 5. The
    // name functionmod has 11 characters where 8 are allowed.
    const Case cases[] = {
        {"a wider field", [](DataCopy& d) { d.setCell("KESH_d100", "location", "OSTREL_OTHR3", "Len", "101"); },
         "add up to 1261"},
        {"a moved fixed field", [](DataCopy& d) { d.setCell("KESH_d100", "location", "OSTREL_OTHR2", "Len", "82"); },
         "CMG is at 753-762"},
        {"a location twice", [](DataCopy& d) { d.setCell("KESH_d100", "location", "24B", "location", " 24a"); },
         "location  24a is not unique"},
        {"an open check list", [](DataCopy& d) { d.setCell("KESH_d100", "location", "9F", "checklistcnt", "7"); },
         "check-list entry 9F must be 1 wide with checklistcnt 1"},
        {"a missing location", [](DataCopy& d) { d.setCell("KESH_d100", "location", "44B", "location", "44X"); },
         "no field at location 44B"},
        {"a record variable outside the main table",
         [](DataCopy& d) { d.setCell("SYSTEM", "modulename", "KESH", "TAG", "MAXFIELDS:60;"); },
         "is stored in KESHS1, not in the main table KESH"},
        {"case-status choices", [](DataCopy& d) {
             d.setCell("EQUATIONS", "EquationId", "KESHCS01", "tag", "COMPLETE:11;ADMISSION:110;");
         }, "the case-status rule needs COMPLETE:"},
        {"a header field out of step with the facility table",
         [](DataCopy& d) { d.replaceInFile("datastore/schema.txt", "column FED_ID TEXT 12", "column FED_ID TEXT 13"); },
         "FACILITY: columns FED_ID to SFW_EXTEN"},
        {"a tracked object without a tracking table",
         [](DataCopy& d) { d.setCell("TRACKED_OBJECTS", "ID", "1", "Name", "Patients"); },
         "tracked object Patients"},
        {"a screen name too long for a tab",
         [](DataCopy& d) { d.replaceInFile("dictionary/SCREENS.tsv", "KESHORIG\t5\tfuncmod", "KESHORIG\t5\tfunctionmod"); },
         "functionmod must be lower case and at most 8 characters"},
        {"an event number missing", [](DataCopy& d) { d.setCell("EVENTS", "ID", "28", "ID", "29"); }, "no event 28"},
        {"a column narrower than its record item",
         [](DataCopy& d) { d.setCell("MASTER", "fieldname", "KESH1A", "fieldlen", "49"); },
         "KESH: column KESH1A is 49 characters wide, narrower than the record item 1A (50 characters)"},
        {"a check list's column narrower than its entries",
         [](DataCopy& d) { d.setCell("MASTER", "fieldname", "KESH9", "fieldlen", "5"); },
         "KESH: column KESH9 is 5 characters wide, narrower than the record items 9A, 9B, 9C, 9D, 9E, 9F (6 "
         "characters)"},
        {"a grid column under no grid",
         [](DataCopy& d) { d.setCell("MULTVIEWS", "fieldname", "KESHMEDDOSE", "parentfield", "KESH23"); },
         "MULTVIEWS: KESHMEDDOSE names KESH23, which is no grid or medication list"},
        {"a grid on no screen",
         [](DataCopy& d) { d.replaceInFile("dictionary/VIEWS.tsv", "medical\t16\tKESHMEDS", "nowhere\t16\tKESHMEDS"); },
         "MULTVIEWS: the grid KESHMEDS of KESHMEDNAME is on no screen of the module"},
        {"an option caption holding the list separator",
         [](DataCopy& d) {
             // Turning the comma into a semicolon cuts one caption into two, so the list has 9
             // options for its 8 values.
             d.replaceInFile("dictionary/MASTER.tsv", "7 - No accidents;6 - No accidents, uses device;",
                             "7 - No accidents;6 - No accidents; uses device;");
         },
         "MASTER: KESH30A lists 9 options but 8 values"},
        {"a grid column also on a screen",
         [](DataCopy& d) { d.replaceInFile("dictionary/VIEWS.tsv", "medical\t16\tKESHMEDS", "medical\t16\tKESHMEDDOSE"); },
         "MULTVIEWS: grid column KESHMEDDOSE is also on screen medical"},
    };
    for (const Case& c : cases) {
        // The copy is destroyed at the end of each pass, which matters because the next one uses
        // the same folder name.
        DataCopy data;
        c.change(data);
        const std::vector<std::string> problems = data.problems();
        // A change may cause further problems besides the expected one; they do not fail the case,
        // but are printed when the expected one is missing.
        EXPECT_TRUE(mentions(problems, c.expected)) << c.what << ":\n" << joined(problems);
    }
}

// Goes through loadModule to show that a problem stops the build itself and is not merely listed
// by the validation.
TEST(ModuleRules, TheBuildRefusesAColumnNarrowerThanItsRecordItem)
{
    DataCopy data;
    data.setCell("MASTER", "fieldname", "KESH5A", "fieldlen", "17");
    try {
        loadModule(data.root());
        // Reached only if loadModule returns. An exception of another type is not caught here and
        // fails the test as well.
        ADD_FAILURE() << "the module was built";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("KESH: column KESH5A is 17 characters wide, narrower than the record "
                                             "item 5A (18 characters)"),
                  std::string::npos)
            << e.what();
    }
}

// The same dictionary is laid out twice, once with a limit of 60 columns for a table and once as
// delivered with 250, and the two results are compared.
TEST(ModuleRules, VariablesSplitOverTablesOfTheTableSize)
{
    DataCopy data;
    data.setCell("SYSTEM", "modulename", "KESH", "TAG", "MAXFIELDS:60;");
    const ModuleText text = ModuleText::read(data.root());
    const ModuleLayout small = computeModuleLayout(text.dictionary, "KESH");
    const ModuleLayout delivered = computeModuleLayout(ModuleText::read(dataSource).dictionary, "KESH");
    EXPECT_EQ(small.tableSize, 60);
    EXPECT_EQ(delivered.tableSize, 250);

    // The same variables in the same order, only cut differently.
    std::vector<std::string> smallNames, deliveredNames;
    for (const StorageTable& t : small.tables) {
        // Tables of other kinds take no part in the split and are passed over.
        if (t.kind == TableKind::Main || t.kind == TableKind::Split) {
            EXPECT_LE(t.columns.size(), 60U) << t.name;
            // Key columns are repeated in each split table, so they are skipped to leave only the
            // variables.
            for (std::size_t c = t.keyColumns; c < t.columns.size(); ++c)
                smallNames.push_back(t.columns[c].name);
        }
    }
    // The delivered main table holds all these variables uncut; column 0 is its key QID.
    for (std::size_t c = 1; c < delivered.table("KESH")->columns.size(); ++c)
        deliveredNames.push_back(delivered.table("KESH")->columns[c].name);
    // Equal lists show that the split loses, repeats and reorders nothing.
    EXPECT_EQ(smallNames, deliveredNames);

    ASSERT_NE(small.table("KESH"), nullptr);
    // The limit counts key columns too. The main table has one key and takes 59 variables; a split
    // table has two and takes 58, so the 60th variable is the first one in KESHS1.
    EXPECT_EQ(small.table("KESH")->columns.size(), 60U) << "QID and 59 variables";
    ASSERT_NE(small.table("KESHS1"), nullptr);
    const StorageTable& s1 = *small.table("KESHS1");
    EXPECT_EQ(s1.columns.size(), 60U) << "QID, REABSTRA and 58 variables";
    EXPECT_EQ(s1.columns[0].name, "QID");
    EXPECT_EQ(s1.columns[1].name, "REABSTRA");
    // Column 2 is the first after the two keys; looking it up by name must lead back to the same
    // table.
    EXPECT_EQ(small.variable(s1.columns[2].name)->table, "KESHS1");
}

TEST(ModuleRules, TheDeriveScreenComesFirstInLoadOrderAndGoesToDerive)
{
    const ModuleLayout layout = computeModuleLayout(ModuleText::read(dataSource).dictionary, "KESH");
    ASSERT_FALSE(layout.variables.empty());
    // Counts the variables at the start of the load order that go to DERIVE, and so ends at the
    // index of the first one stored elsewhere.
    std::size_t firstMain = 0;
    while (firstMain < layout.variables.size() && layout.variables[firstMain].table == "DERIVE")
        ++firstMain;
    EXPECT_GT(firstMain, 0U);
    EXPECT_EQ(layout.variables[firstMain].fieldname, "QID");
    // Ids count from 1 in load order without gaps, so the variable at index 0 has id 1.
    for (std::size_t i = 0; i < layout.variables.size(); ++i)
        EXPECT_EQ(layout.variables[i].id, static_cast<int>(i) + 1) << layout.variables[i].fieldname;
    const StorageTable* derive = layout.table("DERIVE");
    ASSERT_NE(derive, nullptr);
    EXPECT_EQ(derive->columns[0].name, "QID");
    EXPECT_EQ(derive->columns[1].name, "REABSTRA");
    // The columns are the two keys and the variables counted above: with 5 leading variables there
    // would be 7. A DERIVE variable placed later in the order would make the table larger than
    // this and fail.
    EXPECT_EQ(derive->columns.size(), firstMain + 2);
}

} // namespace
