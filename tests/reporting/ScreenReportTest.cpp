// The screen report library: the values of a record's items, the row table of a screen set, the
// page design over many rows, the options window, and the report call as a caller makes it.

#include <gmock/gmock.h>

#include "exchange/SubmissionFixture.h"

#include "reporting/GeneralReport.h"
#include "reporting/QUILLETReport.h"
#include "reporting/ScreenReportRows.h"
#include "reporting/frmQUILLETReport.h"

#include "platform/automation/AutomationError.h"
#include "platform/report/Document.h"
#include "platform/report/Export.h"
#include "platform/report/ReportWindow.h"
#include "platform/ui/FileDialog.h"
#include "tests/support/ModalWindow.h"
#include "tests/support/PdfText.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace reportingtest {
namespace {

namespace pa = platform::automation;
namespace dao = platform::dao;
namespace pr = platform::report;
using reporting::RowTable;

// One call of get_item_value and the text it must return. The start counts from 1, and codes is
// the list a pick-one item is looked up in.
struct ValueCase {
    const char* name;
    std::string record;
    long start;
    long length;
    long edittype;
    std::string codes;
    std::string expected;
};

class ScreenReportValue : public ::testing::TestWithParam<ValueCase> {};

// In the first case, start 3 and length 8 cut "20240315" out of the record, and the parts are put
// in the order month, day, year. A date with only its year keeps two blanks each for month and
// day. A pick-one answers with the zero-based place of its code, so B in "A;B;C;" gives 1. Each
// code is matched together with its semicolon, which is why C is not found in "A;B;C".
const ValueCase valueCases[] = {
    {"DateRearranged", "xx20240315", 3, 8, 10, "", "03/15/2024"},
    {"BlankDateIsEmpty", "          ", 3, 8, 10, "", ""},
    {"YearOnlyDate", "  2024    ", 3, 8, 10, "", "  /  /2024"},
    {"PickOnePosition", "B", 1, 1, 1, "A;B;C;", "1"},
    {"PickOneExactOnly", "b", 1, 1, 1, "A;B;C;", ""},
    {"PickOneLastCodeWithoutSemicolonNeverMatches", "C", 1, 1, 1, "A;B;C", ""},
    {"TextAsItStands", "abc ", 1, 4, 18, "", "abc "},
    {"BeyondTheRecordIsEmpty", "abc", 10, 4, 18, "", ""},
    {"StartBelowOneIsEmpty", "abc", 0, 2, 18, "", ""},
};

TEST_P(ScreenReportValue, ItemValue)
{
    const ValueCase& c = GetParam();
    EXPECT_EQ(reporting::get_item_value(c.record, c.start, c.length, c.edittype, c.codes), c.expected);
}

// The case name becomes part of the test name, and GoogleTest takes only letters, digits and
// underscores there, without duplicates.
INSTANTIATE_TEST_SUITE_P(Values, ScreenReportValue, ::testing::ValuesIn(valueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Collects the first line of each control in one band, in the order the page holds them. Controls
// whose first line is empty are left out, so the expected lists below name only what is really
// printed.
std::vector<std::string> texts(const pr::Page& page, pr::BandKind band)
{
    std::vector<std::string> found;
    for (const pr::PlacedControl& control : page.controls) {
        if (control.band == band && !control.lines.empty() && !control.lines.front().empty()) {
            found.push_back(control.lines.front());
        }
    }
    return found;
}

TEST(ScreenReportLayout, TwoHundredRowsBreakOverPagesWithOneHeaderFooterAndMoment)
{
    RowTable rows;
    for (int row = 1; row <= 200; ++row) {
        // Rows 1, 51, 101 and 151 are screen headings: 51 % 50 is 1, and 51 / 50 + 1 names it
        // "Screen 2". The other rows are items, and only the even ones carry a value.
        if (row % 50 == 1) {
            reporting::add_report_row(rows, "Screen " + std::to_string(row / 50 + 1), "S", false, false, false, "");
        } else {
            reporting::add_report_row(rows, "Item " + std::to_string(row), "", false, false, false,
                                      row % 2 == 0 ? std::to_string(row) : "");
        }
    }
    reporting::GeneralReport report;
    // The ten header texts go in by position, followed by the facility's name and number for the
    // footer.
    report.LoadReportData(rows, "Tarvo Report", {"AMES", "ANN", "111223333", "01/02/2024", "", "01/03/2024", "A0101",
                                                 "1.0", "Export Ready", "1"},
                          {"SPRINGFIELD REHABILITATION", "140001"});
    const pr::Document document = pr::layout(report);
    // The count must be right before the loop and the indexed checks below; 200 rows at 61 a page
    // fill three pages and part of a fourth.
    ASSERT_EQ(document.pages.size(), 4U); // 61 rows of 195 twips a page
    // The moment is read once after the layout and then compared with each page's footer, so a
    // page printed with a different moment fails.
    const std::string moment = report.control("flddate").text;
    EXPECT_FALSE(moment.empty());
    for (std::size_t index = 0; index < document.pages.size(); ++index) {
        const auto header = texts(document.pages[index], pr::BandKind::PageHeader);
        EXPECT_EQ(std::count(header.begin(), header.end(), "Tarvo Report"), 1);
        EXPECT_THAT(header, ::testing::Contains("&Assessment Status:"));
        EXPECT_THAT(header, ::testing::Contains(" Admission date:"));
        // ElementsAre fixes the order as well as the texts, so a footer control that is added,
        // moved or left blank fails here. Page numbers count from 1, the index from 0.
        EXPECT_THAT(texts(document.pages[index], pr::BandKind::PageFooter),
                    ::testing::ElementsAre("Page", std::to_string(index + 1), "of", "4", "Facility:",
                                           "SPRINGFIELD REHABILITATION", "*Medicare Provider #:", "140001", moment));
    }
    // The contents have one entry per heading row, with zero-based pages. Page 0 holds rows 1 to
    // 61, so "Screen 2" at row 51 is still on it, while "Screen 3" at row 101 falls on page 1.
    ASSERT_EQ(document.contents.size(), 4U);
    EXPECT_EQ(document.contents[1].text, "Screen 2");
    EXPECT_EQ(document.contents[1].page, 0);
    EXPECT_EQ(document.contents[2].page, 1);
    const auto first = texts(document.pages[0], pr::BandKind::Detail);
    // A value is printed behind "= ". Row 2 has the value 2, and row 3 has none, so a bare "= "
    // must not appear for it.
    EXPECT_THAT(first, ::testing::Contains("= 2"));
    EXPECT_THAT(first, ::testing::Contains("Item 3"));
    EXPECT_THAT(first, ::testing::Not(::testing::Contains("= ")));

    testsupport::TempFolder folder;
    const std::string pdf = (folder / "screens.pdf").string();
    ASSERT_TRUE(pr::exportPdf(document, pdf));
    // The text is read back out of the written PDF, so this checks the export and not only the
    // layout in memory.
    const std::string text = testsupport::pdfText(pdf);
    EXPECT_THAT(text, ::testing::ContainsRegex("Page +4 +of +4"));
    EXPECT_THAT(text, ::testing::HasSubstr("Item 200"));
    for (const char* format : {"report.txt", "report.rtf", "report.xlsx"}) {
        // The export format follows from the ending of the file name; what is neither txt nor rtf
        // goes out as a spreadsheet.
        EXPECT_TRUE(pr::exportDocument(std::string(format).ends_with("txt")   ? pr::ExportFormat::Text
                                       : std::string(format).ends_with("rtf") ? pr::ExportFormat::Rtf
                                                                              : pr::ExportFormat::Spreadsheet,
                                       document, (folder / format).string()));
    }
    EXPECT_THAT(shell::test::readFile((folder / "report.txt").string()), ::testing::HasSubstr("Item 200"));
}

TEST(ScreenReportLayout, RowKindsSetTheirControls)
{
    RowTable rows;
    // Kind T is an option with one box, ticked by "1". Kind D is an option with two boxes and
    // takes one digit for each, so "01" leaves the first box empty and ticks the second.
    reporting::add_report_row(rows, "Pick", "T", false, false, false, "1");
    reporting::add_report_row(rows, "Pair", "D", false, false, false, "01");
    reporting::add_report_row(rows, "None", "D", false, false, false, "00");
    reporting::GeneralReport report;
    report.LoadReportData(rows, "Tarvo Report", std::vector<std::string>(10), {"", ""});
    // Each call moves on to the next row and sets the controls for it, so the checks between two
    // calls belong to one row. After the third row the call answers false.
    ASSERT_TRUE(report.Detail_format());
    EXPECT_TRUE(report.control("CheckBox1").visible && report.control("CheckBox1").checked);
    // The title goes to a different field for each kind, Field4 for T and Field6 for D, and the
    // heading field is hidden on an option row.
    EXPECT_EQ(report.control("Field4").text, "Pick");
    EXPECT_FALSE(report.control("Field1").visible);
    ASSERT_TRUE(report.Detail_format());
    // The tick of the row before must be taken back, since the same controls serve every row.
    EXPECT_FALSE(report.control("CheckBox1").checked);
    EXPECT_TRUE(report.control("CheckBox2").checked);
    EXPECT_EQ(report.control("Field6").text, "Pair");
    ASSERT_TRUE(report.Detail_format());
    EXPECT_FALSE(report.control("CheckBox1").checked || report.control("CheckBox2").checked);
    EXPECT_FALSE(report.Detail_format());
}

// Runs action on the modal window of that name once it is there, and closes it afterwards.
void whenWindowShown(const char* name, std::function<void(QWidget&)> action)
{
    // The timer belongs to the application, so it outlives this call and goes on watching after
    // the function has returned.
    auto* watch = new QTimer(QApplication::instance());
    QObject::connect(watch, &QTimer::timeout, [watch, name, action = std::move(action)] {
        QWidget* window = QApplication::activeModalWidget();
        // Another modal window may still be in front, such as the options window whose OK button
        // opens the viewer. The timer then simply tries again.
        if (window == nullptr || window->objectName() != QLatin1String(name)) {
            return;
        }
        // Stopped before the action runs: an action that enters an event loop of its own, as a
        // file dialog does, would otherwise let the timer fire again on the same window.
        watch->stop();
        // Deleted later and not at once, because the code running here is held by the timer's own
        // connection.
        watch->deleteLater();
        action(*window);
        window->close();
    });
    // An interval of 0 fires whenever the event loop has nothing else to do, so the window is
    // found soon after it is shown.
    watch->start(0);
}

// Runs the report library against an installation with its dictionary. rowsOf builds the row table
// of a record with the last name AMES and the patient number 77, and headings and rowTitled pick
// out of that table what a test looks at. In a row, column 0 is the title, column 1 the kind and
// column 5 the value.
class ScreenReport : public exchangetest::SubmissionFixture {
protected:
    std::string dictionary() const { return appFolder() + "KESHDICT.MDB"; }
    RowTable rowsOf(const std::vector<std::string>& screens, bool* cancelled = nullptr)
    {
        RowTable rows;
        bool cancel = false;
        reporting::build_report_rows(cancel, record({{"5A", "AMES"}}), rows, "KESHORIG", dictionary(), "KESH_D100",
                                     screens, false, false, false, "77");
        // The flag is handed on only when a caller asks for it; most tests look at the rows alone.
        if (cancelled != nullptr) {
            *cancelled = cancel;
        }
        return rows;
    }
    static std::vector<std::string> headings(const RowTable& rows)
    {
        std::vector<std::string> found;
        for (const auto& row : rows) {
            if (row[1] == "S") {
                found.push_back(row[0]);
            }
        }
        return found;
    }
    // Gives the first row with that title, or null when there is none. The pointer leads into the
    // caller's table, so the table must be kept in a variable while the row is used.
    static const reporting::ReportRow* rowTitled(const RowTable& rows, const std::string& title)
    {
        for (const auto& row : rows) {
            if (row[0] == title) {
                return &row;
            }
        }
        return nullptr;
    }
};

TEST_F(ScreenReport, AllScreensInScreenOrderWithTheirItems)
{
    const RowTable rows = rowsOf({"ALL"});
    // "Admission" and "Discharge" each head two different screens, so a heading alone does not
    // tell which screen a row belongs to.
    EXPECT_THAT(headings(rows), ::testing::ElementsAre("Identification", "Admission", "Medical", "Medical Needs",
                                                       "Function Modifiers", "Admission", "Discharge", "Goals",
                                                       "Discharge", "Quality Indicators"));
    ASSERT_NE(rowTitled(rows, "Patient last name"), nullptr);
    // The null check before it is an ASSERT, which ends the test before a missing row could be
    // dereferenced here.
    EXPECT_EQ((*rowTitled(rows, "Patient last name"))[5], "AMES");
    ASSERT_NE(rowTitled(rows, "Patient identification number"), nullptr);
    EXPECT_EQ((*rowTitled(rows, "Patient identification number"))[5], "77");
    EXPECT_EQ(rowTitled(rows, "Case-mix group"), nullptr);
    // rowsOf passes false for all three of the report's options, so the three columns for them
    // stay empty in each row.
    for (const auto& row : rows) {
        EXPECT_TRUE(row[2].empty() && row[3].empty() && row[4].empty());
    }
}

TEST_F(ScreenReport, ACheckListPrintsItsFirstStoredEntryLastAndAPickOneItsOptions)
{
    const RowTable rows = rowsOf({"ident"});
    // The position is searched for, and not only the row, because the options of the check list
    // are the six rows right after its title.
    std::size_t at = 0;
    while (at < rows.size() && rows[at][0] != "Race/ethnicity") {
        ++at;
    }
    // Also catches a title that was not found, as the search then ends at rows.size().
    ASSERT_LT(at + 6, rows.size());
    // The title row has no kind of its own; only the options below it are of kind T and get a box.
    EXPECT_EQ(rows[at][1], "");
    const char* captions[] = {"A. American Indian or Alaska Native", "B. Asian", "C. Black or African American",
                              "D. Hispanic or Latino", "E. Native Hawaiian or Other Pacific Islander", "F. White"};
    for (int entry = 0; entry < 6; ++entry) {
        EXPECT_EQ(rows[at + 1 + entry][0], captions[entry]);
        EXPECT_EQ(rows[at + 1 + entry][1], "T");
    }
    const auto* gender = rowTitled(rows, "1 - Male");
    ASSERT_NE(gender, nullptr);
    EXPECT_EQ((*gender)[1], "T");
}

TEST_F(ScreenReport, APriorCurrentPairPrintsTwoBoxesPerOptionAndThePriorsExtraOption)
{
    // The pair is laid out in a small table made for this test, so the titles and options are
    // known exactly, while the layout itself is read from the real dictionary.
    dao::Database db = dao::OpenDatabase(dictionary());
    db.Execute("CREATE TABLE PAIRITEMS (seq INTEGER, thefieldtitle TEXT, thefieldname TEXT, fielddata TEXT, "
               "fieldvalue TEXT, theedittype INTEGER)");
    // The heading with edit type 4 comes first and its two halves follow, Current before Prior.
    // Both halves read the same item, and only Prior has a third option.
    db.Execute("INSERT INTO PAIRITEMS VALUES (1, 'Other item', 'KESH5A', NULL, NULL, 18), "
               "(2, '(8) Gender, before and now', 'KESH8', NULL, NULL, 4), "
               "(3, '(b) Current', 'KESH8', 'Male;Female;', '1;2;', 1), "
               "(4, 'Prior', 'KESH8', 'Male;Female;Unknown;', '1;2;3;', 1)");
    dao::Recordset items = db.OpenRecordset("SELECT * FROM PAIRITEMS ORDER BY seq", dao::dbOpenSnapshot);
    dao::Recordset layout = db.OpenRecordset("KESH_D100", dao::dbOpenTable);
    layout.setIndex("reportorder");
    RowTable rows;
    reporting::build_current_prior(items, rows, record(), layout);
    ASSERT_EQ(rows.size(), 5U);
    EXPECT_EQ(rows[0][0], "(8) Gender, before and now");
    EXPECT_EQ(rows[1][0], "      Prior   Current");
    // The first digit is Prior and the second Current. Male has the code 1, which neither half
    // holds, so it gets "00"; Female has the code 2 and gets "11".
    EXPECT_EQ((reporting::ReportRow{"Male", "D", "", "", "", "00"}), rows[2]);
    EXPECT_EQ((reporting::ReportRow{"Female", "D", "", "", "", "11"}), rows[3]); // the record holds "2" for both
    // An option that only one half has cannot fill two boxes, so it becomes a one-box row of kind
    // T, here without a tick.
    EXPECT_EQ((reporting::ReportRow{"Unknown", "T", "", "", "", ""}), rows[4]);
    EXPECT_EQ(items.Fields("seq").Value().toInteger(), 2); // left at the pair's heading
    items.Close();
    layout.Close();
    db.Close();
}

TEST_F(ScreenReport, ChosenScreensOnlyStillInScreenOrderAndNoneCancels)
{
    // The screens are asked for as medical, then admit, and still come out in the order of the
    // dictionary.
    EXPECT_THAT(headings(rowsOf({"medical", "admit"})), ::testing::ElementsAre("Admission", "Medical"));
    // The heading is the same as that of admit, but the name asked for is a different screen.
    EXPECT_THAT(headings(rowsOf({"fimadm"})), ::testing::ElementsAre("Admission"));
    bool cancelled = false;
    // NONE in place of a screen name is how the choice of nothing arrives: no rows are built and
    // the cancel flag is set.
    EXPECT_TRUE(rowsOf({"NONE"}, &cancelled).empty());
    EXPECT_TRUE(cancelled);
}

TEST_F(ScreenReport, OptionsWindowListsScreensAndKeepsItsSelectionRule)
{
    bool cancel = false;
    std::vector<std::string> screens;
    bool facility = false;
    bool patient = false;
    bool system = false;
    std::vector<std::string> listed;
    // The steps are queued before loadform is called, because that call does not return until the
    // window is closed.
    testsupport::whenShown([&](QWidget& window) {
        auto* list = window.findChild<QListWidget*>(QStringLiteral("List1"));
        for (int row = 0; row < list->count(); ++row) {
            listed.push_back(list->item(row)->text().toStdString());
        }
        // Leaves a picture of the window in the working folder for a look by eye; nothing is
        // checked against it.
        window.grab().save(QStringLiteral("frmQUILLETReport.png"));
        auto clickRow = [list](int row) {
            // The click goes to the viewport, since that is the widget in which a Qt list receives
            // its mouse events.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        };
        clickRow(2); // a screen: All Screens goes
        EXPECT_FALSE(list->item(0)->isSelected());
        clickRow(3);
        clickRow(0); // All Screens again: the screens go
        EXPECT_FALSE(list->item(2)->isSelected() || list->item(3)->isSelected());
        clickRow(0); // nothing chosen
        list->setFocus();
        // The last click left the focus on row 0, so one step down reaches row 1 and Space selects
        // it without the mouse. That row is the screen "ident", the only one returned.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space); // the screen under the focus
        EXPECT_TRUE(list->item(1)->isSelected());
        window.findChild<QPushButton*>(QStringLiteral("OK"))->click();
    });
    reporting::frmQUILLETReport options;
    options.loadform("KESHORIG", "facility", dictionary(), cancel, screens, facility, patient, system, appFolder());
    // Ten screens and the "All Screens" line in front of them.
    EXPECT_EQ(listed.size(), 11U);
    EXPECT_EQ(listed.front(), "All Screens");
    EXPECT_THAT(listed, ::testing::Not(::testing::Contains("FIM Instrument")));
    EXPECT_FALSE(cancel);
    EXPECT_THAT(screens, ::testing::ElementsAre("ident"));
    EXPECT_FALSE(facility || patient || system);
}

TEST_F(ScreenReport, EmptyRecordSaysSoAndCancelShowsNothing)
{
    reporting::QUILLETReport report;
    expectMessages(1);
    // An empty record ends the call with a message before the options window opens, so no steps
    // are queued for it.
    report.ReportQUILLETScreens("", dictionary(), "", "KESH_D100", appFolder(), "F", "1", "Export Ready", "1");
    EXPECT_THAT(shownTexts(), ::testing::ElementsAre("No data entered yet for selected assessment"));
    testsupport::whenShown([](QWidget& window) { window.findChild<QPushButton*>(QStringLiteral("Cancel"))->click(); });
    report.ReportQUILLETScreens(record(), dictionary(), "", "KESH_D100", appFolder(), "F", "1", "Export Ready", "1");
    // The list of messages covers the whole test. It still holds the one from the empty record, so
    // cancelling has added none.
    EXPECT_EQ(shownTexts().size(), 1U);
}

TEST_F(ScreenReport, AMissingDictionaryRaisesTheLibrarysError)
{
    reporting::QUILLETReport report;
    try {
        // The folder "none" does not exist, so opening the dictionary fails before a window could
        // be shown.
        report.ReportQUILLETScreens(record(), folder() + "none/KESHDICT.MDB", "", "KESH_D100", appFolder(), "F", "1",
                                    "Export Ready", "1");
        // Reached only when the call returns normally, which is a failure of this test.
        FAIL() << "no error raised";
    } catch (const pa::AutomationError& error) {
        // Compared as unsigned: the top bit of this number is set, so as a signed 32-bit value it
        // would be negative.
        EXPECT_EQ(static_cast<std::uint32_t>(error.number()), 0x8004238DU);
        EXPECT_FALSE(error.description().empty());
    }
}

TEST_F(ScreenReport, PrintReportShowsTheChosenScreensAndItsPdfReadsWell)
{
    const std::string pdf = folder() + "screens.pdf";
    std::vector<std::string> menu;
    platform::ui::FileDialogResponder dialogs;
    // The path is set before the report is started, so that the file dialog of the PDF export is
    // answered without a user.
    dialogs.choose(pdf);
    // The options window, then the viewer.
    testsupport::whenShown([&](QWidget& options) {
        // The watch for the viewer is set up before OK is pressed, because the viewer opens as a
        // result of that press and then holds up the code that follows.
        whenWindowShown("frmarview", [&](QWidget& viewer) {
            for (QAction* action : viewer.findChild<QMenu*>(QStringLiteral("mnuFile"))->actions()) {
                // Hidden actions stay in the menu object, so only the visible ones are collected
                // for comparison with what a user sees.
                if (action->isVisible() && !action->isSeparator()) {
                    menu.push_back(action->text().toStdString());
                }
            }
            viewer.grab().save(QStringLiteral("ScreenReportViewer.png"));
            viewer.findChild<QAction*>(QStringLiteral("miFPDFExport"))->trigger();
        });
        options.findChild<QPushButton*>(QStringLiteral("OK"))->click();
    });
    // A program that is not Quillet: the class by its identity from the library's file.
    pa::ClassRegistry registry;
    registry.setLibraryFolder(QUILLET_APP_DIR);
    // The class is found by its identity and the name of its library, as an outside caller would
    // do it, and not by linking to it directly.
    registry.registerLibraryClass(reporting::QUILLETReport::identity, "tarvoreport");
    auto report = registry.CreateObject("{2B37FC1E-1636-4A64-B3F9-15D1D08BF58D}");
    ASSERT_NE(report, nullptr);
    // The arguments go by position in the same order as in the direct calls above; the empty third
    // one stays in place so that the later ones do not move up.
    std::vector<pa::Variant> args{pa::Variant(record({{"5A", "AMES"}, {"4", "ANN"}})), pa::Variant(dictionary()),
                                  pa::Variant(""), pa::Variant("KESH_D100"), pa::Variant(appFolder()),
                                  pa::Variant("SPRINGFIELD REHABILITATION"), pa::Variant("140001"),
                                  pa::Variant("Export Ready"), pa::Variant("77")};
    // Returns only after the viewer has been closed, so the menu list is filled and the PDF is
    // written when the checks below run.
    pa::Invoke(*report, "ReportQUILLETScreens", args);
    EXPECT_THAT(menu, ::testing::ElementsAre("P&DF Export", "&Print", "Printer &Setup", "E&xit"));
    const std::string text = testsupport::pdfText(pdf);
    EXPECT_THAT(text, ::testing::HasSubstr("Tarvo Report"));
    EXPECT_THAT(text, ::testing::ContainsRegex("Last Name: +AMES"));
    EXPECT_THAT(text, ::testing::HasSubstr("Identification"));
    EXPECT_THAT(text, ::testing::HasSubstr("SPRINGFIELD REHABILITATION"));
    // The number of pages depends on the rows of the dictionary, so it is left open here.
    EXPECT_THAT(text, ::testing::ContainsRegex("Page +1 +of +[0-9]+"));
}

} // namespace
} // namespace reportingtest
