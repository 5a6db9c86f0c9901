#pragma once

#include <QDialog>

#include <array>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace shell {

// The spoken yes/no window: the question in a read-only text that speaks when it takes the
// focus, and two buttons that speak their captions. Used instead of the standard box while the
// speaking feature is on.
class frmyesno : public QDialog {
    Q_OBJECT

public:
    enum class Choice { YesNo, OkCancel };

    explicit frmyesno(QWidget* parent = nullptr);

    // Shows the window modally; 6 for the first button (Yes, OK), 7 for the second and when the
    // window is closed without a button.
    static int load_form(const std::string& text, const std::string& title, Choice choice = Choice::YesNo);

    void cmd_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* Text1;
    std::array<QPushButton*, 2> cmd{};
    int answer_ = 7;
};

} // namespace shell
