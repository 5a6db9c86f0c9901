// The data-entry window offscreen on an open KESH case: switching between the FIM admission screen
// (27 fields, 8 options each) and the quality indicators, and starting data entry up to the first
// screen shown. The module's files are made once from data/, outside the timing.

#include "dataentry/KORLAicd9code.h"
#include "dataentry/dasmain.h"
#include "dataentry/korla_dataentry.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/KORLATransact.h"

#include "BenchInstallation.h"

#include "platform/outside/VelVariableSelect.h"
#include "platform/ui/Responder.h"

#include "shell/ShellState.h"

#include "tests/support/CompleteAssessment.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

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

// Times the data-entry window by calling the methods its controls lead to, with the session state
// linking the engine, the open case and the window. The first three benchmarks share one
// KeshWindow and its answered case, and start data entry when they need a window. The stop
// benchmark builds a CompleteCase, which loads the session again, so it is registered last; the
// library runs benchmarks in order of registration. main() creates the application before any of
// this, because the fixtures contain widgets.
const char* const caseKey = "000001-00001";

// Every item of the two screens answered, so that leaving them finds nothing to list.
std::map<std::string, std::string> answeredItems()
{
    std::map<std::string, std::string> items{{"KESH12", "03/01/2005"}, {"KESH48A", "0"}, {"KESH48D", "0"},
                                             {"KESH49A", "0"}, {"KESH49D", "0"}, {"KESH50A", "1"},
                                             {"KESH50D", "0"}, {"KESH51A", "0"}, {"KESH51D", "0"},
                                             {"KESH52AA", "00"}, {"KESH52AD", "00"}, {"KESH39LMA", "W"},
                                             {"KESH39NMA", "A"}, {"KESH39OMA", "V"}};
    // Adds KESH39AA to KESH39RA, eighteen items at "5", to the fourteen listed above.
    for (const char* item : {"AA", "BA", "CA", "DA", "EA", "FA", "GA", "HA", "IA", "JA", "KA", "LA", "MA", "NA",
                             "OA", "PA", "QA", "RA"}) {
        items[std::string("KESH39") + item] = "5";
    }
    return items;
}

struct KeshWindow {
    KeshWindow()
        : folder(benchsupport::makeInstallation("window"))
    {
        const std::string definition = benchsupport::moduleDefinition(folder);

        auto& s = dataentry::dataEntryState();
        app = folder.string() + "/";
        // Registered before the module is loaded, so the classes can be created from then on.
        outside::registerOutsideClasses(*shell::shellState().Classes);
        ok = dataentry::korla_dataentry().ModuleLoad(app, "KESH", app, definition, false, "", "", "", "KESH").toBool();
        // Evaluated only after a successful load, because it dereferences what the load puts into
        // the session.
        ok = ok && dictionary::KORLATransact().CreateCase(false, false, "KESH", caseKey, "0", false, {}, {}, *s.goptions,
                                                          *s.fields_collection) == "NEW";
        for (const auto& [item, value] : answeredItems()) {
            // After one failure ok stays false and the short circuit skips the remaining writes,
            // so the benchmarks see any failure through this one flag.
            ok = ok && dictionary::KORLATransact().UpdateGeneral(s.goptions->conn_data, caseKey, "0", "", nullptr, item,
                                                                 value, "KESH");
        }
    }
    ~KeshWindow()
    {
        dataentry::resetDataEntryState();
        fs::remove_all(folder);
    }

    // Reports nothing itself. The callers learn whether it worked from the session's window being
    // visible and on the expected screen.
    void start()
    {
        dataentry::korla_dataentry().DataEntryStart(false, caseKey, "0", "KESHORIG", "BENCH", false, false, app,
                                                    "Tarvo Quillet", "", &caller, "", "", "", 2, true);
    }

    fs::path folder;
    std::string app;
    // Passed to the engine by address, so it is a member that outlives every start rather than a
    // local of start().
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
    // The order follows a real click: the strip changes first, then the tab's screen is opened,
    // then its first subtab if the options ask for it, and last the layout is adjusted to what is
    // now shown.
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
    // Starts on tab 5, untimed, so that the first timed pick of tab 7 is a real change of screen.
    pick(window, 5);
    bool onFim = true;
    for (auto _ : state) {
        // Alternates 7, 5, 7 and so on, so no iteration picks the tab that is already showing.
        pick(window, onFim ? 7 : 5);
        onFim = !onFim;
        // Lets layout and painting queued by the switch happen inside the timing instead of piling
        // up for later.
        QApplication::processEvents();
    }
    // Either name is right here, since the last screen depends on whether the number of iterations
    // was odd or even.
    if (window.pubCurrScreen != "fimadm" && window.pubCurrScreen != "quality") {
        state.SkipWithError("the switch did not reach its screens");
    }
    window.close();
}
// Runs the whole benchmark five times and reports only the aggregates, such as mean and deviation,
// because window timings vary between runs.
BENCHMARK(BM_ScreenSwitch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DataEntryStart(benchmark::State& state)
{
    KeshWindow& k = keshWindow();
    platform::ui::Responder noBoxes;
    for (auto _ : state) {
        k.start();
        QApplication::processEvents();
        state.PauseTiming();
        // Looked up after each start, because the previous iteration closed its window and the
        // reference must be to the current one.
        auto& window = *dataentry::dataEntryState().window;
        if (!window.isVisible() || window.pubCurrScreen != "ident") {
            state.SkipWithError("data entry did not start on its first screen");
            break;
        }
        // Closed while the timer is paused, so that only starting is measured and the next start
        // begins without an open window.
        window.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DataEntryStart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One key in the picker's code search: a diagnosis code typed, thirty codes listed.
void BM_CodeSearch(benchmark::State& state)
{
    KeshWindow& k = keshWindow();
    platform::ui::Responder noBoxes;
    auto& s = dataentry::dataEntryState();
    // The dictionary is opened by starting data entry. If this benchmark runs alone through a
    // filter, nothing has done that yet, so one start and close takes care of it.
    if (s.DAO_RS.empty()) {
        k.start();
        dataentry::dataEntryState().window->close();
    }
    if (!k.ok || dataentry::dataEntryState().DAO_RS.empty()) {
        state.SkipWithError("the module's dictionary is not open");
        return;
    }
    bool listed = true;
    // GetICD9Code shows a modal picker and does not return until it closes, so the measuring loop
    // has to run from inside the picker's event loop. The zero timer is queued before the call and
    // fires once that loop is running. Capturing by reference is sound because the function is
    // still on the stack then.
    QTimer::singleShot(0, [&] {
        auto* picker = dynamic_cast<dataentry::EditVarCode*>(QApplication::activeModalWidget());
        if (picker == nullptr) {
            listed = false;
            return;
        }
        QLineEdit& box = picker->Txtsearch(0);
        for (auto _ : state) {
            // setText raises no key event, so the release of the second digit is sent by hand to
            // start the search. sendEvent delivers it directly, and the search is finished before
            // the iteration ends.
            box.setText("25");
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, "5");
            QApplication::sendEvent(&box, &release);
        }
        // Looks at the list left by the last search, outside the timed loop.
        listed = picker->lstdescs().count() == 30;
        // Ends the modal picker, so that GetICD9Code returns and the benchmark can finish.
        picker->Cmdaction(0).click();
    });
    std::string meds = k.app + "nowhere/";
    std::string app = k.app;
    std::string field = "KESH22";
    std::string returnCode;
    std::string mode = "icd9diag";
    std::int16_t style = 1;
    bool setOrRange = false;
    std::string equation;
    std::int16_t maxSelect = 0;
    bool decimal = false;
    std::string help = "keshhelp32.hlp";
    std::string context = "182";
    dataentry::KORLAicd9code().GetICD9Code(meds, dataentry::dataEntryState().DAO_RS.at(0), app, field, returnCode, mode,
                                           style, setOrRange, equation, maxSelect, decimal, help, context);
    if (!listed) {
        state.SkipWithError("the picker did not list thirty codes");
    }
}
BENCHMARK(BM_CodeSearch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A complete assessment checked by the assessment's own hooks, from the stop up to its case-status
// screen: the record built and checked, every screen post-processed.
struct CompleteCase {
    CompleteCase()
        : folder(benchsupport::makeInstallation("stop"))
    {
        auto& s = dataentry::dataEntryState();
        app = folder.string() + "/";
        auto& classes = *shell::shellState().Classes;
        classes.setLibraryFolder(QUILLET_APP_FOLDER);
        // The constructor runs once for each call of the benchmark, including the repetitions,
        // while the class registry lives on, so the engine's classes are registered only the first
        // time.
        if (!classes.isRegistered(dataentry::korlaDataEntryProgId)) {
            dataentry::registerEngineClasses(classes);
        }
        outside::registerOutsideClasses(classes);
        // The fifth argument is true here and false in KeshWindow: this load is the one that
        // brings in the assessment's own hooks.
        ok = dataentry::korla_dataentry()
                 .ModuleLoad(app, "KESH", app, benchsupport::moduleDefinition(folder), true, "", "", "", "KESH")
                 .toBool();
        ok = ok && dictionary::KORLATransact().CreateCase(false, false, "KESH", caseKey, "0", false, {}, {}, *s.goptions,
                                                          *s.fields_collection) == "NEW";
        for (const auto& [item, value] : testsupport::checkedAssessmentColumns()) {
            ok = ok && dictionary::KORLATransact().UpdateGeneral(s.goptions->conn_data, caseKey, "0", "", nullptr, item,
                                                                 value, "KESH");
        }
    }
    ~CompleteCase()
    {
        // Also discards the session that KeshWindow's benchmarks relied on; they cannot follow
        // this one in the same process.
        dataentry::resetDataEntryState();
        fs::remove_all(folder);
    }

    fs::path folder;
    std::string app;
    QWidget caller;
    bool ok = false;
};

void BM_StopDataEntry(benchmark::State& state)
{
    // Last: the session is loaded anew with the assessment's hooks.
    CompleteCase k;
    platform::ui::Responder noBoxes;
    dataentry::korla_dataentry().DataEntryStart(false, caseKey, "0", "KESHORIG", "BENCH", false, false, k.app,
                                                "Tarvo Quillet", "", &k.caller, "", "", "", 2, true);
    auto& window = *dataentry::dataEntryState().window;
    if (!k.ok || !window.isVisible()) {
        state.SkipWithError("the case could not be opened");
        return;
    }
    for (auto _ : state) {
        window.Stop_Data_Entry(0);
        state.PauseTiming();
        // Reaching "casehead" shows that the checks passed; a stop held up by a listed problem
        // would end on another screen and measure less work.
        if (window.gfcGetCurrentForm() != "casehead") {
            state.SkipWithError("the stop did not reach the case-status screen");
            break;
        }
        // Leaves the case-status screen while the timer is paused, so each timed stop begins from
        // the entry screens.
        window.Reload_Screens(0);
        state.ResumeTiming();
    }
    // The window closes before k is destroyed, because k holds its caller widget and the module's
    // files.
    window.close();
}
BENCHMARK(BM_StopDataEntry)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Has to precede the QApplication below, which picks its platform plug-in when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Clears the session while the application still exists, since widgets must not outlive it.
    dataentry::resetDataEntryState();
    return 0;
}
