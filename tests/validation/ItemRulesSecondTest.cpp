/*
 * Covers rules that tie one item to its neighbours: lists that must be filled without gaps, pairs
 * where exactly one side is given, dates that must run in order, and answers that depend on a
 * discharge setting. Rows start from an assessment that raises nothing and change a few items,
 * either directly or by adding overrides to a shared set of values. The right-hand side of such an
 * addition has to win for an item present in both, since rows rely on it to replace a date or
 * blank an answer. Passing false as the flag stands for an admission not yet completed, where the
 * date and discharge rules stay silent.
 */
#include "RuleCases.h"

namespace validation::testing {
namespace {

// A set with 42 answered and all six dates 43A-43F filled in ascending order, which raises nothing
// by itself. That all six are filled shows when 42 is overridden with 0: each date is then
// reported. Rows override one or two dates so that a single comparison breaks. Moving 43E to
// 20231207 puts it before 43D, and the finding lands on 43D, the earlier item of the pair; moving
// 43D before 43C also reports 43D, this time as the later item. Equal dates are accepted, so a row
// meant to fail needs a date that is strictly earlier.
const FieldValues inOrder = interruptionsInOrder();

// Expected once for each filled date when 42 is 0. It depends on the answer 0 itself: with 42
// blank, the same six dates raise nothing, and only the rules between the dates remain. That is
// why rows testing a missing partner date blank 42 first. An answer of 1 would demand 43A and 43B
// as well and add findings of its own, though it does not demand 43C-43F.
const std::string Blank42Is0 = "Value must be blank when 42 is 0.";

// 44A, 44B and 45 all blank.
const FieldValues noDischargeSetting{{"44A", ""}, {"44B", ""}, {"45", ""}};

// List rules look one place back only: 24J alone reports 24I, not the eight blanks before it. The
// starting values have 34A filled and 33A blank, so blanking 34A is enough to leave neither. The
// impossible date 20231245 is shown as 12/45/2023 and expected four times, on the whole record.
// Rows built on noDischargeSetting clear 44B and 45 first, because a leftover value there would
// add its own finding. 44A is compared as stored: "1 " is not 01, so a filled 44B is rejected,
// while a blank 44A lets 44B stand.
INSTANTIATE_TEST_SUITE_P(
    SecondGroup, RuleCaseTest,
    ::testing::Values(
        // 24A-24J filled from the first on.
        RuleCase{"ComorbiditiesAllBlank", {}, {}},
        RuleCase{"ComorbidityGap", {{"24A", " 250.00"}, {"24C", " 401.9 "}},
                 {on("24B", "Value must not be blank when 24C is not blank.")}},
        RuleCase{"OnlySecondComorbidity", {{"24B", " 250.00"}}, {on("24A", "Value must not be blank when 24B is not blank.")}},
        RuleCase{"OnlyFourthComorbidity", {{"24D", " 250.00"}}, {on("24C", "Value must not be blank when 24D is not blank.")}},
        RuleCase{"OnlyFifthComorbidity", {{"24E", " 250.00"}}, {on("24D", "Value must not be blank when 24E is not blank.")}},
        RuleCase{"OnlySixthComorbidity", {{"24F", " 250.00"}}, {on("24E", "Value must not be blank when 24F is not blank.")}},
        RuleCase{"OnlySeventhComorbidity", {{"24G", " 250.00"}}, {on("24F", "Value must not be blank when 24G is not blank.")}},
        RuleCase{"OnlyEighthComorbidity", {{"24H", " 250.00"}}, {on("24G", "Value must not be blank when 24H is not blank.")}},
        RuleCase{"OnlyNinthComorbidity", {{"24I", " 250.00"}}, {on("24H", "Value must not be blank when 24I is not blank.")}},
        RuleCase{"OnlyTenthComorbidity", {{"24J", " 250.00"}}, {on("24I", "Value must not be blank when 24J is not blank.")}},
        RuleCase{"AllTenComorbidities",
                 {{"24A", " 250.00"}, {"24B", " 250.00"}, {"24C", " 250.00"}, {"24D", " 250.00"}, {"24E", " 250.00"},
                  {"24F", " 250.00"}, {"24G", " 250.00"}, {"24H", " 250.00"}, {"24I", " 250.00"}, {"24J", " 250.00"}},
                 {}},
        // 33A/34A on every record, 33D/34D on a completed admission.
        RuleCase{"BothTubAndShowerAtAdmission", {{"33A", "5"}, {"34A", "5"}},
                 {on("34A", "Value must be blank when 33A is not blank.")}},
        RuleCase{"NeitherTubNorShowerAtAdmission", {{"34A", ""}}, {on("34A", "Value must not be blank if 33A is blank.")}},
        RuleCase{"TubOnlyAtAdmission", {{"33A", "5"}, {"34A", ""}}, {}},
        RuleCase{"NeitherBeforeCompletion", {{"34A", ""}}, {on("34A", "Value must not be blank if 33A is blank.")}, false},
        RuleCase{"BothTubAndShowerAtDischarge", {{"33D", "5"}, {"34D", "5"}},
                 {on("34D", "Value must be blank when 33D is not blank.")}},
        RuleCase{"NeitherTubNorShowerAtDischarge", {{"34D", ""}}, {on("34D", "Value must not be blank if 33D is blank.")}},
        RuleCase{"BothAtDischargeBeforeCompletion", {{"33D", "5"}, {"34D", "5"}}, {}, false},
        RuleCase{"NeitherAtDischargeBeforeCompletion", {{"34D", ""}}, {}, false},
        // 42 and 43A-43F.
        RuleCase{"InterruptionsInOrder", inOrder, {}},
        RuleCase{"InterruptedWithoutDates", {{"42", "1"}},
                 {on("43A", "Value must not be blank when 42 is 1."), on("43B", "Value must not be blank when 42 is 1.")}},
        RuleCase{"InterruptedWithoutDatesBeforeCompletion", {{"42", "1"}}, {}, false},
        RuleCase{"NotInterruptedWithDates", inOrder + FieldValues{{"42", "0"}},
                 {on("43A", Blank42Is0), on("43B", Blank42Is0), on("43C", Blank42Is0), on("43D", Blank42Is0),
                  on("43E", Blank42Is0), on("43F", Blank42Is0)}},
        RuleCase{"InterruptionsNotAnsweredWithDates", inOrder + FieldValues{{"42", ""}}, {}},
        RuleCase{"ThirdDateWithoutTheFirst", {{"42", ""}, {"43C", "20231207"}, {"43D", "20231208"}},
                 {on("43A", "Value must not be blank when 43C is not blank.")}},
        RuleCase{"FirstDateWithoutTheSecond", {{"42", ""}, {"43A", "20231205"}},
                 {on("43B", "Value must not be blank when 43A is not blank.")}},
        RuleCase{"SecondDateWithoutTheFirst", {{"42", ""}, {"43B", "20231206"}},
                 {on("43B", "Value must be blank when 43A is blank.")}},
        RuleCase{"SecondDateBeforeTheFirst", {{"42", "1"}, {"43A", "20231206"}, {"43B", "20231205"}},
                 {on("43B", "Value must be later than 43A.")}},
        RuleCase{"SecondDateEqualToTheFirst", {{"42", "1"}, {"43A", "20231206"}, {"43B", "20231206"}}, {}},
        RuleCase{"FirstDateNotADate", {{"42", "1"}, {"43A", "20231245"}, {"43B", "20231206"}},
                 {wholeRecord("The value for 43A - Program Interruption Date 1(12/45/2023) is not a valid date."),
                  wholeRecord("The value for 43A - Program Interruption Date 1(12/45/2023) is not a valid date."),
                  wholeRecord("The value for 43A - Program Interruption Date 1(12/45/2023) is not a valid date."),
                  wholeRecord("The value for 43A - Program Interruption Date 1(12/45/2023) is not a valid date.")}},
        RuleCase{"ThirdDateBeforeTheSecond", inOrder + FieldValues{{"43C", "20231205"}, {"43D", "20231207"}},
                 {on("43B", "Value must be earlier than 43C.")}},
        RuleCase{"ThirdDateEqualToTheSecond", inOrder + FieldValues{{"43C", "20231206"}}, {}},
        RuleCase{"FifthDateWithoutTheThird", {{"42", ""}, {"43E", "20231209"}, {"43F", "20231210"}},
                 {on("43C", "Value must not be blank when 43E is not blank.")}},
        RuleCase{"ThirdDateWithoutTheFourth", {{"42", ""}, {"43A", "20231205"}, {"43B", "20231206"}, {"43C", "20231207"}},
                 {on("43D", "Value must not be blank when 43C is not blank.")}},
        RuleCase{"FourthDateWithoutTheThird", {{"42", ""}, {"43D", "20231208"}},
                 {on("43D", "Value must be blank when 43C is blank.")}},
        RuleCase{"FourthDateBeforeTheThird", inOrder + FieldValues{{"43D", "20231206"}},
                 {on("43D", "Value must be later than 43C.")}},
        RuleCase{"FifthDateBeforeTheFourth", inOrder + FieldValues{{"43E", "20231207"}},
                 {on("43D", "Value must be earlier than 43E.")}},
        RuleCase{"FifthDateWithoutTheSixth", inOrder + FieldValues{{"43F", ""}},
                 {on("43F", "Value must not be blank when 43E is not blank.")}},
        RuleCase{"SixthDateWithoutTheFifth", {{"42", ""}, {"43F", "20231210"}},
                 {on("43F", "Value must be blank when 43E is blank.")}},
        RuleCase{"SixthDateBeforeTheFifth", inOrder + FieldValues{{"43F", "20231208"}},
                 {on("43F", "Value must be later than 43E.")}},
        RuleCase{"DatesOutOfOrderBeforeCompletion", {{"42", "0"}, {"43B", "20231205"}, {"43D", "20231204"}}, {}, false},
        // 44A with 44B and 45.
        RuleCase{"HomeWithoutHomeHealthAnswer", noDischargeSetting + FieldValues{{"44A", "02"}},
                 {on("44B", "Value must be 0 or 1 when 44A is 01-03 or 14.")}},
        RuleCase{"HomeHealthAnswerForSetting14", noDischargeSetting + FieldValues{{"44A", "14"}, {"44B", "1"}}, {}},
        RuleCase{"HomeHealthAnswerWithoutSetting", noDischargeSetting + FieldValues{{"44B", "1"}}, {}},
        RuleCase{"HomeHealthAnswerForSetting07", noDischargeSetting + FieldValues{{"44A", "07"}, {"44B", "0"}},
                 {on("44B", "Value must be blank if 44A is 04-13")}},
        RuleCase{"HomeHealthAnswerForSetting15", noDischargeSetting + FieldValues{{"44A", "15"}, {"44B", "1"}},
                 {on("44B", "Value must be blank if 44A is 04-13")}},
        RuleCase{"SettingWithABlankIsNoCode", noDischargeSetting + FieldValues{{"44A", "1 "}, {"44B", "1"}},
                 {on("44B", "Value must be blank if 44A is 04-13")}},
        RuleCase{"HomeWithoutLivingWith", {{"44A", "01"}, {"45", ""}}, {on("45", "Value must not be blank when 44A is 01.")}},
        RuleCase{"LivingWithWithoutSetting", noDischargeSetting + FieldValues{{"45", "2"}},
                 {on("45", "Value must be blank when 44A is not 01.")}},
        RuleCase{"LivingWithOutsideHome", {{"44A", "03"}, {"44B", "0"}, {"45", "2"}},
                 {on("45", "Value must be blank when 44A is not 01.")}},
        RuleCase{"DischargeSettingBeforeCompletion", {{"44A", "07"}, {"44B", "0"}, {"45", "2"}}, {}, false}),
    caseName);

} // namespace
} // namespace validation::testing
