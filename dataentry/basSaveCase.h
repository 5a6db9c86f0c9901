#pragma once

// Writing the case through: each variable the moment it is saved, and the case's closing
// bookkeeping when it is left. Every write goes to the case-data file of the session; table and
// column names must be those of the case's open tables (ADO_NAME and their recordsets' fields).

#include "dictionary/ModuleOptions.h"

#include "platform/automation/Collection.h"
#include "platform/automation/Variant.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dataentry {

// The id of this engine, stored with every case it leaves.
inline constexpr const char* engineVersionId = "ZND100";

// Stores data_to_save in the column variable_to_save of the case's row (qid, reabstraction) of
// table_to_save_to, for a list table only the entry of its recordset's current row. The
// save-variable hook, when its option is not empty, is told of every save first. A value that,
// trimmed, equals the stored one (Null read as empty, exact comparison) writes nothing; a blank
// value is stored as Null, any other as given. Then only that table's recordset is read again,
// kept on the same list entry. A view-only session writes nothing. False, after telling the user,
// when the value could not be stored. The 16-bit argument is not read.
bool Save_Variable(const std::string& variable_to_save, const std::string& data_to_save,
                   const std::string& table_to_save_to, std::int16_t, const std::string& module_name,
                   const std::string& qid, const std::string& reabstraction,
                   const std::string& savevariable_option, const std::string& projectpath_filename,
                   const std::string& connect_data, const std::string& connect_dict,
                   const std::string& connect_oldmeds, const std::string& connect_newmeds,
                   const std::string& connect_employee, const std::string& connect_clindata,
                   const std::string& connect_project,
                   const std::shared_ptr<platform::automation::Collection>& fields_collection,
                   std::vector<platform::dao::Recordset>& ado_rs, const std::vector<std::string>& ADO_NAME,
                   const std::string& connection);

// Leaves the case of module_id: after the save-case-exit hook (a flag of -1 from it leaves the
// case as it is; options becomes what it hands back), the module's table gets isinuse Null, the
// cumulative time, the engine and dictionary versions, today as abstdate and, with set_status,
// the status text as actionrs (Null when empty); then the module's recordset is read again. A
// view-only case is never written. False when the case could not be written (reported).
bool SaveCase_Exit(std::shared_ptr<dictionary::ModuleOptions>& options, const std::string& module_id,
                   const std::string& qid, const std::string& reabstraction, std::int16_t view_only,
                   const platform::automation::Variant& start_time, const std::string& cumulative_time,
                   std::int16_t set_status, const std::string& status_text);

// Leaves the session's case while it still carries this session's in-use mark, as leaving it for
// another module's screens does: SaveCase_Exit with the session's start and cumulative times and
// no status. For a program that is being ended without questions. True when no case was marked or
// it has been left.
bool leaveCaseMarkedInUse();

// cumulative ("hh:mm:ss") with the whole seconds from start to now added; unchanged when view
// only, when no time has passed, when start or now is no date, or when cumulative is not of that
// form. The total saturates at 99:59:59.
platform::automation::Variant Add_Cumulative_Time(const platform::automation::Variant& start,
                                                  const platform::automation::Variant& now,
                                                  const std::string& cumulative, std::int16_t view_only);

// The present time of the program's clock, as a date; empty when it is no date.
platform::automation::Variant clockNow();

// Marks the session's case of the loaded module complete (actionrs "1") and reads the module's
// recordset again. Nothing for a view-only session. False when it could not be written (reported).
bool Set_Case_Action();

} // namespace dataentry
