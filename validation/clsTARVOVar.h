#pragma once

#include "platform/automation/AutomationObject.h"

#include <cstdint>
#include <string>

namespace validation {

// One field of the assessment record layout. Other deliverables hold, read and change these
// objects by member name; only this library makes them. Nothing is validated on setting.
class clsTARVOVar final : public platform::automation::AutomationObject {
public:
    std::string location;   // item code on the form, trimmed and upper case: the collection key
    std::string form_desc;  // the item's description on the form
    std::string range;      // description of the allowed values
    std::string TARVOpict;  // picture of the value, such as "YYYYMMDD"
    std::string fld_type;   // "DATE", "CHECKLIST", "COUNT", ...
    std::string status_x;   // "I": not collected on an inactivation record
    std::string status_adm; // "I": not collected on an admission assessment
    std::string skipme;     // skip mark of the checks: "", "A" or "Y"
    std::int32_t checklistcnt = 0; // position of this option's character in a check-list value
    std::string fieldname;  // the assessment-table column the field carries
    std::int32_t edittype = 0;     // the variable's edit type; 7 is Number
    std::string PCFile;     // the variable's storage table
    std::string data;       // the field's text in the record last built or split
    std::int32_t StartPos = 0;     // first column
    std::int32_t length = 0;       // width
    std::int32_t ExportOrder = 0;  // 1-based position in the layout
    std::int32_t EndPos = 0;       // last column

    const platform::automation::MemberTable& members() const override;
};

} // namespace validation
