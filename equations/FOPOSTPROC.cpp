/*
 * Shows collected warning lines in a modal dialog and lets the user print them, go on or return to
 * data entry. Show_Warnings_Window selects the first row, runs the dialog and then reads
 * ret_from_fopostproc, which the two closing buttons set before they accept. A change of row runs
 * list1_Click, which fills the text box and hands a description of the line to speech. One event
 * filter, installed on the window and its child widgets, handles spoken focus, Enter on buttons
 * and F1.
 */
#include "equations/FOPOSTPROC.h"

#include "equations/WarningsPrinter.h"

#include "shell/ShellState.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/help/Help.h"

#include <QGuiApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace equations {

namespace {

constexpr const char* ScrollHint = " Scroll up or down to select an error/warning.";

// The pointer as the user sees it when nothing is busy, whatever was pushed before.
void restoreDefaultPointer()
{
    // Override pointers form a stack, and restoring once would only uncover the one pushed before.
    // The loop goes on until the stack is empty.
    while (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
}

bool speechOn()
{
    // Only -1 counts as on; zero and every other value count as off.
    return shell::shellState().SpeechEnabled == -1;
}

QPushButton* button(const char* caption, const char* name, QWidget* parent)
{
    auto* created = new QPushButton(QString::fromLatin1(caption), parent);
    created->setObjectName(QString::fromLatin1(name));
    // No button answers Enter pressed elsewhere in the window: Enter on a line must not go on.
    created->setAutoDefault(false);
    return created;
}

} // namespace

// The controls get this window as their parent, so Qt deletes them with it and the raw pointers
// need no cleanup. The window flags ask for a title bar without a close button, but Escape still
// ends the dialog through reject(), which leaves ret_from_fopostproc as it was.
FOPOSTPROC::FOPOSTPROC(Edition edition, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , edition_(edition)
    , Label2(new QLabel(
          QStringLiteral(
              "Errors/Warnings: (click on an item in the list where the entire error/warning is not visible):"),
          this))
    , list1_(new QListWidget(this))
    , Label3(new QLabel(QStringLiteral("Error/Warning Description:"), this))
    , Mh3dText1(new QPlainTextEdit(this))
    , Command1(button("Print Warnings", "Command1", this))
    , MhCommand3_(button("Continue", "MhCommand3", this))
    , MhCommand1_(button("Return to Data Entry", "MhCommand1", this))
    , printer_(std::make_unique<DefaultPrinter>())
{
    setObjectName(QStringLiteral("FOPOSTPROC"));
    setWindowTitle(QStringLiteral("View Post Processor Warnings"));
    QFont designed = font();
    designed.setBold(true);
    designed.setPointSizeF(7.8);
    setFont(designed);

    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    list1_->setObjectName(QStringLiteral("list1"));
    Label3->setObjectName(QStringLiteral("Label3"));
    Mh3dText1->setObjectName(QStringLiteral("Mh3dText1"));
    Mh3dText1->setReadOnly(true);
    Mh3dText1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Mh3dText1->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* each : {Command1, MhCommand3_, MhCommand1_}) {
        buttons->addWidget(each);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addWidget(list1_, 1);
    layout->addWidget(Label3);
    layout->addWidget(Mh3dText1);
    layout->addLayout(buttons);
    // The designed size, 6624 by 4944 twips.
    setFixedSize(442, 330);

    // This signal fires for keyboard, mouse and setCurrentRow alike, but not for a click on the
    // row that is already current.
    connect(list1_, &QListWidget::currentRowChanged, this, &FOPOSTPROC::list1_Click);
    connect(Command1, &QPushButton::clicked, this, &FOPOSTPROC::Command1_Click);
    connect(MhCommand3_, &QPushButton::clicked, this, &FOPOSTPROC::MhCommand3_Click);
    connect(MhCommand1_, &QPushButton::clicked, this, &FOPOSTPROC::MhCommand1_Click);
    // Key preview: the window sees every key before the control with the focus.
    installEventFilter(this);
    // This reaches only the widgets that exist now. A control added later needs its own
    // installEventFilter call, or its keys and focus changes go unseen here.
    for (QWidget* control : findChildren<QWidget*>()) {
        control->installEventFilter(this);
    }

    shell::CenterForm(*this);
    if (edition_ == Edition::Lookup) {
        setWindowTitle(QStringLiteral("Assessment Validation Errors and Warnings"));
        restoreDefaultPointer();
    } else {
        // Speech is looked up once, here; switching it while the window is open does not show or
        // hide the button.
        Command1->setVisible(!speechOn());
    }
    list1_->setFocus();
}

FOPOSTPROC::~FOPOSTPROC() = default;

void FOPOSTPROC::setHelpContext(const std::string& helpFile, std::int32_t contextId)
{
    helpFile_ = helpFile;
    helpContextId_ = contextId;
}

// Takes ownership and destroys the printer held before. Command1_Click uses the pointer without
// testing it, so it must not be null.
void FOPOSTPROC::setPrinter(std::unique_ptr<WarningsPrinter> printer)
{
    printer_ = std::move(printer);
}

std::vector<std::string> FOPOSTPROC::lines() const
{
    std::vector<std::string> all;
    all.reserve(static_cast<std::size_t>(list1_->count()));
    for (int row = 0; row < list1_->count(); ++row) {
        all.push_back(list1_->item(row)->text().toStdString());
    }
    return all;
}

std::string FOPOSTPROC::spokenDescription() const
{
    if (list1_->count() == 0) {
        return "No errors to select";
    }
    const int row = list1_->currentRow();
    if (row < 0) {
        return std::string(" No errors/warnings selected.") + ScrollHint;
    }
    const std::string line = list1_->item(row)->text().toStdString();
    // A first line containing "Errors/Warnings" is taken for a heading, so the listener is only
    // told to scroll down. The same words in a later row are read like any other line.
    if (row == 0 && line.find("Errors/Warnings") != std::string::npos) {
        return line + ". Scroll down to describe error/warning.";
    }
    return " " + line + ". " + ScrollHint;
}

void FOPOSTPROC::list1_Click()
{
    const QListWidgetItem* selected = list1_->currentItem();
    // No item is current when the selection is lost, for example after the list is cleared; the
    // text box is then emptied.
    Mh3dText1->setPlainText(selected != nullptr ? selected->text() : QString());
    speak(spokenDescription());
}

void FOPOSTPROC::Command1_Click()
{
    // The error text is kept until the pointer is restored, so the message box does not open under
    // the wait cursor.
    std::string failure;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        printer_->printLines(lines());
    } catch (const std::exception& error) {
        failure = error.what();
    }
    restoreDefaultPointer();
    if (!failure.empty()) {
        shell::VelMsg("Could not print:" + failure, shell::vbOKOnly, "");
    }
}

void FOPOSTPROC::MhCommand3_Click()
{
    ret_from_fopostproc = true;
    accept();
}

void FOPOSTPROC::MhCommand1_Click()
{
    // Both closing buttons call accept(), so the result of exec() cannot tell them apart. Only
    // this flag can, and it must be set before the dialog ends.
    ret_from_fopostproc = false;
    accept();
}

void FOPOSTPROC::speak(const std::string& text) const
{
    if (edition_ == Edition::DataEntry) {
        shell::SpeakItem(text);
    }
}

void FOPOSTPROC::showHelpTopic()
{
    if (!helpFile_.empty()) {
        // A help file that cannot be shown is no reason to bother the user here.
        static_cast<void>(platform::help::showContext(this, helpFile_, helpContextId_));
    }
}

bool FOPOSTPROC::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == list1_) {
            speak(spokenDescription());
        } else if (auto* pressed = qobject_cast<QPushButton*>(watched)) {
            // The "&" in a caption only marks its shortcut letter and is taken out so that it is
            // not spoken.
            speak(pressed->text().remove(u'&').toStdString());
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* focused = qobject_cast<QPushButton*>(watched);
        // Enter on a button presses it, as Space does.
        if (focused != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            focused->click();
            // Consuming the key keeps the button and the dialog from handling the same Enter
            // again.
            return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        // Taken by the first control that sees it, so the window does not act on it twice.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            // With speech off, F1 opens the help topic in both editions. With speech on, the data
            // entry edition shows a message and the lookup edition does nothing, yet the key is
            // consumed in each case.
            if (!speechOn()) {
                showHelpTopic();
            } else if (edition_ == Edition::DataEntry) {
                shell::VelMsg(shell::GetSAPIHelpFileMsg(), shell::vbOKOnly, "");
            }
            return true;
        }
        break;
    default:
        break;
    }
    // Focus events come through here after being spoken, so the control still receives its focus.
    return QDialog::eventFilter(watched, event);
}

bool Show_Warnings_Window(std::unique_ptr<FOPOSTPROC>& window)
{
    restoreDefaultPointer();
    bool returnToDataEntry = false;
    if (window != nullptr && window->list1().count() > 0) {
        // Starting from true makes a window closed with Escape count as going on.
        window->ret_from_fopostproc = true;
        // Moving to a row that was not current fires currentRowChanged, so the text box is filled
        // before the window appears.
        window->list1().setCurrentRow(0);
        window->exec();
        // The flag has to be read before reset() destroys the window. The caller's pointer is null
        // afterwards, and references taken from list1() are no longer valid.
        returnToDataEntry = !window->ret_from_fopostproc;
    }
    window.reset();
    return returnToDataEntry;
}

} // namespace equations
