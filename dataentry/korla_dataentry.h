#pragma once

// The data-entry engine's entry class: what the program and other hosts create by its identity to
// load a module into the session, to create cases and to start data entry on a case in the
// data-entry window.

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Variant.h"

#include <cstdint>
#include <string>

class QWidget;

namespace dataentry {

inline constexpr const char* korlaDataEntryProgId = "kesh32.korla_dataentry";

class korla_dataentry : public platform::automation::AutomationObject {
public:
    // Loads the module through the registry FILES.MDB in filesmdbpath into the session: true when
    // loaded, empty otherwise (the session keeps its module). With initialize_object and a
    // global-object-create hook the session's hook object is made anew as the assessment's hook
    // class and told. Before the
    // release date nothing loads: the user is told and error 1010 is raised.
    platform::automation::Variant ModuleLoad(const std::string& filesmdbpath, const std::string& modulename,
                                             const std::string& apppath, const std::string& dictionary_xml,
                                             bool initialize_object, const std::string& datastore_file,
                                             const std::string& datastore_path,
                                             const std::string& datastore_external_file_extension,
                                             const std::string& module_base);
    // The same with the module's folders given instead of a registry.
    platform::automation::Variant ModuleLoad_from_Paths(
        const std::string& medsPath, const std::string& dictionpath, const std::string& datastorepath,
        const std::string& externalpath, const std::string& employeepath, const std::string& modulename,
        const std::string& apppath, const std::string& dictionary_xml, bool initialize_object,
        const std::string& datastore_file, const std::string& datastore_path,
        const std::string& datastore_external_file_extension, const std::string& module_base);

    // Opens the case in the module and shows it in a new data-entry window, as DisplayOption says:
    // 0 modal, 1 modeless, 2 modeless with the calling window redrawn when data entry ends, any
    // other value loaded but not shown; HideCallingForm hides the calling window meanwhile. Every
    // failure is told; the caller goes on.
    void DataEntryStart(bool loadmodule, const std::string& locqid, const std::string& locreab,
                        const std::string& locscreensetname, const std::string& locuserid, bool locviewonly,
                        bool ViewOnly_Except_CaseStatus, const std::string& apppath, const std::string& MainWindowTitle,
                        const std::string& dynamicxml, QWidget* callingform, const std::string& datastore_file,
                        const std::string& datastore_path, const std::string& datastore_external_file_extension,
                        std::int32_t DisplayOption, bool HideCallingForm);

    // Creates the case of the loaded module, after the create-case hook: empty when the hook
    // refused, "True" when the hook created it itself, otherwise the creation's own answer ("NEW",
    // "EXISTS", "False" or empty).
    platform::automation::Variant CaseCreate(bool warnifexists, bool warnbeforecreate, const std::string& locqid,
                                             const std::string& locreab, const std::string& copy_fields,
                                             const std::string& copy_values, const std::string& apppath);

    // Releases the session's objects, recordsets and databases; a case can be opened again only
    // after the next module load.
    void TerminateClasss();

    std::string ReturnDynamicXMLGlobal() const;

    const platform::automation::MemberTable& members() const override;
};

// Registers the engine's entry class and the outside components data entry creates with the
// program's class registry, and the interface library as the provider of the assessment's hook
// class.
void registerEngineClasses(platform::automation::ClassRegistry& registry);

} // namespace dataentry
