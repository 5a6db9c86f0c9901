#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace shell {

// The one modal text window of the system: a text (mode 1), a variable's help (2), a report
// file (3), the case notes with a scratch pad (4), a plain text (5) or a file the user may opt out
// of (6, the What's New file). The lookup library shows its own variant: silent, printing the
// file shown, with the file in a box of its own.
class frmViewText : public QDialog {
    Q_OBJECT

public:
    enum class Kind { Program, LookupLibrary };

    explicit frmViewText(QWidget* parent = nullptr, Kind kind = Kind::Program);

    // Shows the window modally in the mode and gives back its result: the text of Text2 in modes
    // 4 and 5, empty in the others.
    std::string ViewText(const std::string& cText, const std::string& ctitle, std::int16_t nMode);

    // The application folder: mode 6 writes its flag into the dictionary there.
    std::string appPath;

    // Public variables of the window.
    std::int16_t pubmode = 0;
    std::string pubTitle;
    std::string pubText;
    std::string pubfilename;

    QLabel& Label1() { return *Label1_; }
    QLabel& Label2() { return *Label2_; }
    QLabel& Label3() { return *Label3_; }
    QLabel& Label4() { return *Label4_; }
    QPlainTextEdit& Text1() { return *Text1_; }
    QPlainTextEdit& Text2() { return *Text2_; }
    QPlainTextEdit& filedisplay() { return *filedisplay_; }
    QCheckBox& chkdonotshow() { return *chkdonotshow_; }
    // Buttons 0 Close, 1 General Help, 3 Print, 4 Copy.
    QPushButton& cmdView(int index);

    // Closing the window by other means closes it as its Close button does.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdView_Click(int index);
    void showFile(QPlainTextEdit& box);
    void writeOptOut();
    void printShown();

    Kind kind_;
    QLabel* Label1_;
    QPlainTextEdit* Text1_;
    QLabel* Label2_;
    QPlainTextEdit* Text2_;
    QPlainTextEdit* filedisplay_;
    std::array<QPushButton*, 5> cmdView_{};
    QCheckBox* chkdonotshow_;
    QLabel* Label3_;
    QLabel* Label4_;
    bool optOutWritten_ = false;
};

// Shows a text or a file in the viewer as frmViewText.ViewText does; appPath is the application
// folder.
std::string ViewText(const std::string& textOrFile, const std::string& title, std::int16_t mode,
                     const std::string& appPath, frmViewText::Kind kind = frmViewText::Kind::Program);

} // namespace shell
