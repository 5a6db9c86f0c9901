/*
 * Shows one page of a PDF as an image in a scroll area, with a toolbar to turn, zoom, print and
 * save. The actions change page_ or zoom_ through showPage and setZoom, which limit the value and
 * call render() to redraw the picture and the page label. Printing goes back to the PDF pages and
 * saving copies the file, so neither depends on the zoom.
 */
#include "platform/pdfreader/ReaderWindow.h"

#include "platform/pdfreader/FdfDocument.h"
#include "platform/pdfreader/PdfPages.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace platform::pdfreader {

namespace {
constexpr double ScreenDpi = 96.0;
}

// PdfPages throws for an unreadable file, so no window comes into being without a document. The
// widgets get Qt parents that delete them, which is why the members are plain pointers.
ReaderWindow::ReaderWindow(const QString& file, const QString& title)
    : file_(file), pages_(std::make_unique<PdfPages>(file))
{
    setObjectName(QStringLiteral("ReaderWindow"));
    setWindowTitle(title);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new QLabel(scroll_);
    view_->setObjectName(QStringLiteral("pageView"));
    scroll_->setWidget(view_);
    setCentralWidget(scroll_);

    QToolBar* tools = addToolBar(QStringLiteral("Pages"));
    tools->setMovable(false);
    // The reference capture is fine because add is used only within this constructor; the slots
    // that live on capture this instead.
    const auto add = [&](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* action = tools->addAction(text, this, slot);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        return action;
    };
    add("previousPage", QStringLiteral("Previous Page"), QKeySequence(Qt::Key_PageUp), [this] { showPage(page_ - 1); });
    add("nextPage", QStringLiteral("Next Page"), QKeySequence(Qt::Key_PageDown), [this] { showPage(page_ + 1); });
    tools->addSeparator();
    add("zoomOut", QStringLiteral("Zoom Out"), QKeySequence::ZoomOut, [this] { setZoom(zoom_ / 1.25); });
    add("zoomIn", QStringLiteral("Zoom In"), QKeySequence::ZoomIn, [this] { setZoom(zoom_ * 1.25); });
    tools->addSeparator();
    add("print", QStringLiteral("Print..."), QKeySequence::Print, [this] { printWithDialog(); });
    add("saveAs", QStringLiteral("Save As..."), QKeySequence::SaveAs, [this] { saveAs(); });
    tools->addSeparator();
    add("closeReader", QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pageNumber"));
    statusBar()->addPermanentWidget(pageLabel_);
    resize(900, 1000);
    // Comes last because render() uses both view_ and pageLabel_, which are null until created
    // above.
    render();
}

ReaderWindow::~ReaderWindow() = default;

void ReaderWindow::showPage(int page)
{
    // Turning past either end stays put: with 5 pages, Next on page_ 4 asks for 5, gets 4 and
    // draws nothing. The inner max keeps the upper limit at 0 for a document without pages, since
    // clamp needs limits in order.
    const int clamped = std::clamp(page, 0, std::max(0, pages_->count() - 1));
    if (clamped != page_) {
        page_ = clamped;
        render();
    }
}

void ReaderWindow::setZoom(double zoom)
{
    // Zooming in from 4.0 asks for 5.0 and stays at 4.0; zooming out from 0.25 asks for 0.2 and
    // stays at 0.25.
    zoom_ = std::clamp(zoom, 0.25, 4.0);
    render();
}

void ReaderWindow::render()
{
    // Zoom changes the rendering resolution instead of stretching a picture, so text stays sharp:
    // 1.25 gives 120 dpi.
    const QImage image = pages_->render(page_, ScreenDpi * zoom_);
    view_->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget by itself, so the label must take the image's
    // size for the scroll bars to fit.
    view_->resize(image.size());
    pageLabel_->setText(QStringLiteral("Page %1 of %2").arg(page_ + 1).arg(pages_->count()));
}

void ReaderWindow::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Caught here because an exception must not travel through Qt's event loop; the window stays
    // usable after a printer failure.
    try {
        pages_->print(printer);
    } catch (const FdfError& failure) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(failure.what()));
    }
}

void ReaderWindow::saveAs()
{
    const QString target =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), windowTitle(), QStringLiteral("PDF files (*.pdf)"));
    // An empty name means the dialog was cancelled.
    if (target.isEmpty()) {
        return;
    }
    QFile::remove(target);
    if (!QFile::copy(file_, target)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("The file %1 cannot be written.").arg(target));
    }
}

} // namespace platform::pdfreader
