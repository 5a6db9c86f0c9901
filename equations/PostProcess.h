#pragma once

#include "equations/KORLArulefire.h"
#include "equations/RuleTable.h"
#include "equations/basEquation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace equations {

// How many empty mandatory findings stop the lists.
inline constexpr std::int32_t postProcessLimit = 15;

// Post-processes a screen (or, with gridpostproc, only its grid locfieldname): each enabled
// mandatory field left empty, each empty mandatory column of an enabled grid's rows, and an
// enabled mandatory grid without rows adds one to maxcnt and, while maxcnt is at most 15 and
// additemstolist is set, a "MANDATORY: " line to loclist1; a disabled grid that holds rows gives
// a "WARNING: " line. Every finding is counted: the limit only ends the lines, the 15th of which
// starts with "Stopped at 15 Empty Fields:". The screen's warning rules follow. Before a grid
// row is judged its columns' enable, disable and medication rules run for that row, which may
// empty a disabled column through target. False when the screen could not be checked through.
bool Post_Process_Screen(std::vector<std::string>& loclist1, const std::string& locscreenname, std::int32_t& maxcnt,
                         bool gridpostproc, const std::string& locfieldname, bool additemstolist,
                         const KORLArulefire& engine, const RuleTable& rules, RuleCall& call,
                         RuleValueTarget& target);

// True when one of the field's PPMANDATORY rules holds: the field may then stay empty.
bool Is_Field_Mandatory(const std::string& fieldname, const KORLArulefire& engine, const RuleTable& rules,
                        RuleCall& call);

// The PPWARN rules of the screen ("allall" for the whole case): each that holds adds a
// "WARNING: " line to loclist when additemstolist is set.
void Run_Equation_Postproc(std::vector<std::string>& loclist, const std::string& locscreenname, bool additemstolist,
                           const KORLArulefire& engine, const RuleTable& rules, RuleCall& call);

} // namespace equations
