/*
 * Routes the Qt events of the data entry controls to the dictionary field behind them. Controls
 * are tied to fields by tag: the event filter finds the watched control, fieldOf() looks its tag
 * up in colVariables, and change() hands the edit to that field with an action number. Three
 * members carry state between events: PendingKeyIndex from key press to release, leaveRefused_
 * from a refused leave to the next right click, and the menu's tag from opening to the chosen
 * entry. With speech on, prompt() reads the control out after focus and edits. The dasmain methods
 * at the end forward to the FieldEvents object.
 */
#include "dataentry/dasmainFields.h"

#include "dataentry/KORLADELookups.h"
#include "dataentry/SessionFieldRules.h"
#include "dataentry/ValueDisplay.h"
#include "dataentry/dasmain.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/ModuleVariable.h"
#include "dictionary/clsSuperObject.h"

#include "equations/basEquation.h"

#include "shell/ShellState.h"
#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/ui/Beep.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>

#include <exception>
#include <fstream>
#include <utility>

namespace dataentry {

namespace ui = platform::ui;
using dictionary::clsSuperObject;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

// These are Windows virtual key codes, to be compared with the result of ui::windowsKeyCode and
// not with Qt::Key values. 191 is the slash key of a US keyboard, so it means a question mark only
// together with Shift, which keyUp() tests separately.
constexpr int keyF1 = 112;
constexpr int keyShift = 16;
constexpr int keyQuestion = 191;

// Counts the two line-end characters of each imported line too. It bounds both the file alone and
// the file added to what the box already holds.
constexpr std::int64_t importLimit = 32000;

// The flag is compared with -1 exactly, so another non-zero value such as 1 counts as off.
bool speechOn()
{
    return shell::shellState().SpeechEnabled == -1;
}

bool viewOnlyCase()
{
    return dataEntryState().gl_view_only != 0;
}

std::int16_t indexOf(const QWidget& member)
{
    return static_cast<std::int16_t>(ui::controlIndex(member));
}

// The text of a box as its field reads it.
std::string boxText(const QWidget& member)
{
    if (const auto* mask = qobject_cast<const ui::MaskedEdit*>(&member)) {
        return mask->enteredText().toStdString();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&member)) {
        return combo->currentText().toStdString();
    }
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&member)) {
        return text->toPlainText().toStdString();
    }
    // Lists, buttons and labels have no typed text and read as empty.
    return {};
}

// The help of a field offering nothing else, shown at once for the screen now shown.
void showFieldHelp(dasmain& window, const std::string& fieldname)
{
    share_dataentry& s = dataEntryState();
    try {
        std::string text;
        KORLADELookups().ViewHelp2(fieldname, 0, s.DAO_RS.at(0), text, s.SessionAppPath, s.goptions->help_general_file,
                                   std::to_string(s.goptions->hlpid_viewtext), s.goptions, window.gfcGetCurrentForm());
    } catch (const std::exception&) {
        // No help.
    }
}

} // namespace

// The window becomes the Qt parent of this object. Each control array gets a handler that passes a
// loaded member to watch() with its kind, because the widget class alone does not tell Combo from
// Combo1 or SListBox from MListBox.
FieldEvents::FieldEvents(dasmain& window) : QObject(&window), window_(window)
{
    dictionary::FieldControlArrays& a = window_.controls();
    a.MaskBox.setLoadedHandler([this](ui::MaskedEdit& m, int) { watch(m, Kind::MaskBox); });
    a.TextBox.setLoadedHandler([this](QPlainTextEdit& m, int) { watch(m, Kind::TextBox); });
    a.Combo.setLoadedHandler([this](QComboBox& m, int) { watch(m, Kind::Combo); });
    a.Combo1.setLoadedHandler([this](QComboBox& m, int) { watch(m, Kind::Combo1); });
    a.SListBox.setLoadedHandler([this](QListWidget& m, int) { watch(m, Kind::SListBox); });
    a.MListBox.setLoadedHandler([this](QListWidget& m, int) { watch(m, Kind::MListBox); });
    a.CheckBox.setLoadedHandler([this](ui::WrappedCheckBox& m, int) { watch(m, Kind::CheckBox); });
    a.Radio.setLoadedHandler([this](ui::WrappedRadioButton& m, int) { watch(m, Kind::Radio); });
    a.Button.setLoadedHandler([this](QPushButton& m, int) { watch(m, Kind::Button); });
    a.Frame.setLoadedHandler([this](QGroupBox& m, int) { watch(m, Kind::Frame); });
    a.Label.setLoadedHandler([this](QLabel& m, int) { watch(m, Kind::Label); });
    buildMenu();
}

// Prepares one control: the kind is stored on the widget as a property for memberOf() to read
// back, the event filter goes on, and the signals that stand for a user's choice are connected.
// Text boxes and lists report their edits through key and mouse events instead.
void FieldEvents::watch(QWidget& member, Kind kind)
{
    member.setProperty("fieldEventKind", static_cast<int>(kind));
    member.installEventFilter(this);
    if (auto* list = qobject_cast<QListWidget*>(&member)) {
        // Qt delivers the mouse events of a scroll area to its viewport, so a filter on the list
        // alone would miss the clicks. The same holds for the text box below.
        list->viewport()->installEventFilter(this);
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(&member)) {
        text->viewport()->installEventFilter(this);
    }
    QWidget* target = &member;
    switch (kind) {
    case Kind::CheckBox:
        // The clicked signal is not sent when code sets the check state. Code that ticks a box
        // itself, as mouseDown() does for UTD, has to call change() too.
        connect(static_cast<QCheckBox*>(target), &QCheckBox::clicked, this, [this, target] {
            change(*target, 1);
        });
        break;
    case Kind::Radio:
        connect(static_cast<QRadioButton*>(target), &QRadioButton::clicked, this, [this, target] {
            change(*target, 2);
        });
        break;
    case Kind::Button:
        connect(static_cast<QPushButton*>(target), &QPushButton::clicked, this, [this, target] {
            buttonClick(*target);
        });
        break;
    case Kind::Combo:
    case Kind::Combo1: {
        auto* combo = static_cast<QComboBox*>(target);
        // The activated signal comes from a user's choice, even when the same item is picked
        // again, and not from filling the list in code. Combo reports action 5, the same as typed
        // text, while Combo1 reports 3, the same as a list row.
        connect(combo, &QComboBox::activated, this, [this, target, kind](int item) {
            if (item < 0) {
                return;
            }
            makeCurrent(*target);
            change(*target, kind == Kind::Combo ? 5 : 3);
            prompt(kind, *target, true);
        });
        if (combo->lineEdit() != nullptr) {
            combo->lineEdit()->installEventFilter(this);
        }
        break;
    }
    default:
        break;
    }
}

// Finds the control an event belongs to by testing the watched object and then its parent. That is
// enough for a viewport, whose parent is the list or text box, and for a combo's line edit, whose
// parent is the combo. The kind is written only when a control is found.
QWidget* FieldEvents::memberOf(QObject* watched, Kind& kind) const
{
    QObject* candidate = watched;
    for (int up = 0; up < 2 && candidate != nullptr; ++up) {
        const QVariant property = candidate->property("fieldEventKind");
        if (property.isValid()) {
            kind = static_cast<Kind>(property.toInt());
            return qobject_cast<QWidget*>(candidate);
        }
        candidate = candidate->parent();
    }
    return nullptr;
}

// Returns null for a control without a tag or with a tag that colVariables does not hold, so
// callers must test the result. The controls of one field share its tag, and the control's index
// tells them apart.
std::shared_ptr<clsSuperObject> FieldEvents::fieldOf(const QWidget& member) const
{
    const share_dataentry& s = dataEntryState();
    const std::string tag = ui::controlTag(member).toStdString();
    if (!s.colVariables || tag.empty() || !s.colVariables->Exists(tag)) {
        return nullptr;
    }
    return s.colVariables->Item(tag).objectAs<clsSuperObject>();
}

// Covers the three kinds that set PendingKeyIndex. The existence test keeps an index remembered
// from an earlier key from reaching a member that has since been unloaded.
QWidget* FieldEvents::arrayMember(Kind kind, int index) const
{
    dictionary::FieldControlArrays& a = window_.controls();
    auto at = [index](auto& array) -> QWidget* { return array.exists(index) ? &array[index] : nullptr; };
    switch (kind) {
    case Kind::MaskBox:
        return at(a.MaskBox);
    case Kind::TextBox:
        return at(a.TextBox);
    case Kind::Combo:
        return at(a.Combo);
    default:
        return nullptr;
    }
}

// pubCurrFieldName is what leaveFirst() later treats as the field being left, so handlers set it
// when the user starts working in a control.
void FieldEvents::makeCurrent(const QWidget& member)
{
    window_.pubCurrFieldName = ui::controlTag(member).toStdString();
}

// The action number tells the field what happened: 1 check box, 2 radio button, 3 list row or
// Combo1 item, 5 typed or picked text, 6 button or clear, 7 UTD, 8 dropped text. cTag carries the
// dropped text and is empty in the other calls here.
void FieldEvents::change(QWidget& member, std::int16_t action, int keyCode, int shift, const std::string& cTag)
{
    try {
        const auto field = fieldOf(member);
        if (!field) {
            return;
        }
        share_dataentry& s = dataEntryState();
        bool runEnabled = false;
        field->changed(indexOf(member), action, runEnabled, cTag, static_cast<std::int16_t>(keyCode),
                       static_cast<std::int16_t>(shift), s.colVariables.get());
        // The field raises runEnabled when its new value affects which controls are enabled, so
        // the whole window is gone through only on request.
        if (runEnabled) {
            window_.EnableObjects();
        }
    } catch (const std::exception&) {
        // The next step of the handler.
    }
}

// Returning true keeps the event from the control, false lets it through. Focus and key events
// count only when they come from the control itself, while mouse events are also taken from its
// viewport or line edit.
bool FieldEvents::eventFilter(QObject* watched, QEvent* event)
{
    Kind kind = Kind::Label;
    QWidget* member = memberOf(watched, kind);
    if (member == nullptr) {
        return false;
    }
    const bool self = watched == member;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (self) {
            gotFocus(kind, *member);
        }
        return false;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A message box or a pop-up over the window leaves the focus where it is; a focus that
        // goes nowhere (a control unloaded with the screen) leaves no field either.
        if (self && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            QApplication::focusWidget() != nullptr) {
            leave(kind, *member);
        }
        return false;
    }
    case QEvent::KeyPress:
        return self && keyDown(kind, *member, *static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        // A held key sends repeated releases. Skipping them reports the edit once, when the key
        // really comes up.
        if (self && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            keyUp(kind, *member, *static_cast<QKeyEvent*>(event));
        }
        return false;
    case QEvent::MouseButtonPress:
        return mouseDown(kind, *member, *static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease: {
        // The control takes the release first, so that what it changes is read afterwards.
        const QPointer<QObject> target = watched;
        const QPointer<QWidget> shown = member;
        // With the filter still on, sendEvent would come straight back into this branch and
        // recurse without end. The guarded pointers are needed because a click may destroy the
        // control while it handles the release; then neither the filter nor mouseUp() may touch
        // it.
        watched->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        if (target) {
            target->installEventFilter(this);
        }
        if (shown) {
            mouseUp(kind, *shown, *static_cast<QMouseEvent*>(event));
        }
        // The control has already had this release, so letting it through would deliver it twice.
        return true;
    }
    case QEvent::Drop:
        if (kind == Kind::Combo || kind == Kind::MaskBox) {
            auto* dropped = static_cast<QDropEvent*>(event);
            dropped->acceptProposedAction();
            drop(*member, dropped->mimeData() != nullptr ? dropped->mimeData()->text().toStdString() : std::string());
            // The control does not insert the text itself; the field receives it through change()
            // with action 8.
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Only the kinds that take typed text become current on focus alone. The others become current on
// a click or a key, so merely tabbing onto a check box leaves pubCurrFieldName at the earlier
// field.
void FieldEvents::gotFocus(Kind kind, QWidget& member)
{
    if (kind == Kind::TextBox || kind == Kind::MaskBox || kind == Kind::Combo) {
        makeCurrent(member);
    }
    prompt(kind, member, false);
}

// Runs the leave checks of a field once the focus has really moved to another one. The steps are
// caught separately, so a failing check does not stop the derived fields or the screen top from
// being refreshed.
void FieldEvents::leave(Kind kind, QWidget& member)
{
    const bool guarded = kind == Kind::TextBox || kind == Kind::MaskBox || kind == Kind::Combo;
    QWidget* now = QApplication::focusWidget();
    // A key has gone down but not yet come up, so the field has not seen its edit. If the focus
    // has moved to a control with another index, it goes back to the pending one and the leave is
    // dropped; the key release then reports the edit in the right place.
    if (guarded && PendingKeyIndex != -1 && now != nullptr) {
        const int nowIndex = ui::controlIndex(*now);
        if (nowIndex >= 0 && nowIndex != PendingKeyIndex) {
            if (QWidget* pending = arrayMember(kind, PendingKeyIndex)) {
                pending->setFocus(Qt::OtherFocusReason);
            }
            return;
        }
    }
    const QString tag = ui::controlTag(member);
    // Moving between controls with the same tag, such as two radio buttons of one question, stays
    // inside the field and must not run its leave checks.
    if (now != nullptr && !tag.isEmpty() && ui::controlTag(*now) == tag) {
        return;
    }
    const std::string fieldname = tag.toStdString();
    try {
        const auto field = fieldOf(member);
        // A control without a field counts as not refused. The result is kept because mouseDown()
        // needs to know about a refusal when a right click is what moved the focus.
        leaveRefused_ = field && !field->Lostfocus(indexOf(member), 0);
        if (leaveRefused_) {
            // The field keeps the user on its screen, so the tab strips go back to the last tabs
            // in case a tab click caused the leave.
            window_.Restore_Screen_Tabs(window_.LastTabIndex(), window_.LastSubTabIndex());
        }
    } catch (const std::exception&) {
        // The strips stay; the refresh still runs.
    }
    try {
        share_dataentry& s = dataEntryState();
        std::string rederive;
        if (s.fields_collection->Exists(fieldname)) {
            rederive = s.fields_collection->Item(fieldname).objectAs<dictionary::ModuleVariable>()->rederive;
        }
        window_.RefreshDerived(rederive, window_.pubCurrScreen, fieldname);
    } catch (const std::exception&) {
        // The header is still refreshed.
    }
    window_.Refresh_Screentop(fieldname);
}

// Decides before the control sees a key whether it may have it; true swallows the key. The edit
// itself is reported by keyUp(), when the character is already in the box.
bool FieldEvents::keyDown(Kind kind, QWidget& member, QKeyEvent& event)
{
    // The tab keys move the focus before a key goes down in the box.
    if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) {
        // If Tab set PendingKeyIndex, the focus it moves would look like a leave in the middle of
        // a key, and leave() would pull the focus back.
        return false;
    }
    const int keyCode = ui::windowsKeyCode(event);
    const auto field = fieldOf(member);
    switch (kind) {
    case Kind::TextBox:
    case Kind::MaskBox:
    case Kind::Combo:
        // Shift alone types nothing, so it does not mark an edit as pending.
        if (keyCode != keyShift) {
            PendingKeyIndex = indexOf(member);
        }
        break;
    case Kind::CheckBox:
    case Kind::Radio:
    case Kind::Button:
        makeCurrent(member);
        break;
    default:
        break;
    }
    const QString text = event.text();
    // Keys without a character, such as arrows and function keys, skip the rules below and reach
    // the control.
    if (text.isEmpty() || !field) {
        return false;
    }
    const QChar character = text.at(0);
    const auto code = static_cast<std::int16_t>(character.unicode());
    // A swallowed key makes no edit, so the pending mark is taken back; otherwise a focus change
    // before the release would be sent back to this box.
    auto dropKey = [this] {
        PendingKeyIndex = -1;
        return true;
    };
    try {
        switch (kind) {
        case Kind::TextBox:
            if (viewOnlyCase() || field->hotkey(code)) {
                return dropKey();
            }
            return false;
        case Kind::MaskBox:
        case Kind::Combo: {
            auto* combo = qobject_cast<QComboBox*>(&member);
            // The field judges the new character against the text as it stood before the key. A
            // combo also passes how many characters are selected, since typing replaces them; -999
            // says that no selection length is known.
            if (field->edittype() == dictionary::Number) {
                const std::int16_t selected =
                    combo != nullptr && combo->lineEdit() != nullptr
                        ? static_cast<std::int16_t>(combo->lineEdit()->selectedText().size())
                        : static_cast<std::int16_t>(-999);
                if (!field->allowed_values(code, boxText(member), selected)) {
                    ui::beep();
                    return dropKey();
                }
            }
            // A view-only case keeps the shown value: its key goes before the selection is cleared.
            if (viewOnlyCase()) {
                return dropKey();
            }
            // When the selection is as long as the field, the box is emptied before the key is
            // typed. With nFieldLen 5 and all 5 characters selected, the next key starts a new
            // value. This comes before the hotkey test, so a hotkey works on the emptied box.
            if (combo != nullptr && combo->lineEdit() != nullptr &&
                combo->lineEdit()->selectedText().size() == field->nFieldLen) {
                combo->setEditText(QString());
            }
            if (field->hotkey(code)) {
                return dropKey();
            }
            // Typing 'b' gives code 98, and 98 - 32 = 66 is 'B'. The raised letter is put in here
            // and the key swallowed, or the small letter would follow it. Only a to z are raised,
            // not accented letters.
            if (field->hasKeyword("UPPERCASE") && code >= 'a' && code <= 'z') {
                const QChar raised(code - 32);
                if (auto* mask = qobject_cast<ui::MaskedEdit*>(&member)) {
                    mask->typeCharacter(raised);
                } else if (combo != nullptr && combo->lineEdit() != nullptr) {
                    combo->lineEdit()->insert(QString(raised));
                }
                // PendingKeyIndex stays set, unlike in dropKey(), because the box has changed and
                // the release must still report it.
                return true;
            }
            return false;
        }
        case Kind::Combo1:
        case Kind::SListBox:
        case Kind::MListBox:
            return field->hotkey(code);
        case Kind::CheckBox:
        case Kind::Radio:
            // A key that the field accepts as its hotkey acts like a click and so reports the same
            // action number as the clicked signal would.
            if (field->hotkey(code)) {
                makeCurrent(member);
                change(member, kind == Kind::Radio ? 2 : 1);
                return true;
            }
            return false;
        default:
            return false;
        }
    } catch (const std::exception&) {
        // If a rule fails with an exception, the key goes on to the control as an ordinary key.
        return false;
    }
}

// Opens the field's menu from the keyboard when speech is on. keyUp() ignores the result, so the
// rest of its handling runs after the menu too.
bool FieldEvents::f1Menu(const QWidget& member, int keyCode)
{
    if (keyCode != keyF1 || !speechOn()) {
        return false;
    }
    openMenu(member, 0);
    return true;
}

void FieldEvents::openMenu(const QWidget& member, std::int16_t optionIndex)
{
    // The tag must be set before the menu shows, since Show_Variable_Menu() and the click handlers
    // learn from it which field is meant.
    ui::setControlTag(*mnuDataEntry, ui::controlTag(member));
    Show_Variable_Menu(optionIndex);
}

// Reports a finished key to the field. By now the control holds the typed character, so the field
// can read the new text.
void FieldEvents::keyUp(Kind kind, QWidget& member, QKeyEvent& event)
{
    const int keyCode = ui::windowsKeyCode(event);
    const int shift = ui::shiftState(event.modifiers());
    // Gives 7 for a UTD entry and 5 for other text. Shift with key 191 gives 7 at once, and so
    // does a box whose whole text equals UTDCharacter; an "a" typed into an ordinary value gives
    // 5.
    auto utdOrTyped = [&] {
        const std::string utd = dataEntryState().goptions->UTDCharacter;
        return (keyCode == keyQuestion && shift == 1) || boxText(member) == utd ? 7 : 5;
    };
    switch (kind) {
    case Kind::TextBox:
        PendingKeyIndex = -1;
        f1Menu(member, keyCode);
        makeCurrent(member);
        change(member, static_cast<std::int16_t>(utdOrTyped()), keyCode, shift);
        break;
    case Kind::MaskBox:
        f1Menu(member, keyCode);
        PendingKeyIndex = -1;
        change(member, static_cast<std::int16_t>(utdOrTyped()), keyCode, shift);
        makeCurrent(member);
        break;
    case Kind::Combo:
        PendingKeyIndex = -1;
        f1Menu(member, keyCode);
        change(member, static_cast<std::int16_t>(utdOrTyped()), keyCode, shift);
        makeCurrent(member);
        prompt(kind, member, true);
        break;
    case Kind::Combo1:
    case Kind::SListBox:
    case Kind::MListBox: {
        const int item = kind == Kind::Combo1 ? static_cast<QComboBox&>(member).currentIndex()
                                              : static_cast<QListWidget&>(member).currentRow();
        // Without a chosen row there is nothing to report, and F1 opens no menu either.
        if (item < 0) {
            return;
        }
        f1Menu(member, keyCode);
        makeCurrent(member);
        change(member, 3, keyCode, shift);
        prompt(kind, member, true);
        break;
    }
    case Kind::CheckBox:
        f1Menu(member, keyCode);
        if (keyCode != keyShift) {
            prompt(kind, member, true);
        }
        break;
    case Kind::Radio:
        f1Menu(member, keyCode);
        prompt(kind, member, true);
        break;
    case Kind::Button:
        f1Menu(member, keyCode);
        break;
    default:
        break;
    }
}

// Tells whether a right-click menu may open, by running the leave check of the current field
// first. The field comes from pubCurrFieldName, but the index comes from the control that has the
// focus. With no field to leave, or a heading, the answer is true.
bool FieldEvents::leaveFirst()
{
    share_dataentry& s = dataEntryState();
    QWidget* focused = QApplication::focusWidget();
    // The focus is on a control that belongs to no field, so there is nothing to check.
    if (focused == &window_.txtDummy() || focused == &window_.cmdExit()) {
        return true;
    }
    std::shared_ptr<clsSuperObject> current;
    try {
        if (!s.colVariables || !s.colVariables->Exists(window_.pubCurrFieldName)) {
            return true;
        }
        current = s.colVariables->Item(window_.pubCurrFieldName).objectAs<clsSuperObject>();
        if (!current || current->edittype() == dictionary::Heading) {
            return true;
        }
    } catch (const std::exception&) {
        // A field whose kind cannot be read opens its menu without the leave.
        return true;
    }
    try {
        // A real current field is known, but no indexed control has the focus to check it with, so
        // the menu is held back.
        if (focused == nullptr || ui::controlIndex(*focused) < 0) {
            return false;
        }
        return current->Lostfocus(indexOf(*focused), -1);
    } catch (const std::exception&) {
        return false;
    }
}

// A left click makes the field current and goes on to the control. A right click opens the field's
// menu and is swallowed. Mask boxes wait for the release in mouseUp(), and combos are left alone.
bool FieldEvents::mouseDown(Kind kind, QWidget& member, QMouseEvent& event)
{
    if (kind == Kind::Combo || kind == Kind::Combo1) {
        return false;
    }
    if (event.button() == Qt::LeftButton) {
        makeCurrent(member);
        return false;
    }
    if (event.button() != Qt::RightButton || kind == Kind::MaskBox) {
        return false;
    }
    const auto field = fieldOf(member);
    const std::int16_t type = field ? field->edittype() : 0;
    const bool readOnly = field && field->readonly;
    // Set for the fields whose menu may offer to clear the value. The field being left must then
    // pass its check before another one can be changed.
    bool first = false;
    switch (kind) {
    case Kind::Button:
        first = type == dictionary::ICD9Code;
        break;
    case Kind::Radio:
        first = type == dictionary::PickOne && !readOnly;
        break;
    case Kind::Frame:
    case Kind::Label:
        first = (type == dictionary::PickOne || type == dictionary::ICD9Code) && !readOnly;
        break;
    default:
        break;
    }
    // Reading the refusal also resets it, so one refused leave blocks one right click at most.
    // When it is set, leaveFirst() is not called and the check does not run a second time.
    const bool refused = std::exchange(leaveRefused_, false);
    if (first && (refused || !leaveFirst())) {
        return true;
    }
    if (kind == Kind::CheckBox && type == dictionary::CheckList) {
        auto& box = static_cast<QCheckBox&>(member);
        // The control's index goes along because UTD can be allowed for single boxes of a check
        // list.
        openMenu(member, indexOf(member));
        // mnuUTD_Click() sets this flag while the menu is open, so it can be read as soon as
        // openMenu() returns. UTD is shown as the partially checked state, and a box already in
        // that state reports no change.
        if (field->makecheckUTD) {
            if (box.checkState() != Qt::PartiallyChecked) {
                box.setCheckState(Qt::PartiallyChecked);
                change(member, 1);
            }
            makeCurrent(member);
            box.setFocus(Qt::MouseFocusReason);
        }
        // Cleared whether or not it was set, so that a choice made for this box cannot mark the
        // next one.
        field->makecheckUTD = false;
        return true;
    }
    openMenu(member, 0);
    return true;
}

// Runs after the control has handled the release, so the current row and the check state are the
// new ones.
void FieldEvents::mouseUp(Kind kind, QWidget& member, QMouseEvent& event)
{
    switch (kind) {
    case Kind::SListBox:
    case Kind::MListBox:
        if (static_cast<QListWidget&>(member).currentRow() >= 0) {
            makeCurrent(member);
            change(member, 3);
            prompt(kind, member, true);
        }
        break;
    case Kind::CheckBox:
    case Kind::Radio:
        prompt(kind, member, true);
        break;
    case Kind::MaskBox:
        if (event.button() == Qt::RightButton) {
            const auto field = fieldOf(member);
            // As for the other code fields in mouseDown(), the field being left must accept the
            // leave before this menu opens.
            if (field && field->edittype() == dictionary::ICD9Code && !leaveFirst()) {
                return;
            }
            openMenu(member, 0);
        }
        break;
    case Kind::Frame:
        if (event.button() == Qt::LeftButton) {
            makeCurrent(member);
        }
        break;
    default:
        break;
    }
}

void FieldEvents::drop(QWidget& member, const std::string& text)
{
    makeCurrent(member);
    change(member, 8, 0, 0, text);
}

// For the text kinds the file is imported first, so action 6 reports a box that already holds the
// new text. The action follows even when the import was cancelled or failed.
void FieldEvents::buttonClick(QWidget& member)
{
    const auto field = fieldOf(member);
    if (!field) {
        return;
    }
    const std::int16_t type = field->edittype();
    if (type == dictionary::ImportText || type == dictionary::TextPerOption || type == dictionary::TextPerOption35 ||
        type == dictionary::TextPerOption37) {
        importText(member);
    }
    change(member, 6);
}

// Appends the chosen file below the present text of the field's first text box and puts the caret
// at the end. An empty result leaves the text alone, but the box still gets the focus.
void FieldEvents::importText(QWidget& member)
{
    try {
        const auto field = fieldOf(member);
        const int first = field ? field->nFirstIndex : 0;
        QPlainTextEdit& box = window_.controls().TextBox[first];
        const QString present = box.toPlainText();
        // The extra 3 leaves room for the line break put between old and new text. With 100
        // characters present, 103 is passed and up to 31897 more are accepted, which with the
        // break makes 31999.
        const std::string imported = Import_Text_File(static_cast<std::int64_t>(present.size()) + 3);
        if (!imported.empty()) {
            box.setPlainText(present + "\r\n" + QString::fromStdString(imported));
            QTextCursor caret = box.textCursor();
            caret.movePosition(QTextCursor::End);
            box.setTextCursor(caret);
        }
        box.setFocus(Qt::OtherFocusReason);
    } catch (const std::exception&) {
        // The change follows all the same.
    }
}

// Returns the file's text with CR LF after each line, the last one included. Cancelling, a file
// that cannot be opened and too much text all give an empty string; only too much text shows a
// message.
std::string FieldEvents::Import_Text_File(std::int64_t existingLength)
{
    try {
        ui::OpenFileRequest request;
        request.nameFilters = {"Text Files (*.TXT *.txt)", "All files (*)"};
        const std::optional<std::string> path = ui::openFile(&window_, request);
        if (!path) {
            return {};
        }
        std::string gathered;
        bool tooMuch = false;
        {
            ui::WaitCursor hourglass;
            std::ifstream in(*path, std::ios::binary);
            if (!in) {
                return {};
            }
            std::string line;
            while (std::getline(in, line)) {
                // Binary mode leaves the CR of a Windows file at the end of the line. Removing it
                // gives files with LF and with CR LF the same result.
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                // The 2 stands for the line end still to be added. With 31990 characters gathered,
                // a line of 8 reaches exactly 32000 and fits, while one of 9 does not. Stopping
                // here also keeps a huge file from being read to its end.
                if (static_cast<std::int64_t>(gathered.size() + line.size()) + 2 > importLimit) {
                    tooMuch = true;
                    break;
                }
                gathered += line + "\r\n";
            }
        }
        if (tooMuch) {
            shell::VelMsg("The file you selected contains too much text to import.", shell::vbCritical, "");
            return {};
        }
        // The same limit for old and new text together: a sum of 32000 passes and 32001 is
        // refused.
        if (existingLength + static_cast<std::int64_t>(gathered.size()) < importLimit + 1) {
            return gathered;
        }
        shell::VelMsg("The amount of text you are trying to save is too large.", shell::vbCritical, "");
        return {};
    } catch (const std::exception&) {
        QApplication::restoreOverrideCursor();
        return {};
    }
}

// Creates the one menu that the fields share. All entries except the help start hidden;
// Show_Variable_Menu() turns on those that suit a field and hides them again.
void FieldEvents::buildMenu()
{
    mnuDataEntry = new QMenu("Data Entry", &window_);
    mnuDataEntry->setObjectName("mnuDataEntry");
    auto item = [this](const char* name, const char* caption) {
        QAction* action = mnuDataEntry->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    QAction* help = item("mnuDEHelp", "View Help");
    mnuL3_ = mnuDataEntry->addSeparator();
    mnuL3_->setObjectName("mnuL3");
    mnuDEClear_ = item("mnuDEClear", "Clear Variable");
    mnuCheckAll_ = item("mnuCheckAll", "Mark All Checked");
    mnuUncheckAll_ = item("mnuUncheckAll", "Mark All Unchecked");
    mnuUTD_ = item("mnuUTD", "Mark As UTD");
    mnuUTDAll_ = item("mnuUTDAll", "Mark All As UTD");
    mnusearchaid_ = item("mnusearchaid", "Medications Search Aid");
    mnufeetinches_ = item("mnufeetinches", "Feet-Inches Calculator");
    for (QAction* optional : {mnuL3_, mnuDEClear_, mnuCheckAll_, mnuUncheckAll_, mnuUTD_, mnuUTDAll_, mnusearchaid_,
                              mnufeetinches_}) {
        optional->setVisible(false);
    }
    connect(help, &QAction::triggered, this,
            [this] { window_.mnuDEHelp_Click(ui::controlTag(*mnuDataEntry).toStdString()); });
    connect(mnuDEClear_, &QAction::triggered, this, [this] { mnuDEClear_Click(); });
    connect(mnuUTD_, &QAction::triggered, this, [this] { mnuUTD_Click(); });
    // Makes a click handler for one of the field's flags. The menu's tag is read when the entry is
    // clicked and not when the handler is made, so one handler serves whichever field the menu was
    // opened for.
    auto setFlag = [this](bool clsSuperObject::*flag) {
        return [this, flag] {
            const share_dataentry& s = dataEntryState();
            const std::string name = ui::controlTag(*mnuDataEntry).toStdString();
            if (s.colVariables && s.colVariables->Exists(name)) {
                s.colVariables->Item(name).objectAs<clsSuperObject>().get()->*flag = true;
            }
        };
    };
    connect(mnuCheckAll_, &QAction::triggered, this, setFlag(&clsSuperObject::makeallchecked));
    connect(mnuUncheckAll_, &QAction::triggered, this, setFlag(&clsSuperObject::makeallunchecked));
    connect(mnuUTDAll_, &QAction::triggered, this, setFlag(&clsSuperObject::makeallcheckUTD));
}

// Chooses the entries for the field named by the menu's tag and shows the menu at the mouse
// pointer. If nothing but the help would be offered, the help text opens directly. A name without
// a field ends there too.
void FieldEvents::Show_Variable_Menu(std::int16_t optionIndex)
{
    const share_dataentry& s = dataEntryState();
    const dictionary::ModuleOptions& o = *s.goptions;
    const std::string name = ui::controlTag(*mnuDataEntry).toStdString();
    std::shared_ptr<clsSuperObject> field;
    try {
        if (s.colVariables && s.colVariables->Exists(name)) {
            field = s.colVariables->Item(name).objectAs<clsSuperObject>();
        }
    } catch (const std::exception&) {
        field = nullptr;
    }
    if (field) {
        mnusearchaid_->setVisible(field->hasKeyword("MEDSEARCH"));
        mnufeetinches_->setVisible(field->hasKeyword("FEETINCHES"));
        if (field->edittype() == dictionary::CheckList) {
            mnuL3_->setVisible(true);
            mnuCheckAll_->setVisible(false);
            mnuUncheckAll_->setVisible(false);
            // UTD is offered for all check lists by the module option, or for one box by keyword:
            // optionIndex 3 looks for "ALLOWUTD:3".
            const bool utd = o.UTDForCheckList || field->hasKeyword("ALLOWUTD:" + std::to_string(optionIndex));
            mnuUTD_->setVisible(utd);
            mnuUTDAll_->setVisible(false);
        }
        const std::int16_t type = field->edittype();
        // A single choice can be cleared unless CheckonPickone is set, and a code field only while
        // speech is off. A read-only field does not get the entry.
        const bool clearable = (type == dictionary::PickOne && !o.CheckonPickone) ||
                               (type == dictionary::ICD9Code && !speechOn());
        if (clearable) {
            mnuL3_->setVisible(true);
            mnuDEClear_->setVisible(!field->readonly);
        }
    }
    const bool offered = mnusearchaid_->isVisible() || mnuDEClear_->isVisible() || mnuUTD_->isVisible() ||
                         mnufeetinches_->isVisible();
    if (!offered) {
        showFieldHelp(window_, name);
        return;
    }
    ui::popUp(*mnuDataEntry, QCursor::pos());
    // The code above mostly switches entries on, so without this reset the next field would
    // inherit those of this one.
    for (QAction* optional : {mnuL3_, mnuDEClear_, mnuCheckAll_, mnuUncheckAll_, mnuUTD_, mnuUTDAll_, mnusearchaid_,
                              mnufeetinches_}) {
        optional->setVisible(false);
    }
}

// Empties the field, then tells it about the change as a radio choice (2) or a button entry (6),
// with index -1 since no single control was used. Saving the rules, the exit rules and the
// enabling follow in that order because they work from the emptied value. An exception skips the
// remaining steps.
void FieldEvents::mnuDEClear_Click()
{
    share_dataentry& s = dataEntryState();
    try {
        const std::string name = ui::controlTag(*mnuDataEntry).toStdString();
        const auto field = s.colVariables->Item(name).objectAs<clsSuperObject>();
        field->setData(std::string());
        bool runEnabled = false;
        field->changed(-1, field->edittype() == dictionary::PickOne ? 2 : 6, runEnabled, "", 0, 0,
                       s.colVariables.get());
        dictionary::FieldRules& rules = *window_.fieldRules();
        rules.saveRules(name);
        rules.exitCaseRules(name);
        window_.EnableObjects();
    } catch (const std::exception&) {
        // What was done stays done.
    }
}

// Only leaves a mark on the field; mouseDown() ticks the box after the menu has closed, because it
// knows which box was clicked.
void FieldEvents::mnuUTD_Click()
{
    const share_dataentry& s = dataEntryState();
    const std::string name = ui::controlTag(*mnuDataEntry).toStdString();
    if (s.colVariables && s.colVariables->Exists(name)) {
        s.colVariables->Item(name).objectAs<clsSuperObject>()->makecheckUTD = true;
    }
}

// Turns a list of field names into their titles, each with a space in front. Names that are not
// found add nothing.
std::string FieldEvents::SpeakLabels(const std::string& speak_labels)
{
    if (speak_labels.empty()) {
        return {};
    }
    share_dataentry& s = dataEntryState();
    std::string spoken;
    // The semicolons are counted, so each name needs one after it: "A;B;" gives two rounds, but
    // "A;B" gives one.
    const auto count = static_cast<int>(std::count(speak_labels.begin(), speak_labels.end(), ';'));
    for (int i = 0; i < count; ++i) {
        const std::string name = shell::get_delimited_field(speak_labels, i, ';');
        try {
            platform::dao::Recordset& master = s.DAO_RS.at(0);
            Seek_Field_Value(master, "FIELDNAME", "FIELDNAME", "=", name);
            if (!master.NoMatch()) {
                spoken += " " + master.Fields("fieldtitle").Value().toString();
            }
        } catch (const std::exception&) {
            // A name the dictionary does not hold says nothing.
        }
    }
    return spoken;
}

std::string FieldEvents::Describe_Combo_State(const std::string& text, const QComboBox& combo) const
{
    std::string described = "scroll up or down to select " + text + ", ";
    if (combo.count() == 0) {
        return described + "no items to select";
    }
    if (combo.currentIndex() < 0) {
        return described + "no item currently selected";
    }
    return described + combo.currentText().toStdString() + " currently selected";
}

std::string FieldEvents::Describe_List_State(const std::string& text, const QListWidget& list) const
{
    std::string described = "scroll up or down to select " + text + ", ";
    if (list.count() == 0) {
        return described + "no items to select";
    }
    if (list.currentRow() < 0) {
        return described + "no item currently selected";
    }
    return described + list.item(list.currentRow())->text().toStdString() + " currently selected";
}

// Reads out all selected rows with their position counted from 1. If the first and third rows are
// selected, the end is "items selected: 1:Red, 3:Blue, ".
std::string FieldEvents::Describe_MultiList_State(const std::string& text, const QListWidget& list) const
{
    std::string described = "scroll up or down and press space bar to select " + text + ", ";
    if (list.count() == 0) {
        return described + "no items to select";
    }
    if (list.selectedItems().isEmpty()) {
        return described + "no item currently selected";
    }
    described += "items selected: ";
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->isSelected()) {
            described += std::to_string(row + 1) + ":" + list.item(row)->text().toStdString() + ", ";
        }
    }
    return described;
}

// Speaks the control with the field's title between its leading and closing labels. afterChange
// matters only for SListBox, where it decides whether the leading labels come before the scrolling
// instruction or inside it.
void FieldEvents::prompt(Kind kind, QWidget& member, bool afterChange)
{
    try {
        const auto field = fieldOf(member);
        // With speech off the method ends before the label lookups, which would otherwise search
        // the dictionary on every focus change and edit.
        if (!field || !speechOn()) {
            return;
        }
        const std::string L = SpeakLabels(field->speak_labels);
        const std::string E = SpeakLabels(field->speak_labels_end);
        const std::string T = field->FieldTitle();
        switch (kind) {
        case Kind::TextBox:
        case Kind::MaskBox:
            speakEntryPrompt(18, *field, boxText(member), L, E);
            break;
        case Kind::CheckBox: {
            const auto& box = static_cast<QCheckBox&>(member);
            // Only a full tick is spoken as "1"; a partially checked box, which marks UTD, gives
            // "0" like an empty one.
            shell::Speak_Entry_Item(2, box.checkState() == Qt::Checked ? "1" : "0",
                                    L + T + ", " + box.text().toStdString() + ", " + E);
            break;
        }
        case Kind::Radio: {
            const auto& button = static_cast<QRadioButton&>(member);
            shell::Speak_Entry_Item(1, button.isChecked() ? "True" : "False",
                                    L + T + ", " + button.text().toStdString() + ", " + E);
            break;
        }
        case Kind::Button:
            shell::SpeakItem("press space bar to enter " + static_cast<QPushButton&>(member).text().toStdString() +
                             ", " + L + ", " + T + ", " + E);
            break;
        case Kind::Combo:
        case Kind::Combo1:
            shell::SpeakItem(Describe_Combo_State(L + T + ", " + E, static_cast<QComboBox&>(member)));
            break;
        case Kind::SListBox: {
            const auto& list = static_cast<QListWidget&>(member);
            shell::SpeakItem(afterChange ? Describe_List_State(L + T + ", " + E, list)
                                         : L + Describe_List_State(T + ", " + E, list));
            break;
        }
        case Kind::MListBox:
            shell::SpeakItem(Describe_MultiList_State(L + T + ", " + E, static_cast<QListWidget&>(member)));
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        // Nothing is spoken for this event.
    }
}

// Tests for speech itself, so it can also be called from outside prompt() without a check.
void speakEntryPrompt(std::int16_t kind, const clsSuperObject& field, const std::string& shown,
                      const std::string& labelsBefore, const std::string& labelsAfter)
{
    if (speechOn()) {
        shell::Speak_Entry_Item(kind, shown, labelsBefore + field.FieldTitle() + ", " + labelsAfter);
    }
}

// The window's side.

void dasmain::Show_Variable_Menu(std::int16_t optionIndex)
{
    fieldEvents_->Show_Variable_Menu(optionIndex);
}

std::string dasmain::SpeakLabels(const std::string& speak_labels)
{
    return fieldEvents_->SpeakLabels(speak_labels);
}

// Works exactly like SpeakLabels(); whether the text is spoken before or after the title is up to
// the caller.
std::string dasmain::SpeakLabelsEnd(const std::string& speak_labels)
{
    return fieldEvents_->SpeakLabels(speak_labels);
}

std::string dasmain::Import_Text_File(std::int64_t existingLength)
{
    return fieldEvents_->Import_Text_File(existingLength);
}

// The menu is built in the FieldEvents constructor, so the reference is usable as soon as
// fieldEvents_ is set.
QMenu& dasmain::mnuDataEntry()
{
    return *fieldEvents_->mnuDataEntry;
}

// The index of the box whose key is still down, or -1 when no key is waiting for its release.
std::int16_t dasmain::PendingKeyIndex() const
{
    return fieldEvents_->PendingKeyIndex;
}

} // namespace dataentry
