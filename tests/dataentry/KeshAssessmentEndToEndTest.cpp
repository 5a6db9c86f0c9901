#include "WindowFixture.h"

#include "dataentry/DataEntryEnded.h"

#include "platform/clock/FixedClock.h"
#include "platform/ui/TabStrip.h"

#include "tests/support/CompleteAssessment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMenuBar>
#include <QTest>

#include <set>

using namespace dataentry;
using namespace dataentrytest;

namespace {

const std::string qid = "000007-00001";

// The items assessment management writes into a new case before data entry starts on it.
const std::set<std::string> identification{"REC_ID",  "CORR_NUM", "KESH1B", "STATE_CD", "SFTW_ID", "SFT_VER",
                                           "VERSION_CD1", "FAC_ID", "VERSION_CD2", "KESH1A", "KESH2", "KESH4",
                                           "KESH5A", "KESH6", "KESH7", "KESH8"};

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
    }

    // Picks the tab as the user does, with the space key on the strip.
    void pick(int tab)
    {
        window().tabScreens().setActive(tab);
        QTest::keyClick(&window().tabScreens(), Qt::Key_Space);
    }

    // Enters the values of the fields of the screen shown through the window's side of the field
    // host, as leaving each field stores it.
    void enterShownValues(const std::map<std::string, std::string>& values, std::set<std::string>& entered)
    {
        for (const auto& field : fields()) {
            const std::string name = field->fieldname();
            const auto value = values.find(name);
            if (value == values.end() || entered.count(name) != 0) {
                continue;
            }
            field->setData(value->second);
            ASSERT_TRUE(window().saveVariable(name, value->second, window().storageTable(name))) << name;
            entered.insert(name);
        }
    }
};

TEST_F(KeshAssessmentEndToEnd, AnAdmissionAndDischargeAreEnteredStoppedMarkedCompleteAndLeft)
{
    platform::clock::FixedClock clock(QDateTime(QDate(2005, 3, 21), QTime(9, 0)));
    const std::map<std::string, std::string> values = testsupport::checkedAssessmentColumns();
    struct Ended : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == dataEntryEndedEventType() ? 1 : 0;
            return false;
        }
        int count = 0;
    } ended;
    caller.installEventFilter(&ended);

    start(qid);
    ASSERT_TRUE(window().isVisible());
    std::set<std::string> entered = identification;
    {
        WarningsAnswer goOn(false);
        for (int tab = 0; tab < window().tabScreens().count(); ++tab) {
            pick(tab);
            enterShownValues(values, entered);
            for (int sub = 0; window().SubTabsShown() && sub < window().tabsubtabs().count(); ++sub) {
                window().tabsubtabs().setActive(sub);
                QTest::keyClick(&window().tabsubtabs(), Qt::Key_Space);
                enterShownValues(values, entered);
            }
        }
    }
    for (const auto& [column, value] : values) {
        if (entered.count(column) == 0 && column != "CMG" && column != "CMG_VER") {
            ADD_FAILURE() << column << " has no field on the screens";
        }
    }

    // Stop from the menu: nothing to list, the case-status screen offers "Adm Complete".
    clock.setNow(QDateTime(QDate(2005, 3, 21), QTime(9, 12, 30)));
    {
        WarningsAnswer goOn(false);
        window().menuBar()->findChild<QAction*>("mnuexit")->trigger();
        EXPECT_TRUE(goOn.lines.empty()) << "a complete assessment lists nothing";
    }
    ASSERT_EQ(window().gfcGetCurrentForm(), "casehead");
    QAbstractButton& complete = window().controls().Radio[2];
    EXPECT_EQ(complete.text().trimmed().toStdString(), "Adm Complete");
    ASSERT_TRUE(complete.isEnabled());
    QTest::mouseClick(&complete, Qt::LeftButton);
    ASSERT_TRUE(window().saveVariable("ACTIONRS", "1", "KESH"));
    {
        WarningsAnswer goOn(false);
        QTest::mouseClick(&window().cmdExit(), Qt::LeftButton);
    }
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(caller.isVisible());
    QCoreApplication::sendPostedEvents(&caller);
    EXPECT_EQ(ended.count, 1);

    for (const auto& [column, value] : values) {
        if (column != "CMG" && column != "CMG_VER") {
            EXPECT_EQ(storedValue(store(), column, qid), value) << column;
        }
    }
    EXPECT_EQ(storedValue(store(), "actionrs", qid), "1");
    EXPECT_EQ(storedValue(store(), "isinuse", qid), "<null>");
    EXPECT_EQ(storedValue(store(), "versioni", qid), "ZND100");
    EXPECT_EQ(storedValue(store(), "abstdate", qid), "03/21/2005");
    EXPECT_EQ(storedValue(store(), "revtime", qid), "00:12:30");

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
