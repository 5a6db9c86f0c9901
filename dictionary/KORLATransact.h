#pragma once

#include "dictionary/KORLAData.h"
#include "dictionary/ModuleOptions.h"
#include "dictionary/Statement.h"

#include "platform/automation/Collection.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dictionary {

// The engine's named operations on its databases: the module's registry row, dictionary and
// case-data reads, opening a case's databases and recordsets, action statements, creating a case
// and marking its start. Keeps nothing between calls. A connection is the full path of a
// database file; an operation that takes a connection and a path uses the path.
//
// Values always travel as bound parameters. Table and column names come from the dictionary,
// the options or the engine's constants and are quoted as identifiers (a name that is not a safe
// identifier is refused). Every statement that fails is reported and answers false; writes retry
// on lock errors by the lock rule of the shell.
class KORLATransact {
public:
    // The module's rows of sampreas in the registry database.
    platform::dao::Recordset GetProjectData(const std::string& connect_project, const std::string& project_file_path,
                                            const std::string& moduleid);

    // A dynaset of the columns fields ("a, b", or all when empty) of the table, restricted by the
    // condition where_clause (empty, or a text beginning with "where", values as "?" in params).
    // Nothing, and nothing shown, when it cannot be opened: callers read that as no rows.
    platform::dao::Recordset GetDictionaryData(const std::string& connect_dict, const std::string& dictionary_file_path,
                                               const std::string& fields, const std::string& tablename,
                                               const std::string& where_clause, const platform::dao::Params& params = {});
    // The same on the case-data database.
    platform::dao::Recordset GetClinicalData(const std::string& connect_data, const std::string& fields,
                                             const std::string& tablename, const std::string& where_clause,
                                             const platform::dao::Params& params = {});

    // The named dictionary query with its values (p0, p1, ...) and, for the queries that take one,
    // the condition. Nothing, and nothing shown, for a name not in the table or a failure.
    platform::dao::Recordset GetDictionaryRecordset(const std::string& locopt, const std::string& connection_string,
                                                    const std::string& path_diction,
                                                    const std::vector<std::string>& locvar1,
                                                    const Condition* condition = nullptr);

    // Closes what the previous case opened and opens the databases and recordsets of this one:
    // the dictionary and the medication databases read-only, DAO_RS (MASTER with index fieldname,
    // EQUATIONS), and one dynaset per storage table of the case in ado_rs, named in ADO_NAME. True
    // when the main table holds the case's row.
    bool GetModuleDatabases_Tables(const std::string& module_id, const std::string& currentcase,
                                   const std::string& reabstraction, std::int16_t medtype, const std::string& path_data,
                                   const std::string& path_diction, const std::string& path_meds,
                                   platform::dao::Database& gdbdiction, platform::dao::Database& gdbmmeds,
                                   platform::dao::Database& gdbmeds, std::vector<platform::dao::Recordset>& DAO_RS,
                                   std::vector<platform::dao::Recordset>& ado_rs, std::vector<std::string>& ADO_NAME,
                                   const ModuleOptions& goptions, const std::string& daoclinicaldata);

    // One dynaset per storage table of the case on the case-data file daoclinicaldata: element 0
    // the main table locmodule, then each split table (module id, "S", a number) and grid table
    // (module id, "ML", a number, its rows in numeric MULTCNT order) in definition order.
    void BuildADORecordsetCollection(std::vector<platform::dao::Recordset>& ado_rs, const std::string& locmodule,
                                     const std::string& locreabstraction, const std::string& loccurrentcase,
                                     std::vector<std::string>& ADO_NAME, const std::string& daoclinicaldata);

    // Creates the case's rows: "NEW" when created, "EXISTS" when the case row is there already,
    // "False" when the case-data file is missing, empty when refused (view only) or declined.
    // All rows, defaults and header values are written in one transaction; a concurrent creator
    // of the same case gets "EXISTS". A failure raises EngineError 1010 "Cannot create case".
    std::string CreateCase(bool warnifexists, bool warnbeforecreate, const std::string& module_id,
                           const std::string& currentcase, const std::string& reabstraction, bool gl_view_only,
                           const std::string& copy_fields, const std::string& copy_values, const ModuleOptions& goptions,
                           const platform::automation::Collection& fields_collection);

    // Writes the dictionary's default values of the variables of the main and split tables into
    // the case's rows of the case-data file at connection_string. True when all were written.
    bool Update_Default_Values(const std::string& connection_string, const ModuleOptions& goptions,
                               const platform::automation::Collection& fields_collection,
                               const std::string& currentcase, const std::string& reabstraction,
                               const std::string& connection_dict);

    // Sets one column of case rows: those of the case key and reabstraction (and multcnt when not
    // empty), or, when where_clause is given or there is no case key, those the condition chooses.
    // A blank value is written as Null. Without a case key and a condition nothing is written.
    bool UpdateGeneral(const std::string& connection_string, const std::string& currentcase,
                       const std::string& reabstraction, const std::string& multcnt, const Condition* where_clause,
                       const std::string& fieldname, const std::string& fieldvalue, const std::string& tablename);

    // Marks the case's row of the main table in use at the start of data entry: SCREENS (the
    // place of the screen set among the module's non-header sets), isinuse "*", abstraid and,
    // when it is blank, abstdate (today, mm/dd/yyyy). Nothing for a view-only session. Whether
    // abstdate is blank is decided by the statement itself, not by a recordset read before it, so
    // that a start never writes over a date another start has just written.
    bool UpdateCaseStart(const std::string& whoiam, const std::string& currentcase, const std::string& reabstraction,
                         bool gl_view_only, platform::dao::Database& gdbdiction, const std::string& module_id,
                         const std::string& locscreensetname, const std::string& locconnectionstring);

    // Runs one action statement on the database at the path, retrying lock errors; a failure is
    // reported. True when it ran.
    bool ADO_Execute(const std::string& locconnection, const std::string& locsql,
                     const platform::dao::Params& params = {});

private:
    void CopyHeaderToReabstraction(platform::dao::Database& reabdata, const ModuleOptions& goptions,
                                   const std::string& currentcase, const std::string& reabstraction);
};

} // namespace dictionary
