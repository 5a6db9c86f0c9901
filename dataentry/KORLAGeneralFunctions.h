#pragma once

#include "dictionary/ModuleOptions.h"

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Collection.h"
#include "platform/automation/Variant.h"

#include <cstdint>
#include <memory>
#include <string>

class QLabel;
class QWidget;

namespace dataentry {

// The argument list every hook shares, in its order. A hook may write to any of them; the caller
// takes goptions back as the session's options. Hooks whose list is shorter leave the members they
// do not take as they are.
struct HookArguments {
    std::string function_option;
    std::string projectpath_filename;
    std::string module_name;
    std::string connect_data;
    std::string connect_dict;
    std::string connect_oldmeds;
    std::string connect_newmeds;
    std::string connect_employee;
    std::string connect_clindata;
    std::string connect_project;
    std::string apppath;
    std::string currentcase;
    std::string reabstraction;
    std::string screensetname;
    std::string userid;
    std::int16_t ViewOnly = 0;
    std::shared_ptr<platform::automation::Collection> fields_collection;
    std::shared_ptr<dictionary::ModuleOptions> goptions;
};

// The function option of a hook option: the text after the first ":", at most 999 characters (the
// whole text without a ":").
std::string hookFunctionOption(const std::string& option);
// The class identifier of a hook option: the text before the first ":".
std::string hookProgId(const std::string& option);

// The hooks through which an assessment plugs its own behaviour into the general engine, in slot
// order. The engine calls them on the session's hook object at fixed events. This class's own
// bodies are empty: they change nothing and answer false or Empty. Arguments that differ from the
// common list come first; the common list follows as HookArguments.
class KORLAGeneralFunctions : public platform::automation::AutomationObject {
public:
    // The window's About command.
    virtual void GeneralAboutBoxCall(HookArguments& arguments);
    virtual bool GeneralAfterMultipleEntryCall(HookArguments& arguments);
    virtual bool GeneralBeforeMultipleEntryCall(HookArguments& arguments);
    // A button of the third button bar; exit_mainform true asks the window to close. The common
    // list from projectpath_filename on.
    virtual void GeneralButtonBar3Call(bool& exit_mainform, QWidget* mainform, HookArguments& arguments);
    // Before a case is created: false means no case; true with the flag still false means the hook
    // created it; true with the flag true lets the standard creation run. The arguments lack the
    // screen set, the user and the view-only flag.
    virtual bool GeneralCreateCaseCall(bool& perform_calling_object_case_create, HookArguments& arguments);
    // When data entry stops; false ends the stopping there.
    virtual bool GeneralExitCaseCall(HookArguments& arguments);
    // Right after the session's hook object is made. The arguments carry the function option, the
    // project path, the module name, the connections, the application path and the fields.
    virtual void GeneralGlobalObjectCreateCall(std::string& dictionary_xml, HookArguments& arguments);
    // Before the case's tables are opened; setting do_not_do_next_step to -1 abandons the opening.
    virtual void GeneralLoadCaseCall(std::int16_t& do_not_do_next_step, HookArguments& arguments);
    // Before a screen opens ("casehead" for the case-status screen); a false or Empty result keeps
    // it closed. The screen stands in the list in place of the screen set.
    virtual platform::automation::Variant GeneralLoadScreenCall(std::string& screenname, HookArguments& arguments);
    // When the data-entry window is started.
    virtual void GeneralLoadWindowCall(HookArguments& arguments);
    // Every command of the window that is not one of its own, the command as the function option;
    // exit_mainform true presses the window's Exit button.
    virtual void GeneralMenuCall(bool& exit_mainform, QWidget* mainform, std::int16_t& gl_view_only_except_casestatus,
                                 HookArguments& arguments);
    // After the files of a case are found, before the module is reloaded.
    virtual void GeneralOpenModuleCall(HookArguments& arguments);
    // The case's own check when data entry stops: the warnings to list (element 0 is not shown) and
    // whether the case has no errors. messagelabel, when there is one, shows progress texts.
    virtual void GeneralPostProcessorCaseCall(platform::automation::StringArray& array_warnings,
                                              bool& no_errors_in_module, QLabel* messagelabel, bool& CheckForDupe,
                                              bool& CalledFromDataEntry, std::string& CaseStatus,
                                              HookArguments& arguments);
    // One screen's own check, on a new object of the option's class; its warnings are listed with
    // the screen's. The arguments lack the screen set and the user.
    virtual void GeneralPostProcessorScreenCall(platform::automation::StringArray& array_warnings,
                                                std::string& screenname, HookArguments& arguments);
    // Before a case is left; setting return_do_not_do_next_step to -1 leaves the case as it is. The
    // arguments carry the common list without the application path, the screen set and the user.
    virtual void GeneralSaveCaseExitCall(std::int16_t& return_do_not_do_next_step, HookArguments& arguments);
    // Before the case is marked in use at its start; a non-zero flag leaves it unmarked.
    virtual void GeneralSaveCaseStartCall(std::int16_t& return_do_not_do_next_step, HookArguments& arguments);
    // Before a variable is stored, changed or not; it cannot stop the write. The arguments carry the
    // function option, the project path, the module name, the connections, the case key, the
    // reabstraction and the fields.
    virtual void GeneralSaveVariableCall(std::string& variable_to_save, std::string& data_to_save,
                                         std::string& table_to_save_to, HookArguments& arguments);
    // On leaving a field, on a new object of the option's class: true shows the warnings, one per
    // line, and keeps the focus in the field. The arguments lack the screen set and the user.
    virtual bool GeneralWarnVariableRuleCall(platform::automation::StringArray& array_warnings,
                                             bool& do_not_do_std_warn, std::string& fieldname,
                                             std::string& data_of_fieldname, HookArguments& arguments);

    // The two hooks the engine calls by name on a new object of the option's class, with their
    // arguments in the hook's order; what the hook changes goes back into the arguments.
    const platform::automation::MemberTable& members() const override;
};

// The class identifier of the engine's own hook class, whose hooks do nothing.
inline constexpr const char* hookClassProgId = "kesh32.KORLAGeneralFunctions";

// The assessment's hook class, made by the interface library: the program's session hook object.
inline constexpr const char* assessmentHookClassProgId = "tarvointerface.KORLAGeneralFunctions";
inline constexpr const char* assessmentHookClassId = "{4F0C9B52-7A3E-4C1D-9E26-B8A51D07C3E4}";

// Registers the engine's own hook class.
void registerHookClasses(platform::automation::ClassRegistry& registry);

// Names the interface library as the provider of the assessment's hook class, so that the first
// createHookObject of it loads libtarvointerface.so from the registry's library folder. Once per
// registry.
void registerAssessmentHookLibrary(platform::automation::ClassRegistry& registry);

// A new hook object of the class registered under the identifier. Error 429 for an identifier no
// one provides; error 13 for a class that is not a hook class.
std::shared_ptr<KORLAGeneralFunctions> createHookObject(platform::automation::ClassRegistry& registry,
                                                        const std::string& progId);

} // namespace dataentry
