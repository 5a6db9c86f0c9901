#include "dataentry/KORLAGeneralFunctions.h"

namespace dataentry {

using platform::automation::StringArray;
using platform::automation::Variant;

std::string hookFunctionOption(const std::string& option)
{
    const auto colon = option.find(':');
    if (colon == std::string::npos) {
        return option;
    }
    return option.substr(colon + 1, 999);
}

std::string hookProgId(const std::string& option)
{
    return option.substr(0, option.find(':'));
}

void KORLAGeneralFunctions::GeneralAboutBoxCall(HookArguments&) {}

bool KORLAGeneralFunctions::GeneralAfterMultipleEntryCall(HookArguments&)
{
    return false;
}

bool KORLAGeneralFunctions::GeneralBeforeMultipleEntryCall(HookArguments&)
{
    return false;
}

void KORLAGeneralFunctions::GeneralButtonBar3Call(bool&, QWidget*, HookArguments&) {}

bool KORLAGeneralFunctions::GeneralCreateCaseCall(bool&, HookArguments&)
{
    return false;
}

bool KORLAGeneralFunctions::GeneralExitCaseCall(HookArguments&)
{
    return false;
}

void KORLAGeneralFunctions::GeneralGlobalObjectCreateCall(std::string&, HookArguments&) {}

void KORLAGeneralFunctions::GeneralLoadCaseCall(std::int16_t&, HookArguments&) {}

Variant KORLAGeneralFunctions::GeneralLoadScreenCall(std::string&, HookArguments&)
{
    return Variant();
}

void KORLAGeneralFunctions::GeneralLoadWindowCall(HookArguments&) {}

void KORLAGeneralFunctions::GeneralMenuCall(bool&, QWidget*, std::int16_t&, HookArguments&) {}

void KORLAGeneralFunctions::GeneralOpenModuleCall(HookArguments&) {}

void KORLAGeneralFunctions::GeneralPostProcessorCaseCall(StringArray&, bool&, QLabel*, bool&, bool&, std::string&,
                                                         HookArguments&)
{
}

void KORLAGeneralFunctions::GeneralPostProcessorScreenCall(StringArray&, std::string&, HookArguments&) {}

void KORLAGeneralFunctions::GeneralSaveCaseExitCall(std::int16_t&, HookArguments&) {}

void KORLAGeneralFunctions::GeneralSaveCaseStartCall(std::int16_t&, HookArguments&) {}

void KORLAGeneralFunctions::GeneralSaveVariableCall(std::string&, std::string&, std::string&, HookArguments&) {}

bool KORLAGeneralFunctions::GeneralWarnVariableRuleCall(StringArray&, bool&, std::string&, std::string&,
                                                        HookArguments&)
{
    return false;
}

void registerHookClasses(platform::automation::ClassRegistry& registry)
{
    if (!registry.isRegistered(hookClassProgId)) {
        registry.registerClass<KORLAGeneralFunctions>({hookClassProgId, {}});
    }
}

void registerAssessmentHookLibrary(platform::automation::ClassRegistry& registry)
{
    registry.registerLibraryClass({assessmentHookClassProgId, assessmentHookClassId}, "tarvointerface");
}

std::shared_ptr<KORLAGeneralFunctions> createHookObject(platform::automation::ClassRegistry& registry,
                                                        const std::string& progId)
{
    return platform::automation::Variant(registry.CreateObject(progId)).objectAs<KORLAGeneralFunctions>();
}

} // namespace dataentry
