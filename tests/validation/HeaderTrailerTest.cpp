/*
 * Checks the header and trailer rules by composing a fixed-width record from a layout and a map of
 * values, then comparing the findings with exact texts. Both halves work alike: a helper starts
 * from good values, applies what the case changes, sets the record length and runs the check with
 * a fresh error collection. Layout and record come from the same widths, so the columns quoted in
 * the messages follow from the field list. Changing a width there moves the expected columns too.
 */
#include "validation/HeaderTrailerChecks.h"

#include "LayoutFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace validation {
namespace {

using platform::automation::Collection;
using Texts = std::vector<std::string>;

// A header layout of 1258 columns.
std::shared_ptr<Collection> headerLayout()
{
    std::vector<std::pair<std::string, std::int32_t>> fields = {
        {"REC_ID", 2},    {"FAC_ID", 10},    {"FED_ID", 10},  {"ST_ID", 10},     {"FAC_NAME", 20},
        {"FAC_ADDR_1", 10}, {"FAC_ADDR_2", 10}, {"FAC_CITY", 10}, {"FAC_ST", 2},    {"FAC_ZIP", 5},
        {"FAC_PHONE", 10}, {"FAC_EXTEN", 4},   {"AGT_ID", 10},  {"AGT_ST", 2},     {"AGT_PHONE", 10},
        {"SFW_ID", 10},   {"SFW_ST", 2},     {"SFW_PHONE", 10}, {"FILE_DT", 8},   {"TEST_SW", 1}};
    std::int32_t used = 0;
    for (const auto& entry : fields) {
        used += entry.second;
    }
    // The filler takes up what the named fields leave. They use 156 columns, so it is 1257 - 156 =
    // 1101 wide, starts at column 157 and puts DATA_END in column 1258.
    fields.emplace_back("HDR_FL", 1257 - used);
    fields.emplace_back("DATA_END", 1);
    return testing::makeHeaderLayout(fields);
}

// Walks the layout in order and pads or cuts each value to its field's width, so the record has
// the layout's total length. A field without a value becomes blanks. A key that matches no
// location is ignored, so a misspelled name in a case changes nothing.
std::string recordOf(const Collection& layout, const std::map<std::string, std::string>& values)
{
    std::string record;
    for (const auto& entry : layout) {
        const auto item = entry.objectAs<clsHeaderTrailer>();
        const auto found = values.find(item->location);
        std::string value = found == values.end() ? "" : found->second;
        value.resize(static_cast<std::size_t>(item->TARVOlen), ' ');
        record += value;
    }
    return record;
}

std::map<std::string, std::string> goodHeader()
{
    return {{"REC_ID", "A2"},        {"FAC_ID", "123456"},     {"FED_ID", "11-22"},     {"ST_ID", "ST1"},
            {"FAC_NAME", "QUILLET REHAB"}, {"FAC_ADDR_1", "1 MAIN ST"}, {"FAC_CITY", "SPRINGS"},
            {"FAC_ST", "NY"},        {"FAC_ZIP", "12345"},      {"FAC_PHONE", "5551234567"}, {"AGT_ID", "AGENT1"},
            {"AGT_ST", "NJ"},        {"AGT_PHONE", "5550000000"}, {"SFW_ID", "QUILLET"},  {"SFW_ST", "PA"},
            {"SFW_PHONE", "5551111111"}, {"FILE_DT", "20050307"}, {"TEST_SW", "0"},       {"DATA_END", "%"}};
}

Texts checkHeader(std::map<std::string, std::string> changes, std::size_t length = 1258)
{
    auto layout = headerLayout();
    auto values = goodHeader();
    // Leaves FED_ID blank, which the check accepts; its sample value holds a dash, the character
    // the AGT_ID case has reported. The removal comes before the changes, so a case can still
    // supply a value of its own.
    values.erase("FED_ID");
    for (auto& [key, value] : changes) {
        values[key] = value;
    }
    std::string record = recordOf(*layout, values);
    // 1260 stands for the 1258 columns plus a carriage return and line feed. For other lengths the
    // record is cut or padded at its end, so a shorter one loses its last fields.
    if (length == 1260) {
        record += "\r\n";
    } else {
        record.resize(length, ' ');
    }
    Collection errors;
    CheckHeaderRecord(record, layout, errors);
    return testing::findings(errors);
}

TEST(HeaderCheck, CorrectHeaderOfEitherLengthAddsNothing)
{
    EXPECT_EQ(checkHeader({}), Texts{});
    EXPECT_EQ(checkHeader({}, 1260), Texts{});
}

struct HeaderCase {
    std::string name;
    std::map<std::string, std::string> changes;
    Texts expected;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderCheckTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderCheckTest, Findings)
{
    EXPECT_EQ(checkHeader(GetParam().changes), GetParam().expected);
}

// The number after "at" is the field's first column, counted from 1: FAC_ID follows the two
// characters of REC_ID and so stands at 3. The text in brackets is the whole field with its
// padding, which is why the filler case needs X and 1100 blanks. One value can break two rules, as
// a blank test switch is both missing and neither 1 nor 0; the findings then come in that order.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderCheckTest,
    ::testing::Values(
        HeaderCase{"RecordType", {{"REC_ID", "B2"}}, {"FATAL:The header REC_ID is incorrect."}},
        HeaderCase{"IdentifierWithLeadingBlank", {{"FAC_ID", " 123"}},
                   {"ERROR:FAC_ID The value at 3( 123      ) must be left justified."}},
        HeaderCase{"IdentifierWithInnerBlank", {{"FAC_ID", "12 3"}},
                   {"ERROR:FAC_ID The value at 3(12 3      ) cannot have a - or space."}},
        HeaderCase{"IdentifierWithDash", {{"AGT_ID", "AG-1"}},
                   {"ERROR:AGT_ID The value at 104(AG-1      ) cannot have a - or space."}},
        HeaderCase{"StateInLowerCase", {{"FAC_ST", "ny"}},
                   {"ERROR:FAC_ST The value at 83(ny) must be upper case.", "ERROR:FAC_ST The value at 83(ny) is not a valid state."}},
        HeaderCase{"UnknownState", {{"SFW_ST", "ZZ"}}, {"ERROR:SFW_ST The value at 136(ZZ) is not a valid state."}},
        HeaderCase{"StateMayBeBlank", {{"AGT_ST", ""}}, {}},
        HeaderCase{"RequiredFacilityField", {{"FAC_NAME", ""}},
                   {"ERROR:FAC_NAME A value at 33(                    ) is required."}},
        HeaderCase{"AddressLineTwoAndExtensionMayBeBlank", {{"FAC_ADDR_2", ""}, {"FAC_EXTEN", ""}, {"FAC_ID", ""}}, {}},
        HeaderCase{"BlankFileDate", {{"FILE_DT", ""}}, {"ERROR:FILE_DT A value at 148(        ) is required."}},
        HeaderCase{"InvalidFileDate", {{"FILE_DT", "20050230"}}, {"ERROR:FILE_DT The value at 148(20050230) must be a valid date."}},
        HeaderCase{"BlankTestSwitch", {{"TEST_SW", ""}},
                   {"ERROR:TEST_SW A value at 156( ) is required.", "ERROR:TEST_SW The value at 156( ) must be '1' or '0'."}},
        HeaderCase{"OtherTestSwitch", {{"TEST_SW", "2"}}, {"ERROR:TEST_SW The value at 156(2) must be '1' or '0'."}},
        HeaderCase{"PhoneNotNumeric", {{"AGT_PHONE", "555-1234"}}, {"ERROR:AGT_PHONE The value at 116(555-1234  ) must be numeric."}},
        HeaderCase{"FillerNotBlank", {{"HDR_FL", "X"}}, {"ERROR:HDR_FL The value at 157(X" + std::string(1100, ' ') + ") must be blank."}},
        HeaderCase{"DataEnd", {{"DATA_END", "*"}}, {"ERROR:The Data End character must be '%'."}}),
    [](const auto& info) { return info.param.name; });

// A cut at 100 leaves the fields up to FAC_PHONE whole and those from AGT_ID on empty. The empty
// identifiers, states and phone numbers add nothing, so FILE_DT comes right after the length
// error, and its brackets hold no blanks.
TEST(HeaderCheck, WrongLengthIsFatalAndStillCheckedOnWhatItHolds)
{
    const Texts found = checkHeader({}, 100);
    // Stops the test here if there are fewer findings, since the lines below index into the list.
    ASSERT_GE(found.size(), 3u);
    EXPECT_EQ(found.front(), "FATAL:The Tarvo header string is not the correct byte length.");
    EXPECT_EQ(found.back(), "ERROR:The Data End character must be '%'.");
    EXPECT_EQ(found[1], "ERROR:FILE_DT A value at 148() is required.");
}

// ---- Trailer ------------------------------------------------------------------------------------

std::shared_ptr<Collection> trailerLayout()
{
    return testing::makeHeaderLayout({{"REC_ID", 2}, {"TOT_REC", 6}, {"FILLER1", 1249}, {"DATA_END", 1}});
}

// The defaults describe a correct trailer, so a case names only what it changes. Lengths above
// 1258 add blanks after the end mark, which stays in its column.
Texts checkTrailer(const std::string& count, std::int32_t records, const std::string& filler = "",
                   const std::string& end = "%", std::size_t length = 1258, const std::string& type = "Z2")
{
    auto layout = trailerLayout();
    std::string record = recordOf(*layout, {{"REC_ID", type}, {"TOT_REC", count}, {"FILLER1", filler}, {"DATA_END", end}});
    record.resize(length, ' ');
    Collection errors;
    CheckTrailerRecord(records, record, layout, errors);
    return testing::findings(errors);
}

// A record count of -1 turns the comparison off, so 000003 passes with it and fails against 5.
// Each faulty count yields a single finding: 00000A is reported as not numeric and not also as a
// mismatch. A 5 with blanks on either side has the right value but lacks its zeros. Lengths 1258
// and 1260 are accepted, 1259 is not.
TEST(TrailerCheck, Findings)
{
    EXPECT_EQ(checkTrailer("000005", 5), Texts{});
    EXPECT_EQ(checkTrailer("000005", -1), Texts{});
    EXPECT_EQ(checkTrailer("000003", 5), Texts{"FATAL:The trailer record count does not match the number of records imported."});
    EXPECT_EQ(checkTrailer("000003", -1), Texts{});
    EXPECT_EQ(checkTrailer("     5", 5), Texts{"FATAL:The trailer record count has an incorrect number of leading zeros."});
    EXPECT_EQ(checkTrailer("5", 5), Texts{"FATAL:The trailer record count has an incorrect number of leading zeros."});
    EXPECT_EQ(checkTrailer("00000A", 5), Texts{"FATAL:The trailer record count is not a numeric value."});
    EXPECT_EQ(checkTrailer("000005", 5, "X"), Texts{"FATAL:The trailer filler field must be blank."});
    EXPECT_EQ(checkTrailer("000005", 5, "", " "), Texts{"ERROR:The Data End character must be '%'."});
    EXPECT_EQ(checkTrailer("000005", 5, "", "%", 1260), Texts{});
    EXPECT_EQ(checkTrailer("000005", 5, "", "%", 1259),
              Texts{"FATAL:The Tarvo trailer string is not the correct byte length."});
    EXPECT_EQ(checkTrailer("000005", 5, "", "%", 1258, "A2"), Texts{"FATAL:The trailer REC_ID is incorrect."});
}

} // namespace
} // namespace validation
