#include "shell/ShellState.h"
#include "shell/basBrenlow.h"

#include "dataentry/korla_dataentry.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The program's own engine, which start-up creates by its identity.
    dataentry::registerEngineClasses(*shell::shellState().Classes);
    shell::Main();
    int status = 0;
    if (!shell::shellState().ProgramEnded) {
        status = QApplication::exec();
    }
    // The windows go before the application object.
    shell::resetShellState();
    return status;
}
