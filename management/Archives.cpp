/*
 * Carries table rows between two open databases and builds the empty archive file that can receive
 * them. GoArchive does the actual moving: the assessment and patient functions further down call
 * it table by table on the two databases held in the shared shell state. It commits to the target
 * before it deletes from the source, each step through writeApart, so a stop in between leaves a
 * duplicate and not a loss. ReadPatientAssessments yields the keys in the form MoveAssessments
 * takes, and the functions for the patient row finish the work.
 */
#include "management/Archives.h"

#include "management/AssessmentStatus.h"
#include "management/CallerTransaction.h"
#include "management/StoreSupport.h"
#include "management/TARVOassessment.h"

#include "shell/ShellState.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/automation/CaseFold.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Definitions.h"
#include "platform/dao/Recordset.h"
#include "platform/win/Folders.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace management {

namespace dao = platform::dao;
using shell::WriteOutcome;
using shell::WriteResult;

namespace {

// Names are compared without regard to case, so a column capitalised differently in the archive
// still counts as present.
bool hasField(const dao::TableDef& table, const std::string& name)
{
    return std::any_of(table.fields.begin(), table.fields.end(), [&name](const dao::FieldDef& field) {
        return platform::automation::equalsIgnoringCase(field.name, name);
    });
}

// An empty column gives no WHERE at all, so the statement covers the whole table;
// ArchivePatientRow uses this to copy FACILITY. Pair the result with valuesOf for the same column,
// or the marks and the bound values no longer agree in number.
std::string condition(const std::string& column)
{
    return column.empty() ? std::string() : " WHERE " + dao::quoteName(column) + " = ?";
}

dao::Params valuesOf(const std::string& column, const dao::Variant& value)
{
    return column.empty() ? dao::Params{} : dao::Params{value};
}

// One transaction on one database, under the lock rule; a failure is reported and false.
bool writeApart(dao::Database& db, const std::function<bool()>& change)
{
    const WriteResult result = shell::WriteInTransaction(db, change, lockRule(shell::DatabaseLockedPrompt));
    if (result.outcome == WriteOutcome::Written) {
        return true;
    }
    // Outcomes other than Written and Failed also end in false, but without a report from here.
    if (result.outcome == WriteOutcome::Failed) {
        shell::report_error("Function", "goarchive", result.number, result.text);
    }
    return false;
}

} // namespace

bool make_db_copy(dao::Database& source, const std::string& newPath)
{
    try {
        dao::Database copy = dao::CreateDatabase(newPath);
        for (const dao::TableDef& table : source.TableDefs()) {
            // System tables are the engine's own; the others are created from their definitions,
            // without rows.
            if (!table.system) {
                copy.CreateTable(table);
            }
        }
        copy.Close();
        return true;
    } catch (const std::exception& failure) {
        shell::report_error("Function", "TARVOgeneral.make_db_copy", shell::errorNumberOf(failure), failure.what());
        return false;
    }
}

bool GoArchive(dao::Database& source, dao::Database& target, const std::string& table, const std::string& column,
               const dao::Variant& value, bool showIfEmpty, bool deleteSource, bool addToTarget)
{
    // All rows are read into memory before the first write, so a failure while reading changes
    // neither database. The list of names fixes one column order that both the reading loop and
    // the INSERT follow; if the two differed, values would land in the wrong columns.
    std::vector<std::vector<dao::Variant>> rows;
    std::vector<std::string> names;
    const std::string quoted = dao::quoteName(table);
    try {
        const dao::TableDef sourceTable = source.TableDefs(table);
        const dao::TableDef targetTable = target.TableDefs(table);
        for (const dao::FieldDef& field : sourceTable.fields) {
            // A missing target column stops the move before anything is written, since leaving the
            // value out and then deleting the source row would lose it. A column that just the
            // target has is not mentioned in the INSERT.
            if (!hasField(targetTable, field.name)) {
                throw dao::DaoError(dao::errors::itemNotFound,
                                    "The archive's table " + table + " has no column " + field.name + ".");
            }
            names.push_back(field.name);
        }
        dao::Recordset read = source.OpenRecordset("SELECT * FROM " + quoted + condition(column), dao::dbOpenSnapshot,
                                                   valuesOf(column, value));
        for (; !read.EOF_(); read.MoveNext()) {
            std::vector<dao::Variant> row;
            for (const std::string& name : names) {
                row.push_back(read.Fields(name).Value());
            }
            rows.push_back(std::move(row));
        }
    } catch (const std::exception& failure) {
        shell::report_error("Function", "goarchive", shell::errorNumberOf(failure), failure.what());
        return false;
    }
    // Leaving here keeps the target's DELETE from running with nothing to put back: when a
    // finished move is repeated, the source rows are gone and the archived ones stay untouched.
    if (rows.empty()) {
        if (showIfEmpty) {
            shell::VelMsg("No records were found to archive.  (" + table + ")", shell::vbOKOnly, "");
        }
        return true;
    }
    if (addToTarget) {
        std::string columns;
        std::string marks;
        // For two names this builds two quoted columns and the marks "?, ?", so each row binds one
        // value per name.
        for (const std::string& name : names) {
            columns += (columns.empty() ? "" : ", ") + dao::quoteName(name);
            marks += marks.empty() ? "?" : ", ?";
        }
        const std::string insert = "INSERT INTO " + quoted + " (" + columns + ") VALUES (" + marks + ")";
        const bool written = writeApart(target, [&] {
            // What an interrupted move left there is replaced, never doubled.
            target.Execute("DELETE FROM " + quoted + condition(column), valuesOf(column, value), dao::dbFailOnError);
            for (const auto& row : rows) {
                target.Execute(insert, dao::Params(row.begin(), row.end()), dao::dbFailOnError);
            }
            return true;
        });
        if (!written) {
            return false;
        }
    }
    // Reached after the target's commit, or directly when addToTarget is false; in that case the
    // rows are removed without a copy being made.
    if (deleteSource) {
        return writeApart(source, [&] {
            source.Execute("DELETE FROM " + quoted + condition(column), valuesOf(column, value), dao::dbFailOnError);
            return true;
        });
    }
    return true;
}

std::string ActiveArchiveFile()
{
    // Folder and name fall back separately: with ArchivePath empty and ArchiveDB "ARC02", the file
    // is ARC02.MDB in the data-store folder.
    const shell::clsSession& session = *shell::shellState().MySession;
    const std::string folder = session.ArchivePath.empty() ? session.datastorepath : session.ArchivePath;
    const std::string name = session.ArchiveDB.empty() ? std::string("KESHARCH") : session.ArchiveDB;
    return platform::win::resolveFileName(platform::win::joinPath(folder, name + ".MDB"));
}

PatientAssessments ReadPatientAssessments(const std::string& vel_patid, bool restoring)
{
    // The range picks the keys that begin with the id and a hyphen, because "." directly follows
    // "-" in character order. For id "123", "123-5" lies inside, while "1234-5" lies outside as
    // "4" sorts after ".".
    const std::string id = shell::trimBlanks(vel_patid);
    dao::Recordset rows =
        dataDb().OpenRecordset("SELECT QID, ACTIONRS FROM KESH WHERE QID >= ? AND QID < ? ORDER BY QID",
                               dao::dbOpenSnapshot, {dao::Variant(id + "-"), dao::Variant(id + ".")});
    PatientAssessments found;
    for (; !rows.EOF_(); rows.MoveNext()) {
        const std::string key = textOf(rows.Fields(0).Value());
        const std::string status = shell::trimBlanks(textOf(rows.Fields(1).Value()));
        const bool finished =
            status == statusCode(AssessmentStatus::Exported) || status == statusCode(AssessmentStatus::Completed);
        // An unfinished assessment sets blocked without ending the loop, so the finished keys are
        // still collected; the caller has to look at blocked before moving them.
        if (!restoring && !status.empty() && !finished) {
            found.blocked = true;
        }
        // A key listed twice would make MoveAssessments find no rows the second time and show the
        // message about no records.
        if ((restoring || finished) && std::find(found.keys.begin(), found.keys.end(), key) == found.keys.end()) {
            found.keys.push_back(key);
        }
    }
    return found;
}

std::optional<std::int32_t> ActiveArchiveId(dao::Database& database)
{
    // If several rows are marked active, the lowest arc_id wins.
    dao::Recordset active =
        database.OpenRecordset("SELECT arc_id FROM ARCHIVES WHERE isactive = '*' ORDER BY arc_id", dao::dbOpenSnapshot);
    if (active.EOF_()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(active.Fields(0).Value().toInteger());
}

std::int64_t CountAssessmentRows(dao::Database& database)
{
    dao::Recordset count = database.OpenRecordset("SELECT COUNT(*) FROM KESH", dao::dbOpenSnapshot);
    // COUNT(*) gives one row even for an empty table, so no EOF_ check is needed.
    return count.Fields(0).Value().toInteger();
}

bool MoveAssessments(const std::vector<std::string>& keys)
{
    shell::ShellState& state = shell::shellState();
    std::vector<std::string> tables;
    try {
        tables = AssessmentStorageTables();
    } catch (const std::exception& failure) {
        shell::report_error("Function", "goarchive", shell::errorNumberOf(failure), failure.what());
        return false;
    }
    for (const std::string& key : keys) {
        // The assessment table last: an assessment still listed has all its rows.
        for (const std::string& table : tables) {
            // The message for an empty selection is asked for on the assessment table alone; the
            // other storage tables may hold no rows for a key.
            if (!GoArchive(state.DataDb, state.ArchiveDb, table, "QID", dao::Variant(key),
                           platform::automation::equalsIgnoringCase(table, ModuleId), true, true)) {
                return false;
            }
        }
    }
    return true;
}

bool ArchivePatientRow(const std::string& vel_patid, std::int32_t arcId, const std::string& lastName)
{
    shell::ShellState& state = shell::shellState();
    const std::string id = shell::trimBlanks(vel_patid);
    // The copy comes before the mark, so the patient is not marked archived until the archive has
    // been written. With deleteSource false the data store keeps its row, which then carries the
    // mark and the arc_id.
    if (!GoArchive(state.DataDb, state.ArchiveDb, "PATIENTS", "vel_patid", dao::Variant(id), true, false, true)) {
        return false;
    }
    if (!writeApart(state.DataDb, [&] {
            state.DataDb.Execute("UPDATE PATIENTS SET archived = '1', arc_id = ? WHERE vel_patid = ?",
                                 {dao::Variant(arcId), dao::Variant(id)}, dao::dbFailOnError);
            return true;
        })) {
        return false;
    }
    // Recorded after the update has been committed, so an update that fails leaves no event.
    RecordEvents({{28, id + ";", lastName}});
    dao::Recordset facility = state.ArchiveDb.OpenRecordset("SELECT COUNT(*) FROM FACILITY", dao::dbOpenSnapshot);
    const bool hasFacility = facility.Fields(0).Value().toInteger() > 0;
    facility.Close();
    // The empty column selects the whole FACILITY table. Once the archive holds a facility row,
    // later patients skip this copy.
    return hasFacility || GoArchive(state.DataDb, state.ArchiveDb, "FACILITY", "", dao::Variant(), true, false, true);
}

bool RestorePatientRow(const std::string& vel_patid, const std::string& lastName)
{
    shell::ShellState& state = shell::shellState();
    const std::string id = shell::trimBlanks(vel_patid);
    // The row leaves state.DataDb and the mark is then written in state.ArchiveDb, the same
    // direction as in MoveAssessments. With addToTarget false nothing is copied: the row already
    // in the target is updated in place.
    if (!GoArchive(state.DataDb, state.ArchiveDb, "PATIENTS", "vel_patid", dao::Variant(id), true, true, false)) {
        return false;
    }
    if (!writeApart(state.ArchiveDb, [&] {
            state.ArchiveDb.Execute("UPDATE PATIENTS SET archived = '0', arc_id = NULL WHERE vel_patid = ?",
                                    {dao::Variant(id)}, dao::dbFailOnError);
            return true;
        })) {
        return false;
    }
    RecordEvents({{10, id + ";", lastName}});
    return true;
}

} // namespace management
