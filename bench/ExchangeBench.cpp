// Building the record of one assessment row of a data store made by the data build, the reading
// of the row's columns included. The store and the row are made once, outside the timing.

#include "exchange/TARVOimportexport.h"

#include "BenchInstallation.h"
#include "validation/RecordLayout.h"
#include "validation/clsTARVOVar.h"

#include "platform/dao/dao.h"
#include "tests/support/CompleteAssessment.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

namespace dao = platform::dao;
namespace fs = std::filesystem;
using platform::automation::Collection;

struct AssessmentStore {
    AssessmentStore() : folder(benchsupport::makeInstallation("exchange"))
    {
        const std::string path = folder.string() + "/";
        layout = std::make_shared<Collection>();
        validation::LoadRecordLayout(*layout, path + "KESHDICT.MDB", "");

        store = dao::OpenDatabase(path + "KESH.MDB");
        store.Execute("INSERT INTO KESH (QID, REABSTRA) VALUES ('1001-00001', '0')");
        const std::map<std::string, std::string> values = testsupport::completeAssessmentColumns();
        for (const auto& [column, value] : values) {
            store.Execute("UPDATE KESH SET " + dao::quoteName(column) + " = ? WHERE QID = '1001-00001'", {value});
        }
        // Every one-character code the layout requires, with the first value it allows.
        for (std::int32_t position = 1; position <= layout->Count(); ++position) {
            const auto item = layout->Item(position).objectAs<validation::clsTARVOVar>();
            const bool required = item->range.find("SP") == std::string::npos;
            if (required && item->length == 1 && item->fld_type == "CODE" && !values.contains(item->fieldname)) {
                store.Execute("UPDATE KESH SET " + dao::quoteName(item->fieldname) + " = ? WHERE QID = '1001-00001'",
                              {item->range.substr(0, item->range.find(','))});
            }
        }
    }
    ~AssessmentStore()
    {
        store.Close();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
    dao::Database store;
    std::shared_ptr<Collection> layout;
};

AssessmentStore& assessmentStore()
{
    static AssessmentStore made;
    return made;
}

// The builder of one row source, made once; every iteration reads the row's columns and writes
// the record.
void BM_BuildExportString(benchmark::State& state)
{
    AssessmentStore& s = assessmentStore();
    dao::Recordset row = s.store.OpenRecordset("SELECT * FROM KESH WHERE QID = '1001-00001'", dao::dbOpenDynaset);
    exchange::ExportRecordBuilder builder(s.layout, row);
    std::string record;
    for (auto _ : state) {
        record.clear();
        if (!builder.build(record)) {
            state.SkipWithError("the row did not build");
            break;
        }
        benchmark::DoNotOptimize(record.data());
    }
    state.counters["records/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildExportString)->Unit(benchmark::kMicrosecond);

// One record by the one-record entry, which finds the row's columns on each call.
void BM_BuildExportStringOneRow(benchmark::State& state)
{
    AssessmentStore& s = assessmentStore();
    dao::Recordset row = s.store.OpenRecordset("SELECT * FROM KESH WHERE QID = '1001-00001'", dao::dbOpenDynaset);
    std::string record;
    for (auto _ : state) {
        record.clear();
        if (!exchange::build_TARVO_export_string(row, s.layout, record)) {
            state.SkipWithError("the row did not build");
            break;
        }
        benchmark::DoNotOptimize(record.data());
    }
}
BENCHMARK(BM_BuildExportStringOneRow)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
