#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPrinter;
class QWidget;

namespace platform::ui {

// What the print dialog offers besides the printer and the number of copies.
struct PrintDialogRequest {
    bool selection = false;   // print only what is selected
    bool pageNumbers = false; // a range of pages
    bool printToFile = false; // print into a file
    int copies = 1;           // the number the dialog starts with
};

// The printer the program prints on: the one last chosen in the printer set-up dialog, else the
// system's default printer; nothing when there is none. While a PrinterDialogResponder lives, a
// PDF file of its naming.
std::unique_ptr<QPrinter> defaultPrinter();

// The print dialog, modal over the parent, for the printer. True when the user chose to print;
// the printer then carries the choice (its copyCount() the copies asked for). While a
// PrinterDialogResponder lives, it answers instead and nothing is shown.
bool showPrintDialog(QWidget* parent, QPrinter& printer, const PrintDialogRequest& request);

// The printer set-up dialog: the printer chosen becomes the program's printer for the rest of the
// run. True when the user confirmed. Answered by a PrinterDialogResponder like the print dialog.
bool showPrinterSetup(QWidget* parent);

// The test seam of the print dialogs: while it lives, every dialog is recorded and answered from
// the script, and every printer prints into the PDF file named. A dialog the script does not
// expect ends the test program loudly.
class PrinterDialogResponder {
public:
    explicit PrinterDialogResponder(std::string pdfFile);
    ~PrinterDialogResponder();
    PrinterDialogResponder(const PrinterDialogResponder&) = delete;
    PrinterDialogResponder& operator=(const PrinterDialogResponder&) = delete;

    // The script: answers for the coming dialogs, in order.
    PrinterDialogResponder& print(int copies); // Print (or OK) pressed with this many copies
    PrinterDialogResponder& cancel();          // Cancel pressed

    const std::vector<PrintDialogRequest>& shown() const { return shown_; }
    std::size_t pending() const { return script_.size(); }
    const std::string& pdfFile() const { return pdfFile_; }

    // Called by the dialogs: the copies chosen, nothing when cancelled.
    std::optional<int> respond(const PrintDialogRequest& request);

private:
    std::string pdfFile_;
    std::deque<std::optional<int>> script_;
    std::vector<PrintDialogRequest> shown_;
    PrinterDialogResponder* previous_;
};

} // namespace platform::ui
