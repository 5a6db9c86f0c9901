#include "shell/ShellState.h"
#include "shell/basBrenlow.h"

#include "dataentry/basSaveCase.h"
#include "dataentry/korla_dataentry.h"
#include "exchange/ReportsForm.h"
#include "exchange/TARVOExport.h"
#include "exchange/frmprocess.h"
#include "lookup/TARVOLookup.h"
#include "management/cases.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The program's own engine, which start-up creates by its identity.
    dataentry::registerEngineClasses(*shell::shellState().Classes);
    // The program's own lookup class, which its assessment hooks and windows create by identity.
    lookup::registerLookupClasses(*shell::shellState().Classes);
    shell::shellState().LeaveDataEntry = [] { dataentry::leaveCaseMarkedInUse(); };
    // The main window is assessment management's; its submission-file commands open the exchange
    // windows over it (printing from a file hides it while the form prints).
    const auto mainWindow = []() -> QWidget* { return shell::shellState().cases.get(); };
    management::ExchangeWindows exchangeWindows;
    exchangeWindows.showReports = [mainWindow] { exchange::ShowReportsWindow(mainWindow()); };
    exchangeWindows.showExport = [mainWindow] { exchange::ShowExportWindow(mainWindow()); };
    exchangeWindows.importFromFile = [mainWindow] { exchange::ImportFromFile(mainWindow()); };
    exchangeWindows.printFromFile = [mainWindow] { exchange::PrintFromFile(mainWindow()); };
    management::registerMainWindow(shell::shellState(), std::move(exchangeWindows));
    const auto termination = shell::handleTerminationSignals();
    shell::Main();
    const int status = shell::runProgram();
    // The windows go before the application object.
    shell::resetShellState();
    return status;
}
