#pragma once

#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <memory>
#include <string>

namespace validation {

// Builds the assessment record of the current row of locTARVO (a row of the assessment table with a
// column for every field name of the layout) field by field through the shared record-writing
// rules, appending it to locexportrecord and leaving each field's text in its item's data. True
// when the record came out 1260 characters long.
//
// A field of the wrong width is told ("The length of the data is too long.(field)") and the build
// goes on; a record of the wrong length, or any failure, which stops the build at that field, is
// told with "The build of the export string failed.(qid, TARVOaa1c)". Neither is shown while the
// library is silent. The data database is not used.
bool BuildExportRecord(platform::dao::Recordset& locTARVO, const std::shared_ptr<platform::automation::Collection>& TARVO_vars,
                       std::string& locexportrecord, platform::dao::Database* gdbclinicaldata) noexcept;

} // namespace validation
