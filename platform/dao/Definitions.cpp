#include "Definitions.h"

#include "DaoError.h"

namespace platform::dao {

bool isSafeName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == ' ' || name.back() == ' ')
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '$' || c == '#' || c == '-' || c == ' ';
        if (!ok)
            return false;
    }
    return true;
}

std::string quoteName(std::string_view name) {
    if (!isSafeName(name))
        throw DaoError(errors::invalidName, "'" + std::string(name) + "' is not a valid name.");
    return "\"" + std::string(name) + "\"";
}

} // namespace platform::dao
