// The data-entry window offscreen on an open KESH case: switching between the FIM admission screen
// (27 fields, 8 options each) and the quality indicators, and starting data entry up to the first
// screen shown. The module's files are made once from data/, outside the timing.

#include "dataentry/dasmain.h"
#include "dataentry/korla_dataentry.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/KORLATransact.h"

#include "data/tool/DataBuild.h"

#include "platform/outside/VelVariableSelect.h"
#include "platform/ui/Responder.h"

#include "shell/ShellState.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::automation::Variant;

const char* const caseKey = "000001-00001";

// Every item of the two screens answered, so that leaving them finds nothing to list.
std::map<std::string, std::string> answeredItems()
{
    std::map<std::string, std::string> items{{"KESH12", "03/01/2005"}, {"KESH48A", "0"}, {"KESH48D", "0"},
                                             {"KESH49A", "0"}, {"KESH49D", "0"}, {"KESH50A", "1"},
                                             {"KESH50D", "0"}, {"KESH51A", "0"}, {"KESH51D", "0"},
                                             {"KESH52AA", "00"}, {"KESH52AD", "00"}, {"KESH39LMA", "W"},
                                             {"KESH39NMA", "A"}, {"KESH39OMA", "V"}};
    for (const char* item : {"AA", "BA", "CA", "DA", "EA", "FA", "GA", "HA", "IA", "JA", "KA", "LA", "MA", "NA",
                             "OA", "PA", "QA", "RA"}) {
        items[std::string("KESH39") + item] = "5";
    }
    return items;
}

struct KeshWindow {
    KeshWindow()
        : folder(fs::temp_directory_path() / ("quillet-bench-window-" + std::to_string(::getpid())))
    {
        fs::remove_all(folder);
        fs::create_directories(folder / "windows");
        ::setenv("QUILLET_WINDIR", (folder / "windows").c_str(), 1);
        const databuild::Module module = databuild::loadModule(QUILLET_DATA_SOURCE);
        databuild::buildApplicationFiles(module, folder);
        databuild::createDataStore(module, folder, {"BENCH", "Bench1"});
        std::ifstream in(folder / "dictionary.xml", std::ios::binary);
        const std::string definition{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

        auto& s = dataentry::dataEntryState();
        app = folder.string() + "/";
        outside::registerOutsideClasses(*shell::shellState().Classes);
        ok = dataentry::korla_dataentry().ModuleLoad(app, "KESH", app, definition, false, "", "", "", "KESH").toBool();
        ok = ok && dictionary::KORLATransact().CreateCase(false, false, "KESH", caseKey, "0", false, {}, {}, *s.goptions,
                                                          *s.fields_collection) == "NEW";
        for (const auto& [item, value] : answeredItems()) {
            ok = ok && dictionary::KORLATransact().UpdateGeneral(s.goptions->conn_data, caseKey, "0", "", nullptr, item,
                                                                 value, "KESH");
        }
    }
    ~KeshWindow()
    {
        dataentry::resetDataEntryState();
        fs::remove_all(folder);
    }

    void start()
    {
        dataentry::korla_dataentry().DataEntryStart(false, caseKey, "0", "KESHORIG", "BENCH", false, false, app,
                                                    "Tarvo Quillet", "", &caller, "", "", "", 2, true);
    }

    fs::path folder;
    std::string app;
    QWidget caller;
    bool ok = false;
};

KeshWindow& keshWindow()
{
    static KeshWindow window;
    return window;
}

// A tab picked as the strip's click does.
void pick(dataentry::dasmain& window, int tab)
{
    window.tabScreens().setActive(tab);
    window.DES_FormVar_Open(static_cast<std::int16_t>(tab), "", false);
    window.OpenFirstTab_Or_FirstSubtab(false, dataentry::dataEntryState().goptions->openfirstsubtab);
    window.AdjustDisplay();
}

void BM_ScreenSwitch(benchmark::State& state)
{
    KeshWindow& k = keshWindow();
    platform::ui::Responder noBoxes;
    k.start();
    auto& window = *dataentry::dataEntryState().window;
    if (!k.ok || !window.isVisible()) {
        state.SkipWithError("the case could not be opened");
        return;
    }
    pick(window, 5);
    bool onFim = true;
    for (auto _ : state) {
        pick(window, onFim ? 7 : 5);
        onFim = !onFim;
        QApplication::processEvents();
    }
    if (window.pubCurrScreen != "fimadm" && window.pubCurrScreen != "quality") {
        state.SkipWithError("the switch did not reach its screens");
    }
    window.close();
}
BENCHMARK(BM_ScreenSwitch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DataEntryStart(benchmark::State& state)
{
    KeshWindow& k = keshWindow();
    platform::ui::Responder noBoxes;
    for (auto _ : state) {
        k.start();
        QApplication::processEvents();
        state.PauseTiming();
        auto& window = *dataentry::dataEntryState().window;
        if (!window.isVisible() || window.pubCurrScreen != "ident") {
            state.SkipWithError("data entry did not start on its first screen");
            break;
        }
        window.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DataEntryStart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dataentry::resetDataEntryState();
    return 0;
}
