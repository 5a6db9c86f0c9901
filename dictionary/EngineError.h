#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace dictionary {

// A failure the engine raises to its caller, with a number, the source it names and a text.
class EngineError : public std::runtime_error {
public:
    EngineError(std::int32_t number, std::string source, const std::string& description)
        : std::runtime_error(description), number_(number), source_(std::move(source))
    {
    }

    std::int32_t number() const noexcept { return number_; }
    const std::string& source() const noexcept { return source_; }
    std::string description() const { return what(); }

private:
    std::int32_t number_;
    std::string source_;
};

} // namespace dictionary
