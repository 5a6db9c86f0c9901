// The assessment data entry report: one value's lines by edit type, and the whole report over
// assessments of a data-build installation.

#include <gmock/gmock.h>

#include "SubmissionFixture.h"

#include "dictionary/desgeneral.h"
#include "exchange/DataEntryReport.h"

#include "platform/automation/CaseFold.h"

#include <filesystem>

namespace exchangetest {
namespace {

using exchange::ReportField;

// Compares the report's lines, character by character, with padded text. The report code appends
// to ReportLines in the shared shell state; the fixtures set that list to a single blank element,
// and the tests read from index 1 to pass over it. A table of cases drives the formatter for one
// value at a time, while the later tests run whole reports or multiple-record listings over a
// stored assessment and dictionary tables that they alter first. Any second listing within a test
// needs the list reset, or the earlier lines would be compared too.
std::vector<std::string> linesFrom(std::size_t first)
{
    std::vector<std::string> lines;
    const auto& all = shell::shellState().ReportLines;
    for (std::size_t index = first; index < all.size(); ++index) {
        lines.push_back(all[index].line);
    }
    return lines;
}

std::string blanks(std::size_t count)
{
    return std::string(count, ' ');
}

// One row of the case table. For pick lists, fielddata holds the captions and fieldvalue the
// codes, both ended by semicolons and matched by position; value is what the assessment stores.
struct ValueCase {
    const char* name;
    std::int32_t edittype;
    const char* fielddata;
    const char* fieldvalue;
    std::string value;
    std::int32_t indent;
    std::vector<std::string> expected;
};

class DataEntryReportValue : public ::testing::TestWithParam<ValueCase> {
protected:
    // The shell state outlives a single test, so the list is replaced here and lines of the
    // previous case cannot reach the next comparison.
    void SetUp() override { shell::shellState().ReportLines = {shell::ReportLine{}}; }
};

// The label column is 41 wide and an indent is taken from inside it: with indent 2 the two blanks
// are part of the 41, so the colon stays in the same place.
const std::string label41 = shell::pad_right("Mode", 41);
const std::string indentedLabel = shell::pad_right("  Mode", 41);

// Code "2" is second in "1;2;3;", so the second caption, Wheelchair, prints in 22 columns. A
// 25-character caption does not fit there and moves to a line of its own, as does a plain value of
// 23. Check list "101" is read against the captions from the end: its first 1 is Four, the 0 is
// Three, the last 1 is Two, and One has no position. In the picture text, what stands from "!!!"
// to "<<<" is dropped. A label without a value beside it is followed by 24 blanks, 65 columns in
// total.
const ValueCase valueCases[] = {
    {"PickOneSecondCode", 1, "Walk;Wheelchair;Both;", "1;2;3;", "2", 0, {label41 + ": " + shell::pad_right("Wheelchair", 22)}},
    {"PickOneNoMatchPrintsItself", 1, "Walk;Wheelchair;", "1;2;", "7", 0, {label41 + ": " + shell::pad_right("7", 22)}},
    {"PickOneLongCaption", 1, "A caption of twenty-three;", "1;", "1", 0,
     {label41 + blanks(24), blanks(10) + ": " + shell::pad_right("A caption of twenty-three", 53)}},
    {"CheckListFirstPositionIsTheLastCaption", 2, "One;Two;Three;Four;", "", "101", 0,
     {label41 + blanks(24), blanks(10) + ": " + shell::pad_right("Four", 53), blanks(10) + ": " + shell::pad_right("Two", 53)}},
    {"MultipleNumbers", 31, "Left;Right;", "", "3;4;", 0,
     {label41 + blanks(24), blanks(11) + ": " + shell::pad_right("Left=3", 53), blanks(11) + ": " + shell::pad_right("Right=4", 53)}},
    {"ExternalListUtd", 39, "codes.mdb;CODES;DESC;CODE;", "", "-", 0, {label41 + blanks(24), blanks(10) + ": " + shell::pad_right("UTD", 53)}},
    {"PictureBetweenLines", 33, "", "", "first!!!skipped<<<second", 0,
     {label41 + blanks(24), std::string(67, '_'), shell::pad_right("first", 65), shell::pad_right("second", 65), std::string(67, '_')}},
    {"MedicationListHasNoIndent", 3, "", "", "", 2, {label41 + ": " + blanks(30)}},
    {"NumberWithUnit", 16, "kg;", "", "70", 0, {shell::pad_right("Mode(kg)", 41) + ": " + shell::pad_right("70", 22)}},
    {"HeadingPrintsNothing", 4, "", "", "", 0, {}},
    {"ImportTextOnlyItsLabel", 30, "", "", "text", 0, {label41 + blanks(24)}},
    {"PlainShort", 18, "", "", "abc", 2, {indentedLabel + ": " + shell::pad_right("abc", 22)}},
    {"PlainOf23MovesToItsOwnLine", 18, "", "", std::string(23, 'x'), 0,
     {label41 + blanks(24), blanks(31) + ": " + shell::pad_right(std::string(23, 'x'), 32)}},
};

TEST_P(DataEntryReportValue, LinesByEditType)
{
    const ValueCase& c = GetParam();
    ReportField field;
    field.edittype = c.edittype;
    field.fielddata = c.fielddata;
    field.fieldvalue = c.fieldvalue;
    // The label comes from the "Mode" argument; the field's own title is left unset.
    exchange::format_report_value(field, c.value, c.indent, "Mode", "");
    EXPECT_EQ(linesFrom(1), c.expected);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(EditTypes, DataEntryReportValue, ::testing::ValuesIn(valueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds the field tables from the dictionary before storing assessment 1-00001, which the tests
// below report on or use as the owner of multiple records.
class DataEntryReport : public SubmissionFixture {
protected:
    DataEntryReport()
    {
        shell::ShellState& state = shell::shellState();
        state.ReportLines = {shell::ReportLine{}};
        std::int16_t flag = 0;
        std::string mode = "N";
        // EXPECT rather than ASSERT, because the fatal form returns from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(dictionary::BuildFieldTables(state.DictionaryDb, state.DataDb, 250, "KESH", flag, mode, false));
        addStored("1-00001", crlf(recordOf("ANN", "AMES", "111223333")), "5", "00",
                  {{"abstraid", "CLERK"}, {"notes", "Seen twice."}, {"screens", "1"}});
    }
    // Each key is an assessment ID followed by a second part, as in "1-00001;0;"; the report
    // heading shows just the ID. The result is false as soon as one key has no row, even when the
    // others are reported.
    bool build(const std::vector<std::string>& keys)
    {
        shell::ShellState& state = shell::shellState();
        return exchange::report_Case_Summary_Mult(keys, state.DataDb, state.DictionaryDb, state.DictionaryDb.Name());
    }
};

TEST_F(DataEntryReport, ABlockPerAssessmentWithItsScreensAndNotes)
{
    ASSERT_TRUE(build({"1-00001;0;"}));
    const std::vector<std::string> lines = linesFrom(1);
    ASSERT_GE(lines.size(), 10U);
    EXPECT_EQ(lines[0], std::string(69, '_'));
    EXPECT_EQ(lines[1], "ASSESSMENT DATA ENTRY REPORT FOR ASSESSMENT ID = 1-00001     ");
    EXPECT_EQ(lines[4], "Data entry user:  " + shell::pad_right("CLERK", 13) + blanks(35));
    EXPECT_THAT(lines, ::testing::Contains(shell::pad_right("NOTES", 66)));
    EXPECT_THAT(lines, ::testing::Contains(shell::pad_right("Seen twice.", 65)));
    EXPECT_EQ(lines.back(), std::string(69, '_'));
    EXPECT_THAT(lines, ::testing::Contains(::testing::HasSubstr(shell::pad_right("AMES", 22))));
    // Screen headings sit between two lines of 67 "_".
    std::size_t headings = 0;
    // The bounds leave out the first and last line, so that index - 1 and index + 1 both exist. A
    // line counts as a heading when rules of 67 enclose it; the block's outer rules are 69 wide
    // and do not match.
    for (std::size_t index = 1; index + 1 < lines.size(); ++index) {
        if (lines[index - 1] == std::string(67, '_') && lines[index + 1] == std::string(67, '_') &&
            lines[index] != shell::pad_right("NOTES", 66)) {
            ++headings;
        }
    }
    EXPECT_GT(headings, 2U);
}

TEST_F(DataEntryReport, AKeyWithoutARowSaysSoAndTheReportGoesOn)
{
    addStored("2-00001", crlf(recordOf("BOB", "BAKER", "222334444")));
    // The first key has no row and the second has one: the result is false, yet the second block
    // still follows.
    EXPECT_FALSE(build({"9-00009;0;", "2-00001;0;"}));
    const std::vector<std::string> lines = linesFrom(1);
    ASSERT_GE(lines.size(), 6U);
    EXPECT_EQ(lines[2], "No data found for this assessment.");
    // The block without data is closed by its own rule, and the next line is the opening rule of
    // the following block, hence two in a row.
    EXPECT_EQ(lines[3], std::string(69, '_'));
    EXPECT_EQ(lines[4], std::string(69, '_'));
    EXPECT_EQ(lines[5], "ASSESSMENT DATA ENTRY REPORT FOR ASSESSMENT ID = 2-00001     ");
}

TEST_F(DataEntryReport, AMissingOptionFileIsToldForBothFolders)
{
    // The file is looked for twice and both messages carry the same path, because the dictionary
    // path passed below also lies in appFolder().
    expectMessages(2);
    ReportField field;
    field.edittype = 39;
    field.fielddata = "NOCODES.MDB;CODES;DESC;CODE;";
    exchange::format_report_value(field, "A1;", 0, "Mode", appFolder() + "KESHDICT.MDB");
    EXPECT_THAT(shownTexts(), ::testing::ElementsAre("Option (External) file " + appFolder() + "NOCODES.MDB does not exist.",
                                                     "Option (External) file " + appFolder() + "NOCODES.MDB does not exist."));
    // The label line is already written when the file turns out to be missing, so it stays, with
    // no value line after it.
    EXPECT_EQ(linesFrom(1), std::vector<std::string>{label41 + blanks(24)});
}

TEST_F(DataEntryReport, AnExternalStudysScreenIsReportedAndTheProgramsDatabasesComeBack)
{
    namespace fs = std::filesystem;
    // This is a reference to the shared state, so the database names checked at the end are those
    // the report left there.
    shell::ShellState& state = shell::shellState();
    state.MySession->datastorepath = storeFolder();
    // A study EXT with a dictionary and a data file of its own, listed in the registry.
    fs::copy_file(appFolder() + "KESHDICT.MDB", folder() + "EXTDICT.MDB");
    {
        dao::Database study = dao::OpenDatabase(folder() + "EXTDICT.MDB");
        // The study's dictionary is a copy of the program's, so its screens would print the same
        // headings. The "Study " prefix makes it visible which dictionary a heading came from.
        study.Execute("UPDATE SCREENSETS SET modulename = 'EXT'");
        study.Execute("UPDATE SCREENS SET FieldTitle = 'Study ' || title, title = 'Study ' || title");
        study.Close();
        dao::Database data = dao::CreateDatabase(storeFolder() + "EXT.MDB");
        // STUDYNAME is stored in the study's own table under the same QID as the program's
        // assessment, so finding it in the report proves that the study's data file was read.
        data.Execute("CREATE TABLE EXT (QID TEXT, screens TEXT, kesh5a TEXT)");
        data.Execute("INSERT INTO EXT VALUES ('1-00001', '1', 'STUDYNAME')");
        // The copied dictionary keeps the medication grid, whose list table the study's file holds too.
        data.Execute("CREATE TABLE EXTML1 (QID TEXT, REABSTRA TEXT, MULTCNT INTEGER, KESHMEDS TEXT)");
        data.Close();
        dao::Database registry = dao::OpenDatabase(appFolder() + "FILES.MDB");
        // The registry row ties the name EXT to the dictionary file and to the folder of the data
        // file; the paths go in as parameters, so they need no quoting.
        registry.Execute("INSERT INTO sampreas (studyname, dictionpath, datastorpath) VALUES ('EXT', ?, ?)",
                         {dao::Variant(folder() + "EXTDICT.MDB"), dao::Variant(storeFolder())});
        registry.Close();
    }
    // The part of the tag after "EXTERNAL:" matches studyname in the registry. The quality screen
    // then gives way to the study's screens, which is why its own heading must be absent below.
    state.DictionaryDb.Execute("UPDATE SCREENS SET tag = 'EXTERNAL:EXT' WHERE screenname = 'quality'");
    ASSERT_TRUE(build({"1-00001;0;"}));
    const std::vector<std::string> lines = linesFrom(1);
    EXPECT_THAT(lines, ::testing::Contains(shell::pad_right("Study Identification", 67)));
    EXPECT_THAT(lines, ::testing::Contains(::testing::HasSubstr("STUDYNAME")));
    EXPECT_THAT(lines, ::testing::Not(::testing::Contains(shell::pad_right("Quality Indicators", 67))));
    EXPECT_EQ(lines.back(), std::string(69, '_'));
    // While reporting the study, the program's databases may be replaced in the shared state;
    // afterwards both must again be the program's own, or later work would go to the study's
    // files.
    EXPECT_EQ(fs::path(state.DataDb.Name()).filename(), "KESH.MDB");
    EXPECT_TRUE(platform::automation::equalsIgnoringCase(fs::path(state.DictionaryDb.Name()).filename().string(),
                                                         "KESHDICT.MDB"));
}

TEST_F(DataEntryReport, MultipleRecordsListEachRecordWithItsFilledChildren)
{
    shell::ShellState& state = shell::shellState();
    // MEDLIST is the parent, and MULTVIEWS names its three children with their order and indent.
    // MEDFORM is a pick list, so its stored codes T and L must come out as Tablet and Liquid.
    state.DictionaryDb.Execute("INSERT INTO MASTER (fieldname, edittype, fieldlen, Title) VALUES "
                               "('MEDLIST', 3, 10, 'Medications'), ('MEDNAME', 18, 20, 'Name'), "
                               "('MEDFORM', 1, 1, 'Form'), ('MEDNOTE', 18, 20, 'Note')");
    state.DictionaryDb.Execute("UPDATE MASTER SET FieldData = 'Tablet;Liquid;', fieldvalue = 'T;L;' WHERE fieldname = 'MEDFORM'");
    state.DictionaryDb.Execute("INSERT INTO MULTVIEWS (parentfield, \"order\", fieldname, indent) VALUES "
                               "('MEDLIST', 1, 'MEDNAME', 0), ('MEDLIST', 2, 'MEDFORM', 3), ('MEDLIST', 3, 'MEDNOTE', 1)");
    state.DataDb.Execute("CREATE TABLE MEDS (QID TEXT, MEDLIST TEXT, MEDNAME TEXT, MEDFORM TEXT, MEDNOTE TEXT)");
    // The second row has a name but a null MEDLIST and is left out as a whole. In the other two, a
    // null child gets no line: Note is missing from record 1 and Name from record 2.
    state.DataDb.Execute("INSERT INTO MEDS VALUES ('1-00001', '1', 'ASPIRIN', 'L', NULL), "
                         "('1-00001', NULL, 'SKIPPED', 'T', NULL), ('1-00001', '2', NULL, 'T', 'AT NIGHT')");
    ReportField field;
    field.fieldname = "MEDLIST";
    field.title = "Medications";
    field.edittype = 3;
    field.indent = 2;
    exchange::report_multiple_records("1-00001", state.DataDb, field, 3, "MEDS", state.DictionaryDb, "");
    // The parent line uses the field's indent of 2. Children use theirs from MULTVIEWS, but 0
    // prints as one blank: Name with 0 and Note with 1 start in the same column, and Form with 3
    // starts two further right.
    EXPECT_EQ(linesFrom(1),
              (std::vector<std::string>{
                  shell::pad_right("  Medications", 41) + ": " + shell::pad_right("1", 33),
                  shell::pad_right(" Name", 41) + ": " + shell::pad_right("ASPIRIN", 22),
                  shell::pad_right("   Form", 41) + ": " + shell::pad_right("Liquid", 22),
                  shell::pad_right("  Medications", 41) + ": " + shell::pad_right("2", 33),
                  shell::pad_right("   Form", 41) + ": " + shell::pad_right("Tablet", 22),
                  shell::pad_right(" Note", 41) + ": " + shell::pad_right("AT NIGHT", 22)}));
    // Without this reset the six lines above would stand before those of the second call.
    shell::shellState().ReportLines = {shell::ReportLine{}};
    // No row exists for this assessment, and the fourth argument is now 2. The parent and every
    // child are listed with blank values, labels padded to 30 after two blanks, and the children's
    // own indents have no effect.
    exchange::report_multiple_records("9-00009", state.DataDb, field, 2, "MEDS", state.DictionaryDb, "");
    EXPECT_EQ(linesFrom(1), (std::vector<std::string>{"  " + shell::pad_right("Medications", 30) + ": " + blanks(33),
                                                      "  " + shell::pad_right("Name", 30) + ": " + blanks(33),
                                                      "  " + shell::pad_right("Form", 30) + ": " + blanks(33),
                                                      "  " + shell::pad_right("Note", 30) + ": " + blanks(33)}));
}

TEST_F(DataEntryReport, AMissingStorageTableIsToldAndTheFieldEnds)
{
    expectMessages(1);
    ReportField field;
    field.fieldname = "MEDLIST";
    field.title = "Medications";
    field.edittype = 3;
    shell::ShellState& state = shell::shellState();
    exchange::report_multiple_records("1-00001", state.DataDb, field, 3, "NOMEDS", state.DictionaryDb, "");
    // Stops here if no box was shown, since the next check reads element 0.
    ASSERT_EQ(shownTexts().size(), 1U);
    EXPECT_THAT(shownTexts()[0], ::testing::StartsWith("One or more of the multiple records were not printed. Check the "
                                                       "data and try again. ("));
    // The failure comes before anything is written: not even the parent's label is in the report.
    EXPECT_TRUE(linesFrom(1).empty());
}

} // namespace
} // namespace exchangetest
