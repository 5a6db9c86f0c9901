#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pu = platform::ui;
using pu::Answer;

namespace {

// Without a responder the real dialogs are shown; these tests reach them as a user would, from
// a zero-delay timer that runs once the dialog's own event loop has started.
class RealBoxTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "platform_ui_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app.reset(); }

    // Runs the action on the modal dialog once it is up. Should the dialog not be the expected
    // one, every dialog is closed so the test fails instead of waiting.
    template <typename Dialog>
    void whenShown(std::function<void(Dialog&)> action)
    {
        QTimer::singleShot(0, [action] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                action(*dialog);
                return;
            }
            ADD_FAILURE() << "the expected modal dialog is not shown";
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* other = qobject_cast<QDialog*>(widget)) {
                    other->reject();
                }
            }
        });
    }

    static inline std::unique_ptr<QApplication> app;
};

TEST_F(RealBoxTest, ShowsAModalQuestionAndReturnsThePressedButton)
{
    whenShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_TRUE(box.isModal());
        EXPECT_EQ(box.windowTitle(), "Warning");
        EXPECT_EQ(box.text(), "Try again (recommended)?");
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Yes));
        box.button(QMessageBox::No)->click();
    });
    EXPECT_EQ(pu::show("Warning", "Try again (recommended)?", 36), Answer::No);
}

TEST_F(RealBoxTest, HonoursTheDefaultButtonAndEscapeCancels)
{
    whenShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Cancel));
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_EQ(pu::show("Error", "Stop?", pu::Buttons::OkCancel, pu::Icon::Critical, pu::DefaultButton::Second),
              Answer::Cancel);
}

TEST_F(RealBoxTest, ShowsTheTextAsPlainText)
{
    whenShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.text(), "<b>5 < 6</b>");
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        QTest::keyClick(&box, Qt::Key_Return);
    });
    EXPECT_EQ(pu::show("", "<b>5 < 6</b>", 0), Answer::Ok);
}

TEST_F(RealBoxTest, TheInputBoxReturnsTheTypedText)
{
    whenShown<QInputDialog>([](QInputDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Archive");
        EXPECT_EQ(dialog.labelText(), "Archive name:");
        EXPECT_EQ(dialog.textValue(), "NEW");
        dialog.setTextValue("ARCH\xC3\x9C");
        dialog.accept();
    });
    EXPECT_EQ(pu::inputBox("Archive name:", "Archive", "NEW"), std::optional<std::string>("ARCH\xC3\x9C"));
}

TEST_F(RealBoxTest, TheInputBoxGivesNothingOnCancel)
{
    whenShown<QInputDialog>([](QInputDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(pu::inputBox("Archive name:", "Archive"), std::nullopt);
}

} // namespace
