// The build's checks of the case-mix grouping tables: the delivered tables pass, and copies with one
// fault each (a gap or an overlap of cells, an impairment group left unmapped, an item read where
// the record layout does not place it) are refused with the fault named.

#include "data/tool/GroupingTables.h"
#include "data/tool/ModuleText.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace databuild;

const fs::path dataSource = QUILLET_DATA_SOURCE;

// Binary mode keeps the line ends as they are, which the whole-line search below relies on. A file
// that cannot be opened gives an empty string.
std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The dictionary and the grouping tables of data/, copied so that a test may change one line.
class GroupingCopy {
public:
    // Both folders are copied because the grouping tables are checked against the record layout in
    // the dictionary. The copy leaves out ZipCodes.tsv.
    GroupingCopy()
    {
        for (const char* folder : {"dictionary", "grouper"}) {
            fs::create_directories(folder_ / folder);
            for (const auto& entry : fs::directory_iterator(dataSource / folder)) {
                if (entry.path().filename() != "ZipCodes.tsv")
                    fs::copy_file(entry.path(), folder_ / folder / entry.path().filename());
            }
        }
    }

    // Replaces the one line of grouper/<table>.tsv that is `line` exactly.
    void replaceLine(const std::string& table, const std::string& line, const std::string& replacement)
    {
        const fs::path file = folder_ / "grouper" / (table + ".tsv");
        std::string text = readFile(file);
        // The newline on each side makes the match a whole line, so a line that merely contains
        // the text is not hit. The first line of the file, having no newline before it, cannot be
        // matched.
        const std::string whole = "\n" + line + "\n";
        const std::size_t at = text.find(whole);
        // A failed ASSERT leaves only this helper, not the calling test, and the file stays
        // unchanged.
        ASSERT_NE(at, std::string::npos) << table << " has no line " << line;
        // at is the position of the leading newline; starting one past it and replacing only the
        // line's own length keeps both newlines.
        text.replace(at + 1, line.size(), replacement);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

    // The tables are read from disk at each call, so a call after replaceLine sees the changed
    // line.
    std::vector<std::string> problems() const
    {
        return validateGroupingTables(DatabaseText::read(folder_ / "grouper"),
                                      DatabaseText::read(folder_ / "dictionary"));
    }

private:
    // Declared before folder_, whose initial value is taken from it; members are initialised in
    // this order.
    testsupport::TempFolder temp_;
    fs::path folder_ = temp_.path();
};

std::string joined(const std::vector<std::string>& problems)
{
    std::string all;
    for (const std::string& p : problems)
        all += p + "\n";
    return all;
}

TEST(GroupingTables, TheDeliveredTablesPass)
{
    GroupingCopy copy;
    // Comparing the joined text with an empty string, instead of testing for an empty list, makes
    // a failure print the problems.
    EXPECT_EQ(joined(copy.problems()), "");
}

TEST(GroupingTables, RefusesEachFaultNamingIt)
{
    struct Case {
        const char* what;
        const char* table;
        const char* line;
        const char* replacement;
        const char* problem;
    };
    // Lines are given with their tabs, as replaceLine needs them. Cutting the cell of motor 47 to
    // 62 down to 61 leaves motor 62 in no cell; stretching 13 to 37 up to 38 puts motor 38 in two.
    // The message names the lowest cognitive score and age of the cell, 5 and 0.
    const Case cases[] = {
        {"a cell cut short leaves a gap", "cmgcell", "200\t03\t47\t62\t5\t35\t0\t150\tA0302",
         "200\t03\t47\t61\t5\t35\t0\t150\tA0302",
         "cmgcell: version 200 category 03 leaves a gap at motor 62, cognitive 5, age 0"},
        {"a cell reaching into the next overlaps", "cmgcell", "220\t14\t13\t37\t5\t35\t0\t79\tA1405",
         "220\t14\t13\t38\t5\t35\t0\t79\tA1405",
         "cmgcell: version 220 category 14 has overlapping cells at motor 38, cognitive 5, age 0"},
        {"an impairment group left unmapped", "impaircat", "210\t0009\t14", "210\t0009X\t14",
         "impaircat: version 210 does not map the impairment group 0009"},
        {"a group of the wrong category", "cmgcell", "100\t01\t59\t91\t5\t35\t0\t150\tA0101",
         "100\t01\t59\t91\t5\t35\t0\t150\tB0101", "cmgcell: version 100 group B0101: a group is \"A\", the category 01 and two digits"},
        {"an item read where the layout does not place it", "groupinput", "100\tmotor\t39MA\t457\t1",
         "100\tmotor\t39MA\t456\t1",
         "groupinput: version 100 item 39MA is read at 456, 1 wide; KESH_d100 places it at 457, 1 wide"},
        {"the walking mode read as a motor item", "groupinput", "220\tmotor\t39MA\t457\t1", "220\tmotor\t39LMA\t456\t1",
         "groupinput: version 220 must read item 39MA as motor"},
    };
    for (const Case& c : cases) {
        // The trace adds the case's name to failures inside replaceLine too, which does not know
        // the case.
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the faults from adding up.
        GroupingCopy copy;
        copy.replaceLine(c.table, c.line, c.replacement);
        const std::string problems = joined(copy.problems());
        EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
    }
}

} // namespace
