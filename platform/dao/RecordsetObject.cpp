/*
 * Takes ownership of a move-only Recordset, so callers must move theirs in.
 */
#include "platform/dao/RecordsetObject.h"

#include <utility>

namespace platform::dao {

RecordsetObject::RecordsetObject(Recordset recordset)
    : recordset_(std::move(recordset))
{
}

RecordsetObject::~RecordsetObject() = default;

} // namespace platform::dao
