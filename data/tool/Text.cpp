/*
 * Changes case, trims, splits and compares names byte by byte. Only the letters A to Z have case
 * here, whatever the locale, so bytes of other UTF-8 characters stay as they are.
 */
#include "data/tool/Text.h"

#include <algorithm>

namespace databuild {
namespace {

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string toUpper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

std::string toLower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// Removes blanks and tabs only; a line feed at either end stays. Text of nothing but blanks gives
// an empty string.
std::string trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // The size test comes first, since std::equal would otherwise read past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return upper(x) == upper(y);
           });
}

std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        if (at == std::string_view::npos) {
            // The rest is added even when empty, so the result has at least one item.
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::vector<std::string> listItems(std::string_view text)
{
    std::vector<std::string> items = split(text, ';');
    // Drops the unterminated rest: "a;b" gives only "a".
    items.pop_back();
    return items;
}

bool NoCaseLess::operator()(std::string_view a, std::string_view b) const
{
    // Names differing only in case become one map key.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return upper(x) < upper(y); });
}

} // namespace databuild
