/*
 * Pairs an error number with its text and recognises lock failures by looking the number up in
 * lockErrorNumbers.
 */
#include "DaoError.h"

#include <algorithm>

namespace platform::dao {

DaoError::DaoError(long number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

bool DaoError::isLock() const { return isLockError(number_); }

bool isLockError(long number) {
    return std::find(lockErrorNumbers.begin(), lockErrorNumbers.end(), number) != lockErrorNumbers.end();
}

} // namespace platform::dao
