/*
 * Supplies the empty base of the assessment hooks, the registration and creation of hook objects,
 * and the bridge through which two of the hooks can be called by name. A hook option is split in
 * two: the class identifier, from which createHookObject makes an object through the registry, and
 * the function option, which reaches the hook in HookArguments. For a call by name, the member
 * table unpacks a positional argument list, calls the virtual hook and puts results back into the
 * list. An identifier has to be registered before an object of it is asked for.
 */
#include "dataentry/KORLAGeneralFunctions.h"

namespace dataentry {

using platform::automation::StringArray;
using platform::automation::Variant;

std::string hookFunctionOption(const std::string& option)
{
    const auto colon = option.find(':');
    // Without a colon the whole text is the function option, and hookProgId gives that same text
    // as the class identifier. Only the first colon splits: "a.b:c:d" gives "c:d" here and "a.b"
    // there.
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

// The false answer means that no case is created, so a derived class that wants one has to
// override this.
bool KORLAGeneralFunctions::GeneralCreateCaseCall(bool&, HookArguments&)
{
    return false;
}

// False ends the stopping of data entry at this point; a class that lets it go on must override
// this and answer true.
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
    // The test makes a repeated call harmless: the second one finds the identifier present and
    // registers nothing.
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

namespace {

using platform::automation::Arguments;
using platform::automation::Variant;

// The common list from projectpath_filename to reabstraction, at arguments[first] on.
void readConnections(Arguments args, std::size_t first, HookArguments& a)
{
    // The order of these pointers is the order of the arguments, so a member moved here would
    // receive another one's text. The twelve texts take arguments 2 to 13 when first is 2, and 3
    // to 14 when first is 3.
    std::string* const texts[] = {&a.projectpath_filename, &a.module_name,     &a.connect_data,
                                  &a.connect_dict,         &a.connect_oldmeds, &a.connect_newmeds,
                                  &a.connect_employee,     &a.connect_clindata, &a.connect_project,
                                  &a.apppath,              &a.currentcase,     &a.reabstraction};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        *texts[i] = args[first + i].toStringOrEmpty();
    }
}

// ViewOnly, fields_collection and goptions at arguments[first] on.
void readSessionObjects(Arguments args, std::size_t first, HookArguments& a)
{
    a.ViewOnly = args[first].isEmpty() ? std::int16_t(0) : args[first].toInt16();
    a.fields_collection = args[first + 1].toCollection();
    a.goptions = args[first + 2].objectAs<dictionary::ModuleOptions>();
}

void writeSessionObjects(Arguments args, std::size_t first, const HookArguments& a)
{
    // Begins at first + 1 because the view-only flag at first is read but not handed back.
    args[first + 1] = Variant(a.fields_collection);
    args[first + 2] = Variant(std::static_pointer_cast<platform::automation::AutomationObject>(a.goptions));
}

platform::automation::StringArray warningsOf(const Variant& value)
{
    // An argument of another kind, such as Empty, becomes an empty array, so the hook can add
    // warnings without testing what was passed.
    return value.kind() == platform::automation::VariantKind::StringArray ? value.stringArray()
                                                                          : platform::automation::StringArray{};
}

} // namespace

const platform::automation::MemberTable& KORLAGeneralFunctions::members() const
{
    using T = KORLAGeneralFunctions;
    // Built once, on the first call, and shared by all objects, which works because each entry
    // takes the object as a parameter. The hooks are virtual, so an overriding class is reached
    // through this same table.
    static const platform::automation::MemberTable table =
        platform::automation::MemberTable::of<T>()
            // function_option, array_warnings, the common list to reabstraction, screenname,
            // ViewOnly, fields_collection, goptions.
            .method("GeneralPostProcessorScreenCall", 18,
                    [](T& hooks, Arguments args) {
                        HookArguments a;
                        a.function_option = args[0].toStringOrEmpty();
                        readConnections(args, 2, a);
                        // The common texts end at argument 13, which puts the screen name at 14
                        // and the session objects at 15 to 17.
                        std::string screenname = args[14].toStringOrEmpty();
                        readSessionObjects(args, 15, a);
                        platform::automation::StringArray warnings = warningsOf(args[1]);
                        hooks.GeneralPostProcessorScreenCall(warnings, screenname, a);
                        args[1] = Variant(std::move(warnings));
                        writeSessionObjects(args, 15, a);
                    })
            // function_option, array_warnings, do_not_do_std_warn, the common list to
            // reabstraction, fieldname, data_of_fieldname, ViewOnly, fields_collection, goptions.
            .method("GeneralWarnVariableRuleCall", 20, [](T& hooks, Arguments args) {
                HookArguments a;
                a.function_option = args[0].toStringOrEmpty();
                readConnections(args, 3, a);
                std::string fieldname = args[15].toStringOrEmpty();
                std::string data = args[16].toStringOrEmpty();
                readSessionObjects(args, 17, a);
                platform::automation::StringArray warnings = warningsOf(args[1]);
                // Empty is tested before the conversion, so a flag that was left out reads as
                // false.
                bool doNotDoStandardWarning = !args[2].isEmpty() && args[2].toBool();
                const bool keep = hooks.GeneralWarnVariableRuleCall(warnings, doNotDoStandardWarning, fieldname, data, a);
                args[1] = Variant(std::move(warnings));
                args[2] = Variant(doNotDoStandardWarning);
                writeSessionObjects(args, 17, a);
                return Variant(keep);
            });
    return table;
}

} // namespace dataentry
