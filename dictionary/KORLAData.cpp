/*
 * Opens databases by file path and runs statements on them, turning most engine errors into
 * unopened recordsets or status values. Each database call here goes through openDatabase, which
 * resolves the path and waits while the file is in use. Writable opens can reuse one process-wide
 * connection, kept in a static record that a living SharedConnection claims for its path. Dynasets
 * opened through openDynaset also repeat the whole open-and-query step on lock errors, while the
 * collection builders handle failures element by element.
 */
#include "dictionary/KORLAData.h"

#include "shell/basGeneral.h"
#include "shell/basspeak.h"

#include "platform/clock/Clock.h"
#include "platform/dao/DaoError.h"
#include "platform/win/Folders.h"

#include <sys/stat.h>

#include <optional>
#include <utility>

namespace dictionary {

namespace dao = platform::dao;

std::string KORLAData::resolvePath(const std::string& path)
{
    return platform::win::resolveFileName(path);
}

namespace {

// The file a path names now: device and inode, nothing when there is none.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const std::string& path)
{
    struct stat status {};
    // Whatever makes stat fail, not just a missing file, gives an empty result.
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    // The device is part of the identity because inode numbers are unique only within one file
    // system.
    return std::make_pair(status.st_dev, status.st_ino);
}

struct Shared {
    std::string path;
    dao::Database database;
    std::optional<std::pair<dev_t, ino_t>> identity;
    // Only compared, never dereferenced; null means that nobody is sharing.
    SharedConnection* holder = nullptr;
};

Shared& shared()
{
    static Shared connection;
    return connection;
}

} // namespace

// Opens nothing itself: it claims the slot and drops what an earlier holder left there, and the
// first writable openDatabase for this path fills it.
SharedConnection::SharedConnection(const std::string& path)
{
    Shared& s = shared();
    s.path = KORLAData::resolvePath(path);
    s.database = {};
    s.identity.reset();
    s.holder = this;
}

SharedConnection::~SharedConnection()
{
    Shared& s = shared();
    // With A made first and B second, destroying A changes nothing because B holds the slot.
    // Destroying B empties it, and A does not get it back.
    if (s.holder == this) {
        s.holder = nullptr;
        s.path.clear();
        s.database = {};
        s.identity.reset();
    }
}

dao::Database KORLAData::openDatabase(const std::string& path, bool readOnly)
{
    const std::string file = resolvePath(path);
    Shared& s = shared();
    // Both sides are resolved paths, so spellings that resolve to the same name match. Read-only
    // opens bypass the slot.
    const bool sharing = !readOnly && s.holder != nullptr && file == s.path;
    if (sharing) {
        const auto identity = fileIdentity(file);
        // The identity must be present as well as equal: two empty optionals compare equal, so a
        // missing file could otherwise match an empty stored identity. If the file at the path is
        // replaced and its inode goes from 40 to 52, the comparison fails and the connection is
        // opened anew.
        if (s.database.isOpen() && identity && identity == s.identity) {
            return s.database;
        }
        // Emptied before the opening, so that a failed open leaves no stale connection in the
        // slot.
        s.database = {};
        s.identity.reset();
    }
    // Taken once, outside the loop, so that every retry is measured from the first attempt.
    const double start = platform::clock::elapsedSeconds();
    for (;;) {
        try {
            dao::Database opened = dao::OpenDatabase(file, false, readOnly);
            if (sharing) {
                s.database = opened;
                s.identity = fileIdentity(file);
            }
            return opened;
        } catch (const dao::DaoError& error) {
            // A shared open is refused only while another connection holds the file for a moment
            // (closing it, or making its journal); that is waited out like a lock.
            if (error.number() != dao::errors::fileInUse ||
                !shell::error_locks(shell::DatabaseLockedPrompt, static_cast<std::int32_t>(error.number()),
                                    shell::LockTimeout, error.description(), start)) {
                throw;
            }
        }
    }
}

// The step can run several times, so it must be able to start over from its beginning after a
// partial run.
bool KORLAData::runWithLockRule(const std::function<void()>& step)
{
    const double start = platform::clock::elapsedSeconds();
    for (;;) {
        try {
            step();
            return true;
        } catch (const dao::DaoError& error) {
            if (!error.isLock()) {
                throw;
            }
            if (!shell::error_locks(shell::DatabaseLockedPrompt, static_cast<std::int32_t>(error.number()),
                                    shell::LockTimeout, error.description(), start)) {
                return false;
            }
        }
    }
}

dao::Recordset KORLAData::openDynaset(const std::string& path, const std::string& sql, const dao::Params& params)
{
    dao::Recordset recordset;
    try {
        // The opening belongs to the step, so each retry asks openDatabase for the connection
        // again.
        if (runWithLockRule([&] {
                dao::Database db = openDatabase(path, false);
                recordset = db.OpenRecordset(sql, dao::dbOpenDynaset, params);
            })) {
            return recordset;
        }
    } catch (const std::exception&) {
        // Not open: the caller decides what to say.
    }
    return {};
}

dao::Recordset KORLAData::OpenRecordset(const std::string& locconnectstring, const std::string& locsql,
                                        const dao::Params& params)
{
    dao::Recordset recordset = openDynaset(locconnectstring, locsql, params);
    if (!recordset.isOpen()) {
        shell::VelMsg("Cannot open database/recordset " + locconnectstring + "/" + locsql, shell::vbOKOnly, "");
    }
    return recordset;
}

ExecuteStatus KORLAData::Execute(const std::string& locconnectstring, const std::string& locsql,
                                 const dao::Params& params)
{
    ExecuteStatus status;
    try {
        dao::Database db = openDatabase(locconnectstring, false);
        // Not run under runWithLockRule: a lock met by the statement itself comes back in the
        // status at once.
        status.recordsAffected = db.Execute(locsql, params, dao::dbFailOnError);
        status.ok = true;
    } catch (const dao::DaoError& error) {
        status.number = static_cast<std::int32_t>(error.number());
        status.description = error.description();
    } catch (const std::exception& error) {
        // The number stays 0 here, so a caller must test ok rather than the number.
        status.description = error.what();
    }
    return status;
}

void KORLAData::Build_DAO_Recordset_Collection(std::vector<dao::Recordset>& DAO_RS,
                                               const std::string& database_path_name,
                                               const std::vector<std::string>& table_names,
                                               const std::vector<std::string>& index_names)
{
    dao::Database db;
    try {
        db = openDatabase(database_path_name, true);
    } catch (const std::exception&) {
        // The vector is left as it came, including recordsets from an earlier call.
        return;
    }
    for (std::size_t i = 0; i < table_names.size(); ++i) {
        // The vector grows but never shrinks: with 5 elements and 3 names, elements 0 to 2 are
        // replaced and 3 and 4 stay.
        if (DAO_RS.size() <= i) {
            DAO_RS.resize(i + 1);
        }
        try {
            dao::Recordset table = db.OpenRecordset(table_names[i], dao::dbOpenTable);
            if (i < index_names.size() && !index_names[i].empty()) {
                table.setIndex(index_names[i]);
            }
            // Stored only once the index is set, so a table whose index fails ends up as an
            // unopened element.
            DAO_RS[i] = std::move(table);
        } catch (const std::exception&) {
            DAO_RS[i] = dao::Recordset();
        }
    }
}

void KORLAData::Build_ADO_Recordset_Collection(std::vector<dao::Recordset>& ado_rs,
                                               const std::vector<Statement>& statements,
                                               const std::string& daoclinicaldata)
{
    dao::Database db;
    try {
        // Opened writable, so it can be the shared connection when one is held for this path.
        db = openDatabase(daoclinicaldata, false);
    } catch (const std::exception&) {
        return;
    }
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (ado_rs.size() <= i) {
            ado_rs.resize(i + 1);
        }
        try {
            ado_rs[i] = db.OpenRecordset(statements[i].sql, dao::dbOpenDynaset, statements[i].params);
        } catch (const std::exception&) {
            // Replaces whatever the element held before, so that an old recordset is not taken for
            // this statement's result.
            ado_rs[i] = dao::Recordset();
        }
    }
}

void KORLAData::Get_Tables(const std::string& connectionstring, std::vector<std::string>& tablenames)
{
    // Cleared first, so a failed open gives an empty list, which looks the same as a database
    // without table definitions.
    tablenames.clear();
    try {
        dao::Database db = openDatabase(connectionstring, true);
        for (const dao::TableDef& table : db.TableDefs()) {
            tablenames.push_back(table.name);
        }
    } catch (const std::exception&) {
        // The list ends where the failure happened.
    }
}

} // namespace dictionary
