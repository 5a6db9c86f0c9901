/*
 * Builds the submission file and the in-memory assessment row that the validation benchmarks work
 * on. The first call of submissionFile makes a temporary folder, writes the dictionary there,
 * loads the layouts from it and writes one complete record from row 0. The file's assessment lines
 * are copies of that record with a different item 7 in each, so the field-by-field writing is done
 * once and not 100,000 times. The writer finds a field's column through columnOf and then reads
 * its text by index. The folder lasts as long as the static object and is deleted with it.
 */
#include "SubmissionFileFixture.h"

#include "data/tool/DataBuild.h"
#include "validation/TARVOValidate.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

namespace bench {

namespace fs = std::filesystem;

namespace {

// Column name -> stored text of the fields that take a value of their own; item 7 differs by row.
std::map<std::string, std::string> storedValues(int number)
{
    std::map<std::string, std::string> row = {
        {"REC_ID", "B2"}, {"CORR_NUM", "00"}, {"KESH1B", "140123"}, {"STATE_CD", "IL"}, {"SFTW_ID", "987654320"},
        {"SFT_VER", "17"}, {"VERSION_CD1", "1.0A"}, {"FAC_ID", "QUILLET01"}, {"VERSION_CD2", "1.01A"},
        {"KESH1A", "Quillet Rehabilitation Center"}, {"KESH2", "123456789A"}, {"KESH4", "Ann"}, {"KESH5A", "Ames"},
        {"KESH6", "02/15/1940"}, {"KESH7", "123454321"}, {"KESH8", "2"}, {"KESH9", "100000"}, {"KESH10", "02"},
        {"KESH11", "62701"}, {"KESH12", "03/01/2005"}, {"KESH13", "03/03/2005"}, {"KESH14", "1"}, {"KESH15", "01"},
        {"KESH16", "01"}, {"KESH17", "2"}, {"KESH18", "05"}, {"KESH20A", "02"}, {"KESH21A", "0001.1;"},
        {"KESH22", "436."}, {"KESH23", "02/25/2005"}, {"KESH24A", "401.9"}, {"KESH21D", "0001.1;"},
        {"KESH52AA", "00"}, {"KESH52AD", "00"}, {"KESH40", "03/20/2005"}, {"KESH44A", "01"}, {"KESH44B", "1"},
        {"KESH45", "2"}, {"KESH33A", "5"}, {"KESH33D", "5"}, {"CMG", "A0101"}, {"CMG_VER", "2.00"}};
    // Replaces the value in the table above, so row 0 has 100000000, the same number the file's
    // first assessment line gets.
    row["KESH7"] = std::to_string(100'000'000 + number);
    return row;
}

// Looks for a value in three steps: one listed for the field name, then the first value of the
// field's range, then empty text. The range step is only for fields of one character whose range
// does not contain "SP" and which are not checklists.
std::string storedValue(const validation::clsTARVOVar& item, const std::map<std::string, std::string>& values)
{
    const auto found = values.find(item.fieldname);
    if (found != values.end()) {
        return found->second;
    }
    // Scores and the other one-character codes: the first value the field allows.
    if (item.range.find("SP") == std::string::npos && item.length == 1 && item.fld_type != "CHECKLIST") {
        // "1,2,3" gives "1". With no comma, find returns npos and the whole range is taken.
        return item.range.substr(0, item.range.find(','));
    }
    return {};
}

// Brings a line to exactly RecordLineWidth characters with the given one at the end. A line that
// is too long is cut, since resize works both ways.
std::string padded(std::string line, char last)
{
    line.resize(validation::RecordLineWidth - 1, ' ');
    return line + last;
}

} // namespace

// Layout positions count from 1. A field name that comes up again is skipped, so each name has one
// column, and the two vectors grow together so that an index means the same field in both.
AssessmentRow::AssessmentRow(validation::LayoutView& layout, int number)
{
    const auto values = storedValues(number);
    for (std::int32_t position = 1; position <= layout.count(); ++position) {
        const validation::clsTARVOVar& item = layout.at(position);
        if (columnOf(item.fieldname) < 0) {
            names_.push_back(item.fieldname);
            values_.push_back(storedValue(item, values));
        }
    }
}

// A plain search from the front, which the constructor also uses on the columns gathered so far to
// detect a repeated name.
std::int32_t AssessmentRow::columnOf(const std::string& fieldname) const
{
    for (std::size_t column = 0; column < names_.size(); ++column) {
        if (names_[column] == fieldname) {
            return static_cast<std::int32_t>(column);
        }
    }
    return -1;
}

void writeRecord(validation::RecordWriter& writer, const AssessmentRow& row, std::string& record)
{
    // Every field of the layout has a column of the row.
    writer.write([&row](std::int32_t column, std::int32_t) { return row.text(column); }, record,
                 [](const validation::clsTARVOVar& item) {
                     // A value too wide for its field means the fixture's own data is wrong, so
                     // the run stops with the field's name rather than measuring a bad record.
                     throw std::logic_error("the field " + item.fieldname + " does not fit");
                 });
}

SubmissionFile::SubmissionFile()
{
    std::string pattern = (fs::temp_directory_path() / "submission-bench-XXXXXX").string();
    // mkdtemp writes the name it chose over the X characters in the string, so the pattern holds
    // the real folder path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    folder = pattern;
    databuild::writeDictionary(databuild::loadModule(QUILLET_DATA_SOURCE), folder / "KESHDICT.MDB");
    auto loader = validation::newTARVOValidate();
    std::string dictionary = (folder / "KESHDICT.MDB").string();
    std::string table;
    loader->LoadCollections(dictionary, table);
    layouts = {loader->TARVOVars(), loader->HeaderVars(), loader->TrailerVars()};

    validation::LayoutView layout(layouts.TARVOVars);
    const AssessmentRow row(layout, 0);
    validation::RecordWriter writer(layout, [&row](const std::string& name) { return row.columnOf(name); });
    writeRecord(writer, row, record);

    input = folder / "SUBMIT.TXT";
    listing = folder / "ERRORS.TXT";
    std::ofstream out(input, std::ios::binary);
    out << padded("A2140123      MCD12345       QUILLET01", '%') << "\r\n";
    // Keeps the part of the record that belongs on a line; whatever the writer put beyond
    // RecordLineWidth is dropped.
    std::string line = record.substr(0, validation::RecordLineWidth);
    for (int n = 0; n < SubmissionRecordCount; ++n) {
        const std::string ssn = std::to_string(100'000'000 + n);
        // The offset counts from 0, so 283 is column 284. The numbers run from 100000000 to
        // 100099999, always nine digits, so the replacement never shifts the columns after it.
        line.replace(283, 9, ssn); // item 7, columns 284-292
        out << line << "\r\n";
    }
    // Adding 1,000,000 and dropping the first digit pads the count with zeros to six places:
    // 1100002 becomes "100002", the assessments with the header and the trailer. A count of
    // 1,000,000 or more would not fit this method.
    out << padded("Z2" + std::to_string(1'000'000 + SubmissionRecordCount + 2).substr(1), '%') << "\r\n";
}

SubmissionFile::~SubmissionFile()
{
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// Made on first use and shared by the callers, which must leave its record and input file as they
// are for the benchmarks that follow.
SubmissionFile& submissionFile()
{
    static SubmissionFile instance;
    return instance;
}

} // namespace bench
