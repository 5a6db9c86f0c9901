/*
 * Holds the second set of cross-item conditions as a constant table and has runItemRules walk it
 * over the record. The conditions deal with lists filled without gaps, items that exclude each
 * other, date pairs that must be in order, and items that depend on a code elsewhere. None of the
 * rows is an Else row, so each is tested whatever the others found, and one item can collect
 * several findings. Most rows run only when the context has AdmCompOnAsmt set. The codes of 42 and
 * 44A are compared untrimmed, so a padded code matches none of them.
 */
#include "validation/ItemRulesSecond.h"

#include "validation/CalendarDate.h"
#include "validation/ItemRuleTable.h"

#include <array>

namespace validation {

namespace {

using namespace rules;

// A date pair out of order: both dates filled and valid, and the second earlier than the first.
// Equal dates are in order.
bool secondIsEarlier(RuleItems& x, RuleItem first, RuleItem second)
{
    // A missing date is left to the rows that test for blanks, so that it is not reported a second
    // time as a wrong order. It also means that the pair is not compared at all: with 43B blank,
    // 43A is not checked against 43C by any row.
    if (x.blank(first) || x.blank(second)) {
        return false;
    }
    // Both dates go through the same two steps, from the record's form to text and from text to a
    // date, because the comparison has to be between dates and not between the characters of the
    // record.
    const auto firstDate = readDate(text::recordDateAsText(x.untrimmed(first)));
    const auto secondDate = readDate(text::recordDateAsText(x.untrimmed(second)));
    // Both results are tested before they are dereferenced, which the comparison needs: a date
    // that could not be read has no value. Such a pair gives no finding here. With 10 March in the
    // first item and 9 March in the second the result is true; with 10 March in both it is false.
    return firstDate && secondDate && *secondDate < *firstDate;
}

// The interruption items compare 42 with its codes untrimmed: " 1" is neither "1" nor "0".
bool interrupted(RuleItems& x)
{
    // With 42 at "1" only 43A and 43B are demanded. The items 43C to 43F may stay blank, and once
    // one is filled, rows that do not look at 42 tie it to its neighbours.
    return x.untrimmedIs("42", "1");
}

// This is not the opposite of interrupted. When 42 is blank or holds another code both are false,
// so the rows that depend on 42 stay silent, while those that compare the 43 items with each other
// still apply. Replacing one function by the negation of the other would add findings for such
// records.
bool notInterrupted(RuleItems& x)
{
    return x.untrimmedIs("42", "0");
}

// False for a blank 44A as well as for the other codes. A rule that means "filled, but not one of
// these" has to test for the blank itself, as the second row of 44B does.
bool isHomeSetting(RuleItems& x)
{
    const std::string_view setting = x.untrimmed("44A");
    // The four codes are the ones named in the message of the first 44B row, "01-03 or 14"; a
    // change here has to be made in that text and in the "04-13" of the next row too.
    return setting == "01" || setting == "02" || setting == "03" || setting == "14";
}

constexpr std::string_view Error = "ERROR";
// Carried by the rows from 34D to the end of the table; those of 24A to 24I and 34A run on every
// check. Without AdmCompOnAsmt the guarded conditions are not called, so blank items among 33D,
// 34D and 42 to 45 raise nothing.
constexpr Guard Complete = Guard::AdmCompOnAsmt;

// Each 24 row looks only at the next item. With 24A and 24D filled and 24B and 24C blank, only 24C
// is reported; 24B follows once 24C is filled. Of 33A and 34A exactly one must be filled, and
// either fault is reported on 34A; 33D and 34D work alike. The 43 rows can overlap: with 42 at
// "1", 43A filled and 43B blank, 43B is reported twice, once for 42 and once for 43A. A date out
// of order is reported on 43B, 43D or 43F, whichever is in the pair.
constexpr std::array secondGroup{
    ItemRule{.reported = "24A",
             .holds = [](RuleItems& x) { return x.blank("24A") && !x.blank("24B"); },
             .type = Error,
             .message = "Value must not be blank when 24B is not blank."},
    ItemRule{.reported = "24B",
             .holds = [](RuleItems& x) { return x.blank("24B") && !x.blank("24C"); },
             .type = Error,
             .message = "Value must not be blank when 24C is not blank."},
    ItemRule{.reported = "24C",
             .holds = [](RuleItems& x) { return x.blank("24C") && !x.blank("24D"); },
             .type = Error,
             .message = "Value must not be blank when 24D is not blank."},
    ItemRule{.reported = "24D",
             .holds = [](RuleItems& x) { return x.blank("24D") && !x.blank("24E"); },
             .type = Error,
             .message = "Value must not be blank when 24E is not blank."},
    ItemRule{.reported = "24E",
             .holds = [](RuleItems& x) { return x.blank("24E") && !x.blank("24F"); },
             .type = Error,
             .message = "Value must not be blank when 24F is not blank."},
    ItemRule{.reported = "24F",
             .holds = [](RuleItems& x) { return x.blank("24F") && !x.blank("24G"); },
             .type = Error,
             .message = "Value must not be blank when 24G is not blank."},
    ItemRule{.reported = "24G",
             .holds = [](RuleItems& x) { return x.blank("24G") && !x.blank("24H"); },
             .type = Error,
             .message = "Value must not be blank when 24H is not blank."},
    ItemRule{.reported = "24H",
             .holds = [](RuleItems& x) { return x.blank("24H") && !x.blank("24I"); },
             .type = Error,
             .message = "Value must not be blank when 24I is not blank."},
    ItemRule{.reported = "24I",
             .holds = [](RuleItems& x) { return x.blank("24I") && !x.blank("24J"); },
             .type = Error,
             .message = "Value must not be blank when 24J is not blank."},
    ItemRule{.reported = "34A",
             .holds = [](RuleItems& x) { return !x.blank("34A") && !x.blank("33A"); },
             .type = Error,
             .message = "Value must be blank when 33A is not blank."},
    ItemRule{.reported = "34A",
             .holds = [](RuleItems& x) { return x.blank("34A") && x.blank("33A"); },
             .type = Error,
             .message = "Value must not be blank if 33A is blank."},
    ItemRule{.reported = "34D",
             .holds = [](RuleItems& x) { return !x.blank("34D") && !x.blank("33D"); },
             .type = Error,
             .message = "Value must be blank when 33D is not blank.",
             .guard = Complete},
    ItemRule{.reported = "34D",
             .holds = [](RuleItems& x) { return x.blank("34D") && x.blank("33D"); },
             .type = Error,
             .message = "Value must not be blank if 33D is blank.",
             .guard = Complete},
    ItemRule{.reported = "43A",
             .holds = [](RuleItems& x) { return interrupted(x) && x.blank("43A"); },
             .type = Error,
             .message = "Value must not be blank when 42 is 1.",
             .guard = Complete},
    ItemRule{.reported = "43A",
             .holds = [](RuleItems& x) { return notInterrupted(x) && !x.blank("43A"); },
             .type = Error,
             .message = "Value must be blank when 42 is 0.",
             .guard = Complete},
    ItemRule{.reported = "43A",
             .holds = [](RuleItems& x) { return x.blank("43A") && !x.blank("43C"); },
             .type = Error,
             .message = "Value must not be blank when 43C is not blank.",
             .guard = Complete},
    ItemRule{.reported = "43B",
             .holds = [](RuleItems& x) { return interrupted(x) && x.blank("43B"); },
             .type = Error,
             .message = "Value must not be blank when 42 is 1.",
             .guard = Complete},
    ItemRule{.reported = "43B",
             .holds = [](RuleItems& x) { return notInterrupted(x) && !x.blank("43B"); },
             .type = Error,
             .message = "Value must be blank when 42 is 0.",
             .guard = Complete},
    ItemRule{.reported = "43B",
             .holds = [](RuleItems& x) { return x.blank("43B") && !x.blank("43A"); },
             .type = Error,
             .message = "Value must not be blank when 43A is not blank.",
             .guard = Complete},
    ItemRule{.reported = "43B",
             .holds = [](RuleItems& x) { return !x.blank("43B") && x.blank("43A"); },
             .type = Error,
             .message = "Value must be blank when 43A is blank.",
             .guard = Complete},
    ItemRule{.reported = "43B",
             .holds = [](RuleItems& x) { return secondIsEarlier(x, "43A", "43B"); },
             .type = Error,
             .message = "Value must be later than 43A.",
             .guard = Complete},
    ItemRule{.reported = "43B",
             .holds = [](RuleItems& x) { return secondIsEarlier(x, "43B", "43C"); },
             .type = Error,
             .message = "Value must be earlier than 43C.",
             .guard = Complete},
    ItemRule{.reported = "43C",
             .holds = [](RuleItems& x) { return notInterrupted(x) && !x.blank("43C"); },
             .type = Error,
             .message = "Value must be blank when 42 is 0.",
             .guard = Complete},
    ItemRule{.reported = "43C",
             .holds = [](RuleItems& x) { return x.blank("43C") && !x.blank("43E"); },
             .type = Error,
             .message = "Value must not be blank when 43E is not blank.",
             .guard = Complete},
    ItemRule{.reported = "43D",
             .holds = [](RuleItems& x) { return notInterrupted(x) && !x.blank("43D"); },
             .type = Error,
             .message = "Value must be blank when 42 is 0.",
             .guard = Complete},
    ItemRule{.reported = "43D",
             .holds = [](RuleItems& x) { return x.blank("43D") && !x.blank("43C"); },
             .type = Error,
             .message = "Value must not be blank when 43C is not blank.",
             .guard = Complete},
    ItemRule{.reported = "43D",
             .holds = [](RuleItems& x) { return !x.blank("43D") && x.blank("43C"); },
             .type = Error,
             .message = "Value must be blank when 43C is blank.",
             .guard = Complete},
    ItemRule{.reported = "43D",
             .holds = [](RuleItems& x) { return secondIsEarlier(x, "43C", "43D"); },
             .type = Error,
             .message = "Value must be later than 43C.",
             .guard = Complete},
    ItemRule{.reported = "43D",
             .holds = [](RuleItems& x) { return secondIsEarlier(x, "43D", "43E"); },
             .type = Error,
             .message = "Value must be earlier than 43E.",
             .guard = Complete},
    ItemRule{.reported = "43E",
             .holds = [](RuleItems& x) { return notInterrupted(x) && !x.blank("43E"); },
             .type = Error,
             .message = "Value must be blank when 42 is 0.",
             .guard = Complete},
    ItemRule{.reported = "43F",
             .holds = [](RuleItems& x) { return notInterrupted(x) && !x.blank("43F"); },
             .type = Error,
             .message = "Value must be blank when 42 is 0.",
             .guard = Complete},
    ItemRule{.reported = "43F",
             .holds = [](RuleItems& x) { return x.blank("43F") && !x.blank("43E"); },
             .type = Error,
             .message = "Value must not be blank when 43E is not blank.",
             .guard = Complete},
    ItemRule{.reported = "43F",
             .holds = [](RuleItems& x) { return !x.blank("43F") && x.blank("43E"); },
             .type = Error,
             .message = "Value must be blank when 43E is blank.",
             .guard = Complete},
    ItemRule{.reported = "43F",
             .holds = [](RuleItems& x) { return secondIsEarlier(x, "43E", "43F"); },
             .type = Error,
             .message = "Value must be later than 43E.",
             .guard = Complete},
    ItemRule{.reported = "44B",
             .holds = [](RuleItems& x) {
                 // A blank 44B is neither "0" nor "1", so this row also reports a missing value.
                 // It cannot hold together with the next row, which needs isHomeSetting to be
                 // false. With 44A at "02" and 44B blank this row reports; with 44A at "04" and
                 // 44B at "1" the next one does. When 44A is blank neither holds, whatever 44B
                 // contains.
                 return isHomeSetting(x) && !x.untrimmedIs("44B", "0") && !x.untrimmedIs("44B", "1");
             },
             .type = Error,
             .message = "Value must be 0 or 1 when 44A is 01-03 or 14.",
             .guard = Complete},
    ItemRule{.reported = "44B",
             .holds = [](RuleItems& x) { return !x.blank("44B") && !x.blank("44A") && !isHomeSetting(x); },
             .type = Error,
             .message = "Value must be blank if 44A is 04-13",
             .guard = Complete},
    ItemRule{.reported = "45",
             .holds = [](RuleItems& x) { return x.untrimmedIs("44A", "01") && x.blank("45"); },
             .type = Error,
             .message = "Value must not be blank when 44A is 01.",
             .guard = Complete},
    ItemRule{.reported = "45",
             .holds = [](RuleItems& x) { return !x.untrimmedIs("44A", "01") && !x.blank("45"); },
             .type = Error,
             .message = "Value must be blank when 44A is not 01.",
             .guard = Complete},
};

} // namespace

// The findings of this table are added in row order behind those already in context.errors. No
// condition reads that set, so the result does not depend on whether the first group ran before.
void runSecondItemRules(RecordRuleContext& context)
{
    runItemRules(secondGroup, context);
}

} // namespace validation
