#include "shell/ShellState.h"
#include "shell/basBrenlow.h"

#include "dataentry/basSaveCase.h"
#include "dataentry/korla_dataentry.h"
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
    // The main window is assessment management's.
    management::registerMainWindow(shell::shellState());
    const auto termination = shell::handleTerminationSignals();
    shell::Main();
    const int status = shell::runProgram();
    // The windows go before the application object.
    shell::resetShellState();
    return status;
}
