#pragma once

// Inside this folder only: what the routines over the program's data database share.

#include "shell/basGeneral.h"

#include "platform/dao/Database.h"
#include "platform/dao/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace management {

// The program's data database: the data store, or the active archive in archive mode.
platform::dao::Database& dataDb();

// A column's value as text; Null reads as "".
std::string textOf(const platform::dao::Variant& value);
// The value to write for a text: Null when it is empty.
platform::dao::Variant nullIfEmpty(const std::string& text);

// The whole number the text begins with (after blanks); 0 when it begins with none.
std::int64_t leadingNumber(std::string_view text);

// The lock rule with the prompt: error_locks, silent for its first 30 seconds.
shell::LockRetryRule lockRule(std::string_view prompt);
// No retry: a lock is a failure.
shell::LockRetryRule noLockRetry();

} // namespace management
