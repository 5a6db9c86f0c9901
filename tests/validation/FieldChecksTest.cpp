/*
 * Pins down the field-level validation rules by comparing the exact text and order of the
 * findings. The first part calls the plain text tests directly. The rest builds a small layout,
 * puts values into its items, runs checkFieldValues through a LayoutView and turns the error
 * collection into strings. The check-list tests go the same way with a group of four related
 * fields, while the skip-mark tests call MarkSkippedFields and read the marks back from the items.
 * A change in a message, in the order of checks or in a field's description therefore shows up
 * here.
 */
#include "validation/FieldChecks.h"

#include "LayoutFixture.h"

#include <gtest/gtest.h>

namespace validation {
namespace {

using platform::automation::Collection;
using testing::field;
using testing::FieldRow;
using testing::findings;
using testing::makeLayout;

// ---- Text tests ---------------------------------------------------------------------------------

struct TextCase {
    std::string text;
    bool expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase. The quotes make leading and trailing blanks visible in a failure, and these decide
// many of the cases.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ICD9FormatTest : public ::testing::TestWithParam<TextCase> {};
TEST_P(ICD9FormatTest, Layout)
{
    EXPECT_EQ(IsValidICD9Format(GetParam().text), GetParam().expected);
}
// The accepted texts are seven characters long with the point in the fifth column. A plain or V
// code starts with a blank, an E code fills the first column, and missing decimals are blanks at
// the end. So " 436.9 " passes, but " 436.9" is one character short, " 43.691" has its point in
// column four, and " 436. 1" has a blank before a decimal.
INSTANTIATE_TEST_SUITE_P(Cases, ICD9FormatTest,
                         ::testing::Values(TextCase{" 436.91", true}, TextCase{" V57.89", true},
                                           TextCase{"E880.9 ", true}, TextCase{" 436.  ", true},
                                           TextCase{" 436.9 ", true}, TextCase{"E 80.9 ", false},
                                           TextCase{"EV57.89", false}, TextCase{" 436.9", false},
                                           TextCase{" 43.691", false}, TextCase{" 436. 1", false},
                                           TextCase{"V57.89 ", false}, TextCase{" 4A6.91", false}));

class StateCodeTest : public ::testing::TestWithParam<TextCase> {};
TEST_P(StateCodeTest, Membership)
{
    EXPECT_EQ(IsValidStateCode(GetParam().text), GetParam().expected);
}
// Case matters, as ny fails where NY passes, and NYC shows that the whole text is compared rather
// than its first two letters.
INSTANTIATE_TEST_SUITE_P(Cases, StateCodeTest,
                         ::testing::Values(TextCase{"AA", true}, TextCase{"VI", true}, TextCase{"NY", true},
                                           TextCase{"WY", true}, TextCase{"ZZ", false}, TextCase{"ny", false},
                                           TextCase{"NYC", false}));

// Walks the string in steps of three, two letters and a blank, so the codes must stay separated by
// exactly one blank. The count guards the list in this test against a lost entry; it does not show
// that other codes are refused.
TEST(StateCode, AllSixtyTwoCodesAreListed)
{
    const std::string codes = "AA AE AP FM MH PW GU MP AS AL AK AZ AR CA CO CT DE DC FL GA HI ID IL IN IA KS KY LA ME "
                              "MD MA MI MN MS MO MT NE NV NH NJ NM NY NC ND OH OK OR PA PR RI SC SD TN TX UT VT VA WA WV "
                              "WI WY VI";
    int count = 0;
    for (std::size_t at = 0; at < codes.size(); at += 3) {
        EXPECT_TRUE(IsValidStateCode(codes.substr(at, 2))) << codes.substr(at, 2);
        ++count;
    }
    EXPECT_EQ(count, 62);
}

// An empty text passes all four tests, so a caller that needs a value has to test for that
// separately. The second argument of IsAlphanumeric admits blanks when it is SPACE in capitals;
// the underscore passes without it, and the dash fails even with it.
TEST(TextTests, SmallTests)
{
    EXPECT_TRUE(IsAllDashes(""));
    EXPECT_TRUE(IsAllDashes("---"));
    EXPECT_FALSE(IsAllDashes("-- "));
    EXPECT_TRUE(HasNoLowerCase(""));
    EXPECT_TRUE(HasNoLowerCase("AB 12_-"));
    EXPECT_FALSE(HasNoLowerCase("ABcD"));
    EXPECT_TRUE(IsLeftJustified(""));
    EXPECT_TRUE(IsLeftJustified("   "));
    EXPECT_TRUE(IsLeftJustified("A  "));
    EXPECT_FALSE(IsLeftJustified(" A"));
    EXPECT_TRUE(IsAlphanumeric("", ""));
    EXPECT_TRUE(IsAlphanumeric("Ab_09", ""));
    EXPECT_FALSE(IsAlphanumeric("A B", ""));
    EXPECT_TRUE(IsAlphanumeric("A B", "SPACE"));
    EXPECT_FALSE(IsAlphanumeric("A B", "space"));
    EXPECT_FALSE(IsAlphanumeric("A-B", "SPACE"));
}

// ---- Field checks -------------------------------------------------------------------------------

// A layout with one field between the record's own; REC_ID "B2" unless said otherwise.
struct Checked {
    std::shared_ptr<Collection> layout;
    Collection errors;
};

// Overwrites the data of the named items and leaves the others as they were, so a later call wins
// over an earlier one. Each location must exist in the layout, because the result of the lookup is
// dereferenced at once.
void fill(Collection& layout, const std::vector<std::pair<std::string, std::string>>& data)
{
    for (const auto& [location, value] : data) {
        testing::itemOf(layout, location)->data = value;
    }
}

// Runs one complete pass over a fresh layout, so no state leaks between cases. The record type and
// end mark are filled with good values first, which keeps them out of the findings; data comes
// second and can replace them. The result lists the findings in the order they were added.
std::vector<std::string> check(const std::vector<FieldRow>& rows, const std::vector<std::pair<std::string, std::string>>& data,
                               bool ignoreExtraData = false)
{
    auto layout = makeLayout(testing::framed(rows));
    fill(*layout, {{"REC_ID", "B2"}, {"DATA_END", "%"}});
    fill(*layout, data);
    LayoutView view(layout);
    Collection errors;
    checkFieldValues(view, errors, ignoreExtraData);
    return findings(errors);
}

struct FieldCase {
    // Becomes part of the test's name through the generator at the end of the suite, so it must be
    // unique there and free of blanks and punctuation.
    std::string name;
    FieldRow row;
    std::string value;
    std::vector<std::string> expected;
};

void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

class FieldCheckTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldCheckTest, Findings)
{
    const FieldCase& c = GetParam();
    EXPECT_EQ(check({c.row}, {{c.row.location, c.value}}), c.expected);
}

// The tail of each finding on field F: its location, a point and its description. It has to match
// what the layout fixture gives a field named F.
const std::string at2 = " (F.Item F)";

// The row's width bounds what is judged: 01X in a field of two passes as 01. List entries are
// trimmed and matched without regard to their own case, yet a lower-case value is still refused,
// with two findings. Dates are shown as month/day/year with a missing day as 01, so "2005a1  "
// appears as a1/01/2005. Among fractions, 00.5 and 0.5 fill their widths and pass, while 0.50 is
// refused for its leading zeros. A field full of & or * counts as empty, but "& " is a value.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldCheckTest,
    ::testing::Values(
        FieldCase{"Listed", field("F", 2).range("01,02,03"), "02", {}},
        FieldCase{"NotListed", field("F", 2).range("01,02,03"), "04", {"ERROR:The value is out of range. (04)" + at2}},
        FieldCase{"ListedTrimmed", field("F", 3).range(" a,b1 "), "B1 ", {}},
        FieldCase{"OutOfRangeShowsTheTrimmedValue", field("F", 3).range("A,B"), " C ",
                  {"ERROR:The value is out of range. (C)" + at2}},
        FieldCase{"LowerCaseIsNotUpperAndNotListed", field("F", 3).range("ONE,TWO"), "two",
                  {"ERROR:The value is required to be upper case. (two)" + at2, "ERROR:The value is out of range. (two)" + at2}},
        FieldCase{"Required", field("F", 2).range("01,02"), "  ", {"ERROR:A value is required for this field." + at2}},
        FieldCase{"RequiredWhenEmptyData", field("F", 2).range("01,02"), "", {"ERROR:A value is required for this field." + at2}},
        FieldCase{"AmpersandsAreEmpty", field("F", 2).range("01"), "&&", {"ERROR:A value is required for this field." + at2}},
        FieldCase{"AsterisksAreEmpty", field("F", 2).range("01"), "**", {"ERROR:A value is required for this field." + at2}},
        FieldCase{"AmpersandAndBlankIsAValue", field("F", 2).range("01"), "& ", {"ERROR:The value is out of range. (&)" + at2}},
        FieldCase{"SpaceAllowedEmpty", field("F", 2).range("01,SP"), "  ", {}},
        FieldCase{"SpaceAllowedEmptyInLowerCase", field("F", 2).range("01,sp"), "  ", {}},
        FieldCase{"DashAllowedByTheList", field("F", 2).range("01,-"), "--", {}},
        FieldCase{"DashAllowedInsideASpan", field("F", 2).range("01-05"), "--", {}},
        FieldCase{"DashNotAllowed", field("F", 2).range("01,02"), "--",
                  {"ERROR:The '-' (UTD) character is not allowed for this field. (--)" + at2}},
        FieldCase{"DateOfYearOnly", field("F", 8).type("DATE").range("VALID"), "2005    ", {}},
        FieldCase{"Date", field("F", 8).type(" DATE ").range("VALID"), "20050228", {}},
        FieldCase{"DateMonthThirteen", field("F", 8).type("DATE").range("VALID"), "20051301",
                  {"ERROR:The value is not a valid date. (13/01/2005)" + at2}},
        FieldCase{"DateThirtiethOfFebruary", field("F", 8).type("DATE").range("VALID"), "20050230",
                  {"ERROR:The value is not a valid date. (02/30/2005)" + at2}},
        FieldCase{"DateOfYearAndMonth", field("F", 8).type("DATE").range("VALID"), "200502  ", {}},
        FieldCase{"DateInLowerCase", field("F", 8).type("DATE"), "2005a1  ",
                  {"ERROR:The value is required to be upper case. (2005a1  )" + at2,
                   "ERROR:The value is not a valid date. (a1/01/2005)" + at2}},
        FieldCase{"NumberWithLeadingZeros", field("F", 3).range("NUMERIC"), "007", {}},
        FieldCase{"NumberWithTrailingBlanks", field("F", 3).range("Numeric"), "7  ",
                  {"ERROR:The numeric value must contain leading zeros. (7  )" + at2}},
        FieldCase{"NegativeNumber", field("F", 3).range("NUMERIC"), "-01",
                  {"ERROR:The numeric value is out of range. (-01)" + at2,
                   "ERROR:The numeric value must contain leading zeros. (-01)" + at2}},
        FieldCase{"NotANumber", field("F", 3).range("NUMERIC"), "1A2", {"ERROR:The value is required to be numeric. (1A2)" + at2}},
        FieldCase{"Fraction", field("F", 4).range("NUMERIC"), "00.5", {}},
        FieldCase{"FractionWithTrailingZero", field("F", 4).range("NUMERIC"), "0.50",
                  {"ERROR:The numeric value must contain leading zeros. (0.50)" + at2}},
        FieldCase{"FractionWithoutZero", field("F", 3).range("NUMERIC"), "0.5", {}},
        FieldCase{"IcdNine", field("F", 7).range("VALID ICD-9 CODE"), " 436.91", {}},
        FieldCase{"IcdNineInvalid", field("F", 7).range("VALID ICD-9 CODE"), "436.91 ",
                  {"ERROR:The value is not a valid ICD-9 code. (436.91 )" + at2}},
        FieldCase{"FreeText", field("F", 5).range("TEXT"), "A#% 1", {}},
        FieldCase{"LowerCaseLateInALongValue", field("F", 20).range("TEXT"), "ABCDEFGHIJKLMNOPQRsT",
                  {"ERROR:The value is required to be upper case. (ABCDEFGHIJKLMNOPQRsT)" + at2}},
        FieldCase{"NoLetterNextToTheLowerCaseOnes", field("F", 20).range("TEXT"), "@[`{ABCDEFGH\x7f\xc3\xa9XYZ12", {}},
        FieldCase{"DashesOverEightCharacters", field("F", 10).range("TEXT"), "----------",
                  {"ERROR:The '-' (UTD) character is not allowed for this field. (----------)" + at2}},
        FieldCase{"AmpersandsOverEightCharacters", field("F", 10).range("TEXT"), "&&&&&&&&&&",
                  {"ERROR:A value is required for this field." + at2}},
        FieldCase{"AsterisksShortOfTheWidth", field("F", 10).range("TEXT"), "*********", {}},
        FieldCase{"ListOfLongItems", field("F", 9).range("ALPHA,BRAVO1234,CHARLIE"), "BRAVO1234", {}},
        FieldCase{"ListOfLongItemsPartOfOne", field("F", 9).range("ALPHA,BRAVO1234,CHARLIE"), "BRAVO",
                  {"ERROR:The value is out of range. (BRAVO)" + at2}},
        FieldCase{"ListValueWithAComma", field("F", 3).range("A,B,C"), "A,B", {}},
        FieldCase{"ListValueOfSevenCharacters", field("F", 7).range("ABCDEFG,ABCDEF"), "ABCDEF ", {}},
        FieldCase{"Alphanumeric", field("F", 5).range("ALPHANUMERIC"), "AB 1 ", {}},
        FieldCase{"AlphanumericWithADash", field("F", 5).range("ALPHANUMERIC"), "A-B  ",
                  {"ERROR:The value must be alphanumeric. (A-B  )" + at2}},
        FieldCase{"AlphanumericWithALeadingBlank", field("F", 5).range("ALPHANUMERIC"), " AB  ",
                  {"ERROR:The value must be left justified. ( AB  )" + at2}},
        FieldCase{"AlphanumericIsNotNumeric", field("F", 3).range("ALPHANUMERIC"), "A1_", {}},
        FieldCase{"DataLongerThanTheField", field("F", 2).range("01"), "01X", {}},
        FieldCase{"ExtraDataUnchecked", field("F", 2).name("kesh_OSTREL_OTHR1").range("01"), "zz", {}},
        FieldCase{"FillerEndUnchecked", field("F", 2).name(" FILLER_END ").range("01"), "zz", {}},
        FieldCase{"CountFillerChecked", field("F", 2).name("CNT_FILLER").range("01"), "zz",
                  {"ERROR:The value is required to be upper case. (zz)" + at2, "ERROR:The value is out of range. (zz)" + at2}}),
    [](const auto& info) { return info.param.name; });

// The same row and value give two findings in the CountFillerChecked case; the flag alone takes
// them away.
TEST(FieldChecks, CountFillerUncheckedWhenExtraDataIsIgnored)
{
    EXPECT_TRUE(check({field("F", 2).name("CNT_FILLER").range("01")}, {{"F", "zz"}}, true).empty());
}

// Mark A permits a blank but still checks a value that is present, so 02 is out of range. Mark Y
// demands a blank, so even the listed 01 is reported, with its own message.
TEST(FieldChecks, SkipMarks)
{
    const auto row = field("F", 2).range("01");
    auto layout = makeLayout(testing::framed({row}));
    fill(*layout, {{"REC_ID", "B2"}, {"DATA_END", "%"}});
    LayoutView view(layout);
    // The layout and its view are shared by the four runs, and mark and value are set after the
    // view was built. The results depend on the view seeing the items' current content. The error
    // collection is new each time, so findings do not add up.
    const auto run = [&](const std::string& mark, const std::string& value) {
        testing::itemOf(*layout, "F")->skipme = mark;
        testing::itemOf(*layout, "F")->data = value;
        Collection errors;
        checkFieldValues(view, errors, false);
        return findings(errors);
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(run("A", "  "), Texts{});
    EXPECT_EQ(run("Y", "  "), Texts{});
    EXPECT_EQ(run("A", "02"), Texts{"ERROR:The value is out of range. (02)" + at2});
    EXPECT_EQ(run("Y", "01"), Texts{"ERROR:The value is out of range; the field should be blank. (01)" + at2});
}

// With SP in the range a blank normally passes, as the SpaceAllowedEmpty case shows. Here the
// field carries the mark Z, neither A nor Y, and the same blank becomes a missing value. Any other
// mark than those two therefore does not excuse a field.
TEST(FieldChecks, SpaceAllowedOnlyWithoutSkipMark)
{
    auto layout = makeLayout(testing::framed({field("F", 2).range("SP").notOnAdmission()}));
    fill(*layout, {{"REC_ID", "B2"}, {"DATA_END", "%"}});
    testing::itemOf(*layout, "F")->skipme = "Z";
    LayoutView view(layout);
    Collection errors;
    checkFieldValues(view, errors, false);
    EXPECT_EQ(findings(errors), std::vector<std::string>{"ERROR:A value is required for this field." + at2});
}

// The value zz would break both the upper-case rule and the range on a B2 record. With record type
// X2 it yields nothing, and neither does the end mark, which is not filled here.
TEST(FieldChecks, InactivationRecordGetsNoFindings)
{
    auto layout = makeLayout(testing::framed({field("F", 2).range("01")}));
    fill(*layout, {{"REC_ID", "X2"}, {"F", "zz"}});
    LayoutView view(layout);
    Collection errors;
    checkFieldValues(view, errors, false);
    EXPECT_EQ(errors.Count(), 0);
}

// The lower-case x would be reported in an ordinary field. CRG_RTN and LN_FD come last in the
// layout and are left out of the pass, so code that builds a layout has to end it with two such
// fields or lose the check of real ones.
TEST(FieldChecks, LastTwoFieldsAreNeverChecked)
{
    auto layout = makeLayout(testing::framed({}));
    fill(*layout, {{"REC_ID", "B2"}, {"DATA_END", "%"}, {"CRG_RTN", "x"}, {"LN_FD", ""}});
    LayoutView view(layout);
    Collection errors;
    checkFieldValues(view, errors, false);
    EXPECT_EQ(errors.Count(), 0);
}

// This layout is made without the usual frame, so it has no REC_ID. Building the view must still
// succeed, as it stands outside the throw check; the pass itself throws, and does so before it
// adds a finding.
TEST(FieldChecks, MissingRecordTypeEndsThePass)
{
    auto layout = makeLayout({field("F", 2).range("01"), field("CRG_RTN", 1), field("LN_FD", 1)});
    LayoutView view(layout);
    Collection errors;
    EXPECT_ANY_THROW(checkFieldValues(view, errors, false));
    EXPECT_EQ(errors.Count(), 0);
}

// ---- Check lists ------------------------------------------------------------------------------

std::vector<FieldRow> checklist(const std::string& prefix, const std::string& lastRange = "0,1")
{
    // The last field, with option number 1, is the "none of the above" entry and the one that
    // closes the group; the options before it carry 2 to 4. The lastRange argument reaches that
    // field alone, since its range decides whether a group with nothing checked is accepted.
    return {field(prefix + "A", 1).type("CHECKLIST").range("0,1").option(2),
            field(prefix + "B", 1).type("CHECKLIST").range("0,1").option(3),
            field(prefix + "C", 1).type("CHECKLIST").range("0,1").option(4),
            field(prefix + "D", 1).type("CHECKLIST").range(lastRange).option(1)};
}

// Takes one character per field, in the order A to D: "0101" checks B and D. The text needs four
// characters; a blank stands for an option left empty.
std::vector<std::string> checkList(const std::string& prefix, const std::string& values, const std::string& lastRange = "0,1")
{
    std::vector<std::pair<std::string, std::string>> data;
    const std::string letters = "ABCD";
    for (std::size_t i = 0; i < 4; ++i) {
        data.emplace_back(prefix + letters[i], values.substr(i, 1));
    }
    return check(checklist(prefix, lastRange), data);
}

TEST(CheckLists, NoneOfTheAboveWithAnOptionChecked)
{
    EXPECT_EQ(checkList("L", "0101"),
              std::vector<std::string>{
                  "ERROR:The value cannot be checked, since none of the above is also checked. (1) (LB.Item LB)"});
    // Each checked option gets a finding of its own, in layout order, and D itself gets none. The
    // extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // between the two strings.
    EXPECT_EQ(checkList("L", "1101"),
              (std::vector<std::string>{
                  "ERROR:The value cannot be checked, since none of the above is also checked. (1) (LA.Item LA)",
                  "ERROR:The value cannot be checked, since none of the above is also checked. (1) (LB.Item LB)"}));
}

// The same values give a finding on LB in the group named L. A 9 in the location switches the
// conflict rule off.
TEST(CheckLists, NoneOfTheAboveInAGroupWhoseLocationHasANine)
{
    EXPECT_TRUE(checkList("L9", "0101").empty());
}

// The finding goes to the last field, not to the options, and shows its value 0. A lower-case sp
// in that field's range lets the empty group pass, whereas SP in capitals does not. That differs
// from the blank test on ordinary fields, which takes either case.
TEST(CheckLists, NothingChecked)
{
    EXPECT_EQ(checkList("L", "0000"),
              std::vector<std::string>{"ERROR:There are no values for the checklist; at least one option must be "
                                       "checked.' (0) (LD.Item LD)"});
    EXPECT_TRUE(checkList("L", "0000", "0,1,sp").empty());
    EXPECT_EQ(checkList("L", "0000", "0,1,SP").size(), 1u);
}

// An option on its own is enough, and so is "none of the above" on its own; the conflict needs
// both.
TEST(CheckLists, OneOptionCheckedIsFine)
{
    EXPECT_TRUE(checkList("L", "0100").empty());
    EXPECT_TRUE(checkList("L", "0001").empty());
}

TEST(CheckLists, EmptyOptionsAreNotCollected)
{
    // B is blank (required) and not collected, so the group counts three items back from D and
    // the checked option A is reported on B.
    EXPECT_EQ(checkList("L", "1 01"),
              (std::vector<std::string>{
                  "ERROR:A value is required for this field. (LB.Item LB)",
                  "ERROR:The value cannot be checked, since none of the above is also checked. (1) (LB.Item LB)"}));
}

// ---- Skip marks -------------------------------------------------------------------------------

struct MarkCase {
    std::string name;
    std::string recordType;
    // When true, fields not meant for an admission stay unmarked on an assessment. It has no
    // effect on inactivation records.
    bool admCompOnAsmt;
    std::vector<std::string> expected; // skipme of X (status_x I), A (status_adm I), N (neither)
};

void PrintTo(const MarkCase& c, std::ostream* os)
{
    *os << c.name;
}

class MarkSkippedTest : public ::testing::TestWithParam<MarkCase> {};

// The three fields separate the causes of a mark: X reacts to the record type X2, A to the other
// types, and N shows that a field without a status is left alone.
TEST_P(MarkSkippedTest, Marks)
{
    const MarkCase& c = GetParam();
    auto layout = makeLayout(testing::framed(
        {field("X", 1).notOnInactivation(), field("A", 1).notOnAdmission(), field("N", 1)}));
    fill(*layout, {{"REC_ID", c.recordType}});
    MarkSkippedFields(layout, "", c.admCompOnAsmt);
    std::vector<std::string> marks;
    for (const char* location : {"X", "A", "N"}) {
        marks.push_back(testing::itemOf(*layout, location)->skipme);
    }
    EXPECT_EQ(marks, c.expected);
}

// Inactivation records mark X with Y and ignore the admission status, whatever the flag says.
// Other records mark A with A unless the flag is set. The type is trimmed, so " X2 " is still an
// inactivation, but its case counts: x2 is treated like an assessment.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkSkippedTest,
    ::testing::Values(MarkCase{"Inactivation", "X2", false, {"Y", "", ""}},
                      MarkCase{"InactivationWithCompletedAdmission", " X2 ", true, {"Y", "", ""}},
                      MarkCase{"Assessment", "B2", false, {"", "A", ""}},
                      MarkCase{"CompletedAdmission", "B2", true, {"", "", ""}},
                      MarkCase{"LowerCaseInactivation", "x2", false, {"", "A", ""}}),
    [](const auto& info) { return info.param.name; });

// Nothing in this call would set a mark on N, so the Y can only be the one set beforehand. Marks
// add up over calls: a layout used again for another record keeps the old ones unless they are
// reset first.
TEST(MarkSkipped, MarksAreNeverCleared)
{
    auto layout = makeLayout(testing::framed({field("N", 1)}));
    fill(*layout, {{"REC_ID", "B2"}});
    testing::itemOf(*layout, "N")->skipme = "Y";
    MarkSkippedFields(layout, "", true);
    EXPECT_EQ(testing::itemOf(*layout, "N")->skipme, "Y");
}

// Without REC_ID the function returns quietly and sets no mark, although A would be marked on a B2
// record. checkFieldValues, by contrast, throws on such a layout.
TEST(MarkSkipped, LayoutWithoutTheRecordTypeIsPassedOver)
{
    auto layout = makeLayout({field("A", 1).notOnAdmission(), field("LN_FD", 1)});
    MarkSkippedFields(layout, "", false);
    EXPECT_EQ(testing::itemOf(*layout, "A")->skipme, "");
}

} // namespace
} // namespace validation
