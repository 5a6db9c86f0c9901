/*
 * Checks the grouping tables against one another and against the dictionary, and writes them into
 * a database. validateGroupingTables runs the checks in a fixed order because they feed each
 * other: checkVersions gathers the version names, checkImpairments the categories in use per
 * version, and checkCells needs both. Faults are added to one list rather than thrown, so a single
 * run can report faults of several tables. At the end checkCoverage tests whether the cells of a
 * category fill the whole grid of motor, cognitive and age values without overlap.
 * writeGroupingTables does not call the checks itself.
 */
#include "data/tool/GroupingTables.h"

#include "data/tool/DatabaseWriter.h"
#include "data/tool/DataError.h"
#include "data/tool/ModuleLayout.h"
#include "data/tool/Text.h"

#include <charconv>
#include <map>
#include <set>
#include <vector>

namespace databuild {
namespace {

// One corner of a cell: checkCells makes one from the low ends and one from the high ends, and
// both corners belong to the cell.
struct GridPoint {
    int motor = 0;
    int cognitive = 0;
    int age = 0;
};

// The items every version reads, by role.
struct ExpectedInput {
    const char* role;
    const char* location;
};
// Twenty-one items: one impairment, thirteen motor, five cognitive and two dates. checkInputs
// compares a version's number of items with the length of this list, so an item added here must
// also be added to groupinput for each version.
constexpr ExpectedInput expectedInputs[] = {
    {"impairment", "21A"}, {"motor", "39AA"},     {"motor", "39BA"},     {"motor", "39CA"},     {"motor", "39DA"},
    {"motor", "39EA"},     {"motor", "39FA"},     {"motor", "39GA"},     {"motor", "39HA"},     {"motor", "39IA"},
    {"motor", "39JA"},     {"motor", "39KA"},     {"motor", "39LA"},     {"motor", "39MA"},     {"cognitive", "39NA"},
    {"cognitive", "39OA"}, {"cognitive", "39PA"}, {"cognitive", "39QA"}, {"cognitive", "39RA"}, {"birthdate", "6"},
    {"admissiondate", "12"},
};

// Text that does not start with a number gives 0, which as a motor or cognitive end makes
// checkCells report the row's ranges.
int number(const TextTable& table, std::size_t row, std::string_view column)
{
    const std::string text = table.text(row, column);
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Asks for exactly eight digits with nothing between them; the month and day are not compared with
// a calendar.
bool isServedDate(const std::string& text)
{
    if (text.size() != 8)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// A version joins the set even when its dates are faulty, so the later checks do not report it as
// unknown on top of that. An empty servedfrom or servedto passes.
void checkVersions(const TextTable& grouper, std::set<std::string>& versions, std::vector<std::string>& problems)
{
    for (std::size_t r = 0; r < grouper.rowCount(); ++r) {
        const std::string version = grouper.text(r, "version");
        versions.insert(version);
        for (const char* column : {"servedfrom", "servedto"}) {
            const std::string date = grouper.text(r, column);
            if (!date.empty() && !isServedDate(date))
                problems.push_back("grouper: version " + version + " has " + column + " " + date +
                                   ", not a date written YYYYMMDD");
        }
    }
}

void checkInputs(const TextTable& inputs, const std::set<std::string>& versions, const DatabaseText& dictionary,
                 std::vector<std::string>& problems)
{
    const std::vector<RecordField> layout = recordLayout(dictionary, "KESH_d100");
    std::map<std::string, std::map<std::string, std::string, NoCaseLess>> rolesByVersion;
    for (std::size_t r = 0; r < inputs.rowCount(); ++r) {
        const std::string version = inputs.text(r, "version");
        const std::string location = toUpper(trim(inputs.text(r, "location")));
        const std::string where = "groupinput: version " + version + " item " + location;
        if (!versions.contains(version))
            problems.push_back(where + ": no such version in grouper");
        // Recorded before the layout is searched, so an item that KESH_d100 lacks still counts
        // towards the version's items. A later row for the same item replaces the earlier role.
        rolesByVersion[version][location] = inputs.text(r, "role");
        const RecordField* field = nullptr;
        for (const RecordField& f : layout) {
            if (toUpper(trim(f.location)) == location)
                field = &f;
        }
        if (!field) {
            problems.push_back(where + ": KESH_d100 has no such item");
            continue;
        }
        const int start = number(inputs, r, "start");
        const int width = number(inputs, r, "width");
        if (start != field->start || width != field->length)
            problems.push_back(where + " is read at " + std::to_string(start) + ", " + std::to_string(width) +
                               " wide; KESH_d100 places it at " + std::to_string(field->start) + ", " +
                               std::to_string(field->length) + " wide");
    }
    for (const std::string& version : versions) {
        // Indexing makes an empty entry for a version without rows in groupinput, so the loop then
        // reports the expected items one by one.
        const auto& roles = rolesByVersion[version];
        for (const ExpectedInput& expected : expectedInputs) {
            const auto found = roles.find(expected.location);
            if (found == roles.end() || found->second != expected.role)
                problems.push_back("groupinput: version " + version + " must read item " + expected.location +
                                   " as " + expected.role);
        }
        if (roles.size() != std::size(expectedInputs))
            problems.push_back("groupinput: version " + version + " reads items beyond the " +
                               std::to_string(std::size(expectedInputs)) + " of the grouping");
    }
}

void checkImpairments(const TextTable& impaircat, const std::set<std::string>& versions,
                      const DatabaseText& dictionary, std::map<std::string, std::set<std::string>>& categories,
                      std::vector<std::string>& problems)
{
    const TextTable& groups = dictionary.rows("IMPAIRGRP");
    std::set<std::string, NoCaseLess> codes;
    for (std::size_t r = 0; r < groups.rowCount(); ++r)
        codes.insert(groups.text(r, "code"));
    std::map<std::string, std::set<std::string, NoCaseLess>> mapped;
    for (std::size_t r = 0; r < impaircat.rowCount(); ++r) {
        const std::string version = impaircat.text(r, "version");
        const std::string code = impaircat.text(r, "code");
        if (!versions.contains(version))
            problems.push_back("impaircat: version " + version + " is not in grouper");
        if (!codes.contains(code))
            problems.push_back("impaircat: version " + version + " maps " + code +
                               ", which is not an impairment group of IMPAIRGRP");
        mapped[version].insert(code);
        // The category is noted even for a row reported above, so that checkCells does not also
        // report its cells as belonging to no impairment group.
        categories[version].insert(impaircat.text(r, "category"));
    }
    // The other direction: every group of IMPAIRGRP needs a row in every version, so a group added
    // to the dictionary is reported here until each version maps it.
    for (const std::string& version : versions) {
        for (const std::string& code : codes) {
            if (!mapped[version].contains(code))
                problems.push_back("impaircat: version " + version + " does not map the impairment group " + code);
        }
    }
}

// Counts how often each point of motor x cognitive x age lies in a cell of the category, and names
// the first point covered twice and the first not covered at all.
void checkCoverage(const std::string& version, const std::string& category, const std::vector<GridPoint>& lows,
                   const std::vector<GridPoint>& highs, std::vector<std::string>& problems)
{
    constexpr int motors = MotorHighest - MotorLowest + 1;
    constexpr int cognitives = CognitiveHighest - CognitiveLowest + 1;
    constexpr int ages = AgeHighest - AgeLowest + 1;
    // One byte per point. With the limits that the message in checkCells names, 13-91, 5-35 and
    // 0-150, that is 79 x 31 x 151 = 369,799 bytes, made anew for each version and category.
    std::vector<unsigned char> covered(static_cast<std::size_t>(motors) * cognitives * ages, 0);
    // Turns a point into its place in covered, with age running fastest: under those limits motor
    // 14, cognitive 5, age 0 gives (1 x 31 + 0) x 151 = 4681. The bounds are not tested here;
    // checkCells keeps ranges outside the limits from getting this far.
    const auto at = [](int m, int c, int a) {
        return (static_cast<std::size_t>(m - MotorLowest) * cognitives + static_cast<std::size_t>(c - CognitiveLowest)) *
                   ages +
               static_cast<std::size_t>(a - AgeLowest);
    };
    const auto point = [](int m, int c, int a) {
        return "motor " + std::to_string(m) + ", cognitive " + std::to_string(c) + ", age " + std::to_string(a);
    };
    bool overlapNamed = false;
    for (std::size_t i = 0; i < lows.size(); ++i) {
        for (int m = lows[i].motor; m <= highs[i].motor; ++m) {
            for (int c = lows[i].cognitive; c <= highs[i].cognitive; ++c) {
                for (int a = lows[i].age; a <= highs[i].age; ++a) {
                    unsigned char& count = covered[at(m, c, a)];
                    if (count != 0 && !overlapNamed) {
                        problems.push_back("cmgcell: version " + version + " category " + category +
                                           " has overlapping cells at " + point(m, c, a));
                        // Only the message is held back after the first overlap; the marking goes
                        // on, since the gap search below needs the whole grid.
                        overlapNamed = true;
                    }
                    // A mark and not a tally, so it cannot run over however many cells cover the
                    // point.
                    count = 1;
                }
            }
        }
    }
    for (int m = MotorLowest; m <= MotorHighest; ++m) {
        for (int c = CognitiveLowest; c <= CognitiveHighest; ++c) {
            for (int a = AgeLowest; a <= AgeHighest; ++a) {
                if (covered[at(m, c, a)] == 0) {
                    problems.push_back("cmgcell: version " + version + " category " + category +
                                       " leaves a gap at " + point(m, c, a));
                    // One gap is named per category, the lowest by motor, then cognitive, then
                    // age; a missing cell would otherwise yield a message for each of its points.
                    return;
                }
            }
        }
    }
}

void checkCells(const TextTable& cells, const std::set<std::string>& versions,
                const std::map<std::string, std::set<std::string>>& categories, std::vector<std::string>& problems)
{
    std::map<std::pair<std::string, std::string>, std::pair<std::vector<GridPoint>, std::vector<GridPoint>>> byCategory;
    for (std::size_t r = 0; r < cells.rowCount(); ++r) {
        const std::string version = cells.text(r, "version");
        const std::string category = cells.text(r, "category");
        const std::string cmg = cells.text(r, "cmg");
        const std::string where = "cmgcell: version " + version + " group " + cmg;
        if (!versions.contains(version))
            problems.push_back(where + ": the version is not in grouper");
        // The length is tested first so that cmg[3] and cmg[4] are read only in a text of five
        // characters. For category 01, A0103 passes, while A103 is too short and A0203 belongs to
        // another category.
        const bool cellDigits = cmg.size() == 5 && cmg[3] >= '0' && cmg[3] <= '9' && cmg[4] >= '0' && cmg[4] <= '9';
        if (cmg.size() != 5 || cmg.substr(0, 3) != "A" + category || !cellDigits)
            problems.push_back(where + ": a group is \"A\", the category " + category + " and two digits");
        const GridPoint low{number(cells, r, "motorlow"), number(cells, r, "coglow"), number(cells, r, "agelow")};
        const GridPoint high{number(cells, r, "motorhigh"), number(cells, r, "coghigh"), number(cells, r, "agehigh")};
        if (low.motor < MotorLowest || high.motor > MotorHighest || low.motor > high.motor ||
            low.cognitive < CognitiveLowest || high.cognitive > CognitiveHighest || low.cognitive > high.cognitive ||
            low.age < AgeLowest || high.age > AgeHighest || low.age > high.age) {
            problems.push_back(where + ": its ranges must lie inside motor 13-91, cognitive 5-35 and age 0-150, "
                                       "each low end at most its high end");
            // A cell with bad ranges stays out of the grid, which checkCoverage relies on to stay
            // inside its array. Its category may therefore be reported for a gap, or for having no
            // cells, as well.
            continue;
        }
        auto& [lows, highs] = byCategory[{version, category}];
        lows.push_back(low);
        highs.push_back(high);
    }
    for (const auto& [version, used] : categories) {
        for (const std::string& category : used) {
            if (!byCategory.contains({version, category}))
                problems.push_back("cmgcell: version " + version + " has no cells for category " + category);
        }
    }
    // Cells of a category that is not in use are reported, and their coverage is checked all the
    // same.
    for (const auto& [key, ranges] : byCategory) {
        const auto found = categories.find(key.first);
        if (found == categories.end() || !found->second.contains(key.second))
            problems.push_back("cmgcell: version " + key.first + " has cells for category " + key.second +
                               ", which no impairment group of impaircat has");
        checkCoverage(key.first, key.second, ranges.first, ranges.second, problems);
    }
}

} // namespace

std::vector<std::string> validateGroupingTables(const DatabaseText& grouping, const DatabaseText& dictionary)
{
    std::vector<std::string> problems;
    std::set<std::string> versions;
    checkVersions(grouping.rows("grouper"), versions, problems);
    checkInputs(grouping.rows("groupinput"), versions, dictionary, problems);
    std::map<std::string, std::set<std::string>> categories;
    checkImpairments(grouping.rows("impaircat"), versions, dictionary, categories, problems);
    checkCells(grouping.rows("cmgcell"), versions, categories, problems);
    return problems;
}

void writeGroupingTables(const DatabaseText& grouping, const std::filesystem::path& file)
{
    // Tested before the database is created, so an earlier file is neither opened nor changed.
    if (std::filesystem::exists(file))
        throw DataError(file, 0, "exists already; it is left as it is");
    platform::dao::Database db = platform::dao::CreateDatabase(file);
    for (const TableSpec& table : grouping.spec.tables) {
        createTable(db, table);
        insertRows(db, table, grouping.rows(table.name));
    }
    db.Close();
}

} // namespace databuild
