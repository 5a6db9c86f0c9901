// A whole KESH assessment as a user enters it: the case made as assessment management makes it,
// data entry started from a calling window, every answer typed or clicked on the real controls,
// then stopped, marked complete and left; the stored row is checked as the submission checks it.

#include "GridCells.h"
#include "WindowFixture.h"

#include "dataentry/DataEntryEnded.h"
#include "dataentry/KORLAicd9code.h"
#include "dataentry/frmGridEntry.h"

#include "platform/clock/FixedClock.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/ThreeDButton.h"

#include "tests/support/CompleteAssessment.h"
#include "tests/support/ModalWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <set>

using namespace dataentry;
using namespace dataentrytest;
using platform::ui::Answer;
namespace ui = platform::ui;

namespace {

const std::string qid = "000007-00001";

// The items assessment management writes into a new case before data entry starts on it: the
// record's own and those copied from the facility's and the patient's records, which the
// identification screen shows without entry.
const std::set<std::string> identification{"REC_ID", "CORR_NUM", "KESH1B", "STATE_CD", "SFTW_ID", "SFT_VER",
                                           "VERSION_CD1", "FAC_ID", "VERSION_CD2", "KESH1A", "KESH2", "KESH4",
                                           "KESH5A", "KESH6", "KESH7", "KESH8", "KESH9", "KESH10", "KESH11"};

// Items the program works out itself.
const std::set<std::string> derived{"CMG", "CMG_VER"};

// The keys typed for an answer where they are not its stored form without the date slashes.
const std::map<std::string, std::string> typedKeys{
    {"KESH22", "436"},
    {"KESH40", "t"}, // today, by the item's hot key
};

// The captions of external-list answers.
const std::map<std::string, std::string> listCaptions{
    {"0001.1;", "Stroke: left body involvement (right brain)"},
};

// The keys that choose an option of a closed list by its leading code: a code of one repeated
// character is its first key only, as a second press of the same key steps to the next option.
QString choiceKeys(const std::string& code)
{
    return code.find_first_not_of(code.front()) == std::string::npos ? QString(QChar(code.front()))
                                                                        : QString::fromStdString(code);
}

std::string withoutSlashes(std::string text)
{
    std::erase(text, '/');
    return text;
}

class KeshAssessmentEndToEnd : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        loadWithAssessmentHooks();
        useCase(qid);
        std::map<std::string, std::string> head;
        for (const auto& [column, value] : testsupport::checkedAssessmentColumns()) {
            if (identification.count(column) != 0) {
                head[column] = value;
            }
        }
        fill(qid, head);
        answers = testsupport::checkedAssessmentColumns();
        answers["KESH40"] = "03/21/2005";
    }

    // ---- The steps of the walk ----

    // Data entry on the new case, as the cases window starts it.
    void openDataEntry()
    {
        start(qid);
        ASSERT_TRUE(window().isVisible());
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        EXPECT_FALSE(caller.isVisible());
        ASSERT_EQ(window().pubCurrScreen, "ident");
    }

    // A click on the main tab, then on the sub-tab, that shows the screen.
    void clickTab(int tab, int subTab = -1)
    {
        ui::TabStrip& strip = window().tabScreens();
        QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(tab).center());
        if (subTab >= 0) {
            ASSERT_TRUE(window().SubTabsShown());
            ui::TabStrip& subs = window().tabsubtabs();
            QTest::mouseClick(&subs, Qt::LeftButton, {}, subs.tabRect(subTab).center());
        }
    }
    void showScreen(const std::string& screen, int tab, int subTab = -1)
    {
        clickTab(tab, subTab);
        ASSERT_EQ(window().pubCurrScreen, screen);
        backToTheWindow();
    }
    // A window over data entry (the screen's findings, a picker) has closed: the window system
    // makes data entry the active window again.
    void backToTheWindow()
    {
        if (!window().isActiveWindow()) {
            window().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        }
    }

    // The user tabs through the screen and answers each item the assessment holds as its control
    // comes up, then clicks the options of the items shown as option buttons, which the tab key
    // passes over. The items named in own are entered by their own steps when the tab key reaches
    // them; an empty step leaves the item to a step the walk does not run.
    using OwnSteps = std::map<std::string, std::function<void()>>;
    void answerScreen(const OwnSteps& own = {})
    {
        std::set<std::string> left;
        std::vector<std::string> options;
        for (const auto& f : fields()) {
            const std::string name = f->fieldname();
            if (answers.count(name) == 0 || identification.count(name) != 0 || own.count(name) != 0 || f->readonly) {
                continue;
            }
            if (f->edittype() == dictionary::PickOne && !f->hasKeyword("COMBOBOX")) {
                options.push_back(name);
            } else {
                left.insert(name);
            }
        }
        for (int press = 0; !left.empty() && press < 200; ++press) {
            QWidget* now = QApplication::focusWidget();
            if (now == nullptr) {
                // No control has the focus (the one that had it went with the last screen): the
                // key goes to the window, which gives the focus to its first control.
                QTest::keyClick(&window(), Qt::Key_Tab);
                continue;
            }
            const std::string name = ui::controlTag(*now).toStdString();
            // An item's own buttons (its code search) are passed by.
            if (qobject_cast<QPushButton*>(now) == nullptr && left.erase(name) != 0) {
                answer(*now, name, answers.at(name));
            } else if (const auto step = own.find(name); step != own.end() && step->second && entered.count(name) == 0) {
                step->second();
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (const std::string& name : left) {
            ADD_FAILURE() << name << " on " << window().pubCurrScreen << " was not reached with the tab key";
        }
        for (const std::string& name : options) {
            SCOPED_TRACE(name);
            entered.insert(name);
            QAbstractButton& option = optionOf(name, answers.at(name));
            ASSERT_TRUE(option.isEnabled());
            QTest::mouseClick(&option, Qt::LeftButton, {}, QPoint(6, option.height() / 2));
            EXPECT_TRUE(option.isChecked());
            EXPECT_EQ(QApplication::focusWidget(), &option);
        }
    }

    // One answer on the control that has the focus: typed into a box or a closed list, clicked on
    // a list entry.
    void answer(QWidget& control, const std::string& name, const std::string& value)
    {
        SCOPED_TRACE(name);
        entered.insert(name);
        if (auto* box = qobject_cast<ui::MaskedEdit*>(&control)) {
            const auto keys = typedKeys.find(name);
            QTest::keyClicks(box, QString::fromStdString(keys != typedKeys.end() ? keys->second : withoutSlashes(value)));
        } else if (auto* list = qobject_cast<QComboBox*>(&control)) {
            QTest::keyClicks(list, choiceKeys(value));
            ASSERT_TRUE(list->currentText().startsWith(QString::fromStdString(value + " ")))
                << list->currentText().toStdString();
        } else if (auto* entries = qobject_cast<QListWidget*>(&control)) {
            const auto items = entries->findItems(QString::fromStdString(listCaptions.at(value)), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            QTest::mouseClick(entries->viewport(), Qt::LeftButton, {}, entries->visualItemRect(items[0]).center());
        } else {
            ADD_FAILURE() << "no way to answer a " << control.metaObject()->className();
        }
    }

    // The option of a pick-one item whose caption starts with the code.
    QAbstractButton& optionOf(const std::string& name, const std::string& code)
    {
        const auto f = field(name);
        for (int index = f->nFirstIndex; index <= f->nLastIndex; ++index) {
            QAbstractButton& option = window().controls().Radio[index];
            if (option.text().trimmed().startsWith(QString::fromStdString(code + " "))) {
                return option;
            }
        }
        throw std::runtime_error(name + " has no option " + code);
    }

    // Item 13 typed before the admission date: the warning is answered Retry, which keeps the
    // user in the item, and the date is put right.
    void enterReferenceDateAfterARetry()
    {
        ui::MaskedEdit& box = mask("KESH13");
        ASSERT_EQ(QApplication::focusWidget(), &box);
        QTest::keyClicks(&box, "02282005");
        boxes.answer(Answer::Retry);
        QTest::keyClick(&box, Qt::Key_Tab);
        ASSERT_EQ(boxes.pending(), 0u) << "no warning on leaving item 13";
        EXPECT_NE(boxes.shown().back().text.find("Date 13 - Assessment Reference Date must be >= date 12 - Admission Date."),
                  std::string::npos)
            << boxes.shown().back().text;
        ASSERT_EQ(QApplication::focusWidget(), &box) << "Retry keeps the user in the item";
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&box, Qt::Key_Delete);
        QTest::keyClicks(&box, withoutSlashes(answers.at("KESH13")).c_str());
        // The walk's tab key leaves the item with the corrected date.
        entered.insert("KESH13");
    }

    // The comorbidity found with the code picker of the item's own button: OK with nothing
    // chosen is told, then the code searched for and picked.
    void pickComorbidity()
    {
        QPushButton* search = nullptr;
        for (QPushButton* button : window().findChildren<QPushButton*>()) {
            if (ui::controlTag(*button) == "KESH24A" && button->isVisible()) {
                search = button;
            }
        }
        ASSERT_NE(search, nullptr) << "item 24A has no code button";
        bool shown = false;
        testsupport::whenShown([&](QWidget& window) {
            auto& picker = dynamic_cast<EditVarCode&>(window);
            shown = true;
            boxes.answer(Answer::Ok);
            QTest::mouseClick(&picker.Cmdaction(1), Qt::LeftButton);
            EXPECT_TRUE(picker.isVisible()) << "nothing chosen keeps the picker open";
            QTest::mouseClick(&picker.Txtsearch(0), Qt::LeftButton);
            QTest::keyClicks(&picker.Txtsearch(0), "401.9");
            QListWidget& codes = picker.lstdescs();
            ASSERT_GT(codes.count(), 0);
            ASSERT_TRUE(codes.item(0)->text().startsWith("401.9\t")) << codes.item(0)->text().toStdString();
            QTest::mouseClick(codes.viewport(), Qt::LeftButton, {}, codes.visualItemRect(codes.item(0)).center());
            QTest::mouseClick(&picker.Cmdaction(1), Qt::LeftButton);
        });
        QTest::mouseClick(search, Qt::LeftButton);
        ASSERT_TRUE(shown);
        EXPECT_EQ(boxes.shown().back().text, "Please select a code.");
        backToTheWindow();
        ui::MaskedEdit& box = mask("KESH24A");
        EXPECT_TRUE(box.enteredText().startsWith("(401.9) ")) << box.enteredText().toStdString();
        // Leaving the item checks and stores the code.
        QTest::mouseClick(&box, Qt::LeftButton);
        QTest::keyClick(&box, Qt::Key_Tab);
        EXPECT_EQ(storedValue(store(), "KESH24A", qid), answers.at("KESH24A"));
        entered.insert("KESH24A");
    }

    // One medication row added in the grid's row editor and its cells typed.
    void addMedicationRow()
    {
        QPushButton& grid = window().controls().Button[field("KESHMEDS")->nCmdIndex];
        ASSERT_TRUE(grid.isVisible() && grid.isEnabled());
        bool shown = false;
        testsupport::whenShown([&](QWidget& window) {
            auto& editor = dynamic_cast<frmGridEntry&>(window);
            shown = true;
            QTest::mouseClick(&editor.cmdAddRow(), Qt::LeftButton);
            typeCell(editor, 1, 1, "aspirin");
            typeCell(editor, 1, 2, "81 MG DAILY");
            chooseCell(editor, 1, 3, '1');
            typeCell(editor, 1, 4, "02202005");
            QTest::mouseClick(&editor.cmdClose(), Qt::LeftButton);
        });
        QTest::mouseClick(&grid, Qt::LeftButton);
        ASSERT_TRUE(shown);
        backToTheWindow();
    }

    static void typeCell(frmGridEntry& e, int row, int column, const char* text)
    {
        clickCell(e.grdRows(), row, column);
        typeInCurrentCell(e.grdRows(), QString::fromUtf8(text));
    }
    static void chooseCell(frmGridEntry& e, int row, int column, char first)
    {
        clickCell(e.grdRows(), row, column);
        chooseInCurrentCell(e.grdRows(), first);
    }
    // Row 1 is the first row under the header.
    static void clickCell(ui::Grid& grid, int row, int column)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row - 1, column)).center());
    }

    // A program interruption answered Yes and its first date typed, then the answer changed to
    // No: the date's skip rule clears it.
    void interruptionTakenBack()
    {
        QTest::mouseClick(&optionOf("KESH42", "1"), Qt::LeftButton, {}, QPoint(6, 6));
        ui::MaskedEdit& first = mask("KESH43A");
        ASSERT_TRUE(first.isEnabled()) << "Yes opens the interruption dates";
        QTest::mouseClick(&first, Qt::LeftButton);
        QTest::keyClicks(&first, "03102005");
        QTest::mouseClick(&optionOf("KESH42", "0"), Qt::LeftButton, {}, QPoint(6, 6));
        EXPECT_EQ(storedValue(store(), "KESH43A", qid), "<null>") << "the skip cleared the date";
        EXPECT_EQ(field("KESH43A")->storedValue(), "");
        EXPECT_FALSE(first.isEnabled());
    }

    // Stop from the bar's button: a complete case lists nothing and goes to the case-status screen.
    void stopFromTheBar()
    {
        ui::ThreeDButton* stop = nullptr;
        for (auto* button : window().findChildren<ui::ThreeDButton*>("cmdDataEntry")) {
            if (button->toolTip().startsWith("Stop Data Entry")) {
                stop = button;
            }
        }
        ASSERT_NE(stop, nullptr);
        WarningsAnswer goOn(false);
        QTest::mouseClick(stop, Qt::LeftButton);
        EXPECT_TRUE(goOn.lines.empty()) << "a complete assessment lists nothing";
        ASSERT_EQ(window().gfcGetCurrentForm(), "casehead");
    }

    void chooseAdmComplete()
    {
        QAbstractButton& complete = window().controls().Radio[field("ACTIONRS")->nFirstIndex + 1];
        EXPECT_EQ(complete.text().trimmed().toStdString(), "Adm Complete");
        ASSERT_TRUE(complete.isEnabled());
        QTest::mouseClick(&complete, Qt::LeftButton, {}, QPoint(6, complete.height() / 2));
        EXPECT_TRUE(complete.isChecked());
    }

    void exitDataEntry()
    {
        WarningsAnswer goOn(false);
        QTest::mouseClick(&window().cmdExit(), Qt::LeftButton);
        EXPECT_FALSE(window().isVisible());
        EXPECT_TRUE(caller.isVisible());
    }

    std::map<std::string, std::string> answers;
    std::set<std::string> entered;
};

struct EndedEvents : QObject {
    explicit EndedEvents(QWidget& caller) { caller.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == dataEntryEndedEventType() ? 1 : 0;
        return false;
    }
    int count = 0;
};

TEST_F(KeshAssessmentEndToEnd, AnAdmissionAndDischargeAreEnteredStoppedMarkedCompleteAndLeft)
{
    platform::clock::FixedClock clock(QDateTime(QDate(2005, 3, 21), QTime(9, 0)));
    EndedEvents ended(caller);

    openDataEntry();
    {
        // Leaving a screen lists what it still lacks; the walk goes on.
        WarningsAnswer goOn(false);
        showScreen("admit", 1);
        answerScreen({{"KESH13", [this] { enterReferenceDateAfterARetry(); }}});
        EXPECT_EQ(storedValue(store(), "KESH13", qid), answers.at("KESH13")) << "the corrected date is taken";
        showScreen("medical", 2);
        answerScreen({{"KESH24A", nullptr}});
        pickComorbidity();
        addMedicationRow();
        showScreen("needs", 3);
        answerScreen();
        showScreen("funcmod", 4);
        answerScreen();
        showScreen("fimadm", 5, 0);
        answerScreen();
        showScreen("fimdisc", 5, 1);
        answerScreen();
        showScreen("fimgoal", 5, 2);
        answerScreen();
        showScreen("disch", 6);
        interruptionTakenBack();
        answerScreen();
        showScreen("quality", 7);
        answerScreen();
    }
    for (const auto& [column, value] : answers) {
        if (entered.count(column) == 0 && identification.count(column) == 0 && derived.count(column) == 0) {
            ADD_FAILURE() << column << " was not entered";
        }
    }

    clock.setNow(QDateTime(QDate(2005, 3, 21), QTime(9, 12, 30)));
    stopFromTheBar();
    chooseAdmComplete();
    exitDataEntry();
    EXPECT_EQ(boxes.pending(), 0u);
    QCoreApplication::sendPostedEvents(&caller);
    EXPECT_EQ(ended.count, 1);

    for (const auto& [column, value] : answers) {
        if (derived.count(column) == 0) {
            EXPECT_EQ(storedValue(store(), column, qid), value) << column;
        }
    }
    EXPECT_EQ(storedValue(store(), "KESH43A", qid), "<null>");
    EXPECT_EQ(storedValue(store(), "actionrs", qid), "1");
    EXPECT_EQ(storedValue(store(), "isinuse", qid), "<null>");
    EXPECT_EQ(storedValue(store(), "versioni", qid), "ZND100");
    EXPECT_EQ(storedValue(store(), "abstdate", qid), "03/21/2005");
    EXPECT_EQ(storedValue(store(), "revtime", qid), "00:12:30");
    for (const auto& [column, value] : std::map<std::string, std::string>{{"MULTCNT", "1"},
                                                                          {"KESHMEDNAME", "ASPIRIN"},
                                                                          {"KESHMEDDOSE", "81 MG DAILY"},
                                                                          {"KESHMEDROUTE", "1"},
                                                                          {"KESHMEDSTART", "02/20/2005"}}) {
        EXPECT_EQ(storedValue(store(), column, qid, "KESHML1"), value) << column;
    }

    // The record built from the row passes the record check.
    HookArguments a = sessionHookArguments(dataEntryState(), "TARVOCHECK", "KESH");
    platform::automation::StringArray warnings{""};
    bool noErrors = false;
    bool flag = true;
    std::string status;
    dataEntryState().InterfaceObject->GeneralPostProcessorCaseCall(warnings, noErrors, nullptr, flag, flag, status, a);
    EXPECT_TRUE(noErrors);
    EXPECT_EQ(warnings.size(), 1u);
}

} // namespace
