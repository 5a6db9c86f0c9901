#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace casemix {

// The case-mix view: the seven values of one computation in disabled boxes, and Close. The Close
// button is the only control that takes the focus; in speech mode it speaks every value when it
// gets it. The window sees key strokes before its controls (F1 speaks the help note).
class frmCMG : public QDialog {
    Q_OBJECT

public:
    explicit frmCMG(QWidget* parent = nullptr);

    // Puts each value into its box.
    void showValues(const std::string& locCMG, const std::string& locCMGVer, const std::string& locCMGErrorcode,
                    const std::string& locMotor, const std::string& locCognitive, const std::string& locAge,
                    const std::string& locDLLVer);

    void Form_Load();
    void load_form_text();
    void cmdClose_Click();
    void cmdClose_GotFocus();
    void Form_KeyUp(int KeyCode);

    // The key code of F1.
    static constexpr int vbKeyF1 = 112;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* lblCMG;
    QLabel* lblCMGVer;
    QLabel* lblCMGError;
    QLabel* lblDLLVer;
    QLabel* lblCognitive;
    QLabel* lblMotor;
    QLabel* lblAge;
    QLineEdit* txtCMG;
    QLineEdit* txtCMGVer;
    QLineEdit* txtCMGErrorcode;
    QLineEdit* txtDLLVer;
    QLineEdit* txtCognitive;
    QLineEdit* txtMotor;
    QLineEdit* txtAge;
    QPushButton* cmdClose;
    bool loaded_ = false;
    bool spokenOnOpen_ = false;
};

} // namespace casemix
