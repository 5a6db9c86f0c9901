/*
 * Declares the third group of cross-item rules as one constant table and hands it with the
 * record's context to runItemRules. Each entry pairs the item to report with a test that returns
 * true when the record breaks the rule, so holds means a finding is due, not that the record is in
 * order. The tests read the record through RuleItems and share three helpers: two that classify a
 * stage and one that compares a total with its counts. Nothing here keeps state between records,
 * so a rule is changed by editing its table entry alone.
 */
#include "validation/ItemRulesThird.h"

#include "validation/ItemRuleTable.h"

#include <array>

namespace validation {

namespace {

using namespace rules;

// A stage other than "00" is given: the counts must be filled. The stage compares untrimmed, so
// "0 " and " 00" are stages other than "00".
bool stageGiven(RuleItems& x, RuleItem stage)
{
    // A blank stage is tested apart from "00" because it too asks for no counts. With the stage "
    // 00" this returns true, so the count rules then demand filled counts.
    return !x.blank(stage) && !x.untrimmedIs(stage, "00");
}

// The exact opposite of stageGiven: for one stage value one of the two is true and the other
// false. The paired rules below rest on this, since an item can then break either the "must not be
// blank" or the "must be blank" rule, not both. Change the two functions together, or some stage
// value may fall under both rules or under neither.
bool noStage(RuleItems& x, RuleItem stage)
{
    return x.blank(stage) || x.untrimmedIs(stage, "00");
}

// A filled total that is not the sum of its three counts; blank or non-numeric counts add 0.
bool totalDiffers(RuleItems& x, RuleItem total, RuleItem a, RuleItem b, RuleItem c)
{
    // A blank total is left to the stage rules, which report it when a stage is given. Without
    // this return, a missing total beside filled counts would be reported a second time as a wrong
    // sum.
    if (x.blank(total)) {
        return false;
    }
    // Counts of 2, 1 and a blank sum to 3, so a total of 3 passes and a total of 4 is reported.
    // The comparison is exact, which suits whole counts; doubles hold those and their sums without
    // rounding.
    const double sum = x.number(a) + x.number(b) + x.number(c);
    return x.number(total) != sum;
}

constexpr std::string_view Error = "ERROR";
// Set on the rules for 47A-47E and on those for the discharge items whose names end in D. The
// rules for 52BA-52FA leave the guard out and so keep the default of ItemRule.
constexpr Guard Complete = Guard::AdmCompOnAsmt;

// These four texts are shared by the stage rules, and each names the stage item it depends on. An
// entry must therefore take the text that matches the stage its test reads: 52AA for items ending
// in A, 52AD for items ending in D.
constexpr std::string_view CountsNeededAtAdmission = "Value must not be blank when 52AA is not 00 or blank.";
constexpr std::string_view NoCountsAtAdmission = "Value must be blank when 52AA is 00 or blank.";
constexpr std::string_view CountsNeededAtDischarge = "Value must not be blank when 52AD is not 00 or blank.";
constexpr std::string_view NoCountsAtDischarge = "Value must be blank when 52AD is 00 or blank.";

// The 47 rules compare neighbours only: with 47A and 47B blank and 47C filled, 47B is reported but
// 47A is not, because its own neighbour is blank. Each of the 52 items has a pair of stage rules,
// and the totals 52FA and 52FD have a sum rule besides. That sum rule does not look at the stage,
// so a wrong total under stage "00" gives two findings. 52BA and 52BD take no part in the sums.
// The tests capture nothing, so all they know of a record comes through x.
constexpr std::array thirdGroup{
    ItemRule{.reported = "47A",
             .holds = [](RuleItems& x) { return !x.blank("47B") && x.blank("47A"); },
             .type = Error,
             .message = "Value must not be blank when 47B is not blank.",
             .guard = Complete},
    ItemRule{.reported = "47B",
             .holds = [](RuleItems& x) { return !x.blank("47C") && x.blank("47B"); },
             .type = Error,
             .message = "Value must not be blank when 47C is not blank.",
             .guard = Complete},
    ItemRule{.reported = "47C",
             .holds = [](RuleItems& x) { return !x.blank("47D") && x.blank("47C"); },
             .type = Error,
             .message = "Value must not be blank when 47D is not blank.",
             .guard = Complete},
    ItemRule{.reported = "47D",
             .holds = [](RuleItems& x) { return !x.blank("47E") && x.blank("47D"); },
             .type = Error,
             .message = "Value must not be blank when 47E is not blank.",
             .guard = Complete},
    ItemRule{.reported = "47E",
             .holds = [](RuleItems& x) { return !x.blank("47F") && x.blank("47E"); },
             .type = Error,
             .message = "Value must not be blank when 47F is not blank.",
             .guard = Complete},
    ItemRule{.reported = "52BA",
             .holds = [](RuleItems& x) { return stageGiven(x, "52AA") && x.blank("52BA"); },
             .type = Error,
             .message = CountsNeededAtAdmission},
    ItemRule{.reported = "52BA",
             .holds = [](RuleItems& x) { return noStage(x, "52AA") && !x.blank("52BA"); },
             .type = Error,
             .message = NoCountsAtAdmission},
    ItemRule{.reported = "52BD",
             .holds = [](RuleItems& x) { return stageGiven(x, "52AD") && x.blank("52BD"); },
             .type = Error,
             .message = CountsNeededAtDischarge,
             .guard = Complete},
    ItemRule{.reported = "52BD",
             .holds = [](RuleItems& x) { return noStage(x, "52AD") && !x.blank("52BD"); },
             .type = Error,
             .message = NoCountsAtDischarge,
             .guard = Complete},
    ItemRule{.reported = "52CA",
             .holds = [](RuleItems& x) { return stageGiven(x, "52AA") && x.blank("52CA"); },
             .type = Error,
             .message = CountsNeededAtAdmission},
    ItemRule{.reported = "52CA",
             .holds = [](RuleItems& x) { return noStage(x, "52AA") && !x.blank("52CA"); },
             .type = Error,
             .message = NoCountsAtAdmission},
    ItemRule{.reported = "52CD",
             .holds = [](RuleItems& x) { return stageGiven(x, "52AD") && x.blank("52CD"); },
             .type = Error,
             .message = CountsNeededAtDischarge,
             .guard = Complete},
    ItemRule{.reported = "52CD",
             .holds = [](RuleItems& x) { return noStage(x, "52AD") && !x.blank("52CD"); },
             .type = Error,
             .message = NoCountsAtDischarge,
             .guard = Complete},
    ItemRule{.reported = "52DA",
             .holds = [](RuleItems& x) { return stageGiven(x, "52AA") && x.blank("52DA"); },
             .type = Error,
             .message = CountsNeededAtAdmission},
    ItemRule{.reported = "52DA",
             .holds = [](RuleItems& x) { return noStage(x, "52AA") && !x.blank("52DA"); },
             .type = Error,
             .message = NoCountsAtAdmission},
    ItemRule{.reported = "52DD",
             .holds = [](RuleItems& x) { return stageGiven(x, "52AD") && x.blank("52DD"); },
             .type = Error,
             .message = CountsNeededAtDischarge,
             .guard = Complete},
    ItemRule{.reported = "52DD",
             .holds = [](RuleItems& x) { return noStage(x, "52AD") && !x.blank("52DD"); },
             .type = Error,
             .message = NoCountsAtDischarge,
             .guard = Complete},
    ItemRule{.reported = "52EA",
             .holds = [](RuleItems& x) { return stageGiven(x, "52AA") && x.blank("52EA"); },
             .type = Error,
             .message = CountsNeededAtAdmission},
    ItemRule{.reported = "52EA",
             .holds = [](RuleItems& x) { return noStage(x, "52AA") && !x.blank("52EA"); },
             .type = Error,
             .message = NoCountsAtAdmission},
    ItemRule{.reported = "52ED",
             .holds = [](RuleItems& x) { return stageGiven(x, "52AD") && x.blank("52ED"); },
             .type = Error,
             .message = CountsNeededAtDischarge,
             .guard = Complete},
    ItemRule{.reported = "52ED",
             .holds = [](RuleItems& x) { return noStage(x, "52AD") && !x.blank("52ED"); },
             .type = Error,
             .message = NoCountsAtDischarge,
             .guard = Complete},
    ItemRule{.reported = "52FA",
             .holds = [](RuleItems& x) { return stageGiven(x, "52AA") && x.blank("52FA"); },
             .type = Error,
             .message = CountsNeededAtAdmission},
    ItemRule{.reported = "52FA",
             .holds = [](RuleItems& x) { return totalDiffers(x, "52FA", "52CA", "52DA", "52EA"); },
             .type = Error,
             .message = "Value must equal sum of 52CA, 52DA and 52EA."},
    ItemRule{.reported = "52FA",
             .holds = [](RuleItems& x) { return noStage(x, "52AA") && !x.blank("52FA"); },
             .type = Error,
             .message = NoCountsAtAdmission},
    ItemRule{.reported = "52FD",
             .holds = [](RuleItems& x) { return stageGiven(x, "52AD") && x.blank("52FD"); },
             .type = Error,
             .message = CountsNeededAtDischarge,
             .guard = Complete},
    ItemRule{.reported = "52FD",
             .holds = [](RuleItems& x) { return totalDiffers(x, "52FD", "52CD", "52DD", "52ED"); },
             .type = Error,
             .message = "Value must equal sum of 52CD, 52DD and 52ED.",
             .guard = Complete},
    ItemRule{.reported = "52FD",
             .holds = [](RuleItems& x) { return noStage(x, "52AD") && !x.blank("52FD"); },
             .type = Error,
             .message = NoCountsAtDischarge,
             .guard = Complete},
};

} // namespace

void runThirdItemRules(RecordRuleContext& context)
{
    runItemRules(thirdGroup, context);
}

} // namespace validation
