/*
 * Checks that show_html_help opens a help file at the topic whose number equals the context id,
 * and that every failure tried here ends in a message box instead of a viewer. The fixture writes
 * a small valid help file and shows a window to serve as the viewer's parent. Success is read from
 * the viewer found by file name, failure from the recorded boxes, whose answers must be queued
 * before the call. With speech on, the same message is spoken as well.
 */
#include "ShellTestSupport.h"

#include "shell/EngineHelpers.h"

#include "platform/help/Help.h"
#include "tests/support/ApplicationEnvironment.h"

#include <QApplication>
#include <QTextBrowser>

#include <memory>

namespace shell::test {
namespace {

// The help viewer is a window: one application object for the test program.
::testing::Environment* const applicationEnvironment = testsupport::addApplicationEnvironment();

class HtmlHelpTest : public ShellTest {
protected:
    HtmlHelpTest()
    {
        // The number after @topic is the context id: 215 finds the second topic, while 216 and 2
        // find none.
        writeFile(helpFile(), "@title Module help\n"
                              "@topic 1 Data entry\n<p>Enter the assessment.</p>\n"
                              "@topic 215 Functional items\n<p>Score each item.</p>\n");
        window.show();
    }

    // Spelt in capitals, while the first test asks for kesh.chm, so finding the file and its
    // viewer must not depend on case.
    std::string helpFile() const { return folder() + "KESH.CHM"; }

    QWidget window;
};

TEST_F(HtmlHelpTest, ShowsTheTopicOfTheContextIdOverTheWindow)
{
    show_html_help(&window, folder() + "kesh.chm", 215);

    platform::help::HelpViewer* viewer = platform::help::findViewer(helpFile());
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    // As a child of the window, the viewer is destroyed along with it at the end of the test.
    EXPECT_EQ(viewer->parentWidget(), &window);
    EXPECT_EQ(viewer->findChild<QTextBrowser*>("helpText")->toPlainText(), "Score each item.");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(HtmlHelpTest, AFailureShowsItsDescriptionInAnOkBox)
{
    writeFile(folder() + "broken.chm", "<p>not a help file</p>\n");
    // One row for each kind of failure: no such file, a readable file without the topic, and a
    // file whose first line is not a topic.
    const struct {
        std::string file;
        std::int32_t contextId;
        std::string description;
    } cases[] = {
        {folder() + "missing.chm", 1, "The help file " + folder() + "missing.chm could not be found."},
        {helpFile(), 216, "The help file " + helpFile() + " has no topic for context id 216."},
        {folder() + "broken.chm", 1,
         "The help file " + folder() + "broken.chm is not a valid help file: line 1: text before the first topic."},
    };
    for (const auto& c : cases) {
        boxes.answer(platform::ui::Answer::Ok);
        show_html_help(&window, c.file, c.contextId);
        // Stops here when no box came up, because back() on an empty list is undefined.
        ASSERT_FALSE(boxes.shown().empty()) << c.file;
        const platform::ui::ShownBox& box = boxes.shown().back();
        EXPECT_EQ(box.title, "Warning");
        EXPECT_EQ(box.text, c.description);
        EXPECT_EQ(box.buttons, platform::ui::Buttons::Ok);
        EXPECT_EQ(box.icon, platform::ui::Icon::None);
    }
    // The boxes of all three rows add up, and none pending means that each queued answer was used,
    // so every failure showed exactly one box.
    EXPECT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.pending(), 0u);
    EXPECT_EQ(platform::help::findViewer(helpFile()), nullptr);
}

TEST_F(HtmlHelpTest, WithSpeechOnTheFailureIsSpokenToo)
{
    shellState().SpeechEnabled = -1;
    boxes.answer(platform::ui::Answer::Ok);
    // Also covers a call without a parent window.
    show_html_help(nullptr, helpFile(), 2);
    const std::string description = "The help file " + helpFile() + " has no topic for context id 2.";
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, description);
    // The spoken text is the description followed by a prompt for the OK button.
    EXPECT_EQ(voices.spokenTexts(), std::vector<std::string>{description + ". ok to continue"});
}

} // namespace
} // namespace shell::test
