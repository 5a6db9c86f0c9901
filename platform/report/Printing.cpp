/*
 * Prints a document after a dialog, or after the scripted answer of a PrintResponder. Both entry
 * points look in the process-wide slot first and show a dialog only when it is empty. Either way
 * the pages go through the same painting, so a scripted run into a PDF file exercises the code
 * that real printing uses.
 */
#include "platform/report/Printing.h"

#include "platform/report/Painting.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <utility>

namespace platform::report {

namespace detail {

// One slot per process, shared by the libraries that link this one (as the message-box seam's).
[[gnu::visibility("default")]] inline PrintResponder*& printResponderSlot()
{
    static PrintResponder* installed = nullptr;
    return installed;
}

} // namespace detail

namespace {

PrintOutcome paintOn(QPrinter& printer, const Document& document)
{
    // Moves the painter's origin to the corner of the paper, from which the controls are placed;
    // otherwise it would lie at the printer's own margin.
    printer.setFullPage(true);
    return paintDocument(printer, printer.resolution(), document) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

} // namespace

PrintOutcome printDocument(QWidget* parent, QPrinter& printer, const Document& document)
{
    if (PrintResponder* responder = detail::printResponderSlot()) {
        const std::optional<std::string> file = responder->respondPrint();
        if (!file) {
            return PrintOutcome::Cancelled;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(*file));
        return paintOn(printer, document);
    }
    // Widgets need a QApplication; without one, creating the dialog would end the program, so a
    // console process gets Failed.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return PrintOutcome::Failed;
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("printDialog"));
    dialog.setMinMax(1, static_cast<int>(document.pages.size()));
    if (dialog.exec() != QDialog::Accepted) {
        return PrintOutcome::Cancelled;
    }
    return paintOn(printer, document);
}

void showPrinterSetup(QWidget* parent, QPrinter& printer)
{
    // The printer is left unchanged here; the call is merely counted.
    if (PrintResponder* responder = detail::printResponderSlot()) {
        responder->respondSetUp();
        return;
    }
    QPageSetupDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("printerSetupDialog"));
    dialog.exec();
}

// Remembers the responder it displaces, so responders can be nested and the innermost one answers.
PrintResponder::PrintResponder() : previous_(std::exchange(detail::printResponderSlot(), this)) {}

// Puts the previous responder back, which is right as long as responders are destroyed in the
// reverse order of their creation.
PrintResponder::~PrintResponder()
{
    detail::printResponderSlot() = previous_;
}

// Queues one answer. Answers are used up in the order they were added, one per print dialog.
PrintResponder& PrintResponder::printToFile(std::string pdfPath)
{
    script_.emplace_back(std::move(pdfPath));
    return *this;
}

PrintResponder& PrintResponder::cancel()
{
    script_.emplace_back(std::nullopt);
    return *this;
}

std::optional<std::string> PrintResponder::respondPrint()
{
    ++printDialogs_;
    if (script_.empty()) {
        // Ends the process, so the code below can rely on an answer being there.
        qFatal("PrintResponder: unexpected print dialog (the script is empty)");
    }
    std::optional<std::string> answer = std::move(script_.front());
    script_.pop_front();
    return answer;
}

} // namespace platform::report
