// One record writer made for a layout writes row after row: each record, each item's data and each
// notice are those of the field rules applied field by field, also after a row whose field came
// out of another width and after a row whose writing failed.

#include "validation/RecordFormat.h"

#include "LayoutFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace validation {
namespace {

using testing::field;
using Row = std::map<std::string, std::string>;

// Compares a RecordWriter with a reference built from formatRecordField. Both work on the same
// layout, whose items carry their data from one row to the next.
class RecordWriterTest : public ::testing::Test {
protected:
    // The fields cover the different kinds of format rule. 52AA must stand before 52FA, whose "00"
    // depends on the value 52AA has in the same row.
    std::shared_ptr<platform::automation::Collection> layout = testing::makeLayout(testing::framed({
        field("T", 3),
        field("N", 3).edit(7),
        field("D", 8).type("DATE").picture("YYYYMMDD"),
        field("C", 1).type("CHECKLIST").option(2),
        field("I", 7).range("VALID ICD-9"),
        field("52AA", 2),
        field("52FA", 2).edit(7),
        field("W", 40),
    }));
    LayoutView view{layout};
    std::vector<std::string> names; // the row source's columns, in its order

    // Hands out numbers in the order in which names are first asked for, and the same number when
    // a name is asked for again. The row source later uses names to turn a number back into a
    // column name.
    std::int32_t columnOf(const std::string& name)
    {
        for (std::size_t column = 0; column < names.size(); ++column) {
            if (names[column] == name) {
                return static_cast<std::int32_t>(column);
            }
        }
        names.push_back(name);
        return static_cast<std::int32_t>(names.size() - 1);
    }

    // The record, data and notices of the field rules applied one field after the other.
    struct Written {
        std::string record;
        std::vector<std::string> data;
        std::vector<std::string> told;
        // Set when a field was refused; record and data then hold what was written before it.
        bool failed = false;
    };

    std::vector<std::string> dataOfItems() const
    {
        std::vector<std::string> data;
        for (const auto& entry : *layout) {
            data.push_back(entry.objectAs<clsTARVOVar>()->data);
        }
        return data;
    }

    // Has to run before the writer handles the same row, because it starts from the data the
    // previous row left in the items and the writer overwrites that data.
    Written fieldByField(const Row& row)
    {
        Written expected;
        std::map<std::string, std::string> data;
        for (const auto& entry : *layout) {
            const auto item = entry.objectAs<clsTARVOVar>();
            // Fields that are not reached after a refusal keep this value, so the expected data is
            // right for failed rows too.
            data[item->location] = item->data;
        }
        for (const auto& entry : *layout) {
            const auto item = entry.objectAs<clsTARVOVar>();
            std::string text;
            try {
                text = formatRecordField(*item, row.at(item->fieldname),
                                         [&data](std::string_view location) -> std::string_view {
                                             return data.at(std::string(location));
                                         });
            } catch (const RecordFormatError&) {
                expected.failed = true;
                // Ends the row without storing text for the refused field, whose expected data
                // stays that of the row before.
                break;
            }
            expected.record += text;
            if (text.size() != static_cast<std::size_t>(item->length)) {
                expected.told.push_back(item->fieldname);
            }
            // Stored at once, so that a later field of the row sees this text and not the previous
            // row's when it asks for its partner.
            data[item->location] = text;
        }
        for (const auto& entry : *layout) {
            expected.data.push_back(data[entry.objectAs<clsTARVOVar>()->location]);
        }
        return expected;
    }
};

TEST_F(RecordWriterTest, RowAfterRowAsTheFieldRulesOneByOne)
{
    // Made once, outside the loop: whatever the writer keeps between rows has to stay correct
    // after a wrong width and after a refusal.
    RecordWriter writer(view, [this](const std::string& name) { return columnOf(name); });
    const Row common{{"REC_ID", "B2"}, {"DATA_END", ""}, {"CRG_RTN", ""}, {"LN_FD", ""}};
    const auto with = [&common](Row values) {
        // A map insert does not replace keys already present, so a row could give its own REC_ID
        // or end fields.
        values.insert(common.begin(), common.end());
        return values;
    };
    // Counted from 0, row 1 has " abc" in T's three columns and brings a width notice. Row 2 is
    // refused at N, where 12345 needs five columns, so D and the later fields still hold row 1's
    // data when row 3 starts. The two long values for W, of 61 and 240 characters, consist mostly
    // of blanks although the field has 40 columns.
    const std::vector<Row> rows{
        with({{"kesht", "ab"}, {"keshn", "7"}, {"keshd", "03/07/2005"}, {"keshc", "0100"}, {"keshi", "436"},
              {"kesh52aa", ""}, {"kesh52fa", "00"}, {"keshw", "Quillet Rehabilitation Center"}}),
        with({{"kesht", " abc"}, {"keshn", "12"}, {"keshd", ""}, {"keshc", "1"}, {"keshi", "V57.89"},
              {"kesh52aa", "01"}, {"kesh52fa", "00"}, {"keshw", "-"}}),
        with({{"kesht", "xyz"}, {"keshn", "12345"}, {"keshd", "12/31/1999"}, {"keshc", ""}, {"keshi", ""},
              {"kesh52aa", ""}, {"kesh52fa", ""}, {"keshw", ""}}),
        with({{"kesht", "-"}, {"keshn", ""}, {"keshd", "01/02/2003"}, {"keshc", "10"}, {"keshi", "E880.9"},
              {"kesh52aa", "00"}, {"kesh52fa", "00"}, {"keshw", std::string(60, ' ') + "x"}}),
        with({{"kesht", "abc"}, {"keshn", "1"}, {"keshd", "01/02/2003"}, {"keshc", "0"}, {"keshi", " 401.9"},
              {"kesh52aa", ""}, {"kesh52fa", "1"}, {"keshw", std::string(40, 'x') + std::string(200, ' ')}}),
        with({{"kesht", "a-c"}, {"keshn", "123"}, {"keshd", "12/31/1999"}, {"keshc", "1"}, {"keshi", "E880.90"},
              {"kesh52aa", "07"}, {"kesh52fa", "00"}, {"keshw", std::string(40, 'w')}}),
    };
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const Written expected = fieldByField(rows[n]);
        std::string record;
        std::vector<std::string> told;
        bool failed = false;
        try {
            // The explicit string_view return type matters: with a deduced type the lambda would
            // return a copy of the string, and the view made from it would dangle.
            writer.write(
                [this, &row = rows[n]](std::int32_t column, std::int32_t) -> std::string_view {
                    return row.at(names.at(static_cast<std::size_t>(column)));
                },
                record, [&told](const clsTARVOVar& item) { told.push_back(item.fieldname); });
        } catch (const RecordFormatError&) {
            failed = true;
        }
        EXPECT_EQ(failed, expected.failed) << "row " << n;
        // Compared for refused rows as well: the record must hold the fields before the refused
        // one and nothing of it.
        EXPECT_EQ(record, expected.record) << "row " << n;
        EXPECT_EQ(told, expected.told) << "row " << n;
        EXPECT_EQ(dataOfItems(), expected.data) << "row " << n;
    }
}

// A layout of a faulty dictionary may give a field a negative width: a long value for it is refused
// as too wide, as the field rules refuse it, without writing past the writer's own storage.
TEST(RecordWriterFaultyLayout, AFieldOfNegativeWidthRefusesALongValue)
{
    const auto layout = testing::makeLayout({field("T", 3), field("I", -40).range("VALID ICD-9")});
    LayoutView view(layout);
    // Column 0 serves T and column 1 the field of negative width, in the order of the row vector
    // below.
    RecordWriter writer(view, [](const std::string& name) { return name == "kesht" ? 0 : 1; });
    const std::vector<std::string> row{"abc", std::string(300, '7')};
    std::string record;
    EXPECT_THROW(writer.write([&row](std::int32_t column, std::int32_t) -> std::string_view {
        return row.at(static_cast<std::size_t>(column));
    }, record, [](const clsTARVOVar&) {}), RecordFormatError);
    // T was written before the refusal and stays in the record, in lower case because it fills its
    // field.
    EXPECT_EQ(record, "abc");
}

} // namespace
} // namespace validation
