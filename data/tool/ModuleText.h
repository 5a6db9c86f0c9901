#pragma once

// The KESH module as text: every database folder of data/ (its schema and the rows of its
// tables), the module definition and the what's-new text.

#include "data/tool/Schema.h"
#include "data/tool/Text.h"
#include "data/tool/TextTable.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace databuild {

// One database: its declared structure and the rows of its tables (a table without a .tsv file
// has no rows).
struct DatabaseText {
    DatabaseSpec spec;
    std::map<std::string, TextTable, NoCaseLess> tables;
    std::filesystem::path folder;

    // The rows of a declared table; throws DataError when the schema has no such table.
    const TextTable& rows(std::string_view table) const;

    // Reads schema.txt and every NAME.tsv of the folder, and checks each cell against its column:
    // known column, not a computed one, the type, the size of text, required values and the
    // uniqueness of primary and unique indexes.
    static DatabaseText read(const std::filesystem::path& folder);
};

struct ModuleText {
    std::filesystem::path root;
    DatabaseText dictionary; // KESHDICT.MDB
    DatabaseText registry;   // FILES.MDB
    DatabaseText dataStore;  // KESH.MDB (without its storage tables)
    DatabaseText tracking;   // KESHTRACK.MDB
    DatabaseText exports;    // EXPORT.MDB
    DatabaseText codes;      // ICD9.MDB
    DatabaseText grouping;   // CMG.MDB
    std::string moduleDefinition; // dictionary.xml
    std::string whatsNew;         // WHATSNEW.TXT
    std::string generalHelp;      // keshhelp32.hlp

    static ModuleText read(const std::filesystem::path& dataFolder);
};

} // namespace databuild
