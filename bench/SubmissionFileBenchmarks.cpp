// The validation library on a submission file of 100,000 assessment records, side by side: reading
// the file line by line, the whole-file check with its error listing, and the writing of one
// assessment row's record.

#include "SubmissionFileFixture.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace bench {
namespace {

void BM_ReadSubmissionFileLineByLine(benchmark::State& state)
{
    SubmissionFile& f = submissionFile();
    for (auto _ : state) {
        std::ifstream in(f.input, std::ios::binary);
        std::string line;
        std::size_t characters = 0;
        while (std::getline(in, line)) {
            characters += line.size();
        }
        benchmark::DoNotOptimize(characters);
    }
    state.counters["records/s"] =
        benchmark::Counter(SubmissionRecordCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadSubmissionFileLineByLine)->Unit(benchmark::kMillisecond);

// The whole-file check as the library runs it, every rule on: line test, header, every record,
// trailer, listing.
void BM_CheckSubmissionFile(benchmark::State& state)
{
    SubmissionFile& f = submissionFile();
    for (auto _ : state) {
        std::ifstream in(f.input, std::ios::binary);
        std::ofstream out(f.listing, std::ios::binary | std::ios::trunc);
        validation::writeErrorListing(in, out, true, f.layouts, false, false);
    }
    state.counters["records/s"] =
        benchmark::Counter(SubmissionRecordCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CheckSubmissionFile)->Unit(benchmark::kMillisecond);

// The shared writing routines on an assessment row in memory: the writer made once for the layout
// and the row source, each iteration one record.
void BM_BuildRecord(benchmark::State& state)
{
    SubmissionFile& f = submissionFile();
    validation::LayoutView layout(f.layouts.TARVOVars);
    const AssessmentRow row(layout, 1);
    validation::RecordWriter writer(layout, [&row](const std::string& name) { return row.columnOf(name); });
    std::string record;
    for (auto _ : state) {
        record.clear();
        writeRecord(writer, row, record);
        benchmark::DoNotOptimize(record.data());
    }
    state.counters["records/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildRecord)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bench
