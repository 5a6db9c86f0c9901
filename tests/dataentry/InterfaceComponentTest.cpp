// The interface library as the engine and an outside host reach it: libtarvointerface.so loaded by
// the class registry, its hooks called through the engine's hook interface and through the outside
// interface, the validation library loaded by it in turn.

#include "../dictionary/KeshModule.h"

#include "dataentry/KORLAGeneralFunctions.h"
#include "dataentry/interface/VelFunctionCall.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/dao/Database.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace pa = platform::automation;
namespace dao = platform::dao;
using dataentry::HookArguments;

// Gives each test a registry that knows both ways in: the engine's hook library and the class an
// outside host creates by name.
class InterfaceComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slash is part of the stored folder because file names are appended to it directly.
        folder = dictionarytest::keshFolder("component").string() + "/";
        dataentry::registerAssessmentHookLibrary(registry);
        registry.registerLibraryClass({"tarvointerface.TARVOGeneralFuncs", "{6713A0DE-BC87-4D7F-B99D-2AFC98DF7A42}"},
                                      "tarvointerface");
    }

    // Only the case id varies; a test that needs another path changes the returned copy, as the
    // one with MISSING.MDB does.
    HookArguments arguments(const std::string& qid)
    {
        HookArguments a;
        a.projectpath_filename = folder + "FILES.MDB";
        a.module_name = "KESH";
        a.connect_data = folder + "KESH.MDB";
        a.apppath = folder;
        a.currentcase = qid;
        a.reabstraction = "0";
        return a;
    }

    std::string folder;
    pa::ClassRegistry registry{QUILLET_APP_FOLDER};
};

TEST_F(InterfaceComponentTest, TheEngineChecksACaseThroughTheLoadedLibraries)
{
    const auto hooks = dataentry::createHookObject(registry, dataentry::assessmentHookClassProgId);
    ASSERT_TRUE(hooks);
    HookArguments a = arguments("1234-00001");
    std::string dictionaryXml;
    hooks->GeneralGlobalObjectCreateCall(dictionaryXml, a);
    // The case gets its key and nothing else, so the check has empty fields to complain about.
    dao::OpenDatabase(folder + "KESH.MDB").Execute("INSERT INTO KESH (QID, REABSTRA) VALUES ('1234-00001', '0')");

    pa::StringArray warnings;
    // Starts as true, so the false expected below can only have been set by the hook.
    bool noErrors = true;
    bool flag = true;
    std::string status = "0";
    hooks->GeneralPostProcessorCaseCall(warnings, noErrors, nullptr, flag, flag, status, a);
    EXPECT_FALSE(noErrors);
    // Guards the index below and also asks for at least one line after the heading.
    ASSERT_GT(warnings.size(), 2u);
    EXPECT_EQ(warnings[1], "Errors/Warnings for Assessment:");
}

// The database named does not exist. The hook must not let an exception out to its caller; the
// failure shows only in noErrors turning false.
TEST_F(InterfaceComponentTest, AFailingHookReturnsInsteadOfThrowing)
{
    const auto hooks = dataentry::createHookObject(registry, dataentry::assessmentHookClassProgId);
    HookArguments a = arguments("1234-00001");
    a.connect_data = folder + "MISSING.MDB";
    pa::StringArray warnings;
    bool noErrors = true;
    bool flag = true;
    std::string status;
    EXPECT_NO_THROW(hooks->GeneralPostProcessorCaseCall(warnings, noErrors, nullptr, flag, flag, status, a));
    EXPECT_FALSE(noErrors);
}

// The host asks for the object by its registered name and casts it to the outside interface. It
// loads a screen before any case and never makes the global object call that the engine makes
// first, and the hooks have to bear that.
TEST_F(InterfaceComponentTest, AnOutsideHostCallsTheHooksInItsOwnOrder)
{
    const auto object = registry.CreateObject("tarvointerface.TARVOGeneralFuncs");
    const auto host = std::dynamic_pointer_cast<tarvointerface::VelFunctionCall>(object);
    ASSERT_TRUE(host);
    HookArguments a = arguments("1234-00001");
    std::string screen = "KESHADM";
    EXPECT_TRUE(host->GeneralLoadScreenCall(screen, a).isEmpty());
    std::int16_t doNotGoOn = 0;
    host->GeneralLoadCaseCall(doNotGoOn, a);
    EXPECT_EQ(doNotGoOn, 0);
    // The case is left with the same arguments it was loaded with, and the hook has to return
    // false.
    EXPECT_FALSE(host->GeneralExitCaseCall(a));
}

} // namespace
