/*
 * Loads a PDF through Poppler and turns its pages into images, which the caller shows or print()
 * draws on a printer. Both uses go through render() and differ only in resolution.
 */
#include "platform/pdfreader/PdfPages.h"

#include "platform/pdfreader/FdfDocument.h"

#include <poppler-qt6.h>

#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace platform::pdfreader {

PdfPages::PdfPages(const QString& file) : document_(Poppler::Document::load(file))
{
    // load() gives null for a file it cannot open, while a locked document is one that still needs
    // a password.
    if (!document_ || document_->isLocked()) {
        throw FdfError("The PDF file " + file.toStdString() + " cannot be read.");
    }
    document_->setRenderBackend(Poppler::Document::SplashBackend);
    document_->setRenderHint(Poppler::Document::Antialiasing, true);
    document_->setRenderHint(Poppler::Document::TextAntialiasing, true);
}

// Defined here because the header only declares Poppler::Document, and unique_ptr needs the full
// type to delete it.
PdfPages::~PdfPages() = default;

int PdfPages::count() const
{
    return document_->numPages();
}

QImage PdfPages::render(int page, double dpi) const
{
    const std::unique_ptr<Poppler::Page> one = document_->page(page);
    return one ? one->renderToImage(dpi, dpi) : QImage();
}

void PdfPages::print(QPrinter& printer) const
{
    QPainter painter(&printer);
    if (!painter.isActive()) {
        throw FdfError("The printer " + printer.printerName().toStdString() + " cannot be printed on.");
    }
    // Forms need no more than this; higher printer resolutions only cost time.
    const double dpi = std::min(300, printer.resolution());
    for (int page = 0; page < count(); ++page) {
        // The painter has already started the first sheet, so only later pages ask for a new one.
        if (page > 0) {
            printer.newPage();
        }
        const QImage image = render(page, dpi);
        const QRect area = painter.viewport();
        QSize size = image.size();
        // Fits the page without distortion: a 600 x 800 image in a 1200 x 1200 area becomes 900 x
        // 1200.
        size.scale(area.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(area.topLeft(), size), image);
    }
    painter.end();
}

} // namespace platform::pdfreader
