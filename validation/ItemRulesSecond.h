#pragma once

#include "validation/RecordRules.h"

namespace validation {

// The second group of cross-item rules: the comorbid conditions 24A-24J filled in order and the
// transfer pair 33A/34A on every record; on a completed admission also the pair 33D/34D, the
// program interruptions (42 with the dates 43A-43F) and the discharge setting (44A, 44B, 45).
void runSecondItemRules(RecordRuleContext& context);

} // namespace validation
