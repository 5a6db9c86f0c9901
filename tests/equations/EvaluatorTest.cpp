/*
 * Runs the equation evaluator over small in-memory cases and checks its verdicts, its trace texts
 * and its date and time conversions. An equation lists tokens before the colon and clauses over
 * T01, T02 and so on after it, and a FakeCase supplies what the tokens read. The tables of cases
 * go through evaluate, which starts with an empty cache and returns the verdict with the
 * expression it came from. The cache test calls the parser directly, because it has to carry the
 * last equation and result from call to call. The last tests cover a screen whose rule asks about
 * itself and a rule that throws.
 */
#include "FakeCase.h"

#include "equations/EquationText.h"
#include "equations/KORLAequat.h"
#include "equations/ScreenStates.h"

#include "platform/clock/FixedClock.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using equations::KORLAequat;
using equationstest::FakeCase;

struct Evaluation {
    bool result = false;
    // The clauses after values and literals are filled in. It shows how a verdict came about, so
    // failed cases print it.
    std::string expression;
    std::string tokens;
    std::string tokenValues;
};

// The defaults leave the stored values in force: "GETVALUE" with no field name replaces nothing,
// and the two grid lists are empty. When given, the grid lists pair up by position. The case is
// taken by reference so that its read count reaches the caller and an overridden screenState is
// still called; a copy would cut a derived case down to FakeCase.
Evaluation evaluate(FakeCase& values, const std::string& equation, const std::string& locdata = "GETVALUE",
                    const std::string& locfieldname = "", const std::vector<std::string>& gridFields = {},
                    const std::vector<std::string>& gridValues = {})
{
    Evaluation evaluation;
    // Empty on entry, so a result kept from an earlier equation cannot answer this call and the
    // fields are read afresh.
    std::string lastequation;
    std::int16_t lastresult = 0;
    std::string raw;
    // The "X" passed here is the same text that the unable-to-determine cases store as a field
    // value; changing one without the other breaks those cases.
    evaluation.result = KORLAequat().equation_screaming_parse(
        equation, evaluation.expression, values, lastequation, lastresult, locdata, locfieldname, raw,
        evaluation.tokens, evaluation.tokenValues, gridFields, gridValues, "X", -1);
    return evaluation;
}

struct Case {
    // Becomes part of the test name, so GoogleTest requires it to be unique within the table and
    // made of letters, digits and underscores.
    const char* name;
    // Tokens that carry their own test, such as E01 with a list or E00 with FILLED, yield -1 when
    // the test holds, which is why their clause reads |T01|=|-1|. With PAIN 2 the token
    // E01(PAIN,={1,2}) gives -1 and the clause is true. Tokens such as E07 yield the field's
    // value, and the clause does the comparing.
    const char* equation;
    // Stored values by field name. A field left out reads as empty and is no error: with no NOSUCH
    // stored, |T01|<>|5| is expected to hold.
    std::map<std::string, std::string> fields;
    // False stands both for a condition that does not hold and for an equation that cannot be
    // evaluated. Failure cases therefore often use "<>", where an ordinary mismatch would have
    // given true.
    bool expected;
};

// GoogleTest finds this overload through the namespace of the type. Without it a failing parameter
// would be dumped as raw bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class EquationCases : public ::testing::TestWithParam<Case> {};

TEST_P(EquationCases, Evaluate)
{
    // Settles the day that TODAY reads: with ADMIT 03/01/2026, T01-T02 has to be 14. The clock is
    // handed to nothing, so it must be a named object that stays in scope while evaluate runs.
    const platform::clock::FixedClock clock(QDateTime(QDate(2026, 3, 15), QTime(10, 30)));
    FakeCase values;
    values.fields = GetParam().fields;
    // One screen of each state, so FILLED, EMPTY and their "<>" forms can be asked of both kinds.
    // The screen names in the equations must match these.
    values.filledScreens = {"pain"};
    values.emptyScreens = {"meds"};
    // Names the parts of a multi-number field in the order of its stored values. For BP "140;95;"
    // the part DIASTOLIC is second and reads 95, and the part name matches in spite of its case.
    // PULSE is not listed, so its clause is false even under "<>".
    values.fieldDataOf["BP"] = "Systolic;Diastolic;";
    // HEIGHT is left out on purpose of the case UnitsNoGroupFails: without a unit group the clause
    // is false even under "<>". WEIGHT 100 from LB to KG is expected to read as 50, a round test
    // figure and not the real conversion.
    values.unitFields = {"WEIGHT"};
    const Evaluation evaluation = evaluate(values, GetParam().equation);
    EXPECT_EQ(evaluation.result, GetParam().expected)
        << GetParam().equation << " gave " << evaluation.expression;
}

// Empty values and failures differ under "<>". A lone empty reference satisfies |T01|<>|5|, but
// with A 50 and B empty |T01-T02|<>|30| is expected false, because arithmetic over an empty
// operand has no value. Check list masks compare by position: 0010 shares its third place with
// {0110}, while 01 has no fourth place to share with {0001}. ICD codes lose their point first, so
// 71.5 becomes 715, and 15 does not match as a suffix. Outside lists ignore case, quoted texts do
// not.
const std::vector<Case> Cases = {
    // Pick one: whole codes of the list.
    {"PickOneInList", "E01(PAIN,={1,2});:|T01|=|-1|", {{"PAIN", "2"}}, true},
    {"PickOneCodeContainingAListedCode", "E01(PAIN,={1,2});:|T01|=|-1|", {{"PAIN", "12"}}, false},
    {"PickOneNotInListHolds", "E01(PAIN,<>{1,2});:|T01|=|-1|", {{"PAIN", "3"}}, true},
    {"PickOneNotInListFails", "E01(PAIN,<>{1,2});:|T01|=|-1|", {{"PAIN", "2"}}, false},
    {"PickOneEmptyMatchesNothing", "E01(PAIN,={1,2});:|T01|=|-1|", {}, false},
    {"PickOneNullOnEmpty", "E01(PAIN,=NULL);:|T01|=|-1|", {}, true},
    {"PickOneNullOnValue", "E01(PAIN,=NULL);:|T01|=|-1|", {{"PAIN", "1"}}, false},
    {"PickOneNotNullOnValue", "E01(PAIN,<>NULL);:|T01|=|-1|", {{"PAIN", "1"}}, true},
    // Check list masks.
    {"CheckListSharedPosition", "E02(SITES,={0110});:|T01|=|-1|", {{"SITES", "0010"}}, true},
    {"CheckListSharedPositionNot", "E02(SITES,<>{0110});:|T01|=|-1|", {{"SITES", "0010"}}, false},
    {"CheckListNoSharedPosition", "E02(SITES,={0110});:|T01|=|-1|", {{"SITES", "1001"}}, false},
    {"CheckListNoSharedPositionNot", "E02(SITES,<>{0110});:|T01|=|-1|", {{"SITES", "1001"}}, true},
    {"CheckListShortValue", "E02(SITES,={0001});:|T01|=|-1|", {{"SITES", "01"}}, false},
    // ICD-9 sets and ranges: points removed, whole codes only.
    {"IcdSetWithPoint", "E06(DX,={D#S!715,401});:|T01|=|-1|", {{"DX", "71.5"}}, true},
    {"IcdSetSecondCode", "E06(DX,={D#S!715,401});:|T01|=|-1|", {{"DX", "401"}}, true},
    {"IcdSetSuffixIsNoMatch", "E06(DX,={D#S!715,401});:|T01|=|-1|", {{"DX", "15"}}, false},
    {"IcdRangeInside", "E06(DX,={D#R!710,720});:|T01|=|-1|", {{"DX", "71.6"}}, true},
    {"IcdRangeOutside", "E06(DX,={D#R!710,720});:|T01|=|-1|", {{"DX", "72.1"}}, false},
    {"IcdEmpty", "E06(DX,={D#R!710,720});:|T01|=|-1|", {}, false},
    // Outside lists.
    {"OutsideListItem", "E39(PAYER,={B,C});:|T01|=|-1|", {{"PAYER", "A;B;"}}, true},
    {"OutsideListLowerCaseItem", "E39(PAYER,={B,C});:|T01|=|-1|", {{"PAYER", "a;b;"}}, true},
    {"OutsideListNoItem", "E39(PAYER,={B,C});:|T01|=|-1|", {{"PAYER", "A;D;"}}, false},
    {"OutsideListPartOfItemIsNoMatch", "E39(PAYER,={BC});:|T01|=|-1|", {{"PAYER", "C;"}}, false},
    {"OutsideListUtd", "E39(PAYER,={X});:|T01|=|-1|", {{"PAYER", "X"}}, true},
    // Screens.
    {"ScreenFilled", "E00(SCREEN-pain,=FILLED);:|T01|=|-1|", {}, true},
    {"ScreenNotFilled", "E00(SCREEN-meds,=FILLED);:|T01|=|-1|", {}, false},
    {"ScreenFilledNot", "E00(SCREEN-meds,<>FILLED);:|T01|=|-1|", {}, true},
    {"ScreenEmpty", "E00(SCREEN-meds,=EMPTY);:|T01|=|-1|", {}, true},
    // ANY.
    {"AnyOnValue", "E07(AGE,x);:|T01|=|ANY|", {{"AGE", "5"}}, true},
    {"AnyOnEmpty", "E07(AGE,x);:|T01|=|ANY|", {}, false},
    {"AnyOnUtd", "E07(AGE,x);:|T01|=|ANY|", {{"AGE", "X"}}, false},
    // Empty fields.
    {"EmptyNotEqualHolds", "E07(AGE,x);:|T01|<>|5|", {}, true},
    {"EmptyEqualFails", "E07(AGE,x);:|T01|=|5|", {}, false},
    {"EmptyGreaterFails", "E07(AGE,x);:|T01|>|5|", {}, false},
    {"EmptyEqualsEmpty", "E07(AGE,x);:|T01|=||", {}, true},
    {"EmptyAtMostEmpty", "E07(AGE,x);:|T01|<=||", {}, true},
    {"EmptyEqualsNull", "E07(AGE,x);:|T01|=|NULL|", {}, true},
    {"ValueEqualsNullFails", "E07(AGE,x);:|T01|=|NULL|", {{"AGE", "3"}}, false},
    {"ValueNotEmptyHolds", "E07(AGE,x);:|T01|<>||", {{"AGE", "3"}}, true},
    {"MissingFieldReadsEmpty", "E07(NOSUCH,x);:|T01|<>|5|", {}, true},
    {"ArithmeticOverEmptyIsNullLeft", "E07(A,x);E07(B,x);:|T01-T02|>|30|", {{"A", "50"}}, false},
    {"ArithmeticOverEmptyNotEqualHolds", "E07(A,x);E07(B,x);:|T01-T02|<>|30|", {{"A", "50"}}, false},
    {"ArithmeticOverValues", "E07(A,x);E07(B,x);:|T01-T02|>|30|", {{"A", "50"}, {"B", "10"}}, true},
    {"RightOperandOverEmptyIsNullRight", "E07(A,x);E07(B,x);:|T01|<|T02+1|", {{"A", "5"}}, false},
    // Unable to determine: the test of "<>" only.
    {"UtdNotEqualNumber", "E07(AGE,x);:|T01|<>|5|", {{"AGE", "X"}}, true},
    {"UtdEqualNumberFails", "E07(AGE,x);:|T01|=|5|", {{"AGE", "X"}}, false},
    {"UtdGreaterFails", "E07(AGE,x);:|T01|>|5|", {{"AGE", "X"}}, false},
    {"UtdEqualsUtd", "E07(AGE,x);:|T01|=|X|", {{"AGE", "X"}}, true},
    {"UtdAtLeastUtd", "E07(AGE,x);:|T01|>=|X|", {{"AGE", "X"}}, true},
    {"UtdNotUtdFails", "E07(AGE,x);:|T01|<>|X|", {{"AGE", "X"}}, false},
    {"ValueNotUtd", "E07(AGE,x);:|T01|<>|X|", {{"AGE", "4"}}, true},
    {"ValueEqualsUtdFails", "E07(AGE,x);:|T01|=|X|", {{"AGE", "4"}}, false},
    {"UtdDateNotEqualDate", "E10(ADMIT,x);:|T01|<>|01/01/2005|", {{"ADMIT", "X"}}, true},
    // Numbers, including a negative value under a minus.
    {"NegativeValueUnderMinus", "E07(A,x);:|5-T01|=|8|", {{"A", "-3"}}, true},
    {"DoubleMinusLiteral", "E07(A,x);:|T01|=|5--3|", {{"A", "8"}}, true},
    {"NumberCompare", "E07(AGE,x);:|T01|>=|65|", {{"AGE", "65"}}, true},
    {"NumberWithLeadingZeros", "E07(AGE,x);:|T01|=|7|", {{"AGE", "007"}}, true},
    {"TextInNumberClauseFails", "E07(AGE,x);:|T01|>|5|", {{"AGE", "abc"}}, false},
    // A value that looks like expression text stays a value.
    {"ValueIsNoExpression", "E07(AGE,x);:|T01|=|1|", {{"AGE", "1)|(1=1"}}, false},
    // Texts.
    {"TextExact", "E18(NAME,x);:|T01|=|'ABC'|", {{"NAME", "ABC"}}, true},
    {"TextOtherCase", "E18(NAME,x);:|T01|=|'ABC'|", {{"NAME", "abc"}}, false},
    {"TextFirst", "E18(NAME,x);:|'ABC'|=|T01|", {{"NAME", "ABC"}}, true},
    {"TextFirstOtherCase", "E18(NAME,x);:|'ABC'|=|T01|", {{"NAME", "abc"}}, false},
    {"TextFirstNotEqual", "E18(NAME,x);:|'ABC'|<>|T01|", {{"NAME", "abd"}}, true},
    {"TextNotEqual", "E18(NAME,x);:|T01|<>|'ABC'|", {{"NAME", "abd"}}, true},
    {"TextTwoFields", "E18(A,x);E18(B,x);:|T01|=|T02|", {{"A", "same"}, {"B", "same"}}, true},
    {"UpperCaseTInLiteralFails", "E18(NAME,x);:|T01|=|'TEST'|", {{"NAME", "TEST"}}, false},
    {"ReferenceToMissingTokenFails", "E07(A,x);:|T02|=|1|", {{"A", "1"}}, false},
    // Times, dates, date-times.
    {"TimeMinutes", "E09(START,x);:|T01|<|08:30|", {{"START", "08:15"}}, true},
    {"TimeWithSeconds", "E09(START,x);:|T01|>|08:15|", {{"START", "08:15:30"}}, true},
    {"TimeInvalidReadsEmpty", "E09(START,x);:|T01|<|08:30|", {{"START", "24:10"}}, false},
    {"TimeDifference", "E09(A,x);E09(B,x);:|T02-T01|=|90|", {{"A", "07:00"}, {"B", "08:30"}}, true},
    {"DateAfter", "E10(ADMIT,x);:|T01|>|01/01/2005|", {{"ADMIT", "02/01/2005"}}, true},
    {"DateBefore", "E10(ADMIT,x);:|T01|>|01/01/2005|", {{"ADMIT", "12/31/2004"}}, false},
    {"DateBlankDayIsFirst", "E10(ADMIT,x);:|T01|=|03/01/2005|", {{"ADMIT", "03/  /2005"}}, true},
    {"DateBlankMonthAndDay", "E10(ADMIT,x);:|T01|=|01/01/2005|", {{"ADMIT", "  /  /2005"}}, true},
    {"DateTwoDigitYearLow", "E10(ADMIT,x);:|T01|=|01/01/2005|", {{"ADMIT", "01/01/05"}}, true},
    {"DateTwoDigitYearHigh", "E10(ADMIT,x);:|T01|=|12/31/1999|", {{"ADMIT", "12/31/99"}}, true},
    {"DateTwoDigitLiteral", "E10(ADMIT,x);:|T01|=|06/15/49|", {{"ADMIT", "06/15/2049"}}, true},
    {"DateNotARealDateReadsEmpty", "E10(ADMIT,x);:|T01|=|03/02/2005|", {{"ADMIT", "02/30/2005"}}, false},
    {"DateNotARealDateNotEqual", "E10(ADMIT,x);:|T01|<>|03/02/2005|", {{"ADMIT", "02/30/2005"}}, true},
    {"PlainNumberAgainstOneTimeIsNoTime", "E09(START,x);:|T01|=|12|", {{"START", "12:00"}}, false},
    {"DateDifferenceInDays", "E10(A,x);E10(B,x);:|T02-T01|=|31|", {{"A", "01/01/2005"}, {"B", "02/01/2005"}}, true},
    {"DateToday", "E10(TODAY,x);E10(ADMIT,x);:|T01-T02|=|14|", {{"ADMIT", "03/01/2026"}}, true},
    {"DateTimeHours", "E11(A,x);E11(B,x);:|T02-T01|=|25.5|", {{"A", "01/01/2005 08:00"}, {"B", "01/02/2005 09:30"}}, true},
    {"DateTimeLiteral", "E11(A,x);:|T01|>|01/01/2005 07:59|", {{"A", "01/01/2005 08:00"}}, true},
    {"DateTimeWithoutTimeIsEmpty", "E11(A,x);:|T01|=||", {{"A", "01/01/2005"}}, true},
    // Units and multi-number parts.
    {"UnitsConverted", "E16(WEIGHT,LB,KG);:|T01|=|50|", {{"WEIGHT", "100"}}, true},
    {"UnitsSameUnit", "E16(WEIGHT,KG,KG);:|T01|=|100|", {{"WEIGHT", "100"}}, true},
    {"UnitsNoGroupFails", "E16(HEIGHT,LB,KG);:|T01|<>|1|", {{"HEIGHT", "100"}}, false},
    {"UnitsNotNumberFails", "E16(WEIGHT,LB,KG);:|T01|<>|1|", {{"WEIGHT", "heavy"}}, false},
    {"UnitsUtdPasses", "E16(WEIGHT,LB,KG);:|T01|=|X|", {{"WEIGHT", "X"}}, true},
    {"MultiNumberPart", "E31(BP,DIASTOLIC);:|T01|>|90|", {{"BP", "140;95;"}}, true},
    {"MultiNumberFirstPart", "E31(BP,Systolic);:|T01|=|140|", {{"BP", "140;95;"}}, true},
    {"MultiNumberUnknownPartFails", "E31(BP,PULSE);:|T01|<>|1|", {{"BP", "140;95;"}}, false},
    // Conjunctions: "&" binds tighter than "|".
    {"AndBothHold", "E07(A,x);E07(B,x);:|T01|=|1|AND|T02|=|2|", {{"A", "1"}, {"B", "2"}}, true},
    {"AndOneFails", "E07(A,x);E07(B,x);:|T01|=|1|and|T02|=|2|", {{"A", "1"}, {"B", "3"}}, false},
    {"OrOneHolds", "E07(A,x);E07(B,x);:|T01|=|-1|OR|T02|=|-1|", {{"A", "0"}, {"B", "-1"}}, true},
    {"OrBindsLooser", "E07(A,x);E07(B,x);E07(C,x);:|T01|=|1|OR|T02|=|1|AND|T03|=|1|", {{"A", "1"}}, true},
    {"AndBeforeOr", "E07(A,x);E07(B,x);E07(C,x);:|T01|=|1|AND|T02|=|1|OR|T03|=|1|", {{"C", "1"}}, true},
    // Grouping parentheses, also around clauses over an empty field.
    {"GroupedOrThenAnd", "E07(A,x);E07(B,x);E07(C,x);:|(T01|=|1|OR|T02|=|1)|AND|T03|=|1|", {{"A", "1"}}, false},
    {"GroupedOverEmptyField", "E07(A,x);E07(B,x);E07(C,x);:|(T01|=|1|OR|T02|=|1)|AND|T03|=|1|",
     {{"B", "1"}, {"C", "1"}}, true},
    {"GroupedOverEmptyFieldFails", "E07(A,x);E07(B,x);E07(C,x);:|(T01|=|1|OR|T02|=|1)|AND|T03|=|1|",
     {{"C", "1"}}, false},
    {"GroupedLastOverEmpty", "E07(A,x);E07(B,x);E07(C,x);:|T03|=|1|AND|(T01|=|1|OR|T02|<>|1)|", {{"C", "1"}}, true},
    {"GroupedArithmetic", "E07(A,x);E07(B,x);:|(T01+T02)*2|=|10|", {{"A", "2"}, {"B", "3"}}, true},
    // Malformed equations are false.
    {"NoClauses", "E07(A,x);", {{"A", "1"}}, false},
    {"ClauseWithoutClosingBar", "E07(A,x);:|T01|=|1", {{"A", "1"}}, false},
    {"UnknownOperator", "E07(A,x);:|T01|=>=|1|", {{"A", "1"}}, false},
    {"NotAToken", "PAIN;:|T01|=|1|", {{"PAIN", "1"}}, false},
};

// Uses the case name in place of the default running index, so one case can be picked with a test
// filter and keeps its name when others are inserted.
INSTANTIATE_TEST_SUITE_P(EdgeCases, EquationCases, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A literal beside a time (E09), date (E10) or date-and-time (E11) clause, by what stands on the
// other side. The expression shows the literal as compared: minutes, days or hours, or empty.
struct LiteralCase {
    const char* name;
    const char* equation;
    std::map<std::string, std::string> fields;
    bool expected;
    // Compared as exact text. A clause settled without a comparison is written (-1=0) when false
    // and (-1=-1) when true, so these forms show that a side was empty or not usable.
    const char* expression;
};

void PrintTo(const LiteralCase& c, std::ostream* out)
{
    *out << c.name;
}

class LiteralCases : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(LiteralCases, Evaluate)
{
    // Needed by the TODAY cases, whose expected texts contain day 64356; another date here changes
    // those texts and can change the verdicts.
    const platform::clock::FixedClock clock(QDateTime(QDate(2026, 3, 15), QTime(10, 30)));
    FakeCase values;
    values.fields = GetParam().fields;
    const Evaluation evaluation = evaluate(values, GetParam().equation);
    EXPECT_EQ(evaluation.result, GetParam().expected) << GetParam().equation << " gave " << evaluation.expression;
    // The verdict alone can be right for the wrong reason. ADMIT > 01/01/2005 is false whether the
    // literal became day 56613 or was dropped as empty; only the text (56552>56613) proves that it
    // was converted.
    EXPECT_EQ(evaluation.expression, GetParam().expression) << GetParam().equation;
}

// 11/01/2004 is day 56552, 12/15/2004 day 56596, 01/01/2005 day 56613; 11:30 is minute 690;
// 01/01/2005 08:00 is hour 1358720.
const std::map<std::string, std::string> Admitted = {{"ADMIT", "11/01/2004"}};
// The two dates lie 44 days apart, 56596-56552, which puts the difference between the literals 30
// and 60 used against it. The maps must stay above the table, since objects at namespace scope are
// initialised from top to bottom and the table copies them.
const std::map<std::string, std::string> Stay = {{"ADMIT", "11/01/2004"}, {"DISCH", "12/15/2004"}};
const std::map<std::string, std::string> Started = {{"START", "11:30"}};
// The hour number is the day number times 24 plus the hour: 56613*24+8 = 1358720.
const std::map<std::string, std::string> Arrived = {{"ARRIVED", "01/01/2005 08:00"}};

// The shape of the other side decides how a plain number is read. Beside the lone reference T01 a
// 30 is no date, so |T01|>|30| becomes (-1=0) although 56552 is greater. Beside T02-T01, or beside
// (T01) in parentheses, the 30 stays a count and is compared. A date literal is converted in both
// positions, with a blank day taken as the first: 12/  /2004 is 56582, equal to 56552+30. A
// literal in date form that is no real date, such as 02/30/2005, counts as empty and is not worked
// out as a division.
const std::vector<LiteralCase> LiteralRuleCases = {
    // Dates.
    {"DateBesideReference", "E10(ADMIT,x);:|T01|>|01/01/2005|", Admitted, false, "(56552>56613)"},
    {"DateBesideSum", "E10(ADMIT,x);:|T01+30|>|01/01/2005|", Admitted, false, "(56552+30>56613)"},
    {"DateBesideLongerSum", "E10(ADMIT,x);:|T01+90|>|01/01/2005|", Admitted, true, "(56552+90>56613)"},
    {"DateBesideDifference", "E10(ADMIT,x);:|T01-30|<|10/15/2004|", Admitted, true, "(56552-30<56535)"},
    {"DateBesideGroupedReference", "E10(ADMIT,x);:|(T01)|>|01/01/2005|", Admitted, false, "((56552)>56613)"},
    {"DateBesideGroupedSum", "E10(ADMIT,x);:|(T01+90)|>=|01/01/2005|", Admitted, true, "((56552+90)>=56613)"},
    {"DateWithBlankDayBesideSum", "E10(ADMIT,x);:|T01+30|=|12/  /2004|", Admitted, true, "(56552+30=56582)"},
    {"NoRealDateBesideSum", "E10(ADMIT,x);:|T01+30|>|02/30/2005|", Admitted, false, "(-1=0)"},
    {"NoRealDateBesideSumNotEqual", "E10(ADMIT,x);:|T01+30|<>|02/30/2005|", Admitted, true, "(-1=-1)"},
    // Times.
    {"TimeBesideReference", "E09(START,x);:|T01|>|12:00|", Started, false, "(690>720)"},
    {"TimeBesideSum", "E09(START,x);:|T01+60|>|12:00|", Started, true, "(690+60>720)"},
    {"TimeBesideDifference", "E09(START,x);:|T01-30|=|11:00|", Started, true, "(690-30=660)"},
    {"TimeBesideGroupedReference", "E09(START,x);:|(T01)|<|12:00|", Started, true, "((690)<720)"},
    {"TimeWithSecondsBesideSum", "E09(START,x);:|T01+1|=|11:31:00|", Started, true, "(690+1=691)"},
    // Dates and times.
    {"DateTimeBesideReference", "E11(ARRIVED,x);:|T01|<|01/01/2005 09:00|", Arrived, true, "(1358720<1358721)"},
    {"DateTimeBesideSum", "E11(ARRIVED,x);:|T01+2|>|01/01/2005 09:00|", Arrived, true, "(1358720+2>1358721)"},
    {"DateTimeBesideDifference", "E11(ARRIVED,x);:|T01-24|<|12/31/2004 09:00|", Arrived, true,
     "(1358720-24<1358697)"},
    {"DateTimeBesideGroupedReference", "E11(ARRIVED,x);:|(T01)|>|01/01/2005 09:00|", Arrived, false,
     "((1358720)>1358721)"},
    {"DateWithoutTimeBesideSumIsNoDateTime", "E11(ARRIVED,x);:|T01+2|>|01/01/2005|", Arrived, false, "(-1=0)"},
    // A literal written first.
    {"DateFirstBesideReference", "E10(ADMIT,x);:|01/01/2005|>|T01|", Admitted, true, "(56613>56552)"},
    {"DateFirstBesideSum", "E10(ADMIT,x);:|01/01/2005|<|T01+90|", Admitted, true, "(56613<56552+90)"},
    {"TimeFirstBesideGroupedReference", "E09(START,x);:|12:00|<|(T01)|", Started, false, "(720<(690))"},
    {"NumberFirstBesideDateDifference", "E10(ADMIT,x);E10(DISCH,x);:|30|<|T02-T01|", Stay, true, "(30<56596-56552)"},
    {"NumberFirstBesideOneDate", "E10(ADMIT,x);:|30|<|T01|", Admitted, false, "(-1=0)"},
    // Plain numbers: a count of days, minutes or hours beside arithmetic or a grouped operand;
    // beside one reference no value of the field's kind.
    {"NumberBesideDateDifference", "E10(ADMIT,x);E10(DISCH,x);:|T02-T01|>|30|", Stay, true, "(56596-56552>30)"},
    {"NumberBesideShortDateDifference", "E10(ADMIT,x);E10(DISCH,x);:|T02-T01|>|60|", Stay, false,
     "(56596-56552>60)"},
    {"NumberBesideGroupedReference", "E10(ADMIT,x);:|(T01)|>|30|", Admitted, true, "((56552)>30)"},
    {"NumberBesideGroupedTime", "E09(START,x);:|(T01)|=|690|", Started, true, "((690)=690)"},
    {"NumberBesideDateTimeDifference", "E11(ARRIVED,x);:|T01-1358700|=|20|", Arrived, true, "(1358720-1358700=20)"},
    {"NumberBesideOneDate", "E10(ADMIT,x);:|T01|>|30|", Admitted, false, "(-1=0)"},
    {"NumberBesideOneTime", "E09(START,x);:|T01|>|11|", Started, false, "(-1=0)"},
    {"NumberBesideOneTimeNotEqual", "E09(START,x);:|T01|<>|11|", Started, true, "(-1=-1)"},
    // TODAY (03/15/2026 10:30, day 64356) reads its date part.
    {"TodayBesideDate", "E10(TODAY,x);:|T01|=|03/15/2026|", {}, true, "(64356=64356)"},
    {"TodayBesideDifference", "E10(TODAY,x);:|T01-14|=|03/01/2026|", {}, true, "(64356-14=64342)"},
    {"TodayLessAdmission", "E10(TODAY,x);E10(ADMIT,x);:|T01-T02|>|365|", Admitted, true, "(64356-56552>365)"},
};

INSTANTIATE_TEST_SUITE_P(LiteralRule, LiteralCases, ::testing::ValuesIn(LiteralRuleCases),
                         [](const ::testing::TestParamInfo<LiteralCase>& info) { return std::string(info.param.name); });

TEST(Evaluator, ValueBeingEnteredStandsForTheStoredOne)
{
    FakeCase values;
    values.fields["PAIN"] = "1";
    // The entered 2 replaces the stored 1, and "pain" reaches the token's PAIN, so field names
    // match without regard to case.
    EXPECT_TRUE(evaluate(values, "E01(PAIN,={2});:|T01|=|-1|", "2", "pain").result);
    // "GETVALUE" is a marker and not a value: even with the field named, the stored 1 is read,
    // which is not in the list.
    EXPECT_FALSE(evaluate(values, "E01(PAIN,={2});:|T01|=|-1|", "GETVALUE", "PAIN").result);
    // An entered value counts only for the field it was entered in, so PAIN still reads its stored
    // 1.
    EXPECT_FALSE(evaluate(values, "E01(PAIN,={2});:|T01|=|-1|", "2", "OTHER").result);
}

TEST(Evaluator, GridRowStandsForTheStoredValues)
{
    FakeCase values;
    values.fields["DOSE"] = "1";
    // Both the grid's field name and its value are trimmed, and the name matches without regard to
    // case: " dose " supplies DOSE with 5 in place of the stored 1.
    EXPECT_TRUE(evaluate(values, "E07(DOSE,x);:|T01|=|5|", "GETVALUE", "", {" dose "}, {" 5 "}).result);
}

// The cache lives in the caller's lastequation and lastresult, not in the evaluator, which is
// const. It is keyed by the equation text alone, so a caller that changes field values must clear
// the text to get a fresh verdict.
TEST(Evaluator, SameTextTwiceGivesTheCachedResult)
{
    FakeCase values;
    values.fields["AGE"] = "70";
    const std::string equation = "E07(AGE,x);:|T01|>|65|";
    std::string lastequation;
    std::int16_t lastresult = 0;
    std::string out, raw, tokens, tokenValues;
    const KORLAequat evaluator;
    auto run = [&] {
        return evaluator.equation_screaming_parse(equation, out, values, lastequation, lastresult, "GETVALUE", "",
                                                  raw, tokens, tokenValues, {}, {}, "X", 0);
    };
    EXPECT_TRUE(run());
    EXPECT_EQ(lastequation, equation);
    // A true verdict is kept as -1 and a false one as 0.
    EXPECT_EQ(lastresult, -1);
    values.fields["AGE"] = "20";
    // AGE is now 20, so a fresh evaluation would give false. The unchanged read count shows that
    // the second run answered without touching the fields.
    const int readsBefore = values.reads;
    EXPECT_TRUE(run());
    EXPECT_EQ(values.reads, readsBefore);
    // An empty last text no longer matches the equation, which forces evaluation; only now does
    // the 20 count, and the kept result turns to 0.
    lastequation.clear();
    EXPECT_FALSE(run());
    EXPECT_EQ(lastresult, 0);
    // A failed evaluation repeats as false.
    const std::string broken = "E07(AGE,x);:|T09|>|65|";
    EXPECT_FALSE(evaluator.equation_screaming_parse(broken, out, values, lastequation, lastresult, "GETVALUE", "",
                                                    raw, tokens, tokenValues, {}, {}, "X", 0));
    // The text is kept even though T09 refers to a token that does not exist. Text and result have
    // to change together; otherwise the 0 would be paired with the earlier equation.
    EXPECT_EQ(lastequation, broken);
    EXPECT_EQ(lastresult, 0);
}

TEST(Evaluator, TraceShowsTokensValuesAndTheExpression)
{
    FakeCase values;
    values.fields = {{"A", "0"}, {"B", "-1"}};
    // The stored -1 is an ordinary number here, although it looks like the value of a test that
    // held. The first clause fails as 0=-1, the second holds, and OR appears as "|" in the
    // expression.
    const Evaluation evaluation = evaluate(values, "E07(A,x);E07(B,x);:|T01|=|-1|OR|T02|=|-1|");
    EXPECT_EQ(evaluation.tokens, "E07(A,x);E07(B,x);");
    EXPECT_EQ(evaluation.tokenValues, "0;-1;");
    EXPECT_EQ(evaluation.expression, "(0=-1)|(-1=-1)");

    // Replaces the whole map, so A and B are now empty. Each of their clauses turns into (-1=0) as
    // a unit, which keeps the grouping parentheses balanced around them.
    values.fields = {{"C", "1"}, {"D", "01/02/1850"}};
    EXPECT_EQ(evaluate(values, "E07(A,x);E07(B,x);E07(C,x);:|(T01|=|1|OR|T02|=|1)|AND|T03|=|1|").expression,
              "((-1=0)|(-1=0))&(1=1)");
    // Day numbers count from 01/01/1850, so 01/02/1850 is day 1.
    EXPECT_EQ(evaluate(values, "E10(D,x);:|T01|>|01/01/2005|").expression, "(1>56613)");
}

TEST(EquationText, Conversions)
{
    using namespace equations::text;
    EXPECT_EQ(timeToMinutes("08:30"), 510);
    // Seconds count as a fraction of a minute, 30 of them as 0.5, so the result is not a whole
    // number.
    EXPECT_EQ(timeToMinutes("23:59:30"), 23 * 60 + 59.5);
    // Text that is no valid time gives no value instead of 0, because 0 is a real result:
    // 01/01/1850 is day 0. Callers must test for presence, not for a nonzero number.
    EXPECT_EQ(timeToMinutes("12:60"), std::nullopt);
    EXPECT_EQ(timeToMinutes("ab:cd"), std::nullopt);
    EXPECT_EQ(dateToDayNumber("01/01/1850"), 0);
    EXPECT_EQ(dateToDayNumber("01/02/1850"), 1);
    // A time after the date is dropped, so the whole day has one number.
    EXPECT_EQ(dateToDayNumber("03/15/2026 10:30:00"), dateToDayNumber("03/15/2026"));
    EXPECT_EQ(dateToDayNumber("12:30"), std::nullopt);
    EXPECT_TRUE(hasDateOrTimeForm("01/01/2005"));
    EXPECT_TRUE(hasDateOrTimeForm("  /  /2005"));
    EXPECT_TRUE(hasDateOrTimeForm("2005-01-01"));
    // Only the form is judged, not whether the day exists. That is how such a literal is told from
    // arithmetic and then read as empty.
    EXPECT_TRUE(hasDateOrTimeForm("02/30/2005"));
    EXPECT_TRUE(hasDateOrTimeForm("12:00"));
    EXPECT_TRUE(hasDateOrTimeForm("01/01/2005 08:00:30"));
    EXPECT_FALSE(hasDateOrTimeForm("30"));
    // Slashes alone do not make a date: 60/2 and 1/1/5 must remain divisions, and 5--3 a
    // subtraction of a negative number.
    EXPECT_FALSE(hasDateOrTimeForm("60/2"));
    EXPECT_FALSE(hasDateOrTimeForm("5--3"));
    EXPECT_FALSE(hasDateOrTimeForm("1/1/5"));
    // One day after the base date is 24 hours, plus 1.5 for 01:30.
    EXPECT_EQ(datetimeToHours("01/02/1850 01:30"), 25.5);
    // A marker may be repeated or mixed with punctuation, as in "XXX" and "X/XX", but another
    // character such as the 1 in "X1" makes it an ordinary value. The first argument matters too:
    // "X" alone is refused for 1.
    EXPECT_TRUE(isUtdMarker(7, "X.", "X"));
    EXPECT_TRUE(isUtdMarker(7, "XXX", "X"));
    EXPECT_FALSE(isUtdMarker(7, "X1", "X"));
    EXPECT_FALSE(isUtdMarker(1, "X", "X"));
    EXPECT_TRUE(isUtdMarker(10, "X/XX", "X"));
}

} // namespace

namespace {

// A case whose screen "pain" is filled when its own rule, a token on the same screen, holds.
class SelfReferringScreen : public FakeCase {
public:
    // Remembers which screens are being evaluated. It has to be a member, since the nested call
    // must see the mark set by the outer one.
    equations::ScreenStates screens;
    int computations = 0;

    // The kind of test is ignored because both tokens used with this class ask for FILLED.
    bool screenState(const std::string& screenname, ScreenTest) override
    {
        // The rule is evaluated against this same object, so its SCREEN token comes back into this
        // method. The outer call says "pain" and the inner one "PAIN"; they must count as one
        // screen, or the inner call would start the rule again.
        return screens.evaluate(screenname, [&] {
            ++computations;
            return evaluate(*this, "E00(SCREEN-PAIN,<>FILLED);:|T01|=|-1|").result;
        });
    }
};

TEST(ScreenTokens, AScreenBeingEvaluatedCountsAsNotFilled)
{
    SelfReferringScreen values;
    // Outer: pain filled? Its rule asks "pain not filled", which inside reads as not filled, so
    // the rule holds and the screen counts as filled.
    EXPECT_TRUE(evaluate(values, "E00(SCREEN-pain,=FILLED);:|T01|=|-1|").result);
    // One run shows that the inner question was answered from the mark. Running the rule for it as
    // well would recurse without end.
    EXPECT_EQ(values.computations, 1);
    EXPECT_FALSE(values.screens.inProgress("pain"));
}

TEST(ScreenTokens, AFailedComputationReleasesTheScreen)
{
    equations::ScreenStates screens;
    // The exception must reach the caller and not turn into a false verdict.
    EXPECT_THROW(screens.evaluate("pain", []() -> bool { throw std::runtime_error("failed"); }), std::runtime_error);
    // The mark has to go on the way out through an exception too. Left behind, it would make the
    // screen count as not filled from then on, and the evaluation below would give false.
    EXPECT_FALSE(screens.inProgress("PAIN"));
    EXPECT_TRUE(screens.evaluate("pain", [] { return true; }));
}

} // namespace
