#pragma once

#include "validation/DateChecks.h"
#include "validation/RecordRules.h"

#include <QDate>

#include <string>

namespace validation {

// Today as the date rules compare with it: the date, and its system date text MM/DD/YYYY read as
// a date value. The file check reads it once for the whole file.
class RuleToday {
public:
    explicit RuleToday(const QDate& today);
    static RuleToday fromClock();

    int year() const noexcept { return year_; }
    const DateValue& value() const noexcept { return value_; }

private:
    int year_;
    DateValue value_;
};

// The date rules: the order of the birth, admission, assessment reference, onset and discharge
// dates, the six program interruption dates and today, the limits on the birth and admission
// years, and (under show_warn) the two days between admission and assessment reference. Today
// comes from the context, or else from the clock. Each date item is read once.
void runDateRules(RecordRuleContext& context);

// The birth date as the date rules compare it: a year alone (4 characters) stands for January 1
// of that year, a year and month (6 characters) for the first of that month; other values stay
// as they are.
std::string workingBirthDate(std::string_view birthDate);

} // namespace validation
