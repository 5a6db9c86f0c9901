#pragma once

#include "platform/report/Document.h"

#include <deque>
#include <optional>
#include <string>

class QPrinter;
class QWidget;

namespace platform::report {

enum class PrintOutcome { Printed, Cancelled, Failed };

// Prints every page on the printer after the print dialog, where the user picks the printer and
// may cancel. While a PrintResponder lives it answers the dialog instead and nothing is shown.
PrintOutcome printDocument(QWidget* parent, QPrinter& printer, const Document& document);

// The printer's set-up dialog (paper and orientation). While a PrintResponder lives it is
// counted there and not shown.
void showPrinterSetup(QWidget* parent, QPrinter& printer);

// The test seam of printing: while it lives, print dialogs are answered from the script (print
// into a PDF file, or cancel) and set-up dialogs are counted. A print dialog the script does not
// expect ends the test program loudly.
class PrintResponder {
public:
    PrintResponder();
    ~PrintResponder();
    PrintResponder(const PrintResponder&) = delete;
    PrintResponder& operator=(const PrintResponder&) = delete;

    PrintResponder& printToFile(std::string pdfPath);
    PrintResponder& cancel();

    int printDialogsShown() const { return printDialogs_; }
    int setUpDialogsShown() const { return setUpDialogs_; }

    // Called by printDocument and showPrinterSetup: the file to print into, nothing when cancelled.
    std::optional<std::string> respondPrint();
    void respondSetUp() { ++setUpDialogs_; }

private:
    std::deque<std::optional<std::string>> script_;
    int printDialogs_ = 0;
    int setUpDialogs_ = 0;
    PrintResponder* previous_;
};

} // namespace platform::report
