/*
 * Runs BuildExportRecord on a one-row table and a layout, then checks the record text, the result,
 * the data left in the layout's items and the messages shown. The fixture creates the table in a
 * temporary database and pads the test's fields to the fixed record length. Answers to messages
 * are queued before the build, and the messages shown are read after it.
 */
#include "validation/RecordBuilder.h"

#include "DictionaryFixture.h"
#include "LayoutFixture.h"

#include "platform/ui/Responder.h"
#include "validation/LibraryState.h"

#include <gtest/gtest.h>

namespace validation {
namespace {

using platform::automation::Collection;
using platform::ui::Answer;
using platform::ui::Responder;
using testing::field;

// A row of the assessment table with the layout's columns.
class RecordBuilderTest : public ::testing::Test {
protected:
    Responder responder;
    testing::TempFolder folder;
    // Follows folder because it opens a file inside it; members are destroyed in reverse order, so
    // the database goes before its folder.
    platform::dao::Database store = platform::dao::CreateDatabase(folder / "KESH.MDB");

    // Silent mode is library-wide state and would otherwise carry over into the next test.
    void TearDown() override { resetLibraryState(); }

    // Creates KESH on each call, so a test calls it once. Column names are joined into the SQL
    // text and must be plain identifiers; the values travel as parameters.
    platform::dao::Recordset row(const std::vector<std::pair<std::string, std::string>>& columns)
    {
        std::string create = "CREATE TABLE KESH (qid TEXT, TARVOaa1c TEXT";
        // These two fixed values come back in the failure message as (1001-00002, Ames).
        std::string insert = "INSERT INTO KESH VALUES ('1001-00002', 'Ames'";
        platform::dao::Params values;
        for (const auto& [name, value] : columns) {
            create += ", " + name + " TEXT";
            insert += ", ?";
            values.push_back(testing::Dictionary::textOrNull(value));
        }
        store.Execute(create + ")");
        store.Execute(insert + ")", values);
        return store.OpenRecordset("SELECT * FROM KESH", platform::dao::dbOpenDynaset);
    }

    // REC_ID, the fields, a filler up to column 1257, then DATA_END, CRG_RTN, LN_FD.
    static std::shared_ptr<Collection> layoutOf(std::vector<testing::FieldRow> fields)
    {
        // Starts at 2 for REC_ID. Fields of 8, 3 and 5 columns bring it to 18, so the filler takes
        // 1239. The fields must total less than 1255, or no width is left for the filler.
        std::int32_t used = 2;
        for (const auto& f : fields) {
            used += f.length;
        }
        fields.push_back(field("FILLER_END", 1257 - used).name("FILLER_END"));
        return testing::makeLayout(testing::framed(fields));
    }
};

TEST_F(RecordBuilderTest, BuildsTheWholeRecord)
{
    auto layout = layoutOf({field("12", 8).type("DATE").picture("YYYYMMDD"), field("N", 3).edit(7), field("T", 5)});
    auto tarvo = row({{"REC_ID", "B2"}, {"kesh12", "03/07/2005"}, {"keshn", "7"}, {"kesht", "abc"},
                      {"FILLER_END", "<null>"}, {"DATA_END", "<null>"}, {"CRG_RTN", ""}, {"LN_FD", "x"}});
    std::string record;
    EXPECT_TRUE(BuildExportRecord(tarvo, layout, record, &store));
    // These 18 characters are followed by 1239 blanks, and the three end characters bring the
    // record to 1260, although DATA_END has no stored text.
    std::string expected = "B220050307007ABC  ";
    expected.resize(1257, ' ');
    expected += "%\r\n";
    EXPECT_EQ(record, expected);
    EXPECT_EQ(testing::itemOf(*layout, "T")->data, "ABC  ");
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(RecordBuilderTest, AFieldOfTheWrongWidthIsToldAndTheRecordFails)
{
    // The four characters of " abc" stay whole in three columns, so the record comes out at 1261
    // instead of 1260. The build still runs to its end, and the field's message precedes the one
    // for the whole record.
    auto layout = layoutOf({field("T", 3)});
    auto tarvo = row({{"REC_ID", "B2"}, {"kesht", " abc"}, {"FILLER_END", ""}, {"DATA_END", ""}, {"CRG_RTN", ""},
                      {"LN_FD", ""}});
    responder.answer(Answer::Ok).answer(Answer::Ok);
    std::string record;
    EXPECT_FALSE(BuildExportRecord(tarvo, layout, record, nullptr));
    EXPECT_EQ(record.size(), 1261u);
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].text, "The length of the data is too long.(kesht)");
    EXPECT_EQ(responder.shown()[1].text, "The build of the export string failed.(1001-00002, Ames)");
}

TEST_F(RecordBuilderTest, AValueTooLongStopsTheBuild)
{
    auto layout = layoutOf({field("T", 5), field("U", 2)});
    // Shows that the build ended at T, whose six characters do not fit five columns: U is not
    // reached and keeps this text.
    testing::itemOf(*layout, "U")->data = "old";
    auto tarvo = row({{"REC_ID", "B2"}, {"kesht", "abcdef"}, {"keshu", "x"}, {"FILLER_END", ""}, {"DATA_END", ""},
                      {"CRG_RTN", ""}, {"LN_FD", ""}});
    responder.answer(Answer::Ok);
    std::string record;
    EXPECT_FALSE(BuildExportRecord(tarvo, layout, record, nullptr));
    EXPECT_EQ(record, "B2");
    EXPECT_EQ(testing::itemOf(*layout, "U")->data, "old");
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, "The build of the export string failed.(1001-00002, Ames)");
}

TEST_F(RecordBuilderTest, AMissingColumnStopsTheBuild)
{
    auto layout = layoutOf({field("T", 5)});
    auto tarvo = row({{"REC_ID", "B2"}});
    responder.answer(Answer::Ok);
    std::string record;
    EXPECT_FALSE(BuildExportRecord(tarvo, layout, record, nullptr));
    EXPECT_EQ(record, "B2");
}

TEST_F(RecordBuilderTest, SilentModeShowsNothing)
{
    auto layout = testing::makeLayout({field("REC_ID", 2).name("REC_ID"), field("T", 3)});
    auto tarvo = row({{"REC_ID", "B2"}, {"kesht", " abc"}});
    // Holds back both messages of the wrong-width case; the result is still false and the record
    // is still written, six characters for five columns.
    libraryState().SilentMode = true;
    std::string record;
    EXPECT_FALSE(BuildExportRecord(tarvo, layout, record, nullptr));
    EXPECT_EQ(record, "B2 abc");
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_TRUE(libraryState().silencedMessages.empty()) << "the builder's messages are not findings";
}

} // namespace
} // namespace validation
