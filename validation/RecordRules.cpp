/*
 * Keeps the rule groups in one constant table, handed out as a span that stays valid throughout
 * the run.
 */
#include "validation/RecordRules.h"

#include "validation/DateRules.h"
#include "validation/ItemRulesFirst.h"
#include "validation/ItemRulesSecond.h"
#include "validation/ItemRulesThird.h"

#include <array>

namespace validation {

namespace {

// A fifth group needs the size raised.
constexpr std::array<RecordRuleGroup, 4> groups{
    runFirstItemRules,
    runSecondItemRules,
    runThirdItemRules,
    runDateRules,
};

} // namespace

std::span<const RecordRuleGroup> recordRuleGroups() noexcept
{
    return groups;
}

} // namespace validation
