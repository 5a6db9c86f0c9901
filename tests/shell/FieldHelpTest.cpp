#include "KeshFixture.h"

#include "shell/shareable.h"

#include <QPlainTextEdit>
#include <QTimer>

namespace shell::test {
namespace {

class FieldHelpTest : public KeshFixture {
protected:
    FieldHelpTest()
    {
        context.dictionary = platform::dao::OpenDatabase(appFolder() + "KESHDICT.MDB");
        context.dictionaryPath = appFolder() + "KESHDICT.MDB";
        context.moduleId = "KESH";
    }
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
    help = "kept";
    EXPECT_FALSE(show_field_help(context, "NOSUCHITEM", 99, help, ""));
    EXPECT_FALSE(show_field_help(context, "TABCASEHEAD", 99, help, "KESHORIG"));
    EXPECT_EQ(help, "kept");
}

TEST_F(FieldHelpTest, OtherModesShowTheHelpInTheViewer)
{
    QString title;
    QString text;
    QTimer::singleShot(0, [&] {
        if (QWidget* viewer = QApplication::activeModalWidget()) {
            title = viewer->windowTitle();
            text = viewer->findChild<QPlainTextEdit*>(QStringLiteral("txtView"))->toPlainText();
            viewer->close();
        }
    });
    std::string help;
    EXPECT_TRUE(show_field_help(context, "QID", 0, help, ""));
    EXPECT_EQ(title, QStringLiteral("Help for variable (QID) :Assessment ID"));
    EXPECT_EQ(text, QStringLiteral("Key of the assessment: patient id, a dash and a five-digit sequence number."));
    EXPECT_TRUE(help.empty());
}

} // namespace
} // namespace shell::test
