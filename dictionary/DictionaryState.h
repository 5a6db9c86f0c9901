#pragma once

#include "platform/automation/Collection.h"

#include <memory>

namespace dictionary {

// The process-wide state of the dictionary routines outside data entry.
struct DictionaryState {
    // clsFields items keyed by field name: the storage table of every variable of the module.
    std::shared_ptr<platform::automation::Collection> FieldTables =
        std::make_shared<platform::automation::Collection>();
};

DictionaryState& dictionaryState();

// A fresh state, for tests.
void resetDictionaryState();

} // namespace dictionary
