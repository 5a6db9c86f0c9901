#pragma once

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"

#include <cstdint>
#include <string>

namespace validation {

// One finding of a check, as AddError composes it.
class clsError final : public platform::automation::AutomationObject {
public:
    static inline const platform::automation::ClassIdentity identity{"tarvovalidation.clsError",
                                                                     "{AFDB37BD-1574-4CFC-966D-538CA28990BD}"};

    // The field's position in the data-record layout; -1 for a finding about a whole record,
    // header, trailer or file; -2 for a warning that does not count as an error.
    std::int32_t errororder = 0;
    std::string errorstring; // type, ":", message and, for a field, " (location.description)"
    std::string errortype;   // "ERROR", "WARNING" or "FATAL"

    const platform::automation::MemberTable& members() const override;
};

} // namespace validation
