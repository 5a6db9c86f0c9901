/*
 * An abstract set of hooks that lets a host call the assessment without knowing the class behind
 * it. TARVOGeneralFuncs derives from this class and from KORLAGeneralFunctions, and one override
 * there answers the hook of the same name in both. Results travel back through the non-const
 * references as well as the return values, so a caller passes variables and reads them afterwards.
 * The order of the declarations is part of the contract: moving, inserting or removing one shifts
 * the slots of those behind it for a host built against the old order.
 */
#pragma once

#include "dataentry/KORLAGeneralFunctions.h"

#include "platform/automation/Variant.h"

#include <cstdint>
#include <string>

// Pointers are all that is needed here, so the Qt headers stay out of this one.
class QLabel;
class QWidget;

namespace tarvointerface {

// The outside hook interface through which an outside data-entry host reaches the assessment's
// hooks, in the host's slot order. The arguments are those of the engine's hooks of the same name.
class VelFunctionCall {
public:
    // Virtual, so that deleting through this interface runs the destructor of the implementing
    // class. It stands first and so takes part in the slot order.
    virtual ~VelFunctionCall() = default;

    virtual void GeneralButtonBar3Call(bool& exit_mainform, QWidget* mainform, dataentry::HookArguments& arguments) = 0;
    // no_errors_in_module is a result, not an input. messagelabel may be null, in which case no
    // progress is shown.
    virtual void GeneralPostProcessorCaseCall(platform::automation::StringArray& array_warnings,
                                              bool& no_errors_in_module, QLabel* messagelabel, bool& CheckForDupe,
                                              bool& CalledFromDataEntry, std::string& CaseStatus,
                                              dataentry::HookArguments& arguments) = 0;
    virtual void GeneralPostProcessorScreenCall(platform::automation::StringArray& array_warnings,
                                                std::string& screenname, dataentry::HookArguments& arguments) = 0;
    // The command to carry out comes in the arguments' function_option.
    virtual void GeneralMenuCall(bool& exit_mainform, QWidget* mainform, std::int16_t& gl_view_only_except_casestatus,
                                 dataentry::HookArguments& arguments) = 0;
    virtual void GeneralOpenModuleCall(dataentry::HookArguments& arguments) = 0;
    virtual bool GeneralCreateCaseCall(bool& perform_calling_object_case_create,
                                       dataentry::HookArguments& arguments) = 0;
    virtual void GeneralSaveCaseStartCall(std::int16_t& return_do_not_do_next_step,
                                          dataentry::HookArguments& arguments) = 0;
    virtual void GeneralLoadCaseCall(std::int16_t& do_not_do_next_step, dataentry::HookArguments& arguments) = 0;
    virtual void GeneralLoadWindowCall(dataentry::HookArguments& arguments) = 0;
    virtual platform::automation::Variant GeneralLoadScreenCall(std::string& screenname,
                                                                dataentry::HookArguments& arguments) = 0;
    virtual void GeneralAboutBoxCall(dataentry::HookArguments& arguments) = 0;
    virtual void GeneralSaveVariableCall(std::string& variable_to_save, std::string& data_to_save,
                                         std::string& table_to_save_to, dataentry::HookArguments& arguments) = 0;
    virtual bool GeneralWarnVariableRuleCall(platform::automation::StringArray& array_warnings,
                                             bool& do_not_do_std_warn, std::string& fieldname,
                                             std::string& data_of_fieldname, dataentry::HookArguments& arguments) = 0;
    virtual bool GeneralExitCaseCall(dataentry::HookArguments& arguments) = 0;
    virtual void GeneralSaveCaseExitCall(std::int16_t& return_do_not_do_next_step,
                                         dataentry::HookArguments& arguments) = 0;
    // Although it is declared near the end, a host calls this one before the menu and case hooks,
    // which use the databases and layouts it loads.
    virtual void GeneralGlobalObjectCreateCall(std::string& dictionary_xml, dataentry::HookArguments& arguments) = 0;
    virtual bool GeneralBeforeMultipleEntryCall(dataentry::HookArguments& arguments) = 0;
    virtual bool GeneralAfterMultipleEntryCall(dataentry::HookArguments& arguments) = 0;
};

} // namespace tarvointerface
