// Entering values on a data-entry screen: the field controls' events, leaving a field, change
// actions and hot keys, the field pop-up menu and the spoken prompts.

#include "WindowFixture.h"

#include "dataentry/KORLAicd9code.h"
#include "dataentry/SessionFieldRules.h"

#include "dictionary/ModuleVariable.h"

#include "platform/clock/FixedClock.h"
#include "platform/help/Help.h"
#include "platform/help/HelpViewer.h"
#include "platform/speech/VoiceRecorder.h"
#include "platform/ui/Beep.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PopupMenu.h"

#include "tests/support/ModalWindow.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <iostream>
#include <fstream>

using namespace dataentry;
using namespace dataentrytest;
using platform::ui::Answer;
namespace ui = platform::ui;

namespace {

const std::string qid = "000003-00001";

// Base of the suites below. A test changes the dictionary and fills stored values first and calls
// open() afterwards; what has to change once the window is up is set on the live field object
// instead.
class FieldEntry : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        useCase(qid);
        // The identification items are copied from the patient's records; here they are entered.
        changeDictionary("UPDATE VIEWS SET readonly = 0 WHERE screenname = 'ident'");
    }
    void TearDown() override
    {
        // The voices made for a test's recorder go with it.
        shell::shellState().SpeechVoice.reset();
        WindowFixture::TearDown();
    }

    void changeDictionary(const std::string& sql)
    {
        // Uses a connection of its own and closes it at once, so the change is finished before the
        // window is started.
        platform::dao::Database db = platform::dao::OpenDatabase(folder + "KESHDICT.MDB");
        db.Execute(sql);
        db.Close();
    }

    // Starts data entry on the identification screen, the window active so that focus moves.
    dasmain& open(bool viewOnly = false)
    {
        dasmain& w = start(qid, "KESHORIG", viewOnly);
        w.activateWindow();
        // An expectation, because gtest's ASSERT macros return without a value and cannot be used
        // in a function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    // Puts the focus into the box and types the text.
    void type(const std::string& name, const std::string& text)
    {
        ui::MaskedEdit& box = mask(name);
        box.setFocus();
        // The old text is deleted first, so the new text replaces it rather than being added. Real
        // key events are sent, which lets the box's mask and the window's key handling take part.
        // With an empty text only the deletion happens, which is how tests blank a box.
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Delete);
        QTest::keyClicks(&box, QString::fromStdString(text));
    }
    // Moves the focus to the box of another field.
    void moveTo(const std::string& name) { mask(name).setFocus(); }

    // Reads the column from the database, whereas a field's storedValue() gives what the field
    // object holds. The two differ between typing and leaving, and several tests depend on that
    // difference.
    std::string stored(const std::string& column) { return storedValue(store(), column, qid); }
    QWidget* focused() { return QApplication::focusWidget(); }
};

// ---- Leaving a field ------------------------------------------------------------------------

class LeavingAField : public FieldEntry {
protected:
    void SetUp() override
    {
        FieldEntry::SetUp();
        // The identification screen as a fixture: a number, an ICD-9 code and a field of
        // required digits in place of text items.
        changeDictionary("UPDATE MASTER SET edittype = 7, Fieldformat = '999.9', tag = '' WHERE fieldname = 'KESH11'");
        changeDictionary("UPDATE MASTER SET edittype = 6, fieldlen = 7, FieldData = 'D;', tag = 'UPPERCASE;' "
                         "WHERE fieldname = 'KESH1B'");
        changeDictionary("UPDATE MASTER SET tag = 'REQDIGIT;' WHERE fieldname = 'KESH7'");
        // Each field starts with an acceptable value, so a refused entry has something to leave
        // untouched in the database.
        fill(qid, {{"KESH11", "12.5"}, {"KESH6", "02/15/1940"}, {"STATE_CD", "OH"}, {"KESH7", "123456789"},
                   {"KESH1B", "250.1"}});
    }
};

TEST_F(LeavingAField, ARefusedValueIsToldKeepsTheFocusAndTheStoredValue)
{
    struct Case {
        const char* fieldname;
        const char* typed;
        const char* message;
    };
    // The first two rows sit just beyond the format 999.9: 1234 has four whole digits where three
    // fit, and 12.34 has two decimals where one fits. The date is typed as digits only; the box
    // adds the slashes, which is why the message shows 13/01/1990.
    const Case cases[] = {
        {"KESH11", "1234", "Enter no more than 3 whole digits."},
        {"KESH11", "12.34", "Enter no more than 1 decimals."},
        {"KESH11", "1-2", "Invalid number entered: 1-2. Please try again."},
        {"KESH6", "13011990", "Invalid date entered: 13/01/1990. Please try again."},
        {"STATE_CD", "ZZ", "Invalid state code."},
        {"KESH7", "1234", "All digits are required."},
        {"KESH1B", "25", "Invalid ICD-9 entered: 25.  Please try again."},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fieldname + std::string(" ") + c.typed);
        const std::string before = stored(c.fieldname);
        type(c.fieldname, c.typed);
        boxes.answer(Answer::Ok);
        moveTo("KESH4");
        // Must hold before the next line, because back() on an empty list of boxes is undefined.
        ASSERT_EQ(boxes.pending(), 0u);
        EXPECT_EQ(boxes.shown().back().text, c.message);
        EXPECT_EQ(focused(), &mask(c.fieldname)) << "the focus is back in the field";
        EXPECT_EQ(stored(c.fieldname), before) << "the stored value stays";
        EXPECT_TRUE(field(c.fieldname)->HasChanged) << "the field is checked again on the next leave";
        // Put right, the field is left.
        field(c.fieldname)->setData(before);
        // With the flag still set, moving to the next row's box would check this field once more
        // and raise a box that nobody answers.
        field(c.fieldname)->HasChanged = false;
    }
}

TEST_F(LeavingAField, AValidValueIsStoredAndTheFieldLeft)
{
    open();
    type("KESH11", "99.5");
    moveTo("KESH4");
    EXPECT_EQ(stored("KESH11"), "99.5");
    EXPECT_FALSE(field("KESH11")->HasChanged);
    EXPECT_EQ(focused(), &mask("KESH4"));
    type("KESH1B", "2501");
    moveTo("KESH4");
    EXPECT_EQ(stored("KESH1B"), "250.1") << "the code gets its point";
    // The two blanks take up the day's places in the date mask, so the box holds 03, an empty day
    // and 1941.
    type("KESH6", "03  1941");
    moveTo("KESH4");
    EXPECT_EQ(stored("KESH6"), "03/  /1941") << "a month and year are a date of this field";
}

TEST_F(LeavingAField, ABlankValueSkipsTheChecks)
{
    open();
    // The field has the REQDIGIT keyword and refuses 1234 in the test above, yet an emptied box is
    // accepted and the column becomes null.
    type("KESH7", "");
    moveTo("KESH4");
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(stored("KESH7"), "<null>");
}

TEST_F(LeavingAField, MovingBetweenTheControlsOfOneFieldDoesNotLeaveIt)
{
    dasmain& w = open();
    // A value the check would refuse, so a check that ran by mistake would show itself as a
    // message box.
    type("KESH11", "1234");
    // The field's own other control: a box carrying the same field name.
    ui::MaskedEdit& twin = w.controls().MaskBox.Load();
    twin.setParent(mask("KESH11").parentWidget());
    // The tag is what ties a control to its field. With the same tag on both boxes, the move
    // counts as staying inside KESH11 although the focus changes.
    ui::setControlTag(twin, "KESH11");
    twin.show();
    twin.setFocus();
    EXPECT_TRUE(boxes.shown().empty()) << "no check runs";
    EXPECT_TRUE(field("KESH11")->HasChanged);
    boxes.answer(Answer::Ok);
    // The last argument of -1 forces the leave even though the focus is on the field's own
    // control. False is returned because the value was refused.
    EXPECT_FALSE(field("KESH11")->Lostfocus(static_cast<std::int16_t>(ui::controlIndex(twin)), -1))
        << "a forced leave checks all the same";
    EXPECT_EQ(boxes.shown().back().text, "Enter no more than 3 whole digits.");
}

TEST_F(LeavingAField, TheExitMessageIsShownAfterEveryLeave)
{
    open();
    mask("KESH11").setFocus();
    // Set while the focus is already in KESH11, so the very next leave is the one that must show
    // it. The field was not edited, which proves that the message does not depend on a change.
    dataEntryState().cExitCaseMessage = "\r\nBecause:\r\nthe patient was not admitted.";
    boxes.answer(Answer::Ok);
    moveTo("KESH4");
    ASSERT_EQ(boxes.shown().size(), 1u) << "an unchanged field too";
    EXPECT_EQ(boxes.shown()[0].text, "Exit this case. \r\nBecause:\r\nthe patient was not admitted.");
    // This time the field was edited, so its leave is evaluated. The count staying at 1 shows that
    // the earlier message is not carried over into that leave.
    type("KESH4", "ANN");
    moveTo("KESH11");
    EXPECT_EQ(boxes.shown().size(), 1u) << "the exit rules of an evaluated leave found nothing to say";
}

TEST_F(LeavingAField, TheWarningHookKeepsTheUserInTheField)
{
    struct WarnHook : KORLAGeneralFunctions {
        bool GeneralWarnVariableRuleCall(platform::automation::StringArray& warnings, bool&, std::string& fieldname,
                                         std::string& data, HookArguments&) override
        {
            // Returning false means there is nothing to warn about. Limiting the warning to KESH11
            // lets the other fields be left normally.
            if (fieldname != "KESH11") {
                return false;
            }
            warnings.push_back("Unusual number " + data);
            warnings.push_back("Please look again");
            return true;
        }
    };
    shell::shellState().Classes->registerClass<WarnHook>({"test.WarnHook", {}});
    dasmain& w = open();
    dataEntryState().goptions->interface_warnvariablerule = "test.WarnHook:CHECK";
    type("KESH11", "99.5");
    boxes.answer(Answer::Ok);
    moveTo("KESH4");
    // The warnings are joined into one box in the order they were added, each followed by a line
    // break, the last one included.
    EXPECT_EQ(boxes.shown().back().text, "Unusual number 99.5\r\nPlease look again\r\n");
    EXPECT_EQ(focused(), &mask("KESH11"));
    EXPECT_EQ(stored("KESH11"), "99.5") << "a warned value is stored";
    // As after a refusal, the flag stays set and the next leave checks the field again. The
    // difference is that a warned value has already reached the database.
    EXPECT_TRUE(field("KESH11")->HasChanged);
    EXPECT_EQ(w.tabScreens().active(), 0);
}

// ---- Routing and the leave protocol ---------------------------------------------------------

using FieldEvents = FieldEntry;

// The suite name is an alias of FieldEntry, so its tests share that set-up but are reported under
// their own heading. The aliases further down work the same way.
TEST_F(FieldEvents, FocusMakesTextBoxesCurrentAndKeysArePending)
{
    dasmain& w = open();
    mask("KESH4").setFocus();
    EXPECT_EQ(w.pubCurrFieldName, "KESH4");
    // Press and release are sent separately so that the state between them can be seen: the window
    // remembers the index of the control whose key is down, and goes back to -1 on release.
    QTest::keyPress(&mask("KESH4"), Qt::Key_A);
    EXPECT_EQ(w.PendingKeyIndex(), field("KESH4")->nFirstIndex);
    QTest::keyRelease(&mask("KESH4"), Qt::Key_A);
    EXPECT_EQ(w.PendingKeyIndex(), -1);
    QTest::keyPress(&mask("KESH4"), Qt::Key_Shift);
    EXPECT_EQ(w.PendingKeyIndex(), -1) << "Shift alone records no key";
    QTest::keyRelease(&mask("KESH4"), Qt::Key_Shift);
}

TEST_F(FieldEvents, APendingKeyPullsTheFocusBackFromAnotherIndexedControl)
{
    dasmain& w = open();
    ui::MaskedEdit& name = mask("KESH4");
    type("KESH4", "B");
    // The key is left down on purpose. While it is pending, moving to another box that has a
    // control index is undone, so the leave check does not run and nothing is stored.
    QTest::keyPress(&name, Qt::Key_C);
    ASSERT_NE(w.PendingKeyIndex(), -1);
    mask("KESH5A").setFocus();
    EXPECT_EQ(focused(), &name) << "focus comes straight back";
    EXPECT_EQ(stored("KESH4"), "<null>") << "the field was not left";
    // The tab strip has no index: the guard lets the leave go on.
    w.tabScreens().setFocus();
    EXPECT_EQ(focused(), &w.tabScreens());
    // C has not had its key up, the moment at which a box hands its text to the field, so only the
    // B typed before is stored.
    EXPECT_EQ(stored("KESH4"), "B");
}

TEST_F(FieldEvents, KeysReachTheFieldAsActionCodes)
{
    dasmain& w = open();
    // Upper case: a typed letter is raised.
    type("KESH4", "ann");
    EXPECT_EQ(mask("KESH4").enteredText(), "ANN");
    EXPECT_EQ(field("KESH4")->storedValue(), "ANN") << "every key up hands the text over (code 5)";
    // "?" with Shift alone asks for the unable-to-determine answer (code 7).
    field("KESH4")->tag = "";
    ui::MaskedEdit& box = mask("KESH4");
    // The event is built by hand and sent straight to the box, which gives a key up with exactly
    // these modifiers and text and no key press before it. The question mark therefore never
    // becomes part of the box's own text.
    QKeyEvent question(QEvent::KeyRelease, Qt::Key_Question, Qt::ShiftModifier, "?");
    QApplication::sendEvent(&box, &question);
    const std::string utd = dataEntryState().goptions->UTDCharacter;
    EXPECT_EQ(field("KESH4")->storedValue(), utd);
    EXPECT_EQ(box.enteredText().toStdString(), utd) << "the box shows the answer";
    EXPECT_EQ(w.pubCurrFieldName, "KESH4");
}

TEST_F(FieldEvents, KeyUpInABoxGivesTheUnableToDetermineCodeOnlyForQuestionMarkWithShiftAlone)
{
    struct KeyUp {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        bool unableToDetermine;
    };
    dasmain& w = open();
    const std::string utd = dataEntryState().goptions->UTDCharacter;
    field("KESH4")->tag = "";
    for (const KeyUp& k : {KeyUp{"? with Shift", Qt::Key_Question, Qt::ShiftModifier, "?", true},
                           KeyUp{"? with Shift and Ctrl", Qt::Key_Question, Qt::ShiftModifier | Qt::ControlModifier, "?",
                                 false},
                           KeyUp{"/ without Shift", Qt::Key_Slash, Qt::NoModifier, "/", false},
                           KeyUp{"a letter", Qt::Key_B, Qt::NoModifier, "b", false}}) {
        SCOPED_TRACE(k.what);
        // Typed anew for each row, because the first row replaces the field's value and the later
        // ones must start from ANN again.
        type("KESH4", "ANN");
        ui::MaskedEdit& box = mask("KESH4");
        QKeyEvent up(QEvent::KeyRelease, k.key, k.modifiers, k.text);
        QApplication::sendEvent(&box, &up);
        // For the other three rows the key up does its ordinary work and hands over the box's
        // text, which is still ANN since no key press was sent.
        EXPECT_EQ(field("KESH4")->storedValue(), k.unableToDetermine ? utd : std::string("ANN"));
        EXPECT_EQ(w.pubCurrFieldName, "KESH4") << "the field is current";
        EXPECT_EQ(w.PendingKeyIndex(), -1) << "no key is pending after its key up";
    }
}

TEST_F(FieldEvents, ANumberFieldRefusesKeysItsCodesDoNotAllow)
{
    // The allowed codes are 10 and 20. The 1 is kept as a possible start of 10, the 3 is dropped
    // with a beep because 13 starts neither, and the 0 then completes 10.
    changeDictionary("UPDATE MASTER SET edittype = 7, FieldData = 'One;Two;', fieldvalue = '10;20;', tag = '' "
                     "WHERE fieldname = 'KESH11'");
    open();
    ui::BeepRecorder beeps;
    type("KESH11", "13");
    EXPECT_EQ(mask("KESH11").enteredText(), "1") << "3 begins no code after 1";
    EXPECT_EQ(beeps.count(), 1);
    QTest::keyClicks(&mask("KESH11"), "0");
    EXPECT_EQ(mask("KESH11").enteredText(), "10");
}

TEST_F(FieldEvents, AViewOnlyCaseDropsTypedKeys)
{
    fill(qid, {{"KESH4", "ANN"}});
    open(true);
    ui::MaskedEdit& box = mask("KESH4");
    box.setFocus();
    QTest::keyClicks(&box, "Z");
    EXPECT_EQ(box.enteredText(), "ANN");
    // The focus may still move in a view-only case, and the leave must not alter what is stored.
    mask("KESH5A").setFocus();
    EXPECT_EQ(stored("KESH4"), "ANN");
}

TEST_F(FieldEvents, ARefusedLeaveRestoresTheTabsAndStillRefreshesTheHeader)
{
    changeDictionary("UPDATE MASTER SET edittype = 7, Fieldformat = '999.9', tag = '' WHERE fieldname = 'KESH11'");
    dasmain& w = open();
    type("KESH5A", "SMITH");
    mask("KESH11").setFocus();
    EXPECT_EQ(stored("KESH5A"), "SMITH");
    bool shownInHeader = false;
    // The labels count from 1 up to and including ScreenTopCount. All are searched, so the test
    // does not depend on which label carries the name.
    for (int box = 1; box <= w.ScreenTopCount(); ++box) {
        shownInHeader = shownInHeader || w.lbScreenTop()[box].text().contains("SMITH");
    }
    EXPECT_TRUE(shownInHeader) << "the case header shows the new name";
    type("KESH11", "1234");
    // The strip is set to another tab before it gets the focus, as when a user clicks a tab. The
    // focus change then triggers the leave of KESH11, and its refusal has to undo the tab choice
    // as well.
    w.tabScreens().setActive(2);
    boxes.answer(Answer::Ok);
    w.tabScreens().setFocus();
    EXPECT_EQ(w.tabScreens().active(), w.LastTabIndex()) << "the strip shows the screen still on display";
    EXPECT_EQ(focused(), &mask("KESH11"));
}

TEST_F(FieldEvents, TextImportKeepsItsLimits)
{
    changeDictionary("UPDATE MASTER SET edittype = 30, fieldlen = 4000, tag = '' WHERE fieldname = 'KESH7'");
    open();
    const std::filesystem::path files = std::filesystem::path(folder) / "imports";
    std::filesystem::create_directories(files);
    auto file = [&](const std::string& name, const std::string& text) {
        // Binary mode keeps the line ends exactly as written, so the file sizes match the limits
        // tested below on any platform.
        std::ofstream(files / name, std::ios::binary) << text;
        return (files / name).string();
    };
    const std::string small = file("small.txt", "first line\r\nsecond\n");
    const std::string fits = file("fits.txt", std::string(31993, 'a'));      // 31993 + 2 + 3 < 32001
    // Two limits apply one after the other. 31998 + 2 = 32000 is not above 32000, so the file is
    // read, but 31998 + 2 + 3 = 32003 is not below 32001, so the text is not kept. The fitting
    // file comes to 31998 in the second sum.
    const std::string total = file("total.txt", std::string(31998, 'a'));    // reads, but too much to keep
    const std::string longer = file("longer.txt", std::string(31999, 'a'));  // 31999 + 2 > 32000
    const auto importField = field("KESH7");
    QPushButton& button = window().controls().Button[importField->nCmdIndex];
    QPlainTextEdit& text = window().controls().TextBox[importField->nFirstIndex];

    ui::FileDialogResponder dialogs;
    dialogs.choose(small);
    button.click();
    // The imported text begins with a newline, and each line ends in a single one, whatever line
    // end the file used. A one-line file without a line end therefore grows by 2, as the next case
    // shows.
    EXPECT_EQ(text.toPlainText().toStdString(), "\nfirst line\nsecond\n");
    EXPECT_EQ(dialogs.shown().back().nameFilters.front(), "Text Files (*.TXT *.txt)");

    text.clear();
    dialogs.choose(fits);
    button.click();
    EXPECT_EQ(text.toPlainText().size(), 31993 + 2);

    struct Refusal {
        std::string path;
        const char* message;
    };
    for (const Refusal& r : {Refusal{total, "The amount of text you are trying to save is too large."},
                             Refusal{longer, "The file you selected contains too much text to import."}}) {
        // Emptied before each attempt, so that an empty box afterwards proves the refusal and is
        // not mistaken for text left from an earlier import.
        text.clear();
        dialogs.choose(r.path);
        boxes.answer(Answer::Ok);
        button.click();
        EXPECT_EQ(boxes.shown().back().text, r.message);
        EXPECT_TRUE(text.toPlainText().isEmpty()) << "nothing is imported";
    }
    // Cancelling the file dialog must end the import quietly: no answer is queued for a message
    // box here.
    dialogs.cancel();
    button.click();
    EXPECT_TRUE(text.toPlainText().isEmpty());
}

// ---- Changes and hot keys -------------------------------------------------------------------

using ChangeActions = FieldEntry;

TEST_F(ChangeActions, ACheckListKeepsItsExclusiveBoxes)
{
    changeDictionary("UPDATE MASTER SET tag = '' WHERE fieldname = 'KESH9'");
    dasmain& w = open();
    const auto list = field("KESH9");
    auto& a = w.controls();
    auto box = [&](int option) -> QCheckBox& { return a.CheckBox[list->nFirstIndex + option]; };
    // The offset of the last box from the first, so the list has last + 1 boxes.
    const int last = list->nLastIndex - list->nFirstIndex;
    auto click = [&](int option) { box(option).click(); };
    click(0);
    click(1);
    // The value begins with the mark of the last box, followed by those of box 0 onwards. With six
    // boxes, checking boxes 0 and 1 gives 0, then 11, then 000.
    EXPECT_EQ(list->storedValue(), std::string("0") + "11" + std::string(static_cast<std::size_t>(last - 2), '0'));
    click(last);
    EXPECT_EQ(box(0).checkState(), Qt::Unchecked) << "the last box clears the others";
    EXPECT_EQ(list->storedValue().front(), '1');
    click(0);
    EXPECT_EQ(box(last).checkState(), Qt::Unchecked) << "any other box clears the last";
    click(0);
    EXPECT_EQ(list->storedValue(), "") << "no box checked is no value";
    box(2).setCheckState(Qt::PartiallyChecked);
    bool runEnabled = false;
    // Setting the state from code does not emit clicked, so the field is told of the change
    // directly. It takes the index in the window's control array, not the option's position in the
    // list.
    list->changed(static_cast<std::int16_t>(list->nFirstIndex + 2), 1, runEnabled, "", 0, 0, nullptr);
    EXPECT_EQ(box(last).checkState(), Qt::PartiallyChecked) << "a grayed box with none checked grays the last";
}

TEST_F(ChangeActions, ClearingBoxesFollowTheirMask)
{
    // Each digit of the mask belongs to one box, counted from 0, so boxes 0 and 5 are the clearing
    // ones and 2 and 3 are ordinary.
    changeDictionary("UPDATE MASTER SET tag = 'CHECKCLEAR:100001;' WHERE fieldname = 'KESH9'");
    dasmain& w = open();
    const auto list = field("KESH9");
    auto box = [&](int option) -> QCheckBox& { return w.controls().CheckBox[list->nFirstIndex + option]; };
    box(2).click();
    box(3).click();
    // Box 0 is a clearing box, so checking it unchecks the ordinary boxes set just before.
    box(0).click();
    EXPECT_EQ(box(2).checkState(), Qt::Unchecked);
    EXPECT_EQ(box(0).checkState(), Qt::Checked);
    box(3).click();
    EXPECT_EQ(box(0).checkState(), Qt::Unchecked) << "an ordinary box clears the clearing ones";
    EXPECT_EQ(box(5).checkState(), Qt::Unchecked);
}

TEST_F(ChangeActions, HotKeysGiveTodayAsTheDateItemsStoreIt)
{
    // The time is not midnight on purpose: a hot key that stored the time along with the date
    // would give a different text.
    platform::clock::FixedClock clock(QDateTime(QDate(2005, 3, 1), QTime(14, 30)));
    dasmain& w = open();
    // Choosing the tab does not by itself bring up the screen; the Space key on the strip does.
    // The assertion on the screen name guards the field lookups that follow.
    w.tabScreens().setActive(1);
    QTest::keyClick(&w.tabScreens(), Qt::Key_Space);
    ASSERT_EQ(w.pubCurrScreen, "admit");
    for (const char* key : {"T", "t"}) {
        SCOPED_TRACE(key);
        // Empties the field between the two rounds, so the lower-case key cannot pass on the date
        // left by the upper-case one.
        field("KESH12")->setData("");
        ui::MaskedEdit& admission = mask("KESH12");
        admission.setFocus();
        QTest::keyClicks(&admission, key);
        EXPECT_EQ(admission.enteredText(), "03/01/2005") << "the key itself is dropped";
        moveTo("KESH13");
        EXPECT_EQ(stored("KESH12"), "03/01/2005") << "the date alone, which the item's check takes";
    }
}

TEST_F(ChangeActions, RefusingADisablingPutsTheOldValueBack)
{
    // KESH17 has a value that would be lost if KESH16 changed from 01 to 02, which is what makes
    // the question appear.
    fill(qid, {{"KESH12", "03/01/2005"}, {"KESH16", "01"}, {"KESH17", "1"}});
    dasmain& w = open();
    w.tabScreens().setActive(1);
    QTest::keyClick(&w.tabScreens(), Qt::Key_Space);
    ASSERT_EQ(w.pubCurrScreen, "admit");
    dataEntryState().goptions->WarnOnDisable = true;
    QComboBox& setting = w.controls().Combo1[field("KESH16")->nListBoxIndex];
    const int other = setting.findText("02", Qt::MatchStartsWith);
    ASSERT_GE(other, 0);
    boxes.answer(Answer::No);
    setting.setCurrentIndex(other);
    // Qt emits activated only when the user picks an item, not when code sets the index, so the
    // signal is sent by hand after the new item is shown.
    emit setting.activated(other);
    ASSERT_EQ(boxes.pending(), 0u) << "the disabling was asked about";
    EXPECT_EQ(field("KESH16")->storedValue(), "01");
    EXPECT_TRUE(setting.currentText().startsWith("01")) << "the old value is shown again";
    EXPECT_EQ(stored("KESH16"), "01");
    EXPECT_EQ(stored("KESH17"), "1") << "nothing was disabled";
}

TEST_F(ChangeActions, TypedCodesAndEmptiedBoxesGiveTheirValues)
{
    changeDictionary("UPDATE MASTER SET edittype = 6, fieldlen = 7, FieldData = 'D;', tag = 'UPPERCASE;' "
                     "WHERE fieldname = 'KESH1B'");
    changeDictionary("UPDATE MASTER SET edittype = 7, Fieldformat = '999.9', tag = '' WHERE fieldname = 'KESH11'");
    open();
    // Text in the form the code search leaves in the box: a code in parentheses, then a
    // description. The code is raised to upper case, and its point goes after four characters
    // because of the leading E, where 2501 gets it after three.
    type("KESH1B", "(e8889) fall from a ladder");
    moveTo("KESH4");
    EXPECT_EQ(stored("KESH1B"), "E888.9") << "the code between the parentheses, with its point";
    type("KESH11", "12");
    type("KESH11", "");
    EXPECT_EQ(field("KESH11")->storedValue(), "") << "a box showing only its literals is empty";
}

TEST_F(ChangeActions, ACodeButtonTakesItsCodeFromTheCodeSearch)
{
    changeDictionary("UPDATE MASTER SET edittype = 6, fieldlen = 7, FieldData = 'D;', "
                     "tag = 'ICD9DECIMAL;UPPERCASE;ICD9FILT:E;' WHERE fieldname = 'KESH1B'");
    fill(qid, {{"KESH1B", "436."}});
    dasmain& w = open();
    QPushButton* search = nullptr;
    // The button is recognised by the field name in its tag. Hidden buttons are passed over, since
    // they cannot be clicked.
    for (QPushButton* button : w.findChildren<QPushButton*>()) {
        if (ui::controlTag(*button) == "KESH1B" && button->isVisible()) {
            search = button;
        }
    }
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->text(), "ICD9 Dx");
    auto pick = [&](const std::function<void(EditVarCode&)>& action) {
        bool shown = false;
        // The action has to be registered before the click that opens the search window. If no
        // window comes up, shown stays false and the caller's assertion fails; a window of another
        // type makes the cast throw.
        testsupport::whenShown([&](QWidget& window) {
            shown = true;
            action(dynamic_cast<EditVarCode&>(window));
        });
        QTest::mouseClick(search, Qt::LeftButton);
        QCoreApplication::processEvents();
        return shown;
    };
    std::string title;
    // Starts at -1 so that a search window that never reached the count cannot be mistaken for one
    // that found no E codes.
    int eCodes = -1;
    ASSERT_TRUE(pick([&](EditVarCode& picker) {
        title = picker.windowTitle().toStdString();
        // A search text that fits E codes, so the list would contain some if the ICD9FILT:E
        // keyword did not keep them out.
        QTest::keyClicks(&picker.Txtsearch(0), "E88");
        eCodes = 0;
        for (int row = 0; row < picker.lstdescs().count(); ++row) {
            eCodes += picker.lstdescs().item(row)->text().startsWith('E') ? 1 : 0;
        }
        // Button 0 abandons the search, button 1 in the second round accepts the selected row.
        QTest::mouseClick(&picker.Cmdaction(0), Qt::LeftButton);
    }));
    EXPECT_EQ(title, "ICD9 Diagnosis Codes");
    EXPECT_EQ(eCodes, 0) << "the field's filter leaves out the E codes";
    EXPECT_EQ(field("KESH1B")->storedValue(), "436.") << "a cancelled search leaves the value";

    ASSERT_TRUE(pick([&](EditVarCode& picker) {
        QTest::keyClicks(&picker.Txtsearch(0), "250.0");
        // The second match for 250.0, which is 250.01. The row is made current and also selected,
        // as a click in the list would do.
        picker.lstdescs().setCurrentRow(1);
        picker.lstdescs().item(1)->setSelected(true);
        QTest::mouseClick(&picker.Cmdaction(1), Qt::LeftButton);
    }));
    EXPECT_EQ(mask("KESH1B").enteredText().left(9), "(250.01) ") << "the box shows the code and its description";
    // Back in the window, the focus is where the search was started from.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    moveTo("KESH4");
    EXPECT_EQ(stored("KESH1B"), "250.01") << "the code between the parentheses is checked and stored";
}

TEST_F(ChangeActions, SaveOnChangeStoresBeforeTheLeave)
{
    changeDictionary("UPDATE MASTER SET tag = 'RUNSAVEONCHANGE;' WHERE fieldname = 'KESH4'");
    open();
    // No moveTo() follows: the database is read while the focus is still in the box.
    type("KESH4", "ANN");
    EXPECT_EQ(stored("KESH4"), "ANN") << "stored at every change";
}

TEST_F(ChangeActions, APictureOptionTakesTheTextEnteredOverItsPicture)
{
    changeDictionary("UPDATE MASTER SET edittype = 33, fieldlen = 200, FieldData = 'Front;Back;', "
                     "fieldvalue = 'front.png;back.png;', tag = '' WHERE fieldname = 'KESH7'");
    dasmain& w = open();
    const auto picture = field("KESH7");
    QListWidget& options = w.controls().SListBox[picture->nListBoxIndex];
    std::string caption;
    // Registered before the click below, which opens the entry window. The text box and the button
    // are found by their object names, so renaming them there would leave null pointers here.
    testsupport::whenShown([&](QWidget& entry) {
        caption = entry.windowTitle().toStdString();
        entry.findChild<QPlainTextEdit*>("txtEntry")->setPlainText("scar on the left knee");
        screenshot(entry, "picture-entry");
        entry.findChild<QPushButton*>("cmdOK")->click();
    });
    options.setCurrentRow(1);
    // A list widget receives its mouse events through the viewport, so the click goes there, at
    // the centre of the second item.
    QTest::mouseClick(options.viewport(), Qt::LeftButton, {}, options.visualItemRect(options.item(1)).center());
    EXPECT_EQ(caption, "Back");
    // The option's picture name, back.png, is not what ends up in the field; the entered text is.
    EXPECT_EQ(picture->storedValue(), "scar on the left knee");
}

TEST_F(ChangeActions, AnExternalListRefusesMoreItemsThanItsMaximum)
{
    fill(qid, {{"KESH12", "03/01/2005"}});
    WarningsAnswer goOn(false);
    dasmain& w = open();
    w.tabScreens().setActive(2);
    QTest::keyClick(&w.tabScreens(), Qt::Key_Space);
    ASSERT_EQ(w.pubCurrScreen, "medical");
    const auto group = field("KESH21A");
    QListWidget& list = w.controls().MListBox[group->nListBoxIndex];
    ASSERT_GE(list.count(), 2);
    auto click = [&](int row) {
        // NoUpdate moves the current row without touching the selection, so the first item stays
        // selected and the second click really makes two.
        list.setCurrentRow(row, QItemSelectionModel::NoUpdate);
        list.item(row)->setSelected(true);
        bool runEnabled = false;
        // Selecting from code is not a user's click, so the field is told directly, with the index
        // of its list in the window's control array.
        group->changed(static_cast<std::int16_t>(group->nListBoxIndex), 3, runEnabled, "", 0, 0, nullptr);
    };
    click(0);
    const std::string chosen = group->storedValue();
    EXPECT_FALSE(chosen.empty());
    boxes.answer(Answer::Ok);
    click(1);
    EXPECT_EQ(boxes.shown().back().text, "Select only one item.");
    EXPECT_FALSE(list.item(1)->isSelected()) << "the item just clicked is deselected";
    EXPECT_EQ(group->storedValue(), chosen) << "the value stays";
}

// ---- The field menu -------------------------------------------------------------------------

using FieldMenu = FieldEntry;

TEST_F(FieldMenu, ItemsFollowTheKindKeywordsAndSpeech)
{
    changeDictionary("UPDATE MASTER SET tag = 'MEDSEARCH;FEETINCHES;' WHERE fieldname = 'KESH4'");
    changeDictionary("UPDATE MASTER SET tag = 'ALLOWUTD:3;' WHERE fieldname = 'KESH9'");
    dasmain& w = open();
    ui::PopupMenuResponder menus;
    auto menuFor = [&](const std::string& name, std::int16_t option) {
        // The menu carries the name of its field in its tag, and Show_Variable_Menu() builds the
        // items for that field. The argument is the option right-clicked, which is compared with
        // the number in the ALLOWUTD keyword.
        ui::setControlTag(w.mnuDataEntry(), QString::fromStdString(name));
        w.Show_Variable_Menu(option);
    };
    menus.dismiss();
    menuFor("KESH8", 0);
    EXPECT_EQ(menus.shown().back(), (std::vector<std::string>{"View Help", "-", "Clear Variable"}));
    menus.dismiss();
    menuFor("KESH4", 0);
    EXPECT_EQ(menus.shown().back(),
              (std::vector<std::string>{"View Help", "Medications Search Aid", "Feet-Inches Calculator"}));
    menus.dismiss();
    menuFor("KESH9", 3);
    EXPECT_EQ(menus.shown().back(), (std::vector<std::string>{"View Help", "-", "Mark As UTD"}));
    // The box with index 2 is offered nothing but help: the help opens at once.
    testsupport::whenShown([](QWidget&) {});
    menuFor("KESH9", 2);
    // The count is still 3, so no popup was opened for a menu with nothing but help in it.
    EXPECT_EQ(menus.shown().size(), 3u);
    field("KESH8")->readonly = true;
    testsupport::whenShown([](QWidget&) {});
    menuFor("KESH8", 0);
    EXPECT_EQ(menus.shown().size(), 3u) << "a read-only pick-one field offers no clearing";
    dataEntryState().goptions->CheckonPickone = true;
    // Read-only is taken back so that only the check box option can be the reason why clearing is
    // not offered.
    field("KESH8")->readonly = false;
    testsupport::whenShown([](QWidget&) {});
    menuFor("KESH8", 0);
    EXPECT_EQ(menus.shown().size(), 3u) << "check boxes for pick-one fields offer no clearing";
}

TEST_F(FieldMenu, ClearVariableEmptiesAndStoresThePickOneField)
{
    fill(qid, {{"KESH8", "1"}});
    dasmain& w = open();
    ui::PopupMenuResponder menus;
    menus.choose("Clear Variable");
    ui::setControlTag(w.mnuDataEntry(), "KESH8");
    w.Show_Variable_Menu(0);
    EXPECT_EQ(field("KESH8")->storedValue(), "");
    // The column is already null although the focus has not moved, so the menu item stores the
    // cleared value itself.
    EXPECT_EQ(stored("KESH8"), "<null>");
    // Passes when the menu has no such item as well as when the item exists but is hidden.
    EXPECT_FALSE(w.mnuDataEntry().findChild<QAction*>("mnuDEClear") != nullptr &&
                 w.mnuDataEntry().findChild<QAction*>("mnuDEClear")->isVisible())
        << "the optional items are hidden again";
}

TEST_F(FieldMenu, MarkAsUtdGraysTheRightClickedBoxOfACheckList)
{
    changeDictionary("UPDATE MASTER SET tag = '' WHERE fieldname = 'KESH9'");
    dasmain& w = open();
    const auto list = field("KESH9");
    const int index = list->nFirstIndex + 1;
    // ALLOWUTD is matched against the control's index in the window, which is known only once the
    // window is built, so the keyword is set on the live field and not in the dictionary.
    list->tag = "ALLOWUTD:" + std::to_string(index) + ";";
    QCheckBox& box = w.controls().CheckBox[index];
    ui::PopupMenuResponder menus;
    menus.choose("Mark As UTD");
    QTest::mouseClick(&box, Qt::RightButton);
    ASSERT_EQ(menus.pending(), 0u);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(list->makecheckUTD) << "the mark is consumed";
    EXPECT_EQ(w.pubCurrFieldName, "KESH9");
    // A grayed box is written as a dash, beside the 0 and 1 of unchecked and checked boxes.
    EXPECT_NE(list->storedValue().find('-'), std::string::npos) << "the box's answer cannot be determined";
}

TEST_F(FieldMenu, F1WithSpeechOpensTheHelpOfAFieldOfferingNothingElse)
{
    dasmain& w = open();
    mask("KESH4").setFocus();
    shell::shellState().SpeechEnabled = -1;
    // The recorder has to exist before createVoice(), so that the voice made next speaks into it.
    platform::speech::VoiceRecorder voice;
    shell::shellState().SpeechVoice = platform::speech::createVoice();
    QTest::keyClick(&mask("KESH4"), Qt::Key_F1);
    platform::help::HelpViewer* help = platform::help::findViewer(folder + "KESHDICT.hlp");
    ASSERT_NE(help, nullptr) << "the dictionary's help";
    // The blank is part of the comparison: it ends the name, so the topic of an item whose name
    // merely begins with KESH4 would not match.
    EXPECT_EQ(help->page().title.substr(0, 6), "KESH4 ") << "the topic of the item";
    help->close();
    EXPECT_EQ(ui::controlTag(w.mnuDataEntry()), "KESH4");
}

TEST_F(FieldMenu, ARightClickWhoseLeaveIsRefusedOpensNoMenu)
{
    changeDictionary("UPDATE MASTER SET edittype = 7, Fieldformat = '999.9', tag = '' WHERE fieldname = 'KESH11'");
    dasmain& w = open();
    type("KESH11", "1234");
    // The click lands on a different field, so KESH11 has to be left before a menu can open. Its
    // refusal ends the whole right click, and no menu choice is queued.
    const auto pickOne = field("KESH8");
    ui::PopupMenuResponder menus;
    boxes.answer(Answer::Ok);
    QTest::mouseClick(&w.controls().Radio[pickOne->nFirstIndex], Qt::RightButton);
    EXPECT_TRUE(menus.shown().empty()) << "the number is refused first";
    EXPECT_EQ(boxes.shown().back().text, "Enter no more than 3 whole digits.");
}

// ---- Spoken prompts -------------------------------------------------------------------------

using SpokenPrompts = FieldEntry;

TEST_F(SpokenPrompts, TextBoxesSpeakTheirTitleAndValue)
{
    fill(qid, {{"KESH4", "ANN"}});
    changeDictionary("UPDATE VIEWS SET speak_labels = 'NOSUCH;KESH5A;', speak_labels_after = 'KESH6;KESH7' "
                     "WHERE screenname = 'ident' AND fieldname = 'KESH4'");
    dasmain& w = open();
    // An unknown name is passed over without a trace, and a title that is found gets a blank in
    // front of it.
    EXPECT_EQ(w.SpeakLabels("NOSUCH;KESH5A;"), " " + field("KESH5A")->FieldTitle());
    EXPECT_EQ(w.SpeakLabelsEnd("KESH6;KESH7"), " " + field("KESH6")->FieldTitle()) << "a last name without ';'";
    platform::speech::VoiceRecorder voice;
    shell::shellState().SpeechVoice = platform::speech::createVoice();
    shell::shellState().SpeechEnabled = -1;
    mask("KESH4").setFocus();
    const std::vector<std::string> spoken = voice.spokenTexts();
    ASSERT_FALSE(spoken.empty());
    // The prompt is put together from the titles spoken before, the field's own title, the titles
    // spoken after and the value. The double blanks come from the blank that each label title
    // brings along.
    EXPECT_EQ(spoken.back(), "Enter  " + field("KESH5A")->FieldTitle() + field("KESH4")->FieldTitle() + ",  " +
                                 field("KESH6")->FieldTitle() + " value is ANN");
}


TEST_F(SpokenPrompts, ListsCombosAndBoxesDescribeTheirState)
{
    dasmain& w = open();
    platform::speech::VoiceRecorder voice;
    shell::shellState().SpeechVoice = platform::speech::createVoice();
    shell::shellState().SpeechEnabled = -1;
    const auto pickOne = field("KESH10");
    QComboBox& combo = w.controls().Combo1[pickOne->nListBoxIndex];
    combo.setFocus();
    ASSERT_FALSE(voice.spokenTexts().empty());
    EXPECT_EQ(voice.spokenTexts().back(),
              "scroll up or down to select " + pickOne->FieldTitle() + ", , no item currently selected");
    const auto checks = field("KESH9");
    QCheckBox& first = w.controls().CheckBox[checks->nFirstIndex];
    // The state is set before the focus arrives, because the prompt is spoken on focus and
    // describes the box as it is then.
    first.setCheckState(Qt::PartiallyChecked);
    first.setFocus();
    EXPECT_EQ(voice.spokenTexts().back().substr(0, 7), "Select ");
    EXPECT_NE(voice.spokenTexts().back().find(" unchecked"), std::string::npos) << "a grayed box is unchecked";
    shell::shellState().SpeechEnabled = 0;
    // Drops what was said so far, so an empty list afterwards speaks for this one focus change.
    voice.clear();
    mask("KESH4").setFocus();
    EXPECT_TRUE(voice.spokenTexts().empty()) << "silent with speech off";
}

} // namespace
