// The ICD-9 search window over a code database made by the data build, with fixture codes added:
// 150 codes under the prefix 77, descriptions in lower case and with "%", "_" and ">".

#include "shell/KeshFixture.h"

#include "lookup/ICD9.h"
#include "lookup/LookupContext.h"
#include "lookup/LookupShell.h"

#include "shell/basspeak.h"

#include "tests/support/ModalWindow.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace dao = platform::dao;
namespace fs = std::filesystem;
using lookup::ICD9;
using platform::ui::Answer;

// Codes 77000 to 77149, described "FIXTURE CODE 000" to "FIXTURE CODE 149".
constexpr int FixtureCodes = 150;

// Each row tells a literal prefix search from a pattern match. Typed as a pattern, "10%" would
// also reach 99003 and 99004, and "A_B" would also reach 99006. 99007 holds a ">" that the spoken
// description leaves out.
const std::vector<std::pair<const char*, const char*>> fixtureDescriptions = {
    {"99001", "mixed case fixture description"},
    {"99002", "10% OF BODY SURFACE FIXTURE"},
    {"99003", "100 PERCENT OF BODY SURFACE FIXTURE"},
    {"99004", "10X BODY SURFACE FIXTURE"},
    {"99005", "A_B FIXTURE"},
    {"99006", "AXB FIXTURE"},
    {"99007", "GREATER > THAN FIXTURE"},
};

// Reads in binary so that two reads can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The code database is built once for the suite and copied for each test, so a test may rename,
// delete or replace its own ICD9.MDB without touching the others.
class Icd9WindowTest : public shell::test::ShellTest {
protected:
    static void SetUpTestSuite()
    {
        templates = std::make_unique<testsupport::TempFolder>();
        const databuild::Module module = databuild::loadModule(QUILLET_DATA_SOURCE);
        databuild::writeCodes(module, *templates / "ICD9.MDB");
        dao::Database codes = dao::OpenDatabase((*templates / "ICD9.MDB").string());
        // One transaction holds all 157 inserts, the 150 numbered codes and the 7 descriptions, so
        // they are committed together.
        codes.BeginTrans();
        for (int n = 0; n < FixtureCodes; ++n) {
            char code[8];
            char description[32];
            // The longest results, "77149" and "FIXTURE CODE 149", take 6 and 17 bytes with their
            // terminators, so neither buffer truncates. More than 1000 codes would widen the
            // number and break the five-digit form.
            std::snprintf(code, sizeof code, "77%03d", n);
            std::snprintf(description, sizeof description, "FIXTURE CODE %03d", n);
            // The column name is quoted because DESC is an SQL keyword.
            codes.Execute("INSERT INTO icd9diag (code, \"desc\") VALUES (?, ?)", {dao::Variant(code), dao::Variant(description)});
        }
        for (const auto& [code, description] : fixtureDescriptions) {
            codes.Execute("INSERT INTO icd9diag (code, \"desc\") VALUES (?, ?)", {dao::Variant(code), dao::Variant(description)});
        }
        codes.CommitTrans();
        // The constructor copies only the .MDB file, so the database is closed before any test
        // starts.
        codes.Close();
    }
    static void TearDownTestSuite() { templates.reset(); }

    // Gives the test a fresh copy of the database and starts it in the Program variant. A test of
    // the Library variant switches over itself.
    Icd9WindowTest()
    {
        fs::create_directories(appFolder());
        fs::copy_file(*templates / "ICD9.MDB", appFolder() + "ICD9.MDB");
        lookup::resetLookupContext(lookup::LookupVariant::Program);
        shell::shellState().AppPath = appFolder();
    }
    // Puts the context back to its default so that a variant chosen by one test does not carry
    // over to the next.
    ~Icd9WindowTest() override { lookup::resetLookupContext(); }

    // Ends in a slash because callers append file names to it directly.
    std::string appFolder() const { return folder() + "app/"; }

    // Runs the steps on the window while RetrieveICD9Code shows it; true when it was shown.
    bool withWindow(const std::function<void(ICD9&)>& steps, const std::string& apppath)
    {
        bool shown = false;
        // This must be set up before RetrieveICD9Code, because the window is modal and the steps
        // have to run inside that call. The callback holds shown and steps by reference, so it may
        // only fire while this function is still running.
        testsupport::whenShown([&](QWidget& window) {
            auto* icd9 = qobject_cast<ICD9*>(&window);
            // A window of another type runs no steps and leaves shown false.
            if (icd9 == nullptr) {
                return;
            }
            shown = true;
            steps(*icd9);
        });
        lookup::RetrieveICD9Code(apppath);
        // The timer of a window that was not shown must not fire into the next test.
        QApplication::processEvents();
        return shown;
    }
    bool withWindow(const std::function<void(ICD9&)>& steps) { return withWindow(steps, appFolder()); }

    // Finds a child by both type and object name. A missing control is recorded as a failure with
    // its name and null is returned; the check is not an ASSERT because those cannot be used in a
    // function that returns a value.
    template <typename Control>
    static Control* control(ICD9& window, const char* name)
    {
        auto* found = window.findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Gives the list's texts in row order, each a formatted code, a tab and the description, as in
    // "251.2\tHYPOGLYCEMIA, UNSPECIFIED".
    static std::vector<std::string> lines(ICD9& window)
    {
        std::vector<std::string> texts;
        auto* list = control<QListWidget>(window, "icd9list");
        for (int row = 0; row < list->count(); ++row) {
            texts.push_back(list->item(row)->text().toStdString());
        }
        return texts;
    }

    // The lines the window lists for a code typed key by key.
    std::vector<std::string> linesForCode(const QString& keys)
    {
        std::vector<std::string> found;
        EXPECT_TRUE(withWindow([&](ICD9& window) {
            // The code search runs on key events, not on a button, so a prefix of three digits
            // passes through two shorter ones first. What is read afterwards is the result for the
            // whole prefix.
            QTest::keyClicks(control<QLineEdit>(window, "icd9code"), keys);
            found = lines(window);
        }));
        return found;
    }

    // The lines listed for a description typed key by key and searched with Enter.
    std::vector<std::string> linesForDescription(const QString& keys)
    {
        std::vector<std::string> found;
        EXPECT_TRUE(withWindow([&](ICD9& window) {
            auto* box = control<QLineEdit>(window, "icd9desc");
            QTest::keyClicks(box, keys);
            QTest::keyClick(box, Qt::Key_Return);
            found = lines(window);
        }));
        return found;
    }

    // Set for the whole suite and only copied from by the tests. It is released in
    // TearDownTestSuite so that the folder does not outlive the suite.
    static inline std::unique_ptr<testsupport::TempFolder> templates;
};

TEST_F(Icd9WindowTest, TypingACodeListsItsFamilyInCodeOrderWithPointsAndStopsAtTheNextPrefix)
{
    // The family as the code database itself orders it.
    std::vector<std::string> expected;
    {
        // The inner block lets go of this connection before the window opens the same file.
        dao::Database codes = dao::OpenDatabase(appFolder() + "ICD9.MDB", false, true);
        for (dao::Recordset rows = codes.OpenRecordset("SELECT code, \"desc\" FROM icd9diag WHERE code LIKE '250%' "
                                                       "ORDER BY code",
                                                       dao::dbOpenSnapshot);
             !rows.EOF_(); rows.MoveNext()) {
            // Builds the line independently of FormatIcd9Code: "25000" becomes "250" + "." + "00".
            // This is enough here because every code in the family starts with three digits.
            const std::string code = rows.Fields("code").Value().toString();
            expected.push_back(code.substr(0, 3) + "." + code.substr(3) + "\t" + rows.Fields("desc").Value().toString());
        }
    }
    const std::vector<std::string> found = linesForCode(QStringLiteral("250"));
    EXPECT_EQ(found, expected);
    // Guards against both lists being empty and therefore equal, and stops the test before front()
    // is called on an empty vector. Forty is ten fourth digits times four fifth digits, 250.00 to
    // 250.93.
    ASSERT_EQ(found.size(), 40U);
    EXPECT_EQ(found.front(),
              "250.00\tDIABETES MELLITUS WITHOUT MENTION OF COMPLICATION, TYPE II OR UNSPECIFIED TYPE, NOT STATED AS "
              "UNCONTROLLED");
    EXPECT_EQ(found.back(), "250.93\tDIABETES WITH UNSPECIFIED COMPLICATION, TYPE I [JUVENILE TYPE], UNCONTROLLED");
    EXPECT_EQ(linesForCode(QStringLiteral("251")),
              (std::vector<std::string>{"251.0\tHYPOGLYCEMIC COMA", "251.1\tOTHER SPECIFIED HYPOGLYCEMIA",
                                        "251.2\tHYPOGLYCEMIA, UNSPECIFIED"}));
}

TEST_F(Icd9WindowTest, ACodeSearchListsAtMost101Lines)
{
    // The prefix 77 has 150 codes, so its list is cut after 77100, the 101st. The prefix 770 has
    // exactly 100 and 771 has 50, so both are listed whole.
    const struct {
        const char* typed;
        std::size_t lines;
        const char* first;
        const char* last;
    } cases[] = {
        {"77", 101, "770.00\tFIXTURE CODE 000", "771.00\tFIXTURE CODE 100"},
        {"770", 100, "770.00\tFIXTURE CODE 000", "770.99\tFIXTURE CODE 099"},
        {"771", 50, "771.00\tFIXTURE CODE 100", "771.49\tFIXTURE CODE 149"},
        {"77149", 1, "771.49\tFIXTURE CODE 149", "771.49\tFIXTURE CODE 149"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> found = linesForCode(QString::fromLatin1(c.typed));
        ASSERT_EQ(found.size(), c.lines) << c.typed;
        EXPECT_EQ(found.front(), c.first) << c.typed;
        EXPECT_EQ(found.back(), c.last) << c.typed;
    }
}

TEST_F(Icd9WindowTest, ACodeNoRowReachesListsNothingAndSaysNothing)
{
    // Past every number: the first code at or after it begins with a letter.
    EXPECT_TRUE(linesForCode(QStringLiteral("99999")).empty());
    // The last fixture code under 77 is 77149, just below this prefix, so a search that went on to
    // the next code at or after 7715 without checking the prefix would list a wrong line.
    EXPECT_TRUE(linesForCode(QStringLiteral("7715")).empty());
    // No message appears for an unmatched code, unlike an unmatched description, since a message
    // on each key would interrupt the typing.
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Icd9WindowTest, TheCodeBoxTakesDigitsOnlyAndCtrlGSearchesAgain)
{
    EXPECT_TRUE(withWindow([&](ICD9& window) {
        auto* code = control<QLineEdit>(window, "icd9code");
        EXPECT_EQ(code->maxLength(), 5);
        // Letters, the point, the hyphen and the space are all refused, which leaves 1, 0 and 2.
        QTest::keyClicks(code, QStringLiteral("V1a0.-2 "));
        EXPECT_EQ(code->text(), QStringLiteral("102"));
        QTest::keyClick(code, Qt::Key_Backspace);
        EXPECT_EQ(code->text(), QStringLiteral("10"));

        // Setting the text from code sends no key, so the list stays empty until Ctrl+G starts the
        // search. The G itself must not end up in the box.
        code->setText(QStringLiteral("250"));
        EXPECT_TRUE(lines(window).empty());
        QTest::keyClick(code, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(code->text(), QStringLiteral("250"));
        EXPECT_EQ(lines(window).size(), 40U);

        // A paste keeps the digits, as typing would.
        code->clear();
        // Five characters fit the box's length limit, so only the digit filter shortens them, to
        // 251.
        QApplication::clipboard()->setText(QStringLiteral("V2-51"));
        code->paste();
        EXPECT_EQ(code->text(), QStringLiteral("251"));
    }));
}

TEST_F(Icd9WindowTest, DescriptionsAreSearchedInCapitalsAsPlainPrefixesInDescriptionOrder)
{
    EXPECT_EQ(linesForDescription(QStringLiteral("diabetes with k")),
              (std::vector<std::string>{
                  "250.11\tDIABETES WITH KETOACIDOSIS, TYPE I [JUVENILE TYPE], NOT STATED AS UNCONTROLLED",
                  "250.13\tDIABETES WITH KETOACIDOSIS, TYPE I [JUVENILE TYPE], UNCONTROLLED",
                  "250.10\tDIABETES WITH KETOACIDOSIS, TYPE II OR UNSPECIFIED TYPE, NOT STATED AS UNCONTROLLED",
                  "250.12\tDIABETES WITH KETOACIDOSIS, TYPE II OR UNSPECIFIED TYPE, UNCONTROLLED"}));
    // "Mixed case" is turned into capitals yet finds the lower case row, so the comparison ignores
    // case. "%" and "_" alone find nothing because no description begins with them; as wildcards
    // they would match almost any row.
    const struct {
        const char* typed;
        std::vector<std::string> lines;
    } cases[] = {
        {"Mixed case", {"990.01\tmixed case fixture description"}},
        {"10%", {"990.02\t10% OF BODY SURFACE FIXTURE"}},
        {"%", {}},
        {"A_B", {"990.05\tA_B FIXTURE"}},
        {"_", {}},
        // "'" and "," are dropped as they are typed.
        {"o'ther, spec",
         {"251.1\tOTHER SPECIFIED HYPOGLYCEMIA", "356.8\tOTHER SPECIFIED IDIOPATHIC PERIPHERAL NEUROPATHY"}},
    };
    for (const auto& c : cases) {
        // A search without results shows one message box, so one answer is queued for each case
        // that expects no lines.
        for (std::size_t i = 0; i < (c.lines.empty() ? 1U : 0U); ++i) {
            boxes.answer(Answer::Ok);
        }
        EXPECT_EQ(linesForDescription(QString::fromLatin1(c.typed)), c.lines) << c.typed;
    }
    // Both queued answers, for "%" and "_", must have been used, which shows that each of those
    // searches did report its empty result.
    EXPECT_EQ(boxes.pending(), 0U);
    // The limit of 101 lines holds for descriptions too: 150 rows match and the list ends at
    // number 100.
    const std::vector<std::string> fixture = linesForDescription(QStringLiteral("fixture code"));
    ASSERT_EQ(fixture.size(), 101U);
    EXPECT_EQ(fixture.front(), "770.00\tFIXTURE CODE 000");
    EXPECT_EQ(fixture.back(), "771.00\tFIXTURE CODE 100");
}

TEST_F(Icd9WindowTest, ADescriptionThatMatchesNothingSaysSoAndAnEmptyOneDoesNothing)
{
    boxes.answer(Answer::Ok);
    EXPECT_TRUE(withWindow([&](ICD9& window) {
        auto* description = control<QLineEdit>(window, "icd9desc");
        auto* search = control<QPushButton>(window, "cmdgo");
        QTest::keyClicks(description, QStringLiteral("no such disease"));
        QTest::mouseClick(search, Qt::LeftButton);
        EXPECT_TRUE(lines(window).empty());
        // An ASSERT inside the lambda leaves only the lambda, so the count is asserted again after
        // the window before the box is read.
        ASSERT_EQ(boxes.shown().size(), 1U);

        // Codes are listed first so that an empty list after the blank search means the old lines
        // were removed. The later count of one box shows that the blank search gave no message.
        QTest::keyClicks(control<QLineEdit>(window, "icd9code"), QStringLiteral("250"));
        description->setText(QStringLiteral("   "));
        QTest::mouseClick(search, Qt::LeftButton);
        EXPECT_TRUE(lines(window).empty());
    }));
    ASSERT_EQ(boxes.shown().size(), 1U);
    EXPECT_EQ(boxes.shown()[0].text, "No ICD-9 codes were found for that description");
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(boxes.shown()[0].buttons, platform::ui::Buttons::Ok);
}

TEST_F(Icd9WindowTest, TypingIntoOneSearchBoxEmptiesTheOther)
{
    EXPECT_TRUE(withWindow([&](ICD9& window) {
        auto* code = control<QLineEdit>(window, "icd9code");
        auto* description = control<QLineEdit>(window, "icd9desc");
        QTest::keyClicks(description, QStringLiteral("hypo"));
        QTest::keyClicks(code, QStringLiteral("2"));
        EXPECT_EQ(description->text(), QString());
        EXPECT_EQ(code->text(), QStringLiteral("2"));

        QTest::keyClicks(description, QStringLiteral("h"));
        EXPECT_EQ(code->text(), QString());
        EXPECT_EQ(description->text(), QStringLiteral("H"));

        // Any key pressed in the code box, even one that types nothing.
        QTest::keyClick(code, Qt::Key_Left);
        EXPECT_EQ(description->text(), QString());

        // Neither setText nor paste sends a key here, so the code box has to be emptied by the
        // change of text itself. Pasted text is put in capitals like typed text.
        code->setText(QStringLiteral("25"));
        QApplication::clipboard()->setText(QStringLiteral("coma"));
        description->paste();
        EXPECT_EQ(description->text(), QStringLiteral("COMA"));
        EXPECT_EQ(code->text(), QString());
    }));
}

TEST_F(Icd9WindowTest, FormatIcd9CodePlacesThePoint)
{
    // The code is trimmed, then the point goes after four characters for an E code and after three
    // for the others: "E8889" gives "E888.9", "V101" gives "V10.1". A code of exactly that length
    // ends in the point, and a shorter one such as "25" or "E88" is left alone.
    const std::pair<const char*, const char*> table[] = {
        {"250", "250."},   {"25001", "250.01"}, {"V101", "V10.1"}, {"E880", "E880."}, {"E8889", "E888.9"},
        {"", ""},          {"   ", ""},         {" 2512 ", "251.2"}, {"V10", "V10."}, {"25", "25"},
        {"E88", "E88"},    {"4349", "434.9"},
    };
    for (const auto& [code, shown] : table) {
        EXPECT_EQ(lookup::FormatIcd9Code(code), shown) << '"' << code << '"';
    }
}

TEST_F(Icd9WindowTest, NoWindowWithoutTheCodeFile)
{
    fs::remove(appFolder() + "ICD9.MDB");
    EXPECT_FALSE(withWindow([](ICD9&) {}));
    // This folder was never created, so a missing folder is treated like a missing file: no window
    // and no message.
    EXPECT_FALSE(withWindow([](ICD9&) {}, folder() + "nowhere/"));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Icd9WindowTest, TheCodeFileIsFoundWhateverTheCaseOfItsNameAndOnlyRead)
{
    // On a case-sensitive file system these are two different names, so the later check for
    // ICD9.MDB also shows that no second file was made under the usual name.
    fs::rename(appFolder() + "ICD9.MDB", appFolder() + "icd9.mdb");
    const std::string before = fileBytes(appFolder() + "icd9.mdb");
    EXPECT_EQ(linesForCode(QStringLiteral("2512")), (std::vector<std::string>{"251.2\tHYPOGLYCEMIA, UNSPECIFIED"}));
    EXPECT_EQ(fileBytes(appFolder() + "icd9.mdb"), before);
    EXPECT_FALSE(fs::exists(appFolder() + "ICD9.MDB"));
    // With SQLite a write can sit in the write-ahead log while the main file is unchanged, so
    // comparing the bytes is not enough. A log that is absent or empty means nothing was written.
    if (fs::exists(appFolder() + "icd9.mdb-wal")) {
        EXPECT_EQ(fs::file_size(appFolder() + "icd9.mdb-wal"), 0U) << "nothing written";
    }
}

TEST_F(Icd9WindowTest, ControlsCaptionsAndTabOrder)
{
    EXPECT_TRUE(withWindow([&](ICD9& window) {
        EXPECT_EQ(window.objectName(), QStringLiteral("ICD9"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("ICD-9 Code Lookup"));
        EXPECT_TRUE(window.isModal());
        EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(control<QLabel>(window, "Label1")->text(), QStringLiteral("Search By Code"));
        EXPECT_EQ(control<QGroupBox>(window, "Frame1")->title(), QStringLiteral("Search By Description"));
        EXPECT_EQ(control<QPushButton>(window, "cmdgo")->text(), QStringLiteral("&Search"));
        EXPECT_EQ(control<QPushButton>(window, "cmdclose")->text(), QStringLiteral("&Close"));
        EXPECT_EQ(control<QLineEdit>(window, "icd9desc")->parentWidget(), control<QGroupBox>(window, "Frame1"));
        EXPECT_EQ(control<QPushButton>(window, "cmdgo")->parentWidget(), control<QGroupBox>(window, "Frame1"));

        std::vector<std::string> order;
        control<QLineEdit>(window, "icd9code")->setFocus();
        // The name is recorded before each Tab, so five steps note five controls, and the fifth
        // Tab must wrap round to the code box.
        for (int step = 0; step < 5; ++step) {
            order.push_back(QApplication::focusWidget()->objectName().toStdString());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(order, (std::vector<std::string>{"icd9code", "icd9desc", "cmdgo", "icd9list", "cmdclose"}));
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("icd9code"));
    }));
}

TEST_F(Icd9WindowTest, TheCloseButtonClosesTheWindow)
{
    // Starts as true so that the test fails if the steps never run.
    bool visibleAfterClose = true;
    EXPECT_TRUE(withWindow([&](ICD9& window) {
        QTest::mouseClick(control<QPushButton>(window, "cmdclose"), Qt::LeftButton);
        visibleAfterClose = window.isVisible();
    }));
    EXPECT_FALSE(visibleAfterClose);
}

TEST_F(Icd9WindowTest, SpeechAnnouncesTheBoxesButtonsAndTheListsSelection)
{
    // Speech is switched on with -1 and off with 0.
    shell::shellState().SpeechEnabled = -1;
    std::vector<std::string> described;
    EXPECT_TRUE(withWindow([&](ICD9& window) {
        auto* code = control<QLineEdit>(window, "icd9code");
        auto* description = control<QLineEdit>(window, "icd9desc");
        auto* list = control<QListWidget>(window, "icd9list");
        described.push_back(window.DescribeIcd9Selection());
        code->setFocus();
        QTest::keyClicks(code, QStringLiteral("2512"));
        // Focus has to leave the code box and come back for it to be announced again, this time
        // with its value 2512.
        control<QPushButton>(window, "cmdclose")->setFocus();
        code->setFocus();
        list->setFocus();
        described.push_back(window.DescribeIcd9Selection());
        // An item view takes mouse input on its viewport, and visualItemRect gives its position in
        // viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        described.push_back(window.DescribeIcd9Selection());

        description->setFocus();
        QTest::keyClicks(description, QStringLiteral("greater"));
        control<QPushButton>(window, "cmdgo")->setFocus();
        // The key goes straight to the description box while the focus stays on the search button,
        // so the box is not announced a second time.
        QTest::keyClick(description, Qt::Key_Return);
        list->setCurrentRow(0);
        described.push_back(window.DescribeIcd9Selection());
    }));
    // Removing ">" from "GREATER > THAN" leaves the two spaces around it, while the tab after the
    // code stays.
    EXPECT_EQ(described, (std::vector<std::string>{
                             "No ICD9 codes are listed",
                             "Scroll up or down to select an ICD9 code. No ICD9 code currently selected.",
                             "Scroll up or down to select an ICD9 code. Currently selected ICD9: 251.2\tHYPOGLYCEMIA, "
                             "UNSPECIFIED ",
                             "Scroll up or down to select an ICD9 code. Currently selected ICD9: 990.07\tGREATER  THAN "
                             "FIXTURE ",
                         }));
    // The texts follow the focus and selection changes in order. "No ICD9 codes are listed" is not
    // among them, because DescribeIcd9Selection returns its text without speaking it.
    EXPECT_EQ(voices.spokenTexts(),
              (std::vector<std::string>{
                  "Enter  I C D 9 code to search for. ",
                  "Close",
                  "Enter  I C D 9 code to search for.  value is 2512",
                  "Scroll up or down to select an ICD9 code. No ICD9 code currently selected.",
                  "Scroll up or down to select an ICD9 code. Currently selected ICD9: 251.2\tHYPOGLYCEMIA, UNSPECIFIED ",
                  "Enter  text to search for I C D 9 code. ",
                  "Search for I C D 9 code containing text GREATER",
                  "Scroll up or down to select an ICD9 code. Currently selected ICD9: 990.07\tGREATER  THAN FIXTURE ",
              }));
}

TEST_F(Icd9WindowTest, F1WithSpeechOnShowsTheSpokenHelpNote)
{
    boxes.answer(Answer::Ok);
    shell::shellState().SpeechEnabled = -1;
    EXPECT_TRUE(withWindow([&](ICD9& window) {
        QTest::keyClick(control<QListWidget>(window, "icd9list"), Qt::Key_F1);
    }));
    ASSERT_EQ(boxes.shown().size(), 1U);
    EXPECT_EQ(boxes.shown()[0].text, shell::GetSAPIHelpFileMsg());

    // With speech off, F1 must add no box, so the total stays at one from the first window. The
    // voices are cleared so that only this second window is judged.
    shell::shellState().SpeechEnabled = 0;
    voices.clear();
    EXPECT_TRUE(withWindow([&](ICD9& window) {
        QTest::keyClick(control<QListWidget>(window, "icd9list"), Qt::Key_F1);
        control<QLineEdit>(window, "icd9desc")->setFocus();
    }));
    EXPECT_EQ(boxes.shown().size(), 1U);
    EXPECT_TRUE(voices.spokenTexts().empty());
}

TEST_F(Icd9WindowTest, TheLibrarysWindowSaysGoSpeaksNothingAndShowsPlainBoxes)
{
    lookup::resetLookupContext(lookup::LookupVariant::Library);
    // Speech is on in the shell, so the silence checked below comes from the Library variant and
    // not from this setting.
    shell::shellState().SpeechEnabled = -1;
    boxes.answer(Answer::Ok);
    EXPECT_TRUE(withWindow([&](ICD9& window) {
        EXPECT_EQ(control<QPushButton>(window, "cmdgo")->text(), QStringLiteral("&Go"));
        auto* description = control<QLineEdit>(window, "icd9desc");
        description->setFocus();
        QTest::keyClick(control<QListWidget>(window, "icd9list"), Qt::Key_F1);
        QTest::keyClicks(description, QStringLiteral("nothing like it"));
        QTest::keyClick(description, Qt::Key_Return);
    }));
    // The single box is the one for the failed search, so F1 showed no help note in this variant.
    ASSERT_EQ(boxes.shown().size(), 1U);
    EXPECT_EQ(boxes.shown()[0].text, "No ICD-9 codes were found for that description");
    EXPECT_EQ(boxes.shown()[0].title, lookup::LibraryTitle);
    EXPECT_TRUE(voices.spokenTexts().empty());
}

TEST_F(Icd9WindowTest, FailuresNameTheStepAndTheError)
{
    // A code database whose table cannot be opened on its index: the window is not shown.
    fs::remove(appFolder() + "ICD9.MDB");
    {
        dao::Database broken = dao::CreateDatabase(appFolder() + "ICD9.MDB");
        broken.Execute("CREATE TABLE other (code TEXT)");
        broken.Close();
    }
    boxes.answer(Answer::Ok);
    EXPECT_FALSE(withWindow([](ICD9&) {}));
    ASSERT_EQ(boxes.shown().size(), 1U);
    EXPECT_TRUE(boxes.shown()[0].text.starts_with(
        "An error occurred in Icd9 (Form.load).  Please see your system administrator.\n\nError is:  "))
        << boxes.shown()[0].text;
    // The fixed wording is exactly 90 characters long, so a longer text means that an error
    // description follows it.
    EXPECT_GT(boxes.shown()[0].text.size(), 90U);

    // A table without descriptions: both searches fail where they read them.
    fs::remove(appFolder() + "ICD9.MDB");
    {
        dao::Database broken = dao::CreateDatabase(appFolder() + "ICD9.MDB");
        dao::TableDef table;
        table.name = "icd9diag";
        dao::FieldDef code;
        code.name = "code";
        code.size = 6;
        table.fields = {code};
        // The table and its index are enough for the window to open, which moves the failure from
        // loading to the searches.
        table.indexes = {dao::IndexDef{"code", {{"code"}}, true, true}};
        broken.CreateTable(table);
        // The row is needed because the code search must reach a match for "2" before it reads the
        // absent description.
        broken.Execute("INSERT INTO icd9diag (code) VALUES ('25000')");
        broken.Close();
    }
    boxes.answer(Answer::Ok).answer(Answer::Ok);
    EXPECT_TRUE(withWindow([&](ICD9& window) {
        // One key gives one search and so one error box. Together with the Enter in the
        // description box that uses the two queued answers.
        QTest::keyClicks(control<QLineEdit>(window, "icd9code"), QStringLiteral("2"));
        auto* description = control<QLineEdit>(window, "icd9desc");
        QTest::keyClicks(description, QStringLiteral("D"));
        QTest::keyClick(description, Qt::Key_Return);
        EXPECT_TRUE(lines(window).empty());
    }));
    // The box from the failed load is still counted, so the two searches are at positions 1 and 2.
    ASSERT_EQ(boxes.shown().size(), 3U);
    EXPECT_TRUE(boxes.shown()[1].text.starts_with(
        "An error occurred in Icd9 (Icd9code.KeyUp).  Please see your system administrator.\n\nError is:  "))
        << boxes.shown()[1].text;
    EXPECT_TRUE(boxes.shown()[2].text.starts_with(
        "An error occurred in Icd9 (Go.Click).  Please see your system administrator.\n\nError is:  "))
        << boxes.shown()[2].text;
    // Qt's override cursor applies to the whole application until it is restored, so a failed
    // search must not leave one behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
