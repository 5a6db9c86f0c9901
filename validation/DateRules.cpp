#include "validation/DateRules.h"

#include "platform/automation/Variant.h"
#include "platform/clock/Clock.h"
#include "validation/DateChecks.h"
#include "validation/ItemRuleTable.h"

#include <array>
#include <cstdio>
#include <optional>

namespace validation {

namespace {

using rules::RuleItems;

enum class Dated { Birth, Admission, Reference, Onset, Discharge, Break1, Break2, Break3, Break4, Break5, Break6, Today };

constexpr std::size_t ItemDates = 11; // the dates before Today, each an item's

constexpr std::array<RuleItem, ItemDates> dateItems{"6", "12", "13", "23", "40", "43A", "43B", "43C", "43D", "43E", "43F"};

constexpr std::array<std::string_view, ItemDates + 1> labels{
    "6 - Birth Date",
    "12 - Admission Date",
    "13 - Assessment Reference Date",
    "23 - Date of Onset",
    "40 - Discharge Date",
    "43A - Program Interruption Date 1",
    "43B - Program Interruption Date 2",
    "43C - Program Interruption Date 3",
    "43D - Program Interruption Date 4",
    "43E - Program Interruption Date 5",
    "43F - Program Interruption Date 6",
    "Now",
};

constexpr std::string_view labelOf(Dated date)
{
    return labels[static_cast<std::size_t>(date)];
}

constexpr RuleItem itemOf(Dated date)
{
    return dateItems[static_cast<std::size_t>(date)];
}

enum class Kind {
    Order,            // second date <op> first date
    BirthYearLimit,   // no more than 140 years before this year
    AdmissionYearLimit, // not before 1980
    DayWindow,        // the reference date two days after admission, a warning under show_warn
};

// A row of the table. The year limits name only their date.
struct DateRule {
    Kind kind;
    Dated first;
    std::string_view op = {};
    Dated second = Dated::Birth;
};

constexpr DateRule order(Dated first, std::string_view op, Dated second)
{
    return {Kind::Order, first, op, second};
}

using enum Dated;

constexpr std::array dateRules{
    order(Birth, ">", Admission),
    order(Birth, ">", Reference),
    order(Birth, ">", Discharge),
    order(Birth, ">", Break1),
    order(Birth, ">", Break2),
    order(Birth, ">", Break3),
    order(Birth, ">", Break4),
    order(Birth, ">", Break5),
    order(Birth, ">", Break6),
    order(Birth, ">", Today),
    DateRule{Kind::BirthYearLimit, Birth},
    order(Admission, ">=", Reference),
    order(Admission, "<=", Onset),
    order(Admission, ">=", Discharge),
    order(Admission, ">=", Break1),
    order(Admission, ">=", Break2),
    order(Admission, ">=", Break3),
    order(Admission, ">=", Break4),
    order(Admission, ">=", Break5),
    order(Admission, ">=", Break6),
    order(Admission, ">=", Today),
    DateRule{Kind::AdmissionYearLimit, Admission},
    order(Reference, ">=", Discharge),
    order(Reference, ">=", Today),
    DateRule{Kind::DayWindow, Admission, "", Reference},
    order(Onset, ">=", Discharge),
    order(Onset, ">=", Break1),
    order(Onset, ">=", Break2),
    order(Onset, ">=", Break3),
    order(Onset, ">=", Break4),
    order(Onset, ">=", Break5),
    order(Onset, ">=", Break6),
    order(Onset, ">=", Today),
    order(Discharge, "<=", Break1),
    order(Discharge, "<=", Break2),
    order(Discharge, "<=", Break3),
    order(Discharge, "<=", Break4),
    order(Discharge, "<=", Break5),
    order(Discharge, "<=", Break6),
    order(Discharge, ">=", Today),
};

// The date as the system date text, MM/DD/YYYY.
std::string systemDateText(const QDate& today)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", today.month(), today.day(), today.year());
    return text;
}

// The number the first four characters of a date begin with: its year, or 0 when they hold none.
double yearOf(std::string_view date)
{
    const std::string_view year = text::left(date, 4);
    if (year.size() == 4 && text::isDigit(year[0]) && text::isDigit(year[1]) && text::isDigit(year[2]) &&
        text::isDigit(year[3])) {
        return static_cast<double>(text::leadingDigitsValue(year)); // four digits read as they are
    }
    return platform::automation::leadingNumber(year);
}

class DateRuleRun {
public:
    explicit DateRuleRun(RecordRuleContext& context)
        : context_(context)
        , items_(context)
        , birthDate_(workingBirthDate(items_.value(itemOf(Birth))))
    {
        // Every date the layout places is read at once; one it does not is asked for at its use,
        // which fails where the rules first need it.
        const auto& positions = context.layout.plan().ruleItems;
        for (std::size_t date = 0; date < ItemDates; ++date) {
            if (positions[dateItems[date].index()] != 0) {
                valueOf(static_cast<Dated>(date));
            }
        }
    }

    void run(const DateRule& rule)
    {
        switch (rule.kind) {
        case Kind::Order: {
            const DateValue& first = valueOf(rule.first);
            const DateValue& second = valueOf(rule.second);
            if (!first.blank && !second.blank) { // a blank date is never compared
                compareDateOrder(labelOf(rule.first), labelOf(rule.second), first, second, context_.errors, rule.op);
            }
            break;
        }
        case Kind::BirthYearLimit:
            if (!birthDate_.empty() && yearOf(birthDate_) < today().year() - 140) {
                rules::addItemError(context_, items_.itemOf(itemOf(Birth)),
                                    "The value cannot be more than 140 years in the past.");
            }
            break;
        case Kind::AdmissionYearLimit: {
            const RuleItem admission = itemOf(rule.first);
            if (!items_.blank(admission) && yearOf(items_.value(admission)) < 1980) {
                rules::addItemError(context_, items_.itemOf(admission), "The value cannot be earlier than 1980.");
            }
            break;
        }
        case Kind::DayWindow:
            if (context_.show_warn) {
                compareDateWindow(labelOf(rule.first), labelOf(rule.second), valueOf(rule.first),
                                  valueOf(rule.second), context_.errors, 2, "");
            }
            break;
        }
    }

private:
    // Today from the context, or read from the clock once for the record.
    const RuleToday& today()
    {
        if (context_.today != nullptr) {
            return *context_.today;
        }
        if (!ownToday_) {
            ownToday_ = RuleToday::fromClock();
        }
        return *ownToday_;
    }

    // The value a date passes, read on its first use: the working birth date, today, or the
    // item's trimmed data.
    [[gnu::always_inline]] const DateValue& valueOf(Dated date)
    {
        if (date == Today) {
            return today().value();
        }
        const auto index = static_cast<std::size_t>(date);
        if (!(read_ & (1U << index))) {
            values_[index].read(date == Birth ? std::string_view(birthDate_) : items_.value(itemOf(date)));
            read_ |= 1U << index;
        }
        return values_[index];
    }

    RecordRuleContext& context_;
    RuleItems items_;
    const std::string birthDate_;
    std::optional<RuleToday> ownToday_;
    std::array<DateValue, ItemDates> values_;
    unsigned read_ = 0; // the values read, one bit each
};

} // namespace

RuleToday::RuleToday(const QDate& today)
    : year_(today.year())
{
    value_.read(systemDateText(today));
}

RuleToday RuleToday::fromClock()
{
    return RuleToday(platform::clock::today());
}

std::string workingBirthDate(std::string_view birthDate)
{
    std::string date(birthDate);
    if (date.size() == 4) {
        date += "0101";
    } else if (date.size() == 6) {
        date += "01";
    }
    return date;
}

void runDateRules(RecordRuleContext& context)
{
    DateRuleRun run(context);
    for (const DateRule& rule : dateRules) {
        run.run(rule);
    }
}

} // namespace validation
