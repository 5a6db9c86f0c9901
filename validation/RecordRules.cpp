#include "validation/RecordRules.h"

namespace validation {

std::span<const RecordRuleGroup> recordRuleGroups() noexcept
{
    return {};
}

} // namespace validation
