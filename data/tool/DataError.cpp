/*
 * Builds the text of an error about the module's files as path:line: message, leaving the line out
 * when it is 0 or less, as in printer.tsv:12: message.
 */
#include "data/tool/DataError.h"

namespace databuild {
namespace {

std::string located(const std::filesystem::path& file, int line, const std::string& message)
{
    std::string where = file.string();
    if (line > 0)
        where += ":" + std::to_string(line);
    return where + ": " + message;
}

} // namespace

DataError::DataError(const std::filesystem::path& file, int line, const std::string& message)
    : std::runtime_error(located(file, line, message))
{
}

DataError::DataError(const std::string& message) : std::runtime_error(message) {}

} // namespace databuild
