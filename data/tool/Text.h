#pragma once

// Small text helpers of the build: names compare without regard to case, as in the databases.

#include <string>
#include <string_view>
#include <vector>

namespace databuild {

std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);
std::string trim(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);
// Splits at every separator; "a;b;" gives "a", "b" and a last empty item.
std::vector<std::string> split(std::string_view text, char separator);
// The items of a ";"-terminated list: each item followed by ";" counts, a rest without one does not.
std::vector<std::string> listItems(std::string_view text);

struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

} // namespace databuild
