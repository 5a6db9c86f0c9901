/*
 * Checks the message box, input box and file dialog wrappers against real Qt dialogs. Each of
 * these calls blocks until its dialog closes, so a test first queues an action with whenShown,
 * then makes the call, and the action inspects and closes the dialog from inside the dialog's
 * event loop. The value the call returns is compared last. The suite owns the QApplication that
 * all its tests share.
 */
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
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
    // QApplication keeps a reference to argc and the argv pointers for its whole life, so these
    // are static and not locals that end with this function.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "platform_ui_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    // Destroys the application at the end of the suite instead of leaving it to the destruction of
    // statics at program exit.
    static void TearDownTestSuite() { app.reset(); }

    // Runs the action on the modal dialog once it is up. Should the dialog not be the expected
    // one, every dialog is closed so the test fails instead of waiting.
    template <typename Dialog>
    void whenShown(std::function<void(Dialog&)> action)
    {
        QTimer::singleShot(0, [action] {
            // The cast gives null both when no modal widget is up and when it is of another type,
            // so one test covers both failures.
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                action(*dialog);
                return;
            }
            ADD_FAILURE() << "the expected modal dialog is not shown";
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* other = qobject_cast<QDialog*>(widget)) {
                    // Rejecting ends the dialog's event loop, which lets the blocked call in the
                    // test return.
                    other->reject();
                }
            }
        });
    }

    static inline std::unique_ptr<QApplication> app;
};

TEST_F(RealBoxTest, ShowsAModalQuestionAndReturnsThePressedButton)
{
    // Style 36 must come out as Yes and No, a question icon and the first button as default. The
    // action clicks No, so the answer cannot have come from the default.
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
        // Escape has to give Cancel by way of the box itself; no button is clicked.
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_EQ(pu::show("Error", "Stop?", pu::Buttons::OkCancel, pu::Icon::Critical, pu::DefaultButton::Second),
              Answer::Cancel);
}

TEST_F(RealBoxTest, ShowsTheTextAsPlainText)
{
    whenShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        // Qt's automatic format could take this for markup and hide the tags. As plain text it
        // must arrive character for character.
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
        // The two escaped bytes are one non-ASCII letter in UTF-8. Getting the same bytes back
        // shows that the text survives both conversions, to QString and to std::string.
        dialog.setTextValue("ARCH\xC3\x9C");
        dialog.accept();
    });
    EXPECT_EQ(pu::inputBox("Archive name:", "Archive", "NEW"), std::optional<std::string>("ARCH\xC3\x9C"));
}

TEST_F(RealBoxTest, TheInputBoxGivesNothingOnCancel)
{
    whenShown<QInputDialog>([](QInputDialog& dialog) { dialog.reject(); });
    // Cancel gives no value at all, which the caller can tell from an empty name.
    EXPECT_EQ(pu::inputBox("Archive name:", "Archive"), std::nullopt);
}

// The folder gets a subfolder, an executable file and a plain one. With programsOnly set, the list
// must show the first two and leave out notes.txt.
TEST_F(RealBoxTest, TheFileDialogOfProgramsListsFoldersAndProgramsAndReturnsThePickedOne)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("tools")));
    for (const char* name : {"reader", "notes.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString reader = folder.filePath(QStringLiteral("reader"));
    // The owner's execute permission is what sets reader apart from notes.txt; neither file has
    // any content.
    QFile(reader).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Capturing the folder by reference works because openFile blocks until the action has run,
    // while the folder is still alive.
    whenShown<QFileDialog>([&folder](QFileDialog& dialog) {
        // Both sides are made canonical, since the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("All Files (*)")}) << "no filter by name";
        // These are the object names Qt gives the parts of its own dialog. If one is not found,
        // the dialog is rejected so that openFile can return.
        auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (view == nullptr || name == nullptr) {
            ADD_FAILURE() << "the dialog's list or file name is missing";
            dialog.reject();
            return;
        }
        const auto listed = [view] {
            QStringList names;
            // Rows are counted below the view's root index, which is the open folder; the model
            // itself starts higher up in the file system.
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                names << view->model()->index(row, 0, view->rootIndex()).data().toString();
            }
            names.sort();
            return names;
        };
        // The folder is read in the background.
        EXPECT_TRUE(QTest::qWaitFor([&] { return listed().size() >= 2; }, 5000));
        // Waiting for two entries only shows that the list has filled; this exact comparison is
        // what catches notes.txt. The names were sorted, so the order of the view does not matter.
        EXPECT_EQ(listed(), (QStringList{QStringLiteral("reader"), QStringLiteral("tools")}));
        EXPECT_EQ(name->text(), QStringLiteral("reader"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    pu::OpenFileRequest request;
    // The slash at the end must not turn up doubled in the returned path.
    request.folder = folder.path().toStdString() + "/";
    request.fileName = "reader";
    request.programsOnly = true;
    EXPECT_EQ(pu::openFile(nullptr, request), std::optional<std::string>(reader.toStdString()));
}

TEST_F(RealBoxTest, TheFileDialogStartsInTheNearestFolderThatExists)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = QDir(folder.path()).canonicalPath().toStdString();
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement.
    ASSERT_TRUE(QFile(folder.filePath(QStringLiteral("in.txt"))).open(QIODevice::WriteOnly));
    const struct {
        std::string folder, starts;
    } cases[] = {
        {"", QDir::currentPath().toStdString()},
        {path, path},
        {path + "/", path},
        {path + "/in.txt", path},
        {path + "/gone/deeper/out.txt", path},
    };
    // An empty folder means the current directory, and a file stands for the folder it is in. For
    // gone/deeper/out.txt neither folder exists, so the result is the temporary folder above them.
    for (const auto& c : cases) {
        EXPECT_EQ(pu::fileDialogStartFolder(c.folder), c.starts) << "\"" << c.folder << "\"";
    }

    // Checks the same rule through the dialog: given the path of a file, it must open in that
    // file's folder.
    whenShown<QFileDialog>([&path](QFileDialog& dialog) {
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath().toStdString(), path);
        dialog.reject();
    });
    pu::OpenFileRequest request;
    request.folder = path + "/in.txt";
    EXPECT_EQ(pu::openFile(nullptr, request), std::nullopt);
}

TEST_F(RealBoxTest, TheFileDialogGivesNothingOnCancel)
{
    whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    pu::OpenFileRequest request;
    request.folder = QDir::tempPath().toStdString();
    // Cancelling gives no value with name filters set, too.
    request.nameFilters = {"Text files (*.txt)"};
    EXPECT_EQ(pu::openFile(nullptr, request), std::nullopt);
}

} // namespace
