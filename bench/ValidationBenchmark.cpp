// The validation library on a submission file of 100,000 assessment records: the whole-file
// check (every check of a record, header and trailer, and the error listing) against reading the
// same file line by line, and the building and splitting of one record.

#include "data/tool/DataBuild.h"
#include "validation/LayoutView.h"
#include "validation/RecordCheck.h"
#include "validation/RecordFormat.h"
#include "validation/RecordLayout.h"
#include "validation/SubmissionFile.h"
#include "validation/TARVOValidate.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::automation::Collection;

constexpr int RecordCount = 100'000;

// An assessment as data entry stores it: column name -> stored text. Every field the layout
// requires is filled with a valid value.
std::map<std::string, std::string> assessmentRow(int number)
{
    std::map<std::string, std::string> row = {
        {"REC_ID", "B2"}, {"CORR_NUM", "00"}, {"KESH1B", "140123"}, {"STATE_CD", "IL"}, {"SFTW_ID", "987654320"},
        {"SFT_VER", "17"}, {"VERSION_CD1", "1.0A"}, {"FAC_ID", "QUILLET01"}, {"VERSION_CD2", "1.01A"},
        {"KESH1A", "Quillet Rehabilitation Center"}, {"KESH2", "123456789A"}, {"KESH4", "Ann"}, {"KESH5A", "Ames"},
        {"KESH6", "02/15/1940"}, {"KESH7", "123456789"}, {"KESH8", "2"}, {"KESH9", "100000"}, {"KESH10", "02"},
        {"KESH11", "62701"}, {"KESH12", "03/01/2005"}, {"KESH13", "03/03/2005"}, {"KESH14", "1"}, {"KESH15", "01"},
        {"KESH16", "01"}, {"KESH17", "2"}, {"KESH18", "05"}, {"KESH20A", "02"}, {"KESH21A", "0001.1;"},
        {"KESH22", "436."}, {"KESH23", "02/25/2005"}, {"KESH24A", "401.9"}, {"KESH21D", "0001.1;"},
        {"KESH52AA", "00"}, {"KESH52AD", "00"}, {"KESH40", "03/20/2005"}, {"KESH44A", "01"}, {"KESH44B", "1"},
        {"KESH45", "2"}, {"CMG", "A0101"}, {"CMG_VER", "2.00"}};
    row["KESH7"] = std::to_string(100'000'000 + number);
    return row;
}

std::string fieldValue(const validation::clsTARVOVar& item, const std::map<std::string, std::string>& row)
{
    const auto found = row.find(item.fieldname);
    if (found != row.end()) {
        return found->second;
    }
    // Scores and the other one-character codes: the first value the field allows.
    if (item.range.find("SP") == std::string::npos && item.length == 1 && item.fld_type != "CHECKLIST") {
        return item.range.substr(0, item.range.find(','));
    }
    return {};
}

validation::ColumnReader readerOf(validation::LayoutView& layout, const std::map<std::string, std::string>& row)
{
    std::map<std::string, std::string> columns;
    for (std::int32_t p = 1; p <= layout.count(); ++p) {
        const auto& item = layout.at(p);
        columns[item.fieldname] = fieldValue(item, row);
    }
    return [columns = std::move(columns)](const std::string& column) { return columns.at(column); };
}

std::string padded(std::string line, char last)
{
    line.resize(validation::RecordLineWidth - 1, ' ');
    return line + last;
}

// The dictionary, the layouts and the submission file, made once.
struct Fixture {
    fs::path folder;
    validation::RecordLayouts layouts;
    std::string record; // one assessment record of 1260 characters
    fs::path input;
    fs::path listing;

    Fixture()
    {
        std::string pattern = (fs::temp_directory_path() / "validation-bench-XXXXXX").string();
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
        validation::writeRecordFields(layout, readerOf(layout, assessmentRow(0)), record,
                                      [](const validation::clsTARVOVar&) {});
        input = folder / "SUBMIT.TXT";
        listing = folder / "ERRORS.TXT";
        std::ofstream out(input, std::ios::binary);
        out << padded("A2140123      MCD12345       QUILLET01", '%') << "\r\n";
        std::string line = record.substr(0, validation::RecordLineWidth);
        for (int n = 0; n < RecordCount; ++n) {
            const std::string ssn = std::to_string(100'000'000 + n);
            line.replace(283, 9, ssn); // item 7, columns 284-292
            out << line << "\r\n";
        }
        out << padded("Z2" + std::to_string(1'000'000 + RecordCount + 2).substr(1), '%') << "\r\n";
    }

    ~Fixture()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_ReadFileLineByLine(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        std::ifstream in(f.input, std::ios::binary);
        std::string line;
        std::size_t characters = 0;
        while (std::getline(in, line)) {
            characters += line.size();
        }
        benchmark::DoNotOptimize(characters);
    }
    state.counters["records/s"] = benchmark::Counter(RecordCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadFileLineByLine)->Unit(benchmark::kMillisecond);

// The whole-file check as the library runs it: line test, header, every record, trailer, listing.
void BM_CheckSubmissionFile(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        std::ifstream in(f.input, std::ios::binary);
        std::ofstream out(f.listing, std::ios::binary | std::ios::trunc);
        validation::writeErrorListing(in, out, true, f.layouts, false, false);
    }
    state.counters["records/s"] = benchmark::Counter(RecordCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CheckSubmissionFile)->Unit(benchmark::kMillisecond);

// The same through CheckExportFile, which loads the layouts from the dictionary first.
void BM_CheckExportFile(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        validation::CheckExportFile(f.input.string(), f.listing.string(), true, f.folder.string(), false, false);
    }
    state.counters["records/s"] = benchmark::Counter(RecordCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CheckExportFile)->Unit(benchmark::kMillisecond);

void BM_BuildRecord(benchmark::State& state)
{
    Fixture& f = fixture();
    validation::LayoutView layout(f.layouts.TARVOVars);
    const validation::ColumnReader row = readerOf(layout, assessmentRow(1));
    std::string record;
    for (auto _ : state) {
        record.clear();
        validation::writeRecordFields(layout, row, record, [](const validation::clsTARVOVar&) {});
        benchmark::DoNotOptimize(record.data());
    }
    state.counters["records/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildRecord)->Unit(benchmark::kMicrosecond);

void BM_SplitRecord(benchmark::State& state)
{
    Fixture& f = fixture();
    validation::LayoutView layout(f.layouts.TARVOVars);
    for (auto _ : state) {
        validation::splitRecord(f.record, layout, false);
        benchmark::ClobberMemory();
    }
    state.counters["records/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SplitRecord)->Unit(benchmark::kMicrosecond);

// Every check of one assessment record, its split included.
void BM_CheckRecord(benchmark::State& state)
{
    Fixture& f = fixture();
    validation::LayoutView layout(f.layouts.TARVOVars);
    const std::string line = f.record.substr(0, validation::RecordLineWidth);
    for (auto _ : state) {
        Collection errors;
        validation::CheckAssessmentRecord(line, layout, errors, true, true, true, true, false);
        benchmark::DoNotOptimize(errors.Count());
    }
    state.counters["records/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CheckRecord)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
