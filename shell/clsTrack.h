#pragma once

#include "platform/automation/AutomationObject.h"

#include <cstdint>
#include <string>

namespace shell {

// One kind of tracked object (a row of the dictionary's TRACKED_OBJECTS): the tracking table that
// receives its events and its key columns.
class clsTrack : public platform::automation::AutomationObject {
public:
    std::int16_t ID = 0;
    std::string Name;
    std::string PCDB;
    std::string pcfile;
    std::string LinkFields;
    std::string RptFields;
    std::string RptLabels;

    const platform::automation::MemberTable& members() const override;
};

} // namespace shell
