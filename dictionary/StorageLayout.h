#pragma once

// Where a module's variables are stored: the placement rules shared by the module loader and
// the storage-table check. Works on rows already read from the dictionary.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dictionary {

// One field row of the dictionary, as the placement rules read it.
struct FieldRow {
    std::string fieldname;
    std::int32_t edittype = 0;
    // fieldlen is neither 0 nor Null: the field has a column.
    bool stored = false;
    bool readonly = false;
};

// The MULTVIEWS rows of one grid variable, in their order.
struct GridColumns {
    std::vector<FieldRow> columns; // indent is not -1
    std::vector<FieldRow> derived; // indent is -1
};

struct ModuleLayoutRows {
    // The derive screen's variables in view order.
    std::vector<FieldRow> derive;
    // The module has a derive screen or derived grid columns: the derive tables exist.
    bool deriveTables = false;
    // The module's fields in screen-set, screen and view order.
    std::vector<FieldRow> module;
    // Grid columns by the grid variable's name (upper case, trimmed).
    std::map<std::string, GridColumns> grids;
};

// One variable placed in its storage table, in load order.
struct Placement {
    std::string fieldname; // upper case, trimmed
    std::string pcfile;
    std::int32_t ID = 0;
    bool multchild = false;
    bool readonly = false;
};

// Columns per storage table: maxFields when it lies between 50 and 249, else 250.
std::int32_t storageTableSize(std::int32_t maxFields);

// Medication lists (3) and grids (5) get a table of their own.
bool isGridEditType(std::int32_t edittype);

// A field name as the storage tables spell it: trimmed of blanks, ASCII letters in upper case.
std::string storageName(std::string_view fieldname);

// Names of the storage tables of module M: M + "S" + n, M + "ML" + n, and the derive tables.
std::string splitTableName(const std::string& moduleId, std::int32_t number);
std::string gridTableName(const std::string& moduleId, std::int32_t number);

// The table kinds recognised by their exact name pattern (case ignored): the module id, then
// "S" or "ML", then a number.
bool isSplitTable(std::string_view table, std::string_view moduleId);
bool isGridTable(std::string_view table, std::string_view moduleId);

// Every variable of the module in load order with its table and position number: the derive
// screen's variables, QID, then the module's fields, each grid followed by its columns. A name
// met again within its pass is placed once; the derive pass and the main pass place apart.
std::vector<Placement> placeModuleVariables(const std::string& moduleId, std::int32_t tableSize,
                                            const ModuleLayoutRows& rows);

// The distinct tables of the placements in order of first use, each followed by ";".
std::string tableList(const std::vector<Placement>& placements);

} // namespace dictionary
