#pragma once

#include "platform/automation/Collection.h"

#include <exception>
#include <string>

namespace validation {

// Shows the text in the library's spoken message box with the buttons value and an empty title
// (an OK-only box titled "Warning"). While the library is silent nothing is shown: the text is
// kept for the batch check that runs, so that a failure there is reported, never lost.
void showMessage(const std::string& text, int buttons) noexcept;

// Shows the text as showMessage does; while the library is silent it is dropped, not kept: a
// notice whose content the check's own findings already report.
void showNotice(const std::string& text, int buttons) noexcept;

// Appends the messages kept while silent to the error set as findings about the whole record
// ("ERROR", errororder -1) and forgets them.
void reportSilencedMessages(platform::automation::Collection& errorSet) noexcept;

// Forgets the messages kept while silent.
void discardSilencedMessages() noexcept;

// Re-reads the speech setting SAPI of KESH.INI: a value containing "YES" turns the spoken message
// boxes on, anything else off; a missing settings file leaves them as they were.
void refreshSpeechSetting() noexcept;

// The description of a caught failure, as the library's failure boxes show it.
std::string describeFailure(const std::exception_ptr& failure);

} // namespace validation
