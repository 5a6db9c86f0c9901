// Evaluating stored rules against a KESH case whose values and rules are already in memory: one
// rule walk per iteration, no database query inside the timing. The KESH dictionary is made from
// data/ by the build's own library, with a set of rules over its fields added.

#include "equations/CaseValueSource.h"
#include "equations/KORLArulefire.h"
#include "equations/RuleTable.h"

#include "data/tool/DataBuild.h"

#include "platform/dao/dao.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The case's values as the session holds them.
class CaseInMemory : public equations::CaseValueSource {
public:
    // Keys are matched exactly, including case, so they must be spelled as the rules spell them.
    std::map<std::string, std::string> fields;

    std::string fieldValue(const std::string& fieldname) override
    {
        // find is used instead of the index operator, so asking for an unknown field gives an
        // empty value and does not add an entry.
        const auto found = fields.find(fieldname);
        return found == fields.end() ? std::string() : found->second;
    }
    // This and the overrides below give fixed empty answers. The rules here read fields only, so
    // none of them depends on a screen, a table or a unit conversion.
    bool screenState(const std::string&, ScreenTest) override { return false; }
    std::string fieldData(const std::string&) override { return {}; }
    bool hasRows(const std::string&) override { return false; }
    platform::dao::Recordset* caseTable(const std::string&) override { return nullptr; }
    std::optional<std::string> convertUnits(const std::string&, const std::string&, const std::string&,
                                            const std::string&) override
    {
        return std::nullopt;
    }
};

// Holds plain pointers to string literals, which live as long as the program, so there is nothing
// to own or free.
struct BenchRule {
    const char* field;
    const char* kind;
    const char* equation;
};

// All rules share one field and kind, so a single lookup returns the whole set. In the third,
// KESH12 and KESH13 are 01/02 and 02/20 of one year, 49 days apart, which is more than 30. The one
// with TODAY depends on the day of the run: its difference from KESH6 reaches 365 after a year, so
// the number of rules that hold can change.
const BenchRule Rules[] = {
    {"KESH8", "AEWARN", "E01(KESH8,={1,2});:|T01|=|-1|"},
    {"KESH8", "AEWARN", "E01(KESH8,<>{1,2});E10(KESH6,x);:|T01|=|-1|AND|T02|>|01/01/2005|"},
    {"KESH8", "AEWARN", "E10(KESH12,x);E10(KESH13,x);:|T02-T01|>|30|"},
    {"KESH8", "AEWARN", "E07(KESH52BA,x);:|T01|=|ANY|"},
    {"KESH8", "AEWARN", "E39(KESH21A,={B,C});E06(KESH22,={D#R!710,720});:|T01|=|-1|OR|T02|=|-1|"},
    {"KESH8", "AEWARN", "E02(KESH9,={0110});E07(KESH52BA,x);:|(T01|=|-1|OR|T02|>|5)|AND|T02|<>|X|"},
    {"KESH8", "AEWARN", "E10(TODAY,x);E10(KESH6,x);:|T01-T02|<|365|"},
    {"KESH8", "AEWARN", "E07(KESH52BA,x);E07(KESH52CA,x);:|T01-T02|<=|5--3|"},
};

struct KeshRules {
    KeshRules()
        : folder(fs::temp_directory_path() / ("quillet-bench-equations-" + std::to_string(::getpid())))
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Writes the dictionary file that the next line opens.
        databuild::writeDictionary(databuild::loadModule(QUILLET_DATA_SOURCE), folder / "KESHDICT.MDB");
        platform::dao::Database dictionary = platform::dao::OpenDatabase(folder / "KESHDICT.MDB");
        // Numbers the rules 1 to 8, which also gives them the distinct ids BENCH1 to BENCH8 and
        // keeps them in the order of the array.
        int order = 1;
        for (const BenchRule& rule : Rules) {
            // "order" is quoted because it is an SQL keyword.
            dictionary.Execute("INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, equation) "
                               "VALUES (?, ?, ?, ?, 'allall', ?)",
                               {platform::dao::Variant("BENCH" + std::to_string(order)), platform::dao::Variant(rule.field),
                                platform::dao::Variant(rule.kind), platform::dao::Variant(static_cast<std::int64_t>(order)),
                                platform::dao::Variant(rule.equation)});
            ++order;
        }
        // Loaded after the inserts so that the added rules are included. The database is closed
        // next; from then on the walks read only this table and the values below.
        rules = equations::RuleTable::load(dictionary);
        dictionary.Close();
        values.fields = {{"KESH8", "3"},       {"KESH6", "03/01/2026"},  {"KESH12", "01/02/2026"},
                         {"KESH13", "02/20/2026"}, {"KESH52BA", "7"},     {"KESH52CA", "4"},
                         {"KESH21A", "A;C;"},  {"KESH22", "71.5"},       {"KESH9", "0010"}};
    }
    ~KeshRules() { fs::remove_all(folder); }

    fs::path folder;
    equations::RuleTable rules;
    CaseInMemory values;
};

KeshRules& keshRules()
{
    static KeshRules rules;
    return rules;
}

// Every AEWARN rule of the field, each evaluated (none is cached: the texts differ).
void BM_EvaluateRulesOfAField(benchmark::State& state)
{
    KeshRules& kesh = keshRules();
    const equations::KORLArulefire rulefire;
    std::int64_t evaluations = 0;
    for (auto _ : state) {
        // Made anew in each iteration, so no walk starts with anything left by the one before; its
        // construction is part of the time.
        equations::RuleCall call(kesh.values);
        // The same character that the sixth rule compares with in |T02|<>|X|.
        call.gl_UTDchar = "X";
        int holding = 0;
        // The rules were stored for the screen 'allall', so asking for an arbitrary screen name
        // still returns them.
        for (const equations::EquationRule* rule : kesh.rules.rulesFor("KESH8", "AEWARN", "anyscreen")) {
            holding += rulefire.evaluate_rule(*rule, call) ? 1 : 0;
            ++evaluations;
        }
        benchmark::DoNotOptimize(holding);
        // Overwritten each time; the report shows the count of the last walk, a quick check that
        // the rules gave the expected results.
        state.counters["rules_holding"] = holding;
    }
    state.SetItemsProcessed(evaluations);
    // Rate and invert together give elapsed seconds divided by evaluations: 8,000 evaluations in
    // 0.004 s are reported as 0.0000005 s, or 500 ns.
    state.counters["ns_per_evaluation"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluateRulesOfAField);

// The same walk with the trace on: three lines per rule.
void BM_EvaluateRulesTraced(benchmark::State& state)
{
    KeshRules& kesh = keshRules();
    const equations::KORLArulefire rulefire;
    std::vector<std::string> debugarr;
    std::int64_t evaluations = 0;
    for (auto _ : state) {
        equations::RuleCall call(kesh.values);
        call.gl_UTDchar = "X";
        // Turns the trace on; the lines go to the vector set below, which must outlive the call
        // object.
        call.lgoptionsdebugon = -1;
        call.debugarr = &debugarr;
        for (const equations::EquationRule* rule : kesh.rules.rulesFor("KESH8", "AEWARN", "anyscreen")) {
            benchmark::DoNotOptimize(rulefire.evaluate_rule(*rule, call));
            ++evaluations;
        }
        // Emptied after each walk so the trace does not grow without end. clear() keeps the
        // capacity, so later walks need not enlarge the vector again.
        debugarr.clear();
    }
    state.SetItemsProcessed(evaluations);
}
BENCHMARK(BM_EvaluateRulesTraced);

// Reading the rules into memory, as a case open does.
void BM_LoadRuleTable(benchmark::State& state)
{
    KeshRules& kesh = keshRules();
    // Opened once, before the loop, so that only reading the rows is timed.
    platform::dao::Database dictionary = platform::dao::OpenDatabase(kesh.folder / "KESHDICT.MDB", false, true);
    for (auto _ : state) {
        // The table is a temporary, so freeing it is timed as well; using its row count keeps the
        // load from being dropped as unused.
        benchmark::DoNotOptimize(equations::RuleTable::load(dictionary).rows().size());
    }
}
BENCHMARK(BM_LoadRuleTable);

} // namespace

BENCHMARK_MAIN();
