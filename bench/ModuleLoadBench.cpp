// Loading the KESH module: options from the registry, the dictionary and the definition text,
// then the variables with their storage tables, skip lists and re-derive lists. The module's
// files are made once from data/ by the build's own library, outside the timing.

#include "dictionary/KorlaModuleObject.h"
#include "dictionary/desgeneral.h"

#include "BenchInstallation.h"

#include "platform/dao/dao.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The KESH module has no derive rules, so the rule engine is never asked for an equation's fields.
class NoDeriveRules : public dictionary::EquationFields {
public:
    std::vector<std::string> Get_Fields_In_Equation(const std::string&, platform::dao::Recordset&) override
    {
        return {};
    }
};

struct KeshFiles {
    KeshFiles()
        : folder(benchsupport::makeInstallation("module"))
    {
        definition = benchsupport::moduleDefinition(folder);
    }
    ~KeshFiles() { fs::remove_all(folder); }

    fs::path folder;
    std::string definition;
};

const KeshFiles& keshFiles()
{
    static const KeshFiles files;
    return files;
}

void BM_LoadKeshModule(benchmark::State& state)
{
    const KeshFiles& files = keshFiles();
    const std::string app = files.folder.string() + "/";
    NoDeriveRules rules;
    for (auto _ : state) {
        auto fields = std::make_shared<platform::automation::Collection>();
        dictionary::KorlaModuleObject module(fields, rules);
        if (!module.Load(app + "FILES.MDB", "KESH", app, files.definition, "", "", "", "KESH")) {
            state.SkipWithError("the KESH module did not load");
            break;
        }
        benchmark::DoNotOptimize(fields->Count());
    }
}
BENCHMARK(BM_LoadKeshModule)->Unit(benchmark::kMillisecond);

void BM_BuildFieldTablesKesh(benchmark::State& state)
{
    const KeshFiles& files = keshFiles();
    platform::dao::Database dictionary = platform::dao::OpenDatabase(files.folder / "KESHDICT.MDB", false, true);
    platform::dao::Database data = platform::dao::OpenDatabase(files.folder / "KESH.MDB", false, true);
    for (auto _ : state) {
        std::int16_t returned = 0;
        std::string mode = "Y";
        if (!dictionary::BuildFieldTables(dictionary, data, 250, "KESH", returned, mode, false)) {
            state.SkipWithError("the KESH data store did not agree with its dictionary");
            break;
        }
    }
}
BENCHMARK(BM_BuildFieldTablesKesh)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
