/*
 * Keeps the text of a line edit in the shape of a mask, where digits and question marks are places
 * to fill and other characters are literals; an empty place shows a space. An edit works on a copy
 * of the text: the selection is blanked, the new characters are laid in, and display() then sets
 * text and caret together. A refused edit drops the copy, so the box stays as it was. Without a
 * mask the box behaves as a plain line edit.
 */
#include "platform/ui/MaskedEdit.h"

#include "platform/ui/Beep.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QKeySequence>
#include <QMimeData>

#include <algorithm>

namespace platform::ui {

namespace {

bool isDigitMark(QChar mark)
{
    return mark >= QLatin1Char('0') && mark <= QLatin1Char('9');
}

bool isPlaceMark(QChar mark)
{
    return isDigitMark(mark) || mark == QLatin1Char('?');
}

// Line ends of a pasted or dropped text are not part of the value.
QString withoutLineEnds(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

MaskedEdit::MaskedEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // Each of the ten digit marks takes the digits 0 to 9 until setAcceptedCharacters gives it
    // another set.
    accepted_.fill(QStringLiteral("0123456789"));
    // The standard menu's paste, cut and undo act on the line edit directly and would pass by the
    // mask.
    setContextMenuPolicy(Qt::NoContextMenu);
}

// Replaces whatever text was there: the mask "00/00" shows two spaces, the slash and two spaces,
// with the caret on the first place. The mask is stored first because caretFrom reads it.
void MaskedEdit::setMask(const QString& mask)
{
    mask_ = mask;
    QString empty = mask;
    for (QChar& character : empty) {
        if (isPlaceMark(character)) {
            character = QLatin1Char(' ');
        }
    }
    display(empty, caretFrom(0), false);
}

void MaskedEdit::setAcceptedCharacters(int digit, const QString& characters)
{
    if (digit >= 0 && digit <= 9) {
        accepted_[static_cast<std::size_t>(digit)] = characters;
    }
}

QString MaskedEdit::acceptedCharacters(int digit) const
{
    return digit >= 0 && digit <= 9 ? accepted_[static_cast<std::size_t>(digit)] : QString();
}

// A text as long as the mask with each literal in its position is shown as it is. Any other text
// is dealt out over the places: with "00/00", "1234" becomes "12/34", and characters beyond the
// last place are dropped. The characters are not checked against the accepted sets on either way.
void MaskedEdit::setText(const QString& text)
{
    if (mask_.isEmpty()) {
        QLineEdit::setText(text);
        return;
    }
    bool inPlace = text.size() == mask_.size();
    for (qsizetype i = 0; inPlace && i < mask_.size(); ++i) {
        inPlace = isPlace(static_cast<int>(i)) || text[i] == mask_[i];
    }
    if (inPlace) {
        display(text, caretFrom(0), false);
        return;
    }
    QString shown = mask_;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (isPlace(static_cast<int>(i))) {
            shown[i] = QLatin1Char(' ');
        }
    }
    int position = 0;
    for (const QChar character : text) {
        // A literal the text brings along is stepped over instead of filling a place, so "12/3"
        // puts the 3 behind the slash.
        if (position < mask_.size() && !isPlace(position) && character == mask_[position]) {
            ++position;
            continue;
        }
        const int place = placeFrom(position);
        if (place < 0) {
            break;
        }
        shown[place] = character;
        position = place + 1;
    }
    display(shown, caretFrom(0), false);
}

// Only the places, without the literals; an empty place stays in as a space, so "12/34" gives
// "1234".
QString MaskedEdit::clipText() const
{
    const QString shown = text();
    QString places;
    for (qsizetype i = 0; i < mask_.size() && i < shown.size(); ++i) {
        if (isPlace(static_cast<int>(i))) {
            places.append(shown[i]);
        }
    }
    return mask_.isEmpty() ? shown : places;
}

// Ends behind the last filled place, so a literal after it is left out: with "00/00", a box
// holding just 12 gives "12" and not "12/".
QString MaskedEdit::enteredText() const
{
    const QString shown = text();
    if (mask_.isEmpty()) {
        return shown;
    }
    qsizetype end = 0;
    for (qsizetype i = 0; i < mask_.size() && i < shown.size(); ++i) {
        if (isPlace(static_cast<int>(i)) && shown[i] != QLatin1Char(' ')) {
            end = i + 1;
        }
    }
    return shown.left(end);
}

bool MaskedEdit::typeCharacter(QChar character)
{
    if (mask_.isEmpty()) {
        insert(QString(character));
        return true;
    }
    if (isReadOnly()) {
        beep();
        return false;
    }
    QString shown = withSelectionEmptied();
    // Typing over a selection starts at its beginning, whichever end the caret is on.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int caret = layInto(shown, start, QString(character));
    if (caret < 0) {
        beep();
        return false;
    }
    display(shown, caret, true);
    return true;
}

// All or nothing: one character that fits nowhere refuses the whole text, with a beep.
bool MaskedEdit::insertText(const QString& text)
{
    if (mask_.isEmpty()) {
        insert(text);
        return true;
    }
    if (isReadOnly()) {
        beep();
        return false;
    }
    QString shown = withSelectionEmptied();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int caret = layInto(shown, start, withoutLineEnds(text));
    if (caret < 0) {
        beep();
        return false;
    }
    display(shown, caret, true);
    return true;
}

// Paste, cut, undo and redo are tested before the general Ctrl, Alt and Meta case, which hands its
// keys to the line edit and would let these change the text without the mask.
void MaskedEdit::keyPressEvent(QKeyEvent* event)
{
    if (mask_.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
    } else if (event->matches(QKeySequence::Cut)) {
        cutSelection();
    } else if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        // The line edit's undo history would restore texts the mask never saw.
    } else if (event->key() == Qt::Key_Backspace) {
        erase(true);
    } else if (event->key() == Qt::Key_Delete) {
        erase(false);
    } else if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QLineEdit::keyPressEvent(event);
    } else if (event->key() == Qt::Key_Left) {
        const int place = placeBefore(cursorPosition());
        moveCaret(place < 0 ? caretFrom(0) : place, extend);
    } else if (event->key() == Qt::Key_Right) {
        // Steps over the place at the caret and any literals behind it: in "00/00" the caret goes
        // from 1 to 3.
        const int place = placeFrom(cursorPosition());
        moveCaret(place < 0 ? static_cast<int>(mask_.size()) : caretFrom(place + 1), extend);
    } else if (event->key() == Qt::Key_Home) {
        moveCaret(caretFrom(0), extend);
    } else if (event->key() == Qt::Key_End) {
        moveCaret(static_cast<int>(mask_.size()), extend);
    } else if (!event->text().isEmpty() && event->text().front().isPrint()) {
        for (const QChar character : event->text()) {
            if (!typeCharacter(character)) {
                break;
            }
        }
    } else {
        QLineEdit::keyPressEvent(event);
        // Returns before the accept below, so the line edit itself decides whether the key is used
        // or passed on.
        return;
    }
    event->accept();
}

void MaskedEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // Typing from a place past the entered text would leave blank places before it.
    const int entered = static_cast<int>(enteredText().size());
    // With "00/00" holding just 12, a click at the far end puts the caret at 3, the first empty
    // place behind the slash.
    if (!mask_.isEmpty() && !hasSelectedText() && cursorPosition() > entered) {
        setCursorPosition(caretFrom(entered));
    }
}

// Only committed text is taken, character by character up to the first one refused; text still
// being composed is not shown.
void MaskedEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (mask_.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    for (const QChar character : event->commitString()) {
        if (!typeCharacter(character)) {
            break;
        }
    }
    event->accept();
}

void MaskedEdit::dropEvent(QDropEvent* event)
{
    if (mask_.isEmpty() || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // Moving the caret also drops the selection, so the dropped text goes in at the drop point and
    // no selected text is blanked.
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    insertText(event->mimeData()->text());
    event->acceptProposedAction();
}

bool MaskedEdit::isPlace(int position) const
{
    return position >= 0 && position < mask_.size() && isPlaceMark(mask_[position]);
}

// The position must be a place, since a literal's mark would give an index outside the ten sets. A
// question mark takes only the unaccented letters a to z in either case.
bool MaskedEdit::accepts(int position, QChar character) const
{
    const QChar mark = mask_[position];
    if (mark == QLatin1Char('?')) {
        return (character >= QLatin1Char('a') && character <= QLatin1Char('z')) ||
               (character >= QLatin1Char('A') && character <= QLatin1Char('Z'));
    }
    return accepted_[static_cast<std::size_t>(mark.unicode() - u'0')].contains(character);
}

// The first place at or after the position, or -1 when there is none; placeBefore looks strictly
// before its position.
int MaskedEdit::placeFrom(int position) const
{
    for (int i = std::max(position, 0); i < mask_.size(); ++i) {
        if (isPlace(i)) {
            return i;
        }
    }
    return -1;
}

int MaskedEdit::placeBefore(int position) const
{
    for (int i = std::min(position, static_cast<int>(mask_.size())) - 1; i >= 0; --i) {
        if (isPlace(i)) {
            return i;
        }
    }
    return -1;
}

// Behind the last place this is the end of the mask, so it can be used as a caret position
// directly.
int MaskedEdit::caretFrom(int position) const
{
    const int place = placeFrom(position);
    return place < 0 ? static_cast<int>(mask_.size()) : place;
}

QString MaskedEdit::withSelectionEmptied() const
{
    QString shown = text();
    if (hasSelectedText()) {
        for (int i = selectionStart(); i < selectionEnd() && i < shown.size(); ++i) {
            if (isPlace(i)) {
                shown[i] = QLatin1Char(' ');
            }
        }
    }
    return shown;
}

// With "00/00" empty, "1/2" puts 1 in the first place, moves past the slash and puts 2 behind it,
// leaving the second place blank. After typing 12 the caret already stands behind the slash; a
// typed slash then looks back over the literals just before the caret, finds it and leaves the
// caret there. On -1 the text may be partly filled, and callers must discard it.
int MaskedEdit::layInto(QString& shown, int position, const QString& characters) const
{
    for (const QChar character : characters) {
        const int place = placeFrom(position);
        if (place >= 0 && accepts(place, character)) {
            shown[place] = character;
            position = place + 1;
            continue;
        }
        // A literal's character steps past the next literal of that character, or passes quietly
        // when the caret has just been moved past that literal.
        int literal = position;
        while (literal > 0 && !isPlace(literal - 1)) {
            --literal;
        }
        while (literal < mask_.size() && (isPlace(literal) || mask_[literal] != character)) {
            ++literal;
        }
        if (literal >= mask_.size()) {
            return -1;
        }
        position = literal + 1;
    }
    return caretFrom(position);
}

// The comparison comes before setText, after which the texts would be equal. setText moves the
// caret to the end, so the caret is placed after it, and textEdited goes out last, when both are
// final. Changes made by the program do not emit it.
void MaskedEdit::display(const QString& shown, int caret, bool byUser)
{
    const bool changed = shown != text();
    QLineEdit::setText(shown);
    setCursorPosition(caret);
    if (byUser && changed) {
        emit textEdited(shown);
    }
}

// Erasing blanks a place and shifts nothing: Backspace in "12/34" with the caret at 3 passes the
// slash and blanks the 2. The caret ends on the blanked place for both directions.
void MaskedEdit::erase(bool backward)
{
    if (isReadOnly()) {
        return;
    }
    if (hasSelectedText()) {
        const int start = selectionStart();
        display(withSelectionEmptied(), caretFrom(start), true);
        return;
    }
    const int place = backward ? placeBefore(cursorPosition()) : placeFrom(cursorPosition());
    if (place < 0) {
        return;
    }
    QString shown = text();
    shown[place] = QLatin1Char(' ');
    display(shown, place, true);
}

void MaskedEdit::cutSelection()
{
    // Requiring the normal echo mode keeps a hidden text, such as a password, off the clipboard.
    if (!hasSelectedText() || isReadOnly() || echoMode() != QLineEdit::Normal) {
        return;
    }
    // Copied before display(), which drops the selection.
    QApplication::clipboard()->setText(selectedText());
    const int start = selectionStart();
    display(withSelectionEmptied(), caretFrom(start), true);
}

void MaskedEdit::pasteClipboard()
{
    insertText(QApplication::clipboard()->text());
}

// The fixed end of a selection is the one opposite the caret. With 1 to 3 selected and the caret
// at 3, extending to 0 calls setSelection(1, -1); the negative length leaves the caret at the
// front, so the next step extends from there.
void MaskedEdit::moveCaret(int position, bool extend)
{
    if (extend) {
        int anchor = cursorPosition();
        if (hasSelectedText()) {
            anchor = cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
        }
        setSelection(anchor, position - anchor);
        return;
    }
    setCursorPosition(position);
}

} // namespace platform::ui
