/*
 * Shows the login window, checks that the database is in place, has the credentials validated and
 * then hands over to the management screen. Everything starts from cmdLoad_Click, reached by the
 * OK button or by Enter in the password box; leaving by the exit button or by closing the window
 * ends the program. The window is created once, held in the shell state and reused after a
 * log-off, so its captions and fields carry over unless they are reset. An event filter speaks a
 * prompt for the control that takes the focus.
 */
#include "shell/pickmodule.h"

#include "shell/Settings.h"
#include "shell/ShellState.h"
#include "shell/TARVOgeneral.h"
#include "shell/WindowSupport.h"
#include "shell/basBrenlow.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/dao/Database.h"
#include "platform/ui/PasswordEcho.h"
#include "platform/win/Folders.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

// Frame3D1 is the parent of the input controls, so it has to be declared, and therefore created,
// before them.
pickmodule::pickmodule(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint)
    , Picture1(new QLabel(this))
    , Label1(new QLabel(QString::fromLatin1(ProductTitle), this))
    , lblVersion(new QLabel(this))
    , Frame3D1(new QFrame(this))
    , lblUserName(new QLabel(Frame3D1))
    , txtUserName(new QLineEdit(Frame3D1))
    , lblPassword(new QLabel(Frame3D1))
    , txtPassword(new QLineEdit(Frame3D1))
    , cmdLoad(new QPushButton(Frame3D1))
    , cmdExit(new QPushButton(Frame3D1))
    , chkspeak(new QCheckBox(QStringLiteral("Visually Impaired: Turn on speaking feature"), Frame3D1))
{
    setObjectName(QStringLiteral("pickmodule"));
    setWindowTitle(QStringLiteral("QUILLET Login"));
    const struct {
        QWidget* widget;
        const char* name;
    } names[] = {{Picture1, "Picture1"},       {Label1, "Label1"},           {lblVersion, "lblVersion"},
                 {Frame3D1, "Frame3D1"},       {lblUserName, "lblUserName"}, {txtUserName, "txtUserName"},
                 {lblPassword, "lblPassword"}, {txtPassword, "txtPassword"}, {cmdLoad, "cmdLoad"},
                 {cmdExit, "cmdExit"},         {chkspeak, "chkspeak"}};
    for (const auto& entry : names) {
        entry.widget->setObjectName(QString::fromLatin1(entry.name));
    }

    QFont title = Label1->font();
    title.setPointSizeF(title.pointSizeF() * 2);
    title.setBold(true);
    Label1->setFont(title);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Picture1->setPixmap(productPicture());
    Frame3D1->setFrameShape(QFrame::StyledPanel);
    Frame3D1->setFrameShadow(QFrame::Raised);
    platform::ui::echoAsStars(*txtPassword);
    lblUserName->setBuddy(txtUserName);
    lblPassword->setBuddy(txtPassword);

    auto* fields = new QGridLayout(Frame3D1);
    fields->addWidget(lblUserName, 0, 0);
    fields->addWidget(txtUserName, 0, 1);
    fields->addWidget(cmdLoad, 0, 2);
    fields->addWidget(lblPassword, 1, 0);
    fields->addWidget(txtPassword, 1, 1);
    fields->addWidget(cmdExit, 1, 2);
    fields->addWidget(chkspeak, 2, 0, 1, 3);

    auto* heading = new QHBoxLayout;
    heading->addWidget(Picture1);
    heading->addWidget(Label1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(lblVersion);
    layout->addWidget(Frame3D1);

    // The order is set explicitly because creation order would put the speech box in the same
    // chain only by chance of declaration; users who rely on the keyboard go from name to
    // password, OK, exit and speech.
    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, cmdLoad);
    setTabOrder(cmdLoad, cmdExit);
    setTabOrder(cmdExit, chkspeak);

    for (QWidget* control : std::initializer_list<QWidget*>{txtUserName, txtPassword, cmdLoad, cmdExit, chkspeak}) {
        control->installEventFilter(this);
    }
    connect(cmdLoad, &QPushButton::clicked, this, &pickmodule::cmdLoad_Click);
    connect(cmdExit, &QPushButton::clicked, this, &pickmodule::cmdExit_Click);
    connect(chkspeak, &QCheckBox::clicked, this, &pickmodule::chkspeak_Click);
    // Enter in the password box does the same as OK, which the spoken password prompt relies on.
    connect(txtPassword, &QLineEdit::returnPressed, this, &pickmodule::cmdLoad_Click);

    Form_Load();
}

// Runs once, from the constructor. A caption changed later, such as the one set by
// prepareForChangeOfUser, therefore stays for the life of the window.
void pickmodule::Form_Load()
{
    ShellState& state = shellState();
    cmdExit->setText(captionText(764, "Exit"));
    cmdLoad->setText(captionText(627, "OK"));
    lblUserName->setText(captionText(655, "User ID:"));
    lblPassword->setText(captionText(657, "Password:"));
    lblVersion->setText(QStringLiteral("Version ") + QString::fromStdString(state.MySession->SoftwareVersion));
    // Without a voice the speaking feature cannot be offered, so its box is hidden.
    chkspeak->setVisible(state.SpeechVoice != nullptr);
    get_parameter_from_ini(0, "SAPI");
    // Read after the SAPI setting has been looked up; keep that order. setChecked does not emit
    // clicked, so nothing is spoken or written back to the ini file here.
    chkspeak->setChecked(state.SpeechEnabled != 0);
    // The captions and the hidden box affect the size, and CenterForm works from the size, so the
    // window is fitted first and placed second.
    adjustSize();
    CenterForm(*this);
}

void pickmodule::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done at each showing, so a reused window also starts at the user name and not at the control
    // last used.
    txtUserName->setFocus();
}

void pickmodule::prepareForChangeOfUser()
{
    // Only the caption changes; the button keeps its handler.
    cmdExit->setText(QStringLiteral("Cancel"));
    txtUserName->clear();
    txtPassword->clear();
}

void pickmodule::speakFocusPrompt(QObject* control)
{
    if (control == txtUserName) {
        // "ID" is split into "I D" so that the voice spells it out: the fallback label "User ID:"
        // is spoken as "User I D:".
        SpeakItem("Enter " + replaceAll(lblUserName->text().toStdString(), "ID", "I D") + ", " +
                  replaceAll(Label1->text().toStdString(), "Tarvo", "tarvo") + ", " + lblVersion->text().toStdString() +
                  ", software produced by Ostrel");
    } else if (control == txtPassword) {
        SpeakItem("Enter " + lblPassword->text().toStdString() + " and press enter key to continue");
    } else if (control == cmdLoad || control == cmdExit) {
        // The cast holds because both controls compared in this branch are push buttons.
        SpeakItem(withoutAmpersands(static_cast<QPushButton*>(control)->text()));
    } else if (control == chkspeak) {
        Speak_Entry_Item2(2, chkspeak->isChecked() ? "1" : "0", chkspeak->text().toStdString());
    }
}

bool pickmodule::eventFilter(QObject* watched, QEvent* event)
{
    // A focus event is spoken and still passed on, since the control needs it to show its cursor
    // or focus frame. An event claimed by speechHelpKey stops here.
    if (event->type() == QEvent::FocusIn) {
        speakFocusPrompt(watched);
    } else if (speechHelpKey(*event)) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void pickmodule::chkspeak_Click()
{
    const bool checked = chkspeak->isChecked();
    // Set before Speak is called, so the announcement is made under the new setting. On is held as
    // -1 and off as 0, and Form_Load tests for non-zero.
    shellState().SpeechEnabled = checked ? -1 : 0;
    Speak(chkspeak->text().toStdString() +
          (checked ? " is checked. press space bar to uncheck" : " is unchecked. press space bar to check"));
    get_parameter_from_ini(1, "");
    // A failed write is reported but not undone: the choice still holds for this session.
    if (!writeIniSetting("SAPI", checked ? "YES" : "NO")) {
        VelMsg("Error writing to the KESH.INI File.", vbCritical, "");
    }
}

void pickmodule::cmdLoad_Click()
{
    try {
        ShellState& state = shellState();
        const std::string userId = txtUserName->text().toStdString();
        const std::string password = txtPassword->text().toStdString();
        // Trimming serves only this test for blank input; validate_login receives both values
        // exactly as typed.
        if (trimBlanks(userId).empty()) {
            VelMsg("Please enter a user name.", vbCritical, "");
            txtUserName->setFocus();
            return;
        }
        if (trimBlanks(password).empty()) {
            VelMsg("Please enter a password.", vbCritical, "");
            txtPassword->setFocus();
            return;
        }
        const std::string dataStore = QualifyPath(state.MySession->datastorepath);
        // The configured folder comes first, the program's own folder second. If neither holds the
        // database the program is ended; if only the second does, the user has to agree to use it.
        if (!fileexists(dataStore + "KESH.MDB")) {
            const std::string appPath = QualifyPath(state.AppPath);
            if (!fileexists(appPath + "KESH.MDB")) {
                VelMsg("The KESH database could not be found in the specified path  (" + dataStore +
                           "kesh.mdb) or the application path.",
                       vbCritical, "");
                endProgramOnFailure("Pickmodl.cmdLoad_Click", platform::dao::errors::fileNotFound,
                                    "Not found: " + dataStore + "kesh.mdb, nor in the application path.");
                // Keeps the login from continuing should the call above come back.
                return;
            }
            if (VelYesNoMsg("The KESH database could not be found in the specified path  (" + dataStore +
                                "kesh.mdb) but was located in the application path.  Use the application path instead?",
                            vbYesNo + vbQuestion, "Warning") != vbYes) {
                endProgramOnFailure("Pickmodl.cmdLoad_Click", platform::dao::errors::fileNotFound,
                                    "Not found: " + dataStore + "kesh.mdb; the application path was not to be used.");
                return;
            }
            // Only the KESH row: the other studies keep their folders.
            RunWithLockRetry(DatabaseLockedPrompt, "Sub", "Pickmodl.cmdLoad_Click", [&] {
                platform::dao::Database registry =
                    platform::dao::OpenDatabase(platform::win::resolveFileName(appPath + "FILES.MDB"));
                registry.Execute("UPDATE sampreas SET datastorpath = '' WHERE studyname = ?",
                                 {platform::dao::Variant("KESH")}, platform::dao::dbFailOnError);
                registry.Close();
            });
            // Set only after the registry update has come back without an exception, so a failed
            // update leaves the session on its old folder.
            state.MySession->datastorepath = appPath;
        }
        if (!validate_login(state.MySession->datastorepath, userId, password)) {
            // The window stays open and this method leaves both boxes filled, so the user can
            // correct the entry and try again.
            return;
        }
        // Hiding the last visible window does not end the application, because main() turns off
        // quitting on the last window closed.
        hide();
        show_management_screen();
    } catch (const std::exception& failure) {
        // Exceptions are stopped here because this method runs as a Qt slot, and Qt does not
        // support exceptions passing through its event loop.
        report_error("Sub", "Pickmodl.cmdLoad_Click", errorNumberOf(failure), failure.what());
    }
}

void pickmodule::cmdExit_Click()
{
    // Exit, and Cancel after a log-off alike, end the program: the previous user stays logged off.
    endProgram();
}

void pickmodule::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Ending the program can itself close this window; the flag keeps that from starting the
    // ending a second time.
    if (!shellState().ProgramEnded) {
        cmdExit_Click();
    }
}

// The shell state owns the window, so the reference is good only until that state is reset. The
// cast is unchecked: anything else that fills this member must store a pickmodule.
pickmodule& loginWindow()
{
    ShellState& state = shellState();
    if (!state.pickmodule) {
        state.pickmodule = std::make_unique<pickmodule>();
    }
    return static_cast<pickmodule&>(*state.pickmodule);
}

} // namespace shell
