#pragma once

#include "platform/automation/AutomationObject.h"

#include <cstdint>
#include <string>

namespace validation {

// One field of the header or trailer record layout; read by member name in the program.
class clsHeaderTrailer final : public platform::automation::AutomationObject {
public:
    std::string location;  // field code, trimmed and upper case: the collection key
    std::string form_desc;
    std::int32_t TARVOlen = 0; // width
    std::string range;
    std::string TARVOpict;
    std::string fld_type;
    std::int32_t start_pos = 0; // first column

    const platform::automation::MemberTable& members() const override;
};

} // namespace validation
