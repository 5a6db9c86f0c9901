#pragma once

#include <functional>

namespace management {

// The windows of submission files and reports that the main window's commands open: the reports
// window, the export window, and the import and print-from-file commands of the file-processing
// window. The program fills in each as it holds it; one left empty is not part of the program,
// and its command says that it could not be started.
struct ExchangeWindows {
    // The reports window, modally.
    std::function<void()> showReports;
    // The export window, modally.
    std::function<void()> showExport;
    // Imports a submission file chosen by the user.
    std::function<void()> importFromFile;
    // Prints the assessments of a submission file chosen by the user.
    std::function<void()> printFromFile;
};

} // namespace management
