#pragma once

#include "validation/RecordRules.h"

#include <string>

namespace validation {

// The date rules: the order of the birth, admission, assessment reference, onset and discharge
// dates, the six program interruption dates and today, the limits on the birth and admission
// years, and (under show_warn) the two days between admission and assessment reference. Today
// comes from the clock.
void runDateRules(RecordRuleContext& context);

// The birth date as the date rules compare it: a year alone (4 characters) stands for January 1
// of that year, a year and month (6 characters) for the first of that month; other values stay
// as they are.
std::string workingBirthDate(std::string_view birthDate);

} // namespace validation
