#pragma once

#include "platform/report/Document.h"
#include "platform/report/Printing.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace platform::report {

class PageView;

// Shows a run report one page at a time: first, previous, next and last page, "Page n of m",
// zoom and fit to width, and a contents pane when the report has contents entries. Only the page
// shown is painted. It prints through the print dialog and keeps its printer between prints, so
// that the printer's set-up applies to the next print.
class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Runs the report and shows its first page.
    void setReport(Report& report);
    void setDocument(Document document);
    const Document& document() const { return document_; }

    int pageCount() const { return static_cast<int>(document_.pages.size()); }
    int currentPage() const { return current_; } // from 0
    void showPage(int page);

    // The zoom factor: 1 shows the page at 96 dots per inch.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    void fitWidth();

    PrintOutcome print();
    void printerSetup();
    QPrinter& printer();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateControls();
    void zoomChosen(int index);

    Document document_;
    int current_ = 0;
    double zoom_ = 1;
    bool fittingWidth_ = false;
    std::unique_ptr<QPrinter> printer_;
    QToolButton* firstPage_;
    QToolButton* previousPage_;
    QToolButton* nextPage_;
    QToolButton* lastPage_;
    QLabel* pageLabel_;
    QComboBox* zoomBox_;
    QListWidget* contents_;
    QScrollArea* pageArea_;
    PageView* pageView_;
};

} // namespace platform::report
