#pragma once

// A PDF file's pages: rendered to images (Poppler, Splash) for the window and for printing.

#include <QImage>
#include <QString>

#include <memory>

class QPrinter;

namespace Poppler {
class Document;
}

namespace platform::pdfreader {

class PdfPages {
public:
    // Throws FdfError when the file is no readable PDF.
    explicit PdfPages(const QString& file);
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    int count() const;
    // The page (0-based) at the resolution in dots per inch.
    QImage render(int page, double dpi) const;

    // Every page onto the printer, one sheet each, scaled into its page area.
    void print(QPrinter& printer) const;

private:
    std::unique_ptr<Poppler::Document> document_;
};

} // namespace platform::pdfreader
