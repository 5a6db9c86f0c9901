/*
 * Drives a shown MaskedEdit with simulated keys, clicks and clipboard actions and compares its
 * text, caret and beep count with worked examples. The fixture holds one box and one beep
 * recorder; useMask prepares the box, type and press feed it, and the assertions read the result.
 * A mask mixes literals, which stay in the text whatever the user does, with places, which hold
 * one character or a blank. Behaviour that varies with the input is checked through tables, either
 * parameterised suites or loops over a local Case.
 */
#include "platform/ui/Beep.h"
#include "platform/ui/MaskedEdit.h"

#include "ControlTestApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <ostream>
#include <string>

namespace pu = platform::ui;

namespace {

const QString digits = QStringLiteral("0123456789");
const QString datePlaces = QStringLiteral(" 0123456789-"); // a blank and "-" for "cannot tell"

// GoogleTest builds a new fixture object for each test, so no text or beep passes from one test to
// the next. Within a test both live on: a loop that calls useMask again reuses the same box and
// the same count.
class MaskedEditTest : public testing::Test {
protected:
    // Qt needs its application object before a widget is made, and this hook runs ahead of the
    // first fixture, whose box member is a widget.
    static void SetUpTestSuite() { pu::testing::ensureApplication(); }

    // A shown box with the mask whose digit 9 takes the given characters.
    void useMask(const QString& mask, const QString& accepted = digits)
    {
        box.setMask(mask);
        // Concerns places written as 9 only; a ? place takes letters without being set up here.
        box.setAcceptedCharacters(9, accepted);
        box.show();
        box.setFocus();
    }

    void type(const QString& keys) { QTest::keyClicks(&box, keys); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&box, key, modifiers); }

    // Declared ahead of box, so it exists before the widget is built and outlives it. The count
    // covers the whole test.
    pu::BeepRecorder beeps;
    pu::MaskedEdit box;
};

TEST_F(MaskedEditTest, AnEmptyBoxShowsItsLiteralsAndBlankPlaces)
{
    struct Case {
        const char* mask;
        const char* shown;
        const char* clip;
    };
    for (const Case c : {Case{"99/99/9999", "  /  /    ", "        "}, Case{"999-99-9999", "   -  -    ", "         "},
                         Case{"99-??\?-99", "  -   -  ", "       "}, Case{"99:99 ??", "  :     ", "      "},
                         Case{"99999", "     ", "     "}}) {
        useMask(QString::fromLatin1(c.mask));
        EXPECT_EQ(box.text().toStdString(), c.shown) << c.mask;
        EXPECT_EQ(box.clipText().toStdString(), c.clip) << c.mask;
        EXPECT_EQ(box.cursorPosition(), 0) << c.mask;
    }
}

TEST_F(MaskedEditTest, TypedCharactersFillThePlacesAndStepOverTheLiterals)
{
    useMask("99/99/9999");
    QSignalSpy edited(&box, &QLineEdit::textEdited);
    type("12311999");
    EXPECT_EQ(box.text(), "12/31/1999");
    EXPECT_EQ(box.clipText(), "12311999");
    EXPECT_EQ(box.cursorPosition(), 10);
    // One signal for each key; stepping over the two slashes adds none.
    EXPECT_EQ(edited.count(), 8);
    EXPECT_EQ(beeps.count(), 0);
}

struct TypingCase {
    const char* mask;
    const char* accepted;
    const char* keys;
    const char* shown;
    int beeps;
};

// GoogleTest finds this overload through the namespace of the struct and uses it to describe a
// failing case; without it the raw bytes would be printed.
void PrintTo(const TypingCase& c, std::ostream* out)
{
    *out << c.mask << " keys \"" << c.keys << "\"";
}

// Joins the box fixture with GetParam(), so each table row runs as its own test on a fresh box
// with a beep count of zero.
class MaskedTypingTest : public MaskedEditTest, public testing::WithParamInterface<TypingCase> {};

TEST_P(MaskedTypingTest, EachPlaceTakesOnlyItsCharacters)
{
    const TypingCase& c = GetParam();
    useMask(QString::fromLatin1(c.mask), QString::fromLatin1(c.accepted));
    type(QString::fromLatin1(c.keys));
    EXPECT_EQ(box.text().toStdString(), c.shown);
    EXPECT_EQ(beeps.count(), c.beeps);
}

// The last column counts refused keys. In the first row a and the blank are refused, while the
// dash after 45 is silent because the caret already stands behind that literal. In 1-2-3 the dash
// comes early, so it jumps over the two places left blank. In the row 010 the third key meets a
// letter place and beeps.
INSTANTIATE_TEST_SUITE_P(
    Keys, MaskedTypingTest,
    testing::Values(
        // A social security number takes digits only; a letter, a blank or "-" beeps.
        TypingCase{"999-99-9999", "0123456789", "12a3 45-6789", "123-45-6789", 2},
        // Typing the literal jumps past it.
        TypingCase{"999-99-9999", "0123456789", "1-2-3", "1  -2 -3   ", 0},
        // A birth date takes digits, blanks and the unable-to-determine character.
        TypingCase{"99/99/9999", " 0123456789-", "1/5/ -19", "1 /5 / -19", 0},
        TypingCase{"99/99/9999", " 0123456789-", "--/--/----", "--/--/----", 0},
        TypingCase{"99/99/9999", " 0123456789-", "1x", "1 /  /    ", 1},
        // A full box refuses more.
        TypingCase{"99999", "0123456789", "1234567", "12345", 2},
        // Letter places take letters in either case and nothing else.
        TypingCase{"99-??\?-99", "0123456789", "01Jan26", "01-Jan-26", 0},
        TypingCase{"99-??\?-99", "0123456789", "010", "01-   -  ", 1},
        // Another digit of the mask has its own characters.
        TypingCase{"9999", "0123456789ABC", "1C9D", "1C9 ", 1}));

// The first part clicks behind the text and expects typing to go on at the next free place: after
// 031 the keys 02005 complete 03/10/2005 instead of landing at the end of the box.
TEST_F(MaskedEditTest, AClickPastTheEnteredTextTypesWhereTheTextGoesOn)
{
    struct Case {
        const char* before; // typed first
        const char* typed;
        const char* shown;
    };
    for (const Case c : {Case{"", "03102005", "03/10/2005"}, Case{"031", "02005", "03/10/2005"},
                         Case{"03102005", "", "03/10/2005"}}) {
        SCOPED_TRACE(c.before);
        useMask(QStringLiteral("99/99/9999"));
        // Wide enough that the click near the right edge is well behind the ten characters of the
        // mask.
        box.resize(300, box.sizeHint().height());
        type(QString::fromLatin1(c.before));
        // Drops the focus, so that the click is what brings it back, as when a user enters the box
        // with the mouse.
        box.clearFocus();
        // The click lands far right of the text, as on a wide box.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 4, box.height() / 2));
        type(QString::fromLatin1(c.typed));
        EXPECT_EQ(box.text().toStdString(), c.shown);
    }
    EXPECT_EQ(beeps.count(), 0);
    useMask(QStringLiteral("99/99/9999"));
    type(QStringLiteral("0310"));
    // The text would go on at position 6, but two pixels from the left edge is in front of the
    // first character, so the caret must stay at 0.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(2, box.height() / 2));
    EXPECT_EQ(box.cursorPosition(), 0) << "a click into the entered text stays where it lands";
}

TEST_F(MaskedEditTest, BackspaceAndDeleteEmptyPlacesAndLeaveTheLiterals)
{
    useMask("999-99-9999");
    type("12345");
    ASSERT_EQ(box.text(), "123-45-    ");
    ASSERT_EQ(box.cursorPosition(), 7);

    // The caret is at 7, behind the second dash. Backspace passes over the dash, empties position
    // 5 and leaves the caret there.
    press(Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "123-4 -    ");
    EXPECT_EQ(box.cursorPosition(), 5);
    // These two empty position 4 and then, across the first dash, position 2.
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "12 -  -    ");
    EXPECT_EQ(box.cursorPosition(), 2);

    press(Qt::Key_Home);
    // Delete blanks position 0 without moving the caret or pulling the 2 to the left: characters
    // keep their places.
    press(Qt::Key_Delete);
    EXPECT_EQ(box.text(), " 2 -  -    ");
    EXPECT_EQ(box.cursorPosition(), 0);
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(MaskedEditTest, TheCaretKeysStepFromPlaceToPlace)
{
    useMask("999-99-9999");
    press(Qt::Key_End);
    EXPECT_EQ(box.cursorPosition(), 11);
    press(Qt::Key_Left);
    EXPECT_EQ(box.cursorPosition(), 10);
    box.setCursorPosition(4);
    // Position 3 holds the dash, so the caret goes from 4 straight to 2, and Right takes it back
    // the same way.
    press(Qt::Key_Left);
    EXPECT_EQ(box.cursorPosition(), 2);
    press(Qt::Key_Right);
    EXPECT_EQ(box.cursorPosition(), 4);
    press(Qt::Key_Home);
    EXPECT_EQ(box.cursorPosition(), 0);

    box.setText("123-45-6789");
    press(Qt::Key_Home);
    // Three steps from 0 reach 1, 2 and 4, so the selection takes in the dash as a fourth
    // character.
    press(Qt::Key_Right, Qt::ShiftModifier);
    press(Qt::Key_Right, Qt::ShiftModifier);
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(box.selectedText(), "123-");
    // Blanks the three selected places, keeps the dash and puts the 9 into the first place.
    type("9");
    EXPECT_EQ(box.text(), "9  -45-6789");
}

TEST_F(MaskedEditTest, TypingOverASelectionEmptiesItsPlacesFirst)
{
    useMask("99/99/9999", datePlaces);
    box.setText("12/31/1999");
    box.setSelection(1, 5); // "2/31/"
    // Positions 1, 3 and 4 are blanked and the 7 goes into position 1. The caret then steps over
    // the slash to 3.
    type("7");
    EXPECT_EQ(box.text(), "17/  /1999");
    EXPECT_EQ(box.cursorPosition(), 3);

    box.selectAll();
    press(Qt::Key_Delete);
    EXPECT_EQ(box.text(), "  /  /    ");

    box.setText("12/31/1999");
    box.selectAll();
    // The key has to be checked before the selection is emptied; the other way round a refused key
    // would wipe the date.
    type("x");
    EXPECT_EQ(box.text(), "12/31/1999") << "a refused key keeps the selected text";
    EXPECT_EQ(beeps.count(), 1);
}

struct PasteCase {
    const char* clipboard;
    const char* shown;
    int beeps;
};

void PrintTo(const PasteCase& c, std::ostream* out)
{
    *out << "paste \"" << c.clipboard << "\"";
}

class MaskedPasteTest : public MaskedEditTest, public testing::WithParamInterface<PasteCase> {};

TEST_P(MaskedPasteTest, APasteObeysTheMaskOrChangesNothing)
{
    useMask("999-99-9999");
    // Leaves a mark in the first place, so that a refused paste can be told from one that emptied
    // the box.
    box.setText("9");
    box.setCursorPosition(0);
    QApplication::clipboard()->setText(QString::fromLatin1(GetParam().clipboard));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text().toStdString(), GetParam().shown);
    EXPECT_EQ(beeps.count(), GetParam().beeps);
}

// A trailing line break is ignored, and a literal in the pasted text jumps ahead as a typed one
// does: 12-345 gives 12 -34-5. One wrong character, or a tenth digit for nine places, refuses the
// whole paste with a single beep. An empty clipboard changes nothing and is silent.
INSTANTIATE_TEST_SUITE_P(Clipboard, MaskedPasteTest,
                         testing::Values(PasteCase{"123-45-6789", "123-45-6789", 0},
                                         PasteCase{"123456789", "123-45-6789", 0},
                                         PasteCase{"123456789\r\n", "123-45-6789", 0},
                                         PasteCase{"12-345", "12 -34-5   ", 0},
                                         PasteCase{"123-4a-6789", "9  -  -    ", 1},
                                         PasteCase{"1234567890", "9  -  -    ", 1},
                                         PasteCase{"", "9  -  -    ", 0}));

TEST_F(MaskedEditTest, CutTakesTheSelectionAndEmptiesItsPlaces)
{
    useMask("999-99-9999");
    box.setText("123-45-6789");
    // Four characters from position 2 are 3-45. The clipboard gets them with the dash, while only
    // the three places are blanked.
    box.setSelection(2, 4);
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "3-45");
    EXPECT_EQ(box.text(), "12 -  -6789");
}

TEST_F(MaskedEditTest, AShownValueIsLaidIntoThePlacesAsStored)
{
    struct Case {
        const char* mask;
        const char* value;
        const char* shown;
    };
    // setText does not apply the rules for typing: an impossible date and an X in a digit place
    // are shown as they are. Missing literals are filled in, short values are padded with blanks
    // and 1234567 is cut to five characters.
    for (const Case c : {Case{"99/99/9999", "12/31/1999", "12/31/1999"}, Case{"99/99/9999", "13/40/2999", "13/40/2999"},
                         Case{"99/99/9999", "  /  /", "  /  /    "}, Case{"99/99/9999", "", "  /  /    "},
                         Case{"999-99-9999", "123456789", "123-45-6789"}, Case{"999-99-9999", "   -  -    ", "   -  -    "},
                         Case{"999-99-9999", "X", "X  -  -    "}, Case{"99999", "1234567", "12345"}}) {
        useMask(QString::fromLatin1(c.mask));
        // Created after useMask and anew in each pass, so it counts only what setText sends.
        QSignalSpy edited(&box, &QLineEdit::textEdited);
        box.setText(QString::fromLatin1(c.value));
        EXPECT_EQ(box.text().toStdString(), c.shown) << c.mask << " " << c.value;
        EXPECT_EQ(edited.count(), 0) << "only the user edits";
    }
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(MaskedEditTest, AKeyFilterCanDropOrReplaceTheTypedCharacter)
{
    // A window raising letters and dropping apostrophes, as its own key filter.
    class RaisingFilter : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::KeyPress) {
                return false;
            }
            const QString typed = static_cast<QKeyEvent*>(event)->text();
            if (typed == "'") {
                return true;
            }
            // Keys such as the arrows carry no text, so the size is tested before typed[0] is
            // read.
            if (typed.size() == 1 && typed[0].isLower()) {
                // Hands the raised letter straight to the box; returning true then keeps the
                // original key from being typed as well. The cast holds because the filter is
                // installed on a MaskedEdit only.
                static_cast<pu::MaskedEdit*>(watched)->typeCharacter(typed[0].toUpper());
                return true;
            }
            return false;
        }
    } filter;
    useMask("??\?-99");
    // The filter is a local and dies before the box; Qt drops a destroyed filter by itself.
    box.installEventFilter(&filter);
    type("a'bC12");
    EXPECT_EQ(box.text(), "ABC-12");
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(MaskedEditTest, WithoutAMaskItIsAPlainLineEdit)
{
    box.show();
    box.setFocus();
    type("any text, 12");
    EXPECT_EQ(box.text(), "any text, 12");
    EXPECT_EQ(box.clipText(), "any text, 12");
    box.setText("other");
    EXPECT_EQ(box.text(), "other");
}

} // namespace

struct EnteredCase {
    const char* mask;
    const char* keys;
    const char* entered;
};

void PrintTo(const EnteredCase& c, std::ostream* out)
{
    *out << c.mask << " keys \"" << c.keys << "\"";
}

class MaskedEnteredTextTest : public MaskedEditTest, public testing::WithParamInterface<EnteredCase> {};

TEST_P(MaskedEnteredTextTest, TheTextEndsAtTheLastFilledPlace)
{
    const EnteredCase& c = GetParam();
    // Blanks are accepted so that the keys can pass over places, as in 12, two blanks, 19.
    useMask(QString::fromLatin1(c.mask), QStringLiteral(" 0123456789-"));
    type(QString::fromLatin1(c.keys));
    EXPECT_EQ(box.enteredText().toStdString(), c.entered);
}

// Literals and blanks behind the last filled place are cut off, so 12 gives no slash although the
// caret has passed it. Blanks in front of it stay: three blanks and a 1 give "  / 1". Typed blanks
// do not count as filled, hence the empty result of the last row.
INSTANTIATE_TEST_SUITE_P(
    Keys, MaskedEnteredTextTest,
    testing::Values(EnteredCase{"99/99/9999", "", ""}, EnteredCase{"99/99/9999", "12", "12"},
                    EnteredCase{"99/99/9999", "123", "12/3"}, EnteredCase{"99/99/9999", "12  19", "12/  /19"},
                    EnteredCase{"99/99/9999", "12311999", "12/31/1999"}, EnteredCase{"99/99/9999", "   1", "  / 1"},
                    EnteredCase{"99:99 ??", "1030PM", "10:30 PM"}, EnteredCase{"99999", "1 3", "1 3"},
                    EnteredCase{"99999", "   ", ""}));

TEST_F(MaskedEditTest, TheEnteredTextOfABoxWithoutMaskIsItsText)
{
    box.setText("free text");
    EXPECT_EQ(box.enteredText(), "free text");
}
