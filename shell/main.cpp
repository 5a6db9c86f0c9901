#include "shell/ShellState.h"
#include "shell/basBrenlow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    shell::Main();
    int status = 0;
    if (!shell::shellState().ProgramEnded) {
        status = QApplication::exec();
    }
    // The windows go before the application object.
    shell::resetShellState();
    return status;
}
