/*
 * Gives the data-entry tests a loaded KESH session whose hook calls can be inspected. SetUp loads
 * the module into the global data-entry state and has the registry make the hook object; a test
 * then calls useCase, withHooks if hooks matter, and open, in that order. The hook object and the
 * test share one static HookLog, which carries the recorded calls one way and the answers to give
 * the other way. Both the log and the state outlive a test, so SetUp resets them before use.
 */
#pragma once

// A KESH application folder with its data store, the module loaded into the session state, and a
// hook class that records every call it receives.

#include "../dictionary/KeshModule.h"
#include "../dictionary/ScriptedEquationFields.h"

#include "dataentry/KORLAGeneralFunctions.h"
#include "dataentry/korla_dataentry.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/KORLATransact.h"

#include "platform/automation/ClassRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dataentrytest {

// What the hooks were called with, in order, and the flags they answer with.
struct HookLog {
    // Each entry is the hook's name and its arguments joined by colons, such as
    // "LoadCase:LOAD:KESH".
    std::vector<std::string> calls;
    // Written to the hook's flag on every call, even when 0.
    std::int16_t loadCaseFlag = 0;
    // 0 leaves the flag as the hook found it; another value replaces it.
    std::int16_t saveCaseStartFlag = 0;
    // The flag each hook found when it was called.
    std::vector<std::int16_t> flagsSeen;
    // What the create-case hook answers and sets its flag to.
    bool createCaseAnswer = true;
    // Goes out through the reference argument, apart from the returned answer, so a test can set
    // the two independently.
    bool createCasePerform = true;
};

class RecordingHooks : public dataentry::KORLAGeneralFunctions {
public:
    static HookLog& log()
    {
        // One log for all instances: the registry creates the object, so a test has no typed
        // handle to a log kept inside it.
        static HookLog instance;
        return instance;
    }

    void GeneralOpenModuleCall(dataentry::HookArguments& a) override
    {
        log().calls.push_back("OpenModule:" + a.function_option + ":" + a.module_name + ":" + a.currentcase + ":" +
                              a.reabstraction + ":" + a.screensetname + ":" + a.userid);
    }
    void GeneralLoadCaseCall(std::int16_t& flag, dataentry::HookArguments& a) override
    {
        // Recorded before the overwrite below, so the log shows the caller's value and not our
        // answer.
        log().flagsSeen.push_back(flag);
        log().calls.push_back("LoadCase:" + a.function_option + ":" + a.module_name);
        flag = log().loadCaseFlag;
    }
    bool GeneralCreateCaseCall(bool& perform_calling_object_case_create, dataentry::HookArguments& a) override
    {
        log().calls.push_back("CreateCase:" + a.function_option + ":" + a.module_name + ":" + a.currentcase);
        perform_calling_object_case_create = log().createCasePerform;
        return log().createCaseAnswer;
    }
    void GeneralGlobalObjectCreateCall(std::string& dictionary_xml, dataentry::HookArguments& a) override
    {
        // Only the length of the dictionary text is logged, which keeps the entry short enough to
        // compare.
        log().calls.push_back("GlobalObjectCreate:" + a.function_option + ":" + a.module_name + ":" + a.apppath +
                              ":" + std::to_string(dictionary_xml.size()));
    }
    void GeneralSaveCaseStartCall(std::int16_t& flag, dataentry::HookArguments& a) override
    {
        log().flagsSeen.push_back(flag);
        log().calls.push_back("SaveCaseStart:" + a.function_option + ":" + a.module_name);
        if (log().saveCaseStartFlag != 0) {
            flag = log().saveCaseStartFlag;
        }
    }
};

inline constexpr const char* recordingHooksId = "quillettest.RecordingHooks";

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is static and would otherwise still hold the previous test's calls and answers.
        RecordingHooks::log() = HookLog{};
        dataentry::resetDataEntryState();
        // The trailing slash lets tests append a file name directly, as in folder + "KESH.MDB".
        folder = dictionarytest::keshFolder("session").string() + "/";
        auto& s = dataentry::dataEntryState();
        s.EquationReader = std::make_shared<dictionarytest::ScriptedEquationFields>();
        ASSERT_TRUE(dataentry::korla_dataentry()
                        .ModuleLoad(folder, "KESH", folder, dictionarytest::keshDefinition(), false, "", "", "", "KESH")
                        .toBool());
        s.SessionAppPath = folder;
        s.SessionModuleId = "KESH";
        s.SessionScreenset = "KESHORIG";
        s.CurrentUserId = "TESTADM";
        // Registration has to come before createHookObject, which throws for a class the registry
        // does not know.
        registry.registerClass<RecordingHooks>({recordingHooksId, {}});
        dataentry::registerHookClasses(registry);
        s.InterfaceObject = dataentry::createHookObject(registry, recordingHooksId);
    }
    void TearDown() override { dataentry::resetDataEntryState(); }

    // Creates the case and makes it the session's.
    void useCase(const std::string& qid, const std::string& reab = "0")
    {
        auto& s = dataentry::dataEntryState();
        // A failed assertion returns from this helper only; the calling test runs on with
        // SessionQid and SessionReabstra not set here.
        ASSERT_EQ(dictionary::KORLATransact().CreateCase(false, false, "KESH", qid, reab, false, {}, {}, *s.goptions,
                                                         *s.fields_collection),
                  "NEW");
        s.SessionQid = platform::automation::Variant(qid);
        s.SessionReabstra = platform::automation::Variant(reab);
    }

    // Gives the same class a different option per hook, so the log tells which setting led to a
    // call. The settings live in the current goptions, so call this after SetUp and before open; a
    // reload puts other options in place.
    void withHooks()
    {
        auto& o = *dataentry::dataEntryState().goptions;
        o.interface_openmodule = std::string(recordingHooksId) + ":OPEN";
        o.interface_loadcase = std::string(recordingHooksId) + ":LOAD";
        o.interface_savecasestart = std::string(recordingHooksId) + ":START";
    }

    // The defaults open an existing case without reloading the module and start it; -1 means yes
    // and 0 no. An empty qid falls back to the session's case, so useCase must have run or
    // SessionQid been set.
    bool open(std::int16_t loadmodule = 0, std::int16_t createcase = 0, std::int16_t startcase = -1,
              const std::string& qid = {}, const std::string& screenset = "KESHORIG")
    {
        auto& s = dataentry::dataEntryState();
        return dataentry::OpenModule_Case(loadmodule, createcase, startcase, "KESH",
                                          qid.empty() ? s.SessionQid.toStringOrEmpty() : qid, "0", screenset,
                                          "ignored", false, folder, "");
    }

    std::string folder;
    platform::automation::ClassRegistry registry;
};

// One column of the case's row in the data store, "<null>" for Null, "<no row>" without a row.
std::string storedValue(const std::string& store, const std::string& column, const std::string& qid,
                        const std::string& table = "KESH");

} // namespace dataentrytest
