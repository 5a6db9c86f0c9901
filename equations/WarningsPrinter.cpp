/*
 * Prints lines of text from the top of the page down, wrapping long ones and starting a new page
 * when the next does not fit. printLines picks the system's default printer and leaves the layout
 * to printLinesOn, which works on any QPrinter. Failures are reported as std::runtime_error.
 */
#include "equations/WarningsPrinter.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <stdexcept>

namespace equations {

void DefaultPrinter::printLines(const std::vector<std::string>& lines)
{
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) {
        throw std::runtime_error("No default printer is set up.");
    }
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    printLinesOn(printer, lines);
}

void printLinesOn(QPrinter& printer, const std::vector<std::string>& lines)
{
    printer.setDocName(QStringLiteral("Post Processor Warnings"));
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw std::runtime_error("The printer " + printer.printerName().toStdString() + " could not be opened.");
    }
    // Measured in device pixels, the unit the painter draws in by default.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const int width = static_cast<int>(page.width());
    const int height = static_cast<int>(page.height());
    const int lineSpacing = painter.fontMetrics().lineSpacing();
    constexpr int Flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
    int top = 0;
    for (const std::string& line : lines) {
        const QString text = QString::fromStdString(line);
        const int wrappedHeight = painter.boundingRect(QRect(0, 0, width, height), Flags, text).height();
        // An empty line may measure no height, so it takes one line spacing and stays visible as a
        // gap.
        const int lineHeight = std::max(lineSpacing, wrappedHeight);
        // The test top > 0 keeps a line taller than the page from leaving a blank page before it.
        if (top > 0 && top + lineHeight > height) {
            if (!printer.newPage()) {
                painter.end();
                throw std::runtime_error("The printer could not begin a new page.");
            }
            top = 0;
        }
        painter.drawText(QRect(0, top, width, lineHeight), Flags, text);
        top += lineHeight;
    }
    if (!painter.end()) {
        throw std::runtime_error("The document could not be finished on the printer.");
    }
}

} // namespace equations
