#pragma once

#include "equations/KORLArulefire.h"
#include "equations/RuleTable.h"

#include "platform/dao/Database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace equations {

// Appends one line to the debug trace.
void Add_Debug_Line(const std::string& text, std::vector<std::string>& debugarr);

// The first field of a screen that is not a heading (edit type 4 in MASTER), in the order of
// the screen's VIEWS rows; a field missing from MASTER counts as no heading. Empty when the
// screen has no such field or the dictionary cannot be read.
std::string Get_Screen_Views(platform::dao::Database& dictionary, platform::dao::Recordset& MASTER,
                             const std::string& screenname);

// The ICD-9 code database the rules read: ICD9.MDB in the medication folder, else in the
// application folder, else "CANCEL" (code lists are then not worded).
std::string Find_ICD9_Database(const std::string& medsPath, const std::string& apppath);

// The rule runners. Each walks the rules of its kind in the dictionary's order with the context
// of call (whose locdata each runner sets from its own argument) and swallows failures, giving
// what it has found so far.

// Warning rules of the field on the screen after the value was entered: each holding rule is
// shown in turn; true when the user must stay in the field (Retry, or a rule of EditMode "R").
// focusloccontrol is -1 when any warning was shown. locmult -1 marks a field of the grid row in
// call, which first takes the value.
bool Run_Equation_Warn(std::int16_t& focusloccontrol, const std::string& locfieldname,
                       const std::string& locscreenname, const std::string& locvalue, std::int16_t locmult,
                       const KORLArulefire& engine, const RuleTable& rules, RuleCall& call);

// Where rules put their values. The data-entry session writes them to the case and shows
// them in the field when it is on the screen shown.
class RuleValueTarget {
public:
    virtual ~RuleValueTarget() = default;
    virtual void saveValue(const std::string& fieldname, const std::string& value) = 0;
    virtual void showValue(const std::string& fieldname, const std::string& value) = 0;
    // Deletes every row the case holds in the list table of a grid or medication-list variable.
    virtual void clearList(const std::string& fieldname) = 0;
};

// The save and hot-key rules of the field on the screen: every one that holds stores its value
// in its action field (not in a view-only case, where it is only shown). True when one held.
bool Run_Equation_Save(const std::string& locfieldname, const std::string& locscreenname, const std::string& locdata,
                       std::int16_t gl_view_only, RuleValueTarget& target, const KORLArulefire& engine,
                       const RuleTable& rules, RuleCall& call);

// The exit rules of every field and screen (locfieldname and locscreenname are not read): true
// when one holds, with the message to show and the question that caused the exit.
bool Run_Equation_Exitcase(const std::string& locfieldname, const std::string& locscreenname,
                           std::string& locmessage, const std::string& locdata, std::string& locactionfieldname,
                           const KORLArulefire& engine, const RuleTable& rules, RuleCall& call);

// Stores the value at the grid-row entry of the field (trimmed, upper case); a field not in the
// row changes nothing.
void Set_Row_Value(const std::string& fieldname, const std::string& value, std::vector<std::string>& multarrayfield,
                   std::vector<std::string>& multarrayvalue);

// True when a screen-load rule of the screen holds: the screen must not load; the rule is shown.
bool Run_Equation_Screenload(const std::string& locscreenname, const std::string& locdata,
                             const KORLArulefire& engine, const RuleTable& rules, RuleCall& call);

// True when an opening rule holds; locscreensetname is then the screen set it names.
bool Run_Equation_Openscreenset(const std::string& locdata, std::string& locscreensetname,
                                const KORLArulefire& engine, const RuleTable& rules, RuleCall& call);

// True when a hot-key rule of the field on the screen names the character typed (hotkeychar, a
// character code); hotkeydata is then the answer. A field of a grid row takes no hot keys.
bool Run_Equation_Hotkey(std::int16_t hotkeychar, const std::string& locfieldname, std::string& hotkeydata,
                         bool ismultiple, std::int16_t locedittype, const std::string& locscreenname,
                         const RuleTable& rules, RuleCall& call);

// The case-status choices the case-status rule allows: Casestatus_Options[n] for choice n (index
// 0 carries none). caseRow is the module's own table at the case's row; it sets
// gl_view_only_except_casestatus for an inactivation. False, with the options left alone, for a
// view-only case or without a case-status rule.
bool Run_Equation_CaseStatus(std::vector<bool>& Casestatus_Options, const std::string& currentcase,
                             const std::string& reabstraction, bool casecomplete, platform::dao::Recordset& caseRow,
                             std::int16_t gl_view_only, std::int16_t& gl_view_only_except_casestatus,
                             const RuleTable& rules);

} // namespace equations
