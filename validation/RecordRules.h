#pragma once

#include "platform/automation/Collection.h"
#include "validation/LayoutView.h"

#include <span>

namespace validation {

class RecordFields;
class RuleToday;

// What the cross-item and date rules of one assessment record work on. Items are named by their
// location code ("20A"); a code missing from the layout is a failure that ends the record check.
// Findings go to errors through AddError.
struct RecordRuleContext {
    LayoutView& layout;
    platform::automation::Collection& errors;
    bool show_warn;     // the day-window warning of the date rules
    bool AdmCompOnAsmt; // guards the rule blocks run only on a completed admission assessment
    // The record's fields as the record check holds them; without them the items' data.
    const RecordFields* fields = nullptr;
    // Today as read once for a whole file; without it the date rules read the clock.
    const RuleToday* today = nullptr;
};

// One group of rules, run in the order of its table.
using RecordRuleGroup = void (*)(RecordRuleContext& context);

// The rule groups of the record check, in their fixed order: the item rules (first, second and
// third group), then the date rules. The record check runs them after the field checks of every
// record that is not an inactivation. Groups are added here as they are written; until then the
// check of a record ends with its field checks.
std::span<const RecordRuleGroup> recordRuleGroups() noexcept;

} // namespace validation
