#pragma once

// The state of an external list field: its description from the options and the external table
// opened on it. Private to the field object.

#include "dictionary/clsSuperObject.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <string>

namespace dictionary {

struct clsSuperObject::ExternalTable {
    std::string file;
    std::string table;
    std::string displayColumn;
    std::string codeColumn;
    std::int16_t maxSelections = -1;
    std::string parentVariable;
    platform::dao::Database database;
    platform::dao::Recordset rows;
};

} // namespace dictionary
