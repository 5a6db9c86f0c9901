/*
 * Keeps one LookupContext in a function-local static and hands it out by reference, so that what
 * one caller stores the next one sees. storeCallerContext fills in the caller's part before a
 * window opens. sessionFlag and sessionText then read the stored session by property name and turn
 * a failed read into false or an empty text.
 */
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
    // The assignment puts fresh values into the same object, so references taken earlier stay
    // valid. It also sets variant back to Program, which is why the variant is stored after it.
    stored() = LookupContext{};
    stored().variant = variant;
}

void storeCallerContext(const std::string& gl_UTDChar, const std::string& ccpdictpath, const std::string& module_id,
                        platform::dao::Database& gdbdiction, const std::string& currentcase,
                        const std::string& reabstraction, platform::dao::Database& gdbclinicaldata,
                        const std::shared_ptr<platform::automation::AutomationObject>& MySession,
                        const std::shared_ptr<platform::automation::Collection>& TrackedObjects,
                        platform::dao::Database& gdbtrack, const std::string& WhoIAm)
{
    LookupContext& context = lookupContext();
    context.gl_UTDChar = gl_UTDChar;
    context.ccpdictpath = ccpdictpath;
    context.module_id = module_id;
    context.gdbdiction = gdbdiction;
    context.currentcase = currentcase;
    context.reabstraction = reabstraction;
    context.gdbclinicaldata = gdbclinicaldata;
    context.MySession = MySession;
    context.TrackedObjects = TrackedObjects;
    context.gdbtrack = gdbtrack;
    context.WhoIAm = WhoIAm;
}

bool sessionFlag(const std::string& name)
{
    // sessionProperty guards the read alone; the conversion runs out here and needs its own guard.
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
