#pragma once

// The dictionary routines used outside data entry, on the caller's open databases: the storage
// table of every variable (FieldTables) with the check that the data store has the layout the
// dictionary requires, screen-set and screen look-ups, and the named queries the other windows use.

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dictionary {

// Builds FieldTables for the module, tables of at most maxFields columns (callers pass 250).
// mode "Y" uses the dictionary's compiled columns of MASTER when the dictionary is compiled
// (DOCOMPILE) and has them, else the placement rules; "N" and "" use the placement rules; every
// mode but "NOCHK" checks that the data store's main, split and grid tables hold exactly the
// columns the layout puts in them, in order. A mode other than these four becomes "N", "Y"
// or "" (compiled with choice set, compiled, not compiled); a mode that cannot be used becomes "".
// Sets the pick-one check-box setting when the dictionary asks for it. outFlag is always false.
// False when a check fails or the dictionary cannot be read.
bool BuildFieldTables(platform::dao::Database& dbdiction, platform::dao::Database& dbdata, std::int32_t maxFields,
                      const std::string& moduleId, std::int16_t& outFlag, std::string& mode, bool choice);

// Adds one clsFields item under the field name; an empty name or one already there is not added.
void AddFieldTable(const std::string& fieldname, const std::string& tablename, std::int32_t id, bool gridColumn,
                   bool readOnly);

// The name of the n-th (from 0; -1 counts as 0) screen set of the module that is not a header
// set, in order; empty when there is none.
std::string GetScreensetName(platform::dao::Database& db, std::int32_t n, const std::string& module);

// The trimmed text of one column of the screen's row in SCREENS; empty when there is none.
std::string dictionary_get_screen_fact(platform::dao::Database& db, const std::string& screenset,
                                       const std::string& screen, const std::string& column);

// Opens one of VIEWDERIVED, MODULEFIELDS, SCREENSETFIELDS, MODULESCREENSETS, SCREENSETSCREEN,
// MULTVIEWFIELDS and MULTVIEWFIELDSDERIVED on the open database. True when one of them other
// than VIEWDERIVED was opened.
bool DictionaryRecordset(const std::string& name, platform::dao::RecordsetType type, platform::dao::Database& db,
                         platform::dao::Recordset& recordset, const std::vector<std::string>& parameters);

} // namespace dictionary
