#pragma once

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

// The login window: user id and password, the speaking feature, OK and Exit. Shown by start-up
// and again by the main window's log-off, then with Exit turned into Cancel.
class pickmodule : public QWidget {
    Q_OBJECT

public:
    explicit pickmodule(QWidget* parent = nullptr);

    void cmdLoad_Click();
    void cmdExit_Click();
    void chkspeak_Click();

    // For a change of users: Exit becomes Cancel, both boxes empty.
    void prepareForChangeOfUser();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void speakFocusPrompt(QObject* control);

    QLabel* Picture1;
    QLabel* Label1;
    QLabel* lblVersion;
    QFrame* Frame3D1;
    QLabel* lblUserName;
    QLineEdit* txtUserName;
    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QPushButton* cmdLoad;
    QPushButton* cmdExit;
    QCheckBox* chkspeak;
};

// The program's login window, made on first use.
pickmodule& loginWindow();

} // namespace shell
