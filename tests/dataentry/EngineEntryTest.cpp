/*
 * Drives the engine's entry class from loading a module to ending the session, and checks the
 * outcome in the shared session state, in the KESH database and in the calls logged by a recording
 * hook object. A load has to come first, because creating a case works on the options and fields
 * the load left in the session. Hook objects are made through the shell's class registry, so a
 * test registers the class it needs before the step that creates the object. Message boxes go to a
 * Responder in scope, which gives the queued answers and keeps the texts.
 */
#include "SessionFixture.h"

#include "dataentry/korla_dataentry.h"
#include "dataentry/share_dataentry.h"

#include "shell/ShellState.h"

#include "platform/automation/Automation.h"
#include "platform/automation/AutomationError.h"
#include "platform/clock/FixedClock.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

using namespace dataentry;
using namespace dataentrytest;
using platform::automation::Variant;
using platform::ui::Answer;
using platform::ui::Responder;

namespace {

// The engine's entry class over a KESH application folder, with the session emptied first.
class EngineEntry : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // The reset follows the base set-up, so anything that left in the session is gone and the
        // fields a test finds come from its own load.
        dataentry::resetDataEntryState();
        shell::shellState().Classes->registerClass<RecordingHooks>({recordingHooksId, {}});
    }

    Variant load(const std::string& module = "KESH", bool initialize = false)
    {
        return engine.ModuleLoad(folder, module, folder, dictionarytest::keshDefinition(), initialize, "", "", "",
                                 "KESH");
    }

    korla_dataentry engine;
};

} // namespace

TEST_F(EngineEntry, LoadsTheModuleIntoTheSession)
{
    Responder silent;
    ASSERT_TRUE(load().toBool());
    auto& s = dataEntryState();
    EXPECT_EQ(s.goptions->module_id, "KESH");
    EXPECT_GT(s.fields_collection->Count(), 200);
    EXPECT_TRUE(s.fields_collection->Exists("KESH25"));

    // A module the registry does not have loads nothing (the loader says why) and leaves the
    // loaded one.
    const auto options = s.goptions;
    Responder told;
    told.answer(Answer::Ok);
    EXPECT_TRUE(load("NOSUCH").isEmpty());
    // No answer is left over, which proves that the message box really appeared.
    EXPECT_EQ(told.pending(), 0u);
    // The pointers are compared rather than the module name, so a refused load that swapped in a
    // new options object would be noticed.
    EXPECT_EQ(s.goptions, options);
    EXPECT_TRUE(s.fields_collection->Exists("KESH25"));
}

TEST_F(EngineEntry, AnInitialisingLoadMakesTheAssessmentsHookObject)
{
    auto& classes = *shell::shellState().Classes;
    // Registers the recording class under the id of the assessment's own hook class, so the object
    // the load creates logs its calls instead of doing real work.
    classes.registerClass<RecordingHooks>({assessmentHookClassProgId, {}});
    Responder silent;
    ASSERT_TRUE(load("KESH", false).toBool());
    EXPECT_FALSE(dataEntryState().InterfaceObject);
    EXPECT_TRUE(RecordingHooks::log().calls.empty());

    ASSERT_TRUE(load("KESH", true).toBool());
    ASSERT_TRUE(dataEntryState().InterfaceObject);
    // The module names its global-object-create hook "kesh32.KORLAGeneralFunctions:KESH".
    EXPECT_EQ(RecordingHooks::log().calls,
              (std::vector<std::string>{"GlobalObjectCreate:KESH:KESH:" + folder + ":" +
                                        std::to_string(dictionarytest::keshDefinition().size())}));
}

TEST_F(EngineEntry, TheStartUpLoadBuildsTheAssessmentsHooksFromTheInterfaceLibrary)
{
    auto& classes = *shell::shellState().Classes;
    // Nothing is registered by hand for the hook class here: the registry gets the library folder
    // and the engine classes, and the load must find the rest.
    classes.setLibraryFolder(QUILLET_APP_FOLDER);
    registerEngineClasses(classes);
    Responder silent;
    ASSERT_TRUE(load("KESH", true).toBool());
    ASSERT_TRUE(dataEntryState().InterfaceObject);
    EXPECT_TRUE(silent.shown().empty());
}

TEST_F(EngineEntry, NothingLoadsBeforeTheReleaseDate)
{
    // One minute before the release date begins. Together with the midnight set further down, this
    // pins the limit to the exact day: 03/29/2000 23:59 is refused and 03/30/2000 00:00 is
    // accepted.
    platform::clock::FixedClock clock(QDateTime(QDate(2000, 3, 29), QTime(23, 59)));
    Responder responder;
    responder.answer(Answer::Ok);
    try {
        load();
        ADD_FAILURE() << "no error was raised";
    } catch (const platform::automation::AutomationError& error) {
        EXPECT_EQ(error.number(), 1010);
        EXPECT_EQ(error.description(), "Data Entry Object");
    }
    // An assertion rather than an expectation, since the next statement indexes the first box.
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_NE(responder.shown()[0].text.find("should not be earlier than the date this software was released ( "
                                             "03/30/2000).   Since this may cause a Y2K problem,  Brenlow will not "
                                             "continue.  Please change the system date."),
              std::string::npos);
    EXPECT_EQ(dataEntryState().fields_collection->Count(), 0);

    clock.setNow(QDateTime(QDate(2000, 3, 30), QTime(0, 0)));
    Responder silent;
    EXPECT_TRUE(load().toBool());
}

TEST_F(EngineEntry, CasesAreCreatedAfterTheCreateCaseHook)
{
    Responder silent;
    ASSERT_TRUE(load().toBool());
    auto& s = dataEntryState();
    EXPECT_EQ(engine.CaseCreate(false, false, "000010-00001", "0", "", "", folder).toString(), "NEW");
    // The same call again finds the case made by the first one, so it reports that instead of
    // creating a second.
    EXPECT_EQ(engine.CaseCreate(false, false, "000010-00001", "0", "", "", folder).toString(), "EXISTS");

    // The load above did not initialise, so the session has no hook object yet and the test puts
    // one in. The option then names the hook as class id and argument; the part after the colon,
    // CREATE, turns up in the logged call.
    s.InterfaceObject = createHookObject(*shell::shellState().Classes, recordingHooksId);
    s.goptions->interface_createcase = std::string(recordingHooksId) + ":CREATE";
    struct Case {
        bool answer;
        bool performCreate;
        std::string qid;
        std::string expected;
    };
    // The hook's answer and its perform flag decide together. A false answer gives an empty result
    // and no row, a true answer without the flag gives "True" and still no row, and only both
    // together let the engine create the case.
    for (const Case& c : {Case{false, true, "000011-00001", ""}, Case{true, false, "000012-00001", "True"},
                          Case{true, true, "000013-00001", "NEW"}}) {
        SCOPED_TRACE(c.qid);
        RecordingHooks::log().createCaseAnswer = c.answer;
        RecordingHooks::log().createCasePerform = c.performCreate;
        const Variant result = engine.CaseCreate(false, false, c.qid, "0", "", "", folder);
        EXPECT_EQ(result.isEmpty() ? std::string() : result.toString(), c.expected);
        EXPECT_EQ(RecordingHooks::log().calls.back(), "CreateCase:CREATE:KESH:" + c.qid);
        EXPECT_EQ(storedValue(folder + "KESH.MDB", "QID", c.qid), c.expected == "NEW" ? c.qid : "<no row>");
    }
}

TEST_F(EngineEntry, StartUpReachesTheEngineByItsIdentity)
{
    auto& classes = *shell::shellState().Classes;
    registerEngineClasses(classes);
    const auto object = classes.CreateObject(korlaDataEntryProgId);
    Responder silent;
    // The same nine arguments in the same order as in load(), but with initialising on. The call
    // goes by method name and a list of variants, so the compiler checks neither the name nor the
    // order.
    std::vector<Variant> args{Variant(folder), Variant("KESH"), Variant(folder), Variant(dictionarytest::keshDefinition()),
                              Variant(true), Variant(""), Variant(""), Variant(""), Variant("KESH")};
    EXPECT_TRUE(platform::automation::Invoke(*object, "ModuleLoad", args).toBool());
    EXPECT_EQ(dataEntryState().goptions->module_id, "KESH");
    dataEntryState().goptions->dynamic_xml = Variant("<prefs/>");
    EXPECT_EQ(platform::automation::Invoke(*object, "ReturnDynamicXMLGlobal").toString(), "<prefs/>");

    platform::automation::Invoke(*object, "TerminateClasss");
    EXPECT_EQ(dataEntryState().fields_collection->Count(), 0);
    EXPECT_FALSE(dataEntryState().InterfaceObject);
}
