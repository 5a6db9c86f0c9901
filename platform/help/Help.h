#pragma once

// Help look-ups: a help file (see HelpFile.h) opened at a page and shown in its viewer window.
// Each file has one viewer at a time, non-modal, reused by every later look-up in that file and
// closed by the user; it is owned by the window of the owner given when it was opened and placed
// over that window (with no owner it is a window of its own, centred on the screen). The file is
// read again at each look-up, so the viewer shows it as it is now.
//
// A failure is handed back for the caller to show; nothing is shown then. The file is read and the
// page chosen before a window is needed, so those failures are the same without a window system.

#include "platform/help/HelpError.h"
#include "platform/help/HelpViewer.h"

#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace platform::help {

// The topic of the context id; fails for an id no topic has.
[[nodiscard]] std::optional<HelpError> showContext(QWidget* owner, const std::string& helpFile,
                                                   std::int32_t contextId);
// The first topic that lists the keyword (without regard to case); the keyword index when none does.
[[nodiscard]] std::optional<HelpError> showKeyword(QWidget* owner, const std::string& helpFile,
                                                   const std::string& keyword);
// The contents topic.
[[nodiscard]] std::optional<HelpError> showContents(QWidget* owner, const std::string& helpFile);
// The finder: the keyword index.
[[nodiscard]] std::optional<HelpError> showFinder(QWidget* owner, const std::string& helpFile);

// The viewer now open for the help file (its name found as the look-ups find it), or nullptr.
HelpViewer* findViewer(const std::string& helpFile);

} // namespace platform::help
