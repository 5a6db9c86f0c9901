// The validation library record by record: the check of one assessment record, its split and its
// field checks, and the whole-file check through CheckExportFile, which loads the layouts first.
// The file check against reading the file, and the writing of a record, are in
// SubmissionFileBenchmarks.cpp, which this program runs too.

#include "SubmissionFileFixture.h"

#include "validation/FieldChecks.h"
#include "validation/LayoutView.h"
#include "validation/RecordCheck.h"
#include "validation/RecordLayout.h"
#include "validation/TARVOValidate.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using bench::submissionFile;
using bench::SubmissionFile;
using platform::automation::Collection;

// The same through CheckExportFile, which loads the layouts from the dictionary first.
void BM_CheckExportFile(benchmark::State& state)
{
    SubmissionFile& f = submissionFile();
    for (auto _ : state) {
        validation::CheckExportFile(f.input.string(), f.listing.string(), true, f.folder.string(), false, false);
    }
    state.counters["records/s"] =
        benchmark::Counter(bench::SubmissionRecordCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CheckExportFile)->Unit(benchmark::kMillisecond);

void BM_SplitRecord(benchmark::State& state)
{
    SubmissionFile& f = submissionFile();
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
    SubmissionFile& f = submissionFile();
    validation::LayoutView layout(f.layouts.TARVOVars);
    const std::string line = f.record.substr(0, validation::RecordLineWidth);
    std::int32_t findings = 0;
    for (auto _ : state) {
        Collection errors;
        validation::CheckAssessmentRecord(line, layout, errors, true, true, true, true, false);
        findings = errors.Count();
    }
    state.counters["records/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["findings"] = findings; // 0: the generated records are clean
}
BENCHMARK(BM_CheckRecord)->Unit(benchmark::kMicrosecond);

// The record check without its item and date rules: split, skip marks and field checks.
void BM_FieldChecks(benchmark::State& state)
{
    SubmissionFile& f = submissionFile();
    validation::LayoutView layout(f.layouts.TARVOVars);
    const std::string line = f.record.substr(0, validation::RecordLineWidth);
    for (auto _ : state) {
        Collection errors;
        validation::SplitRecordIntoFields(line, layout, false);
        validation::MarkSkippedFields(layout, line, true);
        validation::CheckFieldValues(layout, errors, true, false);
        benchmark::DoNotOptimize(errors.Count());
    }
    state.counters["records/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FieldChecks)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
