#include "dataentry/korla_dataentry.h"

#include "dataentry/KORLAGeneralFunctions.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/KORLATransact.h"
#include "dictionary/KorlaModuleObject.h"

#include "equations/KORLArulefire.h"

#include "platform/automation/AutomationError.h"
#include "platform/clock/Clock.h"
#include "shell/ShellState.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include <QDateTime>
#include <QLocale>

#include <exception>
#include <functional>

namespace dataentry {

namespace automation = platform::automation;
using automation::Collection;
using automation::Variant;

namespace {

const QDateTime releaseDate(QDate(2000, 3, 30), QTime(0, 0));

// The release-date guard: before it the date is taken to be wrong and nothing loads.
void refuseBeforeRelease()
{
    const QDateTime now = platform::clock::now();
    if (now >= releaseDate) {
        return;
    }
    shell::VelMsg("The computer system date (" + QLocale::system().toString(now, QLocale::ShortFormat).toStdString() +
                      ") should not be earlier than the date this software was released ( " + "03/30/2000" +
                      ").   Since this may cause a Y2K problem,  Brenlow will not continue.  Please change the "
                      "system date.",
                  shell::vbOKOnly, "");
    throw automation::AutomationError(1010, "Data Entry Object");
}

// Loads a module into the session through load; the session keeps its module when it fails.
Variant loadModule(const std::string& modulename, const std::string& apppath, const std::string& dictionary_xml,
                   bool initialize_object,
                   const std::function<bool(dictionary::KorlaModuleObject&)>& load)
{
    refuseBeforeRelease();
    share_dataentry& s = dataEntryState();
    if (!s.EquationReader) {
        s.EquationReader = std::make_shared<equations::KORLArulefire>();
    }
    auto fields = std::make_shared<Collection>();
    try {
        dictionary::KorlaModuleObject module(fields, *s.EquationReader);
        if (!load(module)) {
            return {};
        }
        s.goptions = module.ModuleOptions();
        s.fields_collection = fields;
    } catch (const std::exception&) {
        return {};
    }
    const std::string& option = s.goptions->interface_globalobjectcreate;
    if (initialize_object && !option.empty()) {
        try {
            // The session's one hook object is the assessment's hook class, whatever class the
            // option names.
            s.InterfaceObject = createHookObject(*shell::shellState().Classes, assessmentHookClassProgId);
            HookArguments a = sessionHookArguments(s, option, modulename);
            a.apppath = apppath;
            std::string definition = dictionary_xml;
            s.InterfaceObject->GeneralGlobalObjectCreateCall(definition, a);
        } catch (const std::exception&) {
            // The hook object's own failures do not stop the load.
        }
    }
    return Variant(true);
}

} // namespace

Variant korla_dataentry::ModuleLoad(const std::string& filesmdbpath, const std::string& modulename,
                                    const std::string& apppath, const std::string& dictionary_xml,
                                    bool initialize_object, const std::string& datastore_file,
                                    const std::string& datastore_path,
                                    const std::string& datastore_external_file_extension,
                                    const std::string& module_base)
{
    return loadModule(modulename, apppath, dictionary_xml, initialize_object,
                      [&](dictionary::KorlaModuleObject& module) {
                          return module.Load(shell::QualifyPath(filesmdbpath) + "FILES.MDB", modulename, apppath,
                                             dictionary_xml, datastore_file, datastore_path,
                                             datastore_external_file_extension, module_base);
                      });
}

Variant korla_dataentry::ModuleLoad_from_Paths(const std::string& medsPath, const std::string& dictionpath,
                                               const std::string& datastorepath, const std::string& externalpath,
                                               const std::string& employeepath, const std::string& modulename,
                                               const std::string& apppath, const std::string& dictionary_xml,
                                               bool initialize_object, const std::string& datastore_file,
                                               const std::string& datastore_path,
                                               const std::string& datastore_external_file_extension,
                                               const std::string& module_base)
{
    return loadModule(modulename, apppath, dictionary_xml, initialize_object,
                      [&](dictionary::KorlaModuleObject& module) {
                          return module.Load_from_Paths(medsPath, dictionpath, datastorepath, externalpath,
                                                        employeepath, modulename, apppath, dictionary_xml,
                                                        datastore_file, datastore_path,
                                                        datastore_external_file_extension, module_base);
                      });
}

Variant korla_dataentry::CaseCreate(bool warnifexists, bool warnbeforecreate, const std::string& locqid,
                                    const std::string& locreab, const std::string& copy_fields,
                                    const std::string& copy_values, const std::string& apppath)
{
    share_dataentry& s = dataEntryState();
    Variant result;
    try {
        if (!s.goptions->interface_createcase.empty() && s.InterfaceObject) {
            HookArguments a = sessionHookArguments(s, s.goptions->interface_createcase, s.goptions->module_id);
            a.apppath = apppath;
            a.currentcase = locqid;
            a.reabstraction = locreab;
            bool perform_calling_object_case_create = false;
            const bool go_on = s.InterfaceObject->GeneralCreateCaseCall(perform_calling_object_case_create, a);
            takeBackFromHook(s, a);
            if (!go_on) {
                return {};
            }
            result = Variant(std::string("True"));
            if (!perform_calling_object_case_create) {
                return result;
            }
        }
        result = Variant(dictionary::KORLATransact().CreateCase(warnifexists, warnbeforecreate, s.goptions->module_id,
                                                                locqid, locreab, s.gl_view_only != 0, copy_fields,
                                                                copy_values, *s.goptions, *s.fields_collection));
    } catch (const std::exception&) {
        // The result reached so far stands; the caller decides by it.
    }
    return result;
}

void korla_dataentry::TerminateClasss()
{
    share_dataentry& s = dataEntryState();
    closeCaseData(s);
    s.InterfaceObject.reset();
    s.goptions = std::make_shared<dictionary::ModuleOptions>();
    s.colScreens.reset();
    s.colVariables.reset();
    s.fields_collection = std::make_shared<Collection>();
}

std::string korla_dataentry::ReturnDynamicXMLGlobal() const
{
    return dataEntryState().goptions->dynamic_xml.toStringOrEmpty();
}

const automation::MemberTable& korla_dataentry::members() const
{
    using T = korla_dataentry;
    using automation::Arguments;
    static const automation::MemberTable table =
        automation::MemberTable::of<T>()
            .method("ModuleLoad", 9,
                    [](T& engine, Arguments a) {
                        return engine.ModuleLoad(a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString(),
                                                 a[4].toBool(), a[5].toStringOrEmpty(), a[6].toStringOrEmpty(),
                                                 a[7].toStringOrEmpty(), a[8].toStringOrEmpty());
                    })
            .method("ModuleLoad_from_Paths", 13,
                    [](T& engine, Arguments a) {
                        return engine.ModuleLoad_from_Paths(
                            a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString(), a[4].toString(),
                            a[5].toString(), a[6].toString(), a[7].toString(), a[8].toBool(), a[9].toStringOrEmpty(),
                            a[10].toStringOrEmpty(), a[11].toStringOrEmpty(), a[12].toStringOrEmpty());
                    })
            .method("CaseCreate", 7,
                    [](T& engine, Arguments a) {
                        return engine.CaseCreate(a[0].toBool(), a[1].toBool(), a[2].toString(), a[3].toString(),
                                                 a[4].toStringOrEmpty(), a[5].toStringOrEmpty(), a[6].toString());
                    })
            .method("TerminateClasss", 0, [](T& engine, Arguments) { engine.TerminateClasss(); })
            .method("ReturnDynamicXMLGlobal", 0,
                    [](T& engine, Arguments) { return Variant(engine.ReturnDynamicXMLGlobal()); });
    return table;
}

void registerEngineClasses(automation::ClassRegistry& registry)
{
    registry.registerClass<korla_dataentry>({korlaDataEntryProgId, {}});
    if (!registry.isRegistered(assessmentHookClassProgId)) {
        registerAssessmentHookLibrary(registry);
    }
}

} // namespace dataentry
