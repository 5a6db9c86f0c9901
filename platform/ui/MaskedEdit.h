#pragma once

#include <QLineEdit>
#include <QString>

#include <array>

class QKeyEvent;

namespace platform::ui {

// A line edit with an input mask. In the mask a digit (0 to 9) marks a place that accepts the
// characters given for that digit, "?" a place that accepts a letter, and every other character is
// a literal that always stands in the text. An empty place shows a blank, so the box's text is
// always as long as the mask: "99/99/9999" reads "  /  /    " while empty. Without a mask the box
// is a plain line edit.
//
// Editing overwrites places and never shifts characters past the literals: a typed character goes
// into the first place at or after the caret; typing a literal's character jumps past that literal
// (and passes quietly right after it);
// Backspace and Delete empty a place; the caret keys step from place to place. A click past the
// entered text puts the caret where typing goes on, not among the blank places after it. A
// character that no place takes, or a paste that does not fit the mask, is refused with a beep and
// changes nothing.
// The box has no context menu of its own: its stock editing actions would pass over the mask.
//
// Windows that filter keys install an event filter as usual; to put in a different character
// than the one typed (a raised letter), the filter drops the key and calls typeCharacter.
class MaskedEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit MaskedEdit(QWidget* parent = nullptr);

    // Sets the mask and empties every place.
    void setMask(const QString& mask);
    const QString& mask() const { return mask_; }

    // The characters that the places marked by the digit accept; "0123456789" until set.
    void setAcceptedCharacters(int digit, const QString& characters);
    QString acceptedCharacters(int digit) const;

    // Shows a value. A text as long as the mask with every literal in place is taken place by place
    // as it stands; any other text is laid into the places from the first on, skipping the
    // literals it holds, and cut at the last place. Stored values are shown as stored, so the
    // accepted characters are not checked here.
    void setText(const QString& text);

    // The places' characters without the literals, empty places as blanks.
    QString clipText() const;

    // The text as far as it is entered: the literals and places up to the last filled place, the
    // empty places before it as blanks, nothing after it; empty while no place is filled. Without
    // a mask, the box's text.
    QString enteredText() const;

    // Applies one character as if typed at the caret. Returns false, after a beep, when refused.
    bool typeCharacter(QChar character);

    // Puts the text in at the caret (over the selection) as a paste does. Returns false, after a
    // beep, when the text does not fit the mask; the box is then unchanged.
    bool insertText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool isPlace(int position) const;
    bool accepts(int position, QChar character) const;
    // The first place at or after the position, or -1.
    int placeFrom(int position) const;
    // The last place before the position, or -1.
    int placeBefore(int position) const;
    // Where the caret rests before the first place at or after the position (the end when none).
    int caretFrom(int position) const;
    // The text with the places of the selection emptied.
    QString withSelectionEmptied() const;
    // Lays the characters into the text from the position on. Returns the caret after the last
    // one laid, or -1 when a character does not fit.
    int layInto(QString& text, int position, const QString& characters) const;
    void display(const QString& text, int caret, bool byUser);
    // Backspace (the place before the caret) or Delete (the place at it); a selection empties
    // its places either way.
    void erase(bool backward);
    void cutSelection();
    void pasteClipboard();
    void moveCaret(int position, bool extend);

    QString mask_;
    std::array<QString, 10> accepted_;
};

} // namespace platform::ui
