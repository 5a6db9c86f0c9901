#include "lookup/LookupContext.h"

#include "platform/automation/AutomationObject.h"

namespace lookup {

namespace {

LookupContext& stored()
{
    static LookupContext context;
    return context;
}

platform::automation::Variant sessionProperty(const std::string& name)
{
    const auto& session = lookupContext().MySession;
    if (!session) {
        return {};
    }
    try {
        return platform::automation::GetProperty(*session, name);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

LookupContext& lookupContext()
{
    return stored();
}

void resetLookupContext(LookupVariant variant)
{
    stored() = LookupContext{};
    stored().variant = variant;
}

bool sessionFlag(const std::string& name)
{
    try {
        return sessionProperty(name).toBool();
    } catch (const std::exception&) {
        return false;
    }
}

std::string sessionText(const std::string& name)
{
    try {
        return sessionProperty(name).toStringOrEmpty();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace lookup
