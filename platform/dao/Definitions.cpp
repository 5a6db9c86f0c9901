/*
 * Measures and cuts text by the database's own character count, and checks and quotes names for
 * SQL. Counting and cutting both step with nextCharacter, so a cut never lands inside a character
 * that the count takes as one. quoteName passes names through isSafeName first, since an
 * identifier cannot travel as a "?" parameter.
 */
#include "Definitions.h"

#include "DaoError.h"

namespace platform::dao {

namespace {

// One character as SQLite's length() steps over it: a byte from 0xC0 up takes the continuation
// bytes after it along; any other byte stands alone.
std::size_t nextCharacter(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead >= 0xC0) {
        // Bytes of the form 10xxxxxx belong to the lead byte before them; the size test ends a
        // sequence cut short by the end of the text.
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

} // namespace

int textWidth(std::string_view text) {
    if (text.find('\0') != std::string_view::npos)
        return static_cast<int>(text.size());
    int characters = 0;
    for (std::size_t at = 0; at < text.size(); at = nextCharacter(text, at))
        ++characters;
    return characters;
}

// Example: "aéb" with width 2 keeps three bytes, as é takes two. A width of zero or less gives an
// empty text.
std::string fitToWidth(std::string_view text, int width) {
    std::size_t end = 0;
    for (int characters = 0; end < text.size() && characters < width; ++characters)
        end = nextCharacter(text, end);
    if (text.substr(0, end).find('\0') != std::string_view::npos) {
        // Counted in bytes: the last whole character within width bytes.
        std::size_t fits = 0;
        for (std::size_t at = 0; at < end && at < static_cast<std::size_t>(width);) {
            at = nextCharacter(text, at);
            if (at <= static_cast<std::size_t>(width))
                fits = at;
        }
        end = fits;
    }
    return std::string(text.substr(0, end));
}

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

// No double quote passes isSafeName, so nothing inside the name needs escaping.
std::string quoteName(std::string_view name) {
    if (!isSafeName(name))
        throw DaoError(errors::invalidName, "'" + std::string(name) + "' is not a valid name.");
    return "\"" + std::string(name) + "\"";
}

} // namespace platform::dao
