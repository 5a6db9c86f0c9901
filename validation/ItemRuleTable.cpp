/*
 * Walks a rule table over one record and turns each condition that holds into a finding in
 * context.errors. runItemRules builds one RuleItems for the walk; conditions read the record
 * through it, and the same object then fetches the reported item for its order, location and
 * description. An exception from an item read or from errorOrderOf leaves the walk at once, after
 * the findings of earlier rows were handed over.
 */
#include "validation/ItemRuleTable.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Variant.h"
#include "validation/CheckResults.h"

#include <algorithm>
#include <limits>
#include <string>

namespace validation::rules {

namespace pa = platform::automation;

// fields_ stays null here, so untrimmed reads the layout items' own data. The positions are
// borrowed from the layout's plan, which must outlive this object.
RuleItems::RuleItems(LayoutView& layout)
    : layout_(layout)
    , positions_(layout.plan().ruleItems.data())
{
}

RuleItems::RuleItems(RecordRuleContext& context)
    : layout_(context.layout)
    , positions_(context.layout.plan().ruleItems.data())
    , fields_(context.fields)
{
}

clsTARVOVar& RuleItems::item(std::string_view location)
{
    return layout_.item(location);
}

clsTARVOVar& RuleItems::itemOf(RuleItem named)
{
    const std::int32_t position = positions_[named.index()];
    return position != 0 ? layout_.at(position) : layout_.item(named.location());
}

std::string_view RuleItems::unplaced(RuleItem named)
{
    return layout_.item(named.location()).data;
}

bool RuleItems::isOneOf(RuleItem named, std::initializer_list<std::string_view> codes)
{
    const std::string_view v = value(named);
    for (const std::string_view code : codes) {
        if (v == code) {
            return true;
        }
    }
    return false;
}

double RuleItems::number(RuleItem named)
{
    return pa::leadingNumber(untrimmed(named));
}

std::int32_t errorOrderOf(const clsTARVOVar& item)
{
    // The range is -32768 to 32767: an ExportOrder of 40000 throws before AddError is reached, so
    // that finding is not added.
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
    RuleItems items(context);
    bool chainHasFound = false;
    for (const ItemRule& rule : table) {
        // The flag is reset before the guard is looked at. An Own row skipped by its guard
        // therefore still starts a new chain, and the Else row after it is tested.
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
        const clsTARVOVar& reported = items.itemOf(rule.reported);
        std::string message(rule.message);
        if (rule.showsData) {
            message.append(items.untrimmed(rule.reported)).append(").");
        }
        // An uncounted warning does not go through errorOrderOf, so an out-of-range ExportOrder
        // cannot overflow on such a row.
        const std::int32_t order = rule.attach == Attach::UncountedWarning ? UncountedWarning : errorOrderOf(reported);
        AddError(order, message, rule.type, context.errors, reported.location, reported.form_desc);
    }
}

} // namespace validation::rules
