// Submission files of 100,000 assessments on a data-build installation: filling the export
// window's list with the Export Ready assessments, exporting them in production (file, statuses,
// history), and importing a file of 100,000 originals of new patients into an empty store with
// every check. Stores are made once, outside the timing; each run starts from the same state.

#include "exchange/ExportList.h"
#include "exchange/SubmissionExport.h"
#include "exchange/SubmissionImport.h"

#include "ModuleRecord.h"

#include "data/tool/DataBuild.h"
#include "lookup/TARVOLookup.h"
#include "shell/Neighbours.h"
#include "shell/ShellState.h"
#include "shell/tracking.h"
#include "validation/ValidationClasses.h"

#include "platform/clock/FixedClock.h"
#include "platform/dao/dao.h"
#include "platform/ui/Responder.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace dao = platform::dao;
namespace fs = std::filesystem;

// Both stores and the record count given to the import use this number, so the file and its
// expected length change together.
constexpr int Assessments = 100'000;

// BENCHMARK_MAIN supplies main, so there is no place there to hold the application; it is made on
// first use instead. QApplication keeps references to argc and argv for its whole life, which is
// why these are statics too.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "submission_bench";
    static char* argv[] = {name, nullptr};
    static QApplication made(argc, argv);
    return made;
}

std::string numbered(const char* format, int n)
{
    // Holds 31 characters and the closing null; snprintf cuts a longer text rather than running
    // past the end. "F%06d" with 42 gives "F000042".
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// The clean assessment of another patient for each n: its own names and SSN.
std::string recordOf(int n)
{
    // For n = 1 the fields are F000001, NAME0001 and 100000001. The value of 5A repeats after 1000
    // records, while 4 and 7 differ for every n in use. The layout comes from the shell state, so
    // an Installation must exist first.
    return validation::testing::recordLine(
        *shell::shellState().TarvoVars,
        validation::testing::cleanAssessmentWith({{"4", numbered("F%06d", n)},
                                                  {"5A", numbered("NAME%04d", n % 1000)},
                                                  {"7", numbered("%09d", 100'000'000 + n)}}));
}

// An installation of its own, with the program's state over it as the login leaves it (tracking
// off: the runs measure the file and the data store).
struct Installation {
    // The shell state and QUILLET_WINDIR are shared by the whole process, so the installation made
    // last is the one in force. The export benchmarks are registered first and run on their store
    // before the import store takes over.
    explicit Installation(const char* name)
        : folder(fs::temp_directory_path() / (std::string("quillet-bench-") + name + "-" + std::to_string(::getpid())))
    {
        application();
        // A folder left by an earlier process with the same number would otherwise mix its files
        // with the new ones.
        fs::remove_all(folder);
        fs::create_directories(folder / "windows");
        ::setenv("QUILLET_WINDIR", (folder / "windows").c_str(), 1);
        const databuild::Module module = databuild::loadModule(QUILLET_DATA_SOURCE);
        databuild::buildApplicationFiles(module, folder / "app");
        databuild::createDataStore(module, folder / "store", {"BENCH", "Bench1"});
        app = folder.string() + "/app/";
        store = folder.string() + "/store/";
        // Drops the state of any installation before this one, so that the settings below start
        // from a fresh state.
        shell::resetShellState();
        shell::ShellState& state = shell::shellState();
        state.AppPath = app;
        state.DataDb = dao::OpenDatabase(store + "KESH.MDB");
        state.DictionaryDb = dao::OpenDatabase(app + "KESHDICT.MDB");
        state.TrackingDb = dao::OpenDatabase(store + "KESHTRACK.MDB");
        state.TrackedObjects = shell::read_tracked_objects(state.DictionaryDb);
        state.MySession->TrackingEnabled = false;
        state.MySession->UserTag = "S;";
        state.CurrentUserId = "BENCH";
        validation::registerValidationClasses(*state.Classes);
        lookup::registerLookupClasses(*state.Classes);
        shell::loadRecordLayouts(app + "KESHDICT.MDB");
    }
    // Closes the databases before the folder goes, and resets the state so that nothing keeps
    // pointing into it. A failed removal is ignored, since a destructor must not throw.
    ~Installation()
    {
        shell::ShellState& state = shell::shellState();
        for (dao::Database* db : {&state.DictionaryDb, &state.TrackingDb, &state.DataDb}) {
            if (db->isOpen()) {
                db->Close();
            }
        }
        shell::resetShellState();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
    // This path and the next end in a slash, so a file name is appended as it is.
    std::string app;
    std::string store;
    // Members are built before the constructor body runs, so the fixed time is in place before any
    // store is made. Its date is the one ImportStore writes into the header record.
    platform::clock::FixedClock clock{QDateTime(QDate(2024, 1, 10), QTime(9, 0))};
    platform::ui::Responder boxes;
};

// 100,000 Export Ready assessments with their stored records.
struct ExportStore : Installation {
    ExportStore() : Installation("export")
    {
        dao::Database& data = shell::shellState().DataDb;
        // One transaction around all the inserts; without it each row would be committed on its
        // own, which makes the setup far slower.
        data.BeginTrans();
        for (int n = 1; n <= Assessments; ++n) {
            const std::string qid = std::to_string(n) + "-00001";
            keys.push_back(qid);
            // The stored record carries its own line end, and the two name columns are built from
            // the same n as the record, so row and record agree.
            data.Execute("INSERT INTO KESH (QID, REABSTRA, ACTIONRS, corr_num, keshexprt, kesh5a, kesh4, KESHsysdt, "
                         "cmg) VALUES (?, '0', '5', '00', ?, ?, ?, '12/03/2023', 'A0101')",
                         {dao::Variant(qid), dao::Variant(recordOf(n) + "\r\n"),
                          dao::Variant(numbered("NAME%04d", n % 1000)), dao::Variant(numbered("F%06d", n))});
        }
        data.CommitTrans();
    }

    // Undoes what an export leaves behind: ACTIONRS goes back to the '5' it was inserted with, the
    // history tables are emptied and the file is deleted. Removing a file that is not there is no
    // error, so this also works before the first run.
    void reset()
    {
        shell::shellState().DataDb.Execute("UPDATE KESH SET ACTIONRS = '5'");
        dao::Database history = dao::OpenDatabase(app + "EXPORT.MDB");
        history.Execute("DELETE FROM EXPORTLIST");
        history.Execute("DELETE FROM EXPORTS");
        history.Close();
        fs::remove(folder / "SUBMIT.TXT");
    }

    std::vector<std::string> keys;
};

// Both export benchmarks share this store, and the first to ask for it pays for its making.
ExportStore& exportStore()
{
    static ExportStore made;
    return made;
}

void BM_FillExportList(benchmark::State& state)
{
    // Called for its effect: it makes the store and sets the shell state that the loop reads. No
    // reset is needed, because this benchmark is registered ahead of the export and finds the rows
    // as they were inserted.
    ExportStore& s = exportStore();
    exchange::ExportGrid grid;
    for (auto _ : state) {
        grid.list().setRows(exchange::readExportReadyRows(shell::shellState().DataDb));
        benchmark::DoNotOptimize(grid.list().rowCount());
    }
    state.counters["rows"] = grid.list().rowCount();
    (void)s;
}
BENCHMARK(BM_FillExportList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportSubmissionFile(benchmark::State& state)
{
    ExportStore& s = exportStore();
    exchange::ExportRequest request;
    request.path = (s.folder / "SUBMIT.TXT").string();
    request.description = "BENCH";
    request.keys = s.keys;
    std::int64_t written = 0;
    for (auto _ : state) {
        // The reset touches every row of the store, so the timer stands still while it runs.
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
        // The progress callback does nothing, so no display work enters the timing.
        written = exchange::WriteSubmissionFile(request, [](std::int64_t, std::int64_t) {}).written;
    }
    state.counters["records"] = static_cast<double>(written);
}
// A fixed count keeps the library from choosing its own number of repeats, each of which would
// need another reset.
BENCHMARK(BM_ExportSubmissionFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// A file of 100,000 originals of new patients, and an empty store for each run.
struct ImportStore : Installation {
    ImportStore() : Installation("import")
    {
        // Closed before the copy, so that EMPTY.MDB does not miss changes still waiting in a -wal
        // file beside the database.
        shell::shellState().DataDb.Close();
        fs::copy_file(store + "KESH.MDB", folder / "EMPTY.MDB");
        shell::shellState().DataDb = dao::OpenDatabase(store + "KESH.MDB");
        std::string text = exchange::headerRecord(shell::shellState().DataDb, true, QDate(2024, 1, 10)) + "\r\n";
        for (int n = 1; n <= Assessments; ++n) {
            text += recordOf(n) + "\r\n";
        }
        // The count takes in the header and the trailer themselves: 100,000 + 2 = 100,002. The
        // import is given the same total.
        text += exchange::trailerRecord(Assessments + 2) + "\r\n";
        file = (folder / "IMPORT.TXT").string();
        // Binary mode, so the \r\n pairs reach the file unchanged.
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }

    // The store as it was before any import.
    void reset()
    {
        shell::ShellState& state = shell::shellState();
        // The order matters: the database is closed before its files are deleted, and the -wal and
        // -shm files go with it because they would not match the fresh copy. copy_file fails on an
        // existing target, so the removal has to come first.
        state.DataDb.Close();
        for (const char* name : {"KESH.MDB", "KESH.MDB-wal", "KESH.MDB-shm"}) {
            fs::remove(store + name);
        }
        fs::copy_file(folder / "EMPTY.MDB", store + "KESH.MDB");
        state.DataDb = dao::OpenDatabase(store + "KESH.MDB");
    }

    std::string file;
};

// Takes the progress reports without showing them and never asks to cancel, so the import runs to
// its end.
struct NoWindow : exchange::FileRunProgress {
    void advanced(std::int64_t, std::int64_t) override {}
    void describe(const std::string&) override {}
    bool cancelRequested() override { return false; }
};

void BM_ImportSubmissionFile(benchmark::State& state)
{
    // Made before the loop and thus outside the timing. As a static it lasts until the program
    // ends.
    static ImportStore s;
    NoWindow progress;
    std::int64_t imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
        imported = exchange::ImportSubmissionFile(s.file, Assessments + 2, {}, progress).imported;
    }
    state.counters["records"] = static_cast<double>(imported);
}
BENCHMARK(BM_ImportSubmissionFile)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
