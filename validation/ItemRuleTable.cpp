#include "validation/ItemRuleTable.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Variant.h"
#include "validation/CheckResults.h"

#include <algorithm>
#include <limits>
#include <string>

namespace validation::rules {

namespace pa = platform::automation;

clsTARVOVar& RuleItems::item(std::string_view location)
{
    // Constants lie close together: spread their addresses over the slots.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(location.data()));
    Fetched& slot = fetched_[(address * 0x9E3779B97F4A7C15ULL) >> 58];
    if (slot.holds(location)) {
        return *slot.item;
    }
    clsTARVOVar& found = layout_.item(location);
    if (location.size() <= slot.location.size()) {
        std::copy(location.begin(), location.end(), slot.location.begin());
        slot.size = static_cast<std::uint8_t>(location.size());
        slot.item = &found;
    }
    return found;
}

bool RuleItems::isOneOf(std::string_view location, std::initializer_list<std::string_view> codes)
{
    const std::string_view v = value(location);
    for (const std::string_view code : codes) {
        if (v == code) {
            return true;
        }
    }
    return false;
}

double RuleItems::number(std::string_view location)
{
    return pa::leadingNumber(untrimmed(location));
}

std::int32_t errorOrderOf(const clsTARVOVar& item)
{
    if (item.ExportOrder < std::numeric_limits<std::int16_t>::min() ||
        item.ExportOrder > std::numeric_limits<std::int16_t>::max()) {
        throw pa::AutomationError(pa::errors::Overflow);
    }
    return item.ExportOrder;
}

void addItemError(RecordRuleContext& context, const clsTARVOVar& item, std::string_view message)
{
    AddError(errorOrderOf(item), message, "ERROR", context.errors, item.location, item.form_desc);
}

void runItemRules(std::span<const ItemRule> table, RecordRuleContext& context)
{
    RuleItems items(context.layout);
    bool chainHasFound = false;
    for (const ItemRule& rule : table) {
        if (rule.link == Link::Else) {
            if (chainHasFound) {
                continue;
            }
        } else {
            chainHasFound = false;
        }
        if (rule.guard == Guard::AdmCompOnAsmt && !context.AdmCompOnAsmt) {
            continue;
        }
        if (!rule.holds(items)) {
            continue;
        }
        chainHasFound = true;
        const clsTARVOVar& reported = items.item(rule.reported);
        std::string message(rule.message);
        if (rule.showsData) {
            message.append(reported.data).append(").");
        }
        const std::int32_t order = rule.attach == Attach::UncountedWarning ? UncountedWarning : errorOrderOf(reported);
        AddError(order, message, rule.type, context.errors, reported.location, reported.form_desc);
    }
}

} // namespace validation::rules
