/*
 * Prints a table of texts with a heading on each page, to the default printer or into a PDF file.
 * The target is a single path shared by the whole process: PrintIntoPdfFile sets it for its own
 * lifetime, and listPrinter reads it whenever printTable starts. Failures to find, open, advance
 * or finish the printer leave printTable as runtime_error.
 */
#include "exchange/ListPrinting.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace exchange {

namespace {

// An empty path means the default printer. The static sits inside a function, so it is constructed
// at first use.
QString& pdfTarget()
{
    static QString path;
    return path;
}

std::unique_ptr<QPrinter> listPrinter()
{
    if (!pdfTarget().isEmpty()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfTarget());
        return printer;
    }
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) {
        throw std::runtime_error("No default printer is set up.");
    }
    return std::make_unique<QPrinter>(defaultPrinter, QPrinter::HighResolution);
}

} // namespace

void printTable(const QString& documentName, const std::vector<QString>& captions,
                const std::vector<std::vector<QString>>& rows)
{
    const auto printer = listPrinter();
    printer->setDocName(documentName);
    // Declared after the printer so that it is destroyed first, since a painter must not outlive
    // the device it paints on.
    QPainter painter;
    if (!painter.begin(printer.get())) {
        throw std::runtime_error("The printer " + printer->printerName().toStdString() + " could not be opened.");
    }
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    const int width = static_cast<int>(page.width());
    const int height = static_cast<int>(page.height());
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = metrics.lineSpacing();
    const int gap = metrics.horizontalAdvance(QStringLiteral("  "));

    // Each column as wide as its widest text, the last one taking what is left.
    std::vector<int> widths(captions.size(), 0);
    const auto measure = [&](const std::vector<QString>& texts) {
        // Texts beyond the last caption are ignored, and a row with fewer texts leaves its
        // remaining columns blank.
        for (std::size_t column = 0; column < std::min(texts.size(), widths.size()); ++column) {
            widths[column] = std::max(widths[column], metrics.horizontalAdvance(texts[column]) + gap);
        }
    };
    measure(captions);
    for (const auto& row : rows) {
        measure(row);
    }
    const auto drawLine = [&](const std::vector<QString>& texts, int top) {
        int left = 0;
        for (std::size_t column = 0; column < std::min(texts.size(), widths.size()); ++column) {
            // On a page 5000 wide with earlier columns of 1200 and 1800, the last gets 2000. When
            // nothing is left its room is 0, never negative.
            const int room = column + 1 == widths.size() ? std::max(0, width - left) : widths[column];
            painter.drawText(QRect(left, top, room, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(texts[column], Qt::ElideRight, room));
            left += widths[column];
        }
    };
    const auto drawHeading = [&] {
        QFont bold = painter.font();
        bold.setBold(true);
        painter.save();
        painter.setFont(bold);
        drawLine(captions, 0);
        painter.restore();
        painter.drawLine(0, lineHeight, width, lineHeight);
        // The first row starts half a line below the rule: with a line height of 100, at 150.
        return lineHeight + lineHeight / 2;
    };
    int top = drawHeading();
    for (const auto& row : rows) {
        // Tested before drawing, so no row is cut at the page foot. With height 1000, line height
        // 100 and a first row at 150, eight rows fit; the ninth would end at 1050 and starts a new
        // page.
        if (top + lineHeight > height) {
            if (!printer->newPage()) {
                painter.end();
                throw std::runtime_error("The printer could not begin a new page.");
            }
            top = drawHeading();
        }
        drawLine(row, top);
        top += lineHeight;
    }
    if (!painter.end()) {
        throw std::runtime_error("The document could not be finished on the printer.");
    }
}

// Keeps the earlier target before replacing it, so nested objects work: when the inner one ends,
// printing returns to the outer one's file.
PrintIntoPdfFile::PrintIntoPdfFile(QString path) : previous_(pdfTarget())
{
    pdfTarget() = std::move(path);
}

PrintIntoPdfFile::~PrintIntoPdfFile()
{
    pdfTarget() = previous_;
}

} // namespace exchange
