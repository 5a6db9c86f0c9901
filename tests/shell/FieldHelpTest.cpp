/*
 * Checks show_field_help, which looks up the help of a dictionary variable or screen and delivers
 * it in one of two ways. Mode 99 hands the text back through the string argument, while mode 0
 * shows it in a window and leaves that string empty. The fixture opens the installed dictionary
 * once for each test. The tests then change what lies beside the dictionary path, no help file or
 * a small one, to choose between the modal text viewer and the help viewer.
 */
#include "KeshFixture.h"

#include "shell/shareable.h"

#include "platform/help/Help.h"

#include <filesystem>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

namespace shell::test {
namespace {

class FieldHelpTest : public KeshFixture {
protected:
    FieldHelpTest()
    {
        // The base constructor has already copied the application folder, so the database exists
        // by now. The path is kept apart from the open database because the help file is looked
        // for beside the path.
        context.dictionary = platform::dao::OpenDatabase(appFolder() + "KESHDICT.MDB");
        context.dictionaryPath = appFolder() + "KESHDICT.MDB";
        context.moduleId = "KESH";
    }
    // Runs before the base destructors, so the database is closed while the fixture's folder still
    // belongs to the test.
    ~FieldHelpTest() override { context.dictionary.Close(); }

    FieldHelpContext context;
};

TEST_F(FieldHelpTest, TheHelpOfAVariableOrAScreenAsText)
{
    std::string help;
    EXPECT_TRUE(show_field_help(context, "qid", 99, help, ""));
    EXPECT_EQ(help, "Key of the assessment: patient id, a dash and a five-digit sequence number.");
    EXPECT_TRUE(show_field_help(context, "tabCASEHEAD", 99, help, "HEADKESH"));
    EXPECT_EQ(help, "Choose the status of the assessment, then press Exit Data Entry.");
    // A recognisable value shows that a failed lookup returns false and leaves the caller's string
    // untouched.
    help = "kept";
    EXPECT_FALSE(show_field_help(context, "NOSUCHITEM", 99, help, ""));
    EXPECT_FALSE(show_field_help(context, "TABCASEHEAD", 99, help, "KESHORIG"));
    EXPECT_EQ(help, "kept");
}

TEST_F(FieldHelpTest, OtherModesShowTheHelpInTheViewer)
{
    // Without the dictionary's help file.
    std::filesystem::remove(appFolder() + "KESHdict.hlp");
    QString title;
    QString text;
    // Queued before the call because the viewer is modal: show_field_help returns only once it
    // closes, so its own event loop has to run this step. If no viewer appears, title and text
    // stay empty and the comparisons below fail.
    QTimer::singleShot(0, [&] {
        if (QWidget* viewer = QApplication::activeModalWidget()) {
            // A help text shows its title above its definition.
            title = viewer->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
            text = viewer->findChild<QPlainTextEdit*>(QStringLiteral("Text2"))->toPlainText();
            EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Variable Help"));
            viewer->close();
        }
    });
    std::string help;
    EXPECT_TRUE(show_field_help(context, "QID", 0, help, ""));
    EXPECT_EQ(title, QStringLiteral("Help for variable (QID) :Assessment ID"));
    EXPECT_EQ(text, QStringLiteral("Key of the assessment: patient id, a dash and a five-digit sequence number."));
    EXPECT_TRUE(help.empty());
}

TEST_F(FieldHelpTest, TheModulesHelpFileOpensAtTheItemsKeyword)
{
    // The help file sits beside the dictionary the lookup windows opened, spelt in any case.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string helpFile = folder.path().toStdString() + "/keshDICT.hlp";
    QFile file(QString::fromStdString(helpFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The keyword of the screen's topic is CASEHEAD, without the tab prefix that the item name
    // carries in the cases below.
    file.write("@topic 1 Contents\nThe items.\n"
               "@topic 2 Assessment key\n@keywords QID\nThe assessment's key.\n"
               "@topic 3 Assessment status\n@keywords CASEHEAD\nThe status screen.\n");
    file.close();
    // Only the path moves to the new folder. The open dictionary is still the installed one, which
    // is why mode 99 gives the same text at the end.
    context.dictionaryPath = folder.path().toStdString() + "/KESHDICT.MDB";

    const struct {
        const char* name;
        const char* screenSet;
        const char* shown;
    } cases[] = {
        {"qid", "", "The assessment's key."},
        {"tabCASEHEAD", "HEADKESH", "The status screen."},
    };
    for (const auto& each : cases) {
        std::string help;
        EXPECT_TRUE(show_field_help(context, each.name, 0, help, each.screenSet)) << each.name;
        platform::help::HelpViewer* viewer = platform::help::findViewer(helpFile);
        ASSERT_NE(viewer, nullptr) << each.name;
        EXPECT_TRUE(viewer->findChild<QTextBrowser*>(QStringLiteral("helpText"))->toPlainText().contains(
            QString::fromUtf8(each.shown)))
            << each.name;
        EXPECT_TRUE(help.empty());
    }
    // This viewer stays open after the call returns. Deleting it first makes the last check
    // meaningful: a viewer found there could only come from the mode 99 call.
    delete platform::help::findViewer(helpFile);

    // Mode 99 still only hands the dictionary's text back.
    std::string help;
    EXPECT_TRUE(show_field_help(context, "QID", 99, help, ""));
    EXPECT_EQ(help, "Key of the assessment: patient id, a dash and a five-digit sequence number.");
    EXPECT_EQ(platform::help::findViewer(helpFile), nullptr);
}

} // namespace
} // namespace shell::test
