#pragma once

#include "validation/RecordRules.h"

namespace validation {

// The third group of cross-item rules: the complications 47A-47F filled in order (on a completed
// admission) and the pressure ulcer items, 52BA-52FA following the stage 52AA at admission and,
// on a completed admission, 52BD-52FD following 52AD at discharge, with their totals.
void runThirdItemRules(RecordRuleContext& context);

} // namespace validation
