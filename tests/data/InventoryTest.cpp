// data/README.md is the inventory of the assessment record: its table must agree with the record
// layout of the dictionary, field by field.

#include "data/tool/ModuleLayout.h"
#include "data/tool/ModuleText.h"
#include "data/tool/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace databuild;

const fs::path dataSource = QUILLET_DATA_SOURCE;

// The cells of the rows of the README table that follows the given heading.
std::vector<std::vector<std::string>> readmeTable(const std::string& heading)
{
    // A README that cannot be opened, or a heading that is not found, gives an empty table.
    std::ifstream in(dataSource / "README.md");
    std::string line;
    bool inSection = false;
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line)) {
        // Only a heading of this level opens or closes the section; a deeper one starting with ###
        // leaves it open.
        if (line.starts_with("## "))
            inSection = line == heading;
        if (!inSection || !line.starts_with("| ") || line.starts_with("|---"))
            continue;
        std::vector<std::string> cells;
        // The outer bars are cut off before the split, so "| a | b |" becomes " a | b " and then
        // the cells a and b. A row must end with its bar, or its last character is lost.
        for (const std::string& cell : split(line.substr(1, line.size() - 2), '|'))
            cells.push_back(trim(cell));
        rows.push_back(cells);
    }
    if (!rows.empty())
        rows.erase(rows.begin()); // the column names
    return rows;
}

// Rows and record fields are compared by position, so the README must keep the order of the record
// layout as well as its values.
TEST(Inventory, EveryRecordFieldIsListedWithItsPlace)
{
    const ModuleText text = ModuleText::read(dataSource);
    const ModuleLayout layout = computeModuleLayout(text.dictionary, "KESH");
    const std::vector<RecordField> record = recordLayout(text.dictionary, "KESH_d100");
    const auto rows = readmeTable("## The assessment record");
    // Equal sizes are required before the loop, which uses one index for both lists.
    ASSERT_EQ(rows.size(), record.size());
    for (std::size_t i = 0; i < record.size(); ++i) {
        const RecordField& f = record[i];
        const std::vector<std::string>& cells = rows[i];
        // Cell 11 is the last one read below, so a row needs at least 12 cells.
        ASSERT_GE(cells.size(), 12U) << "row " << i + 1;
        // Cells 3, 5 and 7 are not compared, so a change there goes unnoticed by this test.
        EXPECT_EQ(cells[0], std::to_string(f.exportOrder));
        EXPECT_EQ(cells[1], f.location);
        // The README writes field names in lower case, so the dictionary's name is lowered first.
        EXPECT_EQ(cells[2], toLower(f.fieldname));
        EXPECT_EQ(cells[4], f.type) << f.location;
        EXPECT_EQ(cells[6], f.picture) << f.location;
        EXPECT_EQ(cells[8], std::to_string(f.length)) << f.location;
        EXPECT_EQ(cells[9], std::to_string(f.start)) << f.location;
        EXPECT_EQ(cells[10], std::to_string(f.end)) << f.location;
        EXPECT_EQ(cells[11], layout.variable(f.fieldname)->table) << f.location;
    }
}

TEST(Inventory, HeaderAndTrailerFieldsAreListedWithTheirPlace)
{
    const ModuleText text = ModuleText::read(dataSource);
    // These two tables have fewer columns than the one for the assessment record: length, start
    // and end stand in cells 3 to 5 instead of 8 to 10.
    for (const auto& [table, heading] : {std::pair{"KESH_h100", "## The header record (`KESH_h100`)"},
                                         std::pair{"KESH_t100", "## The trailer record (`KESH_t100`)"}}) {
        const std::vector<RecordField> fields = recordLayout(text.dictionary, table);
        const auto rows = readmeTable(heading);
        ASSERT_EQ(rows.size(), fields.size()) << table;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(rows[i][1], fields[i].location);
            EXPECT_EQ(rows[i][3], std::to_string(fields[i].length)) << fields[i].location;
            EXPECT_EQ(rows[i][4], std::to_string(fields[i].start)) << fields[i].location;
            EXPECT_EQ(rows[i][5], std::to_string(fields[i].end)) << fields[i].location;
        }
    }
}

// Works in both directions: each MASTER row must be in the record or in this list, and each row of
// the list must show the table the layout gives it.
TEST(Inventory, EveryOtherVariableIsListed)
{
    const ModuleText text = ModuleText::read(dataSource);
    const ModuleLayout layout = computeModuleLayout(text.dictionary, "KESH");
    const auto rows = readmeTable("## Variables not in the record");
    std::vector<std::string> listed;
    for (const auto& cells : rows)
        listed.push_back(toUpper(cells[0]));
    const std::vector<RecordField> record = recordLayout(text.dictionary, "KESH_d100");
    const TextTable& master = text.dictionary.rows("MASTER");
    for (std::size_t r = 0; r < master.rowCount(); ++r) {
        const std::string name = master.text(r, "fieldname");
        const bool inRecord = std::any_of(record.begin(), record.end(), [&](const RecordField& f) { return f.fieldname == name; });
        const bool inList = std::find(listed.begin(), listed.end(), name) != listed.end();
        // Two booleans that differ mean the name is in exactly one of the two places; a name in
        // neither fails just as a name in both does.
        EXPECT_NE(inRecord, inList) << name << " must be listed exactly once";
    }
    // A row without a variable is either shown without a value (no length) or on no screen at
    // all, where it only carries field help.
    const auto noTable = [&](const std::string& name) {
        for (std::size_t r = 0; r < master.rowCount(); ++r) {
            // The first row with the name decides, whatever its case. A fieldlen of 0 means
            // display only; another length means field help only.
            if (equalsNoCase(master.text(r, "fieldname"), name))
                return std::string(trim(master.text(r, "fieldlen")) == "0" ? "(none: display only)"
                                                                          : "(none: field help only)");
        }
        return std::string("(not in MASTER)");
    };
    for (const auto& cells : rows) {
        // The layout returns null for a name that has no storage variable, and the expected text
        // then comes from MASTER.
        const Variable* v = layout.variable(cells[0]);
        EXPECT_EQ(cells[5], v ? v->table : noTable(cells[0])) << cells[0];
        if (cells[5] == "(none: field help only)") {
            EXPECT_EQ(cells[4], "(none)") << cells[0] << " is on a screen but has no table";
        }
    }
}

TEST(Inventory, FieldHelpOnlyRowsHaveHelpText)
{
    const ModuleText text = ModuleText::read(dataSource);
    const TextTable& master = text.dictionary.rows("MASTER");
    for (const char* name : {"KESHMIDINIT", "KESHSUFFIX"}) {
        // The loop skips rows of other names, so without this flag a name missing from MASTER
        // would pass unchecked.
        bool found = false;
        for (std::size_t r = 0; r < master.rowCount(); ++r) {
            if (master.text(r, "fieldname") != name)
                continue;
            found = true;
            EXPECT_FALSE(trim(master.text(r, "help")).empty()) << name;
        }
        EXPECT_TRUE(found) << name;
        // The other half of the rule: a row that only carries help must not be placed on a screen.
        const TextTable& views = text.dictionary.rows("VIEWS");
        for (std::size_t r = 0; r < views.rowCount(); ++r) {
            EXPECT_FALSE(equalsNoCase(views.text(r, "fieldname"), name)) << name << " is on no screen";
        }
    }
}

} // namespace
