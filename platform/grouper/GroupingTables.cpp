/*
 * Loads one version's grouping tables from the database through the DAO layer and keeps them for
 * the process. A request takes the lock and tries the cache; on a miss it finds the database in
 * the folder of the module that holds this code and reads it with four queries, each filtered by
 * the version. A missing file, an unknown version, incomplete item places and DAO errors during
 * the read leave as an AutomationError with a number and a text that says what was being read.
 */
#include "platform/grouper/GroupingTables.h"

#include "platform/automation/AutomationError.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <dlfcn.h>

#include <cctype>
#include <memory>
#include <mutex>

namespace platform::grouper {

namespace {

namespace dao = platform::dao;

// Found in any letter case through findInFolder, so cmg.mdb also serves on a file system that
// tells cases apart.
constexpr const char* tablesFileName = "CMG.MDB";
// The classic number of a file that is not there.
constexpr std::int32_t fileNotFound = 53;

[[noreturn]] void fail(std::int32_t number, const std::string& description)
{
    throw automation::AutomationError(number, description);
}

bool sameNameNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // toupper is undefined for negative values, so bytes above 127 must pass through unsigned
        // char first.
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The file of that name in the folder, its name matched without regard to case.
std::filesystem::path findInFolder(const std::filesystem::path& folder, const std::string& name)
{
    std::error_code error;
    const std::filesystem::path typed = folder / name;
    // The exact spelling wins, and the folder is scanned only when no such file exists.
    if (std::filesystem::is_regular_file(typed, error)) {
        return typed;
    }
    // With the error argument, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (sameNameNoCase(entry.path().filename().string(), name)) {
            return entry.path();
        }
    }
    // Without a match the typed path goes back, so the caller's check for a missing file can name
    // it.
    return typed;
}

// The folder of the library (or program) this code is linked into.
std::filesystem::path ownFolder()
{
    Dl_info info{};
    // The address of this very function makes dladdr report the module that contains it, which for
    // a library is its own file and not the host program.
    if (dladdr(reinterpret_cast<void*>(&ownFolder), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::error_code error;
    // Resolves symbolic links, so the folder is that of the real library file and not that of a
    // link to it. If that fails, the path as loaded is used.
    const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::filesystem::path(info.dli_fname).parent_path() : file.parent_path();
}

int whole(const dao::Variant& value)
{
    return static_cast<int>(value.toInteger());
}

ItemPlace placeOf(dao::Recordset& row)
{
    return {whole(row.Fields("start").Value()), whole(row.Fields("width").Value())};
}

// Sorts the version's rows by role. Motor and cognitive places gather in order of their start
// column; a single-place role given twice keeps the later row, and a role not listed here is
// passed over.
void readInputs(dao::Database& db, const std::string& version, GroupingTables& tables)
{
    // A place without a row stays at 0, 0 and raises no error by itself, so these flags record
    // which single items were really read.
    bool impairment = false, birth = false, admission = false;
    dao::Recordset rows = db.OpenRecordset(
        "SELECT role, start, width FROM groupinput WHERE version = ? ORDER BY start", dao::dbOpenSnapshot,
        {dao::Variant(version)});
    for (; !rows.EOF_(); rows.MoveNext()) {
        const std::string role = rows.Fields("role").Value().toString();
        const ItemPlace place = placeOf(rows);
        if (role == "impairment") {
            tables.impairment = place;
            impairment = true;
        } else if (role == "motor") {
            tables.motorItems.push_back(place);
        } else if (role == "cognitive") {
            tables.cognitiveItems.push_back(place);
        } else if (role == "birthdate") {
            tables.birthDate = place;
            birth = true;
        } else if (role == "admissiondate") {
            tables.admissionDate = place;
            admission = true;
        }
    }
    // A version with all roles but admissiondate, for example, stops here instead of giving tables
    // whose admission place is 0, 0.
    if (!impairment || !birth || !admission || tables.motorItems.empty() || tables.cognitiveItems.empty()) {
        fail(automation::errors::InvalidProcedureCall,
             "The grouping tables do not say where version " + version + " reads its items");
    }
}

} // namespace

GroupingTables readGroupingTables(const std::filesystem::path& database, const std::string& version)
{
    // Tested before opening, so a missing file gets number 53 and its path rather than a database
    // error.
    if (!std::filesystem::is_regular_file(database)) {
        fail(fileNotFound, "The grouping tables " + database.string() + " are missing");
    }
    GroupingTables tables;
    try {
        dao::Database db = dao::OpenDatabase(database, false, true);
        {
            // The recordset is confined to this block, so it is gone before the database is closed
            // below.
            dao::Recordset grouper = db.OpenRecordset(
                "SELECT cmgversion, grouperversion FROM grouper WHERE version = ?", dao::dbOpenSnapshot,
                {dao::Variant(version)});
            if (grouper.EOF_()) {
                fail(automation::errors::InvalidProcedureCall,
                     "The grouping tables " + database.string() + " have no version " + version);
            }
            tables.cmgVersion = grouper.Fields("cmgversion").Value().toString();
            tables.grouperVersion = grouper.Fields("grouperversion").Value().toString();
        }
        readInputs(db, version, tables);
        {
            dao::Recordset codes = db.OpenRecordset("SELECT code, category FROM impaircat WHERE version = ?",
                                                    dao::dbOpenSnapshot, {dao::Variant(version)});
            for (; !codes.EOF_(); codes.MoveNext()) {
                // A code that appears twice keeps the category stored first, since emplace does
                // not overwrite.
                tables.categoryOfCode.emplace(codes.Fields("code").Value().toString(),
                                              codes.Fields("category").Value().toString());
            }
        }
        {
            dao::Recordset cells = db.OpenRecordset(
                "SELECT category, motorlow, motorhigh, coglow, coghigh, agelow, agehigh, cmg FROM cmgcell "
                "WHERE version = ? ORDER BY cmg",
                dao::dbOpenSnapshot, {dao::Variant(version)});
            for (; !cells.EOF_(); cells.MoveNext()) {
                // The values follow the field order of GroupCell. The first six are all int, so a
                // swapped pair would still compile and give wrong ranges.
                GroupCell cell{whole(cells.Fields("motorlow").Value()),    whole(cells.Fields("motorhigh").Value()),
                               whole(cells.Fields("coglow").Value()),      whole(cells.Fields("coghigh").Value()),
                               whole(cells.Fields("agelow").Value()),      whole(cells.Fields("agehigh").Value()),
                               cells.Fields("cmg").Value().toString()};
                // The category's list is created by its first cell, and a category without cells
                // has no entry. Cells stay in cmg order because the query sorts by it.
                tables.cellsOfCategory[cells.Fields("category").Value().toString()].push_back(std::move(cell));
            }
        }
        db.Close();
    } catch (const dao::DaoError& error) {
        // Keeps the DAO number and adds the database path to its text.
        fail(static_cast<std::int32_t>(error.number()),
             "The grouping tables " + database.string() + " cannot be read: " + error.description());
    }
    return tables;
}

const GroupingTables& groupingTables(const std::string& version)
{
    // Held during the read as well, so two threads asking for the same new version read it once;
    // requests for other versions wait meanwhile.
    static std::mutex guard;
    // Entries are not removed or replaced, so a returned reference stays usable after the lock is
    // released.
    static std::map<std::string, std::unique_ptr<const GroupingTables>> read;
    const std::lock_guard lock(guard);
    const auto found = read.find(version);
    if (found != read.end()) {
        return *found->second;
    }
    // Only tables that were read are kept: a missing file is looked for again at the next call.
    auto tables = std::make_unique<const GroupingTables>(
        readGroupingTables(findInFolder(ownFolder(), tablesFileName), version));
    return *read.emplace(version, std::move(tables)).first->second;
}

} // namespace platform::grouper
