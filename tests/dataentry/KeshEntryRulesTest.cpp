// The KESH module's own entry rules on the data-entry window: derived totals, the payer
// warning and the hot keys of the dates.

#include "WindowFixture.h"

#include "equations/KORLArulefire.h"

#include "platform/clock/FixedClock.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include <algorithm>
#include <map>

using namespace dataentry;
using namespace dataentrytest;
namespace ui = platform::ui;

namespace {

const std::string qid = "000004-00001";

class KeshEntryRules : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The rule engine's own reading of equations, which gives the module its re-derive lists.
        auto& s = dataEntryState();
        s.EquationReader = std::make_shared<equations::KORLArulefire>();
        ASSERT_TRUE(korla_dataentry()
                        .ModuleLoad(folder, "KESH", folder, dictionarytest::keshDefinition(), false, "", "", "", "KESH")
                        .toBool());
        useCase(qid);
    }

    dasmain& openOn(int tab)
    {
        dasmain& w = start(qid);
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.tabScreens().setActive(tab);
        QTest::keyClick(&w.tabScreens(), Qt::Key_Space);
        return w;
    }

    std::shared_ptr<dictionary::clsSuperObject> field(const std::string& name)
    {
        return dataEntryState().colVariables->Item(name).objectAs<dictionary::clsSuperObject>();
    }
    ui::MaskedEdit& mask(const std::string& name) { return window().controls().MaskBox[field(name)->nFirstIndex]; }
    void type(const std::string& name, const std::string& text)
    {
        ui::MaskedEdit& box = mask(name);
        box.setFocus();
        QTest::keyClicks(&box, QString::fromStdString(text));
    }
    std::string stored(const std::string& column) { return storedValue(store(), column, qid); }
};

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
    platform::clock::FixedClock clock(QDateTime(QDate(2005, 3, 4), QTime(8, 15)));
    fill(qid, {{"KESH12", "03/01/2005"}});
    dasmain& w = openOn(1);
    ASSERT_EQ(w.pubCurrScreen, "admit");
    type("KESH13", "t");
    mask("KESH12").setFocus();
    EXPECT_EQ(stored("KESH13"), "03/04/2005");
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
    boxes.answer(ui::Answer::Retry);
    mask("KESH12").setFocus();
    ASSERT_EQ(boxes.pending(), 0u);
    EXPECT_NE(boxes.shown().back().text.find("(Value for 20B cannot be 02 or 51 if 20A is 02 or 51.)"),
              std::string::npos);
    EXPECT_EQ(QApplication::focusWidget(), &secondPayer) << "Retry keeps the user in the item";
    EXPECT_EQ(stored("KESH20B"), "51") << "a warned value is stored";
}

} // namespace
