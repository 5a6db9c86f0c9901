/*
 * Drives the help viewer windows through the show functions and findViewer, then inspects them by
 * their children's object names. One QApplication serves the whole suite and must exist before a
 * fixture creates its owner widget. Each test starts with its own folder, a fresh Sample.HLP and a
 * visible owner. A viewer is tied to a file and to the owner that first opened it, so the tests
 * follow it through repeated lookups, link history, closing and the destruction of its owner.
 */
#include "platform/help/Help.h"

#include "HelpTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include <functional>
#include <memory>
#include <stdexcept>

namespace ph = platform::help;
using ph::HelpError;
using ph::HelpViewer;
using testing::HasSubstr;

namespace {

// The viewers, offscreen, reached through findViewer and their children's object names.
class HelpViewerTest : public testing::Test {
protected:
    // Runs once before the first fixture is constructed, which matters because a QWidget cannot be
    // created without a QApplication.
    static void SetUpTestSuite()
    {
        // QApplication keeps referring to argc and argv for as long as it lives, so they are
        // static instead of locals that end with this function.
        static int argc = 1;
        static char name[] = "platform_help_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    // Destroys the application while the test program is still running, instead of leaving it to
    // the destruction of static objects.
    static void TearDownTestSuite() { app.reset(); }

    HelpViewerTest()
    {
        owner.setGeometry(100, 80, 700, 500);
        owner.show();
    }

    // The viewer of the sample file, which must be open.
    HelpViewer& viewer()
    {
        // Looked up anew at each call, so a viewer that has been closed is noticed. A fatal
        // assertion cannot be used in a function that returns a value; the exception fails the
        // test before a null pointer is dereferenced.
        HelpViewer* open = ph::findViewer(sample);
        if (!open) {
            throw std::runtime_error("no viewer is open for the sample file");
        }
        return *open;
    }
    QString shownText() { return viewer().findChild<QTextBrowser*>("helpText")->toPlainText(); }
    void click(const char* button) { QTest::mouseClick(viewer().findChild<QPushButton*>(button), Qt::LeftButton); }
    // Emits the browser's signal directly, so a test need not find the link's position in the
    // laid-out text. The link does not even have to occur on the page.
    void follow(const char* link) { emit viewer().findChild<QTextBrowser*>("helpText")->anchorClicked(QUrl(link)); }

    static inline std::unique_ptr<QApplication> app;
    ph::test::HelpFolder folder;
    // The initializer writes through folder, so folder must be declared before this member.
    std::string sample = folder.write("Sample.HLP", ph::test::SampleHelp);
    QWidget owner;
};

TEST_F(HelpViewerTest, ShowsTheTopicInANonModalWindowOverTheOwner)
{
    // The owner passed in is a child button, and the file name differs in case from the one
    // written. The viewer must still attach to the button's window and find the file.
    auto* button = new QPushButton(&owner);
    EXPECT_EQ(ph::showContext(button, folder.path("sample.hlp"), 10), std::nullopt);

    HelpViewer& shown = viewer();
    EXPECT_TRUE(shown.isVisible());
    // The viewer has a parent and is still a window of its own, not a widget embedded in the
    // owner.
    EXPECT_TRUE(shown.isWindow());
    EXPECT_EQ(shown.parentWidget(), &owner) << "owned by the owner's window";
    EXPECT_EQ(shown.windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(shown.geometry().center(), owner.geometry().center());
    EXPECT_EQ(shown.windowTitle(), "Logging on - Sample help");
    EXPECT_EQ(shown.page().contextId, 10);
    EXPECT_EQ(shownText(), "Type your user id and password.");
}

TEST_F(HelpViewerTest, StaysOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The owner is 200 wide and starts 100 before the right edge, so its centre lies about on that
    // edge. A viewer merely centred over it would be half off the screen, so it has to be moved
    // back.
    owner.setGeometry(screen.right() - 100, screen.bottom() - 50, 200, 100);
    ASSERT_EQ(ph::showContext(&owner, sample, 10), std::nullopt);
    EXPECT_TRUE(screen.contains(viewer().geometry())) << "partly off the screen";
}

TEST_F(HelpViewerTest, EachLookupShowsItsPage)
{
    // All rows use the same file, so they run one after another in the same viewer. A missed
    // keyword counts as success and shows a page without a context id, as does the finder, whose
    // page is the index.
    const struct {
        const char* what;
        std::function<std::optional<HelpError>()> lookup;
        std::optional<std::int32_t> contextId;
        const char* text;
    } cases[] = {
        {"context", [&] { return ph::showContext(&owner, sample, 30); }, 30, "Ask the administrator."},
        {"keyword", [&] { return ph::showKeyword(&owner, sample, "LOG ON"); }, 10, "Type your user id"},
        {"missed keyword", [&] { return ph::showKeyword(&owner, sample, "backup"); }, std::nullopt,
         "No topic has the keyword \"backup\"."},
        {"contents", [&] { return ph::showContents(&owner, sample); }, 20, "Logging on nowhere"},
        {"finder", [&] { return ph::showFinder(&owner, sample); }, std::nullopt, "Password: Logging on"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.lookup(), std::nullopt) << c.what;
        EXPECT_EQ(viewer().page().contextId, c.contextId) << c.what;
        EXPECT_THAT(shownText().toStdString(), HasSubstr(c.text)) << c.what;
    }
}

TEST_F(HelpViewerTest, OneViewerPerFileReadAgainAtEachLookup)
{
    ASSERT_EQ(ph::showContext(&owner, sample, 10), std::nullopt);
    HelpViewer* first = &viewer();

    // Replaces the file while its viewer is open. Topic 40 exists only in the new text, so showing
    // it proves that the lookup read the file again.
    folder.write("Sample.HLP", ph::test::SampleHelp + "@topic 40 Added later\n<p>New.</p>\n");
    QWidget otherOwner;
    ASSERT_EQ(ph::showContext(&otherOwner, folder.path("SAMPLE.hlp"), 40), std::nullopt);
    EXPECT_EQ(&viewer(), first) << "the same file in another spelling";
    // The second lookup passed another owner, but an open viewer keeps the one it was created
    // with.
    EXPECT_EQ(first->parentWidget(), &owner);
    EXPECT_EQ(shownText(), "New.");

    const std::string other = folder.write("other.chm", "@topic 1 Other\n<p>Other file.</p>\n");
    ASSERT_EQ(ph::showContext(&owner, other, 1), std::nullopt);
    ASSERT_NE(ph::findViewer(other), nullptr);
    EXPECT_NE(ph::findViewer(other), first);
    EXPECT_EQ(ph::findViewer(sample), first);
}

TEST_F(HelpViewerTest, ClosedViewersAndViewersOfAClosedOwnerAreGone)
{
    ASSERT_EQ(ph::showContext(&owner, sample, 10), std::nullopt);
    viewer().close();
    // Deletion after close() is deferred to the event loop, and none is running here, so the
    // pending deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ph::findViewer(sample), nullptr);

    {
        // Leaving the block destroys the owner, which deletes its child viewer at once. No posted
        // event is needed this time.
        QWidget shortLived;
        ASSERT_EQ(ph::showContext(&shortLived, sample, 10), std::nullopt);
        ASSERT_NE(ph::findViewer(sample), nullptr);
    }
    EXPECT_EQ(ph::findViewer(sample), nullptr);

    // A null owner is allowed and gives a viewer without a parent. No owner will delete it, so the
    // test closes it itself.
    ASSERT_EQ(ph::showContents(nullptr, sample), std::nullopt);
    EXPECT_EQ(viewer().parentWidget(), nullptr);
    viewer().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ph::findViewer(sample), nullptr);
}

TEST_F(HelpViewerTest, FollowsLinksAndGoesBack)
{
    ASSERT_EQ(ph::showContents(&owner, sample), std::nullopt);
    EXPECT_FALSE(viewer().findChild<QPushButton*>("backButton")->isEnabled());

    follow("context:10");
    EXPECT_EQ(viewer().page().contextId, 10);
    follow("keyword:Passwords");
    EXPECT_EQ(viewer().page().contextId, 30);
    // An ignored link must not enter the history either, which the way back below confirms.
    follow("http://example.org/");
    EXPECT_EQ(viewer().page().contextId, 30) << "links out of the file are not followed";
    follow("context:99");
    EXPECT_EQ(shownText(), "The help file " + QString::fromStdString(sample) + " has no topic for context id 99.");
    // An id that is not a number gives the same message as an unknown one, with the text of the
    // link as written.
    follow("context:x");
    EXPECT_EQ(shownText(), "The help file " + QString::fromStdString(sample) + " has no topic for context id x.");

    click("indexButton");
    EXPECT_EQ(viewer().page().title, "Index");
    click("contentsButton");
    EXPECT_EQ(viewer().page().contextId, 20);

    // The pages visited were 20, 10, 30, the two error pages, the index and 20 again. Going back
    // from the last gives the index and both error pages, which have no id, then 30, 10 and 20.
    // Error pages are thus part of the history.
    const std::optional<std::int32_t> expectedBack[] = {std::nullopt, std::nullopt, std::nullopt, 30, 10, 20};
    for (const std::optional<std::int32_t>& expected : expectedBack) {
        // Checked before each click, because a click on a disabled button does nothing and would
        // leave the page unchanged.
        ASSERT_TRUE(viewer().findChild<QPushButton*>("backButton")->isEnabled());
        click("backButton");
        EXPECT_EQ(viewer().page().contextId, expected);
    }
    EXPECT_FALSE(viewer().findChild<QPushButton*>("backButton")->isEnabled());
    EXPECT_EQ(viewer().windowTitle(), "Contents - Sample help");
}

TEST_F(HelpViewerTest, FailuresShowNothing)
{
    folder.write("broken.hlp", "@topic one Broken\n");
    const struct {
        std::string file;
        std::int32_t contextId;
        HelpError::Kind kind;
        std::string description;
    } cases[] = {
        {folder.path("missing.hlp"), 1, HelpError::Kind::NotFound,
         "The help file " + folder.path("missing.hlp") + " could not be found."},
        {sample, 11, HelpError::Kind::UnknownContext,
         "The help file " + sample + " has no topic for context id 11."},
        {folder.path("broken.hlp"), 1, HelpError::Kind::Malformed,
         "The help file " + folder.path("broken.hlp") +
             " is not a valid help file: line 1: the context id is not a whole number from 0 to 2147483647."},
    };
    // The errors are returned to the caller, and no viewer may be left behind, even for the sample
    // file, which loads well but has no topic 11.
    for (const auto& c : cases) {
        const std::optional<HelpError> failure = ph::showContext(&owner, c.file, c.contextId);
        ASSERT_TRUE(failure.has_value()) << c.file;
        EXPECT_EQ(failure->kind(), c.kind);
        EXPECT_EQ(failure->description(), c.description);
        EXPECT_EQ(ph::findViewer(c.file), nullptr);
    }
    // Also catches a viewer that was created under the owner but that findViewer does not report.
    EXPECT_EQ(owner.findChildren<HelpViewer*>().size(), 0);
}

} // namespace
