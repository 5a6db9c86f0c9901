// The reports window as a user reaches it: the main window's Reports button and menu item open it
// through the program's seam, as the program fills it.

#include <gmock/gmock.h>

#include "exchange/ReportsForm.h"
#include "tests/management/MainWindowFixture.h"
#include "tests/support/ModalWindow.h"

#include <QListWidget>

namespace managementtest {
namespace {

class ReportsFromMainWindow : public MainWindowFixture {
protected:
    ReportsFromMainWindow()
    {
        exchangeWindows.showReports = [] { exchange::ShowReportsWindow(shell::shellState().cases.get()); };
    }
};

TEST_F(ReportsFromMainWindow, TheButtonAndTheMenuItemOpenTheReportsWindow)
{
    addPatient("1", "AMES");
    openWindow();
    std::vector<std::string> seen;
    auto look = [&seen](QWidget& window) {
        seen.push_back(window.objectName().toStdString() + ": " + window.windowTitle().toStdString());
        if (auto* reports = window.findChild<QListWidget*>(QStringLiteral("lstRptSel"))) {
            seen.push_back(std::to_string(reports->count()) + " reports");
        }
        window.grab().save(QStringLiteral("ReportsForm.png"));
    };
    testsupport::whenShown(look);
    tool(cases::Reports)->click();
    testsupport::whenShown(look);
    menuItem("mnureports")->trigger();
    EXPECT_THAT(seen, ::testing::ElementsAre("ReportsForm: View/Print Assessment Data Entry Report", "2 reports",
                                             "ReportsForm: View/Print Assessment Data Entry Report", "2 reports"));
}

} // namespace
} // namespace managementtest
