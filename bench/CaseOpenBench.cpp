// Opening a case of the KESH module as data entry does: files, tables and recordsets, the in-use
// mark and the screens of the screen set; and evaluating equations against the open case through
// the session's values. The module's files are made once from data/, outside the timing.

#include "dataentry/SessionRules.h"
#include "dataentry/SessionValues.h"
#include "dataentry/korla_dataentry.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/KORLATransact.h"

#include "equations/KORLAequat.h"

#include "BenchInstallation.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::automation::Variant;

// Makes a module folder holding one KESH case on first use, then times opening that case or
// evaluating equations against it while it is open. Everything passes through the shared session
// state: ModuleLoad fills its options and field collection, CreateCase and UpdateGeneral use them,
// and open() builds on the result, so the order is fixed. A failed step leaves ok false, which
// each benchmark checks before timing. The session's equation reader is a stand-alone object that
// reports no fields for any equation, so nothing is derived from equations in these runs.
class NoDeriveRules : public dictionary::EquationFields {
public:
    std::vector<std::string> Get_Fields_In_Equation(const std::string&, platform::dao::Recordset&) override
    {
        return {};
    }
};

const char* const caseKey = "000001-00001";

struct OpenKeshCase {
    OpenKeshCase()
        : folder(benchsupport::makeInstallation("case"))
    {
        const std::string definition = benchsupport::moduleDefinition(folder);

        auto& s = dataentry::dataEntryState();
        const std::string app = folder.string() + "/";
        // Put in place before ModuleLoad, so the session already has its reader while the module
        // loads.
        s.EquationReader = std::make_shared<NoDeriveRules>();
        ok = dataentry::korla_dataentry().ModuleLoad(app, "KESH", app, definition, false, "", "", "", "KESH").toBool();
        // The same path, module, screen set, user and case key that open() passes later, so the
        // session and the call agree.
        s.SessionAppPath = app;
        s.SessionModuleId = "KESH";
        s.SessionScreenset = "KESHORIG";
        s.CurrentUserId = "BENCH";
        s.SessionQid = Variant(caseKey);
        s.SessionReabstra = Variant("0");
        // The short circuit is needed: goptions and fields_collection are dereferenced here and
        // are only relied on after a successful load. Any answer other than "NEW" counts as a
        // failure.
        ok = ok && dictionary::KORLATransact().CreateCase(false, false, "KESH", caseKey, "0", false, {}, {}, *s.goptions,
                                                          *s.fields_collection) == "NEW";
        // Gives KESH52BA the value 3, which the equations below are checked against. KESH52CA is
        // left unanswered on purpose of the second equation.
        ok = ok && dictionary::KORLATransact().UpdateGeneral(s.goptions->conn_data, caseKey, "0", "", nullptr,
                                                             "KESH52BA", "3", "KESH");
    }
    ~OpenKeshCase()
    {
        // The session is reset before its folder is deleted, so that it lets go of the module's
        // files first.
        dataentry::resetDataEntryState();
        fs::remove_all(folder);
    }

    // startcase is -1 to open the case at its start and 0 to open it again; the rest of the call
    // is the same in both.
    bool open(std::int16_t startcase)
    {
        return dataentry::OpenModule_Case(0, 0, startcase, "KESH", caseKey, "0", "KESHORIG", "BENCH", false,
                                          dataentry::dataEntryState().SessionAppPath, "");
    }

    fs::path folder;
    bool ok = false;
};

OpenKeshCase& keshCase()
{
    static OpenKeshCase files;
    return files;
}

void BM_OpenKeshCaseAtItsStart(benchmark::State& state)
{
    OpenKeshCase& c = keshCase();
    if (!c.ok) {
        state.SkipWithError("the KESH files could not be made");
        return;
    }
    // Nothing closes the case between iterations, so every open after the first also has to
    // replace the session left by the one before.
    for (auto _ : state) {
        if (!c.open(-1)) {
            state.SkipWithError("the case did not open");
            return;
        }
    }
}
BENCHMARK(BM_OpenKeshCaseAtItsStart)->Unit(benchmark::kMillisecond);

void BM_ReopenKeshCase(benchmark::State& state)
{
    OpenKeshCase& c = keshCase();
    if (!c.ok) {
        state.SkipWithError("the KESH files could not be made");
        return;
    }
    for (auto _ : state) {
        if (!c.open(0)) {
            state.SkipWithError("the case did not open");
            return;
        }
    }
}
BENCHMARK(BM_ReopenKeshCase)->Unit(benchmark::kMillisecond);

// Equations over the open case's values, each evaluated anew (the one-entry cache is defeated).
void BM_EvaluateAgainstTheOpenCase(benchmark::State& state)
{
    OpenKeshCase& c = keshCase();
    // The short circuit keeps open() from running on files that were not made. The open itself
    // stays outside the timing.
    if (!c.ok || !c.open(0)) {
        state.SkipWithError("the case did not open");
        return;
    }
    dataentry::SessionValues values(dataentry::dataEntryState());
    const std::string equations[] = {
        "E07(KESH52BA,x);:|T01|>|2|",
        "E07(KESH52BA,x);E07(KESH52CA,x);:|T01|=|3|AND|T02|=|ANY|",
        "E18(ABSTRAID,x);:|T01|=|'BENCH'|",
        "E07(KESH52BA,x);:|T01|<>|X|",
    };
    const equations::KORLAequat evaluator;
    // One result per equation, in the same order. With KESH52BA at 3, 3 > 2 holds; the second
    // fails because KESH52CA has no answer, although its first half holds; the third compares the
    // user the case was opened for, BENCH; the fourth holds because 3 is not X.
    const bool expected[] = {true, false, true, true};
    // Checked once before timing, so that a session with wrong values stops the benchmark instead
    // of being measured.
    for (std::size_t i = 0; i < 4; ++i) {
        std::string out, last, raw, tokens, tokenValues;
        std::int16_t lastResult = 0;
        if (evaluator.equation_screaming_parse(equations[i], out, values, last, lastResult, "GETVALUE", "", raw, tokens,
                                               tokenValues, {}, {}, "X", 0) != expected[i]) {
            state.SkipWithError(("unexpected result of " + equations[i]).c_str());
            return;
        }
    }
    std::size_t n = 0;
    for (auto _ : state) {
        // Declared inside the loop: last and lastResult carry the previous equation and its
        // result, and starting them empty leaves nothing to reuse.
        std::string out, last, raw, tokens, tokenValues;
        std::int16_t lastResult = 0;
        // n++ % 4 takes the equations in turn, 0, 1, 2, 3 and again 0, so the time is an average
        // over the four.
        benchmark::DoNotOptimize(evaluator.equation_screaming_parse(equations[n++ % 4], out, values, last, lastResult,
                                                                    "GETVALUE", "", raw, tokens, tokenValues, {}, {},
                                                                    "X", 0));
    }
}
BENCHMARK(BM_EvaluateAgainstTheOpenCase)->Unit(benchmark::kMicrosecond);

// A screen token: the screen's state comes from its post-processing over the values, the rules
// and the views in memory.
void BM_ScreenTokenAgainstTheOpenCase(benchmark::State& state)
{
    OpenKeshCase& c = keshCase();
    if (!c.ok || !c.open(0)) {
        state.SkipWithError("the case did not open");
        return;
    }
    dataentry::share_dataentry& session = dataentry::dataEntryState();
    const equations::EquationRule rule{"B1", "X", "AEWARN", 1, "allall", "E00(SCREEN-needs,=FILLED);:|T01|=|-1|",
                                       "", "", "", "", ""};
    for (auto _ : state) {
        // A new run for each iteration, so its set-up is part of the time and no state carries
        // over from the evaluation before.
        dataentry::SessionRuleRun run(session, c.folder.string() + "/");
        benchmark::DoNotOptimize(session.RuleEngine.evaluate_rule(rule, run.call()));
    }
}
BENCHMARK(BM_ScreenTokenAgainstTheOpenCase)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
