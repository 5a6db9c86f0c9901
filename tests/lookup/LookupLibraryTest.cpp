// A host that is not Quillet: it knows the lookup library only by its file, its class identity and
// its member names. It loads libtarvolookup.so from the application folder through the class
// registry and finds the library's own variant: a fresh context, the ICD-9 window's "&Go", boxes
// under the library's title.

#include "platform/automation/Automation.h"
#include "tests/support/ApplicationEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace pa = platform::automation;

constexpr const char* LookupClassId = "{292FD61C-A2CE-4F25-ABD0-082D1F9CA639}";

[[maybe_unused]] ::testing::Environment* const environment = testsupport::addApplicationEnvironment();

// Runs the steps on the next modal window the library shows, then closes it.
void whenShown(std::function<void(QWidget&)> steps)
{
    QTimer::singleShot(0, [steps = std::move(steps)] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr) {
            ADD_FAILURE() << "no modal window is shown";
            return;
        }
        steps(*window);
        window->close();
    });
}

class LookupLibraryTest : public ::testing::Test {
protected:
    LookupLibraryTest() { registry.registerLibraryClass({"tarvolookup.TARVOLookup", LookupClassId}, "tarvolookup"); }

    pa::ClassRegistry registry{LOOKUP_LIBRARY_FOLDER};
};

TEST_F(LookupLibraryTest, AHostCreatesTheClassByItsIdentityAndGetsAnEmptyFacilityBeforeAnyWindow)
{
    const auto lookup = registry.CreateObject(LookupClassId);
    ASSERT_NE(lookup, nullptr);
    std::vector<pa::Variant> args{pa::Variant("1"), pa::Variant::nothing()};
    EXPECT_TRUE(pa::Invoke(*lookup, "RetrieveFacility", args).isEmpty());
    ASSERT_TRUE(args[1].isObject());
    EXPECT_EQ(pa::GetProperty(args[1], "ID").toString(), "");
    EXPECT_EQ(pa::GetProperty(args[1], "Name").toString(), "");

    std::vector<pa::Variant> wrong{pa::Variant("1"), pa::Variant("not a facility")};
    try {
        pa::Invoke(*lookup, "RetrieveFacility", wrong);
        ADD_FAILURE() << "a text was taken for a facility";
    } catch (const pa::AutomationError& error) {
        EXPECT_EQ(error.number(), 13);
    }
}

TEST_F(LookupLibraryTest, TheIcd9WindowSearchesWithGoAndItsBoxesCarryTheLibrarysTitle)
{
    const auto lookup = registry.CreateObject(LookupClassId);
    QString goCaption;
    QString boxTitle;
    QString boxText;
    whenShown([&](QWidget& window) {
        auto* go = window.findChild<QPushButton*>(QStringLiteral("cmdgo"));
        ASSERT_NE(go, nullptr);
        goCaption = go->text();
        auto* description = window.findChild<QLineEdit*>(QStringLiteral("icd9desc"));
        ASSERT_NE(description, nullptr);
        description->setText(QStringLiteral("zzzz"));
        whenShown([&](QWidget& box) {
            boxTitle = box.windowTitle();
            if (auto* message = qobject_cast<QMessageBox*>(&box)) {
                boxText = message->text();
            }
        });
        go->click();
    });
    std::vector<pa::Variant> args{pa::Variant(std::string(LOOKUP_LIBRARY_FOLDER))};
    pa::Invoke(*lookup, "RetrieveICD9", args);
    EXPECT_EQ(goCaption, QStringLiteral("&Go"));
    EXPECT_EQ(boxTitle, QStringLiteral("tarvolookup"));
    EXPECT_EQ(boxText, QStringLiteral("No ICD-9 codes were found for that description"));
}

} // namespace
