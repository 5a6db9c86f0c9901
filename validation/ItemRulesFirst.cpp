/*
 * Holds the first set of cross-item conditions as a constant table and has runItemRules walk it
 * over the record. The helpers above the table each answer one question, true meaning that the
 * data is at fault or that a code matches, and the rows combine them with the item to report. The
 * helpers keep no state, so a row depends on an earlier one only through Link::Else. Rows choose
 * between trimmed and untrimmed data on purpose: the two give different answers for data with a
 * leading blank.
 */
#include "validation/ItemRulesFirst.h"

#include "validation/ItemRuleTable.h"

#include <array>
#include <string>

namespace validation {

namespace {

using namespace rules;

bool isPayerOfRecord(RuleItems& x, RuleItem payer)
{
    // The comparison is on the trimmed value and needs both characters: "2" is not "02", and a
    // blank payer matches neither code.
    return x.isOneOf(payer, {"02", "51"});
}

// A value whose first character is a digit must be nine digits; characters after the ninth are
// not looked at.
bool isBadlyNumbered(std::string_view v)
{
    // An empty value or one that starts with a letter is accepted here. Whether item 2 may be
    // blank at all is decided by the two rows before this one, from the payers.
    if (v.empty() || !text::isDigit(v.front())) {
        return false;
    }
    // The first character is already known to be a digit, so the loop starts at the second. With
    // "12345678" the read at n = 9 comes back empty and the value is bad; "12345A789" fails at n =
    // 6; "123456789AB" passes.
    for (std::size_t n = 2; n <= 9; ++n) {
        const std::string_view c = character(v, n);
        if (c.empty() || !text::isDigit(c.front())) {
            return true;
        }
    }
    return false;
}

// The length is tested first, which also keeps front() from being called on an empty value.
// "999999999" is caught, while "99999999" has only eight digits and is left to the length row.
bool isNineEqualDigits(std::string_view v)
{
    return v.size() == 9 && text::isDigit(v.front()) && text::isRunOf(v, v.front(), 9);
}

// The race items are filled together: some filled and a single blank among them (in their data
// joined).
bool raceGroupIsPartial(RuleItems& x)
{
    // The order of the codes does not matter to the result, as all six are read before the two
    // flags are combined. With "1" in 9A and " " in the other five, both flags are set and the
    // group is partial. With " " in all six, nothing is filled, so a wholly blank group gives no
    // finding from these rows.
    static constexpr std::array<RuleItem, 6> race{"9A", "9B", "9C", "9D", "9E", "9F"};
    bool filled = false;
    bool blankAmong = false;
    for (const RuleItem item : race) {
        const std::string_view data = x.untrimmed(item);
        filled = filled || !text::isBlankText(data);
        // This looks for a blank anywhere in the data, not for a blank item, so data of no length
        // does not set the flag.
        blankAmong = blankAmong || text::contains(data, " ");
    }
    return filled && blankAmong;
}

// The item's own blank is looked at first: the group is read only for a blank item.
bool raceItemMissing(RuleItems& x, RuleItem item)
{
    // The match is with exactly one blank, so data of another length is not reported. In a partial
    // group each item holding " " gets its own finding: with only 9A filled, 9B to 9F are all
    // reported.
    return x.untrimmedIs(item, " ") && raceGroupIsPartial(x);
}

// An impairment group code: "00", a digit 0 or 1, a digit, then either nothing or "." and up
// to four digits, with the digits after the point filled from the left.
bool isBadImpairmentGroup(std::string_view v)
{
    // Positions count from 1, and a position past the end gives an empty text, not a blank. The
    // tests below rely on that difference.
    const auto c = [v](std::size_t n) { return character(v, n); };
    // The tests join with "or", so the first one that fails settles it. "0001.2" passes: positions
    // 7 to 9 are empty, which isOneOfChars accepts and which differs from " ". "0021" fails on its
    // third character. "0001.2 3" fails because position 7 is blank while positions 8 and 9 are
    // not two blanks. An empty value fails at once, since its first character is not "0".
    return c(1) != "0" ||
           c(2) != "0" ||
           !isOneOfChars(c(3), "01") ||
           !isOneOfChars(c(4), Digits) ||
           !isOneOfChars(c(5), " .") ||
           !isOneOfChars(c(6), " 0123456789") || !isOneOfChars(c(7), " 0123456789") ||
           !isOneOfChars(c(8), " 0123456789") || !isOneOfChars(c(9), " 0123456789") ||
           (c(5) != " " && c(6) == " ") ||
           (c(6) == " " && characters(v, 7, 9) != "   ") ||
           (c(7) == " " && characters(v, 8, 9) != "  ") ||
           (c(8) == " " && c(9) != " ");
}

constexpr std::string_view Error = "ERROR";

// Row order is the order of the findings, and an Else row must stay directly behind its chain. For
// item 7, "000000000" is reported only as all the same number, not also as beginning with 000;
// "000123456" gets through to that last row. The two rows of 21A are not chained: "1201" gives
// both findings, and " 0001" only the first, which reads the data untrimmed. When 20A and 20B both
// name a payer of record and 2 is blank, 2 is reported once, for 20A. The conditions capture
// nothing, as their conversion to plain function pointers requires.
constexpr std::array firstGroup{
    ItemRule{.reported = "2",
             .holds = [](RuleItems& x) { return x.blank("2") && isPayerOfRecord(x, "20A"); },
             .type = Error,
             .message = "Value cannot be blank when 20A is 02 or 51."},
    ItemRule{.reported = "2",
             .holds = [](RuleItems& x) { return x.blank("2") && isPayerOfRecord(x, "20B"); },
             .type = Error,
             .message = "Value cannot be blank when 20B is 02 or 51.",
             .link = Link::Else},
    ItemRule{.reported = "2",
             .holds = [](RuleItems& x) { return isBadlyNumbered(x.value("2")); },
             .type = Error,
             .message = "Value must contain 9 digits when 1st character is numeric."},
    ItemRule{.reported = "7",
             .holds = [](RuleItems& x) { return !x.blank("7") && x.value("7").size() < 9; },
             .type = Error,
             .message = "Value must be 9 digits."},
    ItemRule{.reported = "7",
             .holds = [](RuleItems& x) { return isNineEqualDigits(x.value("7")); },
             .type = Error,
             .message = "Value must not be all of the same numbers.",
             .link = Link::Else},
    ItemRule{.reported = "7",
             .holds = [](RuleItems& x) { return x.is("7", "123456789"); },
             .type = Error,
             .message = "Value cannot be 123456789.",
             .link = Link::Else},
    ItemRule{.reported = "7",
             .holds = [](RuleItems& x) { return characters(x.value("7"), 1, 3) == "000"; },
             .type = Error,
             .message = "Value cannot begin with 000.",
             .link = Link::Else},
    ItemRule{.reported = "9A",
             .holds = [](RuleItems& x) { return raceItemMissing(x, "9A"); },
             .type = Error,
             .message = "Value must not be blank when any of 9B-9F are not blank."},
    ItemRule{.reported = "9B",
             .holds = [](RuleItems& x) { return raceItemMissing(x, "9B"); },
             .type = Error,
             .message = "Value must not be blank when any of 9A, 9C-9F are not blank."},
    ItemRule{.reported = "9C",
             .holds = [](RuleItems& x) { return raceItemMissing(x, "9C"); },
             .type = Error,
             .message = "Value must not be blank when any of 9A-9B, 9D-9F are not blank."},
    ItemRule{.reported = "9D",
             .holds = [](RuleItems& x) { return raceItemMissing(x, "9D"); },
             .type = Error,
             .message = "Value must not be blank when any of 9A-9C, 9E-9F are not blank."},
    ItemRule{.reported = "9E",
             .holds = [](RuleItems& x) { return raceItemMissing(x, "9E"); },
             .type = Error,
             .message = "Value must not be blank when any of 9A-9D, 9F are not blank."},
    ItemRule{.reported = "9F",
             .holds = [](RuleItems& x) { return raceItemMissing(x, "9F"); },
             .type = Error,
             .message = "Value must not be blank when any of 9A-9E are not blank."},
    ItemRule{.reported = "17",
             .holds = [](RuleItems& x) { return !x.is("16", "01") && !x.blank("17"); },
             .type = Error,
             .message = "Value must be blank when 16 is not 01."},
    ItemRule{.reported = "17",
             .holds = [](RuleItems& x) { return x.is("16", "01") && x.blank("17"); },
             .type = Error,
             .message = "Value cannot be blank when 16 is 01."},
    ItemRule{.reported = "19",
             .holds = [](RuleItems& x) { return x.isOneOf("18", {"05", "06", "07"}) && !x.blank("19"); },
             .type = Error,
             .message = "Value must be blank when 18 is 05, 06 or 07."},
    ItemRule{.reported = "19",
             .holds = [](RuleItems& x) { return x.isOneOf("18", {"01", "02", "03", "04"}) && x.blank("19"); },
             .type = Error,
             .message = "Value cannot be blank when 18 is 01-04."},
    // Whatever show_warn says: without a payer of record the assessment is left out of a
    // submission, which the user must hear about.
    ItemRule{.reported = "20A",
             .holds = [](RuleItems& x) { return !isPayerOfRecord(x, "20A") && !isPayerOfRecord(x, "20B"); },
             .type = "WARNING",
             .message = "Value for 20A or 20B must be 02 or 51 for this assessment to be included in submission.",
             .attach = Attach::UncountedWarning},
    ItemRule{.reported = "20B",
             .holds = [](RuleItems& x) { return isPayerOfRecord(x, "20B") && isPayerOfRecord(x, "20A"); },
             .type = Error,
             .message = "Value for 20B cannot be 02 or 51 if 20A is 02 or 51."},
    ItemRule{.reported = "21A",
             .holds = [](RuleItems& x) { return characters(x.untrimmed("21A"), 1, 2) != "00"; },
             .type = Error,
             .message = "Value must begin with 00."},
    ItemRule{.reported = "21A",
             .holds = [](RuleItems& x) { return isBadImpairmentGroup(x.value("21A")); },
             .type = Error,
             .message = "Invalid impairment group value(",
             .showsData = true},
    ItemRule{.reported = "21D",
             .holds = [](RuleItems& x) { return characters(x.untrimmed("21D"), 1, 2) != "00"; },
             .type = Error,
             .message = "Value must begin with 00.",
             .guard = Guard::AdmCompOnAsmt},
    ItemRule{.reported = "21D",
             .holds = [](RuleItems& x) { return isBadImpairmentGroup(x.value("21D")); },
             .type = Error,
             .message = "Invalid impairment group value (",
             .guard = Guard::AdmCompOnAsmt,
             .showsData = true},
    ItemRule{.reported = "22",
             .holds = [](RuleItems& x) { return character(x.value("22"), 1) == "E"; },
             .type = Error,
             .message = "Value cannot be an E code."},
};

} // namespace

// The chain flag lives inside a single runItemRules call, so an Else row at the head of this table
// would have no earlier row to continue.
void runFirstItemRules(RecordRuleContext& context)
{
    runItemRules(firstGroup, context);
}

} // namespace validation
