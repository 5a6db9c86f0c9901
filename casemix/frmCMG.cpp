/*
 * Shows seven result values in a small modal dialog and reads them aloud from the Close button.
 * The caller fills the boxes with showValues; the first show then loads the caption, sizes and
 * centres the window and sends the focus to Close. That focus event passes through the event
 * filter, which builds the spoken text from the labels and boxes, so the values have to be set
 * before the dialog opens. The same filter catches F1 for the speech help, and two flags keep the
 * loading and the opening speech from repeating when the window is shown or activated again.
 */
#include "casemix/frmCMG.h"

#include "resources/StringTable.h"
#include "shell/ShellState.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace casemix {

namespace {

QLabel* label(QWidget* parent, const char* name, const char* caption)
{
    auto* l = new QLabel(QString::fromLatin1(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit* box(QWidget* parent, const char* name)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    // Display only: the values are the grouper's, not the user's.
    b->setEnabled(false);
    return b;
}

std::string textOf(const QLabel* l)
{
    return l->text().toStdString();
}

std::string textOf(const QLineEdit* b)
{
    return b->text().toStdString();
}

} // namespace

// The labels, boxes and button are children of this dialog, which deletes them; the member
// pointers own nothing.
frmCMG::frmCMG(QWidget* parent)
    // A fixed dialog frame with a title and no window menu, minimise or maximise buttons.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , lblCMG(label(this, "lblCMG", "CMG Code:"))
    , lblCMGVer(label(this, "lblCMGVer", "CMG Version:"))
    , lblCMGError(label(this, "lblCMGError", "Error code:"))
    , lblDLLVer(label(this, "lblDLLVer", "DLL Version:"))
    , lblCognitive(label(this, "lblCognitive", "Cognitive:"))
    , lblMotor(label(this, "lblMotor", "Motor:"))
    , lblAge(label(this, "lblAge", "Age:"))
    , txtCMG(box(this, "txtCMG"))
    , txtCMGVer(box(this, "txtCMGVer"))
    , txtCMGErrorcode(box(this, "txtCMGErrorcode"))
    , txtDLLVer(box(this, "txtDLLVer"))
    , txtCognitive(box(this, "txtCognitive"))
    , txtMotor(box(this, "txtMotor"))
    , txtAge(box(this, "txtAge"))
    , cmdClose(new QPushButton(this))
{
    setObjectName(QStringLiteral("frmCMG"));
    setWindowTitle(QStringLiteral("View CMG"));
    setModal(true);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &frmCMG::cmdClose_Click);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblCMG, 0, 0);
    layout->addWidget(txtCMG, 0, 1);
    layout->addWidget(lblCMGVer, 1, 0);
    layout->addWidget(txtCMGVer, 1, 1);
    layout->addWidget(lblCMGError, 2, 0);
    layout->addWidget(txtCMGErrorcode, 2, 1);
    layout->addWidget(lblDLLVer, 3, 0);
    layout->addWidget(txtDLLVer, 3, 1);
    layout->addWidget(lblCognitive, 0, 2);
    layout->addWidget(txtCognitive, 0, 3);
    layout->addWidget(lblMotor, 1, 2);
    layout->addWidget(txtMotor, 1, 3);
    layout->addWidget(lblAge, 2, 2);
    layout->addWidget(txtAge, 2, 3);
    layout->addWidget(cmdClose, 3, 3);
    // The layout holds the dialog at its size hint, so a longer caption widens the window and the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Key preview: the window sees the keys released on its controls first.
    cmdClose->installEventFilter(this);
    // The dialog filters its own events too, so F1 is also caught when the key event goes to the
    // window instead of the button.
    installEventFilter(this);
}

void frmCMG::showValues(const std::string& locCMG, const std::string& locCMGVer, const std::string& locCMGErrorcode,
                        const std::string& locMotor, const std::string& locCognitive, const std::string& locAge,
                        const std::string& locDLLVer)
{
    txtCMG->setText(QString::fromStdString(locCMG));
    txtCMGVer->setText(QString::fromStdString(locCMGVer));
    txtCMGErrorcode->setText(QString::fromStdString(locCMGErrorcode));
    txtMotor->setText(QString::fromStdString(locMotor));
    txtCognitive->setText(QString::fromStdString(locCognitive));
    txtAge->setText(QString::fromStdString(locAge));
    txtDLLVer->setText(QString::fromStdString(locDLLVer));
}

void frmCMG::Form_Load()
{
    // The caption comes first because it affects the size, and the size is settled before centring
    // because the position is worked out from it.
    load_form_text();
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Half the spare space goes on each side: on a screen 1920 wide starting at 0, a window
        // 400 wide lands at 760. Adding left and top keeps this right for a screen that does not
        // start at the origin. Without a primary screen the window is not moved.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

void frmCMG::load_form_text()
{
    cmdClose->setText(QString::fromStdString(resources::loadStringOr(542, "Close")));
}

void frmCMG::cmdClose_Click()
{
    accept();
}

void frmCMG::cmdClose_GotFocus()
{
    // Each caption runs straight into its value, with a comma between pairs; an age of 70 ends the
    // text as "Age:70,  OK to continue." The code itself goes through SpeakSpaced, the other
    // values are passed as they stand.
    const std::string spoken = textOf(lblCMG) + shell::SpeakSpaced(textOf(txtCMG)) + ", " + textOf(lblCMGVer) +
                               textOf(txtCMGVer) + ", " + textOf(lblCMGError) + textOf(txtCMGErrorcode) + ", " +
                               textOf(lblDLLVer) + textOf(txtDLLVer) + ", " + textOf(lblCognitive) +
                               textOf(txtCognitive) + ", " + textOf(lblMotor) + textOf(txtMotor) + ", " +
                               textOf(lblAge) + textOf(txtAge) + ", " + " OK to continue.";
    shell::SpeakItem(spoken);
}

void frmCMG::Form_KeyUp(int KeyCode)
{
    // With speech off F1 shows nothing, although the event filter still consumes the key.
    if (KeyCode == vbKeyF1 && shell::shellState().SpeechEnabled != 0) {
        shell::VelMsg(shell::GetSAPIHelpFileMsg(), shell::vbOKOnly, "");
    }
}

bool frmCMG::eventFilter(QObject* watched, QEvent* event)
{
    // A held key can send repeated releases; leaving those out gives one help message for one
    // press.
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        Form_KeyUp(vbKeyF1);
        // Consumed here, so a release on the button does not travel on to the dialog and show the
        // message twice.
        return true;
    }
    if (watched == cmdClose && event->type() == QEvent::FocusIn) {
        // The window coming back to the front gives the button no new focus: only its first
        // focus and a real move of the focus to it speak.
        const bool windowActivated = static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason;
        // The first focus speaks whatever its reason, since opening the window can itself report
        // an activation. After that an activation is silent, while focus arriving for another
        // reason speaks again.
        if (!windowActivated || !spokenOnOpen_) {
            spokenOnOpen_ = true;
            cmdClose_GotFocus();
        }
    }
    // Focus events are passed on even after speaking, so the button still takes the focus
    // normally.
    return QDialog::eventFilter(watched, event);
}

void frmCMG::showEvent(QShowEvent* event)
{
    // A show event can come more than once; the flag keeps a later one from centring the window
    // again after the user has moved it.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
        // The window may not be active yet; Qt then delivers the focus on activation, and the
        // filter speaks at that point.
        cmdClose->setFocus();
    }
    QDialog::showEvent(event);
}

} // namespace casemix
