// The program's text reports: a 10,000-line report laid out to its pages and exported to PDF,
// the lines of the data entry report of 10 assessments from a real store, and the first page of a
// 200-page report on screen.

#include "BenchInstallation.h"

#include "dictionary/desgeneral.h"
#include "exchange/DataEntryReport.h"
#include "exchange/rptObject.h"
#include "shell/ShellState.h"
#include "shell/shareable.h"

#include "platform/dao/dao.h"
#include "platform/report/Document.h"
#include "platform/report/Export.h"
#include "platform/report/ReportViewer.h"
#include "tests/support/CompleteAssessment.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>

namespace {

namespace dao = platform::dao;
namespace fs = std::filesystem;
namespace pr = platform::report;

// Replaces the shared report lines. The array starts with one default line, so the numbered lines
// follow from index 1.
void fillLines(int count)
{
    shell::ReportLineArray& lines = shell::shellState().ReportLines;
    lines = {shell::ReportLine{}};
    for (int line = 1; line <= count; ++line) {
        shell::append_to_array(lines, shell::pad_right("Line " + std::to_string(line) + " of the report", 65) + ": value");
    }
}

void BM_LayoutTextReport(benchmark::State& state)
{
    fillLines(10000);
    for (auto _ : state) {
        // A new report for each iteration, so loading its data is timed together with the layout.
        exchange::rptObject report;
        report.LoadReportData("QUILLET -  Dovrane Report");
        const pr::Document document = pr::layout(report);
        benchmark::DoNotOptimize(document.pages.size());
        state.counters["pages"] = static_cast<double>(document.pages.size());
    }
}
BENCHMARK(BM_LayoutTextReport)->Unit(benchmark::kMillisecond);

void BM_ExportTextReportPdf(benchmark::State& state)
{
    fillLines(10000);
    exchange::rptObject report;
    // Laid out once before the loop, which leaves the PDF writing as the only work timed.
    const pr::Document document = pr::layout(report);
    // The process number in the name keeps two runs at the same time from writing over each
    // other's file.
    const fs::path path = fs::temp_directory_path() / ("quillet-bench-report-" + std::to_string(::getpid()) + ".pdf");
    for (auto _ : state) {
        if (!pr::exportPdf(document, path.string())) {
            state.SkipWithError("the PDF could not be written");
        }
    }
    // The size of the file as the last iteration left it, which has to be read before the file is
    // removed.
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
    fs::remove(path);
}
BENCHMARK(BM_ExportTextReportPdf)->Unit(benchmark::kMillisecond);

// A store of 10 assessments with the shell state pointed at it. The databases belong to the shell
// state, not to this object, so the destructor closes them there before it deletes the folder
// under them.
struct ReportStore {
    ReportStore() : folder(benchsupport::makeInstallation("report"))
    {
        shell::ShellState& state = shell::shellState();
        // Ends in a slash because file names are appended to it directly.
        const std::string path = folder.string() + "/";
        state.AppPath = path;
        state.DataDb = dao::OpenDatabase(path + "KESH.MDB");
        state.DictionaryDb = dao::OpenDatabase(path + "KESHDICT.MDB");
        const auto values = testsupport::completeAssessmentColumns();
        for (int number = 1; number <= 10; ++number) {
            // Runs from 1001-00000 to 1001-00009. Taking 1 off keeps the last part at one digit
            // for all 10 rows; an eleventh would give 1001-000010, one character longer. The
            // matching key is "1001-00000;0;".
            const std::string qid = "1001-0000" + std::to_string(number - 1);
            keys.push_back(qid + ";0;");
            state.DataDb.Execute("INSERT INTO KESH (QID, REABSTRA, screens, notes) VALUES (?, '0', '1', 'Reviewed.')",
                                 {dao::Variant(qid)});
            for (const auto& [column, value] : values) {
                // One update for each column. A column name cannot be bound as a parameter, so it
                // is quoted into the statement, while the value and the QID are bound.
                state.DataDb.Execute("UPDATE KESH SET " + dao::quoteName(column) + " = ? WHERE QID = ?",
                                     {dao::Variant(value), dao::Variant(qid)});
            }
        }
        std::int16_t flag = 0;
        std::string mode = "N";
        dictionary::BuildFieldTables(state.DictionaryDb, state.DataDb, 250, "KESH", flag, mode, false);
    }
    // The store is a static, so this runs after main has reset the shell state; each database is
    // therefore asked whether it is open before it is closed. The error code keeps a failed
    // removal from throwing out of the destructor.
    ~ReportStore()
    {
        shell::ShellState& state = shell::shellState();
        for (dao::Database* db : {&state.DataDb, &state.DictionaryDb}) {
            if (db->isOpen()) {
                db->Close();
            }
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
    std::vector<std::string> keys;
};

void BM_DataEntryReport(benchmark::State& state)
{
    // Made on the first call and kept, so later calls of this function find the store ready.
    static ReportStore store;
    shell::ShellState& shellState = shell::shellState();
    for (auto _ : state) {
        // Back to the single default line, so that no iteration starts with the lines of the one
        // before and the counter shows one report's lines.
        shellState.ReportLines = {shell::ReportLine{}};
        exchange::report_Case_Summary_Mult(store.keys, shellState.DataDb, shellState.DictionaryDb,
                                           shellState.DictionaryDb.Name());
        state.counters["lines"] = static_cast<double>(shellState.ReportLines.size());
    }
}
BENCHMARK(BM_DataEntryReport)->Unit(benchmark::kMillisecond);

// A 200-page report run into the viewer and its first page painted.
void BM_ViewerFirstPageOf200(benchmark::State& state)
{
    // The default line that opens the array takes a row too: 200 * 45 - 1 is 8999 numbered lines,
    // and with that one 9000 rows, which fill 200 pages exactly. Without the - 1 the last row
    // would run on to page 201.
    fillLines(200 * 45 - 1); // 45 rows a page
    for (auto _ : state) {
        exchange::rptObject report;
        pr::ReportViewer viewer;
        viewer.resize(1000, 800);
        viewer.setReport(report);
        viewer.show();
        // Paints the widget into a pixmap at once, so the iteration includes the painting and does
        // not wait for the event loop.
        const QPixmap shown = viewer.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
        state.counters["pages"] = viewer.pageCount();
    }
}
BENCHMARK(BM_ViewerFirstPageOf200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Reads the platform name when it is constructed, so the variable must be set above it. The 0
    // passed to setenv keeps a platform that the caller has already chosen.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shell::resetShellState();
    return 0;
}
