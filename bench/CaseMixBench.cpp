// One case-mix computation as a caller of the library makes it: Run_QUILLET_CMG on a complete
// discharged assessment through libtarvocmg.so, loaded from the application folder by the class
// registry. Set-up, outside the timing: a settings folder with KESH.INI (speech off), the TARVOCMG
// object, and one first call that loads the grouper libraries and reads their tables. Each timed
// call reads the speech setting, creates the default and the band's grouper, passes the record,
// computes, reads the seven values and releases both groupers.

#include "platform/automation/Automation.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace pa = platform::automation;
namespace fs = std::filesystem;

constexpr const char* TARVOCMGId = "{FAA42C90-B18F-4CBC-8564-618527681D1B}";

// Stroke, motor 44, cognitive 20, born 03/15/1940, admitted 01/10/2005, discharged 03/01/2006.
std::string completeAssessment()
{
    std::string r(1258, ' ');
    const auto put = [&r](std::size_t column, const std::string& value) { r.replace(column - 1, value.size(), value); };
    put(1, "B2");
    put(276, "19400315");
    put(307, "20050110");
    put(336, "0001.1");
    put(444, "444443333333W3");
    put(458, "4 4 444");
    put(604, "20060301");
    put(1258, "%");
    return r + "\r\n";
}

void BM_RunCaseMixGroup(benchmark::State& state)
{
    const fs::path windows = fs::temp_directory_path() / ("quillet-bench-casemix-" + std::to_string(::getpid()));
    fs::create_directories(windows / "KESHPRINT");
    std::ofstream(windows / "KESHPRINT" / "KESH.INI") << "[KESH]\r\nSAPI=NO\r\n";
    ::setenv("QUILLET_WINDIR", windows.c_str(), 1);

    pa::ClassRegistry registry{CASEMIX_LIBRARY_FOLDER};
    registry.registerLibraryClass({"tarvocmg.TARVOCMG", TARVOCMGId}, "tarvocmg");
    const auto cmg = registry.CreateObject(TARVOCMGId);
    const std::string record = completeAssessment();
    std::vector<pa::Variant> args(9);
    const auto run = [&] {
        args.assign({record, "", "", "", "", "", "", std::string(CASEMIX_LIBRARY_FOLDER), ""});
        return pa::Invoke(*cmg, "Run_QUILLET_CMG", args).toBool();
    };
    if (!run() || args[1].toString() != "A0103") {
        state.SkipWithError("the first computation did not group the record");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(run());
    }
    fs::remove_all(windows);
}
BENCHMARK(BM_RunCaseMixGroup)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
