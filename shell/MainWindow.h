#pragma once

#include <QMainWindow>

namespace shell {

// The main window as start-up sees it. Assessment management provides the window; the program
// hands its maker to the shell's state (ShellState::MakeMainWindow), so the shell never depends
// on the subsystem that builds it.
class MainWindow : public QMainWindow {
public:
    using QMainWindow::QMainWindow;

    // Prepares the window for the logged-on user's rights.
    virtual void startup_cases() = 0;
    // Reads the ten settings of KESH.INI into the session.
    virtual bool WarnPreferences() = 0;
    // The tab order and the speech-mode toolbar.
    virtual void inittoolbar2() = 0;
    // True when the facility's identification is missing (told when there is no facility row).
    virtual bool NoFacDataExists() = 0;
    // Puts the focus on the search-kind list.
    virtual void focusSearchKind() = 0;
};

// The program's main window, made on first use by the state's maker. Throws shell::Failure when
// the program has none.
MainWindow& mainWindow();

} // namespace shell
