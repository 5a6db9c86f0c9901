/*
 * Covers the complication list 47A-47F and the ulcer items, where a stage decides whether counts
 * are needed and the total must match three of them. Admission items end in A and discharge items
 * in D, and both sides follow the same rules with their own messages. They differ in when they
 * apply: the admission total is checked even before completion, while the discharge items and the
 * complications wait for it.
 */
#include "RuleCases.h"

namespace validation::testing {
namespace {

// Expected on each blank count or total once 52AA holds a stage. Only 00 or blank means no stage:
// "0 " and " 0" both count as one.
const std::string CountNeededA = "Value must not be blank when 52AA is not 00 or blank.";
// The reverse case, reported on each filled count, whether 52AA is 00 or blank.
const std::string NoCountA = "Value must be blank when 52AA is 00 or blank.";
const std::string CountNeededD = "Value must not be blank when 52AD is not 00 or blank.";
const std::string NoCountD = "Value must be blank when 52AD is 00 or blank.";
// Applies to a blank total too, and then stands alone: the sum is not compared while 52FA is
// blank.
const std::string SumA = "Value must equal sum of 52CA, 52DA and 52EA.";
// The discharge sum leaves out 52BD, just as the admission sum leaves out 52BA.
const std::string SumD = "Value must equal sum of 52CD, 52DD and 52ED.";

// Stage 3 ulcers with every count filled and the total right: 0 + 1 + 1 + 1 = 3 (stage 1 is
// not part of the total).
const FieldValues ulcersAtAdmission{{"52AA", "03"}, {"52BA", "02"}, {"52CA", "01"},
                                    {"52DA", "01"}, {"52EA", "01"}, {"52FA", "03"}};
// Mirrors the admission set, so 1 + 1 + 1 = 3 holds here as well. Overriding 52FD with 02 breaks
// the sum and nothing else.
const FieldValues ulcersAtDischarge{{"52AD", "03"}, {"52BD", "02"}, {"52CD", "01"},
                                    {"52DD", "01"}, {"52ED", "01"}, {"52FD", "03"}};

// Rows that blank one count also lower 52FA to 02, since 1 + 1 = 2 keeps the sum right and leaves
// only the missing count to report. Without that, both findings appear: 4 + blank + 3 is 7, not
// 10. Totals compare as numbers, so "02" equals 2, and an "X" adds nothing. Under stage 00 a total
// of 5 breaks two rules, but 0 equals the sum of blank counts and breaks one. In the last row the
// expected findings alternate between admission and discharge, following the item letters: 52ED,
// 52FA, 52FD.
INSTANTIATE_TEST_SUITE_P(
    ThirdGroup, RuleCaseTest,
    ::testing::Values(
        // 47A-47F filled from the first on, checked on a completed admission.
        RuleCase{"OnlySecondComplication", {{"47B", " 998.59"}},
                 {on("47A", "Value must not be blank when 47B is not blank.")}},
        RuleCase{"ThirdAndFifthComplications", {{"47C", " 998.59"}, {"47E", " 998.59"}},
                 {on("47B", "Value must not be blank when 47C is not blank."),
                  on("47D", "Value must not be blank when 47E is not blank.")}},
        RuleCase{"OnlyFourthComplication", {{"47D", " 998.59"}},
                 {on("47C", "Value must not be blank when 47D is not blank.")}},
        RuleCase{"OnlySixthComplication", {{"47F", " 998.59"}},
                 {on("47E", "Value must not be blank when 47F is not blank.")}},
        RuleCase{"ComplicationsInOrder", {{"47A", " 998.59"}, {"47B", " 998.59"}, {"47C", " 998.59"}}, {}},
        RuleCase{"ComplicationGapBeforeCompletion", {{"47C", " 998.59"}, {"47E", " 998.59"}}, {}, false},
        // 52AA and its counts.
        RuleCase{"NoUlcersAtAdmission", {}, {}},
        RuleCase{"UlcersAtAdmissionCounted", ulcersAtAdmission, {}},
        RuleCase{"StageWithoutCounts", {{"52AA", "03"}},
                 {on("52BA", CountNeededA), on("52CA", CountNeededA), on("52DA", CountNeededA), on("52EA", CountNeededA),
                  on("52FA", CountNeededA)}},
        RuleCase{"StageWithoutStage1Count", ulcersAtAdmission + FieldValues{{"52BA", ""}}, {on("52BA", CountNeededA)}},
        RuleCase{"StageWithoutStage2Count", ulcersAtAdmission + FieldValues{{"52CA", ""}, {"52FA", "02"}},
                 {on("52CA", CountNeededA)}},
        RuleCase{"StageWithoutStage3Count", ulcersAtAdmission + FieldValues{{"52DA", ""}, {"52FA", "02"}},
                 {on("52DA", CountNeededA)}},
        RuleCase{"StageWithoutStage4Count", ulcersAtAdmission + FieldValues{{"52EA", ""}, {"52FA", "02"}},
                 {on("52EA", CountNeededA)}},
        RuleCase{"StageWithoutTotal", ulcersAtAdmission + FieldValues{{"52FA", ""}}, {on("52FA", CountNeededA)}},
        RuleCase{"Stage1CountWithoutStage", {{"52AA", ""}, {"52BA", "02"}}, {on("52BA", NoCountA)}},
        RuleCase{"Stage2CountWithStage00", {{"52CA", "01"}}, {on("52CA", NoCountA)}},
        RuleCase{"Stage3CountWithStage00", {{"52DA", "01"}}, {on("52DA", NoCountA)}},
        RuleCase{"Stage4CountWithStage00", {{"52EA", "01"}}, {on("52EA", NoCountA)}},
        RuleCase{"TotalWithStage00", {{"52FA", "5"}}, {on("52FA", SumA), on("52FA", NoCountA)}},
        RuleCase{"ZeroTotalWithStage00", {{"52FA", "0"}}, {on("52FA", NoCountA)}},
        RuleCase{"StageZeroAndABlankIsAStage", {{"52AA", "0 "}},
                 {on("52BA", CountNeededA), on("52CA", CountNeededA), on("52DA", CountNeededA), on("52EA", CountNeededA),
                  on("52FA", CountNeededA)}},
        RuleCase{"StageBlankAndZeroIsAStage", {{"52AA", " 0"}},
                 {on("52BA", CountNeededA), on("52CA", CountNeededA), on("52DA", CountNeededA), on("52EA", CountNeededA),
                  on("52FA", CountNeededA)}},
        RuleCase{"TotalWithoutLeadingZero", ulcersAtAdmission + FieldValues{{"52CA", "4"}, {"52DA", "3"}, {"52EA", "3"},
                                                                            {"52FA", "10"}},
                 {}},
        RuleCase{"TotalMissingACount", ulcersAtAdmission + FieldValues{{"52CA", "4"}, {"52DA", ""}, {"52EA", "3"},
                                                                       {"52FA", "10"}},
                 {on("52DA", CountNeededA), on("52FA", SumA)}},
        RuleCase{"TextInACountAddsNothing", ulcersAtAdmission + FieldValues{{"52CA", "X"}, {"52FA", "02"}}, {}},
        RuleCase{"TotalNotTheSum", ulcersAtAdmission + FieldValues{{"52FA", "04"}}, {on("52FA", SumA)}},
        RuleCase{"AdmissionTotalNotTheSumBeforeCompletion", ulcersAtAdmission + FieldValues{{"52FA", "04"}},
                 {on("52FA", SumA)}, false},
        // 52AD and its counts, on a completed admission.
        RuleCase{"UlcersAtDischargeCounted", ulcersAtDischarge, {}},
        RuleCase{"DischargeStageWithoutCounts", {{"52AD", "02"}},
                 {on("52BD", CountNeededD), on("52CD", CountNeededD), on("52DD", CountNeededD), on("52ED", CountNeededD),
                  on("52FD", CountNeededD)}},
        RuleCase{"DischargeCountsWithoutStage",
                 {{"52AD", ""}, {"52BD", "01"}, {"52CD", "01"}, {"52DD", "01"}, {"52ED", "01"}, {"52FD", "03"}},
                 {on("52BD", NoCountD), on("52CD", NoCountD), on("52DD", NoCountD), on("52ED", NoCountD),
                  on("52FD", NoCountD)}},
        RuleCase{"DischargeTotalNotTheSum", ulcersAtDischarge + FieldValues{{"52FD", "02"}}, {on("52FD", SumD)}},
        RuleCase{"DischargeTotalWithStage00", {{"52FD", "5"}}, {on("52FD", SumD), on("52FD", NoCountD)}},
        RuleCase{"DischargeNotExaminedBeforeCompletion", {{"52AD", "02"}, {"52FD", "5"}}, {}, false},
        RuleCase{"AdmissionAndDischargeRowsInterleaved",
                 {{"52AA", "02"}, {"52AD", "02"}, {"52BA", "01"}, {"52BD", "01"}, {"52CA", "01"}, {"52CD", "01"},
                  {"52DA", "01"}, {"52DD", "01"}, {"52EA", "01"}},
                 {on("52ED", CountNeededD), on("52FA", CountNeededA), on("52FD", CountNeededD)}}),
    caseName);

} // namespace
} // namespace validation::testing
