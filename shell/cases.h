#pragma once

#include <QMainWindow>

#include <array>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace shell {

// The main window in the form the shell needs until assessment management takes it over: who is
// logged on, the search-kind list, log-off, the tracking set-up for administrators, and exit.
class cases : public QMainWindow {
    Q_OBJECT

public:
    explicit cases(QWidget* parent = nullptr);

    // Prepares the window for the logged-on user's rights.
    void startup_cases();
    // Reads the ten settings of KESH.INI into the session.
    bool WarnPreferences();
    // The tab order of the toolbar.
    void inittoolbar2();
    // True when the current facility row is missing (after string 101) or incomplete.
    bool NoFacDataExists();

    // Index 0 logs off, index 3 exits.
    void cmdToolBar_Click(int index);
    void mnutrack_Click();
    void mnuemp_Click();
    void mnuuserlist_Click();
    void mnupref_Click();
    void mnuabout_Click();

    void focusSearchKind();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* lblUser;
    QComboBox* cmbSearch;
    std::array<QPushButton*, 4> cmdToolBar{};
    QAction* mnuexit;
    QAction* mnutrack;
    QAction* mnuemp;
    QAction* mnupref;
    bool exiting_ = false;
};

// The program's main window, made on first use.
cases& mainWindow();

} // namespace shell
