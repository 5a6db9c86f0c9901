#include "dataentry/KORLAGeneralFunctions.h"

#include "platform/automation/AutomationError.h"

namespace dataentry {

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

void KORLAGeneralFunctions::GeneralOpenModuleCall(HookArguments&) {}

void KORLAGeneralFunctions::GeneralLoadCaseCall(std::int16_t&, HookArguments&) {}

void KORLAGeneralFunctions::GeneralSaveCaseStartCall(std::int16_t&, HookArguments&) {}

void KORLAGeneralFunctions::GeneralSaveVariableCall(std::string&, std::string&, std::string&, HookArguments&) {}

void KORLAGeneralFunctions::GeneralSaveCaseExitCall(std::int16_t&, HookArguments&) {}

void registerHookClasses(platform::automation::ClassRegistry& registry)
{
    if (!registry.isRegistered(hookClassProgId)) {
        registry.registerClass<KORLAGeneralFunctions>({hookClassProgId, {}});
    }
}

std::shared_ptr<KORLAGeneralFunctions> createHookObject(platform::automation::ClassRegistry& registry,
                                                        const std::string& progId)
{
    return platform::automation::Variant(registry.CreateObject(progId)).objectAs<KORLAGeneralFunctions>();
}

} // namespace dataentry
