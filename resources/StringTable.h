#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The numbered texts (captions and messages), loaded by number. Every copy of the table is the
// same: each deliverable that carries it links this library.
namespace resources {

struct StringEntry {
    int id;
    std::string_view text;
};

// The text under the number; empty when the table has no such number.
std::optional<std::string_view> loadString(int id);

// The text under the number, or the caller's own text (its designed caption) when there is none.
std::string loadStringOr(int id, std::string_view fallback);

// Every text, in ascending order of number.
std::span<const StringEntry> allStrings();

} // namespace resources
