#pragma once

// The grouping tables of one version, read from CMG.MDB beside the grouper's library file.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform::grouper {

// The columns of one record item, from 1.
struct ItemPlace {
    int start = 0;
    int width = 0;
};

struct GroupCell {
    int motorLow = 0, motorHigh = 0;
    int cognitiveLow = 0, cognitiveHigh = 0;
    int ageLow = 0, ageHigh = 0;
    std::string cmg;
};

struct GroupingTables {
    std::string cmgVersion;
    std::string grouperVersion;
    ItemPlace impairment;
    std::vector<ItemPlace> motorItems;
    std::vector<ItemPlace> cognitiveItems;
    ItemPlace birthDate;
    ItemPlace admissionDate;
    std::map<std::string, std::string> categoryOfCode; // impairment group code -> category
    std::map<std::string, std::vector<GroupCell>> cellsOfCategory;
};

// Reads the version's tables from the database file. A missing file, table or version is an
// automation error naming it.
GroupingTables readGroupingTables(const std::filesystem::path& database, const std::string& version);

// The version's tables from CMG.MDB in the folder of the library that holds this code, read on
// first use and kept for the life of the process.
const GroupingTables& groupingTables(const std::string& version);

} // namespace platform::grouper
