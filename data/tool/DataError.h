#pragma once

// A fault in the module's text: the file, the line (0 when it concerns the whole file) and what
// is wrong. The build stops at it and says where.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace databuild {

class DataError : public std::runtime_error {
public:
    DataError(const std::filesystem::path& file, int line, const std::string& message);
    explicit DataError(const std::string& message);
};

} // namespace databuild
