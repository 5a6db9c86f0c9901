/*
 * Hands the text unchanged to the platform's date parser and returns its answer.
 */
#include "validation/CalendarDate.h"

namespace validation {

std::optional<platform::automation::Date> readDate(std::string_view text)
{
    return platform::automation::Date::parse(text);
}

} // namespace validation
