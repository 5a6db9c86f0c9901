/*
 * Checks how a fixed-width record is cut into the data of a layout's fields. A table of records is
 * split along one small layout and every field's text is compared in layout order; separate tests
 * build their own layouts for name matching, zero width and repeated splits. The split writes into
 * the layout it is given, so each test makes a fresh one.
 */
#include "validation/RecordLayout.h"

#include "LayoutFixture.h"

#include <gtest/gtest.h>

namespace validation {
namespace {

using testing::field;
using testing::itemOf;
using testing::makeLayout;

// REC_ID(2) A(3) B(3) CNT(4) OTH(4) END(4) DATA_END CRG_RTN LN_FD: 20 columns.
std::shared_ptr<platform::automation::Collection> smallLayout()
{
    // CNT_FILLER has blanks around its name and OTH a lower-case one, yet ExtraDataEmptied expects
    // both emptied, so the name match has to tolerate blanks and case.
    return makeLayout({field("REC_ID", 2).name("REC_ID"), field("A", 3), field("B", 3),
                       field("CNT_FILLER", 4).name(" CNT_FILLER "), field("OTH", 4).name("kesh_ostrel_othr1"),
                       field("FILLER_END", 4).name("FILLER_END"), field("DATA_END", 1).name("DATA_END"),
                       field("CRG_RTN", 1).name("CRG_RTN"), field("LN_FD", 1).name("LN_FD")});
}

std::vector<std::string> dataOf(const platform::automation::Collection& layout)
{
    std::vector<std::string> data;
    for (const auto& entry : layout) {
        data.push_back(entry.objectAs<clsTARVOVar>()->data);
    }
    return data;
}

struct SplitCase {
    std::string name;
    std::string record;
    bool ignoreExtraData;
    std::vector<std::string> expected;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, FillsEveryFieldFromTheRunningColumn)
{
    const SplitCase& c = GetParam();
    auto layout = smallLayout();
    SplitRecordIntoFields(c.record, layout, c.ignoreExtraData);
    EXPECT_EQ(dataOf(*layout), c.expected);
}

// In Whole the blank after abc shifts the rest by one column: B takes " de", CNT takes f123,
// DATA_END takes the 6, and the line feed falls past the last field.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(
        SplitCase{"Whole", "B2abc def1234oth5end6%\r\n", false,
                  {"B2", "abc", " de", "f123", "4oth", "5end", "6", "%", "\r"}},
        SplitCase{"AllAsterisksIsEmpty", "B2***d*f1234oth5end6%\r\n", false,
                  {"B2", "", "d*f", "1234", "oth5", "end6", "%", "\r", "\n"}},
        SplitCase{"ExtraDataKept", "B2abcdef1234othrend.%\r\n", false,
                  {"B2", "abc", "def", "1234", "othr", "end.", "%", "\r", "\n"}},
        SplitCase{"ExtraDataEmptied", "B2abcdef1234othrend.%\r\n", true,
                  {"B2", "abc", "def", "", "", "", "%", "\r", "\n"}},
        SplitCase{"LineWithoutItsEnd", "B2abcdef1234othrend.%", false,
                  {"B2", "abc", "def", "1234", "othr", "end.", "%", "", ""}},
        SplitCase{"ShortRecord", "B2abcd", false, {"B2", "abc", "d", "", "", "", "", "", ""}},
        SplitCase{"Empty", "", false, {"", "", "", "", "", "", "", "", ""}}),
    [](const auto& info) { return info.param.name; });

TEST(Split, ExtraDataFieldNamesInAnyCase)
{
    auto layout = makeLayout({field("REC_ID", 2).name("rec_id"), field("CNT", 2).name("cnt_filler"),
                              field("END", 2).name("Filler_End"), field("OTH", 2).name("Ostrel_Othr2"), field("A", 2)});
    // The emptied fields still use up their columns: aabbcc is passed over and A gets dd from
    // columns 9 and 10.
    SplitRecordIntoFields("B2aabbccdd", layout, true);
    EXPECT_EQ(dataOf(*layout), (std::vector<std::string>{"B2", "", "", "", "dd"}));
}

TEST(Split, FieldOfWidthZeroIsEmptyAndTakesNoColumn)
{
    auto layout = makeLayout({field("REC_ID", 2).name("REC_ID"), field("Z", 0), field("A", 2)});
    SplitRecordIntoFields("B2xy", layout, false);
    EXPECT_EQ(dataOf(*layout), (std::vector<std::string>{"B2", "", "xy"}));
}

TEST(Split, OverwritesTheDataOfAnEarlierSplit)
{
    auto layout = smallLayout();
    SplitRecordIntoFields("B2abcdef", layout, false);
    // X2 has no columns left for A, so the abc of the first split must be cleared, not left
    // standing.
    SplitRecordIntoFields("X2", layout, false);
    EXPECT_EQ(itemOf(*layout, "A")->data, "");
    EXPECT_EQ(itemOf(*layout, "REC_ID")->data, "X2");
}

} // namespace
} // namespace validation
