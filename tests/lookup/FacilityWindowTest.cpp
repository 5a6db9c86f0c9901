// The facility window on a data-build store, offscreen: its boxes and labels, key filters and
// pasted text, the changed mark, the save and cancel paths with the warnings window and the
// questions, the ZIP lookup, the assessment kinds, the right-button help and the spoken prompts.

#include "LookupStoreFixture.h"

#include "lookup/FacInfo.h"
#include "lookup/TARVOfacility.h"

#include "equations/FOPOSTPROC.h"
#include "shell/AdminWindowSupport.h"
#include "shell/ShellState.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"
#include "support/ModalWindow.h"

#include "platform/speech/VoiceRecorder.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Responder.h"

#include "platform/help/Help.h"

#include <filesystem>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <map>

using lookup::FacInfo;
using lookuptest::Event;
using platform::ui::Answer;
using platform::ui::Responder;
using platform::ui::ShownBox;
using shell::test::control;
namespace dao = platform::dao;

namespace {

// Operates the facility window through its real widgets: tests type, paste, tab and click, then
// check the boxes, the message boxes shown and the stored row. A test usually stores a row first,
// sets its answers, opens the window and then acts, because the window takes its texts and its
// baseline from the store when it opens. Save and Cancel on a changed window first run the field
// checks, which may show the warnings window, and then ask a question. Handlers for modal windows
// must be set up before the click or call that shows them, since that call does not return until
// the window is left.
constexpr const char* FacilityColumns[] = {"fed_id",    "st_id",      "fac_id",     "fac_name",   "fac_addr_1",
                                           "fac_addr_2", "fac_city",   "fac_st",     "fac_zip",    "fac_cntct",
                                           "fac_phone", "fac_exten",  "agt_id",     "agt_name",   "agt_addr_1",
                                           "agt_addr_2", "agt_city",   "agt_st",     "agt_zip",    "agt_cntct",
                                           "agt_phone", "agt_exten"};

// A facility that passes every check, as another program or an earlier save left it.
const std::vector<std::pair<const char*, const char*>> ValidRow = {
    {"fed_id", "123456"},      {"st_id", "ST9"},        {"fac_id", "LOCAL1"},       {"fac_name", "Springfield Rehab"},
    {"fac_addr_1", "1 MAIN ST"}, {"fac_city", "SPRINGFIELD"}, {"fac_st", "IL"},       {"fac_zip", "62701"},
    {"fac_cntct", "PAT DOE"},  {"fac_phone", "2175550199"}, {"agt_name", "AGENCY"},   {"agt_st", "IL"},
};

class FacilityWindowTest : public lookuptest::LookupStoreFixture {
protected:
    // Sets what the tests take for granted: a dash as the undetermined character, a dictionary
    // path in the test's own folder, and no ZIP lookup, so that typing five digits neither fills
    // other boxes nor asks anything. Tests that need other values change them before opening the
    // window.
    FacilityWindowTest()
    {
        context().gl_UTDChar = "-";
        context().ccpdictpath = appFolder() + "KESHDICT.MDB";
        session->ZipCodeLookupOn = false;
    }
    // The shell state outlives the fixture, so speech switched on by one test would otherwise
    // carry over into the next.
    ~FacilityWindowTest() override { shell::shellState().SpeechEnabled = 0; }

    // Updates the existing row 1 and inserts nothing, so it has no effect once the row is deleted.
    // Columns missing from ValidRow, such as agt_id, keep what they held.
    void storeValidRow()
    {
        std::string statement = "UPDATE FACILITY SET ";
        dao::Params values;
        // Names and values are added in the same pass because the placeholders are filled by
        // position.
        for (const auto& [name, value] : ValidRow) {
            statement += std::string(name) + " = ?, ";
            values.push_back(dao::Variant(value));
        }
        // Each pair above ends in a comma, so this fixed assignment must come last to complete the
        // list; it also marks the row as the current facility.
        statement += "curfacil = '*' WHERE ID = '1'";
        store.Execute(statement, values);
    }

    // The stored row, column by column.
    std::vector<std::string> storedRow()
    {
        std::vector<std::string> row;
        // Covers only the 22 columns that have a box. The stamps are left out, so a test that
        // cares about sft_ver reads it separately.
        for (const char* name : FacilityColumns) {
            row.push_back(column("FACILITY", name, "ID = ?", {"1"}));
        }
        return row;
    }

    // The window shown as the lookup class shows it for maintenance, without waiting on it.
    std::unique_ptr<FacInfo> openWindow()
    {
        auto window = std::make_unique<FacInfo>();
        window->show();
        // Focus, and with it the tab and speech checks, depends on the window being active, which
        // showing it offscreen does not ensure.
        QApplication::setActiveWindow(window.get());
        return window;
    }

    static QLineEdit* box(const FacInfo& window, const char* name) { return control<QLineEdit>(window, name); }

    static void typeInto(QLineEdit* target, const QString& keys)
    {
        // Setting the focus this way selects nothing, so keys go in at the cursor behind the
        // stored text: " west" typed into AGENCY gives AGENCY WEST.
        target->setFocus();
        QTest::keyClicks(target, keys);
    }

    // Index 1 is Save and 0 is Cancel, the same numbers that cmdSaveCancel_Click takes.
    static QPushButton* button(const FacInfo& window, int index)
    {
        return control<QPushButton>(window, index == 1 ? "cmdSaveCancel(1)" : "cmdSaveCancel(0)");
    }

    // What the warnings window showed, once it is shown: its caption, return button, whether
    // Continue is offered and the lines; it is left by the return button.
    struct Warnings {
        QString caption;
        QString returnCaption;
        // Starts as the opposite of what the tests expect, so a warnings window that was never
        // shown fails the check instead of passing it.
        bool continueVisible = true;
        std::vector<std::string> lines;
        // No row selected; the tests expect 0, the first line.
        int selected = -1;
    };
    // Call this before the click that leads to the warnings. The handler keeps a reference to
    // seen, so seen must live until that click returns.
    static void whenWarningsShown(Warnings& seen)
    {
        shell::test::whenShown([&seen](QDialog& shown) {
            auto* warnings = dynamic_cast<equations::FOPOSTPROC*>(&shown);
            ASSERT_NE(warnings, nullptr);
            seen.caption = warnings->windowTitle();
            seen.returnCaption = warnings->MhCommand1().text();
            seen.continueVisible = warnings->MhCommand3().isVisibleTo(warnings);
            seen.lines = warnings->lines();
            seen.selected = warnings->list1().currentRow();
            // Comes last because it closes the window; the lines and the selection must be copied
            // before that.
            warnings->MhCommand1().click();
        });
    }

    // Joins title and text, so one comparison checks the wording, the order and the number of
    // boxes shown.
    static std::vector<std::string> texts(const Responder& responder)
    {
        std::vector<std::string> shown;
        for (const ShownBox& shownBox : responder.shown()) {
            shown.push_back(shownBox.title + ": " + shownBox.text);
        }
        return shown;
    }
};

TEST_F(FacilityWindowTest, TheBoxesLabelsAndButtonsAsTheWindowShowsThem)
{
    auto window = openWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Facility Information"));
    EXPECT_EQ(control<QGroupBox>(*window, "Frame1")->title(), QStringLiteral("Enter Facility Information"));
    EXPECT_EQ(control<QGroupBox>(*window, "Frame2")->title(), QStringLiteral("Enter Agent Information"));
    EXPECT_EQ(button(*window, 1)->text(), QStringLiteral("Save"));
    EXPECT_EQ(button(*window, 0)->text(), QStringLiteral("Cancel"));

    // The order of the rows is the tab order, in which the ZIP box comes before city and state. A
    // null label means the box shares the label of the box before it. The bold labels belong to
    // the same nine boxes that are spoken as "required" in the speech test.
    const struct {
        const char* name;
        int maxLength;
        const char* label;
        bool bold;
    } boxes[] = {
        {"fac_name", 50, "1A. Facility Name ", true},
        {"fed_id", 12, "1B. Facility Medicare Provider Number", true},
        {"st_id", 15, "Facility Medicaid Provider Number", false},
        {"fac_id", 16, "Facility Unique ID (assigned by Ostrel)", true},
        {"fac_addr_1", 30, "Facility Address", true},
        {"fac_addr_2", 30, nullptr, false},
        {"fac_zip", 11, "Zip Code", true},
        {"fac_city", 20, "City", true},
        {"fac_st", 2, "State", true},
        {"fac_cntct", 30, "Facility Contact Person Name", true},
        {"fac_phone", 10, "Facility Contact Person Phone Number and Ext.", true},
        {"fac_exten", 5, nullptr, false},
        {"agt_id", 9, "Agent Tax ID", false},
        {"agt_name", 30, "Agent Name", false},
        {"agt_addr_1", 30, "Agent Address", false},
        {"agt_addr_2", 30, nullptr, false},
        {"agt_zip", 11, "Zip Code", false},
        {"agt_city", 20, "City", false},
        {"agt_st", 2, "State", false},
        {"agt_cntct", 30, "Agent Contact Person Name", false},
        {"agt_phone", 10, "Agent Contact Person Phone Number and Ext.", false},
        {"agt_exten", 5, nullptr, false},
    };
    QWidget* previous = nullptr;
    for (const auto& expected : boxes) {
        QLineEdit* edit = box(*window, expected.name);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isEnabled()) << expected.name;
        if (expected.label != nullptr) {
            auto* label = control<QLabel>(*window, (std::string("lbl_") + expected.name).c_str());
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text().toStdString(), expected.label);
            EXPECT_EQ(label->font().bold(), expected.bold) << expected.name;
            EXPECT_EQ(label->buddy(), edit);
        }
        // The first box has no predecessor, so the tab checks start with the second.
        if (previous != nullptr) {
            previous->setFocus();
            QTest::keyClick(previous, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), edit) << "Tab to " << expected.name;
        }
        previous = edit;
        // Typing beyond the limit keeps the first characters.
        edit->setFocus();
        // Digits pass the filter of every box, so only the length limit can stop them: fac_st gets
        // five sevens and keeps two.
        QTest::keyClicks(edit, QString(expected.maxLength + 3, QLatin1Char('7')));
        EXPECT_EQ(edit->text().size(), expected.maxLength) << expected.name;
    }
    // After the last agent box, Tab must reach Save before Cancel.
    previous->setFocus();
    QTest::keyClick(previous, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button(*window, 1));
    QTest::keyClick(button(*window, 1), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button(*window, 0));
}

TEST_F(FacilityWindowTest, TypedKeysFollowTheirBoxsClassAndADroppedKeyBeeps)
{
    // Raising a small letter is silent, and a dropped key beeps once: "ab-1 c." loses the dash,
    // the space and the full stop, giving AB1C and three beeps. The Medicare and Medicaid boxes
    // take a plus only as the first character, so "+a+" becomes +A with one beep. The extension
    // accepts letters, the phone number does not.
    const struct {
        const char* box;
        const char* typed;
        const char* shown;
        int beeps;
    } cases[] = {
        {"fac_city", "a", "A", 0},
        {"fac_name", "st. mary's #2", "ST. MARY'S #2", 0},
        {"fac_id", "-", "", 1},
        {"fac_id", " ", "", 1},
        {"fac_id", "ab-1 c.", "AB1C", 3},
        {"fed_id", "+", "+", 0},
        {"fed_id", "1+", "1", 1},
        {"fed_id", "+a+", "+A", 1},
        {"st_id", "+x-9", "+X9", 1},
        {"agt_id", "+1", "1", 1},
        {"fac_zip", "x", "", 1},
        {"fac_zip", "62-70 1", "62701", 2},
        {"fac_phone", "(217)555", "217555", 2},
        {"agt_phone", "5x", "5", 1},
        {"fac_exten", "x1", "X1", 0},
        {"agt_st", "il", "IL", 0},
    };
    for (const auto& c : cases) {
        // A new window for each case keeps the text and cursor of one from affecting the next,
        // which matters for rules that depend on position.
        auto window = openWindow();
        platform::ui::BeepRecorder beeps;
        typeInto(box(*window, c.box), QString::fromLatin1(c.typed));
        EXPECT_EQ(box(*window, c.box)->text().toStdString(), c.shown) << c.box << " " << c.typed;
        EXPECT_EQ(beeps.count(), c.beeps) << c.box << " " << c.typed;
    }
}

TEST_F(FacilityWindowTest, PastedTextObeysTheKeyFilters)
{
    // Pasted text is filtered character by character, keeping what passes. The position counts in
    // the resulting text: "+12 3" in an empty box keeps its plus, while "+2" pasted behind 1 loses
    // it and gives 12.
    const struct {
        const char* box;
        const char* before;
        const char* pasted;
        const char* shown;
    } cases[] = {
        {"fac_id", "", "ab-c 1", "ABC1"},
        {"fac_zip", "", "62-70x1", "62701"},
        {"fed_id", "", "+12 3", "+123"},
        {"fed_id", "1", "+2", "12"},
        {"fac_city", "", "springfield", "SPRINGFIELD"},
        {"fac_phone", "217", "555-0199", "2175550199"},
        {"agt_id", "9", "-8+7", "987"},
    };
    for (const auto& c : cases) {
        auto window = openWindow();
        QLineEdit* edit = box(*window, c.box);
        // Leaves the cursor behind the typed text, so the paste is added at the end: 217 and
        // 555-0199 make 2175550199.
        typeInto(edit, QString::fromLatin1(c.before));
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        edit->paste();
        EXPECT_EQ(edit->text().toStdString(), c.shown) << c.box << " " << c.pasted;
        // A paste sets the changed mark just as typing does.
        EXPECT_TRUE(window->changedMark() || std::string(c.box) == "st_id");
    }
}

TEST_F(FacilityWindowTest, TheStoredRowFillsTheBoxesAsStoredAndLeavesTheMarkClear)
{
    storeValidRow();
    auto window = openWindow();
    // The small letters survive: the filters raise what is typed or pasted, not what comes from
    // the row.
    EXPECT_EQ(box(*window, "fac_name")->text(), QStringLiteral("Springfield Rehab"));
    EXPECT_EQ(box(*window, "fed_id")->text(), QStringLiteral("123456"));
    EXPECT_EQ(box(*window, "agt_name")->text(), QStringLiteral("AGENCY"));
    EXPECT_EQ(box(*window, "agt_id")->text(), QString());
    // Filling changes the text of the boxes too, but must not count as an edit, or closing an
    // untouched window would ask a question.
    EXPECT_FALSE(window->changedMark());
    // Opening also fills the shared record, so it holds the row as the window found it.
    EXPECT_EQ(context().CurrentFacility.Name, "Springfield Rehab");
    EXPECT_EQ(context().CurrentFacility.ID, "1");
}

TEST_F(FacilityWindowTest, TypingMarksTheWindowChangedExceptInTheMedicaidNumber)
{
    for (const char* name : {"fac_name", "fed_id", "st_id", "fac_zip", "agt_exten"}) {
        auto window = openWindow();
        // A key the box drops marks it too.
        typeInto(box(*window, name), QStringLiteral("-"));
        // The Medicaid number alone leaves the mark clear, and the next test shows what follows
        // from that on Cancel.
        EXPECT_EQ(window->changedMark(), std::string(name) != "st_id") << name;
    }
}

TEST_F(FacilityWindowTest, CancelAfterChangingOnlyTheMedicaidNumberClosesWithoutAQuestion)
{
    storeValidRow();
    const std::vector<std::string> before = storedRow();
    Responder responder;
    auto window = openWindow();
    typeInto(box(*window, "st_id"), QStringLiteral("77"));
    // The box now differs from the row, but the mark is clear, so Cancel skips both the checks and
    // the question and the typed 77 is lost.
    button(*window, 0)->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(storedRow(), before);
    EXPECT_TRUE(events("Facility", "ID").empty());
}

TEST_F(FacilityWindowTest, SaveWithoutTheMedicareNumberListsItAndKeepsTheWindowWithItsEdits)
{
    storeValidRow();
    const std::vector<std::string> before = storedRow();
    Responder responder;
    auto window = openWindow();
    QLineEdit* medicare = box(*window, "fed_id");
    // Selecting first makes the single Backspace empty the whole box.
    medicare->selectAll();
    QTest::keyClick(medicare, Qt::Key_Backspace);
    // A second edit in the other group, there to show that returning from the warnings keeps what
    // was typed elsewhere.
    typeInto(box(*window, "agt_name"), QStringLiteral(" west"));

    Warnings seen;
    whenWarningsShown(seen);
    button(*window, 1)->click();
    EXPECT_EQ(seen.caption, QStringLiteral("Facility Validation Errors and Warnings"));
    EXPECT_EQ(seen.returnCaption, QStringLiteral("Return to Facility Info"));
    // Without Continue the user can only go back and enter the number.
    EXPECT_FALSE(seen.continueVisible);
    EXPECT_EQ(seen.lines, std::vector<std::string>{"Please enter a facility federal provider number."});
    EXPECT_EQ(seen.selected, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(box(*window, "agt_name")->text(), QStringLiteral("AGENCY WEST"));
    // The checks run before the save question, so a failed check means the question is not asked.
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(storedRow(), before);
}

TEST_F(FacilityWindowTest, CancelWithoutTheMedicareNumberListsItThenAsksToLoseTheChanges)
{
    storeValidRow();
    const std::vector<std::string> before = storedRow();
    // No must keep the window open and Yes must close it; neither may touch the row, so both runs
    // compare with the same earlier state.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        Responder responder;
        responder.answer(answer);
        auto window = openWindow();
        QLineEdit* medicare = box(*window, "fed_id");
        medicare->selectAll();
        QTest::keyClick(medicare, Qt::Key_Backspace);

        Warnings seen;
        whenWarningsShown(seen);
        // Cancel on a changed window runs the checks as well, but here they only inform: after the
        // return button the question still comes.
        button(*window, 0)->click();
        EXPECT_EQ(seen.lines, std::vector<std::string>{"Please enter a facility federal provider number."});
        // Stops the test here if no box was shown, since front() on an empty list is undefined.
        ASSERT_EQ(responder.shown().size(), 1u);
        const ShownBox& question = responder.shown().front();
        EXPECT_EQ(question.title, "Warning");
        EXPECT_EQ(question.text, "Cancel (and lose changes)?");
        EXPECT_EQ(question.buttons, platform::ui::Buttons::YesNo);
        EXPECT_EQ(question.icon, platform::ui::Icon::Question);
        EXPECT_EQ(window->isVisible(), answer == Answer::No);
        EXPECT_EQ(storedRow(), before);
    }
}

TEST_F(FacilityWindowTest, SaveWithoutAChangeClosesWithoutAQuestionOrAWrite)
{
    storeValidRow();
    const std::vector<std::string> before = storedRow();
    // A save stamps the row even when no text changed, so the version is compared too and not just
    // the texts.
    const std::string version = column("FACILITY", "sft_ver", "ID = ?", {"1"});
    Responder responder;
    auto window = openWindow();
    button(*window, 1)->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_EQ(storedRow(), before);
    EXPECT_EQ(column("FACILITY", "sft_ver", "ID = ?", {"1"}), version);
    EXPECT_TRUE(events("Facility", "ID").empty());
}

TEST_F(FacilityWindowTest, SavingAnEditedAgentNameAsksAndRecordsOnlyTheAgentEvent)
{
    storeValidRow();
    // Both answers close the window. No leaves AGENCY in the row without an event; Yes stores the
    // new name and records 5 alone, because no facility box was edited.
    const struct {
        Answer answer;
        const char* storedName;
        std::vector<int> events;
    } cases[] = {{Answer::No, "AGENCY", {}}, {Answer::Yes, "AGENCY WEST", {5}}};
    for (const auto& c : cases) {
        // The two runs share one database, so the events and the agent name are put back before
        // each.
        tracking.Execute("DELETE FROM Facility");
        store.Execute("UPDATE FACILITY SET agt_name = 'AGENCY' WHERE ID = '1'");
        Responder responder;
        responder.answer(c.answer);
        auto window = openWindow();
        typeInto(box(*window, "agt_name"), QStringLiteral(" west"));
        button(*window, 1)->click();

        EXPECT_EQ(texts(responder),
                  std::vector<std::string>{"Warning: Save changes to the facility currently displayed?"});
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(column("FACILITY", "agt_name", "ID = ?", {"1"}), c.storedName);
        EXPECT_EQ(column("FACILITY", "fac_name", "ID = ?", {"1"}), "Springfield Rehab");
        std::vector<Event> expected;
        for (int number : c.events) {
            expected.push_back({"1", number, "CLERK", "<null>"});
        }
        EXPECT_EQ(events("Facility", "ID"), expected);
    }
    // The last run was the one answered Yes, so the row now carries the stamps of a real save.
    EXPECT_EQ(column("FACILITY", "sft_ver", "ID = ?", {"1"}), "17");
    EXPECT_EQ(column("FACILITY", "curfacil", "ID = ?", {"1"}), "*");
}

TEST_F(FacilityWindowTest, AQuestionMarkInAZipBoxLeavesTheUndeterminedCharacterWhichSaveRefuses)
{
    storeValidRow();
    const std::vector<std::string> before = storedRow();
    // Key code, modifiers and text reach a window in different combinations depending on the
    // keyboard, and each of these must count as a question mark.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    } ways[] = {
        {Qt::Key_Slash, Qt::ShiftModifier, "/"},     // Shift with the "/" key
        {Qt::Key_Question, Qt::ShiftModifier, "?"},  // "?" as a US layout reports it
        {Qt::Key_Question, Qt::NoModifier, "?"},     // "?" on a layout that has its own key
    };
    for (const auto& way : ways) {
        Responder responder;
        auto window = openWindow();
        QLineEdit* zip = box(*window, "fac_zip");
        zip->setFocus();
        // sendKeyEvent takes key, text and modifiers separately; keyClick would derive the text
        // from the key and could not produce these combinations.
        QTest::sendKeyEvent(QTest::KeyAction::Click, zip, way.key, QString::fromLatin1(way.text), way.modifiers);
        // A typed dash is dropped by this box, so the dash here came from gl_UTDChar and not
        // through the ordinary filter.
        EXPECT_EQ(zip->text(), QStringLiteral("-"));

        Warnings seen;
        whenWarningsShown(seen);
        button(*window, 1)->click();
        // The character may stand in the box, but the check before saving rejects it, so the
        // window stays open and the row is unchanged.
        EXPECT_EQ(seen.lines, std::vector<std::string>{"The facility zip code cannot be a dash or all dashes."});
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(storedRow(), before);
    }
    // From data entry the module's character goes in, in the agent's box too.
    context().gl_UTDChar = "X";
    auto window = openWindow();
    QLineEdit* zip = box(*window, "agt_zip");
    // Digits already present show that the question mark replaces the whole text: 617 becomes X,
    // not 617X. The letter would be dropped if typed.
    typeInto(zip, QStringLiteral("617"));
    QTest::sendKeyEvent(QTest::KeyAction::Click, zip, Qt::Key_Question, QStringLiteral("?"), Qt::ShiftModifier);
    EXPECT_EQ(zip->text(), QStringLiteral("X"));
}

TEST_F(FacilityWindowTest, TheZipLookupFillsCityAndStateFromTheFifthCharacterAskingBeforeReplacing)
{
    session->ZipCodeLookupOn = true;
    // Empty boxes are filled without asking, and "chicago", raised while typing, already equals
    // the lookup's city. A differing text brings a question, city before state. With EVANSTON and
    // WI, Yes then No gives CHICAGO but keeps WI: the two answers are independent.
    const struct {
        const char* zipBox;
        const char* cityBox;
        const char* stateBox;
        const char* city;
        const char* state;
        std::vector<Answer> answers;
        std::vector<std::string> asked;
        const char* cityAfter;
        const char* stateAfter;
    } cases[] = {
        {"fac_zip", "fac_city", "fac_st", "", "", {}, {}, "CHICAGO", "IL"},
        {"fac_zip", "fac_city", "fac_st", "chicago", "il", {}, {}, "CHICAGO", "IL"},
        {"fac_zip", "fac_city", "fac_st", "EVANSTON", "", {Answer::No}, {"city"}, "EVANSTON", "IL"},
        {"fac_zip", "fac_city", "fac_st", "EVANSTON", "WI", {Answer::Yes, Answer::No}, {"city", "state"}, "CHICAGO",
         "WI"},
        {"agt_zip", "agt_city", "agt_st", "", "WI", {Answer::Yes}, {"state"}, "CHICAGO", "IL"},
    };
    const std::map<std::string, std::string> questions = {
        {"city", "Warning: City currently is different than that from zip code lookup.   Use lookup city?"},
        {"state", "Warning: State currently is different than that from zip code lookup.   Use lookup state?"}};
    for (const auto& c : cases) {
        Responder responder;
        // The answers are used in the order they are given, so they must follow the order of the
        // questions.
        for (const Answer answer : c.answers) {
            responder.answer(answer);
        }
        // No valid row is stored in this test, so the boxes start empty and hold only what the
        // case types.
        auto window = openWindow();
        typeInto(box(*window, c.cityBox), QString::fromLatin1(c.city));
        typeInto(box(*window, c.stateBox), QString::fromLatin1(c.state));
        // The ZIP code is typed after city and state, and one character short, to show that four
        // characters start nothing.
        typeInto(box(*window, c.zipBox), QStringLiteral("6060"));
        EXPECT_EQ(box(*window, c.cityBox)->text().toStdString(), shell::toUpperAscii(c.city)) << "four characters";
        EXPECT_TRUE(responder.shown().empty());
        // This key completes 60601 and starts the lookup.
        QTest::keyClick(box(*window, c.zipBox), Qt::Key_1);
        std::vector<std::string> expected;
        for (const std::string& asked : c.asked) {
            expected.push_back(questions.at(asked));
        }
        EXPECT_EQ(texts(responder), expected) << c.city << "/" << c.state;
        EXPECT_EQ(box(*window, c.cityBox)->text().toStdString(), c.cityAfter) << c.city << "/" << c.state;
        EXPECT_EQ(box(*window, c.stateBox)->text().toStdString(), c.stateAfter) << c.city << "/" << c.state;
    }

    // Without the lookup, and for a code nobody has, the boxes stay as typed.
    for (const bool lookupOn : {false, true}) {
        session->ZipCodeLookupOn = lookupOn;
        Responder responder;
        auto window = openWindow();
        // The known code is tried with the lookup off and the unknown one with it on, so each run
        // has a single reason for leaving the boxes alone.
        typeInto(box(*window, "fac_zip"), lookupOn ? QStringLiteral("00000") : QStringLiteral("60601"));
        EXPECT_EQ(box(*window, "fac_city")->text(), QString());
        EXPECT_TRUE(responder.shown().empty());
    }
}

TEST_F(FacilityWindowTest, TheAssessmentsKindDecidesWhatMayBeEdited)
{
    storeValidRow();
    // kind nullptr: maintenance, which allows everything whatever the session says.
    const struct {
        const char* kind;
        bool viewOnly;
        bool boxesEnabled;
        bool facilityIdEnabled;
        bool saveEnabled;
    } cases[] = {
        {"O", false, true, true, true},   {"M", false, true, false, true}, {"I", false, false, false, false},
        {"O", true, false, false, false}, {"?", false, true, true, true},  {nullptr, true, true, true, true},
    };
    for (const auto& c : cases) {
        const std::string kind = c.kind == nullptr ? "maintenance" : c.kind;
        session->ViewOnly = c.viewOnly;
        Responder responder;
        bool seen = false;
        // Must be set up first: the calls below show the window modally and return only when it
        // closes.
        shell::test::whenShown([&](QDialog& shown) {
            seen = true;
            auto& window = dynamic_cast<FacInfo&>(shown);
            // An assessment's window carries help topic 88, while maintenance has none.
            EXPECT_EQ(window.helpContextId(), c.kind == nullptr ? 0 : 88) << kind;
            EXPECT_EQ(box(window, "fac_name")->isEnabled(), c.boxesEnabled) << kind;
            EXPECT_EQ(box(window, "agt_exten")->isEnabled(), c.boxesEnabled) << kind;
            EXPECT_EQ(box(window, "fac_id")->isEnabled(), c.facilityIdEnabled) << kind;
            EXPECT_EQ(button(window, 1)->isEnabled(), c.saveEnabled) << kind;
            EXPECT_TRUE(button(window, 0)->isEnabled());
            // Save cannot be forced on a window that may not save.
            window.cmdSaveCancel_Click(1);
            // Calling the handler directly gets round the disabled button. With saving allowed,
            // the unchanged window simply closes; otherwise the call must do nothing.
            EXPECT_EQ(window.isVisible(), !c.saveEnabled) << kind;
            if (window.isVisible()) {
                // Also needed to end the modal call, which would otherwise wait on a window that
                // Save left open.
                button(window, 0)->click();
                EXPECT_FALSE(window.isVisible()) << "Cancel still closes " << kind;
            }
        });
        if (c.kind == nullptr) {
            lookup::MaintainFacilityWindow();
        } else {
            lookup::EditFacilityWindow(c.kind);
        }
        // The checks sit in the handler, so without this a window that did not appear would pass
        // unnoticed.
        EXPECT_TRUE(seen) << kind;
        EXPECT_TRUE(responder.shown().empty());
    }
    EXPECT_TRUE(events("Facility", "ID").empty());
}

TEST_F(FacilityWindowTest, WithoutAFacilityKeyTheSaveCheckLetsTheWindowCloseUnchecked)
{
    // Cleared before opening, so the window works without a facility key from the start.
    context().CurrentFacilityID.clear();
    Responder responder;
    auto window = openWindow();
    typeInto(box(*window, "agt_name"), QStringLiteral("agency"));
    // The required boxes are empty and the window is changed, yet the result is true with no
    // warning or question: without a key there is no row to save to. The typed agent name is
    // discarded.
    EXPECT_EQ(window->Save_Check("", false), std::optional<bool>(true));
    EXPECT_TRUE(responder.shown().empty());
    EXPECT_NE(column("FACILITY", "agt_name", "ID = ?", {"1"}), "AGENCY");
}

TEST_F(FacilityWindowTest, AnotherUsersChangeRefusesTheSaveAndTheWindowKeepsItsEdits)
{
    storeValidRow();
    Responder responder;
    // One answer for each box in turn: Yes to saving, Ok to the conflict, Ok to the notice that
    // nothing was saved.
    responder.answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Ok);
    auto window = openWindow();
    typeInto(box(*window, "fac_cntct"), QStringLiteral(" jr"));
    // Another workstation saves the facility meanwhile.
    store.Execute("UPDATE FACILITY SET fac_phone = '3125550100' WHERE ID = '1'");

    // The window still holds the phone number it opened with, so its baseline no longer matches
    // the row and the save is refused.
    button(*window, 1)->click();
    EXPECT_EQ(texts(responder),
              (std::vector<std::string>{"Warning: Save changes to the facility currently displayed?",
                                        "Warning: The facility data has been changed by another user.",
                                        "Warning: Facility was not saved"}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(box(*window, "fac_cntct")->text(), QStringLiteral("PAT DOE JR"));
    EXPECT_EQ(column("FACILITY", "fac_cntct", "ID = ?", {"1"}), "PAT DOE");
    EXPECT_EQ(column("FACILITY", "fac_phone", "ID = ?", {"1"}), "3125550100");
    EXPECT_TRUE(events("Facility", "ID").empty());

    // Told, the user saves again over the row as it now stands.
    responder.answer(Answer::Yes);
    // The refusal has renewed the baseline, so the same edits now pass. Without that, the window
    // could not save until it was reopened.
    button(*window, 1)->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(column("FACILITY", "fac_cntct", "ID = ?", {"1"}), "PAT DOE JR");
    // The save writes all the boxes, not just the edited one, so the other user's 3125550100 is
    // replaced by the number this window has shown since it opened.
    EXPECT_EQ(column("FACILITY", "fac_phone", "ID = ?", {"1"}), "2175550199");
    // The refused attempt recorded nothing, so there is one event, 4, for the facility part.
    EXPECT_EQ(events("Facility", "ID"), (std::vector<Event>{{"1", 4, "CLERK", "<null>"}}));
}

TEST_F(FacilityWindowTest, AMissingRowIsNotSavedAndTheWindowStays)
{
    store.Execute("DELETE FROM FACILITY");
    Responder responder;
    responder.answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Ok);
    auto window = openWindow();
    // With no row the window opens empty, so the required boxes must be typed in; otherwise the
    // checks would stop the save before it looked for the row.
    for (const auto& [name, value] : ValidRow) {
        typeInto(box(*window, name), QString::fromLatin1(value));
    }
    button(*window, 1)->click();
    // Guards the index below; the third box appears only after the save question and the
    // database's own message.
    ASSERT_EQ(responder.shown().size(), 3u);
    EXPECT_EQ(responder.shown()[2].text, "Facility was not saved");
    EXPECT_TRUE(window->isVisible());
    // Typed in mixed case and raised by the box, unlike the stored name in the filling test. The
    // edits are still there after the failure.
    EXPECT_EQ(box(*window, "fac_name")->text(), QStringLiteral("SPRINGFIELD REHAB"));
}

TEST_F(FacilityWindowTest, TheRightButtonShowsTheFieldHelpOfTheNameAndTheMedicareNumber)
{
    // Without the dictionary's help file the help shows in the text viewer.
    std::filesystem::remove(appFolder() + "KESHdict.hlp");
    auto window = openWindow();
    // The help can be asked for on the box or on its label, and both put the focus in the box. The
    // Medicaid label has no help, so nothing opens and the focus stays put.
    const struct {
        const char* control;
        const char* title;
        QLineEdit* focused;
    } cases[] = {
        {"fac_name", "Help for variable (KESH1A) :1A. Facility Name", box(*window, "fac_name")},
        {"lbl_fac_name", "Help for variable (KESH1A) :1A. Facility Name", box(*window, "fac_name")},
        {"fed_id", "Help for variable (KESH1B) :1B. Facility Medicare Provider Number", box(*window, "fed_id")},
        {"lbl_fed_id", "Help for variable (KESH1B) :1B. Facility Medicare Provider Number", box(*window, "fed_id")},
        {"lbl_st_id", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // Starts the focus in a box outside the table, so the check that it moved means something.
        box(*window, "agt_name")->setFocus();
        QString title;
        bool contextMenu = false;
        // The help's title stands above its text.
        testsupport::whenShown([&](QWidget& shown) {
            title = shown.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
        });
        auto* target = control<QWidget>(*window, c.control);
        QTest::mousePress(target, Qt::RightButton);
        QTest::mouseRelease(target, Qt::RightButton);
        // Lets a context menu that was on its way appear before the test looks for one.
        QApplication::processEvents();
        contextMenu = QApplication::activePopupWidget() != nullptr;
        EXPECT_FALSE(contextMenu) << c.control;
        if (c.title == nullptr) {
            EXPECT_EQ(title, QString()) << c.control;
            EXPECT_TRUE(box(*window, "agt_name")->hasFocus());
            continue;
        }
        EXPECT_EQ(title.toStdString(), c.title) << c.control;
        EXPECT_TRUE(c.focused->hasFocus()) << c.control;
        EXPECT_TRUE(c.focused->isEnabled());
    }
    // The box with field help gives up its usual right-button menu; an agent box without such help
    // keeps it.
    EXPECT_EQ(box(*window, "fac_name")->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(box(*window, "agt_name")->contextMenuPolicy(), Qt::DefaultContextMenu);
}

TEST_F(FacilityWindowTest, EachBoxAnnouncesItsSpokenLabelAndValue)
{
    storeValidRow();
    platform::speech::VoiceRecorder voice;
    // Switched on before the window is created, so the window starts with speech enabled.
    shell::shellState().SpeechEnabled = -1;
    auto window = openWindow();
    // Codes and numbers are spelled character by character, as is the facility name, whose space
    // is spelled too and leaves three in a row. Addresses, cities and states are read whole. The
    // first box of each group also names the group. An empty box says "not entered" or only its
    // label, depending on the box.
    const struct {
        const char* box;
        const char* spoken;
    } cases[] = {
        {"fac_name",
         "Enter  Facility Information, 1A. Facility Name , required,  value is S p r i n g f i e l d   R e h a b "},
        {"fed_id", "Enter 1B. Facility Medicare Provider Number, required  value is 1 2 3 4 5 6 "},
        {"st_id", "Enter Facility Medicaid Provider Number  value is S T 9 "},
        {"fac_id", "Enter Facility Unique I D (assigned by O S T R E L), required  value is L O C A L 1 "},
        {"fac_addr_1", "Enter Facility Address , required,  value is 1 MAIN ST"},
        {"fac_addr_2", "Enter Facility Address (extended)"},
        {"fac_zip", "Enter facility Zip Code , required,  value is 6 2 7 0 1 "},
        {"fac_city", "Enter facility City , required,  value is SPRINGFIELD"},
        {"fac_st", "Enter facility State , required,  value is IL"},
        {"fac_cntct", "Enter Facility Contact Person Name , required,  value is PAT DOE"},
        {"fac_phone", "Enter facility Contact Person Phone Number , required,  value is 2 1 7 5 5 5 0 1 9 9 "},
        {"fac_exten", "Enter facility Contact Person Phone extension  value is not entered"},
        {"agt_id", "Enter  Agent Information, Agent Tax I D  value is not entered"},
        {"agt_name", "Enter Agent Name value is AGENCY"},
        {"agt_addr_1", "Enter Agent Address"},
        {"agt_addr_2", "Enter Agent Address (extended)"},
        {"agt_zip", "Enter agent Zip Code value is not entered"},
        {"agt_city", "Enter agent City"},
        {"agt_st", "Enter agent State value is IL"},
        {"agt_cntct", "Enter Agent Contact Person Name"},
        {"agt_phone", "Enter Agent Contact Person Phone Number  value is not entered"},
        {"agt_exten", "Enter Agent Contact Person Phone extension  value is not entered"},
    };
    for (const auto& c : cases) {
        // Moves the focus away first so that the box really gains it, then clears the recorder,
        // because the Cancel button has just announced itself.
        button(*window, 0)->setFocus();
        voice.clear();
        box(*window, c.box)->setFocus();
        EXPECT_EQ(voice.spokenTexts(), std::vector<std::string>{c.spoken}) << c.box;
    }
    voice.clear();
    button(*window, 1)->setFocus();
    button(*window, 0)->setFocus();
    EXPECT_EQ(voice.spokenTexts(), (std::vector<std::string>{"Save", "Cancel"}));

    // F1 released says where the help file is.
    Responder responder;
    responder.answer(Answer::Ok);
    // With speech on, F1 shows a message instead of opening help, even in maintenance, which has
    // no topic.
    QTest::keyClick(box(*window, "agt_name"), Qt::Key_F1);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown().front().text, shell::GetSAPIHelpFileMsg());
}

TEST_F(FacilityWindowTest, TheLookupLibrarysWindowSpeaksNothing)
{
    storeValidRow();
    // Set before the window is created. The library variant must stay silent although speech is
    // switched on in the shell.
    context().variant = lookup::LookupVariant::Library;
    platform::speech::VoiceRecorder voice;
    shell::shellState().SpeechEnabled = -1;
    Responder responder;
    auto window = openWindow();
    box(*window, "fac_name")->setFocus();
    button(*window, 1)->setFocus();
    QTest::keyClick(box(*window, "agt_name"), Qt::Key_F1);
    EXPECT_TRUE(voice.spokenTexts().empty());
    // F1 brings no message about the speech help file in this variant.
    EXPECT_TRUE(responder.shown().empty());

    // Its questions are plain boxes under the library's title.
    responder.answer(Answer::Yes);
    typeInto(box(*window, "agt_name"), QStringLiteral("a"));
    button(*window, 0)->click();
    // The stored row passes the checks, so Cancel goes straight to its question; only the title
    // differs from the other variant.
    EXPECT_EQ(texts(responder), std::vector<std::string>{"tarvolookup: Cancel (and lose changes)?"});
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(voice.spokenTexts().empty());
}

TEST_F(FacilityWindowTest, WithoutSpeechF1OpensTheFacilityTopicOfTheHelpFileForAnAssessment)
{
    const std::string helpFile = appFolder() + "keshhelp32.hlp";
    QFile file(QString::fromStdString(helpFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two topics are written so that opening at the first one, instead of at 88, would be noticed.
    file.write("@topic 1 Contents\nThe program.\n@topic 88 Facility information\nThe facility window.\n");
    file.close();
    context().HelpFile = appFolder() + "keshhelp32.hlp";
    Responder responder;
    FacInfo window;
    // EditFacilityInfo blocks until the window closes, so the key press and the checks run from
    // this handler.
    shell::test::whenShown([&](QDialog&) {
        QTest::keyClick(box(window, "agt_name"), Qt::Key_F1);
        platform::help::HelpViewer* viewer = platform::help::findViewer(helpFile);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->page().contextId, std::optional<std::int32_t>(88));
        // The viewer is a window of its own, so it is closed before Cancel ends the modal call.
        viewer->close();
        button(window, 0)->click();
    });
    window.EditFacilityInfo("O");
    EXPECT_TRUE(responder.shown().empty());

    // Maintenance has no topic of its own: nothing is looked up, so no missing file is reported.
    QFile::remove(QString::fromStdString(helpFile));
    auto maintenance = openWindow();
    // The help file is gone by now, so an attempt to open it would have something to report; the
    // empty list of boxes shows that none was made.
    QTest::keyClick(box(*maintenance, "agt_name"), Qt::Key_F1);
    EXPECT_TRUE(responder.shown().empty());
}

TEST_F(FacilityWindowTest, EscapeLeavesAsCancelDoes)
{
    storeValidRow();
    Responder responder;
    responder.answer(Answer::No);
    auto window = openWindow();
    typeInto(box(*window, "fac_city"), QStringLiteral("x"));
    // The row is valid apart from this edit, which is valid too, so no warnings window comes
    // before the question.
    QTest::keyClick(box(*window, "fac_city"), Qt::Key_Escape);
    EXPECT_EQ(texts(responder), std::vector<std::string>{"Warning: Cancel (and lose changes)?"});
    EXPECT_TRUE(window->isVisible());
    // Answering No keeps the typed letter, raised to a capital behind the stored city.
    EXPECT_EQ(box(*window, "fac_city")->text(), QStringLiteral("SPRINGFIELDX"));
}

} // namespace
