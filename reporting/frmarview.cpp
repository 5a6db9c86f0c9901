/*
 * Sets up the report window for this library by naming its parts, dropping the spreadsheet export
 * from the menu and routing export and print failures to library messages. RunReport then loads a
 * report into the viewer and blocks until the window is closed.
 */
#include "reporting/frmarview.h"

#include "reporting/LibraryMessage.h"
#include "shell/ShellState.h"
#include "shell/shareable.h"

#include <QAction>
#include <QMenu>

namespace reporting {

namespace pr = platform::report;

frmarview::frmarview(QWidget* parent) : pr::ReportWindow(parent)
{
    setObjectName(QStringLiteral("frmarview"));
    setWindowTitle(QStringLiteral("Report View Window"));
    viewer().setObjectName(QStringLiteral("arv"));
    fileMenu().setObjectName(QStringLiteral("mnuFile"));
    exportAction(pr::ExportFormat::Pdf).setObjectName(QStringLiteral("miFPDFExport"));
    miFRTFExport().setObjectName(QStringLiteral("miFRTFExport"));
    miFTEXTExport().setObjectName(QStringLiteral("miFTEXTExport"));
    // Takes the action out of the menu without destroying it, so exportAction can still return it.
    fileMenu().removeAction(&exportAction(pr::ExportFormat::Spreadsheet));
    printAction().setObjectName(QStringLiteral("miFPrint"));
    printerSetupAction().setObjectName(QStringLiteral("miFPrinterSetup"));
    exitAction().setObjectName(QStringLiteral("miFExit"));
    exportFailed = [](const std::string& path) { showLibraryMessage("The report could not be saved. (" + path + ")"); };
    printFailed = [] { showLibraryMessage("The report could not be printed."); };
}

void frmarview::RunReport(pr::Report& rpt, const std::string& apppath)
{
    // The help file lives in the shared shell state and stays set after the window closes.
    shell::shellState().HelpFile = shell::QualifyPath(apppath) + "keshhelp32.hlp";
    viewer().setReport(rpt);
    shell::CenterForm(*this);
    exec();
}

} // namespace reporting
