#pragma once

// The rules of grid and medication-list rows, clearing a list and what comes after an exit
// question, and whether a screen holds any data.

#include "equations/KORLArulefire.h"
#include "equations/RuleTable.h"
#include "equations/basEquation.h"

#include "platform/automation/Collection.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace equations {

// Whether the child column locfieldname applies to the grid row adorecordset is on. In a
// medication list (ismed) a child from column 5 on (nCnt2) is tested against the row's category
// codes (arr_codes) by its post-processing text: "MEDVALID" wants a code of the grid's group
// med_group (not with a custom medication database, iscustomdb), otherwise "MEDSHOW|codes;" wants
// one of its own codes; a child that fails becomes disabled ("N"). Without any code the row's
// medication could not be resolved and is not tested. False when the child is disabled, for
// whatever reason; its column in the row is then emptied (not in a view-only case). True on a
// failure.
bool Run_Enable_Disable_Grid(std::int16_t nCnt2, platform::dao::Recordset& adorecordset,
                             const std::vector<std::string>& arr_codes, bool ismed, const std::string& arr_postproc,
                             const std::string& med_group, const std::string& locfieldname, bool iscustomdb,
                             const platform::automation::Collection& fields_collection, std::int16_t gl_view_only);

// Deletes every row of the list table of the grid or medication-list variable locfieldname
// through the target. Nothing in a view-only case, nor for a variable the module does not have or
// one that is not stored in a list table of module_id.
void Clear_Grid(const std::string& locfieldname, const platform::automation::Collection& fields_collection,
                std::int16_t gl_view_only, const std::string& module_id, RuleValueTarget& target);

// When an exit rule holds (cExitCaseMessage then gets its message), empties every variable of
// call.fields_collection after the exit question, in load order: list-table variables through
// Clear_Grid when the module's ClearDisabledGrid is on, the others by saving an empty value (not
// in a view-only case, call.gl_view_only). Nothing when no exit rule holds; a failure ends it.
void Clear_Variables_After(std::string& cExitCaseMessage, RuleValueTarget& target, const KORLArulefire& engine,
                           const RuleTable& rules, RuleCall& call);

// "-1" when no field of the screen (call.views, exact name) holds a stored value in the case
// (call.values), "0" otherwise; a list-table variable counts when its table has a row. A failure
// keeps the answer found so far.
std::string Check_If_Screen_Empty(const std::string& locscreenname, RuleCall& call);

} // namespace equations
