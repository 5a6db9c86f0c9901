// The patient storage on a store of 100,000 patients made by the data build: a page of 1000
// patients by last name, the duplicate search before a save, and saving a new patient with its
// event and commit. The store is made once, outside the timing: patients share 1000 last names,
// 3% are hidden and 2% archived, and a run of 1,500 more share one last name. The patient window
// on that store: a search until the grid holds its first page, "Browse Next 1000" inside the run
// of equal names, and a header sort of 1000 rows. Beside them, a code keystroke in the ICD-9
// search window over the installation's delivered codes.

#include "lookup/ICD9.h"
#include "lookup/PatientInfo.h"
#include "lookup/LookupContext.h"
#include "lookup/PatientSearchGrid.h"
#include "lookup/TARVOpatient.h"

#include "shell/clsSession.h"
#include "shell/tracking.h"

#include "BenchInstallation.h"

#include "platform/dao/dao.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Responder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

namespace dao = platform::dao;
namespace fs = std::filesystem;

constexpr int PatientCount = 100'000;
constexpr int LastNames = 1000;
constexpr int EqualRun = 1500;
// Between NAME0505 and NAME0506, so that pages after the run hold patients shown.
constexpr const char* EqualRunName = "NAME0505RUN";

std::string lastNameOf(int n)
{
    char name[16];
    std::snprintf(name, sizeof name, "NAME%04d", n % LastNames);
    return name;
}

struct PatientStore {
    PatientStore() : folder(benchsupport::makeInstallation("lookup"))
    {
        const std::string path = folder.string() + "/";

        dao::Database store = dao::OpenDatabase(path + "KESH.MDB");
        store.BeginTrans();
        for (int n = 1; n <= PatientCount; ++n) {
            char dob[16];
            std::snprintf(dob, sizeof dob, "%02d/%02d/19%02d", n % 12 + 1, n % 28 + 1, 20 + n % 80);
            store.Execute("INSERT INTO PATIENTS (vel_patid, kesh4, kesh5a, kesh8, kesh6, kesh9, kesh7, kesh2, deleted, "
                          "archived) VALUES (?, ?, ?, ?, ?, '010000', ?, ?, ?, ?)",
                          {dao::Variant(std::to_string(n)), dao::Variant("FIRST" + std::to_string(n % 97)),
                           dao::Variant(lastNameOf(n)), dao::Variant(n % 2 == 0 ? "1" : "2"), dao::Variant(dob),
                           dao::Variant(std::to_string(100'000'000 + n)), dao::Variant(std::to_string(200'000'000 + n)),
                           dao::Variant(n % 100 < 3), dao::Variant(n % 100 >= 3 && n % 100 < 5 ? "1" : "0")});
        }
        for (int n = PatientCount + 1; n <= PatientCount + EqualRun; ++n) {
            store.Execute("INSERT INTO PATIENTS (vel_patid, kesh4, kesh5a, kesh8, kesh6, kesh9, deleted, archived) "
                          "VALUES (?, ?, ?, '1', '01/02/1960', '100000', 0, '0')",
                          {dao::Variant(std::to_string(n)), dao::Variant("FIRST" + std::to_string(n % 97)),
                           dao::Variant(EqualRunName)});
        }
        store.Execute("UPDATE FACILITY SET last_pat_id = ?", {dao::Variant(PatientCount + EqualRun)});
        store.CommitTrans();

        lookup::LookupContext& context = lookup::lookupContext();
        context.gdbclinicaldata = store;
        context.gdbdiction = dao::OpenDatabase(path + "KESHDICT.MDB");
        context.gdbtrack = dao::OpenDatabase(path + "KESHTRACK.MDB");
        context.TrackedObjects = shell::read_tracked_objects(context.gdbdiction);
        auto session = std::make_shared<shell::clsSession>();
        session->TrackingEnabled = true;
        context.MySession = session;
        context.CurrentFacilityID = "1";
        context.WhoIAm = "BENCH";
    }
    ~PatientStore()
    {
        lookup::LookupContext& context = lookup::lookupContext();
        for (dao::Database* db : {&context.gdbclinicaldata, &context.gdbdiction, &context.gdbtrack}) {
            db->Close();
        }
        lookup::resetLookupContext();
        fs::remove_all(folder);
    }

    fs::path folder;
};

PatientStore& patientStore()
{
    static PatientStore made;
    return made;
}

void BM_ReadPatientRows1000(benchmark::State& state)
{
    patientStore();
    platform::ui::Responder noBoxes;
    std::vector<lookup::clsPatient> patients;
    for (auto _ : state) {
        std::int32_t count = 1000;
        lookup::ReadPatientRows(patients, "NAME0500", "lastname", count);
        if (count != 1000) {
            state.SkipWithError("the page was not full");
        }
        benchmark::DoNotOptimize(patients.data());
    }
}
BENCHMARK(BM_ReadPatientRows1000)->Unit(benchmark::kMillisecond);

void BM_FindDuplicatePatient(benchmark::State& state)
{
    patientStore();
    platform::ui::Responder noBoxes;
    lookup::clsPatient patient;
    patient.lastname(lastNameOf(4242));
    patient.firstname("FIRST" + std::to_string(4242 % 97 + 1));
    patient.Sex("2");
    patient.DOB("01/01/1950");
    patient.Race("010000");
    for (auto _ : state) {
        if (lookup::FindDuplicatePatient(patient, true) != lookup::DuplicateSearch::None) {
            state.SkipWithError("a duplicate was found");
        }
    }
}
BENCHMARK(BM_FindDuplicatePatient)->Unit(benchmark::kMicrosecond);

void BM_SaveNewPatient(benchmark::State& state)
{
    patientStore();
    platform::ui::Responder noBoxes;
    int n = 0;
    for (auto _ : state) {
        lookup::clsPatient patient;
        patient.lastname(lastNameOf(++n));
        patient.firstname("NEW");
        patient.Sex("1");
        patient.DOB("02/03/1961");
        patient.Race("100000");
        patient.MedicareID("123456789A");
        if (!lookup::SavePatient(patient, true, "BENCH", lookup::clsPatient{})) {
            state.SkipWithError("the patient was not saved");
        }
    }
}
BENCHMARK(BM_SaveNewPatient)->Unit(benchmark::kMillisecond);

// The application object of the window cases, offscreen unless a platform is chosen.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "lookup_bench";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QApplication> made = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *made;
}

// One key typed into the code box of the ICD-9 window over the delivered codes: "0" after "25"
// lists the 40 codes of 250, Backspace lists the 43 codes under 25 again.
void BM_Icd9CodeKeystroke(benchmark::State& state)
{
    const PatientStore& installed = patientStore();
    application();
    platform::ui::Responder noBoxes;
    lookup::ICD9 window;
    if (!window.Form_Load((installed.folder / "ICD9.MDB").string())) {
        state.SkipWithError("the code database did not open");
        return;
    }
    window.show();
    auto* code = window.findChild<QLineEdit*>(QStringLiteral("icd9code"));
    auto* list = window.findChild<QListWidget*>(QStringLiteral("icd9list"));
    QTest::keyClicks(code, QStringLiteral("25"));
    bool extend = true;
    for (auto _ : state) {
        QTest::keyClick(code, extend ? Qt::Key_0 : Qt::Key_Backspace);
        if (list->count() != (extend ? 40 : 43)) {
            state.SkipWithError("the list did not hold the family");
            break;
        }
        extend = !extend;
    }
    window.close();
}
BENCHMARK(BM_Icd9CodeKeystroke)->Unit(benchmark::kMillisecond);

// The maintenance window, opened once on the store, with its search text set.
lookup::PatientInfo& patientWindow(const char* searchText)
{
    patientStore();
    application();
    static const std::unique_ptr<lookup::PatientInfo> window = [] {
        auto made = std::make_unique<lookup::PatientInfo>();
        made->setUpMaintenance("BENCH");
        made->show();
        return made;
    }();
    window->findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(QString::fromLatin1(searchText));
    return *window;
}

int gridRows(const lookup::PatientInfo& window)
{
    return window.findChild<platform::ui::Grid*>(QStringLiteral("Grid1"))->rowCount();
}

std::string gridText(const lookup::PatientInfo& window, int row, int column)
{
    return window.findChild<platform::ui::Grid*>(QStringLiteral("Grid1"))->text(row, column).toStdString();
}

// Search: the grid filled with the first page from the search text and its first patient shown.
void BM_PatientSearchFirstPage(benchmark::State& state)
{
    platform::ui::Responder noBoxes;
    lookup::PatientInfo& window = patientWindow("NAME0500");
    for (auto _ : state) {
        window.cmdSearch_Click(0);
        // NAME0500 to NAME0509 are read; the patients of 0500 to 0502 are hidden, of 0503 and 0504
        // archived.
        if (gridRows(window) != 500) {
            state.SkipWithError(("the grid did not hold the page: " + std::to_string(gridRows(window))).c_str());
            break;
        }
    }
}
BENCHMARK(BM_PatientSearchFirstPage)->Name("PatientSearch/Search")->Unit(benchmark::kMillisecond);

// "Browse Next 1000" from the first page of the run of equal last names to the next page inside it.
void BM_PatientSearchBrowseNext(benchmark::State& state)
{
    platform::ui::Responder noBoxes;
    lookup::PatientInfo& window = patientWindow(EqualRunName);
    for (auto _ : state) {
        state.PauseTiming();
        window.cmdSearch_Click(0);
        state.ResumeTiming();
        window.cmdSearch100_Click();
        if (gridRows(window) == 0 || gridText(window, 1, 1) != EqualRunName) {
            state.SkipWithError("the next page did not go on inside the run");
            break;
        }
    }
}
BENCHMARK(BM_PatientSearchBrowseNext)->Name("PatientSearch/BrowseNext")->Unit(benchmark::kMillisecond);

// A header click on the first-name column of a page of 1000 rows, reversing each time.
void BM_PatientSearchHeaderSort(benchmark::State& state)
{
    platform::ui::Responder noBoxes;
    lookup::PatientInfo& window = patientWindow(EqualRunName);
    window.cmdSearch_Click(0);
    if (gridRows(window) != lookup::PatientPageSize) {
        state.SkipWithError("the grid did not hold 1000 rows");
        return;
    }
    for (auto _ : state) {
        window.Grid1_Click(0, 2);
    }
}
BENCHMARK(BM_PatientSearchHeaderSort)->Name("PatientSearch/HeaderSort")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
