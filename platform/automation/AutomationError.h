#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform::automation {

// The classic automation error numbers that callers test.
namespace errors {
inline constexpr std::int32_t InvalidProcedureCall = 5;
inline constexpr std::int32_t Overflow = 6;
inline constexpr std::int32_t SubscriptOutOfRange = 9;
inline constexpr std::int32_t TypeMismatch = 13;
inline constexpr std::int32_t ObjectNotSet = 91;
inline constexpr std::int32_t InvalidUseOfNull = 94;
inline constexpr std::int32_t ObjectRequired = 424;
inline constexpr std::int32_t CannotCreateObject = 429;
inline constexpr std::int32_t MemberNotSupported = 438;
inline constexpr std::int32_t WrongArgumentCount = 450;
inline constexpr std::int32_t KeyAlreadyAssociated = 457;
} // namespace errors

// The standard description of one of the numbers above; empty for any other number.
std::string standardDescription(std::int32_t number);

// The one error type of the automation layer: a number and a description, as callers expect
// to read them back (err.number(), err.description()).
class AutomationError : public std::runtime_error {
public:
    // The standard description of the number.
    explicit AutomationError(std::int32_t number);
    AutomationError(std::int32_t number, const std::string& description);
    // Out of line, so that the type is defined once for every library that throws or catches it.
    ~AutomationError() override;

    std::int32_t number() const noexcept { return number_; }
    std::string description() const { return what(); }

private:
    std::int32_t number_;
};

} // namespace platform::automation
