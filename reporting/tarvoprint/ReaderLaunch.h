#pragma once

// Handing the FDF file to the PDF reader and waiting for it: the reader's path check, its argument
// vector, and the two waits, which run on the reader's process signals in the event loop.

#include "reporting/tarvoprint/PrintState.h"

#include <chrono>
#include <string>
#include <vector>

namespace printing {

// How long the reader may take to open its window, measured on the clock seam.
inline constexpr std::chrono::seconds ReaderReadyLimit{30};

// The reader's arguments: "/t FDF device driver port" when silent, "/p FDF" otherwise.
std::vector<std::string> readerArguments(const std::string& fdfPath, bool silent, const PrinterIdentity& printer);

// The process's current printer (the system's default printer).
PrinterIdentity defaultPrinter();

// The second half of printing one form: true once the reader has been started (and opened its
// window), false when the reader is missing or never opened its window.
bool startReaderAndWait(const std::string& fdfPath, bool showProgress, const std::string& readerPath);

// The two buttons of the progress window set the cancel request through here, which also ends a
// wait under way.
void requestCancel();

// Removes the FDF file, when there is one.
void removeFdfFile(const std::string& fdfPath);

} // namespace printing
