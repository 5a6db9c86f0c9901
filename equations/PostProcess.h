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

// True when one of the field's PPMANDATORY rules holds: the field may then stay empty.
bool Is_Field_Mandatory(const std::string& fieldname, const KORLArulefire& engine, const RuleTable& rules,
                        RuleCall& call);

// The PPWARN rules of the screen ("allall" for the whole case): each that holds adds a
// "WARNING: " line to loclist when additemstolist is set.
void Run_Equation_Postproc(std::vector<std::string>& loclist, const std::string& locscreenname, bool additemstolist,
                           const KORLArulefire& engine, const RuleTable& rules, RuleCall& call);

} // namespace equations
