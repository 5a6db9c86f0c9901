/*
 * Turns a fixed-position assessment record into a case-mix group and offers the result through an
 * automation object. SetRecord stores the text, and Compute fetches the tables and passes both to
 * groupRecord, which checks the record, scores it and searches the cells of its category. Bad
 * record data comes back as an error code in the Grouping, while a gap in the tables throws. The
 * getters read what the last Compute left, so Compute must follow SetRecord before they reflect
 * the new record.
 */
#include "platform/grouper/CaseMixGrouper.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Date.h"
#include "platform/grouper/GrouperClasses.h"
#include "platform/grouper/GrouperMembers.h"

#include <string_view>

namespace platform::grouper {

namespace {

// Places count from 1. The result is a view into the record, so the record must outlive it; substr
// shortens an item that runs past the end and throws when the start lies beyond it.
std::string_view item(const std::string& record, const ItemPlace& place)
{
    return std::string_view(record).substr(static_cast<std::size_t>(place.start - 1),
                                           static_cast<std::size_t>(place.width));
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    // An all-blank item ends here as an empty view; the length below would otherwise be computed
    // from npos.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The sum of the items' digits, 0 counting 1; empty when an item is not a digit 0 to 7.
std::optional<int> score(const std::string& record, const std::vector<ItemPlace>& items)
{
    int sum = 0;
    for (const ItemPlace& place : items) {
        const std::string_view digit = item(record, place);
        // The size test comes first because an item cut off by the end of the record may be empty,
        // and digit[0] must not be read then.
        if (digit.size() != 1 || digit[0] < '0' || digit[0] > '7') {
            return std::nullopt;
        }
        sum += digit[0] == '0' ? 1 : digit[0] - '0';
    }
    return sum;
}

// A date written YYYYMMDD: a real calendar date, years from 1850. A birth date of a year alone
// stands for January 1, a year and month for the first of the month.
std::optional<automation::Date> dateOf(std::string_view written, bool completePartial)
{
    std::string text(trimmed(written));
    // For example, "1950" becomes "19500101" and "195006" becomes "19500601". Without
    // completePartial both fail the length test below.
    if (completePartial && text.size() == 4) {
        text += "0101";
    } else if (completePartial && text.size() == 6) {
        text += "01";
    }
    if (text.size() != 8) {
        return std::nullopt;
    }
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    // Runs on through all three parts; the length of 8 checked above equals 4 + 2 + 2, so it stays
    // inside the text.
    std::size_t at = 0;
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < widths[p]; ++i, ++at) {
            if (text[at] < '0' || text[at] > '9') {
                return std::nullopt;
            }
            parts[p] = parts[p] * 10 + (text[at] - '0');
        }
    }
    if (parts[0] < 1850) {
        return std::nullopt;
    }
    return automation::Date::fromCalendar(parts[0], parts[1], parts[2]);
}

// Completed years: from 1950-06-15 to 2020-06-14 the difference of 70 drops to 69, and a day later
// it is 70. When "to" is before "from" the result is negative, which groupRecord relies on to
// refuse an admission before birth.
int wholeYears(const automation::Date& from, const automation::Date& to)
{
    int years = to.year() - from.year();
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day())) {
        --years;
    }
    return years;
}

bool recordLengthIsAssessment(std::size_t length)
{
    return length == 1258 || length == 1260;
}

// A missing value becomes an empty string rather than 0, so a caller can tell it from a real
// number.
automation::Variant number(const std::optional<int>& value)
{
    return value ? automation::Variant(static_cast<std::int16_t>(*value)) : automation::Variant(std::string());
}

} // namespace

// The checks run in a fixed order and the first failure decides the code, so a record with several
// faults reports only the earliest.
Grouping groupRecord(const std::string& record, const GroupingTables& tables)
{
    Grouping result;
    const auto refused = [&result](const char* code) {
        // Drops scores already stored, so a refused record carries nothing but its code.
        result = Grouping{};
        result.errorCode = code;
        return result;
    };
    // Comes before any item is read, since the places are applied to the record without a check of
    // their own.
    if (!recordLengthIsAssessment(record.size())) {
        return refused("01");
    }
    const auto category = tables.categoryOfCode.find(std::string(trimmed(item(record, tables.impairment))));
    if (category == tables.categoryOfCode.end()) {
        return refused("02");
    }
    result.motorScore = score(record, tables.motorItems);
    result.cognitiveScore = score(record, tables.cognitiveItems);
    if (!result.motorScore || !result.cognitiveScore) {
        return refused("03");
    }
    const auto birth = dateOf(item(record, tables.birthDate), true);
    const auto admission = dateOf(item(record, tables.admissionDate), false);
    if (!birth || !admission) {
        return refused("04");
    }
    const int age = wholeYears(*birth, *admission);
    if (age < 0 || age > 150) {
        return refused("04");
    }
    result.age = age;
    result.category = category->second;
    const auto cells = tables.cellsOfCategory.find(category->second);
    if (cells != tables.cellsOfCategory.end()) {
        // Bounds are inclusive on both sides and the first matching cell wins, so the order of the
        // cells matters if ranges overlap.
        for (const GroupCell& cell : cells->second) {
            if (*result.motorScore >= cell.motorLow && *result.motorScore <= cell.motorHigh &&
                *result.cognitiveScore >= cell.cognitiveLow && *result.cognitiveScore <= cell.cognitiveHigh &&
                age >= cell.ageLow && age <= cell.ageHigh) {
                result.cmg = cell.cmg;
                // The last two characters of the group: "0104" would give "04". Anything shorter
                // than two leaves it empty.
                result.cellNumber = cell.cmg.size() >= 2 ? cell.cmg.substr(cell.cmg.size() - 2) : std::string();
                result.errorCode = "00";
                return result;
            }
        }
    }
    // Reached when the category has no cells or none fits. The record itself passed its checks, so
    // this is an exception and not an error code.
    throw automation::AutomationError(automation::errors::InvalidProcedureCall,
                                      "The grouping tables have no cell of category " + category->second +
                                          " for these scores and age");
}

// The tables are looked up at each Compute, not here. The explicit return type keeps the lambda
// returning a reference; a deduced one would copy the tables on each call.
CaseMixGrouper::CaseMixGrouper(std::string version)
    : tables_([version = std::move(version)]() -> const GroupingTables& { return groupingTables(version); })
{
}

CaseMixGrouper::CaseMixGrouper(TablesSource tables) : tables_(std::move(tables)) {}

void CaseMixGrouper::Clear()
{
    record_.clear();
    result_ = Grouping{};
    cmgVersion_.clear();
    grouperVersion_.clear();
}

// Leaves the previous results in place until Compute runs.
void CaseMixGrouper::SetRecord(const std::string& record)
{
    record_ = record;
}

void CaseMixGrouper::Compute()
{
    // Cleared first, so that if fetching the tables or grouping throws, no result of an earlier
    // record remains.
    result_ = Grouping{};
    const GroupingTables& tables = tables_();
    cmgVersion_ = tables.cmgVersion;
    grouperVersion_ = tables.grouperVersion;
    result_ = groupRecord(record_, tables);
}

automation::Variant CaseMixGrouper::MotorScore() const
{
    return number(result_.motorScore);
}

automation::Variant CaseMixGrouper::CognitiveScore() const
{
    return number(result_.cognitiveScore);
}

automation::Variant CaseMixGrouper::Age() const
{
    return number(result_.age);
}

const automation::MemberTable& CaseMixGrouper::members() const
{
    using G = CaseMixGrouper;
    // Built once, on the first call, and shared by all instances; the lambdas capture nothing and
    // receive the object they act on.
    static const automation::MemberTable table =
        automation::MemberTable::of<G>()
            .method(memberName(Slot::Clear), 0, [](G& g, automation::Arguments) { g.Clear(); })
            .method(memberName(Slot::SetRecord), 1,
                    [](G& g, automation::Arguments args) { g.SetRecord(args[0].toString()); })
            .method(memberName(Slot::Compute), 0, [](G& g, automation::Arguments) { g.Compute(); })
            .get(memberName(Slot::ErrorCode), [](G& g) { return automation::Variant(g.ErrorCode()); })
            .get(memberName(Slot::CmgVersion), [](G& g) { return automation::Variant(g.CmgVersion()); })
            .get(memberName(Slot::GrouperVersion), [](G& g) { return automation::Variant(g.GrouperVersion()); })
            .get(memberName(Slot::Category), [](G& g) { return automation::Variant(g.Category()); })
            .get(memberName(Slot::CellNumber), [](G& g) { return automation::Variant(g.CellNumber()); })
            .get(memberName(Slot::MotorScore), [](G& g) { return g.MotorScore(); })
            .get(memberName(Slot::CognitiveScore), [](G& g) { return g.CognitiveScore(); })
            .get(memberName(Slot::Age), [](G& g) { return g.Age(); })
            .get(memberName(Slot::Cmg), [](G& g) { return automation::Variant(g.Cmg()); });
    return table;
}

void registerGrouperClass(automation::ClassRegistry& registry, const std::string& version)
{
    for (const GrouperClass& grouper : grouperClasses) {
        if (grouper.version == version) {
            // The version is captured by copy, so the factory does not depend on the caller's
            // string staying alive.
            registry.registerClass(grouper.identity,
                                   [version] { return std::make_shared<CaseMixGrouper>(version); });
            return;
        }
    }
    throw automation::AutomationError(automation::errors::InvalidProcedureCall, "No grouper of version " + version);
}

} // namespace platform::grouper
