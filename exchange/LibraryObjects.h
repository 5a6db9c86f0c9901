#pragma once

// Inside this folder only: the objects of the other deliverables that the submission-file windows
// use, each created through the program's class registry by its class identity and released after
// the call, and the texts of their check results.

#include "validation/TARVOValidate.h"

#include "platform/automation/Collection.h"

#include <cstdint>
#include <memory>
#include <string>

namespace exchange {

// The form-printing class, as the program's neighbours name it.
inline constexpr const char* TARVOPrintClassId = "{EB56DE55-FDE7-4698-A141-04A01A3AEC06}";

// A new validation object; the registry's error when the class cannot be made.
std::shared_ptr<validation::TARVOValidate> newValidator();

// Shows the text (mode 1) or the file it names (mode 3) in the lookup class's text viewer.
// Failures are reported (report_error) and nothing is shown.
void viewText(const std::string& textOrFile, const std::string& title, std::int16_t mode);

// The trimmed errorstring of each check result (as it stands when not trimmed), in order.
std::vector<std::string> resultTexts(const platform::automation::Collection& results, bool trimmed);

} // namespace exchange
