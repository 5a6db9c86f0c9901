/*
 * Checks how SessionScreenHook hands the session to an outside screen post-processor and takes
 * back its warnings and variables. The class is looked up by name in the shell's registry, so a
 * test registers it first and then passes "class:option" to GeneralPostProcessorScreenCall.
 * ScreenChecks answers through a member table of its own, while ScreenHookClass overrides the
 * engine's virtual hook. The registry creates both objects, so they exchange data with the tests
 * through static members.
 */
#include "dataentry/SessionPostProcess.h"

#include "dictionary/ModuleVariable.h"

#include "shell/ShellState.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/ClassRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace automation = platform::automation;

// An outside screen post-processor: keeps what it was called with, answers with its warnings
// and may hand back other variables.
class ScreenChecks : public automation::AutomationObject {
public:
    // A copy of the arguments as they arrived, taken before the hook changes any of them.
    static inline std::vector<automation::Variant> received;
    static inline automation::StringArray warnings;
    // Null means the hook leaves the variables argument alone.
    static inline std::shared_ptr<automation::Collection> replacement;

    const automation::MemberTable& members() const override
    {
        // Built once on the first call and shared by all instances, so the returned reference
        // stays valid.
        static const automation::MemberTable table =
            automation::MemberTable::of<ScreenChecks>().method(
                "GeneralPostProcessorScreenCall", 18, [](ScreenChecks&, automation::Arguments args) {
                    received.assign(args.begin(), args.end());
                    // The answer extends the incoming array instead of replacing it. That array
                    // holds one blank string, so two warnings make three elements, and the blank
                    // one must not show up in the lines returned to the caller.
                    automation::StringArray answer = args[1].stringArray();
                    answer.insert(answer.end(), warnings.begin(), warnings.end());
                    args[1] = automation::Variant(answer);
                    if (replacement) {
                        // Hands back a different collection object, as an outside class may,
                        // instead of editing the one it was given.
                        args[16] = automation::Variant(replacement);
                    }
                });
        return table;
    }
};

class SessionScreenHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell::resetShellState();
        shell::shellState().Classes->registerClass<ScreenChecks>({"outside.ScreenChecks", ""});
        // Static members survive from one test to the next, so they are emptied here.
        ScreenChecks::received.clear();
        ScreenChecks::warnings.clear();
        ScreenChecks::replacement.reset();
        session.goptions->path_project = "/data/FILES.MDB";
        session.goptions->conn_data = "/data/KESH.MDB";
        session.goptions->conn_project = "/data/PROJECT.MDB";
        session.SessionAppPath = "/opt/quillet/";
        session.SessionQid = automation::Variant("1-00001");
        session.SessionReabstra = automation::Variant("0");
        session.gl_view_only = -1;
    }
    void TearDown() override { shell::resetShellState(); }

    dataentry::share_dataentry session;
};

TEST_F(SessionScreenHookTest, CallsTheHookWithTheSessionAndListsItsWarnings)
{
    ScreenChecks::warnings = {"FIM: transfer score missing", "FIM: walk score missing"};
    dataentry::SessionScreenHook hook(session);
    const std::vector<std::string> lines =
        hook.GeneralPostProcessorScreenCall("outside.ScreenChecks:SCREENOPT", "KESH", "fimscr");
    EXPECT_THAT(lines, ElementsAre("FIM: transfer score missing", "FIM: walk score missing"));

    const auto& args = ScreenChecks::received;
    // Asserted, not just expected, because the lines below index up to 17 and would read past the
    // end of a shorter list.
    ASSERT_EQ(args.size(), 18u);
    EXPECT_EQ(args[0].toString(), "SCREENOPT");
    // The warnings go out as an array with one blank element, not as an empty array.
    EXPECT_THAT(args[1].stringArray(), ElementsAre(""));
    EXPECT_EQ(args[2].toString(), "/data/FILES.MDB");
    EXPECT_EQ(args[3].toString(), "KESH");
    EXPECT_EQ(args[4].toString(), "/data/KESH.MDB");
    EXPECT_EQ(args[10].toString(), "/data/PROJECT.MDB");
    EXPECT_EQ(args[11].toString(), "/opt/quillet/");
    EXPECT_EQ(args[12].toString(), "1-00001");
    EXPECT_EQ(args[13].toString(), "0");
    EXPECT_EQ(args[14].toString(), "fimscr");
    EXPECT_EQ(args[15].toInt32(), -1);
    // Compares identity: the hook gets the session's own collection, not a copy.
    EXPECT_EQ(args[16].toCollection(), session.fields_collection);
    EXPECT_EQ(args[17].objectAs<dictionary::ModuleOptions>(), session.goptions);
}

TEST_F(SessionScreenHookTest, TheVariablesTheHookHandsBackReplaceTheSessionsInPlace)
{
    session.fields_collection->Add(automation::Variant(std::make_shared<dictionary::ModuleVariable>()), "OLD");
    ScreenChecks::replacement = std::make_shared<automation::Collection>();
    ScreenChecks::replacement->Add(automation::Variant(std::make_shared<dictionary::ModuleVariable>()), "NEW");
    // A second reference to the same object. If the session were simply pointed at the
    // replacement, the equality check below would fail and this one would still hold OLD.
    const std::shared_ptr<automation::Collection> held = session.fields_collection;
    dataentry::SessionScreenHook hook(session);
    EXPECT_THAT(hook.GeneralPostProcessorScreenCall("outside.ScreenChecks:", "KESH", "fimscr"), IsEmpty());
    // The collection the running pass holds is the one that changed.
    EXPECT_EQ(session.fields_collection, held);
    // OLD had to go as well: a merge of the two collections would give 2.
    EXPECT_EQ(held->Count(), 1);
    EXPECT_TRUE(held->Exists("NEW"));
}

TEST_F(SessionScreenHookTest, AnUnknownClassIsAFailure)
{
    dataentry::SessionScreenHook hook(session);
    // The failure has to be thrown, since an empty list is also the answer of a hook that found
    // nothing.
    EXPECT_THROW(hook.GeneralPostProcessorScreenCall("nobody.Checks:OPT", "KESH", "fimscr"),
                 automation::AutomationError);
}

} // namespace

namespace {

// A hook class of the engine's kind: its screen hook is reached by name through the engine's own
// member table.
class ScreenHookClass : public dataentry::KORLAGeneralFunctions {
public:
    static inline std::string seen;
    void GeneralPostProcessorScreenCall(automation::StringArray& array_warnings, std::string& screenname,
                                        dataentry::HookArguments& a) override
    {
        seen = a.function_option + "|" + screenname + "|" + a.module_name + "|" + a.currentcase + "|" +
               std::to_string(a.ViewOnly) + "|" + (a.goptions ? a.goptions->conn_data : std::string("no options"));
        // Appends through the reference, so the warning must travel back through the engine's
        // member table to reach the caller.
        array_warnings.push_back("Screen " + screenname + " needs a look");
    }
};

} // namespace

TEST_F(SessionScreenHookTest, AHookClassOfTheEngineIsReachedByName)
{
    shell::shellState().Classes->registerClass<ScreenHookClass>({"outside.ScreenHookClass", ""});
    dataentry::SessionScreenHook hook(session);
    EXPECT_THAT(hook.GeneralPostProcessorScreenCall("outside.ScreenHookClass:OPT", "KESH", "fimscr"),
                ElementsAre("Screen fimscr needs a look"));
    // The fields are option, screen, module, case, view-only flag and data connection; the last
    // four come from the session set up by the fixture.
    EXPECT_EQ(ScreenHookClass::seen, "OPT|fimscr|KESH|1-00001|-1|/data/KESH.MDB");
}
