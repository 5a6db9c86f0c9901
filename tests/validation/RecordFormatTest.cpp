/*
 * Checks how one stored answer becomes the text of its field, and how a whole row of answers
 * becomes a record. Tables of cases drive formatRecordField through format(), which wraps a single
 * field in a layout and serves partner values from a map. The later tests run writeRecordFields
 * over a layout with rowOf() as the column source, and look at the record, the items' data and the
 * notices of fields with a wrong width.
 */
#include "validation/RecordFormat.h"

#include "LayoutFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace validation {
namespace {

using testing::field;
using testing::FieldRow;
using testing::makeLayout;

// A rule that asks for a location not given in others makes at() throw std::out_of_range. The
// cases without others therefore also show that no partner is looked up, as for 52FA when its text
// is not "00".
std::string format(const FieldRow& row, const std::string& stored, std::map<std::string, std::string> others = {})
{
    const auto layout = makeLayout({row});
    const auto item = testing::itemAt(*layout, 1);
    // The returned view points into others, which lives until format() returns.
    return formatRecordField(*item, stored, [&others](std::string_view location) -> std::string_view {
        return others.at(std::string(location));
    });
}

// The name becomes part of the test's name, so it must be unique in its table and hold no blanks
// or punctuation.
struct FormatCase {
    std::string name;
    FieldRow row;
    std::string stored;
    std::string expected;
};

// GoogleTest calls this to describe a failing case, and would otherwise print the struct's raw
// bytes.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, WritesTheFieldText)
{
    const FormatCase& c = GetParam();
    // Compares padding too: a text of the right letters but the wrong width fails.
    EXPECT_EQ(format(c.row, c.stored), c.expected);
}

// Eight columns of date, four of time and two of AM or PM make the 14. The clock has twelve hours,
// so 00:15 is written 1215AM and 13:05 is 0105PM; without a time the last six columns stay blank.
const FieldRow dateTime = field("DT", 14).type("DATE").picture("YYYYMMDDHHMMAM");

// Several cases mark limits that are easy to break. Text is upper-cased only when shorter than its
// field: "abc" in five columns becomes "ABC  ", while "abcde" stays as it is. Checklist option 3
// takes the third character of "1010", but a stored single character is taken whatever the option.
// Any semicolon costs an impairment value its last character, so "05;1" becomes "05;". The end
// fields ignore what is stored. " abc" in three columns is returned four wide, not refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTest,
    ::testing::Values(
        FormatCase{"NoAnswerIsBlanks", field("A", 4), "", "    "},
        FormatCase{"BlankAnswerIsBlanks", field("A", 4), "   ", "    "},
        FormatCase{"EmptyDataEnd", field("DATA_END", 1).name("DATA_END"), "", "%"},
        FormatCase{"EmptyCarriageReturn", field("CRG_RTN", 1).name(" CRG_RTN "), "", "\r"},
        FormatCase{"EmptyLineFeed", field("LN_FD", 1).name("LN_FD"), "", "\n"},
        FormatCase{"DataEndNamedInLowerCase", field("DATA_END", 1).name("data_end"), "", "%"},
        FormatCase{"AnyDataEnd", field("DATA_END", 1).name("DATA_END"), "x", "%"},
        FormatCase{"AnyLineFeed", field("LN_FD", 1).name("LN_FD"), "x", "\n"},
        FormatCase{"DashFillsTheField", field("A", 3), "-", "---"},
        FormatCase{"BlankAndDashIsText", field("A", 3), " -", "-  "},
        FormatCase{"CheckListOption", field("C", 1).type("CHECKLIST").option(3), "1010", "1"},
        FormatCase{"CheckListOfOneCharacter", field("C", 1).type("CHECKLIST").option(3), "1", "1"},
        FormatCase{"CheckListValueTooShort", field("C", 1).type("CHECKLIST").option(3), "10", " "},
        FormatCase{"Date", field("D", 8).type("DATE").picture("YYYYMMDD"), "03/07/2005", "20050307"},
        FormatCase{"DateTimeAtMidnight", dateTime, "03/07/2005 00:15", "200503071215AM"},
        FormatCase{"DateTimeMorning", dateTime, "03/07/2005 09:45", "200503070945AM"},
        FormatCase{"DateTimeAtNoon", dateTime, "03/07/2005 12:30", "200503071230PM"},
        FormatCase{"DateTimeAfternoon", dateTime, "03/07/2005 13:05", "200503070105PM"},
        FormatCase{"DateTimeLate", dateTime, "03/07/2005 23:59", "200503071159PM"},
        FormatCase{"DateTimeWithSeconds", dateTime, "03/15/2007 13:05:00", "200703150105PM"},
        FormatCase{"DateTimeWithoutTime", dateTime, "03/07/2005", "20050307      "},
        FormatCase{"Number", field("N", 3).edit(7), "7", "007"},
        FormatCase{"NumberWithBlanks", field("N", 3).edit(7), " 7 ", "007"},
        FormatCase{"NumberOfWidthOne", field("N", 1).edit(7), "7", "7"},
        FormatCase{"NumberNotOfEditTypeSeven", field("N", 3).edit(3), "7", "7  "},
        FormatCase{"IcdNineWithV", field("I", 7).range("VALID ICD-9"), "V57.89", " V57.89"},
        FormatCase{"IcdNineWithE", field("I", 7).range("VALID ICD-9"), "E880.9", "E880.9 "},
        FormatCase{"IcdNineShort", field("I", 7).range("VALID ICD-9"), "436", " 436   "},
        FormatCase{"IcdNineLowerCase", field("I", 8).range("ICD-9"), "e880.9", " E880.9 "},
        FormatCase{"IcdNineOnlyInUpperCase", field("I", 7).range("icd-9"), "436", "436    "},
        FormatCase{"Text", field("T", 5), "abc", "ABC  "},
        FormatCase{"TextOfFullWidthKeepsItsCase", field("T", 5), "abcde", "abcde"},
        FormatCase{"LongTextUpperCasesLettersOnly", field("T", 24), "`az{@AZ[\xe9\xfaquillet~09",
                   "`AZ{@AZ[\xe9\xfaQUILLET~09    "},
        FormatCase{"PairedTextTrimmedInPlace", field("52FA", 12), "  abcdefghij ", "ABCDEFGHIJ  "},
        FormatCase{"TextTrimmed", field("T", 5), "  ab ", "AB   "},
        FormatCase{"ImpairmentLosesItsSemicolon", field("M", 6).range("Impairment group"), "05.1;", "05.1  "},
        FormatCase{"ImpairmentLosesItsLastCharacter", field("M", 6).range("IMPAIRMENT"), "05;1", "05;   "},
        FormatCase{"OneBlankWiderIsKeptWhole", field("T", 3), " abc", " abc"}),
    [](const auto& info) { return info.param.name; });

struct FailureCase {
    std::string name;
    FieldRow row;
    std::string stored;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormatFailureTest : public ::testing::TestWithParam<FailureCase> {};

// Only RecordFormatError counts; a std::out_of_range from the partner map would fail the case.
TEST_P(FormatFailureTest, RefusesAValueThatCannotBeWritten)
{
    const FailureCase& c = GetParam();
    EXPECT_THROW(format(c.row, c.stored), RecordFormatError);
}

// "V57.891" has just the seven characters of its field, but a V code is written behind a blank and
// would need eight. Checklist options count from 1, so option 0 points at no character.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFailureTest,
    ::testing::Values(FailureCase{"TextTooLong", field("T", 5), "abcdef"},
                      FailureCase{"NumberTooLong", field("N", 3).edit(7), "1234"},
                      FailureCase{"IcdNineTooLong", field("I", 7).range("ICD-9"), "V57.891"},
                      FailureCase{"CheckListWithoutPosition", field("C", 1).type("CHECKLIST").option(0), "10"}),
    [](const auto& info) { return info.param.name; });

// The partner's location has A in place of F: 52FA looks at 52AA and 52FD at 52AD. "00" turns
// blank when the partner is blank or "00", also with blanks around it; a code such as "01" stays
// whatever the partner holds.
TEST(FormatPairs, DoubleZeroBecomesBlankWhenItsPartnerHasNoCode)
{
    const FieldRow fa = field("52FA", 2);
    const FieldRow fd = field("52FD", 2);
    EXPECT_EQ(format(fa, "00", {{"52AA", "  "}}), "  ");
    EXPECT_EQ(format(fa, "00", {{"52AA", "00"}}), "  ");
    EXPECT_EQ(format(fa, "00", {{"52AA", "01"}}), "00");
    EXPECT_EQ(format(fa, "01", {{"52AA", "  "}}), "01");
    EXPECT_EQ(format(fd, "00", {{"52AD", " 00 "}}), "  ");
    EXPECT_EQ(format(fd, "00", {{"52AD", "03"}}), "00");
}

// A row of a test assessment: column name -> stored text.
ColumnReader rowOf(std::map<std::string, std::string> row)
{
    // The reader owns the map, so it can outlive the call that made it. Its exception type differs
    // from RecordFormatError, which lets a test tell a missing column from a refused value.
    return [row = std::move(row)](const std::string& column) -> std::string {
        const auto found = row.find(column);
        if (found == row.end()) {
            throw std::out_of_range("no column " + column);
        }
        return found->second;
    };
}

TEST(WriteRecordFields, WritesTheFieldsInOrderAndLeavesTheirData)
{
    // 52AA stands before 52FA, so it has already been written as blanks when 52FA asks for it. The
    // stored "00" then becomes blank too, which gives the four blanks after B2.
    auto layout = makeLayout(testing::framed({field("52AA", 2), field("52FA", 2), field("N", 3).edit(7)}));
    LayoutView view(layout);
    std::string record;
    int notices = 0;
    writeRecordFields(view,
                      rowOf({{"REC_ID", "B2"}, {"kesh52aa", ""}, {"kesh52fa", "00"}, {"keshn", "12"},
                             {"DATA_END", ""}, {"CRG_RTN", ""}, {"LN_FD", ""}}),
                      record, [&notices](const clsTARVOVar&) { ++notices; });
    EXPECT_EQ(record, "B2    012%\r\n");
    EXPECT_EQ(notices, 0);
    // The item holds the formatted "012", not the stored "12".
    EXPECT_EQ(testing::itemOf(*layout, "N")->data, "012");
    EXPECT_EQ(testing::itemOf(*layout, "52FA")->data, "  ");
}

TEST(WriteRecordFields, StopsAtAMissingColumnKeepingWhatCameBefore)
{
    auto layout = makeLayout(testing::framed({field("A", 2), field("B", 2)}));
    // Stays only if B's item is left alone when its column cannot be read.
    testing::itemOf(*layout, "B")->data = "old";
    LayoutView view(layout);
    std::string record;
    // The reader's own exception passes through unchanged. By then REC_ID and A have been written,
    // both to the record and to their items.
    EXPECT_THROW(writeRecordFields(view, rowOf({{"REC_ID", "B2"}, {"kesha", "x"}}), record, [](const clsTARVOVar&) {}),
                 std::out_of_range);
    EXPECT_EQ(record, "B2X ");
    EXPECT_EQ(testing::itemOf(*layout, "A")->data, "X ");
    EXPECT_EQ(testing::itemOf(*layout, "B")->data, "old");
}

TEST(WriteRecordFields, ToldOfAFieldOfTheWrongWidth)
{
    auto layout = makeLayout({field("REC_ID", 2).name("REC_ID"), field("T", 3)});
    LayoutView view(layout);
    std::string record;
    std::vector<std::string> told;
    // Four characters in three columns bring a notice, not an exception, and the text goes into
    // the record whole. The notice carries the item, whose fieldname is the column name "kesht"
    // rather than the location "T".
    writeRecordFields(view, rowOf({{"REC_ID", "B2"}, {"kesht", " abc"}}), record,
                      [&told](const clsTARVOVar& item) { told.push_back(item.fieldname); });
    EXPECT_EQ(told, (std::vector<std::string>{"kesht"}));
    EXPECT_EQ(record, "B2 abc");
}

} // namespace
} // namespace validation
