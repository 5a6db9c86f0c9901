/*
 * Feeds RuleCaseTest with a table of small changes to an assessment that otherwise raises nothing,
 * each paired with the findings it must produce. A row gives a name, the items to change, the
 * expected findings and then two optional flags: whether the admission is completed, and
 * show_warn. Leaving out the first flag means completed, which is why the 21D rows fire without it
 * and only the one passing false stays silent. Items a row does not mention keep their starting
 * values, so a change to those values can alter the outcome of many rows at once.
 */
#include "RuleCases.h"

namespace validation::testing {
namespace {

// Expected when neither 20A nor 20B holds 02 or 51. With 20A at 05 and 20B at 01 it is the only
// finding even though 2 is blank, because 2 is required only for a payer of 02 or 51. One
// qualifying payer is enough to silence it: 01 with 51 raises nothing. Two qualifying payers, such
// as 51 with 02, lead to a different finding, placed on 20B. Rows that change the payers therefore
// have to set both items with this text in mind, or it will turn up beside the finding they are
// meant to show.
const std::string NoPayerOfRecord =
    "Value for 20A or 20B must be 02 or 51 for this assessment to be included in submission.";

// GoogleTest needs the names from caseName to be unique here and made of letters, digits or
// underscores. Where rows form a chain, only the first match reports: "00012" in 7 is called
// short, not told off for its 000. "123456789A" in 2 passes because nothing after the ninth
// character counts. Impairment messages pad the value to nine characters, so "1001.1" is followed
// by three blanks. The lone blank in "0001 1" may stand for the point, but the second one in "0001
// 1" makes the decimal after it invalid. Code 08 in 18 neither requires nor forbids 19.
INSTANTIATE_TEST_SUITE_P(
    FirstGroup, RuleCaseTest,
    ::testing::Values(
        RuleCase{"CleanAssessment", {}, {}},
        // 2 and the payers; the second row is tested only when the first did not fire.
        RuleCase{"NumberMissingForPrimaryPayer", {{"2", ""}, {"20A", "51"}},
                 {on("2", "Value cannot be blank when 20A is 02 or 51.")}},
        RuleCase{"OnlyTheFirstOfTheChainFires", {{"2", ""}, {"20A", "02"}, {"20B", "51"}},
                 {on("2", "Value cannot be blank when 20A is 02 or 51."),
                  on("20B", "Value for 20B cannot be 02 or 51 if 20A is 02 or 51.")}},
        RuleCase{"NumberMissingForSecondaryPayer", {{"2", ""}, {"20A", "05"}, {"20B", "02"}},
                 {on("2", "Value cannot be blank when 20B is 02 or 51.")}},
        RuleCase{"NoNumberNeededForOtherPayers", {{"2", ""}, {"20A", "05"}, {"20B", "01"}},
                 {warning(NoPayerOfRecord)}},
        RuleCase{"NumericNumberTooShort", {{"2", "12345"}},
                 {on("2", "Value must contain 9 digits when 1st character is numeric.")}},
        RuleCase{"NumericNumberWithABlankInside", {{"2", "1234 6789"}},
                 {on("2", "Value must contain 9 digits when 1st character is numeric.")}},
        RuleCase{"NineDigits", {{"2", "123456789"}}, {}},
        RuleCase{"NineDigitsThenMoreIsNotExamined", {{"2", "123456789A"}}, {}},
        RuleCase{"NumberNotStartingWithADigit", {{"2", "A12"}}, {}},
        // 7: one chain of four rows.
        RuleCase{"SocialSecurityShort", {{"7", "12345"}}, {on("7", "Value must be 9 digits.")}},
        RuleCase{"ShortAndBeginningWith000OnlyTheFirst", {{"7", "00012"}}, {on("7", "Value must be 9 digits.")}},
        RuleCase{"AllZerosOnlyTheSecond", {{"7", "000000000"}}, {on("7", "Value must not be all of the same numbers.")}},
        RuleCase{"AllFives", {{"7", "555555555"}}, {on("7", "Value must not be all of the same numbers.")}},
        RuleCase{"CountingDigits", {{"7", "123456789"}}, {on("7", "Value cannot be 123456789.")}},
        RuleCase{"BeginningWith000", {{"7", "000123456"}}, {on("7", "Value cannot begin with 000.")}},
        RuleCase{"LettersAreNoneOfTheChain", {{"7", "ABCDEFGHI"}}, {}},
        RuleCase{"SocialSecurityBlank", {{"7", ""}}, {}},
        // 9A-9F: all or none.
        RuleCase{"RaceAllBlank", {{"9A", ""}, {"9B", ""}, {"9C", ""}, {"9D", ""}, {"9E", ""}, {"9F", ""}}, {}},
        RuleCase{"RaceOnlyTheFirst",
                 {{"9A", "1"}, {"9B", ""}, {"9C", ""}, {"9D", ""}, {"9E", ""}, {"9F", ""}},
                 {on("9B", "Value must not be blank when any of 9A, 9C-9F are not blank."),
                  on("9C", "Value must not be blank when any of 9A-9B, 9D-9F are not blank."),
                  on("9D", "Value must not be blank when any of 9A-9C, 9E-9F are not blank."),
                  on("9E", "Value must not be blank when any of 9A-9D, 9F are not blank."),
                  on("9F", "Value must not be blank when any of 9A-9E are not blank.")}},
        RuleCase{"RaceFirstMissing", {{"9A", ""}},
                 {on("9A", "Value must not be blank when any of 9B-9F are not blank.")}},
        RuleCase{"RaceLastMissing", {{"9F", ""}},
                 {on("9F", "Value must not be blank when any of 9A-9E are not blank.")}},
        // 16/17 and 18/19.
        RuleCase{"LivingWithAlthoughNotAtHome", {{"16", "02"}, {"17", "1"}},
                 {on("17", "Value must be blank when 16 is not 01.")}},
        RuleCase{"LivingWithAlthoughSettingBlank", {{"16", ""}, {"17", "1"}},
                 {on("17", "Value must be blank when 16 is not 01.")}},
        RuleCase{"NotAtHomeLivingWithBlank", {{"16", "02"}, {"17", ""}}, {}},
        RuleCase{"AtHomeLivingWithBlank", {{"16", "01"}, {"17", ""}}, {on("17", "Value cannot be blank when 16 is 01.")}},
        RuleCase{"EffortWithoutWork", {{"18", "06"}, {"19", "1"}},
                 {on("19", "Value must be blank when 18 is 05, 06 or 07.")}},
        RuleCase{"WorkWithoutEffort", {{"18", "04"}, {"19", ""}}, {on("19", "Value cannot be blank when 18 is 01-04.")}},
        RuleCase{"WorkWithEffort", {{"18", "01"}, {"19", "2"}}, {}},
        RuleCase{"OtherVocationBlankEffort", {{"18", "08"}, {"19", ""}}, {}},
        RuleCase{"OtherVocationWithEffort", {{"18", "08"}, {"19", "1"}}, {}},
        // 20A/20B: the warning, whatever show_warn says, without a location.
        RuleCase{"NoPayerOfRecordWarns", {{"20A", "01"}, {"20B", ""}}, {warning(NoPayerOfRecord)}},
        RuleCase{"NoPayerOfRecordWarnsUnderShowWarn", {{"20A", "01"}, {"20B", ""}}, {warning(NoPayerOfRecord)}, true,
                 true},
        RuleCase{"SecondaryPayerOfRecord", {{"20A", "01"}, {"20B", "51"}}, {}},
        RuleCase{"BothPayersOfRecord", {{"20A", "51"}, {"20B", "02"}},
                 {on("20B", "Value for 20B cannot be 02 or 51 if 20A is 02 or 51.")}},
        // 21A and the impairment group code.
        RuleCase{"ImpairmentWithTwoDecimals", {{"21A", "0008.51"}}, {}},
        RuleCase{"ImpairmentOfTwoCharacters", {{"21A", "00"}}, {}},
        RuleCase{"ImpairmentOfThreeCharacters", {{"21A", "001"}}, {}},
        RuleCase{"ImpairmentNotBeginningWith00",
                 {{"21A", "1001.1"}},
                 {on("21A", "Value must begin with 00."), on("21A", "Invalid impairment group value(1001.1   ).")}},
        RuleCase{"ImpairmentWithAWrongThirdCharacter", {{"21A", "0021.1"}},
                 {on("21A", "Invalid impairment group value(0021.1   ).")}},
        RuleCase{"ImpairmentWithABlankAfterThePoint", {{"21A", "0001. 1"}},
                 {on("21A", "Invalid impairment group value(0001. 1  ).")}},
        RuleCase{"ImpairmentWithAGapInTheDecimals", {{"21A", "0001.1 1"}},
                 {on("21A", "Invalid impairment group value(0001.1 1 ).")}},
        RuleCase{"ImpairmentWithABlankForThePoint", {{"21A", "0001 1"}}, {}},
        RuleCase{"ImpairmentWithADecimalAfterABlank", {{"21A", "0001  1"}},
                 {on("21A", "Invalid impairment group value(0001  1  ).")}},
        RuleCase{"ImpairmentOfOneZero", {{"21A", "0"}},
                 {on("21A", "Value must begin with 00."), on("21A", "Invalid impairment group value(0        ).")}},
        RuleCase{"ImpairmentBlank", {{"21A", ""}},
                 {on("21A", "Value must begin with 00."), on("21A", "Invalid impairment group value(         ).")}},
        // 21D only on a completed admission; its message has a blank before the parenthesis.
        RuleCase{"DischargeImpairmentNotBeginningWith00",
                 {{"21D", "1001.1"}},
                 {on("21D", "Value must begin with 00."), on("21D", "Invalid impairment group value (1001.1   ).")}},
        RuleCase{"DischargeImpairmentInvalid", {{"21D", "0031.1"}},
                 {on("21D", "Invalid impairment group value (0031.1   ).")}},
        RuleCase{"DischargeImpairmentNotExaminedBeforeCompletion", {{"21D", "1001.1"}}, {}, false},
        // 22.
        RuleCase{"EtiologyAnECode", {{"22", "E8889"}}, {on("22", "Value cannot be an E code.")}},
        RuleCase{"EtiologyLowerCaseE", {{"22", "e8889"}}, {}},
        RuleCase{"EtiologyAVCode", {{"22", "V5789"}}, {}}),
    caseName);

} // namespace
} // namespace validation::testing
