/*
 * Tests a text against the unable-to-determine mark by edit type; an empty text or an empty mark
 * gives false.
 */
#include "dictionary/UtdText.h"

#include "shell/shareable.h"

#include <string>

namespace dictionary {

bool isUtdValue(int edittype, std::string_view value, std::string_view utd)
{
    // An empty utd must stop here: the loop below steps by its size and would not end.
    if (utd.empty() || value.empty()) {
        return false;
    }
    if (edittype == 7) {
        const std::string trimmed = shell::trimBlanks(std::string(value));
        if (trimmed == std::string(utd) + "." || value == utd) {
            return true;
        }
        for (std::size_t i = 0; i < value.size(); i += utd.size()) {
            if (value.substr(i, utd.size()) != utd) {
                return false;
            }
        }
        return true;
    }
    if (edittype >= 1 && edittype <= 5) {
        return false;
    }
    return value.substr(0, utd.size()) == utd;
}

} // namespace dictionary
