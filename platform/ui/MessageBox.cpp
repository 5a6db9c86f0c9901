/*
 * Turns a request for a message or input box into an answer, either from an installed Responder or
 * from a modal Qt dialog. The style-number overload of show splits the number and calls the other
 * overload, which packs the parts into a ShownBox; inputBox fills the same structure. Both then
 * look at the process-wide slot first, so an installed responder is asked even without a
 * QApplication. With an empty slot the Qt dialogs take over. The list from buttonsOf decides which
 * buttons are added, which one is the default and how the clicked button becomes an Answer again.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/Responder.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::ui {

namespace {

// A string_view need not end in a zero byte, so the length is passed along with the pointer.
QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The buttons of each set in their classic order, which the default button counts in.
std::vector<Answer> buttonsOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return {Answer::Ok};
    case Buttons::OkCancel:
        return {Answer::Ok, Answer::Cancel};
    case Buttons::AbortRetryIgnore:
        return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel:
        return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo:
        return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel:
        return {Answer::Retry, Answer::Cancel};
    }
    return {Answer::Ok};
}

QMessageBox::StandardButton standardButton(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Abort:
        return QMessageBox::Abort;
    case Answer::Retry:
        return QMessageBox::Retry;
    case Answer::Ignore:
        return QMessageBox::Ignore;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// A plain QCoreApplication cannot carry widgets, so the cast fails for it, just as it gives null
// when no application object exists.
bool canShowWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

Answer showMessageBox(const ShownBox& request)
{
    const std::vector<Answer> order = buttonsOf(request.buttons);
    if (!canShowWidgets()) {
        return closeAnswer(request.buttons);
    }
    QMessageBox box(messageIcon(request.icon), toQString(request.title), toQString(request.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    for (const Answer answer : order) {
        box.addButton(standardButton(answer));
    }
    // The default button's value divided by 256 is an index into the order: Second (256) gives 1,
    // which is No for YesNo. An index past the set falls back to the first button, so Third (512)
    // on OkCancel gives 2, which is not below the size 2, and selects OK.
    const std::size_t defaultIndex = static_cast<std::size_t>(request.defaultButton) / 256;
    box.setDefaultButton(standardButton(order[defaultIndex < order.size() ? defaultIndex : 0]));
    // The button must already be in the box to be found here. Naming it keeps Escape in line with
    // closeAnswer instead of leaving the choice to Qt's button roles.
    box.setEscapeButton(box.button(standardButton(closeAnswer(request.buttons))));
    box.exec();

    // This is null when the box ended without a button; the loop then matches nothing and
    // closeAnswer decides.
    QAbstractButton* clicked = box.clickedButton();
    for (const Answer answer : order) {
        if (clicked != nullptr && clicked == box.button(standardButton(answer))) {
            return answer;
        }
    }
    return closeAnswer(request.buttons);
}

std::optional<std::string> showInputBox(const ShownBox& request)
{
    if (!canShowWidgets()) {
        return std::nullopt;
    }
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(toQString(request.title));
    dialog.setLabelText(toQString(request.text));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(toQString(request.defaultText));
    // An accepted but empty line comes back as an empty string, which callers can tell apart from
    // the nullopt of a dismissed dialog.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue().toStdString();
}

} // namespace

namespace detail {

// One slot per process, even when this library is linked into several shared libraries of the
// program: a default-visibility static of an inline function is unified by the dynamic linker.
[[gnu::visibility("default")]] inline Responder*& installedSlot()
{
    static Responder* installed = nullptr;
    return installed;
}

Responder* install(Responder* responder)
{
    return std::exchange(installedSlot(), responder);
}

} // namespace detail

// Each part sits in its own hexadecimal digit: 291 is 0x123, so 3 gives YesNoCancel, 0x20 gives
// Question and 0x100 gives Second. Button values 6 to 15 name no set and leave OK.
MessageBoxStyle splitStyle(int style)
{
    MessageBoxStyle parts;
    const int buttons = style & 0x0F;
    if (buttons <= static_cast<int>(Buttons::RetryCancel)) {
        parts.buttons = static_cast<Buttons>(buttons);
    }
    const int icon = style & 0xF0;
    // The icon values are alternatives, not flags that combine: 80 (16 + 64) matches none of them
    // and leaves Icon::None.
    if (icon == 16 || icon == 32 || icon == 48 || icon == 64) {
        parts.icon = static_cast<Icon>(icon);
    }
    const int defaultButton = style & 0xF00;
    if (defaultButton == 256 || defaultButton == 512) {
        parts.defaultButton = static_cast<DefaultButton>(defaultButton);
    }
    return parts;
}

bool hasButton(Buttons buttons, Answer answer)
{
    const std::vector<Answer> order = buttonsOf(buttons);
    return std::find(order.begin(), order.end(), answer) != order.end();
}

Answer closeAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::AbortRetryIgnore:
        return Answer::Ignore;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        return Answer::Cancel;
    }
    return Answer::Cancel;
}

Answer show(std::string_view title, std::string_view text, Buttons buttons, Icon icon, DefaultButton defaultButton)
{
    const ShownBox box{ShownBox::Kind::Message, std::string(title), std::string(text), buttons, icon, defaultButton, {}};
    if (Responder* responder = detail::installedSlot()) {
        return responder->respond(box);
    }
    return showMessageBox(box);
}

Answer show(std::string_view title, std::string_view text, int style)
{
    const MessageBoxStyle parts = splitStyle(style);
    return show(title, text, parts.buttons, parts.icon, parts.defaultButton);
}

std::optional<std::string> inputBox(std::string_view prompt, std::string_view title, std::string_view defaultText)
{
    ShownBox box;
    box.kind = ShownBox::Kind::Input;
    box.title = std::string(title);
    box.text = std::string(prompt);
    box.buttons = Buttons::OkCancel;
    box.defaultText = std::string(defaultText);
    if (Responder* responder = detail::installedSlot()) {
        return responder->respondInput(box);
    }
    return showInputBox(box);
}

} // namespace platform::ui
