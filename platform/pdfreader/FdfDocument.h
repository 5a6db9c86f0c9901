#pragma once

// An FDF file as this reader understands it: the field values of one /Fields array (each entry
// "<< /T (name) /V (value) >>") and the form file named by /F. Strings are PDF literal strings in
// Latin-1 with the standard escapes; values come back as UTF-8.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::pdfreader {

class FdfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FdfField {
    std::string name;
    std::string value; // UTF-8
};

struct FdfDocument {
    std::vector<FdfField> fields;
    std::string formFile; // as /F names it, UTF-8

    // Throws FdfError naming the fault: no FDF header, no field list, a broken string or escape.
    static FdfDocument parse(std::string_view bytes);
    static FdfDocument read(const std::filesystem::path& file);

    // The form file: /F taken beside the FDF file unless it is absolute.
    std::filesystem::path formPath(const std::filesystem::path& fdfFile) const;
};

} // namespace platform::pdfreader
