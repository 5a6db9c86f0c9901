/*
 * Checks which pairs of dates the rules compare, in which direction, and what each failed
 * comparison says. A row names the fields it changes in a common starting record and lists the
 * findings expected; RuleCaseTest, shared with other rules, runs it. Unless changed, onset is
 * 11/30/2023, admission 12/01/2023, assessment 12/03/2023, discharge 12/15/2023, and today is
 * 01/10/2024. The values after the findings set completion, warnings and today's date. Small
 * helpers build the expected texts, so a row shows only labels, dates and operators.
 */
#include "RuleCases.h"

#include "validation/DateRules.h"

namespace validation::testing {
namespace {

// These labels appear word for word in the findings, so a change of wording in the rules has to be
// repeated here.
const std::string Birth = "6 - Birth Date";
const std::string Admission = "12 - Admission Date";
const std::string Reference = "13 - Assessment Reference Date";
const std::string Onset = "23 - Date of Onset";
const std::string Discharge = "40 - Discharge Date";
// Stands where a label would when the second date is today's. The order comparison prints it as it
// is.
const std::string Now = "Now";

// n must be from 1 to 6, since it picks a letter from a text of six.
std::string interruption(int n)
{
    // The letter is made into a string and 43 is put in front of it: n = 1 gives "43A - Program
    // Interruption Date 1", and n = 6 gives "43F - Program Interruption Date 6".
    return std::string(1, "ABCDEF"[n - 1]).insert(0, "43") + " - Program Interruption Date " + std::to_string(n);
}

// The finding of a comparison row: the second date must be <op> the first.
Expected order(const std::string& firstLabel, const std::string& first, const std::string& op,
               const std::string& secondLabel, const std::string& second)
{
    // The arguments run first date, operator, second date, but the sentence starts with the
    // second. For Birth, ">" and Admission it says that the admission date must be > the birth
    // date. Dates are given as they are shown, month first with slashes.
    return wholeRecord("Date " + secondLabel + "(" + second + ") must be " + op + " date " + firstLabel + "(" + first +
                       ").");
}

// The value is the text as shown, broken parts included, such as 13/01/2023 or 1//2023. The same
// finding is expected once for each comparison the bad date takes part in.
Expected notADate(const std::string& label, const std::string& value)
{
    return wholeRecord("The value for " + label + "(" + value + ") is not a valid date.");
}

// Built as a warning, unlike the order findings. The assessment date comes first in the sentence
// although admission is the first argument.
Expected notTwoDaysAfterAdmission(const std::string& admission, const std::string& reference)
{
    return warning("Date " + Reference + " (" + reference + ") should be 2 days later than " + Admission + "(" +
                   admission + ").");
}

// This and the next finding concern one date by itself, so they are tied to its item, while
// comparisons of two dates are expected for the whole record.
const Expected TooOld = on("6", "The value cannot be more than 140 years in the past.");
const Expected Before1980 = on("12", "The value cannot be earlier than 1980.");

// One finding per interruption date, 1 to 6, of the comparison with the given date.
std::vector<Expected> eachInterruption(const std::string& label, const std::string& value, const std::string& op,
                                       const std::string& interruptionValue)
{
    // The findings are collected in the order of the interruption numbers, and a row can join two
    // such lists with +, as the one for interruptions before onset does.
    std::vector<Expected> findings;
    for (int n = 1; n <= 6; ++n) {
        findings.push_back(order(label, value, op, interruption(n), interruptionValue));
    }
    return findings;
}

// An admission on New Year's Eve, the assessment two days later, discharge on January 5.
const FieldValues overTheYearEnd{{"12", "20231231"}, {"13", "20240102"}, {"23", "20231231"}, {"40", "20240105"}};

// A birth date of 4 or 6 characters is completed to the first day of its year or month: 2023
// becomes 01/01/2023 and fails against an admission on that day. Five characters stay as they are,
// and 20231 is reported as 1//2023 four times, for admission, assessment, discharge and today. The
// age limit compares years alone: in 2024 the earliest accepted year is 1884, so 1883 passes on
// 12/31/2023 and fails a day later. A year that is no number counts as 0 and so is also too old.
INSTANTIATE_TEST_SUITE_P(
    BirthDate, RuleCaseTest,
    ::testing::Values(
        RuleCase{"CleanDates", {}, {}},
        RuleCase{"AdmittedOnTheBirthDate", {{"6", "20231201"}},
                 {order(Birth, "12/01/2023", ">", Admission, "12/01/2023")}},
        RuleCase{"BornTheDayBeforeAdmission", {{"6", "20231130"}}, {}},
        RuleCase{"BirthYearIsJanuaryFirst", {{"6", "2023"}, {"12", "20230101"}, {"23", "20221231"}},
                 {order(Birth, "01/01/2023", ">", Admission, "01/01/2023")}},
        RuleCase{"BirthMonthIsItsFirstDay", {{"6", "202312"}},
                 {order(Birth, "12/01/2023", ">", Admission, "12/01/2023")}},
        RuleCase{"BirthOfOtherLengthIsPassedUnchanged", {{"6", "20231"}},
                 {notADate(Birth, "1//2023"), notADate(Birth, "1//2023"), notADate(Birth, "1//2023"),
                  notADate(Birth, "1//2023")}},
        RuleCase{"BornAfterTheAssessmentReferenceDate", {{"6", "20231203"}},
                 {order(Birth, "12/03/2023", ">", Admission, "12/01/2023"),
                  order(Birth, "12/03/2023", ">", Reference, "12/03/2023")}},
        RuleCase{"BornOnTheDischargeDate", {{"6", "20231215"}},
                 {order(Birth, "12/15/2023", ">", Admission, "12/01/2023"),
                  order(Birth, "12/15/2023", ">", Reference, "12/03/2023"),
                  order(Birth, "12/15/2023", ">", Discharge, "12/15/2023")}},
        RuleCase{"BornAfterTheInterruptions", interruptionsInOrder() + FieldValues{{"6", "20231211"}},
                 {order(Birth, "12/11/2023", ">", Admission, "12/01/2023"),
                  order(Birth, "12/11/2023", ">", Reference, "12/03/2023"),
                  order(Birth, "12/11/2023", ">", interruption(1), "12/05/2023"),
                  order(Birth, "12/11/2023", ">", interruption(2), "12/06/2023"),
                  order(Birth, "12/11/2023", ">", interruption(3), "12/07/2023"),
                  order(Birth, "12/11/2023", ">", interruption(4), "12/08/2023"),
                  order(Birth, "12/11/2023", ">", interruption(5), "12/09/2023"),
                  order(Birth, "12/11/2023", ">", interruption(6), "12/10/2023")}},
        RuleCase{"BornToday", {{"6", "20240110"}},
                 {order(Birth, "01/10/2024", ">", Admission, "12/01/2023"),
                  order(Birth, "01/10/2024", ">", Reference, "12/03/2023"),
                  order(Birth, "01/10/2024", ">", Discharge, "12/15/2023"),
                  order(Birth, "01/10/2024", ">", Now, "01/10/2024")}},
        RuleCase{"BirthBlank", {{"6", ""}}, {}},
        // No more than 140 years before the current year.
        RuleCase{"Born140YearsAgo", {{"6", "18840101"}}, {}},
        RuleCase{"Born141YearsAgo", {{"6", "18831231"}}, {TooOld}},
        RuleCase{"BirthYear141YearsAgo", {{"6", "1883"}}, {TooOld}},
        RuleCase{"BirthYear141YearsAgoAsYearAndMonth", {{"6", "188306"}}, {TooOld}},
        RuleCase{"OnNewYearsEveTheBirthYearIs140YearsAgo", {{"6", "18830615"}}, {}, true, false, QDate(2023, 12, 31)},
        RuleCase{"OnNewYearsDayTheBirthYearIs141YearsAgo", {{"6", "18830615"}}, {TooOld}, true, false,
                 QDate(2024, 1, 1)},
        RuleCase{"BirthYearThatIsNoNumberIsYear0", {{"6", "ABCD0101"}},
                 {notADate(Birth, "01/01/ABCD"), notADate(Birth, "01/01/ABCD"), notADate(Birth, "01/01/ABCD"),
                  notADate(Birth, "01/01/ABCD"), TooOld}}),
    caseName);

// Assessment, discharge and interruptions may fall on the admission day but not before it, and
// onset may not come after it. An interruption on 11/30/2023 is before admission only, giving six
// findings; on 11/29/2023 it is before onset too, giving twelve. An invalid admission date is
// reported five times, against birth, assessment, onset, discharge and today. The two-day rule
// needs the warning flag: assessment on 12/04/2023 is three days after 12/01/2023 and warns with
// it, even before completion, and stays silent without it.
INSTANTIATE_TEST_SUITE_P(
    AdmissionDate, RuleCaseTest,
    ::testing::Values(
        RuleCase{"AssessedBeforeAdmission", {{"13", "20231130"}},
                 {order(Admission, "12/01/2023", ">=", Reference, "11/30/2023")}},
        RuleCase{"AssessedOnTheAdmissionDate", {{"13", "20231201"}}, {}},
        RuleCase{"OnsetAfterAdmission", {{"23", "20231202"}},
                 {order(Admission, "12/01/2023", "<=", Onset, "12/02/2023")}},
        RuleCase{"OnsetOnTheAdmissionDate", {{"23", "20231201"}}, {}},
        RuleCase{"DischargedBeforeAdmission", {{"40", "20231130"}},
                 {order(Admission, "12/01/2023", ">=", Discharge, "11/30/2023"),
                  order(Reference, "12/03/2023", ">=", Discharge, "11/30/2023")}},
        RuleCase{"InterruptedBeforeAdmission", interruptionsOn("20231130"),
                 eachInterruption(Admission, "12/01/2023", ">=", "11/30/2023")},
        RuleCase{"InterruptedBeforeOnset", interruptionsOn("20231129"),
                 eachInterruption(Admission, "12/01/2023", ">=", "11/29/2023") +
                     eachInterruption(Onset, "11/30/2023", ">=", "11/29/2023")},
        RuleCase{"AdmittedIn1979", {{"12", "19791231"}, {"23", "19791230"}}, {Before1980}},
        RuleCase{"AdmittedIn1980", {{"12", "19800101"}, {"23", "19791230"}}, {}},
        RuleCase{"AdmissionBlank", {{"12", ""}}, {}},
        RuleCase{"AdmissionNotADate", {{"12", "20231301"}},
                 {notADate(Admission, "13/01/2023"), notADate(Admission, "13/01/2023"),
                  notADate(Admission, "13/01/2023"), notADate(Admission, "13/01/2023"),
                  notADate(Admission, "13/01/2023")}},
        // Two days from admission to the assessment, a warning only under show_warn.
        RuleCase{"AssessedTwoDaysAfterAdmission", {}, {}, true, true},
        RuleCase{"AssessedOnTheDayOfAdmission", {{"13", "20231201"}},
                 {notTwoDaysAfterAdmission("12/01/2023", "12/01/2023")}, true, true},
        RuleCase{"AssessedThreeDaysAfterAdmission", {{"13", "20231204"}},
                 {notTwoDaysAfterAdmission("12/01/2023", "12/04/2023")}, true, true},
        RuleCase{"AssessedThreeDaysAfterAdmissionWithoutWarnings", {{"13", "20231204"}}, {}, true, false},
        RuleCase{"AssessedThreeDaysAfterAdmissionBeforeCompletion", {{"13", "20231204"}},
                 {notTwoDaysAfterAdmission("12/01/2023", "12/04/2023")}, false, true}),
    caseName);

// Discharge may fall on the assessment day, 12/03/2023, but not on 12/02/2023. An onset of
// 12/16/2023 breaks two rules at once, since it lies after both admission and discharge. A blank
// or dashed discharge date is not compared with anything. Interruptions may fall on the discharge
// day itself; one day later, all six are reported, and the last row shows that this does not
// depend on completion.
INSTANTIATE_TEST_SUITE_P(
    DischargeDate, RuleCaseTest,
    ::testing::Values(
        RuleCase{"DischargedBeforeTheAssessment", {{"40", "20231202"}},
                 {order(Reference, "12/03/2023", ">=", Discharge, "12/02/2023")}},
        RuleCase{"DischargedOnTheAssessmentDate", {{"40", "20231203"}}, {}},
        RuleCase{"DischargedBeforeOnset", {{"23", "20231216"}},
                 {order(Admission, "12/01/2023", "<=", Onset, "12/16/2023"),
                  order(Onset, "12/16/2023", ">=", Discharge, "12/15/2023")}},
        RuleCase{"NotDischarged", {{"40", ""}}, {}},
        RuleCase{"DischargeCannotBeDetermined", {{"40", "--------"}}, {}},
        RuleCase{"InterruptedOnTheDischargeDate", interruptionsOn("20231215"), {}},
        RuleCase{"InterruptedAfterDischarge", interruptionsOn("20231216"),
                 eachInterruption(Discharge, "12/15/2023", "<=", "12/16/2023")},
        RuleCase{"InterruptedAfterDischargeBeforeCompletion", interruptionsOn("20231216"),
                 eachInterruption(Discharge, "12/15/2023", "<=", "12/16/2023"), false}),
    caseName);

// The dates against today: each may be today, none may be later.
INSTANTIATE_TEST_SUITE_P(
    Today, RuleCaseTest,
    ::testing::Values(
        RuleCase{"DischargedToday", {}, {}, true, false, QDate(2023, 12, 15)},
        RuleCase{"DischargeTomorrow", {}, {order(Discharge, "12/15/2023", ">=", Now, "12/14/2023")}, true, false,
                 QDate(2023, 12, 14)},
        RuleCase{"AssessmentTomorrow", {},
                 {order(Reference, "12/03/2023", ">=", Now, "12/02/2023"),
                  order(Discharge, "12/15/2023", ">=", Now, "12/02/2023")},
                 true, false, QDate(2023, 12, 2)},
        RuleCase{"AdmissionTomorrow", {},
                 {order(Admission, "12/01/2023", ">=", Now, "11/30/2023"),
                  order(Reference, "12/03/2023", ">=", Now, "11/30/2023"),
                  order(Discharge, "12/15/2023", ">=", Now, "11/30/2023")},
                 true, false, QDate(2023, 11, 30)},
        RuleCase{"OnsetTomorrow", {},
                 {order(Admission, "12/01/2023", ">=", Now, "11/29/2023"),
                  order(Reference, "12/03/2023", ">=", Now, "11/29/2023"),
                  order(Onset, "11/30/2023", ">=", Now, "11/29/2023"),
                  order(Discharge, "12/15/2023", ">=", Now, "11/29/2023")},
                 true, false, QDate(2023, 11, 29)},
        RuleCase{"OverTheYearEndWhenDischarged", overTheYearEnd, {}, true, true, QDate(2024, 1, 5)},
        RuleCase{"OverTheYearEndOnNewYearsEve", overTheYearEnd,
                 {order(Reference, "01/02/2024", ">=", Now, "12/31/2023"),
                  order(Discharge, "01/05/2024", ">=", Now, "12/31/2023")},
                 true, false, QDate(2023, 12, 31)},
        RuleCase{"OverTheYearEndOnNewYearsDay", overTheYearEnd,
                 {order(Reference, "01/02/2024", ">=", Now, "01/01/2024"),
                  order(Discharge, "01/05/2024", ">=", Now, "01/01/2024")},
                 true, false, QDate(2024, 1, 1)},
        RuleCase{"OverTheYearEndOnTheAssessmentDate", overTheYearEnd,
                 {order(Discharge, "01/05/2024", ">=", Now, "01/02/2024")}, true, false, QDate(2024, 1, 2)}),
    caseName);

// Covers the completion step by itself, apart from the comparisons that use its result in the
// birth date rows.
TEST(WorkingBirthDate, CompletesAYearOrAYearAndMonth)
{
    // Four characters are taken as a year, and 0101 is added.
    EXPECT_EQ(workingBirthDate("1950"), "19500101");
    // Six characters are taken as year and month, and only the day 01 is added.
    EXPECT_EQ(workingBirthDate("195007"), "19500701");
    EXPECT_EQ(workingBirthDate("19500715"), "19500715");
    // A length other than 4 or 6 is returned unchanged, not cut or padded, so the date check that
    // follows can still report the value as entered.
    EXPECT_EQ(workingBirthDate("19507"), "19507");
    // Empty stays empty, so a missing birth date does not turn into a date that would then be
    // compared.
    EXPECT_EQ(workingBirthDate(""), "");
}

} // namespace
} // namespace validation::testing
