#pragma once

#include "platform/automation/AutomationObject.h"

#include <cstdint>
#include <string>

namespace dictionary {

// One variable of the loaded module: where its column lives and which rules concern it. An item
// of the session's variables collection (fields_collection), keyed by field name, in load order.
class ModuleVariable : public platform::automation::AutomationObject {
public:
    std::string Key;
    std::string fieldname;
    // "U" until an enable or disable rule has run, then "Y" or "N"; anything but "N" is enabled.
    std::string Enabled = "U";
    // The storage table holding the variable's column.
    std::string pcfile;
    // Source field of an enable, skip or disable rule.
    bool hasequation = false;
    // Action field of a skip, disable or enable rule.
    bool hasenabledisableaction = false;
    bool hotkey = false;
    // EquationId of every skip rule whose range covers the variable, each followed by ";".
    std::string skiprules;
    // Position number from 1 in load order (a placement that was not added still uses one up).
    std::int32_t ID = 0;
    // A column of a multiple-entry grid, not the grid variable itself.
    bool multchild = false;
    bool readonly = false;
    bool hasmandatoryorule = false;
    // Derived variables whose rules read this one, each followed by ";".
    std::string rederive;
    std::string FieldTitle;
};

} // namespace dictionary
