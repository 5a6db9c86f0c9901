#pragma once

// The printing library's messages: plain boxes (OK only, not spoken) and its questions.

#include <string>

namespace printing {

// A failure's text in a plain box.
void showPlainMessage(const std::string& text);
// A plain box with the critical icon.
void showCriticalMessage(const std::string& text);
// "Printing disabled; ..." with the critical icon.
void tellPrintingDisabled();
// A yes/no question with the question icon; true for Yes.
bool askYesNo(const std::string& question);

} // namespace printing
