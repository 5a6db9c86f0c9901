// The KESH module's own entry rules on the data-entry window: derived totals, the payer
// warning and the hot keys of the dates.

#include "WindowFixture.h"

#include "equations/KORLArulefire.h"

#include "platform/clock/FixedClock.h"
#include "platform/ui/PopupMenu.h"

#include "tests/support/CompleteAssessment.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include <QDate>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

using namespace dataentry;
using namespace dataentrytest;
namespace ui = platform::ui;

namespace {

// Drives the data-entry window on a KESH case and checks what the module's rules derive, warn
// about and store. The fixtures build on each other: the base loads the module and opens a screen,
// the warning fixture adds one case per rule, and the last runs a complete assessment that must
// raise nothing. A test fills the stored row, opens the window on a tab, enters values and moves
// the focus to another item, because leaving an item is what stores it and runs its rules. Results
// are then read from the row, the screen's fields, the message boxes or the lists shown on leaving
// a screen or stopping. Answers to boxes are queued before the step that shows them.
const std::string qid = "000004-00001";

class KeshEntryRules : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The rule engine's own reading of equations, which gives the module its re-derive lists.
        auto& s = dataEntryState();
        s.EquationReader = std::make_shared<equations::KORLArulefire>();
        // Loaded only once the reader is set, so that the re-derive lists come from that reader;
        // the tests of the totals depend on this order. A failed load ends this SetUp before the
        // case is chosen, but the SetUp of a derived fixture still runs on after it.
        ASSERT_TRUE(korla_dataentry()
                        .ModuleLoad(folder, "KESH", folder, dictionarytest::keshDefinition(), false, "", "", "", "KESH")
                        .toBool());
        useCase(qid);
    }

    // Opens the case and chooses a main tab by making it active and pressing Space on the strip.
    // It does not check which screen came up, so the tests that rely on one assert pubCurrScreen
    // themselves. The wait uses EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    dasmain& openOn(int tab)
    {
        dasmain& w = start(qid);
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.tabScreens().setActive(tab);
        QTest::keyClick(&w.tabScreens(), Qt::Key_Space);
        return w;
    }

    // Types into a masked box without emptying it first and leaves the focus there. The value is
    // stored once the focus moves on, so follow the last call with setFocus on another item before
    // reading the row.
    void type(const std::string& name, const std::string& text)
    {
        ui::MaskedEdit& box = mask(name);
        box.setFocus();
        QTest::keyClicks(&box, QString::fromStdString(text));
    }
    // Reads the row, not the screen. A NULL column comes back as "<null>", while the storedValue
    // of a blank field is an empty string, so the two are compared with different texts.
    std::string stored(const std::string& column) { return storedValue(store(), column, qid); }
};

// Each call of type takes the focus from the box before it, and the final move to KESH52BA does
// the same for KESH52EA. The total is then 2 + 3 + 1 = 6, with KESH52BA itself still blank: a
// missing count does not hold the total back. The discharge side has stage 00 and no counts, and
// its total stays NULL.
TEST_F(KeshEntryRules, ThePressureUlcerTotalIsTheSumOfItsCounts)
{
    fill(qid, {{"KESH12", "03/01/2005"}, {"KESH52AA", "02"}, {"KESH52AD", "00"}});
    WarningsAnswer goOn(false);
    dasmain& w = openOn(7);
    ASSERT_EQ(w.pubCurrScreen, "quality");
    EXPECT_TRUE(field("KESH52FA")->readonly) << "the total is not entered";
    type("KESH52CA", "2");
    type("KESH52DA", "3");
    type("KESH52EA", "1");
    mask("KESH52BA").setFocus();
    EXPECT_EQ(stored("KESH52FA"), "6");
    EXPECT_EQ(field("KESH52FA")->storedValue(), "6") << "the screen shows the new total";
    EXPECT_EQ(stored("KESH52FD"), "<null>") << "no total without a stage at discharge";
}

// Twelve scores of 5 are stored beforehand, which makes 60; the 4 chosen for KESH39MA completes
// the set and gives 64. The total appears when the focus moves on to KESH39NA, which has no score
// and is not part of the motor total.
TEST_F(KeshEntryRules, TheMotorTotalAtAdmissionIsShownOnceEveryScoreIsIn)
{
    std::map<std::string, std::string> scores{{"KESH12", "03/01/2005"}};
    for (const char* item : {"AA", "BA", "CA", "DA", "EA", "FA", "GA", "HA", "IA", "JA", "KA", "LA"}) {
        scores[std::string("KESH39") + item] = "5";
    }
    fill(qid, scores);
    WarningsAnswer goOn(false);
    dasmain& w = openOn(5);
    ASSERT_EQ(w.pubCurrScreen, "fimadm");
    QComboBox& stairs = w.controls().Combo1[field("KESH39MA")->nListBoxIndex];
    const int four = stairs.findText("4", Qt::MatchStartsWith);
    ASSERT_GE(four, 0);
    stairs.setFocus();
    stairs.setCurrentIndex(four);
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice, so the test emits it itself to have the window treat this as an entry.
    emit stairs.activated(four);
    w.controls().Combo1[field("KESH39NA")->nListBoxIndex].setFocus();
    EXPECT_EQ(stored("KESHMTOTA"), "64");
    EXPECT_EQ(field("KESHMTOTA")->storedValue(), "64") << "the screen shows the total";
    EXPECT_EQ(stored("KESHCTOTA"), "<null>") << "no cognitive score is in yet";
}

TEST_F(KeshEntryRules, APayerOtherThanMedicareIsAWarningOfThePayerScreen)
{
    fill(qid, {{"KESH12", "03/01/2005"}, {"KESH20A", "01"}});
    dasmain& w = openOn(1);
    ASSERT_EQ(w.pubCurrScreen, "admit");
    // Set up after the screen is open, so that the first list it records is the one shown on
    // leaving the payer screen for the next tab.
    WarningsAnswer goOn(false);
    w.tabScreens().setActive(2);
    QTest::keyClick(&w.tabScreens(), Qt::Key_Space);
    ASSERT_FALSE(goOn.lines.empty());
    const std::vector<std::string>& lines = goOn.lines.front();
    const std::string warning =
        "WARNING: Value for 20A or 20B must be 02 or 51 for this assessment to be included in submission.";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(warning) != std::string::npos; }));
}

TEST_F(KeshEntryRules, TheDatesOfAdmissionAndDischargeTakeTodayByT)
{
    // The clock is held at 4 March 2005, so the "t" typed below must be stored as 03/04/2005. That
    // day is after the admission date in the row, which keeps the date order intact.
    platform::clock::FixedClock clock(QDateTime(QDate(2005, 3, 4), QTime(8, 15)));
    fill(qid, {{"KESH12", "03/01/2005"}});
    dasmain& w = openOn(1);
    ASSERT_EQ(w.pubCurrScreen, "admit");
    type("KESH13", "t");
    mask("KESH12").setFocus();
    EXPECT_EQ(stored("KESH13"), "03/04/2005");
}

// The birth and admission dates are in the row, so the order rules of item 13 have something to
// compare with, yet a blank date must raise no box. The second key is tried on the same window,
// with the focus coming back from KESH12.
TEST_F(KeshEntryRules, ADateLeftWithoutAcceptedKeysStaysEmptyDespiteItsHotKeys)
{
    platform::clock::FixedClock clock(QDateTime(QDate(2005, 3, 4), QTime(8, 15)));
    fill(qid, {{"KESH6", "02/15/1940"}, {"KESH12", "03/01/2005"}});
    openOn(1);
    for (const char* typed : {"x", "/"}) {
        SCOPED_TRACE(typed);
        type("KESH13", typed);
        mask("KESH12").setFocus();
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(stored("KESH13"), "<null>");
        EXPECT_EQ(field("KESH13")->storedValue(), "");
    }
}

TEST_F(KeshEntryRules, ASecondMedicarePayerWarnsOnLeavingTheItem)
{
    fill(qid, {{"KESH12", "03/01/2005"}, {"KESH20A", "02"}});
    dasmain& w = openOn(1);
    ASSERT_EQ(w.pubCurrScreen, "admit");
    QComboBox& secondPayer = w.controls().Combo1[field("KESH20B")->nListBoxIndex];
    const int medicare = secondPayer.findText("51", Qt::MatchStartsWith);
    ASSERT_GE(medicare, 0);
    secondPayer.setFocus();
    secondPayer.setCurrentIndex(medicare);
    emit secondPayer.activated(medicare);
    // Queued before the focus moves, because the warning comes up during setFocus and needs its
    // answer by then. No answer pending afterwards proves that the box was really shown.
    boxes.answer(ui::Answer::Retry);
    mask("KESH12").setFocus();
    ASSERT_EQ(boxes.pending(), 0u);
    EXPECT_NE(boxes.shown().back().text.find("(Value for 20B cannot be 02 or 51 if 20A is 02 or 51.)"),
              std::string::npos);
    EXPECT_EQ(QApplication::focusWidget(), &secondPayer) << "Retry keeps the user in the item";
    EXPECT_EQ(stored("KESH20B"), "51") << "a warned value is stored";
}

} // namespace

// ---- Warning rules: each broken on leaving its item, and reported by the record check ---------

namespace {

// One way of breaking one rule: the complete assessment is stored with the changes in before, the
// field is given the entered text, and the focus goes to leaveTo. The same broken value must show
// message in a box and later be listed by the record check. Both items must therefore be on the
// screen of the tab.
struct WarnCase {
    // Becomes part of the gtest test name, so it must be unique among all cases and hold only
    // letters, digits and underscores.
    std::string rule;
    int tab = 0;
    // Values besides the complete assessment's; an empty optional is a blank item.
    std::map<std::string, std::optional<std::string>> before;
    std::string field;
    std::string entered; // empty: the item is cleared
    std::string leaveTo;
    std::string message;
    // What the record check's finding holds, in order.
    std::vector<std::string> reported;
};

// gtest finds this overload by its name and prints the rule for a failed case instead of the bytes
// of the struct.
void PrintTo(const WarnCase& c, std::ostream* os) { *os << c.rule; }

// Positions on the main tab strip, as openOn takes them. The tabs left out, 3 and 5, have no
// warning case here.
constexpr int identTab = 0;
constexpr int admitTab = 1;
constexpr int medicalTab = 2;
constexpr int funcmodTab = 4;
constexpr int dischTab = 6;
constexpr int qualityTab = 7;

// Suffixes of the six date items from KESH43A to KESH43F. The position of a letter also gives the
// date, so the order matters.
const char* const interruptions = "ABCDEF";

// Program interruptions between admission and discharge, in order.
std::map<std::string, std::optional<std::string>> interrupted()
{
    std::map<std::string, std::optional<std::string>> values{{"KESH42", "1"}};
    // Gives 5, 7, 9, 11, 13 and 15 March. The free day between neighbours lets a case enter a date
    // just before the previous one: with 43C on 9 March, 8 March in 43D is one day too early. Item
    // 42 is set to 1 because the dates are open for entry only then.
    for (int i = 0; i < 6; ++i) {
        values[std::string("KESH43") + interruptions[i]] = QDate(2005, 3, 5 + 2 * i).toString("MM/dd/yyyy").toStdString();
    }
    return values;
}

// Rules about a single item or about one item depending on another. Clearing one item can break
// several rules at once: W43B1 and W43B2 both clear 43B after the same preparation, and each looks
// for its own message among the boxes shown.
std::vector<WarnCase> itemCases()
{
    const std::string same = "Value must not be blank when 42 is 1.";
    // Keeps the dates up to the given letter and blanks the rest explicitly. upTo('B') leaves 5
    // March in 43A and 7 March in 43B and sets 43C to 43F to NULL, so the dates have no gap before
    // the item under test is changed.
    auto upTo = [](char last) {
        std::map<std::string, std::optional<std::string>> values = interrupted();
        for (const char* i = interruptions; *i != '\0'; ++i) {
            if (*i > last) {
                values[std::string("KESH43") + *i] = std::nullopt;
            }
        }
        return values;
    };
    std::vector<WarnCase> cases{
        {"W2A", admitTab, {{"KESH2", std::nullopt}, {"KESH20A", "01"}}, "KESH20A", "02", "KESH12",
         "Value cannot be blank when 20A is 02 or 51.", {"Value cannot be blank when 20A is 02 or 51."}},
        {"W2B", admitTab, {{"KESH2", std::nullopt}, {"KESH20A", "01"}}, "KESH20B", "51", "KESH12",
         "Value cannot be blank when 20B is 02 or 51.", {"Value cannot be blank when 20B is 02 or 51."}},
        {"W7S", identTab, {}, "KESH7", "444444444", "KESH4", "Value must not be all of the same numbers.",
         {"Value must not be all of the same numbers."}},
        {"W7C", identTab, {}, "KESH7", "123456789", "KESH4", "Value cannot be 123456789.", {"Value cannot be 123456789."}},
        {"W17B", admitTab, {{"KESH17", "2"}}, "KESH17", "", "KESH12", "Value cannot be blank when 16 is 01.",
         {"Value cannot be blank when 16 is 01."}},
        {"W34A", funcmodTab, {}, "KESH34A", "", "KESH33D", "Value must not be blank if 33A is blank.",
         {"Value must not be blank if 33A is blank."}},
        {"W34D", funcmodTab, {}, "KESH34D", "", "KESH33A", "Value must not be blank if 33D is blank.",
         {"Value must not be blank if 33D is blank."}},
        {"W43A1", dischTab, upTo('A'), "KESH43A", "", "KESH40", same, {same}},
        {"W43B1", dischTab, upTo('B'), "KESH43B", "", "KESH40", same, {same}},
        {"W43B2", dischTab, upTo('B'), "KESH43B", "", "KESH40", "Value must not be blank when 43A is not blank.",
         {"Value must not be blank when 43A is not blank."}},
        {"W43B3", dischTab, upTo('A'), "KESH43B", "03/04/2005", "KESH40", "Value must be later than 43A.",
         {"Value must be later than 43A."}},
        {"W43C1", dischTab, upTo('B'), "KESH43C", "03/06/2005", "KESH40", "Value must be earlier than 43C.",
         {"Value must be earlier than 43C."}},
        {"W43D1", dischTab, upTo('D'), "KESH43D", "", "KESH40", "Value must not be blank when 43C is not blank.",
         {"Value must not be blank when 43C is not blank."}},
        {"W43D2", dischTab, upTo('C'), "KESH43D", "03/08/2005", "KESH40", "Value must be later than 43C.",
         {"Value must be later than 43C."}},
        {"W43E1", dischTab, upTo('D'), "KESH43E", "03/10/2005", "KESH40", "Value must be earlier than 43E.",
         {"Value must be earlier than 43E."}},
        {"W43F1", dischTab, upTo('F'), "KESH43F", "", "KESH40", "Value must not be blank when 43E is not blank.",
         {"Value must not be blank when 43E is not blank."}},
        {"W43F2", dischTab, upTo('E'), "KESH43F", "03/12/2005", "KESH40", "Value must be later than 43E.",
         {"Value must be later than 43E."}},
        {"W45", dischTab, {}, "KESH45", "", "KESH40", "Value must not be blank when 44A is 01.",
         {"Value must not be blank when 44A is 01."}},
    };
    // For admission (A) and discharge (D), each of the four counts is cleared in turn while the
    // stage is 02 and the other counts are 1, so the cleared count is the only blank one.
    for (const char time : {'A', 'D'}) {
        for (const char count : {'B', 'C', 'D', 'E'}) {
            const std::string stage = std::string("KESH52A") + time;
            std::map<std::string, std::optional<std::string>> before{{stage, "02"}};
            for (const char other : {'B', 'C', 'D', 'E'}) {
                before[std::string("KESH52") + other + time] = "1";
            }
            const std::string message =
                std::string("Value must not be blank when 52A") + time + " is not 00 or blank.";
            // The focus goes to count B, or to C when B is the item being cleared, since an item
            // cannot be left for itself. W52BA clears KESH52BA and moves to KESH52CA.
            cases.push_back({std::string("W52") + count + time, qualityTab, before, std::string("KESH52") + count + time,
                             "", std::string("KESH52") + (count == 'B' ? 'C' : 'B') + time, message, {message}});
        }
    }
    return cases;
}

// The date orders: the second date stands in its relation to the first; the rule sits on the
// later entered of the two, on the first when the second is today.
std::vector<WarnCase> dateCases()
{
    struct Item {
        std::string label;
        QDate date;
        int tab;
        std::string leaveTo;
    };
    // A case enters only one of its two dates and the other stays as stored, so these dates must
    // agree with the complete assessment's; otherwise the breaking date worked out below might not
    // break the order.
    std::map<std::string, Item> items{
        {"6", {"6 - Birth Date", QDate(1940, 2, 15), identTab, "KESH4"}},
        {"12", {"12 - Admission Date", QDate(2005, 3, 1), admitTab, "KESH16"}},
        {"13", {"13 - Assessment Reference Date", QDate(2005, 3, 3), admitTab, "KESH16"}},
        {"23", {"23 - Date of Onset", QDate(2005, 2, 25), medicalTab, "KESH24A"}},
        {"40", {"40 - Discharge Date", QDate(2005, 3, 20), dischTab, "KESH47A"}},
        // The record check reads the system's date.
        {"today", {"Now", QDate::currentDate(), -1, ""}},
    };
    // The same dates as in interrupted(), which is what puts them in the row for these cases.
    // Change both together.
    for (int i = 0; i < 6; ++i) {
        items["43" + std::string(1, interruptions[i])] = {"43" + std::string(1, interruptions[i]) +
                                                              " - Program Interruption Date " + std::to_string(i + 1),
                                                          QDate(2005, 3, 5 + 2 * i), dischTab, "KESH40"};
    }
    // Read from the second date to the first: {"12", ">=", "13"} means that item 13 must be on or
    // after item 12.
    struct Order {
        std::string first, relation, second;
    };
    std::vector<Order> orders;
    // Adds the same order for all six interruption dates against one other date.
    auto each43 = [&](const std::string& first, const std::string& relation) {
        for (const char* i = interruptions; *i != '\0'; ++i) {
            orders.push_back({first, relation, "43" + std::string(1, *i)});
        }
    };
    for (const char* second : {"12", "13", "40"}) {
        orders.push_back({"6", ">", second});
    }
    each43("6", ">");
    orders.push_back({"6", ">", "today"});
    orders.push_back({"12", ">=", "13"});
    orders.push_back({"12", "<=", "23"});
    orders.push_back({"12", ">=", "40"});
    each43("12", ">=");
    orders.push_back({"12", ">=", "today"});
    orders.push_back({"13", ">=", "40"});
    orders.push_back({"13", ">=", "today"});
    orders.push_back({"23", ">=", "40"});
    each43("23", ">=");
    orders.push_back({"23", ">=", "today"});
    each43("40", "<=");
    orders.push_back({"40", ">=", "today"});

    std::vector<WarnCase> cases;
    for (const Order& o : orders) {
        const Item& first = items.at(o.first);
        const Item& second = items.at(o.second);
        // Today has no control to type into, so the first item is entered instead. This is also
        // why the entry for today can have tab -1 and no item to leave to.
        const bool onFirst = o.second == "today";
        const std::string entered = onFirst ? o.first : o.second;
        // The value of the entered item that breaks the order by a day or by being equal.
        QDate breaking;
        // Here the first date is moved against today. Birth must lie before today, so today itself
        // breaks ">"; the other orders allow today, so tomorrow is needed.
        if (onFirst) {
            breaking = o.relation == ">" ? second.date : second.date.addDays(1);
        } else if (o.relation == ">") {
            // A strict order is already broken by equality: an admission date of 02/15/1940, the
            // birth date, is not later than birth.
            breaking = first.date;
        } else if (o.relation == ">=") {
            // Equality is allowed here, so the date goes one day below the limit: with admission
            // on 1 March, item 13 is entered as 02/28/2005.
            breaking = first.date.addDays(-1);
        } else {
            // The only relation left is "<=", broken one day above the limit: an interruption date
            // is entered as 03/21/2005 against a discharge on 20 March.
            breaking = first.date.addDays(1);
        }
        const Item& at = items.at(entered);
        WarnCase c;
        c.rule = "WD" + o.first + "_" + (o.second == "today" ? std::string("TODAY") : o.second);
        c.tab = at.tab;
        // An interruption date can be entered only while item 42 is 1, and the other five need
        // values so that the changed one is the only date out of place.
        if (entered.rfind("43", 0) == 0 || o.first.rfind("43", 0) == 0) {
            c.before = interrupted();
        }
        c.field = "KESH" + entered;
        c.entered = breaking.toString("MM/dd/yyyy").toStdString();
        c.leaveTo = at.leaveTo;
        c.message = "Date " + second.label + " must be " + o.relation + " date " + first.label + ".";
        // The record check puts text in parentheses after each label, which the box on the screen
        // does not. The expected line is therefore split around the first of these and ends at the
        // opening of the second.
        c.reported = {"Date " + second.label + "(", ") must be " + o.relation + " date " + first.label + "("};
        cases.push_back(c);
    }
    // The last day before 1980, so the limit is tested at its edge.
    cases.push_back({"WD12Y", admitTab, {}, "KESH12", "12/31/1979", "KESH16", "The value cannot be earlier than 1980.",
                     {"The value cannot be earlier than 1980."}});
    return cases;
}

// Runs each WarnCase on a window where the identification items can be entered too. The cases for
// items 6 and 7 need this, as the test requires the item's control to be enabled.
class KeshWarningRules : public KeshEntryRules, public ::testing::WithParamInterface<WarnCase> {
protected:
    void SetUp() override
    {
        KeshEntryRules::SetUp();
        loadWithAssessmentHooks();
        // The identification items are copied from the patient's records; here they are entered.
        platform::dao::Database db = platform::dao::OpenDatabase(folder + "KESHDICT.MDB");
        db.Execute("UPDATE VIEWS SET readonly = 0 WHERE screenname = 'ident'");
        db.Close();
    }

    // Finds the control through the index the field keeps for its kind. Every pick-one item is
    // taken to be a drop-down list, so an item shown as option buttons cannot serve as field or
    // leaveTo of a case.
    QWidget& control(const std::string& name)
    {
        const auto f = field(name);
        if (f->edittype() == dictionary::PickOne) {
            return window().controls().Combo1[f->nListBoxIndex];
        }
        return window().controls().MaskBox[f->nFirstIndex];
    }

    // Replaces the item's value the way its control allows and leaves the focus on it, so no leave
    // rule has run yet. An empty text blanks the item. If a code is not in the list, the ASSERT
    // ends only this method and the test goes on to its checks.
    void enter(const std::string& name, const std::string& text)
    {
        QWidget& box = control(name);
        box.setFocus();
        if (auto* list = qobject_cast<QComboBox*>(&box)) {
            if (text.empty()) {
                // A drop-down list is blanked from its context menu, not by a key. The choice is
                // prepared before the right click that opens the menu.
                ui::PopupMenuResponder menus;
                menus.choose("Clear Variable");
                QTest::mouseClick(list, Qt::RightButton);
                return;
            }
            const int index = list->findText(QString::fromStdString(text), Qt::MatchStartsWith);
            ASSERT_GE(index, 0) << text;
            list->setCurrentIndex(index);
            emit list->activated(index);
            return;
        }
        auto& mask = static_cast<ui::MaskedEdit&>(box);
        // The old value is selected and deleted first, since the row starts from a complete
        // assessment and typed keys alone would meet a filled box.
        mask.selectAll();
        QTest::keyClick(&mask, Qt::Key_Delete);
        QTest::keyClicks(&mask, QString::fromStdString(text));
    }
};

TEST_P(KeshWarningRules, LeavingTheItemWarnsAndTheRecordCheckReportsIt)
{
    const WarnCase& c = GetParam();
    std::map<std::string, std::string> complete = testsupport::checkedAssessmentColumns();
    // The admission part marked complete: the record check tests the discharge items too.
    complete["adm_comp"] = "Y";
    fill(qid, complete);
    {
        platform::dao::Database db = platform::dao::OpenDatabase(store());
        for (const auto& [column, value] : c.before) {
            if (value) {
                // Applied after the full row is written, so a case's values win. The column name
                // has to be part of the statement, as only values can be bound to a placeholder;
                // an empty optional takes the other branch and becomes NULL.
                db.Execute("UPDATE KESH SET " + platform::dao::quoteName(column) + " = ? WHERE QID = ?", {*value, qid});
            } else {
                db.Execute("UPDATE KESH SET " + platform::dao::quoteName(column) + " = NULL WHERE QID = ?", {qid});
            }
        }
        db.Close();
    }
    dasmain& w = openOn(c.tab);
    ASSERT_TRUE(control(c.field).isEnabled()) << c.field << " is entered";
    ui::Responder warnings;
    // One entry can break several rules and show a box for each, so more answers are queued than a
    // single warning needs. Answers left over are not checked.
    for (int i = 0; i < 8; ++i) {
        warnings.answer(ui::Answer::Cancel);
    }
    enter(c.field, c.entered);
    control(c.leaveTo).setFocus();
    const std::vector<ui::ShownBox>& shown = warnings.shown();
    // The rule may be in any of the boxes shown. Searching with both parentheses matches the whole
    // message and not a longer one that merely contains it.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const ui::ShownBox& box) {
        return box.text.find("(" + c.message + ")") != std::string::npos;
    })) << "leaving " << c.field << " warns; " << shown.size() << " boxes"
        << (shown.empty() ? std::string() : ", the first: " + shown.front().text);
    std::vector<std::vector<std::string>> listed;
    {
        WarningsAnswer goOn(false);
        // Stopping data entry runs the record check on the row as it now stands, with the broken
        // value stored. The lists are copied out before the object that collects them goes out of
        // scope.
        w.Stop_Data_Entry(0);
        listed = goOn.lines;
    }
    bool reported = false;
    for (const auto& list : listed) {
        for (const std::string& line : list) {
            std::size_t at = 0;
            bool all = true;
            for (const std::string& part : c.reported) {
                // Each part is searched for from where the one before was found, so the parts must
                // come in order and within one line. Pieces spread over several findings do not
                // count.
                at = line.find(part, at);
                if (at == std::string::npos) {
                    all = false;
                    break;
                }
            }
            reported = reported || all;
        }
    }
    std::string all;
    for (const auto& list : listed) {
        for (const std::string& line : list) {
            all += line + "\n";
        }
    }
    EXPECT_TRUE(reported) << "the record check of the same values reports the rule; it lists\n" << all;
    w.close();
}

// gtest calls this while it registers the tests, before any fixture exists, so the case builders
// may use only plain values and no window, store or loaded module.
std::vector<WarnCase> allCases()
{
    std::vector<WarnCase> cases = itemCases();
    for (WarnCase& c : dateCases()) {
        cases.push_back(std::move(c));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryRule, KeshWarningRules, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<WarnCase>& info) { return info.param.rule; });

} // namespace

namespace {

class KeshCompleteEntry : public KeshEntryRules {
protected:
    void SetUp() override
    {
        KeshEntryRules::SetUp();
        loadWithAssessmentHooks();
    }
};

// Every answer of a complete assessment left on its screen: no warning rule holds, and the record
// check finds nothing.
TEST_F(KeshCompleteEntry, ACompleteAssessmentLeavesEveryItemWithoutAWarning)
{
    std::map<std::string, std::string> complete = testsupport::checkedAssessmentColumns();
    complete["adm_comp"] = "Y";
    fill(qid, complete);
    dasmain& w = openOn(0);
    // Counts the checks made, so that the test cannot pass just because no item was found on the
    // screens.
    std::size_t left = 0;
    // Asks the leave rule of each item on the current screen directly, with the value from the
    // assessment, instead of moving the focus. This also covers items that cannot be entered by
    // hand. Items the assessment does not hold are passed over.
    auto leaveShown = [&] {
        for (const auto& f : fields()) {
            const auto value = complete.find(f->fieldname());
            if (value == complete.end()) {
                continue;
            }
            bool focusBack = false;
            EXPECT_FALSE(w.fieldRules()->warnOnLeave(f->fieldname(), value->second, -1, true, focusBack))
                << f->fieldname() << " on " << w.pubCurrScreen;
            ++left;
        }
    };
    for (int tab = 0; tab < w.tabScreens().count(); ++tab) {
        w.tabScreens().setActive(tab);
        QTest::keyClick(&w.tabScreens(), Qt::Key_Space);
        leaveShown();
        // Where a main tab has sub-tabs, each is chosen and checked as well. A screen may be
        // visited twice this way, so the count is of checks, not of different items.
        for (int sub = 0; w.SubTabsShown() && sub < w.tabsubtabs().count(); ++sub) {
            w.tabsubtabs().setActive(sub);
            QTest::keyClick(&w.tabsubtabs(), Qt::Key_Space);
            leaveShown();
        }
    }
    EXPECT_GT(left, 100u);
    EXPECT_EQ(boxes.shown().size(), 0u) << "no warning was shown";
    std::vector<std::vector<std::string>> listed;
    {
        WarningsAnswer goOn(false);
        w.Stop_Data_Entry(0);
        listed = goOn.lines;
    }
    // Compared with no lists at all: even an empty list of findings being shown would fail here.
    EXPECT_EQ(listed, std::vector<std::vector<std::string>>{}) << "the record check finds nothing";
    w.close();
}

} // namespace
