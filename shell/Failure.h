#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace shell {

// A failure that a routine hands to its caller: an error number and its description, as
// report_error shows them.
class Failure : public std::runtime_error {
public:
    Failure(std::int32_t number, const std::string& description)
        : std::runtime_error(description), number_(number)
    {
    }

    std::int32_t number() const noexcept { return number_; }
    std::string description() const { return what(); }

private:
    std::int32_t number_;
};

// Error numbers of file operations, as the callers test them.
inline constexpr std::int32_t ErrFileNotFound = 53;
inline constexpr std::int32_t ErrPathFileAccess = 75;

} // namespace shell
