/*
 * Puts a menu with the export and print actions around a report viewer. One table drives the
 * exports: the constructor makes a menu action from each row, and the save dialog takes its filter
 * and extension from the same row. The format of a chosen action goes through exportReport, which
 * asks for the path, to exportReportTo, which writes the document the viewer holds at that moment;
 * printing and printer set-up are passed on to the viewer.
 */
#include "platform/report/ReportWindow.h"

#include "platform/ui/FileDialog.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <array>

namespace platform::report {

namespace {

struct ExportKind {
    ExportFormat format;
    const char* caption;
    const char* filter;
    const char* extension;
};

// The rows appear in the menu in this order, and the first one also serves as the fallback of
// kindOf.
constexpr std::array<ExportKind, 4> exportKinds{{
    {ExportFormat::Pdf, "P&DF Export", "Portable Document Format (*.pdf)", "pdf"},
    {ExportFormat::Rtf, "&RTF Export", "Rich Text Format (*.rtf)", "rtf"},
    {ExportFormat::Text, "&Text Export", "ASCII Text Format (*.txt)", "txt"},
    {ExportFormat::Spreadsheet, "&Excel Export", "Microsoft Excel Format (*.xlsx)", "xlsx"},
}};

const ExportKind& kindOf(ExportFormat format)
{
    for (const ExportKind& kind : exportKinds) {
        if (kind.format == format) {
            return kind;
        }
    }
    return exportKinds.front();
}

} // namespace

ReportWindow::ReportWindow(QWidget* parent) : QDialog(parent), viewer_(new ReportViewer(this))
{
    auto* menus = new QMenuBar(this);
    fileMenu_ = menus->addMenu(QStringLiteral("&File"));
    for (const ExportKind& kind : exportKinds) {
        QAction* action = fileMenu_->addAction(QString::fromLatin1(kind.caption));
        // Copied so that the lambda holds the value, not the loop's reference.
        const ExportFormat format = kind.format;
        connect(action, &QAction::triggered, this, [this, format] { exportReport(format); });
        // exportAction looks formats up here with at(), which throws for a format that has no row.
        exports_[format] = action;
    }
    fileMenu_->addSeparator();
    print_ = fileMenu_->addAction(QStringLiteral("&Print"));
    printerSetup_ = fileMenu_->addAction(QStringLiteral("Printer &Setup"));
    fileMenu_->addSeparator();
    exit_ = fileMenu_->addAction(QStringLiteral("E&xit"));
    connect(print_, &QAction::triggered, this, &ReportWindow::printReport);
    connect(printerSetup_, &QAction::triggered, this, &ReportWindow::setUpPrinter);
    connect(exit_, &QAction::triggered, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menus);
    layout->addWidget(viewer_, 1);
    resize(900, 720);
}

ReportWindow::~ReportWindow() = default;

std::string ReportWindow::filter(ExportFormat format)
{
    return kindOf(format).filter;
}

std::string ReportWindow::extension(ExportFormat format)
{
    return kindOf(format).extension;
}

bool ReportWindow::exportReport(ExportFormat format)
{
    ui::SaveFileRequest request;
    request.nameFilters = {filter(format)};
    request.defaultSuffix = extension(format);
    const std::optional<std::string> path = ui::saveFile(this, request);
    if (!path) {
        return false;
    }
    return exportReportTo(format, *path);
}

bool ReportWindow::exportReportTo(ExportFormat format, const std::string& path)
{
    if (exportDocument(format, viewer_->document(), path)) {
        return true;
    }
    // The handler is optional, and calling an empty std::function would throw.
    if (exportFailed) {
        exportFailed(path);
    }
    return false;
}

void ReportWindow::printReport()
{
    // Only Failed is reported; another outcome, or a missing handler, ends quietly.
    if (viewer_->print() == PrintOutcome::Failed && printFailed) {
        printFailed();
    }
}

void ReportWindow::setUpPrinter()
{
    viewer_->printerSetup();
}

} // namespace platform::report
