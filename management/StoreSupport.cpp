/*
 * Small helpers for reading and writing column values and for choosing how a locked write is
 * retried.
 */
#include "management/StoreSupport.h"

#include "shell/ShellState.h"

#include <cctype>

namespace management {

namespace dao = platform::dao;

dao::Database& dataDb()
{
    return shell::shellState().DataDb;
}

std::string textOf(const dao::Variant& value)
{
    return value.isNull() ? std::string() : value.toString();
}

dao::Variant nullIfEmpty(const std::string& text)
{
    return text.empty() ? dao::Variant(dao::null) : dao::Variant(text);
}

std::int64_t leadingNumber(std::string_view text)
{
    // Without a non-blank character the position is npos, the loop does not run and the result is
    // 0.
    std::size_t at = text.find_first_not_of(' ');
    std::int64_t number = 0;
    // The bound stops after ten significant digits, so "12345678901" gives 1234567890 and the
    // number cannot overflow.
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0 && number < 1'000'000'000;
         ++at) {
        number = number * 10 + (text[at] - '0');
    }
    return number;
}

shell::LockRetryRule lockRule(std::string_view prompt)
{
    // The rule keeps its own copy of the prompt, as it may outlive the viewed text.
    return [prompt = std::string(prompt)](std::int32_t number, const std::string& text, double start) {
        return shell::error_locks(prompt, number, shell::LockTimeout, text, start);
    };
}

shell::LockRetryRule noLockRetry()
{
    return [](std::int32_t, const std::string&, double) { return false; };
}

} // namespace management
