/*
 * Moves a Database handle into the wrapper, which then shares its open file.
 */
#include "platform/dao/DatabaseObject.h"

#include <utility>

namespace platform::dao {

DatabaseObject::DatabaseObject(Database database)
    : database_(std::move(database))
{
}

DatabaseObject::~DatabaseObject() = default;

} // namespace platform::dao
