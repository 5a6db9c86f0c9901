// Leaving a field: its value checked with the user's messages, written, warned about, and its
// save, exit and derive rules.

#include "dictionary/FieldHost.h"
#include "dictionary/FieldRules.h"
#include "dictionary/ListText.h"
#include "dictionary/UtdText.h"
#include "dictionary/clsSuperObject.h"

#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/ui/ControlArray.h"

#include <QApplication>
#include <exception>

#include <algorithm>
#include <exception>

namespace dictionary {

namespace ui = platform::ui;
using shell::trimBlanks;

namespace {

// The characters of a number before its point (all without one) and after it.
std::size_t wholeDigits(const std::string& text)
{
    // A text without a point counts as whole digits from end to end: "125" gives 3, and so does
    // "125.5".
    const std::size_t point = text.find('.');
    return point == std::string::npos ? text.size() : point;
}

std::size_t decimals(const std::string& text)
{
    // The point itself is not counted: "12.50" gives 5 - 2 - 1 = 2 and "12." gives 0.
    const std::size_t point = text.find('.');
    return point == std::string::npos ? 0 : text.size() - point - 1;
}

} // namespace

// Finds the control that refuseLeave puts the focus back on. A single list or drop-down is found
// by the field's nListBoxIndex, while check boxes and radios, one control per option, are found by
// the nIndex being left. Kinds without such a control give null, which refuseLeave accepts.
QWidget* clsSuperObject::leaveControl(std::int16_t nIndex) const
{
    FieldControlArrays& a = host_->controls();
    switch (edittype_) {
    case PickOne:
        switch (optionKind(PickOne)) {
        case OptionKind::DropDown:
            return &a.Combo1[nListBoxIndex];
        case OptionKind::List:
            return &a.SListBox[nListBoxIndex];
        case OptionKind::CheckBoxes:
            return &a.CheckBox[nIndex];
        case OptionKind::Radios:
            return &a.Radio[nIndex];
        }
        return nullptr;
    case CheckList:
        if (optionKind(CheckList) == OptionKind::List) {
            return &a.MListBox[nListBoxIndex];
        }
        return &a.CheckBox[nIndex];
    case Number:
        if (usecombobox) {
            return &a.Combo[nIndex];
        }
        return &a.MaskBox[nIndex];
    case ICD9Code:
    case Time:
    case Date:
    case DateTime:
    case UnitsNumber:
    case Text:
    case MultiNumber:
        return &a.MaskBox[nIndex];
    case ImportText:
    case TextPerOption:
    case TextPerOption35:
    case TextPerOption37:
    case CodeList:
        return &a.TextBox[nIndex];
    case Picture:
        return &a.SListBox[nIndex];
    case ExternalList:
        return &a.MListBox[nIndex];
    default:
        return nullptr;
    }
}

// The kinds with a text here are the ones IsValueValid can turn down. The empty default makes
// refuseLeave move the focus without a message box.
std::string clsSuperObject::invalidValueMessage() const
{
    switch (edittype_) {
    case ICD9Code:
        return "Invalid ICD-9 entered: " + value_ + ".  Please try again.";
    case Number:
    case UnitsNumber:
    case MultiNumber:
        return "Invalid number entered: " + value_ + ". Please try again.";
    case Time:
        return "Invalid time entered: " + value_ + ". Please try again.";
    case Date:
        return "Invalid date entered: " + value_ + ". Please try again.";
    case DateTime:
        return "Invalid date/time entered: " + value_ + ". Please try again.";
    default:
        return {};
    }
}

// The second stage of checking, run after IsValueValid has accepted the form of the value: lengths
// against the format and the REQDIGIT and STATE keywords. It returns the first failure found,
// empty when the value passes, and unlike IsValueValid it leaves value_ as it is.
std::string clsSuperObject::checkFailure() const
{
    const std::string value = value_;
    const std::string utd = host_ != nullptr ? host_->options().UTDCharacter : std::string();
    if (value.empty() || isUtdValue(edittype_, value, utd)) {
        return {};
    }
    switch (edittype_) {
    case Number:
    case UnitsNumber:
    case MultiNumber: {
        std::vector<std::string> parts;
        if (edittype_ == MultiNumber) {
            parts = listItems(value);
        } else {
            std::string number = value;
            // The closing "U" is a mark and not part of the number, so "12.5U" is measured as
            // "12.5"; left on, it would count as a decimal.
            if (edittype_ == UnitsNumber && !number.empty() && number.back() == 'U') {
                number.pop_back();
            }
            parts.push_back(number);
        }
        // With the format "##0.0" the limits are 3 whole digits and 1 decimal: "1234.5" fails the
        // first test and "12.34" the second. An empty format gives 0 here, which is why the first
        // test also asks for a format.
        const std::size_t formatWhole = wholeDigits(fieldformat_);
        const bool formatHasPoint = fieldformat_.find('.') != std::string::npos;
        for (const std::string& part : parts) {
            if (!fieldformat_.empty() && wholeDigits(part) > formatWhole) {
                return "Enter no more than " + std::to_string(formatWhole) + " whole digits.";
            }
            // A format without a point sets no limit on decimals.
            if (formatHasPoint && decimals(part) > decimals(fieldformat_)) {
                return "Enter no more than " + std::to_string(decimals(fieldformat_)) + " decimals.";
            }
            // The length compared is that of the whole text, so a decimal point counts towards
            // nFieldLen.
            if (hasKeyword("REQDIGIT") && static_cast<long>(part.size()) < nFieldLen) {
                return "Required to enter all digits (" + fieldformat_ + ").";
            }
        }
        return {};
    }
    case Text: {
        if (hasKeyword("REQDIGIT") && static_cast<long>(value.size()) < nFieldLen) {
            return "All digits are required.";
        }
        const std::string trimmed = trimBlanks(value);
        // The value is upper-cased for the lookup because IsState compares case-sensitively; "ca"
        // therefore passes.
        if (!trimmed.empty() && trimmed != utd && hasKeyword("STATE") && !IsState(shell::toUpperAscii(value))) {
            return "Invalid state code.";
        }
        return {};
    }
    default:
        return {};
    }
}

// Puts the user back in the field. The focus is set before the message and again after it, since
// the message box takes the focus while it is open.
void clsSuperObject::refuseLeave(QWidget* control, const std::string& message, int style)
{
    auto focusBack = [control] {
        if (control != nullptr) {
            control->setFocus(Qt::OtherFocusReason);
        }
    };
    focusBack();
    if (!message.empty()) {
        shell::VelMsg(message, style, "");
    }
    focusBack();
}

// Called on leaving and on assigning. True means that nothing went wrong, not that something was
// written: the skipped cases below also return true, and false comes from a failed saveVariable.
bool clsSuperObject::storeValue()
{
    if (host_ == nullptr || !SaveDataToDb || edittype_ == MedicationList || edittype_ == Heading ||
        edittype_ == Grid) {
        return true;
    }
    FieldRules* rules = host_->fieldRules();
    // With a session mayWrite decides, because it can allow the case status of a view-only case;
    // without one the view-only flag decides alone.
    if (rules != nullptr ? !rules->mayWrite(fieldname_) : host_->viewOnly()) {
        return true;
    }
    const std::string table = host_->storageTable(fieldname_);
    const std::string module = shell::toUpperAscii(host_->options().module_id);
    // Searching backwards from position 0 tests the start of the name only. For module "abc" a
    // table called "ABCML1" is skipped, whatever its case.
    if (shell::toUpperAscii(table).rfind(module + "ML", 0) == 0) {
        return true;
    }
    // A value that does not hold never replaces the stored one.
    if (!IsValueValid() || !checkFailure().empty()) {
        return true;
    }
    // The check above may have completed value_, so data() is read after it: an ICD-9 code typed
    // as "25000" is written as "250.00".
    return host_->saveVariable(fieldname_, data(), table);
}

// Runs the same two checks as Lostfocus but hands back the message, without moving the focus or
// writing.
std::string clsSuperObject::valueCheckMessage()
{
    try {
        if (value_.empty() || isUtdValue(edittype_, value_, utdCharacter())) {
            return {};
        }
        return IsValueValid() ? checkFailure() : invalidValueMessage();
    } catch (const std::exception&) {
        return {}; // a check that fails on its own lets the value pass
    }
}

// Returns true when the user may leave. An unchanged field, or a move within the same field, is
// just stored; otherwise the order is check, store, warn, then the save, exit and derive rules,
// and a failure at one step stops the later ones.
bool clsSuperObject::Lostfocus(std::int16_t nIndex, std::int16_t bForceEval)
{
    if (host_ == nullptr) {
        return true;
    }
    FieldRules* rules = host_->fieldRules();
    bool result = true;
    try {
        SetColor();
        if (edittype_ == Heading) {
            return true;
        }
        // The controls of one field share its name as their tag, so going from one check box to
        // the next is not taken for leaving the field.
        QWidget* active = QApplication::focusWidget();
        const std::string activeField = active != nullptr ? ui::controlTag(*active).toStdString() : std::string();
        const bool evaluate = HasChanged && (bForceEval == -1 || activeField != fieldname_);
        if (!evaluate) {
            storeValue();
        } else {
            QWidget* control = leaveControl(nIndex);
            // Stays false until the warnings have passed, so an exception on the way there keeps
            // the user in the field.
            result = false;
            const std::string utd = host_->options().UTDCharacter;
            if (!value_.empty() && !isUtdValue(edittype_, value_, utd)) {
                // A value made of the UTD character alone is shortened before it is checked: with
                // "X" as the character, "XXX" becomes "X".
                if (!utd.empty() && std::all_of(value_.begin(), value_.end(), [&](char c) { return c == utd[0]; })) {
                    value_ = utd;
                }
                if (!IsValueValid()) {
                    refuseLeave(control, invalidValueMessage(), shell::vbCritical);
                    return false;
                }
                const std::string failure = checkFailure();
                if (!failure.empty()) {
                    refuseLeave(control, failure, shell::vbCritical);
                    return false;
                }
            }
            // Checked first: what is written always holds.
            if (!storeValue()) {
                // The host has already told the user about the failed write, so only the focus
                // moves. HasChanged stays set and the next leave tries again.
                refuseLeave(control, {}, 0);
                return false;
            }
            bool focusBack = false;
            const bool warned =
                rules != nullptr && rules->warnOnLeave(fieldname_, data(), Multiple, RunEquations, focusBack);
            if (focusBack) {
                refuseLeave(control, {}, 0);
            }
            if (!warned) {
                result = true;
                // Cleared only once no warning holds the user, so a warned field is evaluated
                // again at the next leave although its value is already stored.
                HasChanged = false;
                if (rules != nullptr && RunEquations) {
                    rules->saveRules(fieldname_);
                    rules->exitCaseRules({});
                }
                if (rules != nullptr && Multiple == 0) {
                    rules->deriveDependents(fieldname_);
                }
            } else if (rules != nullptr) {
                // The warning keeps the user in this field, so its own tab is brought back in case
                // another one is showing.
                rules->showScreenOf(ScreenIndex, SubScreenIndex);
            }
        }
    } catch (const std::exception&) {
        // The result reached so far stands.
    }
    // Placed after the try so that a message left by exitCaseRules is still told when a later rule
    // throws. The refusals above return before reaching it.
    if (rules != nullptr) {
        rules->tellExitCase();
    }
    return result;
}

} // namespace dictionary
