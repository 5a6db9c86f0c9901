#pragma once

#include "dictionary/Statement.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dictionary {

// What an action statement did: whether it ran, and the engine's error when it did not.
struct ExecuteStatus {
    bool ok = false;
    std::int32_t number = 0;
    std::string description;
    long recordsAffected = 0;

    explicit operator bool() const noexcept { return ok; }
};

// While one lives, the writable connections openDatabase makes to its database are one: the
// data-entry window writes the open case at every field it leaves, and each new connection would
// read the whole schema of the store again. A connection the holder closed, or a file replaced or
// removed at the path, is opened anew. One at a time; the newest holds.
class SharedConnection {
public:
    explicit SharedConnection(const std::string& path);
    ~SharedConnection();
    SharedConnection(const SharedConnection&) = delete;
    SharedConnection& operator=(const SharedConnection&) = delete;
};

// The thin layer over the database engine. Every call opens its database by the file's path
// (the file name found without regard to case) and keeps nothing between calls. A recordset that
// is not open is the "no object" of a failed open.
class KORLAData {
public:
    // The path with its file name resolved without regard to case inside its folder.
    static std::string resolvePath(const std::string& path);
    // Opens the database at the path, shared, waiting out (by the lock rule) the moments when
    // another connection holds the file; throws the engine's error.
    static platform::dao::Database openDatabase(const std::string& path, bool readOnly);

    // Runs the step, again while it meets a lock or busy error and the shell's lock rule says to
    // try again. Other errors go to the caller. False when the rule gave up.
    static bool runWithLockRule(const std::function<void()>& step);

    // The statement as a dynaset on the database at the path, shared and writable; a lock is
    // waited out by the lock rule. Not open when it failed; nothing is shown.
    static platform::dao::Recordset openDynaset(const std::string& path, const std::string& sql,
                                                const platform::dao::Params& params);

    // The same; on failure "Cannot open database/recordset <path>/<statement>" is shown.
    platform::dao::Recordset OpenRecordset(const std::string& locconnectstring, const std::string& locsql,
                                           const platform::dao::Params& params = {});

    // Runs one action statement on the database at the path, atomically. A failure is not shown:
    // it comes back in the status for the caller to report.
    ExecuteStatus Execute(const std::string& locconnectstring, const std::string& locsql,
                          const platform::dao::Params& params = {});

    // Opens table_names[i] of the database as a table into DAO_RS[i], with index_names[i] as its
    // current index when that is not empty; an element that fails stays unopened. The database
    // is opened read-only.
    void Build_DAO_Recordset_Collection(std::vector<platform::dao::Recordset>& DAO_RS,
                                        const std::string& database_path_name,
                                        const std::vector<std::string>& table_names,
                                        const std::vector<std::string>& index_names);

    // Opens statements[i] as a dynaset on the database at daoclinicaldata into ado_rs[i]; an
    // element that fails stays unopened.
    void Build_ADO_Recordset_Collection(std::vector<platform::dao::Recordset>& ado_rs,
                                        const std::vector<Statement>& statements,
                                        const std::string& daoclinicaldata);

    // The names of every table definition of the database at the path, in definition order; a
    // failure ends the list where it happened.
    void Get_Tables(const std::string& connectionstring, std::vector<std::string>& tablenames);
};

} // namespace dictionary
