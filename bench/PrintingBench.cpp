// Printing onto the assessment form: the field map read and one assessment's FDF file written, the
// form filled from it (appearances made, file written), a page rendered at 150 dpi, and the reader
// program from its start to "ready".

#include "BenchInstallation.h"

#include "platform/automation/Automation.h"
#include "platform/dao/dao.h"
#include "platform/pdfreader/FormFiller.h"
#include "platform/pdfreader/PdfPages.h"
#include "reporting/tarvoprint/PrintState.h"
#include "reporting/tarvoprint/basTARVOprint.h"
#include "validation/RecordLayout.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace automation = platform::automation;
namespace dao = platform::dao;
namespace fs = std::filesystem;

// Builds the folder on the first call and hands back the same path on later ones, so the cost of
// making it falls on whichever caller comes first.
const fs::path& installation()
{
    static const fs::path folder = [] {
        const fs::path f = benchsupport::makeInstallation("printing");
        databuild::buildForm(databuild::loadModule(QUILLET_DATA_SOURCE), f);
        return f;
    }();
    return folder;
}

// The layout with every item holding a value of its width.
std::shared_ptr<automation::Collection> filledLayout()
{
    // An item of length 3 gets "111". The cast to size_t needs a length that is not negative.
    auto layout = std::make_shared<automation::Collection>();
    validation::LoadRecordLayout(*layout, (installation() / "KESHDICT.MDB").string(), "");
    for (const automation::Variant& item : *layout) {
        const std::int32_t length = automation::GetProperty(item, "length").toInt32();
        automation::PutProperty(item, "data", std::string(static_cast<std::size_t>(length), '1'));
    }
    return layout;
}

// Takes its values from the print state, so printState().layout has to be set before the call, as
// both callers do. The page maps are held as text once read, which lets the database close before
// the writing starts.
std::string writeFdf()
{
    dao::Database map = dao::OpenDatabase(installation() / "printer.mdb", false, true);
    const std::string pages = printing::load_form_page_maps(map);
    map.Close();
    std::ostringstream out;
    printing::write_fdf_file(pages, "", false, out, "TARVOFORM.PDF");
    return out.str();
}

// The unnamed stream closes at the end of its statement, so the file is complete on disk before
// its path is returned. The first call also puts a new filled layout into the print state.
fs::path fdfFile()
{
    static const fs::path file = [] {
        printing::printState().layout = filledLayout();
        const fs::path f = installation() / "ACROKESH.FDF";
        std::ofstream(f, std::ios::binary) << writeFdf();
        return f;
    }();
    return file;
}

// The layout is filled once, ahead of the loop, while opening printer.mdb and reading its maps is
// part of every iteration.
void BM_WriteFdfFile(benchmark::State& state)
{
    printing::printState().layout = filledLayout();
    for (auto _ : state) {
        benchmark::DoNotOptimize(writeFdf());
    }
}
BENCHMARK(BM_WriteFdfFile)->Unit(benchmark::kMillisecond);

void BM_FillForm(benchmark::State& state)
{
    // Asked for before the loop so that making the FDF file stays out of the timing. Each
    // iteration writes to the same filled.pdf.
    const fs::path fdf = fdfFile();
    const fs::path filled = installation() / "filled.pdf";
    for (auto _ : state) {
        platform::pdfreader::fillFromFdf(fdf, filled);
    }
}
BENCHMARK(BM_FillForm)->Unit(benchmark::kMillisecond);

void BM_RenderFormPage(benchmark::State& state)
{
    const fs::path filled = installation() / "filled.pdf";
    // Fills the form itself rather than relying on BM_FillForm, which a benchmark filter may leave
    // out. The document is also opened ahead of the loop, so page 0 is rendered from an open file.
    platform::pdfreader::fillFromFdf(fdfFile(), filled);
    const platform::pdfreader::PdfPages pages(QString::fromStdString(filled.string()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(pages.render(0, 150));
    }
}
BENCHMARK(BM_RenderFormPage)->Unit(benchmark::kMillisecond);

void BM_ReaderStartToReady(benchmark::State& state)
{
    const fs::path fdf = fdfFile();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces any platform set in the environment, so the reader starts without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (auto _ : state) {
        QProcess reader;
        reader.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        reader.start(QStringLiteral(READER_PROGRAM), {QString::fromStdString(fdf.string())});
        QByteArray out;
        // Output may arrive in pieces, such as "rea" and then "dy\n", so it is gathered up to the
        // first line end. The loop also ends when a wait brings nothing within 10 seconds or the
        // process has gone.
        while (!out.contains('\n') && reader.waitForReadyRead(10000)) {
            out += reader.readAllStandardOutput();
        }
        // Taken before the check and the shutdown of the reader, so neither counts. The
        // nanoseconds are turned into the seconds that SetIterationTime expects.
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        if (out != "ready\n") {
            state.SkipWithError("the reader did not say ready");
        }
        reader.terminate();
        reader.waitForFinished(10000);
    }
}
BENCHMARK(BM_ReaderStartToReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // Comes before Initialize: QApplication takes the options it knows out of argc and argv, and
    // the benchmark library reads what is left.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(installation());
    return 0;
}
