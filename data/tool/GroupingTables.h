#pragma once

// The case-mix grouping tables (data/grouper, CMG.MDB): the checks the build makes of them
// against the dictionary, and the database file they become.

#include "data/tool/ModuleText.h"

#include <filesystem>
#include <string>
#include <vector>

namespace databuild {

// The score and age ranges every category's cells must cover exactly once.
inline constexpr int MotorLowest = 13;
inline constexpr int MotorHighest = 91;
inline constexpr int CognitiveLowest = 5;
inline constexpr int CognitiveHighest = 35;
inline constexpr int AgeLowest = 0;
inline constexpr int AgeHighest = 150;

// Every problem of the grouping tables, each as one sentence: an item of groupinput placed
// otherwise than in the record layout KESH_d100 (or a version's items other than the impairment
// group 21A, the thirteen motor and five cognitive admission items, the birth date 6 and the
// admission date 12), an IMPAIRGRP code a version does not map (or a mapped code IMPAIRGRP does
// not have), a category without cells, a cell whose group is not "A" + category + two digits,
// and the gaps and overlaps of a category's cells in motor x cognitive x age.
std::vector<std::string> validateGroupingTables(const DatabaseText& grouping, const DatabaseText& dictionary);

// Writes CMG.MDB at a path that must not exist yet.
void writeGroupingTables(const DatabaseText& grouping, const std::filesystem::path& file);

} // namespace databuild
