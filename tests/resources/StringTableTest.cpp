/*
 * Checks the numbered texts of the resource table from two sides. The whole table is walked once
 * and compared with a list of number ranges, and single numbers are looked up one by one for their
 * exact text, for absence and for the caller's fallback. When a text is added or removed, the
 * ranges, the total and, at the edges, the first and last number have to change together.
 */
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The numbers the table holds, range by range.
const std::vector<std::pair<int, int>> expectedRanges = {
    {100, 105}, {111, 124}, {130, 150}, {152, 158}, {160, 161}, {163, 163}, {165, 176}, {186, 186},
    {188, 190}, {193, 220}, {224, 243}, {249, 263}, {270, 271}, {273, 278}, {301, 321}, {323, 327},
    {500, 502}, {504, 507}, {509, 542}, {562, 568}, {576, 582}, {618, 618}, {627, 688}, {698, 700},
    {706, 720}, {725, 764}, {811, 815}, {829, 830}, {832, 886},
};

// Spreads the ranges into single numbers; both ends belong to a range, so {163, 163} stands for
// one number.
std::set<int> expectedIds()
{
    std::set<int> ids;
    for (const auto& [first, last] : expectedRanges) {
        for (int id = first; id <= last; ++id) {
            ids.insert(id);
        }
    }
    return ids;
}

} // namespace

TEST(StringTable, HoldsExactlyTheNumberedTexts)
{
    std::set<int> ids;
    int previous = 0;
    for (const auto& entry : resources::allStrings()) {
        // Each number must be greater than the one before, which proves the order and rules out
        // duplicates that the set below would hide.
        EXPECT_GT(entry.id, previous);
        previous = entry.id;
        ids.insert(entry.id);
        EXPECT_FALSE(entry.text.empty()) << entry.id;
        EXPECT_EQ(entry.text.find_first_of("\r\n\t"), std::string_view::npos) << entry.id;
    }
    // The sum of all ranges, for example 6 from {100, 105} and 14 from {111, 124}.
    EXPECT_EQ(resources::allStrings().size(), 402U);
    EXPECT_EQ(ids, expectedIds());
    EXPECT_EQ(*ids.begin(), 100);
    EXPECT_EQ(*ids.rbegin(), 886);
}

TEST(StringTable, LoadsTextsExactlyAsWritten)
{
    // Blanks count: some texts end in one or two, some have two after a full stop, and "&" marks
    // the access key of a caption.
    const std::pair<int, std::string> cases[] = {
        {100, "Data entry must be done on the assessment first."},
        {886, "If other assessments require updated patient information to reflect the changes made here, please "
              "reopen those assessments."},
        {101, "Please go to the 'Maintain Facility Database' menu choice and fill out the required items."},
        {102, "Your user name is no longer in the database! See your system administrator."},
        {115, "The Windows directory could not be determined.  See your Systems Administrator."},
        {188, "The database could not be found."},
        {231, "Error check complete.  No errors found."},
        {259, "The drive is not ready."},
        {261, "The DORV module could not be validated."},
        {305, "The data is currently locked by another user. Try again (recommended)?"},
        {307, "Assessment is in use by another employee or was exited improperly last time. Try to load it anyway?"},
        {311, "Cancel (and lose changes)?"},
        {313, "The database is currently locked by another user. Try again (recommended)?"},
        {515, "Cancel"},
        {562, "(ENABLED)"},
        {627, "OK"},
        {655, "User ID:"},
        {657, "Password:"},
        {720, "Facility State Assigned Unique ID "},
        {748, "Records Imported:  "},
        {758, "&Directories:"},
        {764, "Exit"},
        {856, "Add New Patient "},
        {872, "AA9. Medicaid No. ['+' if pending, 'N' if not a Medicaid recipient]"},
        {873, "="},
    };
    for (const auto& [id, text] : cases) {
        const auto loaded = resources::loadString(id);
        // Ends the test before an empty result is dereferenced.
        ASSERT_TRUE(loaded.has_value()) << id;
        EXPECT_EQ(*loaded, text) << id;
    }
}

TEST(StringTable, NumbersOutsideTheTableFail)
{
    // Chosen at the edges of the gaps: 106 and 110 lie between the ranges ending at 105 and
    // starting at 111, and 99 and 887 lie just outside the table.
    for (const int id : {548, 99, 887, 0, -1, 106, 110, 151, 162, 164, 322, 503, 543, 561, 900, 65535}) {
        EXPECT_FALSE(resources::loadString(id).has_value()) << id;
    }
}

TEST(StringTable, CallerKeepsItsOwnTextForAMissingNumber)
{
    // The fallback is used only when the number is missing; for 655 the table's own text wins.
    EXPECT_EQ(resources::loadStringOr(548, "Designed caption"), "Designed caption");
    EXPECT_EQ(resources::loadStringOr(655, "Designed caption"), "User ID:");
}
