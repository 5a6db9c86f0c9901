/*
 * Hands out printers and shows the print dialog; an installed PrinterDialogResponder replaces the
 * dialog and turns the output into a PDF file. showPrinterSetup builds on the other two functions:
 * it gets a printer from defaultPrinter, shows it through showPrintDialog and stores the accepted
 * name, which later defaultPrinter calls read. That name and the responder slot are shared by the
 * whole process, and the name lasts only as long as the process.
 */
#include "platform/ui/PrinterDialog.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform::ui {

namespace detail {

// One slot per process, as the other responders'.
[[gnu::visibility("default")]] inline PrinterDialogResponder*& printerDialogResponderSlot()
{
    static PrinterDialogResponder* installed = nullptr;
    return installed;
}

// The printer the set-up dialog chose, by name; empty for the system's default.
[[gnu::visibility("default")]] inline QString& chosenPrinterName()
{
    static QString name;
    return name;
}

} // namespace detail

namespace {

// Setting the format explicitly gives PDF output even when a non-empty file name has another
// ending.
void printIntoFile(QPrinter& printer, const std::string& pdfFile)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdfFile));
}

QAbstractPrintDialog::PrintDialogOptions dialogOptions(const PrintDialogRequest& request)
{
    QAbstractPrintDialog::PrintDialogOptions options;
    options.setFlag(QAbstractPrintDialog::PrintSelection, request.selection);
    options.setFlag(QAbstractPrintDialog::PrintPageRange, request.pageNumbers);
    options.setFlag(QAbstractPrintDialog::PrintToFile, request.printToFile);
    options.setFlag(QAbstractPrintDialog::PrintShowPageSize, true);
    return options;
}

} // namespace

std::unique_ptr<QPrinter> defaultPrinter()
{
    if (PrinterDialogResponder* responder = detail::printerDialogResponderSlot()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printIntoFile(*printer, responder->pdfFile());
        return printer;
    }
    QPrinterInfo info = detail::chosenPrinterName().isEmpty() ? QPrinterInfo::defaultPrinter()
                                                              : QPrinterInfo::printerInfo(detail::chosenPrinterName());
    // A chosen printer that no longer exists gives a null info here, so the system's default is
    // tried before the function gives up with nullptr.
    if (info.isNull()) {
        info = QPrinterInfo::defaultPrinter();
    }
    if (info.isNull()) {
        return nullptr;
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

bool showPrintDialog(QWidget* parent, QPrinter& printer, const PrintDialogRequest& request)
{
    if (PrinterDialogResponder* responder = detail::printerDialogResponderSlot()) {
        // The copy count comes from the script, not from the request. A scripted cancel returns
        // before the printer is touched.
        const std::optional<int> copies = responder->respond(request);
        if (!copies) {
            return false;
        }
        printIntoFile(printer, responder->pdfFile());
        printer.setCopyCount(*copies);
        return true;
    }
    // Set before the dialog is built so that it opens with the requested count; on acceptance the
    // printer carries what the user chose instead.
    printer.setCopyCount(request.copies);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("printDialog"));
    dialog.setOptions(dialogOptions(request));
    return dialog.exec() == QDialog::Accepted;
}

bool showPrinterSetup(QWidget* parent)
{
    const std::unique_ptr<QPrinter> printer = defaultPrinter();
    // Gives the dialog a printer to work on when defaultPrinter finds none.
    QPrinter fallback(QPrinter::HighResolution);
    QPrinter& shown = printer ? *printer : fallback;
    if (!showPrintDialog(parent, shown, PrintDialogRequest{})) {
        return false;
    }
    // The name is kept only for output to a real printer. When the user picks a PDF file, or a
    // responder answered, the earlier choice stays.
    if (detail::printerDialogResponderSlot() == nullptr && shown.outputFormat() == QPrinter::NativeFormat) {
        detail::chosenPrinterName() = shown.printerName();
    }
    return true;
}

PrinterDialogResponder::PrinterDialogResponder(std::string pdfFile)
    : pdfFile_(std::move(pdfFile))
    , previous_(std::exchange(detail::printerDialogResponderSlot(), this))
{
}

PrinterDialogResponder::~PrinterDialogResponder()
{
    // Responders must end in reverse order of creation; otherwise the slot could be left pointing
    // at one already destroyed.
    detail::printerDialogResponderSlot() = previous_;
}

PrinterDialogResponder& PrinterDialogResponder::print(int copies)
{
    script_.emplace_back(copies);
    return *this;
}

PrinterDialogResponder& PrinterDialogResponder::cancel()
{
    // An empty optional is the cancel entry, which showPrintDialog turns into false.
    script_.emplace_back(std::nullopt);
    return *this;
}

// Uses up one answer per dialog, and a call of showPrinterSetup counts as one, recorded with a
// default request.
std::optional<int> PrinterDialogResponder::respond(const PrintDialogRequest& request)
{
    shown_.push_back(request);
    if (script_.empty()) {
        std::fprintf(stderr, "PrinterDialogResponder: a print dialog was shown that the test did not expect\n");
        std::abort();
    }
    const std::optional<int> answer = script_.front();
    script_.pop_front();
    return answer;
}

} // namespace platform::ui
