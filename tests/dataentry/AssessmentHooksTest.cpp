// The assessment's hook class against the module's own application folder and data store: what the
// module-load hook reads, the case check with its listing rules, and the lookup windows the menu
// opens (through a lookup class that records its calls).

#include "../dictionary/KeshModule.h"

#include "dataentry/KORLAGeneralFunctions.h"
#include "dataentry/interface/TARVOGeneralFuncs.h"
#include "lookup/TARVOLookup.h"
#include "shell/clsSession.h"
#include "validation/TARVOValidate.h"
#include "validation/ValidationClasses.h"
#include "validation/clsError.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/dao/Database.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace pa = platform::automation;
namespace dao = platform::dao;
using dataentry::HookArguments;

// One recorded call. The values are copied while the call runs, because the lookup members receive
// references to objects the hooks own.
struct LookupCall {
    std::string member;
    std::string id; // facility id or patient id
    std::string utd;
    std::string dictionaryPath;
    std::string userTag;
    bool trackingEnabled = false;
    bool viewOnly = false;
    // In the three counts -1 means that no collection was passed, while 0 means an empty one.
    std::int32_t trackedObjects = -1;
    std::int32_t headerItems = -1;
    std::int32_t recordItems = -1;
    bool rowFound = false;
    std::string trackingFile;
};

// The registry creates the lookup object, so a test has no handle on it and reads the calls here
// instead. The list outlives each test, and SetUp empties it.
std::vector<LookupCall>& lookupCalls()
{
    static std::vector<LookupCall> calls;
    return calls;
}

// Stands in for the lookup windows. The members the hooks are expected to use add an entry to
// lookupCalls(), and the others fail the test.
class RecordingLookup : public lookup::TARVOLookup {
public:
    void Edit_facility(std::string& facilityId, std::string& utd, std::string& dictionaryPath, std::string&,
                       dao::Database&, std::string&, std::string&, dao::Database&, dao::Recordset& assessment,
                       ObjectRef& session, CollectionRef& tracked, dao::Database& tracking, std::string&,
                       CollectionRef& headerVars, CollectionRef& tarvoVars, std::string&) override
    {
        // call() gathers the session flags, the collection sizes and the state of the recordset
        // and tracking database at this moment, so later changes by the hooks do not alter the
        // record.
        lookupCalls().push_back(call("Edit_facility", facilityId, utd, dictionaryPath, assessment, session, tracked,
                                     tracking, headerVars, tarvoVars));
    }
    void Edit_Patient(bool&, std::string& patientId, std::string& utd, std::string& dictionaryPath, std::string&,
                      dao::Database&, std::string&, std::string&, dao::Database&, dao::Recordset& assessment,
                      ObjectRef& session, CollectionRef& tracked, dao::Database& tracking, std::string&,
                      CollectionRef& tarvoVars, std::string&) override
    {
        // This member has no header collection. The empty reference makes headerItems -1.
        CollectionRef noHeader;
        lookupCalls().push_back(call("Edit_Patient", patientId, utd, dictionaryPath, assessment, session, tracked,
                                     tracking, noHeader, tarvoVars));
    }
    void RetrieveICD9(std::string&) override { lookupCalls().push_back(named("RetrieveICD9", "")); }
    void OpenAboutBox(bool&, dao::Database&, std::string& versionId, pa::Date&, std::string&, std::string&) override
    {
        // The software version takes the place of the facility or patient id.
        lookupCalls().push_back(named("OpenAboutBox", versionId));
    }

    // The hooks use none of these.
    std::string ViewText(std::string&, std::string&, std::int16_t&, std::string&) override
    {
        unused();
        return {};
    }
    bool different_facility_data(dao::Database&, std::string&, std::string&, std::string&) override
    {
        return unused();
    }
    bool update_facility_data(dao::Recordset&, dao::Database&, bool&, std::string&, dao::Database&, CollectionRef&,
                              dao::Database&, std::string&, std::string&) override
    {
        return unused();
    }
    bool Different_Patient_data(dao::Database&, std::string&, std::string&, std::string&) override
    {
        return unused();
    }
    bool Update_Patient_data(dao::Recordset&, dao::Database&, std::string&, bool&, dao::Database&, CollectionRef&,
                             dao::Database&, std::string&, std::string&) override
    {
        return unused();
    }
    void Maintain_facility(std::string&, std::string&, std::string&, std::string&, dao::Database&, std::string&,
                           std::string&, dao::Database&, ObjectRef&, CollectionRef&, dao::Database&, CollectionRef&,
                           CollectionRef&, std::string&, std::string&) override
    {
        unused();
    }
    void Maintain_Patient(bool&, std::string&, std::string&, std::string&, std::string&, std::string&, dao::Database&,
                          std::string&, std::string&, dao::Database&, ObjectRef&, CollectionRef&, dao::Database&,
                          CollectionRef&, std::string&, std::string&) override
    {
        unused();
    }
    void RetrievePatient(std::string&, ObjectRef&) override { unused(); }
    pa::Variant RetrieveFacility(std::string&, ObjectRef&) override
    {
        unused();
        return {};
    }
    void UnloadAboutBox() override { unused(); }

private:
    static LookupCall named(const char* member, const std::string& id)
    {
        LookupCall call;
        call.member = member;
        call.id = id;
        return call;
    }
    // Adds a failure without ending the test, and returns false so that members with a bool result
    // can return it directly.
    static bool unused()
    {
        ADD_FAILURE() << "a lookup member the hooks do not call was called";
        return false;
    }
    static std::int32_t countOf(const std::shared_ptr<pa::Collection>& items) { return items ? items->Count() : -1; }
    static LookupCall call(const char* member, const std::string& id, const std::string& utd,
                           const std::string& dictionaryPath, dao::Recordset& assessment, const ObjectRef& sessionObject,
                           const std::shared_ptr<pa::Collection>& tracked, dao::Database& tracking,
                           const std::shared_ptr<pa::Collection>& headerVars,
                           const std::shared_ptr<pa::Collection>& tarvoVars)
    {
        // The cast is to a reference, so a session object of another class throws std::bad_cast
        // instead of being read wrongly.
        const auto& session = dynamic_cast<const shell::clsSession&>(*sessionObject);
        LookupCall call = named(member, id);
        call.utd = utd;
        call.dictionaryPath = dictionaryPath;
        call.userTag = session.UserTag;
        call.trackingEnabled = session.TrackingEnabled;
        call.viewOnly = session.ViewOnly;
        call.trackedObjects = countOf(tracked);
        call.headerItems = countOf(headerVars);
        call.recordItems = countOf(tarvoVars);
        // EOF_ is asked only of an open recordset. A row counts as found when the recordset stands
        // on one.
        call.rowFound = assessment.isOpen() && !assessment.EOF_();
        call.trackingFile = tracking.isOpen() ? tracking.Name() : std::string();
        return call;
    }
};

// A validator whose checks find what the test scripts; the record layouts are the real ones.
struct ScriptedChecks {
    // Set by the test before it checks a case.
    std::vector<std::int32_t> orders; // one finding per entry, -2 a warning
    // This and the next two members go the other way: Errorcheck_TARVO stores what the hook passed
    // to it.
    bool showWarnings = false;
    bool admissionComplete = false;
    std::string recordOf;
};

// Shared by the test and the validator that the registry creates. SetUp resets it, so neither
// findings nor flags carry over from one test to the next.
ScriptedChecks& scripted()
{
    static ScriptedChecks checks;
    return checks;
}

// Forwards the collections and their loading to the real validator, so the load hook works with
// the module's own layouts, and replaces the checks by scripted().
class ScriptedValidator : public validation::TARVOValidate {
public:
    std::shared_ptr<pa::Collection> TARVOVars() override { return real_->TARVOVars(); }
    std::shared_ptr<pa::Collection> HeaderVars() override { return real_->HeaderVars(); }
    std::shared_ptr<pa::Collection> TrailerVars() override { return real_->TrailerVars(); }
    void LoadCollections(std::string& path, std::string& table) override { real_->LoadCollections(path, table); }
    pa::Variant Init_ArrayData_from_TARVO_MDB(dao::Recordset& row, std::shared_ptr<pa::Collection>&,
                                              std::string& record, dao::Database&) override
    {
        // Gives the QID as the record instead of building the full record text. Errorcheck_TARVO
        // then receives it, so recordOf tells which row was checked.
        record = row.Fields("QID").Value().toString();
        return pa::Variant(true);
    }
    bool IsValidTARVOString2(std::string, std::int32_t, std::string&, bool) override { return true; }
    bool IsValidTARVOString(std::string, std::int32_t, std::string&) override { return true; }
    pa::Variant Errorcheck_TARVO_Header(std::string, std::shared_ptr<pa::Collection>&,
                                        std::shared_ptr<pa::Collection>&) override
    {
        return {};
    }
    pa::Variant Errorcheck_TARVO_Trailer(std::int32_t&, std::string, std::shared_ptr<pa::Collection>&,
                                         std::shared_ptr<pa::Collection>&) override
    {
        return {};
    }
    pa::Variant Errorcheck_TARVO(std::string record, std::shared_ptr<pa::Collection>&,
                                 std::shared_ptr<pa::Collection>& findings, bool&, bool&, bool& show_warn,
                                 bool& admComp) override
    {
        // Keeps the inputs of the latest check. A further check overwrites them.
        scripted().recordOf = record;
        scripted().showWarnings = show_warn;
        scripted().admissionComplete = admComp;
        for (std::size_t i = 0; i < scripted().orders.size(); ++i) {
            // Makes a new object for each finding, so each keeps its own order and text.
            auto finding = std::make_shared<validation::clsError>();
            finding->errororder = scripted().orders[i];
            // Numbered from 1, so orders {-2, 5} give "finding 1" and "finding 2". The listing
            // test rebuilds these texts.
            finding->errorstring = "finding " + std::to_string(i + 1);
            findings->Add(pa::Variant(finding));
        }
        return {};
    }
    pa::Variant Errorcheck_TARVO_Ver2(std::string, std::shared_ptr<pa::Collection>&, std::shared_ptr<pa::Collection>&,
                                      bool&, bool&, bool&, bool&, bool&) override
    {
        return {};
    }
    pa::Variant Init_ArrayData_from_1260String(std::string&, std::shared_ptr<pa::Collection>&) override { return {}; }
    pa::Variant Compare_TARVO_Dates(std::string, std::string, dao::Database&, std::string&,
                                    std::shared_ptr<pa::Collection>&, std::shared_ptr<pa::Collection>&) override
    {
        return {};
    }

private:
    // Each scripted validator has its own real one. LoadCollections fills it, and the three
    // collection members read from that same object.
    std::shared_ptr<validation::TARVOValidate> real_ = validation::newTARVOValidate();
};

class AssessmentHooksTest : public ::testing::Test {
protected:
    // Clears the shared records of earlier tests and prepares the module's folder. No validator is
    // registered here: a test chooses one before it calls loaded().
    void SetUp() override
    {
        lookupCalls().clear();
        scripted() = ScriptedChecks{};
        // The closing slash matters, because the file names are appended to folder as plain text.
        folder = dictionarytest::keshFolder("hooks").string() + "/";
        registry.registerClass(lookup::TARVOLookup::identity, [] { return std::make_shared<RecordingLookup>(); });
    }

    // Used where the layouts or the checks themselves matter.
    void withRealValidator() { validation::registerValidationClasses(registry); }
    // Used where the number and kind of findings must be known in advance.
    void withScriptedValidator()
    {
        registry.registerClass(validation::TARVOValidate::identity,
                               [] { return std::make_shared<ScriptedValidator>(); });
    }

    // The hook object as the engine makes it, after its module-load hook.
    std::shared_ptr<dataentry::KORLAGeneralFunctions> loaded(const std::string& progId =
                                                                 dataentry::assessmentHookClassProgId)
    {
        // Registered before the hook object is made, so that its class can be found by program id.
        tarvointerface::registerInterfaceClasses(registry);
        auto hooks = dataentry::createHookObject(registry, progId);
        HookArguments a = arguments();
        // An output of the hook that these tests do not look at.
        std::string dictionaryXml;
        hooks->GeneralGlobalObjectCreateCall(dictionaryXml, a);
        return hooks;
    }

    // Builds a fresh set of arguments for each call, so a change made by one hook call does not
    // reach the next. The default case has the patient id 1234 before its dash, which the PATIENT
    // command is expected to pass on.
    HookArguments arguments(const std::string& qid = "1234-00007")
    {
        HookArguments a;
        a.projectpath_filename = folder + "FILES.MDB";
        a.module_name = "KESH";
        a.connect_data = folder + "KESH.MDB";
        a.connect_dict = folder + "KESHDICT.MDB";
        a.apppath = folder;
        a.currentcase = qid;
        a.reabstraction = "0";
        // The user id has blanks around it. The facility window test still expects the rights "S;"
        // for it, so they must not get in the way of finding the user.
        a.userid = " testadm ";
        return a;
    }

    // Inserts a row with REABSTRA '0', the same value as reabstraction in arguments(). An empty
    // admComp is stored as NULL, not as an empty text.
    void addCase(const std::string& qid, const std::string& admComp = {})
    {
        dao::Database data = dao::OpenDatabase(folder + "KESH.MDB");
        data.Execute("INSERT INTO KESH (QID, REABSTRA, ADM_COMP) VALUES (?, '0', ?)",
                     {dao::Variant(qid), admComp.empty() ? dao::Variant() : dao::Variant(admComp)});
    }

    struct CaseCheck {
        pa::StringArray warnings;
        // Starts as true, so a false result can come only from the hook.
        bool noErrors = true;
    };
    CaseCheck checkCase(dataentry::KORLAGeneralFunctions& hooks, const std::string& qid)
    {
        CaseCheck result;
        // An entry that is there before the call. It shows that the hook appends to the list and
        // leaves it alone when there is nothing to report. The heading, if there is one, is
        // therefore entry 1.
        result.warnings = {"unchanged"};
        HookArguments a = arguments(qid);
        // The hook takes these three by reference, so they must be variables.
        bool checkForDupe = true;
        bool calledFromDataEntry = true;
        std::string caseStatus = "0";
        hooks.GeneralPostProcessorCaseCall(result.warnings, result.noErrors, nullptr, checkForDupe,
                                           calledFromDataEntry, caseStatus, a);
        return result;
    }

    // Runs one menu command for the default case with new arguments and expects the window to stay
    // open. viewOnly follows the automation convention: 0 is false and -1 is true.
    void menu(dataentry::KORLAGeneralFunctions& hooks, const std::string& command, std::int16_t viewOnly = 0)
    {
        HookArguments a = arguments();
        a.function_option = command;
        a.ViewOnly = viewOnly;
        bool exitWindow = false;
        std::int16_t viewOnlyExceptStatus = 0;
        hooks.GeneralMenuCall(exitWindow, nullptr, viewOnlyExceptStatus, a);
        EXPECT_FALSE(exitWindow);
    }

    std::string folder;
    // Made anew for each test, so registered classes do not carry over.
    pa::ClassRegistry registry;
};

TEST_F(AssessmentHooksTest, ModuleLoadReadsTheInstallationForTheFacilityWindow)
{
    withRealValidator();
    const auto hooks = loaded();
    // The row is added after the module load and is still found below, so the hook reads it when
    // the command runs.
    addCase("1234-00007");
    menu(*hooks, "FACILITY");
    ASSERT_EQ(lookupCalls().size(), 1u);
    const LookupCall& call = lookupCalls()[0];
    EXPECT_EQ(call.member, "Edit_facility");
    EXPECT_EQ(call.id, "1");
    EXPECT_EQ(call.utd, "-");
    EXPECT_EQ(call.dictionaryPath, folder + "KESHDICT.MDB");
    // The expected number is counted in the dictionary itself, so the test follows a change of the
    // tracked objects.
    dao::Recordset tracked =
        dao::OpenDatabase(folder + "KESHDICT.MDB").OpenRecordset("SELECT ID FROM TRACKED_OBJECTS", dao::dbOpenSnapshot);
    EXPECT_EQ(call.trackedObjects, tracked.RecordCount());
    EXPECT_GT(call.headerItems, 0);
    EXPECT_GT(call.recordItems, 0);
    EXPECT_TRUE(call.rowFound);
    // The user's rights come from the data store; the tracking flag from the dictionary.
    EXPECT_EQ(call.userTag, "S;");
    EXPECT_TRUE(call.trackingEnabled);
    EXPECT_FALSE(call.viewOnly);
    // The same hook object is used again: view only comes from the arguments of each call and is
    // not kept from the first one.
    menu(*hooks, "FACILITY", -1);
    ASSERT_EQ(lookupCalls().size(), 2u);
    EXPECT_TRUE(lookupCalls()[1].viewOnly);
}

TEST_F(AssessmentHooksTest, ModuleLoadFindsTheDatabasesTheRegistryNames)
{
    withRealValidator();
    namespace fs = std::filesystem;
    const fs::path elsewhere = fs::path(folder) / "elsewhere";
    fs::create_directories(elsewhere / "store");
    // The copy gets another file name, so the third case shows that the name in the registry is
    // used and not the usual one.
    fs::copy_file(folder + "KESHDICT.MDB", elsewhere / "DICT.MDB");
    fs::create_directories(fs::path(folder) / "store");
    fs::copy_file(folder + "KESHTRACK.MDB", fs::path(folder) / "store" / "KESHTRACK.MDB");
    fs::copy_file(folder + "KESH.MDB", fs::path(folder) / "store" / "KESH.MDB");
    fs::copy_file(folder + "KESHTRACK.MDB", elsewhere / "store" / "KESHTRACK.MDB");
    fs::copy_file(folder + "KESH.MDB", elsewhere / "store" / "KESH.MDB");
    // Three ways to name the files. Empty entries fall back to the module's folder. Relative ones
    // are resolved against that folder, with "keshdict.mdb" finding KESHDICT.MDB. Absolute ones
    // are used as they stand, and a store folder may end with a slash or not.
    const struct {
        std::string dictionpath;
        std::string datastorpath;
        std::string dictionary;
        std::string tracking;
    } cases[] = {
        {"", "", folder + "KESHDICT.MDB", folder + "KESHTRACK.MDB"},
        {"keshdict.mdb", "store", folder + "KESHDICT.MDB", folder + "store/KESHTRACK.MDB"},
        {(elsewhere / "DICT.MDB").string(), (elsewhere / "store").string() + "/", (elsewhere / "DICT.MDB").string(),
         (elsewhere / "store" / "KESHTRACK.MDB").string()},
    };
    // Registered once for all cases. The loop therefore makes the hook object itself instead of
    // calling loaded(), which would register the classes each time.
    tarvointerface::registerInterfaceClasses(registry);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dictionpath + " | " + c.datastorpath);
        // Written before the hook object is made, because the paths are read during the module
        // load.
        dao::OpenDatabase(folder + "FILES.MDB")
            .Execute("UPDATE sampreas SET dictionpath = ?, datastorpath = ? WHERE studyname = 'KESH'",
                     {dao::Variant(c.dictionpath), dao::Variant(c.datastorpath)});
        // Leaves only the call of this case for the size check below.
        lookupCalls().clear();
        auto hooks = dataentry::createHookObject(registry, dataentry::assessmentHookClassProgId);
        HookArguments a = arguments();
        std::string dictionaryXml;
        hooks->GeneralGlobalObjectCreateCall(dictionaryXml, a);
        menu(*hooks, "FACILITY");
        ASSERT_EQ(lookupCalls().size(), 1u);
        EXPECT_EQ(lookupCalls()[0].dictionaryPath, c.dictionary);
        // The tracking database follows the data store path, not the dictionary path.
        EXPECT_EQ(lookupCalls()[0].trackingFile, c.tracking);
        EXPECT_GT(lookupCalls()[0].recordItems, 0);
    }
}

TEST_F(AssessmentHooksTest, ARegistryWithoutTheModuleIsReportedAndLoadsNothing)
{
    withRealValidator();
    dao::OpenDatabase(folder + "FILES.MDB").Execute("DELETE FROM sampreas");
    // The log may already hold text from earlier tests, so only what is added after this point is
    // searched.
    const std::string logBefore = dictionarytest::errorLog();
    // Created before the load, so that it collects a message shown while the module loads.
    const platform::ui::Responder responder;
    const auto hooks = loaded();
    EXPECT_NE(dictionarytest::errorLog().substr(logBefore.size()).find("TARVOGeneralFuncs.Read_System_Settings"),
              std::string::npos);
    // Nothing that needs the dictionary is tried, so no further failure is shown.
    EXPECT_TRUE(responder.shown().empty());
    // The case exists, so the failed check comes from the module that was not loaded and not from
    // a missing row.
    addCase("1234-00007");
    EXPECT_FALSE(checkCase(*hooks, "1234-00007").noErrors);
}

TEST_F(AssessmentHooksTest, UnreadableTrackedObjectsAreShownAndLeftOut)
{
    withRealValidator();
    // Removed before the load, which reads this table.
    dao::OpenDatabase(folder + "KESHDICT.MDB").Execute("DROP TABLE TRACKED_OBJECTS");
    platform::ui::Responder responder;
    // The answer has to be waiting before the load, because the warning is shown and answered
    // while it runs.
    responder.answer(platform::ui::Answer::Ok);
    const auto hooks = loaded();
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].title, "Warning");
    menu(*hooks, "FACILITY");
    ASSERT_EQ(lookupCalls().size(), 1u);
    // No collection is passed at all; an empty one would give 0. The record layout below is loaded
    // all the same.
    EXPECT_EQ(lookupCalls()[0].trackedObjects, -1);
    EXPECT_GT(lookupCalls()[0].recordItems, 0);
}

TEST_F(AssessmentHooksTest, MenuCommandsOpenTheirWindows)
{
    withRealValidator();
    // An empty opened means that no window may appear. "patient" opens nothing, so commands are
    // compared with regard to case. The interface class by itself handles PATIENT but not ICD9,
    // which only the assessment's class adds.
    const struct {
        const char* progId;
        const char* command;
        std::vector<std::string> opened; // member and id
    } cases[] = {
        {dataentry::assessmentHookClassProgId, "PATIENT", {"Edit_Patient", "1234"}},
        {dataentry::assessmentHookClassProgId, "ICD9", {"RetrieveICD9", ""}},
        {dataentry::assessmentHookClassProgId, "REPORTS", {}},
        {dataentry::assessmentHookClassProgId, "patient", {}},
        {"tarvointerface.TARVOGeneralFuncs", "PATIENT", {"Edit_Patient", "1234"}},
        {"tarvointerface.TARVOGeneralFuncs", "ICD9", {}},
    };
    // One registration serves all cases. Each case gets a new hook object, as the class under test
    // changes.
    tarvointerface::registerInterfaceClasses(registry);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.progId) + " " + c.command);
        lookupCalls().clear();
        auto hooks = dataentry::createHookObject(registry, c.progId);
        HookArguments a = arguments();
        std::string dictionaryXml;
        hooks->GeneralGlobalObjectCreateCall(dictionaryXml, a);
        menu(*hooks, c.command);
        std::vector<std::string> opened;
        for (const auto& call : lookupCalls()) {
            // Keeps the last call, and stays empty when there was none.
            opened = {call.member, call.id};
        }
        EXPECT_EQ(opened, c.opened);
    }
}

TEST_F(AssessmentHooksTest, AboutAndButtonBarUseTheLookupClass)
{
    withRealValidator();
    const auto hooks = loaded();
    HookArguments a = arguments();
    hooks->GeneralAboutBoxCall(a);
    bool exitWindow = false;
    // A command the button bar does not know. It must leave no entry, which the size of 2 below
    // confirms.
    a.function_option = "OTHER";
    hooks->GeneralButtonBar3Call(exitWindow, nullptr, a);
    a.function_option = "ICD9";
    hooks->GeneralButtonBar3Call(exitWindow, nullptr, a);
    ASSERT_EQ(lookupCalls().size(), 2u);
    EXPECT_EQ(lookupCalls()[0].member, "OpenAboutBox");
    // The expected version comes from a new session object, so the test does not repeat the
    // number.
    EXPECT_EQ(lookupCalls()[0].id, shell::clsSession().SoftwareVersionID);
    EXPECT_EQ(lookupCalls()[1].member, "RetrieveICD9");
}

TEST_F(AssessmentHooksTest, AMissingLookupLibraryIsReportedNotThrown)
{
    withRealValidator();
    // Holds the validation and interface classes but no lookup class, unlike the registry of the
    // fixture.
    pa::ClassRegistry bare;
    validation::registerValidationClasses(bare);
    tarvointerface::registerInterfaceClasses(bare);
    auto hooks = dataentry::createHookObject(bare, dataentry::assessmentHookClassProgId);
    const std::string logBefore = dictionarytest::errorLog();
    // The failure has to end inside the hook. It appears in the error log under the name of the
    // member that caught it.
    EXPECT_NO_THROW(menu(*hooks, "FACILITY"));
    EXPECT_NE(dictionarytest::errorLog().substr(logBefore.size()).find("TARVOGeneralFuncs.GeneralMenuCall"),
              std::string::npos);
}

TEST_F(AssessmentHooksTest, CaseCheckListsAtMostThirtyFindingsAndCountsOnlyErrors)
{
    withScriptedValidator();
    const auto hooks = loaded();
    addCase("1234-00001");
    // The texts are compared whole, so a change of wording in the hook must be repeated here.
    const std::string stop = "Stopped at 30 errors. Fix Case to continue.";
    const std::string heading = "Errors/Warnings for Assessment:";
    const struct {
        const char* name;
        std::vector<std::int32_t> orders;
        std::size_t listed; // findings listed
        bool stopText;
        bool noErrors;
    } cases[] = {
        {"none", {}, 0, false, true},
        {"warnings only", {-2, -2}, 2, false, true},
        {"one error among warnings", {-2, 5, -2}, 3, false, false},
        {"record finding", {-1}, 1, false, false},
        {"exactly thirty", std::vector<std::int32_t>(30, 7), 30, false, false},
        {"thirty-one", std::vector<std::int32_t>(31, 7), 30, true, false},
        // Errors past the thirtieth still count, though not listed.
        {"thirty warnings then an error", [] {
             std::vector<std::int32_t> orders(30, -2);
             orders.push_back(9);
             return orders;
         }(), 30, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The validator reads the script during the check, so it is set before each call and the
        // hook object can be kept.
        scripted().orders = c.orders;
        const CaseCheck result = checkCase(*hooks, "1234-00001");
        EXPECT_EQ(result.noErrors, c.noErrors);
        if (c.listed == 0) {
            // Without findings even the heading is left out.
            EXPECT_EQ(result.warnings, pa::StringArray{"unchanged"});
            continue;
        }
        // Rebuilds the whole list. For thirty-one findings that is "unchanged", the heading,
        // thirty findings and the stop text, 33 entries in all.
        pa::StringArray expected{"unchanged", heading};
        for (std::size_t i = 1; i <= c.listed; ++i) {
            expected.push_back("finding " + std::to_string(i));
        }
        if (c.stopText) {
            expected.push_back(stop);
        }
        EXPECT_EQ(result.warnings, expected);
    }
    // The scripted record is the QID, so this shows that the row of the requested case reached the
    // check.
    EXPECT_EQ(scripted().recordOf, "1234-00001");
}

TEST_F(AssessmentHooksTest, CaseCheckPassesTheAdmissionAndWarningFlags)
{
    withScriptedValidator();
    const auto hooks = loaded();
    // ADM_COMP "Y" has to arrive as true and "N" as false.
    addCase("1234-00001", "Y");
    addCase("1234-00002", "N");
    checkCase(*hooks, "1234-00001");
    EXPECT_TRUE(scripted().admissionComplete);
    EXPECT_FALSE(scripted().showWarnings);
    checkCase(*hooks, "1234-00002");
    EXPECT_FALSE(scripted().admissionComplete);

    dao::Database dictionary = dao::OpenDatabase(folder + "KESHDICT.MDB");
    // Appends to the tag and keeps what it holds. In SQL a NULL tag would stay NULL after ||. The
    // hook object was loaded before this change and must still notice it, so the tag is read at
    // the check and not kept from the load.
    dictionary.Execute("UPDATE SYSTEM SET TAG = TAG || 'DISPWARN;'");
    checkCase(*hooks, "1234-00001");
    EXPECT_TRUE(scripted().showWarnings);
}

TEST_F(AssessmentHooksTest, CaseCheckFailuresLeaveTheCaseWithErrors)
{
    withScriptedValidator();
    const auto hooks = loaded();
    // No row for the case.
    EXPECT_FALSE(checkCase(*hooks, "1234-00009").noErrors);
    // A module table that is not in the data store.
    addCase("1234-00001");
    // Calls the hook directly, because checkCase sets the module name to KESH.
    HookArguments a = arguments("1234-00001");
    a.module_name = "NOSUCH";
    pa::StringArray warnings;
    // Starts as true, so the hook itself has to set it to false when it fails.
    bool noErrors = true;
    bool flag = true;
    std::string status;
    hooks->GeneralPostProcessorCaseCall(warnings, noErrors, nullptr, flag, flag, status, a);
    EXPECT_FALSE(noErrors);
}

TEST_F(AssessmentHooksTest, CaseCheckWithTheRealChecksFindsTheEmptyAssessmentIncomplete)
{
    withRealValidator();
    const auto hooks = loaded();
    // Only QID and REABSTRA get a value, so the other columns are unset unless the table supplies
    // a default.
    addCase("1234-00001");
    const CaseCheck result = checkCase(*hooks, "1234-00001");
    EXPECT_FALSE(result.noErrors);
    // More than two entries means "unchanged", the heading and at least one finding. The check is
    // fatal because entry 1 is read next.
    ASSERT_GT(result.warnings.size(), 2u);
    EXPECT_EQ(result.warnings[1], "Errors/Warnings for Assessment:");
    // The upper limit is 33: the two leading entries, thirty findings and the stop text. The exact
    // number depends on the real checks and is left open.
    EXPECT_LE(result.warnings.size(), 2u + 30u + 1u);
}

TEST_F(AssessmentHooksTest, TheEmptyLoadScreenHookOpensNoScreen)
{
    withRealValidator();
    const auto hooks = loaded();
    HookArguments a = arguments();
    std::string screen = "KESHADM";
    // The hook returns a Variant, and false in it means that no screen was opened, even though a
    // screen name was given.
    EXPECT_FALSE(hooks->GeneralLoadScreenCall(screen, a).toBool());
}

} // namespace
