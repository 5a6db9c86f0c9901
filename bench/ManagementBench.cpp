// Assessment management on a data-build store of 100,000 patients and 200,000 assessments: Add
// Assessment (numbering, the new row filled from the patient and facility, the commit and its
// tracking event), a page of 1000 patients by last name, and in the main window, offscreen, a
// search page into its patient grid and the selection of a patient with 500 assessments. The store
// is made once, outside the timing: each patient has two assessments, an exported original and its
// new modification; the last patient has 499 more, 500 current ones in all.

#include "management/TARVOassessment.h"
#include "management/basTransaction.h"
#include "management/cases.h"

#include "shell/ShellState.h"
#include "shell/tracking.h"

#include "data/tool/DataBuild.h"

#include "platform/dao/dao.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Responder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace dao = platform::dao;
namespace fs = std::filesystem;

constexpr int PatientCount = 100'000;
constexpr int AssessmentsPerPatient = 2;
constexpr int LastNames = 1000;

std::string lastNameOf(int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "NAME%04d", n % LastNames);
    return name;
}

std::string keyOf(int patient, int number)
{
    // Room for any two numbers, so no key is ever cut.
    char key[32];
    std::snprintf(key, sizeof key, "%d-%05d", patient, number);
    return key;
}

struct AssessmentStore {
    AssessmentStore()
        : folder(fs::temp_directory_path() / ("quillet-bench-management-" + std::to_string(::getpid())))
    {
        fs::remove_all(folder);
        fs::create_directories(folder / "windows");
        ::setenv("QUILLET_WINDIR", (folder / "windows").c_str(), 1);
        const databuild::Module module = databuild::loadModule(QUILLET_DATA_SOURCE);
        databuild::buildApplicationFiles(module, folder);
        databuild::createDataStore(module, folder, {"BENCH", "Bench1"});
        const std::string path = folder.string() + "/";

        dao::Database store = dao::OpenDatabase(path + "KESH.MDB");
        store.BeginTrans();
        for (int n = 1; n <= PatientCount; ++n) {
            char dob[16];
            std::snprintf(dob, sizeof dob, "%02d/%02d/19%02d", n % 12 + 1, n % 28 + 1, 20 + n % 80);
            const std::string id = std::to_string(n);
            store.Execute("INSERT INTO PATIENTS (vel_patid, kesh4, kesh5a, kesh8, kesh6, kesh9, kesh7, kesh2, "
                          "last_asmt_id) VALUES (?, ?, ?, ?, ?, '010000', ?, ?, ?)",
                          {dao::Variant(id), dao::Variant("FIRST" + std::to_string(n % 97)),
                           dao::Variant(lastNameOf(n)), dao::Variant(n % 2 == 0 ? "1" : "2"), dao::Variant(dob),
                           dao::Variant(std::to_string(100'000'000 + n)), dao::Variant(std::to_string(200'000'000 + n)),
                           dao::Variant(AssessmentsPerPatient)});
            store.Execute(
                "INSERT INTO KESH (QID, REABSTRA, ACTIONRS, corr_num, corrected, KESHsysdt, ABSTRAID, kesh5a) "
                "VALUES (?, '0', '3', '00', 'Y', '01/02/2024', 'BENCH', ?)",
                {dao::Variant(keyOf(n, 1)), dao::Variant(lastNameOf(n))});
            store.Execute("INSERT INTO KESH (QID, REABSTRA, ACTIONRS, corr_num, p_qid, KESHsysdt, ABSTRAID, kesh5a) "
                          "VALUES (?, '0', '2', '01', ?, '02/03/2024', 'BENCH', ?)",
                          {dao::Variant(keyOf(n, 2)), dao::Variant(keyOf(n, 1)), dao::Variant(lastNameOf(n))});
        }
        store.Execute(
            "UPDATE FACILITY SET last_pat_id = ?, fac_name = 'QUILL REHAB', fed_id = '123456', fac_id = 'F1', "
            "fac_st = 'IL'",
            {dao::Variant(PatientCount)});
        store.CommitTrans();

        shell::ShellState& state = shell::shellState();
        state.DataDb = store;
        state.DictionaryDb = dao::OpenDatabase(path + "KESHDICT.MDB");
        state.TrackingDb = dao::OpenDatabase(path + "KESHTRACK.MDB");
        state.TrackedObjects = shell::read_tracked_objects(state.DictionaryDb);
        state.MySession->TrackingEnabled = true;
        state.CurrentUserId = "BENCH";
    }
    ~AssessmentStore()
    {
        shell::ShellState& state = shell::shellState();
        for (dao::Database* db : {&state.DataDb, &state.DictionaryDb, &state.TrackingDb}) {
            db->Close();
        }
        shell::resetShellState();
        fs::remove_all(folder);
    }

    fs::path folder;
};

AssessmentStore& assessmentStore()
{
    static AssessmentStore made;
    return made;
}

// Add Assessment for one patient after another, each getting its third number.
void BM_AddAssessment(benchmark::State& state)
{
    assessmentStore();
    platform::ui::Responder noBoxes;
    int patient = 0;
    for (auto _ : state) {
        patient = patient % PatientCount + 1;
        std::string qid;
        if (!management::AddAssessment(std::to_string(patient), qid)) {
            state.SkipWithError("the assessment was not added");
            break;
        }
    }
}
BENCHMARK(BM_AddAssessment)->Unit(benchmark::kMillisecond);

void BM_LoadPatientPage1000(benchmark::State& state)
{
    assessmentStore();
    platform::ui::Responder noBoxes;
    std::vector<lookup::clsPatient> patients;
    for (auto _ : state) {
        std::int32_t count = 1000;
        management::LoadPatientPage(patients, {"NAME0500", std::nullopt}, "lastname", count);
        if (count != 1000) {
            state.SkipWithError("the page was not full");
            break;
        }
        benchmark::DoNotOptimize(patients.data());
    }
}
BENCHMARK(BM_LoadPatientPage1000)->Unit(benchmark::kMillisecond);

// The main window offscreen over the store, its last patient given 500 current assessments. Made after
// the store and gone before it, window first.
struct MainWindow {
    MainWindow()
    {
        AssessmentStore& store = assessmentStore();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "management_bench";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        shell::ShellState& state = shell::shellState();
        state.AppPath = store.folder.string() + "/";
        state.MySession->UserTag = "S;";
        state.DataDb.BeginTrans();
        // With its corrected original left out, the patient lists 500.
        for (int number = AssessmentsPerPatient + 1; number <= 501; ++number) {
            state.DataDb.Execute("INSERT INTO KESH (QID, REABSTRA, ACTIONRS, corr_num, KESHsysdt, ABSTRAID) VALUES "
                                 "(?, '0', '3', '00', '03/04/2024', 'BENCH')",
                                 {dao::Variant(keyOf(PatientCount, number))});
        }
        state.DataDb.CommitTrans();
        window = std::make_unique<management::cases>();
        window->startup_cases();
        patients = window->findChild<platform::ui::Grid*>(QStringLiteral("Grid1"));
        assessments = window->findChild<platform::ui::Grid*>(QStringLiteral("vaSpread1"));
    }
    ~MainWindow()
    {
        window.reset();
        application.reset();
    }

    std::unique_ptr<QApplication> application;
    std::unique_ptr<management::cases> window;
    platform::ui::Grid* patients = nullptr;
    platform::ui::Grid* assessments = nullptr;
};

MainWindow& mainWindow()
{
    static MainWindow made;
    return made;
}

// Search pressed: a page of 1000 patients from the search text into the patient grid.
void BM_SearchPageIntoGrid(benchmark::State& state)
{
    MainWindow& main = mainWindow();
    platform::ui::Responder noBoxes;
    main.window->findChild<QLineEdit*>(QStringLiteral("txtsearch"))->setText(QStringLiteral("NAME0500"));
    auto* searchButton = main.window->findChild<QPushButton*>(QStringLiteral("cmdSearch(0)"));
    for (auto _ : state) {
        searchButton->click();
        if (main.patients->rowCount() != 1000) {
            state.SkipWithError("the page was not full");
            break;
        }
    }
}
BENCHMARK(BM_SearchPageIntoGrid)->Unit(benchmark::kMillisecond);

// A patient with 500 assessments selected until the assessment grid is filled.
void BM_SelectPatientWith500Assessments(benchmark::State& state)
{
    MainWindow& main = mainWindow();
    platform::ui::Responder noBoxes;
    main.window->findChild<QLineEdit*>(QStringLiteral("txtsearch"))->setText(
        QString::fromStdString(lastNameOf(PatientCount)));
    main.window->findChild<QPushButton*>(QStringLiteral("cmdSearch(0)"))->click();
    int row = 1;
    while (row <= main.patients->rowCount() &&
           main.patients->text(row, management::cases::PatientId).toStdString() != std::to_string(PatientCount)) {
        ++row;
    }
    main.patients->setActiveCell(row, 1);
    for (auto _ : state) {
        main.window->Grid1_Click(row, 1);
        if (main.assessments->rowCount() != 500) {
            state.SkipWithError("the grid does not hold the patient's assessments");
            break;
        }
    }
}
BENCHMARK(BM_SelectPatientWith500Assessments)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
