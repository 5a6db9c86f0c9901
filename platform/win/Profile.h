#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::win {

// Profile (INI) files as the classic profile functions keep them: lines "[section]" and
// "key=value"; section and key names match without regard to case (ASCII letters); lines
// beginning with ";" or "#" are comments, any other line without "=" is kept but means nothing.
// When a section or a key occurs twice, the first one counts. The file is found without regard
// to case inside its folder (resolveFileName).

// The value of the key in the section, with the blanks around it and one pair of matching quotes
// around it removed; the default, as given, when the file, the section or the key is missing.
std::string getPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& fileName);

// Writes "key=value" into the section. An existing key gets the new value in its own line, in its
// own spelling; a missing key goes after the last key of its section, a missing section at the
// end of the file. Every other line stays as it was, byte for byte. No value deletes the key; no
// key deletes the section and its keys. The file and its folders are created by the first write
// (not by a deletion). The file is replaced atomically: written to a temporary file, then renamed.
// False, with the file unchanged, when the names or the value cannot be written as such a line
// (a line break, "]" in a section name, an empty key, "=" in a key, a key that would read as a
// comment or a section) or when the file cannot be written.
bool writePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const std::string& fileName);

} // namespace platform::win
