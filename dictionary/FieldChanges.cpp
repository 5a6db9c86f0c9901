// A user's change of a field: the value read from its controls by edit type, the exclusive
// boxes, units, codes, pictures and list limits, then enabling, save and derive on change, a
// dependent external list, and hot keys.

#include "dictionary/FieldExternalList.h"
#include "dictionary/FieldHost.h"
#include "dictionary/FieldRules.h"
#include "dictionary/UtdText.h"
#include "dictionary/clsSuperObject.h"

#include "shell/EngineHelpers.h"
#include "shell/WindowSupport.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/ui/MaskedEdit.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>

#include <algorithm>
#include <exception>

namespace dictionary {

namespace ui = platform::ui;
namespace dao = platform::dao;
using shell::toUpperAscii;
using shell::trimBlanks;

namespace {

// One character of a check-list value: 1 for checked, - for grayed, 0 for clear. readCheckList
// strings these together.
char boxState(const QCheckBox& box)
{
    switch (box.checkState()) {
    case Qt::Checked:
        return '1';
    case Qt::PartiallyChecked:
        return '-';
    default:
        return '0';
    }
}

// Returns the text between the first open and the next close after it: "Flu (487.1)" gives 487.1.
// A missing mark gives empty text.
std::string between(const std::string& text, char open, char close)
{
    const std::size_t from = text.find(open);
    // The search starts behind the opening mark, so in "a) b (c)" the earlier close is passed over
    // and c is returned.
    const std::size_t to = text.find(close, from == std::string::npos ? 0 : from + 1);
    if (from == std::string::npos || to == std::string::npos) {
        return {};
    }
    return text.substr(from + 1, to - from - 1);
}

// True when the whole trimmed text is one number. For "12a" stod reads two of three characters, so
// the length test refuses it; text that is no number, or one out of range, makes stod throw and
// counts as false. Forms such as 1e5 are accepted.
bool isNumber(const std::string& text)
{
    const std::string t = trimBlanks(text);
    if (t.empty()) {
        return false;
    }
    try {
        std::size_t used = 0;
        std::stod(t, &used);
        return used == t.size();
    } catch (const std::exception&) {
        return false;
    }
}

// The time of a masked box's text as "HH:NN" or "HH:NN:SS".
std::string timeText(const std::string& text, bool withSeconds)
{
    const std::string digits = [&] {
        std::string kept;
        for (char c : text) {
            if (c != ':') {
                kept += c;
            }
        }
        return kept;
    }();
    // The colons are dropped first and put back by position: 1430 becomes 14:30, or 14:30:00 with
    // seconds, and 143015 becomes 14:30:15. The min keeps the start of the second substr within
    // the text, since a start past the end would throw.
    std::string out = digits.substr(0, 2) + ":" + digits.substr(std::min<std::size_t>(2, digits.size()), 2);
    if (withSeconds) {
        out += ":" + (digits.size() > 4 ? digits.substr(4, 2) : std::string("00"));
    }
    return out;
}

} // namespace

// Entry point for a change in the field's controls. The value is read first, then UTD forms are
// unified, enabling is run, and storing, save rules and deriving follow; the dependent list comes
// last. It does nothing for a field that is not loaded or has no host, nor while Status is 3, the
// mark it sets itself while it reads.
void clsSuperObject::changed(std::int16_t nIndex, std::int16_t nAction, bool& bRunEnabled, const std::string&,
                             std::int16_t, std::int16_t, platform::automation::Collection* loccollection)
{
    // Copied before the controls are read, because RunEnableDisableAfterChange may have to put it
    // back.
    const std::string oldValue = value_;
    if (!loaded_ || Status == 3 || host_ == nullptr) {
        return;
    }
    FieldRules* rules = host_->fieldRules();
    try {
        if (Status == 0) {
            HasChanged = true;
        }
        // hotkey() left a value to be taken in place of the controls' text. The flag is dropped
        // first, so it serves one change and the next one reads the controls again.
        if (hotkeyPending_) {
            hotkeyPending_ = false;
            value_ = hotkeyValue_;
            setData(hotkeyValue_);
            entered_ = hotkeyValue_;
        } else {
            const std::int16_t status = Status;
            // Reading also rewrites controls: it unchecks boxes and fills in converted units. The
            // signals of those edits can lead back into changed(), which returns at once while
            // Status is 3. The old status is restored on the failure path too; otherwise the field
            // would ignore each later change.
            Status = 3;
            try {
                readControls(nIndex, nAction);
            } catch (...) {
                Status = status;
                throw;
            }
            Status = status;
        }
        const std::string utd = host_->options().UTDCharacter;
        // Whatever form isUtdValue accepts is replaced by the one configured character, so that
        // later comparisons and the stored data see a single spelling.
        if (isUtdValue(edittype_, value_, utd) && !hasKeyword("NOUTD;")) {
            value_ = utd;
        }
        // Runs before storing and deriving because it may restore the old value; the steps below
        // then work with the value that stands.
        RunEnableDisableAfterChange(oldValue, bRunEnabled);
        // The rules object decides about writing when there is one; without it the host's
        // view-only setting does.
        const bool writes = rules != nullptr ? rules->mayWrite(fieldname_) : !host_->viewOnly();
        // The value is stored ahead of the save rules. Those rules run even where writing is not
        // allowed, and a field that carries both keywords is stored twice.
        if (!DoNotDoSaveRule && hasKeyword("RUNSAVEONCHANGE")) {
            if (writes) {
                storeValue();
            }
            if (RunEquations && rules != nullptr) {
                rules->saveRules(fieldname_);
            }
        }
        if (hasKeyword("RUNDERIVEONCHANGE")) {
            if (writes) {
                storeValue();
            }
            // Unlike the save rules above, deriving does not depend on RunEquations.
            if (rules != nullptr) {
                rules->deriveAll();
            }
        }
    } catch (const std::exception& failure) {
        // Qt ignores this call when no override cursor is set. The failure ends the change here:
        // value_ is not put back, and the dependent list is not reloaded.
        QApplication::restoreOverrideCursor();
        shell::VelMsg("Cannot update the data for variable " + toUpperAscii(fieldname_) + ": " + failure.what(),
                      shell::vbExclamation, "");
        return;
    }
    try {
        // externalfilter is the key of another field whose list depends on this one. Unloading and
        // loading that field rebuilds its list now that this value has changed, and bRunEnabled
        // tells the caller that a field was enabled.
        if (!externalfilter.empty() && loccollection != nullptr && loccollection->Exists(externalfilter)) {
            const auto dependent = loccollection->Item(externalfilter).objectAs<clsSuperObject>();
            dependent->UnloadObject(ExternalList);
            dependent->LoadObject(loccollection);
            dependent->setEnabled(true);
            bRunEnabled = true;
        }
    } catch (const std::exception&) {
        // The list stays as it was.
    }
}

// Brings the controls' content into value_ and entered_ according to the edit type, and adjusts
// controls that must agree with it. nAction 7 asks for the UTD character, which a field with NOUTD
// refuses; nIndex -1 asks the kinds that test for it to clear the value. Call it with Status at 3,
// as changed() does.
void clsSuperObject::readControls(std::int16_t nIndex, std::int16_t nAction)
{
    FieldControlArrays& a = host_->controls();
    const std::string utd = host_->options().UTDCharacter;
    const bool utdRequest = nAction == 7 && !hasKeyword("NOUTD;");
    const bool clear = nIndex == -1;
    // Gives the stored code of an option, or empty text when the option is out of range. Qt
    // reports -1 when no row is selected, so an empty selection becomes an empty value.
    auto codeAt = [this](int option) {
        return option >= 0 && option < optionCount_ && static_cast<std::size_t>(option) < codes_.size()
                   ? codes_[static_cast<std::size_t>(option)]
                   : std::string();
    };
    switch (edittype_) {
    case PickOne: {
        switch (optionKind(PickOne)) {
        case OptionKind::DropDown:
            value_ = codeAt(a.Combo1[nListBoxIndex].currentIndex());
            break;
        case OptionKind::List:
            value_ = codeAt(a.SListBox[nListBoxIndex].currentRow());
            break;
        case OptionKind::CheckBoxes:
            if (clear) {
                value_.clear();
            } else {
                // The boxes act as a group with at most one checked. With nFirstIndex 10, checking
                // box 12 takes code 2, and unchecking it empties the value. The loop below then
                // clears the other boxes; on a clear request, where nIndex is -1, it clears them
                // all.
                value_ = a.CheckBox[nIndex].checkState() == Qt::Unchecked ? std::string() : codeAt(nIndex - nFirstIndex);
            }
            for (int box = nFirstIndex; box <= nLastIndex && optionCount_ > 0; ++box) {
                if (box != nIndex) {
                    a.CheckBox[box].setCheckState(Qt::Unchecked);
                }
            }
            break;
        case OptionKind::Radios:
            value_ = clear ? std::string() : codeAt(nIndex - nFirstIndex);
            break;
        }
        entered_ = value_;
        break;
    }
    case CheckList:
        readCheckList(nIndex, nAction);
        break;
    case Number:
    case Time:
    case Date:
    case DateTime: {
        if (utdRequest) {
            value_ = utd;
            if (edittype_ == Number && usecombobox) {
                a.Combo[nFirstIndex].setEditText(shell::toQt(utd));
            } else {
                a.MaskBox[nFirstIndex].setText(shell::toQt(utd));
            }
        } else if (edittype_ == Number && usecombobox) {
            value_ = a.Combo[nFirstIndex].currentText().toStdString();
        } else {
            const ui::MaskedEdit& box = a.MaskBox[nFirstIndex];
            const std::string text = box.enteredText().toStdString();
            // Text as long as the mask counts as complete. A shorter time is kept as entered, so
            // that a half-typed one is not turned into a valid-looking time.
            const bool whole = box.enteredText().size() == box.mask().size();
            if (edittype_ == Number) {
                value_ = text;
            } else if (edittype_ == Time) {
                // A field length of 5 is HH:NN; other lengths get seconds, filled with 00 when
                // none were entered.
                value_ = whole ? timeText(text, nFieldLen != 5) : text;
            } else if (edittype_ == Date) {
                value_ = ConvertDateText(text, fieldformat_, nFieldLen == 8 ? "MM/DD/YY" : "MM/DD/YYYY");
            } else if (text.find(' ') == std::string::npos || !whole) {
                // Without a blank there is no separate time part, and an incomplete entry is not
                // taken apart; both are kept as they are.
                value_ = text;
            } else {
                const std::size_t colon = text.find(':');
                // The date ends three characters before the first colon, which leaves room for the
                // blank and two hour digits. In "01/02/2003 14:30:00" the colon is at 13, so the
                // date is the first 10 characters and the time starts at 11. A colon before
                // position 3 cannot have a date in front of it, and the whole text is then taken
                // as the date.
                const std::size_t dateEnd = colon == std::string::npos || colon < 3 ? text.size() : colon - 3;
                const std::size_t blank = fieldformat_.find(' ');
                const std::string dateFormat = blank == std::string::npos ? fieldformat_ : fieldformat_.substr(0, blank);
                // A length of 17 is a two-digit year: 8 characters of date, a blank and 8 of time.
                const std::string date = ConvertDateText(text.substr(0, dateEnd), dateFormat,
                                                         nFieldLen == 17 ? "MM/DD/YY" : "MM/DD/YYYY");
                const std::string time = colon == std::string::npos || colon < 2 ? std::string() : text.substr(colon - 2);
                value_ = date + " " + timeText(time, true);
            }
        }
        // When BlankDateSeparators leaves nothing but blanks, value_ is emptied, while entered_
        // keeps those blanks.
        entered_ = BlankDateSeparators(value_, utd);
        if (trimBlanks(entered_).empty()) {
            value_.clear();
        }
        break;
    }
    case Text:
        if (utdRequest) {
            a.MaskBox[nFirstIndex].setText(shell::toQt(utd));
        }
        value_ = utdRequest ? utd : a.MaskBox[nFirstIndex].enteredText().toStdString();
        entered_ = value_;
        break;
    case UnitsNumber:
        readUnits(nIndex, utdRequest);
        break;
    case ImportText:
        value_ = utdRequest ? utd : a.TextBox[nFirstIndex].toPlainText().toStdString();
        entered_ = value_;
        break;
    case MultiNumber: {
        std::string built;
        if (utdRequest) {
            for (int box = nFirstIndex; box <= nLastIndex; ++box) {
                a.MaskBox[box].setText(shell::toQt(utd));
            }
            built = utd;
        } else if (trimBlanks(a.MaskBox[nIndex].enteredText().toStdString()) != utd) {
            // Each box adds its number and a semicolon. A box without a valid number still adds
            // the semicolon, so the places keep their meaning: 12, blank and 7 give 12;;7;. A UTD
            // character left in another box is wiped first, since it applied to the whole field.
            for (int box = nFirstIndex; box <= nLastIndex; ++box) {
                ui::MaskedEdit& part = a.MaskBox[box];
                if (trimBlanks(part.enteredText().toStdString()) == utd) {
                    part.setText(QString());
                }
                const std::string text = trimBlanks(part.enteredText().toStdString());
                if (isNumber(text)) {
                    built += text;
                }
                built += ";";
            }
            // Semicolons alone mean that no box held a number, and such a field counts as empty.
            if (std::all_of(built.begin(), built.end(), [](char c) { return c == ';'; })) {
                built.clear();
            }
        }
        value_ = built;
        entered_ = value_;
        break;
    }
    case TextPerOption:
    case TextPerOption35:
    case TextPerOption37: {
        // One text box serves all the options, and each option's text lives in optionTexts_ at the
        // row of the list. Action 3 shows the selected option's text, while 5 and 6 take the box's
        // text back into it. value_ changes here just for a UTD request.
        QListWidget& list = a.SListBox[nListBoxIndex];
        QPlainTextEdit& box = a.TextBox[nFirstIndex];
        const int selected = list.currentRow();
        // Null when no row is selected or the row has no text entry; the callers below then skip
        // the write or show an empty box.
        auto optionText = [&]() -> std::string* {
            if (selected < 0 || static_cast<std::size_t>(selected) >= optionTexts_.size()) {
                return nullptr;
            }
            return &optionTexts_[static_cast<std::size_t>(selected)];
        };
        if (utdRequest) {
            value_ = utd;
            if (std::string* text = optionText()) {
                *text = utd;
            }
            box.setPlainText(shell::toQt(utd));
        } else if (nAction == 6 || nAction == 5) {
            if (std::string* text = optionText()) {
                *text = box.toPlainText().toStdString();
            }
            if (nAction == 6) {
                box.setFocus(Qt::OtherFocusReason);
            }
        } else if (nAction == 3) {
            const std::string* text = optionText();
            box.setPlainText(text != nullptr ? shell::toQt(*text) : QString());
            box.setFocus(Qt::OtherFocusReason);
        }
        entered_ = value_;
        break;
    }
    case Picture:
        if (nAction == 3) {
            enterPicture();
        }
        entered_ = value_;
        break;
    case CodeList: {
        QPlainTextEdit& box = a.TextBox[nFirstIndex];
        if (utdRequest) {
            // The value is read from the box after this step, so typed text, picked codes and the
            // UTD character all reach it by the same path.
            box.setPlainText(shell::toQt(utd));
        } else if (nAction == 6) {
            pickCodes(nIndex);
        }
        value_ = box.toPlainText().toStdString();
        entered_ = value_;
        break;
    }
    case ExternalList:
        readExternalList(nIndex);
        entered_ = value_;
        break;
    case ICD9Code: {
        if (clear) {
            value_.clear();
        } else if (utdRequest) {
            value_ = utd;
        } else if (nAction == 6) {
            pickCodes(nIndex);
        } else if (nAction == 5) {
            // The typed text may carry a description around the code. "Flu (487.1)" and "487.1)
            // flu" give 487.1, as does "(487.1 flu", where the code runs to the first blank. Text
            // without parentheses is taken whole.
            const std::string text = a.MaskBox[nFirstIndex].enteredText().toStdString();
            const bool open = text.find('(') != std::string::npos;
            const bool close = text.find(')') != std::string::npos;
            if (open && close) {
                value_ = toUpperAscii(between(text, '(', ')'));
            } else if (open) {
                const std::string after = text.substr(text.find('(') + 1);
                value_ = after.substr(0, after.find(' '));
            } else if (close) {
                value_ = toUpperAscii(text.substr(0, text.find(')')));
            } else {
                value_ = toUpperAscii(trimBlanks(text));
            }
        }
        entered_ = value_;
        break;
    }
    default:
        break;
    }
}

// Builds the check-list value, a string with one character per option in which the last option
// comes first. The exclusive options are settled before the string is built, so the controls and
// the value agree.
void clsSuperObject::readCheckList(std::int16_t nIndex, std::int16_t nAction)
{
    FieldControlArrays& a = host_->controls();
    if (optionKind(CheckList) == OptionKind::List) {
        QListWidget& list = a.MListBox[nListBoxIndex];
        const int last = list.count() - 1;
        if (last < 0) {
            value_.clear();
            entered_ = value_;
            return;
        }
        // The last row excludes the others. If it is the current row and selected, the rest are
        // deselected, and the loop below then finds none of them and leaves it alone. In the other
        // case, a selected earlier row takes the last one's selection away.
        if (list.currentRow() == last && list.item(last)->isSelected()) {
            for (int row = 0; row < last; ++row) {
                list.item(row)->setSelected(false);
            }
        }
        bool before = false;
        for (int row = 0; row < last; ++row) {
            before = before || list.item(row)->isSelected();
        }
        if (before) {
            list.item(last)->setSelected(false);
        }
        if (list.selectedItems().isEmpty()) {
            value_.clear();
        } else {
            // With four rows and the second selected, the value is 0010: the fourth row's flag,
            // then rows one to three.
            value_ = list.item(last)->isSelected() ? "1" : "0";
            for (int row = 0; row < last; ++row) {
                value_ += list.item(row)->isSelected() ? "1" : "0";
            }
        }
        entered_ = value_;
        return;
    }
    if (optionCount_ <= 0 || nLastIndex < nFirstIndex) {
        value_.clear();
        entered_ = value_;
        return;
    }
    // The tag may name the boxes that exclude the others, one digit for each: with five boxes,
    // CHECKCLEAR:00011 marks the fourth and fifth. A shorter mask is filled up with 0. Without the
    // tag the last box alone is exclusive.
    const std::string item = shell::get_tag_item(tag, "CHECKCLEAR:", ";");
    std::string clearing(static_cast<std::size_t>(nLastIndex - nFirstIndex + 1), '0');
    if (item.empty()) {
        clearing.back() = '1';
    } else {
        const std::string mask = item.substr(std::string_view("CHECKCLEAR:").size());
        for (std::size_t i = 0; i < clearing.size(); ++i) {
            clearing[i] = i < mask.size() && mask[i] == '1' ? '1' : '0';
        }
    }
    auto isClearing = [&](int box) { return clearing[static_cast<std::size_t>(box - nFirstIndex)] == '1'; };
    // Checking an exclusive box unchecks every other box, other exclusive ones included. This has
    // to come before the count below, which would otherwise find the old ordinary checks and undo
    // the new one.
    if (nAction == 1 && nIndex >= nFirstIndex && nIndex <= nLastIndex && isClearing(nIndex) &&
        a.CheckBox[nIndex].checkState() == Qt::Checked) {
        for (int box = nFirstIndex; box <= nLastIndex; ++box) {
            if (box != nIndex) {
                a.CheckBox[box].setCheckState(Qt::Unchecked);
            }
        }
    }
    bool ordinaryChecked = false;
    bool ordinaryGrayed = false;
    for (int box = nFirstIndex; box <= nLastIndex; ++box) {
        if (!isClearing(box)) {
            ordinaryChecked = ordinaryChecked || a.CheckBox[box].checkState() == Qt::Checked;
            ordinaryGrayed = ordinaryGrayed || a.CheckBox[box].checkState() == Qt::PartiallyChecked;
        }
    }
    for (int box = nFirstIndex; box <= nLastIndex; ++box) {
        if (!isClearing(box)) {
            continue;
        }
        ui::WrappedCheckBox& clearingBox = a.CheckBox[box];
        // Exclusive boxes follow the ordinary ones: one checked box clears them, and if some are
        // merely grayed they turn gray too. With all ordinary boxes clear, a gray exclusive box is
        // cleared, while a checked one stays.
        if (ordinaryChecked) {
            clearingBox.setCheckState(Qt::Unchecked);
        } else if (ordinaryGrayed) {
            clearingBox.setCheckState(Qt::PartiallyChecked);
        } else if (clearingBox.checkState() == Qt::PartiallyChecked) {
            clearingBox.setCheckState(Qt::Unchecked);
        }
    }
    // The last box leads. With four boxes, the first checked and the third grayed, the string is
    // 010-.
    std::string built(1, boxState(a.CheckBox[nLastIndex]));
    for (int box = nFirstIndex; box < nLastIndex; ++box) {
        built += boxState(a.CheckBox[box]);
    }
    // All zeros is stored as an empty value, so an untouched list and one cleared again look the
    // same.
    value_ = std::all_of(built.begin(), built.end(), [](char c) { return c == '0'; }) ? std::string() : built;
    entered_ = value_;
}

// Keeps several boxes showing one quantity in different units. The box acted on is the source, and
// the others are rewritten from it. nIndex must be one of the field's boxes, as it picks both the
// box and its unit.
void clsSuperObject::readUnits(std::int16_t nIndex, bool utdRequest)
{
    FieldControlArrays& a = host_->controls();
    const std::string utd = host_->options().UTDCharacter;
    if (utdRequest) {
        for (int box = nFirstIndex; box <= nLastIndex; ++box) {
            a.MaskBox[box].setText(shell::toQt(utd));
        }
        value_ = utd;
        entered_ = value_;
        return;
    }
    ui::MaskedEdit& acted = a.MaskBox[nIndex];
    const std::string text = trimBlanks(acted.enteredText().toStdString());
    // Captions are counted from the field's first box. The checked at() throws if a box has no
    // caption, and changed() then reports the failure.
    auto unitOf = [&](int box) { return captions_.at(static_cast<std::size_t>(box - nFirstIndex)); };
    if (text.empty()) {
        // Emptying one box empties them all, since a leftover conversion would show a quantity
        // that was withdrawn.
        for (int box = nFirstIndex; box <= nLastIndex; ++box) {
            a.MaskBox[box].setText(QString());
        }
        value_.clear();
    } else if (unitOf(nIndex) != "UTD") {
        for (int box = nFirstIndex; box <= nLastIndex; ++box) {
            if (box == nIndex) {
                continue;
            }
            const std::string shown =
                unitOf(box) == "UTD"
                    ? utd
                    : trimBlanks(host_->convertUnits(ConvertGroup, unitOf(nIndex), unitOf(box), nFieldLen, text,
                                                     fieldformat_));
            a.MaskBox[box].setText(shell::toQt(shown));
        }
        // Read after the conversions, so the value is in the first box's unit whichever box was
        // typed in, and takes the rounding shown there.
        value_ = trimBlanks(a.MaskBox[nFirstIndex].enteredText().toStdString());
    } else {
        for (int box = nFirstIndex; box <= nLastIndex; ++box) {
            if (box != nIndex) {
                a.MaskBox[box].setText(shell::toQt(utd));
            }
        }
        // A number typed in the box captioned UTD is kept with a U behind it: 70 becomes 70U,
        // while the other boxes show the UTD character.
        value_ = text + "U";
    }
    entered_ = value_;
}

// Turns the selected rows into codes from the external table. Unless the field has NOUTD, row 0 is
// the UTD row and excludes the others. Several early returns leave value_ as it was, so the
// caller's copy into entered_ repeats the previous value.
void clsSuperObject::readExternalList(std::int16_t)
{
    FieldControlArrays& a = host_->controls();
    QListWidget& list = a.MListBox[nListBoxIndex];
    const bool noUtd = hasKeyword("NOUTD;");
    const int clicked = list.currentRow();
    if (list.selectedItems().isEmpty()) {
        value_.clear();
        return;
    }
    if (!noUtd && clicked == 0 && list.item(0)->isSelected()) {
        for (int row = 1; row < list.count(); ++row) {
            list.item(row)->setSelected(false);
        }
        value_ = host_->options().UTDCharacter;
        return;
    }
    // Another row was chosen, so the UTD row gives way. This happens before the count, or it would
    // use up one of the permitted selections.
    if (!noUtd && list.count() > 0) {
        list.item(0)->setSelected(false);
    }
    const std::int16_t maximum = external_ ? external_->maxSelections : -1;
    const auto chosen = static_cast<std::int16_t>(list.selectedItems().size());
    // A limit of zero or less, or no external table, means no limit. With a limit of 3, a fourth
    // selection is taken back after the message, and the value of the first three stands.
    if (maximum > 0 && chosen > maximum) {
        shell::VelMsg(maximum < 2 ? std::string("Select only one item.")
                                  : "Select only up to " + std::to_string(maximum) + " items.",
                      shell::vbCritical, "");
        if (clicked >= 0) {
            list.item(clicked)->setSelected(false);
        }
        return;
    }
    if (!external_ || !external_->rows.isOpen()) {
        return;
    }
    ExternalTable& external = *external_;
    std::string built;
    // Row 0 is skipped when it is the UTD row, as it has no entry in the table.
    for (int row = noUtd ? 0 : 1; row < list.count(); ++row) {
        if (!list.item(row)->isSelected()) {
            continue;
        }
        const std::string itemText = list.item(row)->text().toStdString();
        // Seek needs an index, so without a parent variable the table must have one named after
        // the display column. A list that depends on a parent is searched by FindFirst, with the
        // text bound so that quotes in it cannot break the criterion.
        if (external.parentVariable.empty()) {
            external.rows.setIndex(external.displayColumn);
            external.rows.Seek("=", dao::Variant(itemText));
        } else {
            external.rows.FindFirst("\"" + external.displayColumn + "\" = ?", {dao::Variant(itemText)});
        }
        // Each row found adds its code and a semicolon, as in A1;B2;. A text the table does not
        // hold is left out.
        if (!external.rows.NoMatch()) {
            built += external.rows.Fields(external.codeColumn).Value().toString() + ";";
        }
    }
    value_ = built;
}

// Has the rules object let the user pick codes, then puts the result in the field. Without a rules
// object, or after a cancelled pick, the field is unchanged.
void clsSuperObject::pickCodes(std::int16_t nIndex)
{
    FieldRules* rules = host_->fieldRules();
    if (rules == nullptr) {
        return;
    }
    FieldControlArrays& a = host_->controls();
    CodePickRequest request;
    request.fieldname = fieldname_;
    request.pubicd9decimal = hasKeyword("ICD9DECIMAL");
    if (edittype_ == ICD9Code) {
        // "ICD*D*", "ICD*P*" and "CPT*" of the button's caption.
        const std::string caption = toUpperAscii(a.Button[nIndex].text().toStdString());
        const bool icd = caption.rfind("ICD", 0) == 0;
        // The search starts at 3 because the prefix ICD has a D of its own, which would match
        // every such caption. D is tried before P.
        if (icd && caption.find('D', 3) != std::string::npos) {
            request.FormMode = "icd9diag";
        } else if (icd && caption.find('P', 3) != std::string::npos) {
            request.FormMode = "icd9proc";
        } else if (caption.rfind("CPT", 0) == 0) {
            request.FormMode = "cpt90";
        }
        const std::string filter = shell::get_tag_item(tag, "ICD9FILT:", ";");
        if (!filter.empty()) {
            request.FilterDef = filter.substr(std::string_view("ICD9FILT:").size());
        }
    } else {
        request.FormStyle = 2;
        request.MaxSelect = 0;
        // A code list tells its buttons by index; one that is neither of the two ICD buttons
        // counts as the CPT button.
        request.FormMode = nIndex == nICDDxCmdIndex ? "icd9diag" : nIndex == nICDPxCmdIndex ? "icd9proc" : "cpt90";
    }
    const std::optional<std::string> picked = rules->pickCodes(request);
    if (!picked || *picked == "CANCEL") {
        return;
    }
    if (edittype_ == ICD9Code) {
        // The box shows the picked text in full, while the value is just the code in parentheses.
        // An empty pick clears both.
        a.MaskBox[nFirstIndex].setText(shell::toQt(*picked));
        value_ = picked->empty() ? std::string() : between(*picked, '(', ')');
        frame()->update();
        return;
    }
    if (picked->empty()) {
        return;
    }
    QPlainTextEdit& box = a.TextBox[nFirstIndex];
    const std::string present = box.toPlainText().toStdString();
    // Picks accumulate: a new one goes on its own line under the present text. readControls takes
    // the value from the box afterwards.
    box.setPlainText(shell::toQt(present.empty() ? *picked : present + "\r\n" + *picked));
    box.setFocus(Qt::OtherFocusReason);
}

// Hands the stored value and the selected list row to the picture editor. The value is replaced
// when the editor returns one and kept otherwise; with no row selected the request carries index
// -1 and an empty text.
void clsSuperObject::enterPicture()
{
    FieldRules* rules = host_->fieldRules();
    if (rules == nullptr) {
        return;
    }
    ui::WaitCursor hourglass;
    QListWidget& list = host_->controls().SListBox[nListBoxIndex];
    PictureRequest request;
    request.fieldname = fieldname_;
    request.storedValue = value_;
    request.listIndex = static_cast<std::int16_t>(list.currentRow());
    request.itemText = list.currentItem() != nullptr ? list.currentItem()->text().toStdString() : std::string();
    if (const std::optional<std::string> entered = rules->editPicture(request)) {
        value_ = *entered;
    }
}

// Runs the field's enabling rules for the new value and can take the change back. It is skipped
// for an invalid value, so rules do not act on a half-typed entry.
void clsSuperObject::RunEnableDisableAfterChange(const std::string& oldValue, bool& bEDChange)
{
    FieldRules* rules = host_->fieldRules();
    if (rules == nullptr || !RunEquations || !IsValueValid()) {
        return;
    }
    const bool warnOnDisable = host_->options().WarnOnDisable;
    bool resetvalue = false;
    rules->enableDisable(fieldname_, data(), warnOnDisable, bEDChange, resetvalue);
    // The rules asked for the old value back. It is restored in the controls and both members and
    // stored, then the rules run again so that the other fields' states match it. The second run
    // passes false for the warning, so the user is not asked twice.
    if (warnOnDisable && resetvalue) {
        SetData(oldValue);
        value_ = oldValue;
        entered_ = oldValue;
        storeValue();
        resetvalue = false;
        rules->enableDisable(fieldname_, data(), false, bEDChange, resetvalue);
    }
}

// True when the key gave the field a value. The value is shown at once and also kept for the next
// changed(), which does the rest of the work. A failure counts as a key without a value.
bool clsSuperObject::hotkey(std::int16_t locchar)
{
    try {
        if (host_ == nullptr || !SaveDataToDb) {
            return false;
        }
        FieldRules* rules = host_->fieldRules();
        if (rules == nullptr || !RunEquations) {
            return false;
        }
        std::string value;
        if (!rules->hotkeyValue(locchar, fieldname_, Multiple, edittype_, value)) {
            return false;
        }
        SetData(value);
        std::string pending = value;
        const std::string utd = host_->options().UTDCharacter;
        // A date without slashes is bare digits: they are completed first, then formatted. The UTD
        // character and empty text are no dates and stay as they are.
        if (edittype_ == Date && !value.empty() && value != utd && value.find('/') == std::string::npos) {
            pending = formatDateText(CompleteDateDigits(value), fieldformat_);
        } else if (edittype_ == Date && !value.empty() && value != utd) {
            // A date and time from a rule (today) is its date as the field stores dates.
            pending = formatDateText(value, nFieldLen == 8 ? "MM/DD/YY" : "MM/DD/YYYY");
        }
        // Set after the formatting above, so that a date which cannot be converted leaves nothing
        // pending.
        hotkeyPending_ = true;
        hotkeyValue_ = pending;
        if (Status == 0) {
            HasChanged = true;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace dictionary
