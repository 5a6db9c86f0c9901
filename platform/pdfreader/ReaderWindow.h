#pragma once

// The reader's window: one page at a time, with page turning, zoom, print and Save As.

#include <QMainWindow>

#include <memory>

class QLabel;
class QScrollArea;

namespace platform::pdfreader {

class PdfPages;

class ReaderWindow final : public QMainWindow {
    Q_OBJECT
public:
    // file: the PDF shown; title: the name in the title bar.
    ReaderWindow(const QString& file, const QString& title);
    ~ReaderWindow() override;

    int currentPage() const { return page_; }
    double zoom() const { return zoom_; }

    void showPage(int page);
    void setZoom(double zoom);
    // The print dialog, then the pages to the chosen printer.
    void printWithDialog();
    void saveAs();

private:
    void render();

    QString file_;
    std::unique_ptr<PdfPages> pages_;
    QScrollArea* scroll_ = nullptr;
    QLabel* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    int page_ = 0;
    double zoom_ = 1.0;
};

} // namespace platform::pdfreader
