/*
 * Turns module variables into plain text, so that a test can compare a whole collection with a
 * list of expected strings and see a difference at a glance.
 */
#pragma once

// One line per module variable: name, table, ID, the flags that are set, skip rules and
// re-derive list.

#include "dictionary/ModuleVariable.h"

#include "platform/automation/Collection.h"

#include <string>
#include <vector>

namespace dictionarytest {

inline std::string dumpVariable(const dictionary::ModuleVariable& v)
{
    std::string flags;
    // The order here is the order of the flags in the text, so changing it changes the expected
    // strings of the tests.
    const std::pair<bool, const char*> named[] = {{v.multchild, "multchild"},
                                                  {v.readonly, "readonly"},
                                                  {v.hasequation, "hasequation"},
                                                  {v.hasenabledisableaction, "hasenabledisableaction"},
                                                  {v.hotkey, "hotkey"},
                                                  {v.hasmandatoryorule, "hasmandatoryorule"}};
    for (const auto& [set, name] : named) {
        if (set) {
            flags += (flags.empty() ? "" : " ") + std::string(name);
        }
    }
    // A dash fills the place of the flags when none is set. A read-only KESH12 in table KESH with
    // ID 5 gives "KESH12 KESH 5 readonly skip= rederive=".
    return v.fieldname + " " + v.pcfile + " " + std::to_string(v.ID) + " " + (flags.empty() ? "-" : flags) +
           " skip=" + v.skiprules + " rederive=" + v.rederive;
}

inline std::vector<std::string> dumpVariables(const platform::automation::Collection& fields)
{
    std::vector<std::string> lines;
    for (const auto& item : fields) {
        // The collection must hold ModuleVariable objects, because the result is dereferenced at
        // once.
        lines.push_back(dumpVariable(*item.objectAs<dictionary::ModuleVariable>()));
    }
    return lines;
}

} // namespace dictionarytest
