#pragma once

#include "platform/report/Export.h"
#include "platform/report/ReportViewer.h"

#include <QDialog>

#include <functional>
#include <map>
#include <string>

class QAction;
class QMenu;

namespace platform::report {

// A window around the viewer: the File menu with the exports, print, printer set-up and exit.
// Each export asks for its file through the save dialog with its filter and default extension;
// a cancelled dialog exports nothing. The windows of the program are thin layers over it.
class ReportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReportWindow(QWidget* parent = nullptr);
    ~ReportWindow() override;

    ReportViewer& viewer() { return *viewer_; }
    QMenu& fileMenu() { return *fileMenu_; }
    QAction& exportAction(ExportFormat format) { return *exports_.at(format); }
    QAction& printAction() { return *print_; }
    QAction& printerSetupAction() { return *printerSetup_; }
    QAction& exitAction() { return *exit_; }

    // Told when an export or a print fails; by default nothing is said.
    std::function<void(const std::string& path)> exportFailed;
    std::function<void()> printFailed;

    // The save dialog, then the export into the chosen file. False when cancelled or failed.
    bool exportReport(ExportFormat format);
    // Writes the report into the file without asking.
    bool exportReportTo(ExportFormat format, const std::string& path);

    void printReport();
    void setUpPrinter();

    // The save dialog's filter and default extension of each export.
    static std::string filter(ExportFormat format);
    static std::string extension(ExportFormat format);

private:
    ReportViewer* viewer_;
    QMenu* fileMenu_;
    std::map<ExportFormat, QAction*> exports_;
    QAction* print_;
    QAction* printerSetup_;
    QAction* exit_;
};

} // namespace platform::report
