#pragma once

#include "dictionary/EquationFields.h"
#include "dictionary/ModuleOptions.h"
#include "dictionary/ModuleVariables.h"

#include "platform/automation/AutomationObject.h"
#include "platform/automation/Collection.h"

#include <memory>
#include <string>

namespace dictionary {

// Loads a module: its options, then its variables into the session's variables collection. The
// options object and the collection live on in the session after the module object is gone.
class KorlaModuleObject : public platform::automation::AutomationObject {
public:
    // fields_collection: new and empty, filled by the load. equationFields: the rule engine's
    // reading of equations, for the re-derive lists.
    KorlaModuleObject(std::shared_ptr<platform::automation::Collection> fields_collection,
                      EquationFields& equationFields);

    dictionary::ModuleVariables& ModuleVariables() { return variables_; }
    const std::shared_ptr<dictionary::ModuleOptions>& ModuleOptions() const { return options_; }

    // Loads the module through the registry database project_file_path (FILES.MDB).
    bool Load(const std::string& project_file_path, const std::string& moduleid, const std::string& apppath,
              const std::string& dictionary_xml, const std::string& datastore_file, const std::string& datastore_path,
              const std::string& datastore_external_file_extension, const std::string& module_base);

    // The same with the five folders given instead of a registry database.
    bool Load_from_Paths(const std::string& medsPath, const std::string& dictionpath,
                         const std::string& datastorepath, const std::string& externalpath,
                         const std::string& employeepath, const std::string& moduleid, const std::string& apppath,
                         const std::string& dictionary_xml, const std::string& datastore_file,
                         const std::string& datastore_path, const std::string& datastore_external_file_extension,
                         const std::string& module_base);

private:
    bool load(const ModuleLoadArguments& arguments);

    std::shared_ptr<dictionary::ModuleOptions> options_ = std::make_shared<dictionary::ModuleOptions>();
    dictionary::ModuleVariables variables_;
    std::shared_ptr<platform::automation::Collection> fields_;
};

} // namespace dictionary
