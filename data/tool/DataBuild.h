#pragma once

// Making the KESH module's database files from its text: the files of the application folder,
// and a data store with its first systems administrator. The command quillet-mkdata and the
// tests' fixtures both go through here.

#include "data/tool/ModuleLayout.h"
#include "data/tool/ModuleText.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace databuild {

// The module's text, read and checked, with what the dictionary makes of it.
struct Module {
    ModuleText text;
    ModuleLayout layout;
};

// Reads data/ and checks it; a DataError names the first fault of the text, or lists every
// problem the checks found.
Module loadModule(const std::filesystem::path& dataFolder);

// The files that buildApplicationFiles writes, by name.
const std::vector<std::string>& applicationFileNames();

// Writes KESHDICT.MDB, FILES.MDB, EXPORT.MDB, ICD9.MDB, dictionary.xml, WHATSNEW.TXT, the
// grouping tables CMG.MDB and the form field map printer.mdb into the folder, replacing earlier builds of them. Each file is written
// aside and moved into place when complete.
void buildApplicationFiles(const Module& module, const std::filesystem::path& appFolder);

// Writes the fillable form TARVOFORM.PDF into the folder, replacing an earlier build of it.
void buildForm(const Module& module, const std::filesystem::path& appFolder);

// One database of the module at a path that must not exist yet.
void writeDictionary(const Module& module, const std::filesystem::path& file);
void writeRegistry(const Module& module, const std::filesystem::path& file);
void writeExportHistory(const Module& module, const std::filesystem::path& file);
void writeCodes(const Module& module, const std::filesystem::path& file);
void writeTracking(const Module& module, const std::filesystem::path& file);

// The first user of a data store: a systems administrator ("S;") who may log on at several
// workstations at once.
struct Administrator {
    std::string userId;
    std::string password;
};

// The user id as stored (upper case); throws DataError unless it is 1 to 8 letters and digits,
// the ids the user-administration window accepts.
std::string checkedUserId(std::string_view typed);
// Throws DataError unless the password is 1 to 8 letters and digits, as that window accepts.
void checkPassword(std::string_view typed);

// The data store's tables: the declared ones and the module's storage tables, as the data store
// and every archive database made from it hold them.
std::vector<TableSpec> dataStoreTables(const Module& module);

// Creates KESH.MDB (with the delivered facility row and the administrator, whose password is
// stored hashed), KESHTRACK.MDB and KESHARCH.MDB in the folder. Refuses, and changes nothing,
// when any of them exists already.
void createDataStore(const Module& module, const std::filesystem::path& folder, const Administrator& admin);

} // namespace databuild
