// An assessment row to its record and an imported record back into a row, on the module's own
// layout and a data store made by the data build.

#include "RecordCodecFixture.h"

#include "platform/dao/Definitions.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace exchangetest {
namespace {

using platform::ui::Answer;

// A date with time of day in the record: 14 characters, YYYYMMDDhhmm and AM or PM.
void asDateTime(clsTARVOVar& item)
{
    // Type, picture and length belong together: eight digits of date, four of time and two letters
    // make 14. A new length moves the columns behind the item, so this is to be applied through
    // respecify.
    item.fld_type = "DATE";
    item.TARVOpict = "YYYYMMDDHHMMAM";
    item.length = 14;
}

// One stored value written into its record field and read back from the record.
struct EdgeCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    std::string name;
    std::string column;                      // the stored value's column
    std::string value;                       // as data entry stores it
    // The same item twice for a single field; a check list runs over several items, such as 9A to
    // 9F.
    std::string first, last;                 // the items whose fields it gives
    std::string written;                     // their text in the record
    // Can differ from the stored value: 434.91 comes back with the leading blank it was given in
    // the record.
    std::string imported;                    // the column of the imported row, "<null>" for Null
    // For fields whose text depends on another column, as the ulcer counts depend on the stage.
    std::map<std::string, std::string> also; // further stored values of the row
    std::function<void(RecordCodecStore&)> layoutChange;
};

// Found by the test library through the argument's namespace; a failure then shows the case's name
// instead of the raw bytes of the struct.
void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case gets a store and a layout of its own, so a changed layout does not reach the next
// case.
class RecordCodecEdgeCases : public RecordCodecStore, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(RecordCodecEdgeCases, WritesTheFieldAndReadsItBack)
{
    const EdgeCase& c = GetParam();
    // Has to come before the row is built, and stays in force for the import, so both directions
    // use the same columns.
    if (c.layoutChange) {
        c.layoutChange(*this);
    }
    auto values = completeAssessment();
    // Set after the complete assessment is filled in, so the case's value replaces the default
    // one.
    values[c.column] = c.value;
    for (const auto& [name, value] : c.also) {
        values[name] = value;
    }
    addAssessment("1001-00001", values);

    const std::string record = build("1001-00001");
    // Stops here when the build was refused: build then returns an empty string, and cutting a
    // span out of it would throw.
    ASSERT_EQ(record.size(), 1260u);
    EXPECT_EQ(span(record, c.first, c.last), c.written);
    // Only the last item's part is compared, its length counted back from the end of the expected
    // text.
    EXPECT_EQ(item(c.last).data, c.written.substr(c.written.size() - static_cast<std::size_t>(item(c.last).length)))
        << "the item keeps the text written for it";

    // Goes into a second row, so the value read back can only come from the record and not from
    // the row it was built from.
    ASSERT_TRUE(import(record, "1001-00002"));
    EXPECT_EQ(column("1001-00002", c.column), c.imported);
    EXPECT_TRUE(boxes.shown().empty());
}

// At three wide the value 5 needs two zeros in front. The end filler takes up the change, so the
// record stays 1260 long.
void numberThreeWide(RecordCodecStore& s)
{
    s.respecify("52BA", [](clsTARVOVar& item) { item.length = 3; });
}
// Lends item 1A to the date and time cases, which store a value such as 03/15/2007 13:05:00 in
// KESH1A.
void facilityNameAsDateTime(RecordCodecStore& s)
{
    s.respecify("1A", asDateTime);
}
// Eight places leave room for the blank in front and one behind: a blank, the six characters of
// 434.91 and a blank.
void diagnosisEightWide(RecordCodecStore& s)
{
    s.respecify("22", [](clsTARVOVar& item) { item.length = 8; });
}

// The record uses a twelve-hour clock: 13:05 is written 0105PM, 00:30 is 1230AM and 12:30 is
// 1230PM; without a time six blanks follow the date. An ulcer count of 00 is left blank while the
// stage is Null or 00, but written with stage 03. A check list stores its last item first, then
// the others from the first on: 101 gives 1 to 9F, 0 to 9A and 1 to 9B, and the rest stay blank.
// An upper-case E code gets no blank in front, a lower-case one does.
INSTANTIATE_TEST_SUITE_P(
    Fields, RecordCodecEdgeCases,
    ::testing::Values(
        EdgeCase{"NumberPaddedWithZeros", "KESH52BA", "5", "52BA", "52BA", "005", "5", {}, numberThreeWide},
        EdgeCase{"CorrectionNumberKept", "CORR_NUM", "01", "CORRECTION_NUM", "CORRECTION_NUM", "01", "01", {}, nullptr},
        EdgeCase{"Date", "KESH12", "03/15/2007", "12", "12", "20070315", "03/15/2007", {}, nullptr},
        EdgeCase{"AfternoonTime", "KESH1A", "03/15/2007 13:05:00", "1A", "1A", "200703150105PM", "03/15/2007 13:05:00",
                 {}, facilityNameAsDateTime},
        EdgeCase{"AfterMidnight", "KESH1A", "03/15/2007 00:30:00", "1A", "1A", "200703151230AM", "03/15/2007 00:30:00",
                 {}, facilityNameAsDateTime},
        EdgeCase{"AfterNoon", "KESH1A", "03/15/2007 12:30:00", "1A", "1A", "200703151230PM", "03/15/2007 12:30:00", {},
                 facilityNameAsDateTime},
        EdgeCase{"DateTimeWithoutTime", "KESH1A", "03/15/2007", "1A", "1A", "20070315      ", "03/15/2007", {},
                 facilityNameAsDateTime},
        EdgeCase{"BirthYearAlone", "KESH6", "  /  /1940", "6", "6", "1940    ", "  /  /1940", {}, nullptr},
        EdgeCase{"DiagnosisGetsALeadingBlank", "KESH22", "434.91", "22", "22", " 434.91 ", " 434.91", {},
                 diagnosisEightWide},
        EdgeCase{"ExternalCauseWithoutBlank", "KESH22", "E880.9", "22", "22", "E880.9  ", "E880.9", {},
                 diagnosisEightWide},
        EdgeCase{"LowerCaseExternalCause", "KESH22", "e880.9", "22", "22", " E880.9 ", " E880.9", {},
                 diagnosisEightWide},
        EdgeCase{"ImpairmentLosesItsSemicolon", "KESH21A", "05.1;", "21A", "21A", "05.1     ", "05.1;", {}, nullptr},
        EdgeCase{"BlankImpairment", "KESH21A", "<null>", "21A", "21A", "         ", "<null>", {}, nullptr},
        EdgeCase{"UlcersWithoutStage", "KESH52FA", "00", "52FA", "52FA", "  ", "<null>", {{"KESH52AA", "<null>"}}, nullptr},
        EdgeCase{"UlcersAtStageZero", "KESH52FA", "00", "52FA", "52FA", "  ", "<null>", {{"KESH52AA", "00"}}, nullptr},
        EdgeCase{"UlcersAtAStage", "KESH52FA", "00", "52FA", "52FA", "00", "0", {{"KESH52AA", "03"}}, nullptr},
        EdgeCase{"UlcersAtDischargeWithoutStage", "KESH52FD", "00", "52FD", "52FD", "  ", "<null>",
                 {{"KESH52AD", "00"}}, nullptr},
        EdgeCase{"CheckList", "KESH9", "101", "9A", "9F", "01   1", "101", {}, nullptr},
        EdgeCase{"Dash", "KESH5A", "-", "5A", "5A", "------------------", "-", {}, nullptr},
        EdgeCase{"LowerCaseText", "KESH5A", "o'neil", "5A", "5A", "O'NEIL            ", "O'NEIL", {}, nullptr},
        EdgeCase{"TheTail", "DATA_END", "x", "DATA_END", "LN_FD", "%\r\n", "<null>", {}, nullptr}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

// One field of an imported record and the column it is stored in.
struct ImportCase {
    std::string name;
    std::string first, last; // the items whose fields are replaced
    // Its own length decides how many characters are replaced; a text shorter than the field
    // leaves the rest as it was built.
    std::string fields;      // their text in the imported record
    std::string column;
    std::string stored; // "<null>" for Null
};

void PrintTo(const ImportCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordCodecImportCases : public RecordCodecStore, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(RecordCodecImportCases, StoresTheField)
{
    const ImportCase& c = GetParam();
    addAssessment("1001-00001", completeAssessment());
    // Starts from a record the builder made, so the replaced field is the only thing that can
    // change the outcome.
    std::string record = build("1001-00001");
    ASSERT_EQ(record.size(), 1260u);
    // StartPos counts from 1, positions in the string from 0.
    const auto from = static_cast<std::size_t>(item(c.first).StartPos - 1);
    // Takes out as many characters as it puts in, so the record keeps its 1260 and every later
    // field its place.
    record.replace(from, c.fields.size(), c.fields);

    ASSERT_TRUE(import(record, "1001-00002"));
    EXPECT_EQ(column("1001-00002", c.column), c.stored);
    EXPECT_TRUE(boxes.shown().empty());
}

// A field full of stars or ampersands is stored as Null, a field full of dashes as one dash. In a
// check list they count singly: &*&*&1 puts the 1 of 9F first and a zero for each of the others,
// giving 100000, and -----1 gives 1-----. A list of zeros alone is Null, while a number field of
// 00 is stored as 0.
INSTANTIATE_TEST_SUITE_P(
    Imports, RecordCodecImportCases,
    ::testing::Values(ImportCase{"Stars", "5A", "5A", "******************", "KESH5A", "<null>"},
                      ImportCase{"Ampersands", "5A", "5A", "&&&&&&&&&&&&&&&&&&", "KESH5A", "<null>"},
                      ImportCase{"Dashes", "5A", "5A", "------------------", "KESH5A", "-"},
                      ImportCase{"LeadingZerosOfANumber", "52BA", "52BA", "07", "KESH52BA", "7"},
                      ImportCase{"ZeroNumber", "52BA", "52BA", "00", "KESH52BA", "0"},
                      ImportCase{"CheckListStarsAndAmpersandsAreZero", "9A", "9F", "&*&*&1", "KESH9", "100000"},
                      ImportCase{"CheckListWithoutACheck", "9A", "9F", "000000", "KESH9", "<null>"},
                      ImportCase{"CheckListOfDashesIsNoDash", "9A", "9F", "-----1", "KESH9", "1-----"},
                      ImportCase{"CheckListLeftBlank", "9A", "9F", "      ", "KESH9", "<null>"},
                      ImportCase{"MixedCaseTextOfItsWidthKept", "4", "4", "Annabelle Jo", "KESH4", "Annabelle Jo"},
                      ImportCase{"BlankImpairment", "21A", "21A", "         ", "KESH21A", "<null>"},
                      ImportCase{"OtherTextNeverWritten", "OSTREL_OTHR1", "OSTREL_OTHR1", "NOTE", "OSTREL_OTHR1",
                                 "<null>"},
                      ImportCase{"FillerNeverWritten", "FILLER_END", "FILLER_END", "XYZ", "FILLER_END", "<null>"},
                      ImportCase{"PartialBirthDate", "6", "6", "1940    ", "KESH6", "  /  /1940"}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return info.param.name; });

// ---- Record dates --------------------------------------------------------------------------

TEST(RecordCodecDates, RecordDatesInTheStoredForm)
{
    // date_format gets nothing but the text, so the day it falls back on comes from the clock.
    // Fixing it makes that day 05/02/2024 in every run.
    platform::clock::FixedClock clock(QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
    // Hours go from twelve to twenty-four: 1130pm is 11 + 12 = 23:30, in either case of the
    // letters, and 1230AM is 00:30. Four digits and four blanks keep the year alone. Text that is
    // empty, one digit short or written with dashes gives today.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"20070315", "03/15/2007"},
        {"200703150105PM", "03/15/2007 13:05:00"},
        {"200703151230AM", "03/15/2007 00:30:00"},
        {"200703151230PM", "03/15/2007 12:30:00"},
        {"200703151130pm", "03/15/2007 23:30:00"},
        {"200703150915AM", "03/15/2007 09:15:00"},
        {"20070315      ", "03/15/2007"},
        {"1940    ", "  /  /1940"},
        {"", "05/02/2024"},
        {"2007031", "05/02/2024"},
        {"2007-03-15", "05/02/2024"},
    };
    for (const auto& [value, stored] : cases) {
        EXPECT_EQ(exchange::date_format(value), stored) << "'" << value << "'";
    }
}

// ---- Whole rows --------------------------------------------------------------------------------

class RecordCodecRows : public RecordCodecStore {
protected:
    // A complete assessment with a date, an E code and a dash among its values.
    std::map<std::string, std::string> assessmentWithValuesOfEveryForm()
    {
        // Dates, E codes and dashes are the values most likely to change form between row and
        // record, which makes them worth sending both ways.
        auto values = completeAssessment();
        values["KESH43A"] = "04/01/2005";
        values["KESH24B"] = "E880.9";
        values["KESH52FD"] = "-";
        return values;
    }

    // The record of a stored assessment whose first name is one character wider than its column.
    std::string recordWithANameTooWide()
    {
        // The record is built while the layout still has its normal widths. Widening the item
        // first would make the builder write the wider field itself, padded from the stored name.
        addAssessment("1001-00001", completeAssessment());
        std::string record = build("1001-00001");
        respecify("4", [](clsTARVOVar& each) { each.length = 13; }); // the column holds 12
        // Puts 13 characters in place of 12, which matches the widened item but makes the record
        // one too long. The item's own start has not moved, since only the columns behind it do.
        record.replace(static_cast<std::size_t>(item("4").StartPos - 1), 12, "ANNABELLEJOSE");
        // Takes the extra character out of the end filler, which respecify has shortened by one,
        // so the record is 1260 long again and fits the new layout.
        record.erase(static_cast<std::size_t>(item("FILLER_END").StartPos - 1), 1);
        return record;
    }
};

TEST_F(RecordCodecRows, ARowBuiltImportedAndBuiltAgainGivesTheSameBytes)
{
    auto values = assessmentWithValuesOfEveryForm();
    addAssessment("1001-00001", values);
    const std::string first = build("1001-00001");
    ASSERT_EQ(first.size(), 1260u);

    ASSERT_TRUE(import(first, "1001-00002"));
    // Beside the single columns the row keeps the record text itself, 1258 characters and a line
    // end.
    EXPECT_EQ(column("1001-00002", "keshexprt"), first.substr(0, 1258) + "\r\n");
    // The two rows differ in their QID and still give the same bytes, so the key is no part of the
    // record.
    EXPECT_EQ(build("1001-00002"), first);
    EXPECT_TRUE(boxes.shown().empty());
}

// Errors outweigh the exported flag: with errors the status is 0 and the completion mark stays
// Null, whichever way the flag is set. Without errors the flag chooses between 3 and 5.
TEST_F(RecordCodecRows, StatusesOfAnImportedRecord)
{
    addAssessment("1001-00001", completeAssessment());
    const std::string record = build("1001-00001");
    ASSERT_EQ(record.size(), 1260u);
    struct Case {
        bool hasErrors, exported;
        std::string actionrs, adm_comp;
    };
    int n = 2;
    for (const Case& c : {Case{false, false, "5", "Y"}, Case{false, true, "3", "Y"}, Case{true, true, "0", "<null>"},
                          Case{true, false, "0", "<null>"}}) {
        // Row 1 is the source, so the imported rows are numbered from 2; each needs a key of its
        // own.
        const std::string qid = "1001-0000" + std::to_string(n++);
        ASSERT_TRUE(import(record, qid, c.hasErrors, c.exported));
        EXPECT_EQ(column(qid, "actionrs"), c.actionrs) << qid;
        EXPECT_EQ(column(qid, "adm_comp"), c.adm_comp) << qid;
        EXPECT_EQ(column(qid, "KESHsysdt"), "03/03/2005") << "the assessment reference date";
        EXPECT_EQ(column(qid, "KESH5A"), "AMES");
    }
}

TEST_F(RecordCodecRows, AnInactivationWritesOnlyItsStatusAndDate)
{
    addAssessment("1001-00001", completeAssessment());
    const std::string record = build("1001-00001");
    // The flags are, in order: no errors, exported, inactivation only. The last one limits the
    // write to the status columns and the date.
    ASSERT_TRUE(import(record, "1001-00002", false, true, true));
    EXPECT_EQ(column("1001-00002", "actionrs"), "3");
    EXPECT_EQ(column("1001-00002", "adm_comp"), "Y");
    EXPECT_EQ(column("1001-00002", "KESHsysdt"), "03/03/2005");
    // The record holds values for these items, so Null shows that they were left out on purpose
    // and not that there was nothing to write.
    for (const char* untouched : {"keshexprt", "KESH5A", "KESH12", "REC_ID", "CORR_NUM"}) {
        EXPECT_EQ(column("1001-00002", untouched), "<null>") << untouched;
    }
}

TEST_F(RecordCodecRows, AnAssessmentDateThatIsNoDateGivesToday)
{
    // Has to be set before the imports, which take their replacement date from this clock.
    clock.setNow(QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
    addAssessment("1001-00001", completeAssessment());
    std::string record = build("1001-00001");
    int n = 2;
    // Letters among the digits, an empty date, and eight digits that name a day February does not
    // have: the form alone is not enough.
    for (const std::string date : {"2007AB15", "        ", "20070230"}) {
        // Each date is as wide as the one it replaces, so the same record can be used again in the
        // next round.
        record.replace(static_cast<std::size_t>(item("13").StartPos - 1), 8, date);
        const std::string qid = "1001-0000" + std::to_string(n++);
        ASSERT_TRUE(import(record, qid)) << date;
        EXPECT_EQ(column(qid, "KESHsysdt"), "05/02/2024") << date;
    }
}

TEST_F(RecordCodecRows, OnlyItemsStoredInTheAssessmentTableAreWritten)
{
    addAssessment("1001-00001", completeAssessment());
    const std::string record = build("1001-00001");
    // Changed after the build, so the record still carries the name and only the writing can leave
    // it out.
    item("5A").PCFile = "KESH_2";
    // Blanks around the table name do not matter: the item still counts as stored in KESH.
    item("4").PCFile = " KESH ";
    ASSERT_TRUE(import(record, "1001-00002"));
    EXPECT_EQ(column("1001-00002", "KESH5A"), "<null>");
    EXPECT_EQ(column("1001-00002", "KESH4"), "ANN");
}

TEST_F(RecordCodecRows, ARowJustAddedIsWrittenAndSaved)
{
    addAssessment("1001-00001", completeAssessment());
    const std::string record = build("1001-00001");
    // Split by hand here, because the import helper would first add the row that this test wants
    // to add itself.
    validation::LayoutView view(layout);
    validation::splitRecord(record.substr(0, 1258), view, false);
    // No row has this key yet. The recordset opens empty and serves only to add one.
    dao::Recordset rows = store.OpenRecordset("SELECT * FROM KESH WHERE QID = '1001-00002'", dao::dbOpenDynaset);
    rows.AddNew();
    rows.Fields("QID") = dao::Variant("1001-00002");
    rows.Fields("REABSTRA") = dao::Variant("0");
    // The test never saves the row itself, so the writer has to. Reading it back through a new
    // recordset in the next check proves that it did.
    ASSERT_TRUE(exchange::build_TARVO_import_data_from_rset(record.substr(0, 1258), rows, layout, false, true, false));
    EXPECT_EQ(build("1001-00002"), record);
}

// One writer for many rows finds their columns again when a row has its columns in another order.
TEST_F(RecordCodecRows, OneWriterWritesRowsOfEveryShapeIntoTheirOwnColumns)
{
    addAssessment("1001-00001", completeAssessment());
    const std::string record = build("1001-00001");
    const std::string line = record.substr(0, 1258);
    validation::LayoutView view(layout);
    validation::splitRecord(line, view, false);
    // One writer for all three rows: what it remembers about the columns of one row must not be
    // used for a row of another shape.
    exchange::ImportRecordWriter writer(layout);
    std::string columns;
    for (const dao::FieldDef& field : store.TableDefs("KESH").fields) {
        // Puts each name in front of those before it, so the list names the table's columns in
        // reverse order.
        columns = dao::quoteName(field.name) + (columns.empty() ? "" : ", ") + columns;
    }
    // The plain order comes again at the end, so the writer has to find its columns anew twice,
    // also when it returns to an order it has seen.
    const std::vector<std::string> selects{"SELECT * FROM KESH WHERE QID = ?", "SELECT " + columns + " FROM KESH WHERE QID = ?",
                                           "SELECT * FROM KESH WHERE QID = ?"};
    int n = 2;
    for (const std::string& select : selects) {
        const std::string qid = "1001-0000" + std::to_string(n++);
        addRow(qid);
        dao::Recordset row = store.OpenRecordset(select, dao::dbOpenDynaset, {qid});
        ASSERT_TRUE(writer.write(line, row, false, true, false)) << select;
        EXPECT_EQ(build(qid), record) << select;
    }
}

// Every column of a row but its key, as "name=value".
std::vector<std::string> storedColumns(dao::Database& store, const std::string& qid)
{
    std::vector<std::string> columns;
    dao::Recordset row = store.OpenRecordset("SELECT * FROM KESH WHERE QID = ?", dao::dbOpenSnapshot, {qid});
    // A key without a row gives an empty list, so two missing rows would compare as equal; callers
    // have to check the size.
    for (int index = 0; !row.EOF_() && index < row.FieldCount(); ++index) {
        // Left out because the rows being compared always differ in their key.
        if (row.Fields(index).Name() != "QID") {
            const dao::Variant value = row.Fields(index).Value();
            columns.push_back(row.Fields(index).Name() + "=" + (value.isNull() ? "<null>" : value.toString()));
        }
    }
    return columns;
}

// The import writes the row it has just added by its key, without reading it: the row must hold
// what writing it through a recordset in edit gives, column for column.
TEST_F(RecordCodecRows, ARowWrittenByItsKeyHoldsWhatTheEditedRowHolds)
{
    auto values = assessmentWithValuesOfEveryForm();
    // A check list joins several items in one column, so it is added to the values that take a
    // path of their own.
    values["KESH9"] = "101";
    addAssessment("1001-00001", values);
    const std::string line = build("1001-00001").substr(0, 1258);
    // Kept for all six rounds. The last round repeats the first after two inactivations, which
    // shows that they leave nothing behind in the writer.
    exchange::ImportRecordWriter writer(layout);
    struct Case {
        bool hasErrors, exported, inactivation;
    };
    // Each round uses two keys, from 10 and 11 up to 20 and 21, so the number keeps its two digits
    // and the key its length.
    int n = 10;
    for (const Case& c : {Case{false, false, false}, Case{false, true, false}, Case{true, true, false},
                          Case{false, true, true}, Case{true, false, true}, Case{false, false, false}}) {
        const std::string edited = "1001-000" + std::to_string(n++);
        const std::string written = "1001-000" + std::to_string(n++);
        // The reference row, written through a recordset. This call also splits the line into the
        // layout that the writer below works on.
        ASSERT_TRUE(import(line, edited, c.hasErrors, c.exported, c.inactivation));
        addRow(written);
        ASSERT_TRUE(writer.writeStored(line, store, written, c.hasErrors, c.exported, c.inactivation)) << written;
        const std::vector<std::string> stored = storedColumns(store, written);
        EXPECT_EQ(stored, storedColumns(store, edited)) << written;
        // Guards the comparison above, which two empty lists would pass as well.
        EXPECT_GT(stored.size(), 200u);
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(RecordCodecRows, ARowWrittenByItsKeyWithAValueTooWideNamesTheItemAndStaysAsItWas)
{
    const std::string record = recordWithANameTooWide();
    const std::string line = record.substr(0, 1258);
    validation::LayoutView view(layout);
    validation::splitRecord(line, view, false);
    addRow("1001-00002");
    // Taken after the row is added, so the later comparison covers every column and would show a
    // row written in part.
    const std::vector<std::string> before = storedColumns(store, "1001-00002");
    boxes.answer(Answer::Ok);
    exchange::ImportRecordWriter writer(layout);
    EXPECT_FALSE(writer.writeStored(line, store, "1001-00002", false, false, false));
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The message is just the name of the item whose value did not fit.
    EXPECT_EQ(boxes.shown()[0].text, "KESH4");
    EXPECT_EQ(storedColumns(store, "1001-00002"), before);
    // A key without a row also gives false, but without a message: the count of shown boxes stays
    // at 1.
    EXPECT_FALSE(writer.writeStored(line.substr(0, 100), store, "1001-00009", false, false, true))
        << "no row of the key";
    EXPECT_EQ(boxes.shown().size(), 1u);
}

// ---- Messages ----------------------------------------------------------------------------------

TEST_F(RecordCodecRows, AFieldOfTheWrongWidthIsToldAndTheRecordFails)
{
    auto values = completeAssessment();
    // With its blank the value has ten characters for a field of nine, so the finished record is
    // 1260 + 1 = 1261 long.
    values["KESH21A"] = " 12345678X"; // nine characters after the blank: as long as its field
    addAssessment("1001-00001", values);
    // Two messages are expected: one for the width of the field and, when the build has reached
    // the end, one for the record as a whole.
    boxes.answer(Answer::Ok).answer(Answer::Ok);
    dao::Recordset row = rowOf("1001-00001");
    std::string record;
    // Called directly, because the build helper returns an empty string on failure and would hide
    // how far the record got.
    EXPECT_FALSE(exchange::build_TARVO_export_string(row, layout, record));
    EXPECT_EQ(record.size(), 1261u) << "the build goes on after the wrong width";
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "The length of the data is too long.(KESH21A)");
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(boxes.shown()[1].text, "The build of the export string failed.(1001-00001, Ames)");
    EXPECT_EQ(boxes.shown()[1].title, "Warning");
}

TEST_F(RecordCodecRows, AValueTooLongForItsFieldEndsTheBuild)
{
    auto values = completeAssessment();
    // Ten characters without a leading blank. Unlike the value in the test before, this one stops
    // the build at once, and only the closing message is shown.
    values["KESH21A"] = "1234567890";
    addAssessment("1001-00001", values);
    boxes.answer(Answer::Ok);
    dao::Recordset row = rowOf("1001-00001");
    std::string record;
    EXPECT_FALSE(exchange::build_TARVO_export_string(row, layout, record));
    // StartPos counts from 1, so one less is the number of characters in front of the field.
    EXPECT_EQ(record.size(), static_cast<std::size_t>(item("21A").StartPos - 1)) << "nothing after the field";
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The build of the export string failed.(1001-00001, Ames)");
}

TEST_F(RecordCodecRows, ARowWithoutAColumnOfTheLayoutFails)
{
    addAssessment("1001-00001", completeAssessment());
    boxes.answer(Answer::Ok);
    // REC_ID supplies the B2 at the start of the record; the build stops at the next item, whose
    // column is not selected. QID and KESH5A are there because the message names the row by them.
    dao::Recordset row = store.OpenRecordset("SELECT QID, REC_ID, KESH5A FROM KESH", dao::dbOpenSnapshot);
    std::string record;
    EXPECT_FALSE(exchange::build_TARVO_export_string(row, layout, record));
    EXPECT_EQ(record, "B2");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The build of the export string failed.(1001-00001, Ames)");
}

TEST_F(RecordCodecRows, AnImportedValueWiderThanItsColumnNamesTheItemAndSavesNothing)
{
    const std::string record = recordWithANameTooWide();
    boxes.answer(Answer::Ok);
    // The helper has added the row before the write fails, so the row exists and can be looked at
    // below.
    EXPECT_FALSE(import(record, "1001-00002"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "KESH4");
    EXPECT_EQ(column("1001-00002", "actionrs"), "<null>") << "the row is left unsaved";
    // This value would have fitted its column. It is missing as well because the row is saved as a
    // whole or not at all.
    EXPECT_EQ(column("1001-00002", "KESH5A"), "<null>");
}

} // namespace
} // namespace exchangetest
