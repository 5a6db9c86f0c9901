#pragma once

// What the dictionary makes of the module: the load order of its variables with their storage
// tables (the split of the case data over tables of at most MaxFields columns), the compiled
// columns of MASTER, and the three record layouts with their column positions.

#include "data/tool/ModuleText.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace databuild {

struct Variable {
    std::string fieldname;     // as in MASTER (upper case)
    int id = 0;                // position number in load order
    std::string table;         // storage table
    int length = 0;            // MASTER.fieldlen: the column's size
    int editType = 0;
    bool readonly = false;     // the read-only flag of the view that placed it
    bool gridColumn = false;   // a column of a grid, not the grid variable itself
};

enum class TableKind { Main, Split, List, Derive, DeriveList };

struct StorageColumn {
    std::string name;
    int length = 0;
};

struct StorageTable {
    std::string name;
    TableKind kind = TableKind::Main;
    std::vector<StorageColumn> columns; // key columns first (QID; or QID, REABSTRA[, MULTCNT])
    int keyColumns = 1;
};

struct ModuleLayout {
    std::string moduleId;
    int tableSize = 250;
    std::vector<Variable> variables;    // in load order
    std::vector<StorageTable> tables;   // main, split, list tables, then the derive tables

    const Variable* variable(std::string_view fieldname) const;
    const StorageTable* table(std::string_view name) const;
};

// The columns of MASTER that the build computes (the module's compiled form).
struct CompiledVariable {
    int id = 0;
    std::string pcfile;
    bool mreadonly = false;
    bool multchild = false;
    bool hasequation = false;
    bool hasenabledisableaction = false;
    bool hotkey = false;
    bool hasmandatoryorule = false;
    std::string skiprules;
    std::string rederive;
};

struct RecordField {
    int exportOrder = 0;
    std::string location;      // as written in the layout table
    std::string fieldname;     // empty for header and trailer fields
    std::string description;
    int length = 0;
    int start = 0;             // first column, from 1
    int end = 0;               // last column
    std::string range;
    std::string picture;
    std::string type;
    std::string statusX;
    std::string statusAdm;
    int checklistcnt = 0;
};

// The table size of a module: MAXFIELDS of the SYSTEM tag when it lies between 50 and 249,
// otherwise 250.
int tableSizeOf(const DatabaseText& dictionary);

// The load order and the storage split of the module's variables, as the engine makes them.
ModuleLayout computeModuleLayout(const DatabaseText& dictionary, std::string_view moduleId);

// The screen of the module on which a grid variable is first shown (screen-set, screen order);
// empty when it is on none.
std::string gridScreen(const DatabaseText& dictionary, std::string_view moduleId, std::string_view grid);

// A storage table as the data store declares it: one text column per variable, as long as its
// fieldlen, and the case key (QID, REABSTRA, and MULTCNT for a list table) as the primary index.
TableSpec storageTableSpec(const StorageTable& table);

// The compiled columns of every MASTER row that is a variable, keyed by field name in upper case.
std::vector<std::pair<std::string, CompiledVariable>> compileVariables(const DatabaseText& dictionary,
                                                                       const ModuleLayout& layout);

// A record layout table (KESH_d100, KESH_h100 or KESH_t100) in export order, with positions.
std::vector<RecordField> recordLayout(const DatabaseText& dictionary, std::string_view table);

} // namespace databuild
