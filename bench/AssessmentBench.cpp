// An assessment's life on a data-build store of 1,000 patients: Enter Data's own work in the main
// window (offscreen) up to the data-entry engine's start, the completion pass with a grouper that
// answers at once, a correction, archiving a patient with 20 assessments, and the backup at exit
// of 60 MB of databases as a ZIP archive and as plain copies.

#include "management/Archives.h"
#include "management/AssessmentLife.h"
#include "management/ExitBackup.h"
#include "management/cases.h"

#include "lookup/TARVOLookup.h"
#include "shell/Neighbours.h"
#include "shell/ShellState.h"
#include "shell/tracking.h"
#include "validation/RecordLayout.h"

#include "BenchInstallation.h"
#include "tests/support/CompleteAssessment.h"

#include "platform/automation/AutomationObject.h"
#include "platform/dao/dao.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Responder.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

namespace dao = platform::dao;
namespace fs = std::filesystem;
namespace pa = platform::automation;

// Builds one installation when a benchmark first asks for it and times each step of an
// assessment's life on it through the process-wide shell state. installation() has to run before
// store(), because its constructor opens the DataDb that store() hands out. The benchmarks share
// one database, so they keep to separate patients (1, 2, 101 to 400, and 999) and set or restore
// row state around the timed work. The backup benchmarks enlarge the same data store once and then
// back up whole files. A step that fails calls SkipWithError and leaves the loop, so a broken run
// does not pass for a fast one.
constexpr int PatientCount = 1000;
constexpr int ArchivedAssessments = 20;

// The data-entry engine and the grouper as the benchmarks need them: they answer at once.
class AtOnce : public pa::AutomationObject {
public:
    const pa::MemberTable& members() const override
    {
        // Built once at the first call and shared by every AtOnce object, so asking for the
        // members costs nothing in later iterations.
        static const pa::MemberTable table = pa::MemberTable::of<AtOnce>()
                                                 .method("DataEntryStart", 16, [](AtOnce&, pa::Arguments) { return pa::Variant(); })
                                                 .method("Run_QUILLET_CMG", 9, [](AtOnce&, pa::Arguments args) {
                                                     // The results go back through the caller's own
                                                     // argument slots 1 to 3; the return value only says
                                                     // that the call succeeded.
                                                     args[1] = pa::Variant("A0102");
                                                     args[2] = pa::Variant("V02.20");
                                                     args[3] = pa::Variant("00");
                                                     return pa::Variant(true);
                                                 });
        return table;
    }
};

// Columns, marks and parameters grow in step, one of each per column, so their order must stay the
// same. REABSTRA and KESHsysdt are literals and take no parameter: with one extra column X the
// values read (?, '0', ?, '03/03/2005', ?) for qid, status and X's text. The names are joined into
// the SQL as they are, so they have to be valid columns of KESH.
void insertComplete(dao::Database& db, const std::string& qid, const std::string& status)
{
    std::string columns = "QID, REABSTRA, ACTIONRS, KESHsysdt";
    std::string marks = "?, '0', ?, '03/03/2005'";
    dao::Params params{dao::Variant(qid), dao::Variant(status)};
    for (const auto& [name, text] : testsupport::completeAssessmentColumns()) {
        columns += ", " + name;
        marks += ", ?";
        params.emplace_back(text);
    }
    db.Execute("INSERT INTO KESH (" + columns + ") VALUES (" + marks + ")", params);
}

struct Installation {
    Installation() : folder(benchsupport::makeInstallation("assessment"))
    {
        // Qt reads the platform name when the application object is constructed, so this has to be
        // set first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // rather than locals of the constructor.
        static int argc = 1;
        static char name[] = "assessment_bench";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);

        const std::string path = folder.string() + "/";
        dao::Database store = dao::OpenDatabase(path + "KESH.MDB");
        // One transaction around all the inserts avoids a commit for each of the 2,000 rows.
        store.BeginTrans();
        for (int n = 1; n <= PatientCount; ++n) {
            // Patient 7 becomes vel_patid '7' and kesh5a 'NAME7', with the single assessment
            // '7-00001'. The benchmarks rebuild these keys from the patient number, and the
            // archive benchmark passes 'NAME999' by the same pattern.
            store.Execute("INSERT INTO PATIENTS (vel_patid, kesh5a, kesh4, archived, last_asmt_id) VALUES (?, ?, "
                          "'ANN', '0', 1)",
                          {dao::Variant(std::to_string(n)), dao::Variant("NAME" + std::to_string(n))});
            insertComplete(store, std::to_string(n) + "-00001", "3");
        }
        store.Execute("UPDATE FACILITY SET fed_id = '140123', fac_id = 'QUILLET01', fac_name = 'QUILL REHAB', "
                      "fac_addr_1 = '1 MAIN ST', fac_city = 'SPRINGFIELD', fac_st = 'IL', fac_zip = '62701'");
        // The name matches the session's ArchiveDB and the ARC1.MDB file made below; all three
        // have to agree.
        store.Execute("INSERT INTO ARCHIVES (ArcName, arcpath, isactive) VALUES ('ARC1', ?, '*')",
                      {dao::Variant(path)});
        store.CommitTrans();

        shell::ShellState& state = shell::shellState();
        state.AppPath = path;
        // The local handle ends with the constructor. Later code reaches the data store through
        // DataDb, and the destructor closes it there.
        state.DataDb = store;
        state.DictionaryDb = dao::OpenDatabase(path + "KESHDICT.MDB");
        state.TrackingDb = dao::OpenDatabase(path + "KESHTRACK.MDB");
        // Reads from the dictionary, so DictionaryDb must already be open.
        state.TrackedObjects = shell::read_tracked_objects(state.DictionaryDb);
        state.TarvoVars = std::make_shared<pa::Collection>();
        validation::LoadRecordLayout(*state.TarvoVars, path + "KESHDICT.MDB", "");
        // Creates the archive file, so it comes after the commit and before ARC1.MDB is opened.
        management::make_db_copy(store, path + "ARC1.MDB");
        state.ArchiveDb = dao::OpenDatabase(path + "ARC1.MDB");
        state.MySession->TrackingEnabled = true;
        state.MySession->datastorepath = path;
        state.MySession->ArchivePath = path;
        state.MySession->ArchiveDB = "ARC1";
        state.MySession->UserTag = "S;";
        state.CurrentUserId = "BENCH";
        // DataEntryStart on this object returns immediately, so the time for Enter Data ends where
        // a real engine would begin.
        state.DataEntryEngine = std::make_shared<AtOnce>();
        state.Classes->registerClass({"tarvocmg.TARVOCMG", shell::TARVOCMGClassId},
                                     [] { return std::make_shared<AtOnce>(); });
        lookup::registerLookupClasses(*state.Classes);
    }
    // Runs at process exit, since the object is static. The databases are closed before the state
    // is reset, the application goes after the state that its objects may depend on, and the
    // folder is deleted last, when no database in it is still held open.
    ~Installation()
    {
        shell::ShellState& state = shell::shellState();
        for (dao::Database* db : {&state.DataDb, &state.DictionaryDb, &state.TrackingDb, &state.ArchiveDb}) {
            if (db->isOpen()) {
                db->Close();
            }
        }
        shell::resetShellState();
        application.reset();
        fs::remove_all(folder);
    }

    fs::path folder;
    // Held by pointer so that it can be made after the platform variable is set and destroyed
    // before the folder is removed.
    std::unique_ptr<QApplication> application;
};

Installation& installation()
{
    // Made on the first call, so its cost falls in a benchmark's untimed set-up, and shared by the
    // benchmarks after that.
    static Installation made;
    return made;
}

dao::Database& store()
{
    return shell::shellState().DataDb;
}

// Enter Data pressed on a new assessment of patient 1: the checks, the in-use mark, the tracking
// event, the facility and patient comparisons, up to the engine's start.
void BM_EnterDataBeforeTheEngine(benchmark::State& state)
{
    installation();
    platform::ui::Responder noBoxes;
    management::cases window;
    window.startup_cases();
    auto* patients = window.findChild<platform::ui::Grid*>(QStringLiteral("Grid1"));
    // The cell is set before Select_Patient, which works on the grid's current row. This happens
    // once, so each iteration opens the same patient's assessment.
    patients->setActiveCell(1, 1);
    window.Select_Patient();
    for (auto _ : state) {
        state.PauseTiming();
        // Undoes the previous iteration, which left the row marked in use, so that every click
        // meets the same unfinished and free assessment.
        store().Execute("UPDATE KESH SET ACTIONRS = '2', isinuse = NULL WHERE QID = '1-00001'");
        // The benchmark's rows differ from their facility and patient: both are offered, and declined.
        noBoxes.answer(platform::ui::Answer::No).answer(platform::ui::Answer::No);
        state.ResumeTiming();
        window.cmdOpenCase_Click();
        // The flag is the proof that the click got past all the checks; a refused click would
        // return sooner and look faster.
        if (!window.DataEntryPending) {
            state.SkipWithError("data entry did not start");
            break;
        }
        // Cleared so that the next iteration's check cannot be satisfied by this one's result.
        window.DataEntryPending = false;
    }
    // Returns the row to the status it was inserted with and drops the in-use mark, for whatever
    // runs next on the same store.
    store().Execute("UPDATE KESH SET ACTIONRS = '3', isinuse = NULL WHERE QID = '1-00001'");
}
BENCHMARK(BM_EnterDataBeforeTheEngine)->Unit(benchmark::kMillisecond);

// The completion pass of an Export Ready assessment: the record built and grouped, the row saved.
void BM_CompletionPass(benchmark::State& state)
{
    installation();
    platform::ui::Responder noBoxes;
    // Set once, before the loop: every iteration repeats the pass on the same row, including what
    // the pass before it wrote.
    store().Execute("UPDATE KESH SET ACTIONRS = '5', kesh20a = '02' WHERE QID = '2-00001'");
    for (auto _ : state) {
        const management::CompletionResult result = management::CompleteAssessmentAfterEntry("2-00001");
        // Both conditions matter: a pass can write the row and still find it not ready for export,
        // which would be a different amount of work.
        if (!result.written || result.notExportReady) {
            state.SkipWithError("the pass did not complete the assessment");
            break;
        }
    }
    store().Execute("UPDATE KESH SET ACTIONRS = '3' WHERE QID = '2-00001'");
}
BENCHMARK(BM_CompletionPass)->Unit(benchmark::kMillisecond);

// A modification of an exported assessment, one patient after another.
void BM_Correction(benchmark::State& state)
{
    installation();
    platform::ui::Responder noBoxes;
    // Incremented before use, so the first correction is made on 101-00001 and, with 300
    // iterations, the last on 400-00001.
    int patient = 100;
    for (auto _ : state) {
        ++patient;
        const auto result = management::CorrectAssessment(std::to_string(patient), std::to_string(patient) + "-00001", "01");
        if (result.outcome != management::CorrectionOutcome::Made) {
            state.SkipWithError("no correction was made");
            break;
        }
    }
}
// The fixed count matters because corrections are not undone. Left to choose, the library would
// call the function again with growing counts, each starting over at patient 101 on assessments
// already corrected, and might run past the 1,000 patients.
BENCHMARK(BM_Correction)->Unit(benchmark::kMillisecond)->Iterations(300);

// Archiving a patient with 20 exported assessments, then (untimed) putting it back.
void BM_ArchivePatientWith20Assessments(benchmark::State& state)
{
    installation();
    platform::ui::Responder noBoxes;
    shell::ShellState& shell = shell::shellState();
    const std::string patient = "999";
    for (auto _ : state) {
        state.PauseTiming();
        // The archive is emptied first, so the rows moved by the previous iteration cannot collide
        // with the same keys moved again.
        shell.ArchiveDb.Execute("DELETE FROM KESH");
        shell.ArchiveDb.Execute("DELETE FROM PATIENTS");
        // The range is a prefix match: '.' is the character after '-', so in byte order it takes
        // every key that begins with '999-' and no other patient's.
        store().Execute("DELETE FROM KESH WHERE QID >= '999-' AND QID < '999.'");
        store().BeginTrans();
        for (int n = 1; n <= ArchivedAssessments; ++n) {
            char key[16];
            // Keys run from 999-00001 to 999-00020. The first equals the one the installation
            // inserted, which is why the delete above must come before these inserts. Nine
            // characters and the terminator fit the buffer.
            std::snprintf(key, sizeof key, "999-%05d", n);
            insertComplete(store(), key, "3");
        }
        // Takes back the archived mark, so that the patient row can be archived again.
        store().Execute("UPDATE PATIENTS SET archived = '0', arc_id = NULL WHERE vel_patid = '999'");
        store().CommitTrans();
        state.ResumeTiming();
        const auto found = management::ReadPatientAssessments(patient, false);
        // The order is fixed by the short circuit: the patient row is archived only after all its
        // assessments have been moved. Reading the keys is part of the timed work.
        if (!management::MoveAssessments(found.keys) || !management::ArchivePatientRow(patient, 1, "NAME999")) {
            state.SkipWithError("the patient was not archived");
            break;
        }
    }
}
BENCHMARK(BM_ArchivePatientWith20Assessments)->Unit(benchmark::kMillisecond);

// The databases grown to 60 MB: assessments with their stored records in the data store.
void growTo60Megabytes()
{
    // Both backup benchmarks call this; the flag keeps the second call from inserting the same
    // keys again.
    static bool grown = false;
    if (grown) {
        return;
    }
    grown = true;
    const std::string path = installation().folder.string() + "/";
    dao::Database db = dao::OpenDatabase(path + "KESH.MDB");
    // A fixed seed gives the same records in each run of the same build, so archive sizes and
    // times stay comparable.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> digit('0', '9');
    // About 2 KB a row with its indexes: some 60 MB in all.
    constexpr int Rows = 28'000;
    db.BeginTrans();
    for (int n = 1; n <= Rows; ++n) {
        // Every third character is a random digit: 420 digits among 840 blanks. The ZIP benchmark
        // thus gets data that compresses in part, not a run of blanks that would shrink to almost
        // nothing.
        std::string record(1260, ' ');
        for (std::size_t c = 0; c < record.size(); c += 3) {
            record[c] = static_cast<char>(digit(random));
        }
        // Patient number 5000 lies above the 1,000 patients, so the filler never meets a key used
        // by another benchmark.
        char key[24];
        std::snprintf(key, sizeof key, "5000-%06d", n);
        db.Execute("INSERT INTO KESH (QID, REABSTRA, ACTIONRS, keshexprt, kesh5a) VALUES (?, '0', '3', ?, 'FILLER')",
                   {dao::Variant(key), dao::Variant(record)});
    }
    db.CommitTrans();
    // Committed and closed before the caller measures the file sizes and starts the backup.
    db.Close();
}

void backupBenchmark(benchmark::State& state, management::BackupKind kind)
{
    installation();
    growTo60Megabytes();
    const std::string path = installation().folder.string() + "/";
    // Each kind writes to a folder of its own, so neither finds the other's output there.
    const fs::path backup = installation().folder / (kind == management::BackupKind::Zip ? "zipped" : "copies");
    fs::create_directories(backup);
    // The three source paths are equal because the installation keeps all its databases in one
    // folder.
    const management::BackupPlan plan{path, path, path, "ARC1", backup.string() + "/", "", kind};
    std::uintmax_t size = 0;
    // Measured after the growth, and in units of 1,000,000 bytes. file_size throws if one of the
    // four files is absent, so an incomplete installation ends the run here.
    for (const char* name : {"KESH.MDB", "KESHTRACK.MDB", "EXPORT.MDB", "ARC1.MDB"}) {
        size += fs::file_size(path + name);
    }
    state.counters["MB"] = static_cast<double>(size) / 1e6;
    for (auto _ : state) {
        std::string errorText;
        if (!management::BackupDatabases(plan, errorText)) {
            state.SkipWithError(errorText.c_str());
            break;
        }
    }
}

void BM_ExitBackupZip(benchmark::State& state)
{
    backupBenchmark(state, management::BackupKind::Zip);
}
// Three iterations are fixed because each one processes all the databases, which makes the
// library's search for a count slow.
BENCHMARK(BM_ExitBackupZip)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExitBackupCopies(benchmark::State& state)
{
    backupBenchmark(state, management::BackupKind::Copies);
}
BENCHMARK(BM_ExitBackupCopies)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
