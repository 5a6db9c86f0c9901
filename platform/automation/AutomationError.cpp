/*
 * Supplies the texts and the out-of-line members of the automation layer's error type. The
 * constructor that takes only a number delegates to the other one with the text from
 * standardDescription, while callers with more detail pass their own; either way the text is kept
 * in the std::runtime_error base and read back through what().
 */
#include "platform/automation/AutomationError.h"

namespace platform::automation {

std::string standardDescription(std::int32_t number)
{
    switch (number) {
    case errors::InvalidProcedureCall:
        return "Invalid procedure call or argument";
    case errors::Overflow:
        return "Overflow";
    case errors::SubscriptOutOfRange:
        return "Subscript out of range";
    case errors::TypeMismatch:
        return "Type mismatch";
    case errors::ObjectNotSet:
        return "Object variable or With block variable not set";
    case errors::InvalidUseOfNull:
        return "Invalid use of Null";
    case errors::ObjectRequired:
        return "Object required";
    case errors::CannotCreateObject:
        return "Component can't create object";
    case errors::MemberNotSupported:
        return "Object doesn't support this property or method";
    case errors::WrongArgumentCount:
        return "Wrong number of arguments or invalid property assignment";
    case errors::KeyAlreadyAssociated:
        return "This key is already associated with an element of this collection";
    default:
        // An unlisted number is accepted: AutomationError(7) carries the number 7 and an empty
        // description.
        return {};
    }
}

AutomationError::AutomationError(std::int32_t number)
    : AutomationError(number, standardDescription(number))
{
}

AutomationError::AutomationError(std::int32_t number, const std::string& description)
    : std::runtime_error(description)
    , number_(number)
{
}

AutomationError::~AutomationError() = default;

} // namespace platform::automation
