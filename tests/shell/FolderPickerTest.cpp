/*
 * Drives the folder picker through real key and mouse events, both through SelectPath and as a
 * Select_Dir dialog of its own. Because the dialog is modal, each test registers its steps with
 * whenShown before opening it, and those steps must end by closing it. SelectPath turns a
 * cancelled dialog back into the caller's current folder, whereas a direct caller reads the
 * outcome from formvar1. Messages are answered from a queue filled beforehand.
 */
#include "AdminWindowSupport.h"

#include "shell/FolderLists.h"
#include "shell/Select_Dir.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace shell::test {
namespace {

using platform::ui::Answer;

class FolderPickerTest : public AdminWindowTest {
protected:
    FolderPickerTest()
    {
        // The folders that the tests pick from; the missing-folder case relies on there being no
        // gamma among them.
        for (const char* name : {"alpha", "beta"}) {
            QDir().mkpath(QString::fromStdString(picks() + name));
        }
    }

    // Ends in a slash, so a folder name can be appended directly and the result compared with what
    // the picker returns.
    std::string picks() const { return folder() + "picks/"; }

    static QLineEdit* typedFolder(const QDialog& picker) { return control<QLineEdit>(picker, "Text1"); }

    static void typeFolder(QDialog& picker, const std::string& folder)
    {
        QLineEdit* text = typedFolder(picker);
        text->setFocus();
        text->selectAll();
        // Removes the selected starting folder first; otherwise the typed path would be mixed with
        // the old one.
        QTest::keyClick(text, Qt::Key_Delete);
        QTest::keyClicks(text, QString::fromStdString(folder));
    }

    static void press(QDialog& picker, const char* button)
    {
        QTest::mouseClick(control<QPushButton>(picker, button), Qt::LeftButton);
    }

    // Opens a folder of the tree as the user does, by double-clicking its entry.
    static void doubleClickFolder(QDialog& picker, const QString& name)
    {
        auto* tree = control<FolderList>(picker, "Dir1");
        // Matches on the end of the entry's text, so the name must be the ending of exactly one
        // entry. A failed assertion leaves only this helper, and the calling steps go on.
        const auto found = tree->findItems(name, Qt::MatchEndsWith);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // The first click of a double click arrives as a click of its own.
        const QPoint where = tree->visualItemRect(found.front()).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, where);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, where);
    }
};

TEST_F(FolderPickerTest, SelectPathReturnsTheChosenFolderOrKeepsTheCurrentOne)
{
    const std::string missing = folder() + "nowhere";
    const struct {
        // Names the case in failure output. The steps run inside the open dialog, and messages
        // lists only the texts that this case adds.
        const char* what;
        std::string current;
        std::string fallback;
        std::function<void(QDialog&)> steps;
        std::string result;
        std::vector<std::string> messages;
    } cases[] = {
        {"a typed folder comes back as typed with a trailing slash", picks(), appFolder(),
         [this](QDialog& picker) {
             typeFolder(picker, picks() + "alpha");
             press(picker, "cmdOK");
         },
         picks() + "alpha/", {}},
        {"Cancel keeps the current folder", picks() + "beta/", appFolder(),
         [](QDialog& picker) { press(picker, "cmdCancel"); }, picks() + "beta/", {}},
        {"Escape is Cancel", picks() + "beta", appFolder(),
         [](QDialog& picker) { QTest::keyClick(&picker, Qt::Key_Escape); }, picks() + "beta", {}},
        {"an empty current folder starts in the default one", "", picks() + "beta",
         [this](QDialog& picker) {
             // The fallback was given without a slash and is shown that way; the slash in the
             // result is added on the way out.
             EXPECT_EQ(typedFolder(picker)->text().toStdString(), picks() + "beta");
             press(picker, "cmdOK");
         },
         picks() + "beta/", {}},
        {"a missing starting folder starts in the application folder", missing, picks(),
         [this](QDialog& picker) {
             // The text box shows the folder without its final slash, so one is added before
             // comparing with appFolder().
             EXPECT_EQ(typedFolder(picker)->text().toStdString() + "/", appFolder());
             press(picker, "cmdOK");
         },
         appFolder(), {"The directory does not exist.  Changing to the application directory."}},
        {"a typed folder that does not exist is returned after a message", picks(), appFolder(),
         [this](QDialog& picker) {
             typeFolder(picker, picks() + "gamma");
             press(picker, "cmdOK");
         },
         picks() + "gamma/", {"Path " + picks() + "gamma/ not found."}},
    };
    for (const auto& c : cases) {
        // Shown messages pile up over the loop. The fifth case adds one, so the sixth starts with
        // before at 1 and compares only what follows it.
        const std::size_t before = shownTexts().size();
        // Answers must be queued before the picker opens, since a message may come up while it
        // starts, as for the missing folder.
        expectMessages(static_cast<int>(c.messages.size()));
        // SelectPath blocks until the dialog closes, so the steps are registered first.
        whenShown(c.steps);
        EXPECT_EQ(SelectPath(c.current, c.fallback), c.result) << c.what;
        const std::vector<std::string> texts = shownTexts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()),
                  c.messages)
            << c.what;
    }
}

TEST_F(FolderPickerTest, TheTreeOpensFoldersAndTheFileListShowsTheDataStore)
{
    Select_Dir picker(storeFolder());
    whenShown([this](QDialog& window) {
        auto* files = control<FileList>(window, "File1");
        // The pattern is in small letters while the file is listed in capitals, so the match
        // ignores case.
        EXPECT_EQ(control<QLineEdit>(window, "Text2")->text(), QStringLiteral("kesh.mdb"));
        EXPECT_EQ(files->count(), 1);
        EXPECT_EQ(files->item(0)->text(), QStringLiteral("KESH.MDB"));

        // Up to the test folder, then down into picks and alpha.
        doubleClickFolder(window, QDir(QString::fromStdString(folder())).dirName());
        doubleClickFolder(window, QStringLiteral("picks"));
        doubleClickFolder(window, QStringLiteral("alpha"));
        EXPECT_EQ(typedFolder(window)->text().toStdString(), picks() + "alpha");
        // The file list follows the tree: alpha is empty, so the data store seen at the start is
        // gone.
        EXPECT_EQ(files->count(), 0);
        press(window, "cmdOK");
    });
    EXPECT_EQ(picker.exec(), QDialog::Accepted);
    EXPECT_EQ(picker.formvar1, picks() + "alpha/");
}

TEST_F(FolderPickerTest, CancelLeavesNoneForADirectCaller)
{
    Select_Dir picker(picks());
    whenShown([](QDialog& window) { press(window, "cmdCancel"); });
    picker.exec();
    // SelectPath hides this value from its callers; code that runs the dialog itself has to test
    // for it.
    EXPECT_EQ(picker.formvar1, "None");
}

TEST_F(FolderPickerTest, InSpeechModeTheFolderIsTypedAndTheControlsSpeak)
{
    // Set before the picker is built, so that it starts with speech on. Any effect on the tree and
    // drive list is checked once it is shown.
    shellState().SpeechEnabled = -1;
    Select_Dir picker(picks());
    whenShown([this](QDialog& window) {
        EXPECT_FALSE(control<QWidget>(window, "Dir1")->isEnabled());
        EXPECT_FALSE(control<QWidget>(window, "Drive1")->isEnabled());
        EXPECT_TRUE(typedFolder(window)->isEnabled());

        // Drops the final slash, because the prompts speak the folder as the text box shows it.
        const std::string shown = picks().substr(0, picks().size() - 1);
        const struct {
            const char* control;
            std::string spoken;
        } prompts[] = {{"cmdCancel", "Cancel"},
                       {"Text1", "Enter Directories: value is " + shown},
                       {"File1", "No files are listed for selected directory " + shown},
                       {"cmdOK", "OK"}};
        for (const auto& p : prompts) {
            // Forgets what was spoken on opening or for the previous control, so each comparison
            // sees one prompt only. Neighbouring rows name different controls, so the focus really
            // moves each time.
            voices.clear();
            control<QWidget>(window, p.control)->setFocus();
            EXPECT_EQ(voices.spokenTexts(), std::vector<std::string>{p.spoken}) << p.control;
        }

        typeFolder(window, picks() + "beta");
        // Return in the text box accepts the typed folder; the OK button is not pressed here.
        QTest::keyClick(typedFolder(window), Qt::Key_Return);
    });
    picker.exec();
    EXPECT_EQ(picker.formvar1, picks() + "beta/");
}

} // namespace
} // namespace shell::test
