#pragma once

#include "equations/KORLArulefire.h"
#include "equations/RuleTable.h"
#include "equations/basEquation.h"

#include "platform/automation/Collection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace equations {

// One field of a screen as the indent cascade sees it.
struct IndentedField {
    std::string fieldname;
    std::int32_t indent = 0;
    bool heading = false;
};

// The field objects of a screen (clsSuperObject items, in screen order) as indented fields.
std::vector<IndentedField> indentedFieldsOf(const platform::automation::Collection& colVariables);

// The indent cascade of dependent questions over a screen's fields in order: a field with indent
// n hangs under the last field before it with indent n - 1. An indented field becomes disabled
// ("N" in its ModuleVariable of fields_collection) when no enable or disable rule acts on it, or
// when the field it hangs under is disabled. Headings, and fields that are no variable of the
// module, count as disabled and are never changed. A failure ends it; the states set stay.
void applyIndentCascade(const std::vector<IndentedField>& fields,
                        platform::automation::Collection& fields_collection);

// The skip, screen-disable, enable and disable rules: sets Enabled ("Y" or "N") of the module's
// variables (call.fields_collection) and clears the stored values of the variables it disabled.
// Field mode (locfieldname names the variable the user changed, locdata its new value or
// "GETVALUE") runs the rules of that variable; screen mode (locfieldname empty) the rules
// concerning the fields of the screen locscreenname. Ranges run over positions in
// fields_collection. Before the first variable of a field-mode run is disabled, displaywarning
// asks the user; any answer but Yes ends the run with resetvalue true (the caller puts the old
// value back) and nothing cleared. Under sequential data entry (off the case header) no variable
// after the first unanswered editable one stays enabled. bEDChange is true when the window must
// redraw states. usesuperenabledisable: the field objects of the screen shown (call.colVariables)
// clear their own values, so only variables without one are cleared through target; otherwise
// the cascade runs over the screen's views and every disabled variable is cleared. isgrid: a
// field of a grid row; no skip pass, scan, cascade or clearing. Nothing is cleared in a view-only
// case, nor in a list table. True when the run disabled at least one variable.
bool Run_Equation_Enable_Disable(const std::string& locfieldname, const std::string& locscreenname,
                                 bool usesuperenabledisable, bool& bEDChange, const std::string& locdata, bool isgrid,
                                 bool displaywarning, bool& resetvalue, RuleValueTarget& target,
                                 const KORLArulefire& engine, const RuleTable& rules, RuleCall& call);

} // namespace equations
