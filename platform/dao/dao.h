#pragma once

// The desktop-database API over SQLite: databases, recordsets, seeks on named indexes,
// transactions, action statements, definitions, and the engine's error numbers.

#include "DaoError.h"
#include "Database.h"
#include "Definitions.h"
#include "Recordset.h"
#include "Variant.h"
