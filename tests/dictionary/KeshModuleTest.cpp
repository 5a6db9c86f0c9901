/*
 * Loads the generated KESH module through KorlaModuleObject and compares the variables and options
 * it ends up with against a golden dump, the compiled columns of the dictionary and fixed values.
 * The equation fields come from a script which the fixture fills from the dictionary's own rules,
 * so it has to be ready before the load. The loaded variables arrive in the fields collection that
 * the fixture hands to the module.
 */
#include "KeshModule.h"
#include "ScriptedEquationFields.h"
#include "TestDatabases.h"
#include "VariableDump.h"

#include "dictionary/KorlaModuleObject.h"

#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <regex>

#include <sstream>

using namespace dictionary;
using namespace dictionarytest;
namespace dao = platform::dao;
using platform::automation::Collection;

namespace {

// Drops the carriage return so that a file with CRLF line ends equals one with LF. A line break at
// the very end adds no empty line, while blank lines in between are kept.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        result.push_back(line);
    }
    return result;
}

class KeshModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = keshFolder("kesh-module").string() + "/";
        scriptEquations();
        module = std::make_unique<KorlaModuleObject>(fields, equations);
        // Has to exist while the module loads, as a message shown then is recorded here and fails
        // the test.
        platform::ui::Responder silent;
        ASSERT_TRUE(module->Load(folder + "FILES.MDB", "KESH", folder, keshDefinition(), "", "", "", "KESH"));
        EXPECT_TRUE(silent.shown().empty());
    }

    // The fields each rule of the dictionary reads: the names of its tokens.
    void scriptEquations()
    {
        dao::Database dictionary = dao::OpenDatabase(folder + "KESHDICT.MDB", false, true);
        dao::Recordset rules = dictionary.OpenRecordset("SELECT equation FROM EQUATIONS", dao::dbOpenSnapshot);
        // Takes the name that stands between "E", two digits and "(" and the next comma:
        // E05(KESH1A,1) would give KESH1A.
        const std::regex token(R"(E\d\d\(([A-Za-z0-9_]+),)");
        for (; !rules.EOF_(); rules.MoveNext()) {
            const std::string equation = rules.Fields(0).Value().toString();
            std::vector<std::string>& read = equations.fields[equation];
            // Rules with the same text share one entry, so it is emptied first to keep names from
            // being listed twice. A rule without tokens still gets an entry, with no names.
            read.clear();
            for (auto it = std::sregex_iterator(equation.begin(), equation.end(), token); it != std::sregex_iterator();
                 ++it) {
                read.push_back((*it)[1]);
            }
        }
    }

    std::string folder;
    ScriptedEquationFields equations;
    std::shared_ptr<Collection> fields = std::make_shared<Collection>();
    // Declared last, so it is destroyed before the equations and the collection it was built with.
    std::unique_ptr<KorlaModuleObject> module;
};

} // namespace

TEST_F(KeshModule, VariablesMatchTheGoldenDump)
{
    const std::vector<std::string> golden = lines(readFile(QUILLET_DICTIONARY_GOLDEN "/kesh_variables.txt"));
    const std::vector<std::string> dumped = dumpVariables(*fields);
    // The lambda runs on a failure alone, and its text shows the whole dump for comparing with the
    // golden file.
    EXPECT_EQ(dumped, golden) << "the KESH module's variables as loaded now:\n" << [&] {
        std::string all;
        for (const auto& line : dumped) {
            all += line + "\n";
        }
        return all;
    }();
}

TEST_F(KeshModule, VariablesAgreeWithTheCompiledColumnsOfTheDictionary)
{
    // The build computes the compiled form of the module with its own code; both must agree.
    dao::Database dictionary = dao::OpenDatabase(folder + "KESHDICT.MDB", false, true);
    dao::Recordset master = dictionary.OpenRecordset(
        "SELECT * FROM MASTER WHERE id IS NOT NULL ORDER BY id", dao::dbOpenSnapshot);
    std::int32_t position = 0;
    for (; !master.EOF_(); master.MoveNext()) {
        const std::string name = master.Fields("fieldname").Value().toString();
        SCOPED_TRACE(name);
        ASSERT_TRUE(fields->Exists(name));
        const auto v = fields->Item(name).objectAs<ModuleVariable>();
        // The rows come by rising id and the collection counts from 1, so this checks that the
        // variables stand in the same order. Together with the count after the loop it also shows
        // that there is no variable beyond the compiled ones.
        EXPECT_EQ(fields->Item(++position).objectAs<ModuleVariable>()->fieldname, name);
        EXPECT_EQ(v->ID, master.Fields("id").Value().toInteger());
        EXPECT_EQ(v->pcfile, master.Fields("pcfile").Value().toString());
        EXPECT_EQ(v->readonly, master.Fields("mreadonly").Value().toBool());
        EXPECT_EQ(v->multchild, master.Fields("multchild").Value().toBool());
        EXPECT_EQ(v->hasequation, master.Fields("hasequation").Value().toBool());
        EXPECT_EQ(v->hasenabledisableaction, master.Fields("hasenabledisableaction").Value().toBool());
        EXPECT_EQ(v->hotkey, master.Fields("hotkey").Value().toBool());
        EXPECT_EQ(v->hasmandatoryorule, master.Fields("hasmandatoryorule").Value().toBool());
        EXPECT_EQ(v->skiprules, master.Fields("skiprules").Value().toString());
        EXPECT_EQ(v->rederive, master.Fields("rederive").Value().toString());
    }
    EXPECT_EQ(position, fields->Count());
}

TEST_F(KeshModule, OptionsComeFromTheModuleFiles)
{
    const ModuleOptions& o = *module->ModuleOptions();
    EXPECT_EQ(o.module_id, "KESH");
    // The folder already ends in a slash, so the file names are simply appended.
    EXPECT_EQ(o.path_diction, folder + "KESHDICT.MDB");
    EXPECT_EQ(o.conn_data, folder + "KESH.MDB");
    EXPECT_EQ(o.tables, "DERIVE;KESH;KESHML1;");
    EXPECT_EQ(o.UTDCharacter, "-");
    EXPECT_TRUE(o.ClearDisabledGrid);
    EXPECT_TRUE(o.DisableIfExitRule);
    EXPECT_TRUE(o.TabsHasDataColor);
    EXPECT_FALSE(o.DoCompile);
    EXPECT_EQ(o.MedicationDatabase, -1);
    EXPECT_EQ(o.interface_globalobjectcreate, "kesh32.KORLAGeneralFunctions:KESH");
    EXPECT_EQ(o.interface_postproccase, "kesh32.KORLAGeneralFunctions:TARVOCHECK");
    EXPECT_EQ(o.help_general_file, "keshhelp32.hlp");
    EXPECT_EQ(o.warningtitle, "Tarvo Assessment Errors and Warnings");
    EXPECT_TRUE(o.openfirstscreen && o.openfirstsubtab && o.IncludeLabelsOnEnableDisable);
    EXPECT_FALSE(o.skipmodulepostproc);
    EXPECT_TRUE(o.skipexternalmodulepostproc);
    EXPECT_FALSE(o.ReloadScreensAfterAction);
}
