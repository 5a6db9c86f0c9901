/*
 * Turns the two public load calls into one ModuleLoadArguments record and runs a two-step load on
 * it. Both entry points fill the common part through one helper and differ in how the folders are
 * found: one sets the registry database path, the other the five folders. The shared private step
 * loads the options first and the variables second, because the variables are loaded with the
 * module id and the options object that the first step fills. A false from either step ends the
 * load and goes back to the caller.
 */
#include "dictionary/KorlaModuleObject.h"

namespace dictionary {

namespace {

// What both loads take alike; each adds where the module's files are found.
ModuleLoadArguments moduleArguments(const std::string& moduleid, const std::string& apppath,
                                    const std::string& dictionary_xml, const std::string& datastore_file,
                                    const std::string& datastore_path,
                                    const std::string& datastore_external_file_extension,
                                    const std::string& module_base)
{
    ModuleLoadArguments arguments;
    arguments.moduleid = moduleid;
    arguments.apppath = apppath;
    arguments.dictionary_xml = dictionary_xml;
    arguments.datastore_file = datastore_file;
    arguments.datastore_path = datastore_path;
    arguments.datastore_external_file_extension = datastore_external_file_extension;
    arguments.module_base = module_base;
    return arguments;
}

} // namespace

KorlaModuleObject::KorlaModuleObject(std::shared_ptr<platform::automation::Collection> fields_collection,
                                     EquationFields& equationFields)
    : variables_(equationFields)
    , fields_(std::move(fields_collection))
{
}

bool KorlaModuleObject::Load(const std::string& project_file_path, const std::string& moduleid,
                             const std::string& apppath, const std::string& dictionary_xml,
                             const std::string& datastore_file, const std::string& datastore_path,
                             const std::string& datastore_external_file_extension, const std::string& module_base)
{
    ModuleLoadArguments arguments = moduleArguments(moduleid, apppath, dictionary_xml, datastore_file, datastore_path,
                                                    datastore_external_file_extension, module_base);
    // The five folder fields stay empty here; LoadOptions reads them only when project_file_path
    // is empty.
    arguments.project_file_path = project_file_path;
    return load(arguments);
}

bool KorlaModuleObject::Load_from_Paths(const std::string& medsPath, const std::string& dictionpath,
                                        const std::string& datastorepath, const std::string& externalpath,
                                        const std::string& employeepath, const std::string& moduleid,
                                        const std::string& apppath, const std::string& dictionary_xml,
                                        const std::string& datastore_file, const std::string& datastore_path,
                                        const std::string& datastore_external_file_extension,
                                        const std::string& module_base)
{
    ModuleLoadArguments arguments = moduleArguments(moduleid, apppath, dictionary_xml, datastore_file, datastore_path,
                                                    datastore_external_file_extension, module_base);
    // project_file_path is left empty, which is what makes LoadOptions take these folders.
    arguments.medsPath = medsPath;
    arguments.dictionpath = dictionpath;
    // A non-empty datastore_path replaces this folder in LoadOptions; datastorepath counts only
    // without it.
    arguments.datastorepath = datastorepath;
    arguments.externalpath = externalpath;
    arguments.employeepath = employeepath;
    return load(arguments);
}

bool KorlaModuleObject::load(const ModuleLoadArguments& arguments)
{
    if (!options_->LoadOptions(arguments)) {
        return false;
    }
    std::string tables;
    // module_id is the upper-cased id written by LoadOptions, so this call cannot move ahead of
    // it. fields_ is dereferenced and must not be null.
    if (!variables_.LoadVariables(options_->module_id, *options_, *fields_, tables)) {
        return false;
    }
    // The table list is gathered in a local and reaches the options only when the variables have
    // loaded.
    options_->tables = tables;
    return true;
}

} // namespace dictionary
