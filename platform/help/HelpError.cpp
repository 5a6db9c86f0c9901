/*
 * Keeps the description as the exception's what() text, beside the kind.
 */
#include "platform/help/HelpError.h"

namespace platform::help {

HelpError::HelpError(Kind kind, const std::string& description) : std::runtime_error(description), kind_(kind) {}

} // namespace platform::help
