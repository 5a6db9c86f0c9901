/*
 * Tests the loaders that turn dictionary tables into record, header and trailer layouts. Each test
 * writes its rows to a dictionary in a temporary folder, calls a loader and looks at the resulting
 * items or at the messages the responder recorded. A load that fails shows a message instead of
 * throwing, so such tests queue an Ok answer before the call. Record and header loads both keep
 * the rows read before the failure, but treat the collection they are given differently.
 */
#include "validation/RecordLayout.h"

#include "DictionaryFixture.h"
#include "LayoutFixture.h"

#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

namespace validation {
namespace {

using platform::automation::Collection;
using testing::Dictionary;
using testing::LayoutRow;
using testing::TempFolder;

using platform::ui::Answer;
using platform::ui::Responder;

// The order of the members matters: the folder has to exist before the dictionary is created in
// it, and since members are destroyed in reverse, the dictionary goes before its folder does.
class LayoutLoadTest : public ::testing::Test {
protected:
    Responder responder;
    TempFolder folder;
    Dictionary dictionary{folder / "KESHDICT.MDB"};

    std::string path() const { return dictionary.path().string(); }
};

// The widths come out as 2, 1, 1, 2, 3, 0 and 1, so the fields start at columns 1, 3, 4, 5, 7, 10
// and 10. One wrong width or a changed row order shifts the columns that follow.
TEST_F(LayoutLoadTest, LoadsTheFieldsInExportOrderWithTheirColumns)
{
    dictionary.addField({.location = "rec_id", .fieldname = "REC_ID", .len = "2", .type = "TEXT"});
    dictionary.addField({.location = " 9a ", .fieldname = "kesh9", .len = "1", .type = "CHECKLIST", .checklistcnt = "2",
                         .edittype = "5", .pcfile = "KESH", .range = "0,1", .picture = "9(1)", .statusX = "I",
                         .statusAdm = ""});
    // Shares the field name kesh9 with the row before. Both load, because the key is the location
    // and not the field name.
    dictionary.addField({.location = "9F", .fieldname = "kesh9", .len = "1", .type = "CHECKLIST", .checklistcnt = "1",
                         .edittype = "5"});
    // The type has blanks around it and still counts as COUNT, which turns the stored edit type 1
    // into 7.
    dictionary.addField({.location = "52BA", .fieldname = "kesh52ba", .len = "2.5", .type = " COUNT ", .edittype = "1",
                         .pcfile = "KESHS1"});
    // The lower-case type does not match COUNT, so the stored edit type 2 stays. The width is read
    // from the leading digits of "3abc".
    dictionary.addField({.location = "52CA", .fieldname = "kesh52ca", .len = "3abc", .type = "count", .edittype = "2"});
    dictionary.addField({.location = "Z", .fieldname = "keshz", .len = "none", .type = "TEXT"});
    dictionary.addField({.location = "DATA_END", .fieldname = "DATA_END", .len = "1", .type = "TEXT"});

    Collection layout;
    LoadRecordLayout(layout, path(), "");
    ASSERT_EQ(layout.Count(), 7);
    const auto first = testing::itemAt(layout, 1);
    EXPECT_EQ(first->location, "REC_ID");
    EXPECT_EQ(first->StartPos, 1);
    EXPECT_EQ(first->EndPos, 2);
    // The stored location " 9a " is trimmed and put in upper case before it serves as key and as
    // location.
    const auto option = testing::itemOf(layout, "9A");
    EXPECT_EQ(option->location, "9A");
    EXPECT_EQ(option->ExportOrder, 2);
    EXPECT_EQ(option->StartPos, 3);
    EXPECT_EQ(option->checklistcnt, 2);
    EXPECT_EQ(option->fieldname, "kesh9");
    EXPECT_EQ(option->fld_type, "CHECKLIST");
    EXPECT_EQ(option->range, "0,1");
    EXPECT_EQ(option->TARVOpict, "9(1)");
    EXPECT_EQ(option->status_x, "I");
    // The description keeps the blanks and the lower case that the location lost.
    EXPECT_EQ(option->form_desc, "Item  9a ");
    EXPECT_EQ(option->edittype, 5);
    EXPECT_EQ(option->PCFile, "KESH");
    EXPECT_EQ(option->skipme, "");
    EXPECT_EQ(option->data, "");
    const auto count = testing::itemOf(layout, "52BA");
    EXPECT_EQ(count->edittype, 7) << "a COUNT field is a number";
    EXPECT_EQ(count->length, 2) << "2.5 rounds to even";
    EXPECT_EQ(count->PCFile, "KESHS1");
    const auto lowerCount = testing::itemOf(layout, "52CA");
    EXPECT_EQ(lowerCount->edittype, 2);
    EXPECT_EQ(lowerCount->length, 3);
    EXPECT_EQ(lowerCount->StartPos, 7);
    const auto noWidth = testing::itemOf(layout, "Z");
    EXPECT_EQ(noWidth->length, 0);
    EXPECT_EQ(noWidth->StartPos, 10);
    // A width that is not a number counts as 0, so the end is 10 + 0 - 1 = 9 and DATA_END starts
    // at the same column 10.
    EXPECT_EQ(noWidth->EndPos, 9);
    EXPECT_EQ(testing::itemOf(layout, "DATA_END")->StartPos, 10);
}

// The row has type COUNT and edit type 4, and the view passes the edit type on. The result of 0
// shows that with a named source neither the stored value nor the 7 of a COUNT field is set, while
// the width is still read.
TEST_F(LayoutLoadTest, NamedSourceLeavesEditTypeAndStorageEmpty)
{
    dictionary.addField({.location = "A", .fieldname = "kesha", .len = "3", .type = "COUNT", .edittype = "4"});
    dictionary.database().Execute(
        "CREATE VIEW layoutview AS SELECT d.*, m.fieldname AS \"master.fieldname\", m.edittype, m.PCFile FROM KESH_d100 d "
        "JOIN MASTER m ON d.fieldname = m.fieldname");
    Collection layout;
    LoadRecordLayout(layout, path(), "layoutview");
    ASSERT_EQ(layout.Count(), 1);
    EXPECT_EQ(testing::itemAt(layout, 1)->edittype, 0);
    EXPECT_EQ(testing::itemAt(layout, 1)->PCFile, "");
    EXPECT_EQ(testing::itemAt(layout, 1)->length, 3);
}

// One way for a load to fail: the row that is placed second, between two good ones.
struct StopCase {
    std::string name;
    LayoutRow second;
};

// GoogleTest finds this function by its name and argument type and prints the case's name with a
// failure, instead of the bytes of the struct.
void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayoutLoadStopTest : public LayoutLoadTest, public ::testing::WithParamInterface<StopCase> {};

// The third row is valid on purpose: a count of 1 shows that the load ends at the failing row and
// does not skip it and carry on with C.
TEST_P(LayoutLoadStopTest, StopsAtTheFailingRowKeepingTheRowsBefore)
{
    dictionary.addField({.location = "A", .fieldname = "kesha", .len = "2", .type = "TEXT"});
    dictionary.addField(GetParam().second);
    dictionary.addField({.location = "C", .fieldname = "keshc", .len = "2", .type = "TEXT"});
    // The answer is queued first because the message is shown, and needs its answer, while the
    // loader is still running.
    responder.answer(Answer::Ok);
    Collection layout;
    LoadRecordLayout(layout, path(), "");
    ASSERT_EQ(layout.Count(), 1);
    EXPECT_EQ(testing::itemAt(layout, 1)->location, "A");
    ASSERT_EQ(responder.shown().size(), 1u) << "the failure is shown once";
    EXPECT_EQ(responder.shown()[0].title, "Warning");
}

// The location " a " becomes "A" after trimming and upper-casing and so meets the key of the first
// row. The other cases each put "<null>" in one column that must have a value. The case names
// become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutLoadStopTest,
    ::testing::Values(StopCase{"DuplicateLocation", {.location = " a ", .fieldname = "keshb", .len = "2"}},
                      StopCase{"EmptyChecklistPosition", {.location = "B", .fieldname = "keshb", .len = "2", .checklistcnt = "<null>"}},
                      StopCase{"EmptyEditType", {.location = "B", .fieldname = "keshb", .len = "2", .edittype = "<null>"}},
                      StopCase{"EmptyStorageTable", {.location = "B", .fieldname = "keshb", .len = "2", .pcfile = "<null>"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(LayoutLoadTest, AMissingDictionaryLoadsNothing)
{
    responder.answer(Answer::Ok);
    Collection layout;
    // The folder exists and only the file is missing; the message quotes the path just as it was
    // passed in.
    const std::string missing = (folder / "NOWHERE.MDB").string();
    LoadRecordLayout(layout, missing, "");
    EXPECT_EQ(layout.Count(), 0);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, "Could not find file '" + missing + "'.");
}

TEST_F(LayoutLoadTest, ADuplicateLocationShowsTheCollectionsOwnDescription)
{
    dictionary.addField({.location = "A", .fieldname = "kesha", .len = "2", .type = "TEXT"});
    // Differs from the first location only in case, which is enough to clash. The text shown is
    // the one the collection gives for the duplicate key, without the row or the location.
    dictionary.addField({.location = "a", .fieldname = "keshb", .len = "2", .type = "TEXT"});
    responder.answer(Answer::Ok);
    Collection layout;
    LoadRecordLayout(layout, path(), "");
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, "This key is already associated with an element of this collection");
}

TEST_F(LayoutLoadTest, TheDictionaryIsFoundWithoutRegardToCase)
{
    dictionary.addField({.location = "A", .fieldname = "kesha", .len = "2", .type = "TEXT"});
    Collection layout;
    // The fixture created the file as KESHDICT.MDB. Where file names are case-sensitive, opening
    // the given path as it stands would not find it.
    LoadRecordLayout(layout, (folder / "KESHdict.mdb").string(), "");
    EXPECT_EQ(layout.Count(), 1);
}

TEST_F(LayoutLoadTest, LoadingTwiceMeetsTheFirstLoadAtItsFirstRow)
{
    dictionary.addField({.location = "A", .fieldname = "kesha", .len = "2", .type = "TEXT"});
    dictionary.addField({.location = "B", .fieldname = "keshb", .len = "2", .type = "TEXT"});
    responder.answer(Answer::Ok);
    Collection layout;
    LoadRecordLayout(layout, path(), "");
    // The loader adds to the collection it gets and does not empty it. The second load therefore
    // fails on A at once and never comes to B, which leaves two items and one message.
    LoadRecordLayout(layout, path(), "");
    EXPECT_EQ(layout.Count(), 2);
    EXPECT_EQ(responder.shown().size(), 1u);
}

// The flag picks the table: true reads KESH_h100, false KESH_t100. Start columns are running sums
// of the widths, so FAC_ID starts at 1 + 2 = 3 and FILLER1 at 1 + 2 + 6 = 9. The lower-case rec_id
// is stored as REC_ID.
TEST_F(LayoutLoadTest, HeaderAndTrailerLayouts)
{
    dictionary.addHeaderField("KESH_h100", {"rec_id", "2"});
    dictionary.addHeaderField("KESH_h100", {"FAC_ID", "16"});
    dictionary.addHeaderField("KESH_t100", {"REC_ID", "2"});
    dictionary.addHeaderField("KESH_t100", {"TOT_REC", "6"});
    dictionary.addHeaderField("KESH_t100", {"FILLER1", "1249"});

    std::shared_ptr<Collection> header;
    std::shared_ptr<Collection> trailer;
    LoadHeaderTrailerLayout(path(), header, true);
    LoadHeaderTrailerLayout(path(), trailer, false);
    ASSERT_EQ(header->Count(), 2);
    ASSERT_EQ(trailer->Count(), 3);
    const auto facility = header->Item("FAC_ID").objectAs<clsHeaderTrailer>();
    EXPECT_EQ(facility->start_pos, 3);
    EXPECT_EQ(facility->TARVOlen, 16);
    EXPECT_EQ(header->Item(1).objectAs<clsHeaderTrailer>()->location, "REC_ID");
    EXPECT_EQ(trailer->Item("FILLER1").objectAs<clsHeaderTrailer>()->start_pos, 9);
}

// This loader takes the pointer by reference and puts a new collection in it, unlike
// LoadRecordLayout, which fills the one it is given. A second owner of the old collection still
// sees its single entry, and the new one holds just REC_ID, the row before the empty width.
TEST_F(LayoutLoadTest, HeaderLoadReplacesTheCollectionAndStopsAtAnEmptyWidth)
{
    dictionary.addHeaderField("KESH_h100", {"REC_ID", "2"});
    dictionary.addHeaderField("KESH_h100", {"FAC_ID", "<null>"});
    auto earlier = std::make_shared<Collection>();
    earlier->Add(platform::automation::Variant("kept"));
    std::shared_ptr<Collection> header = earlier;
    responder.answer(Answer::Ok);
    LoadHeaderTrailerLayout(path(), header, true);
    EXPECT_NE(header, earlier);
    EXPECT_EQ(header->Count(), 1);
    EXPECT_EQ(earlier->Count(), 1);
}

TEST_F(LayoutLoadTest, HeaderLoadThatCannotStartLeavesTheCollection)
{
    auto earlier = std::make_shared<Collection>();
    std::shared_ptr<Collection> header = earlier;
    // Two answers, one for each of the two failing loads below.
    responder.answer(Answer::Ok).answer(Answer::Ok);
    LoadHeaderTrailerLayout((folder / "NOWHERE.MDB").string(), header, true);
    EXPECT_EQ(header, earlier);
    // The file can now be opened but the trailer table is gone. In both failures the pointer keeps
    // its old collection, so the replacement happens only once the table can be read.
    dictionary.database().Execute("DROP TABLE KESH_t100");
    LoadHeaderTrailerLayout(path(), header, false);
    EXPECT_EQ(header, earlier);
}

} // namespace
} // namespace validation
