#pragma once

// The test process's own settings folder, and the KESH module's files made from data/ with the build's own library: an application folder
// with the dictionary, the registry, the module definition and a data store beside them.

#include <filesystem>
#include <string>

namespace dictionarytest {

// A new folder holding KESHDICT.MDB, FILES.MDB, dictionary.xml and the rest of the application
// files, and a data store (KESH.MDB, KESHTRACK.MDB, KESHARCH.MDB) of its own. Removed at the end
// of the test process.
std::filesystem::path keshFolder(const std::string& name);

// What the error log of the test process holds so far.
std::string errorLog();

// The module definition text of the KESH module.
std::string keshDefinition();

} // namespace dictionarytest
