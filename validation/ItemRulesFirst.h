#pragma once

#include "validation/RecordRules.h"

namespace validation {

// The first group of cross-item rules: the Medicare and social security numbers (2, 7), the race
// group 9A-9F, the living setting and vocation pairs (16-19), the payers (20A, 20B), the
// impairment groups (21A, and 21D on a completed admission) and the etiologic diagnosis (22).
void runFirstItemRules(RecordRuleContext& context);

} // namespace validation
