#pragma once

#include "platform/automation/AutomationObject.h"

#include <cstdint>
#include <string>

namespace dictionary {

// The storage table of one variable, for reports and export: an item of FieldTables.
class clsFields : public platform::automation::AutomationObject {
public:
    std::string fieldname;
    std::string pcfile;
    std::int32_t ID = 0;
};

} // namespace dictionary
