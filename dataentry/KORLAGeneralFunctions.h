#pragma once

#include "dictionary/ModuleOptions.h"

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Collection.h"

#include <cstdint>
#include <memory>
#include <string>

namespace dataentry {

// The argument list every hook shares, in its order. A hook may write to any of them; the caller
// takes goptions back as the session's options.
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

// The hooks through which an assessment plugs its own behaviour into the general engine. The
// engine calls them on the session's hook object at fixed events. A hook the assessment does not
// use keeps the empty body given here: it changes nothing.
class KORLAGeneralFunctions : public platform::automation::AutomationObject {
public:
    // After the files of a case are found, before the module is reloaded.
    virtual void GeneralOpenModuleCall(HookArguments& arguments);
    // Before the case's tables are opened; setting do_not_do_next_step to -1 abandons the opening.
    virtual void GeneralLoadCaseCall(std::int16_t& do_not_do_next_step, HookArguments& arguments);
    // Before the case is marked in use at its start; a non-zero flag leaves it unmarked.
    virtual void GeneralSaveCaseStartCall(std::int16_t& return_do_not_do_next_step, HookArguments& arguments);
    // Before a variable is stored, changed or not; it cannot stop the write. The arguments carry the
    // function option, the project path, the module name, the connections, the case key, the
    // reabstraction and the fields.
    virtual void GeneralSaveVariableCall(std::string& variable_to_save, std::string& data_to_save,
                                         std::string& table_to_save_to, HookArguments& arguments);
    // Before a case is left; setting return_do_not_do_next_step to -1 leaves the case as it is. The
    // arguments carry the common list without the application path, the screen set and the user.
    virtual void GeneralSaveCaseExitCall(std::int16_t& return_do_not_do_next_step, HookArguments& arguments);
};

// The class identifier under which the program's hook class is known.
inline constexpr const char* hookClassProgId = "kesh32.KORLAGeneralFunctions";

// Registers the program's hook class.
void registerHookClasses(platform::automation::ClassRegistry& registry);

// A new hook object of the class registered under the identifier. Error 429 for an identifier no
// one provides; error 13 for a class that is not a hook class.
std::shared_ptr<KORLAGeneralFunctions> createHookObject(platform::automation::ClassRegistry& registry,
                                                        const std::string& progId);

} // namespace dataentry
