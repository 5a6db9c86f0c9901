/*
 * Reads one column of one case straight from the store over its own connection, so a check sees
 * what was written.
 */
#include "SessionFixture.h"

#include "platform/dao/dao.h"

namespace dataentrytest {

namespace dao = platform::dao;

std::string storedValue(const std::string& store, const std::string& column, const std::string& qid,
                        const std::string& table)
{
    dao::Database db = dao::OpenDatabase(store, false, true);
    // Names cannot be bound as parameters, so column and table are quoted into the text.
    dao::Recordset rows = db.OpenRecordset("SELECT " + dao::quoteName(column) + " AS v FROM " + dao::quoteName(table) +
                                               " WHERE QID = ?",
                                           dao::dbOpenSnapshot, {qid});
    if (rows.EOF_()) {
        return "<no row>";
    }
    const dao::Variant value = rows.Fields("v").Value();
    return value.isNull() ? "<null>" : value.toString();
}

} // namespace dataentrytest
