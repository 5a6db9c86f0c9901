// The row editor of the medication grid on the medical screen: rows added, edited and deleted in
// the case's list table, checks and warnings of a cell, a view-only case, and the stop's check of
// a row without its mandatory name.

#include "GridCells.h"
#include "WindowFixture.h"

#include "dataentry/frmGridEntry.h"

#include "dictionary/ModuleVariable.h"

#include "platform/speech/VoiceRecorder.h"

#include "tests/support/CompleteAssessment.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace dataentry;
using namespace dataentrytest;
using platform::ui::Answer;

namespace {

namespace dao = platform::dao;

// The one case of these tests: storedRows and insertStoredRow bind this id themselves, so a test
// that starts another case cannot use them unchanged.
const std::string qid = "000001-00001";
constexpr int medicalTab = 2;
// Columns as setActiveCell, text and isCellLocked count them, from 1. Row 0 of text holds the
// captions, so the first data row is 1.
constexpr int nameColumn = 1;
constexpr int doseColumn = 2;
constexpr int routeColumn = 3;
constexpr int startColumn = 4;

// Runs a script on the row editor while it is open (modal), then closes it with its own button.
class EditorScript {
public:
    // Has to be constructed before the call that opens the editor, since that call does not return
    // until the editor is closed. The timer then fires from the dialog's own event loop.
    explicit EditorScript(std::function<void(frmGridEntry&)> script) : script_(std::move(script))
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* editor = dynamic_cast<frmGridEntry*>(QApplication::activeModalWidget());
            // Ticks before the editor is up find no editor and simply wait for the next one. The
            // ran_ test stops re-entry: the script processes events itself, in settleGrid for one,
            // and the timer keeps firing during that.
            if (editor == nullptr || ran_) {
                return;
            }
            // Set before the script runs, not after it, or a tick in the middle of the script
            // would start it a second time.
            ran_ = true;
            // Copied while the editor is open, so that a test can still compare it after the
            // close.
            title = editor->windowTitle().toStdString();
            script_(*editor);
            // Closing here ends the modal loop even if an ASSERT has left the script early,
            // because such an ASSERT returns from the script's lambda only.
            QTest::mouseClick(&editor->cmdClose(), Qt::LeftButton);
        });
        timer_.start();
    }
    bool ran() const { return ran_; }
    std::string title;

private:
    std::function<void(frmGridEntry&)> script_;
    // The slot captures this, so the object has to stay alive and in place while the timer runs.
    // Destroying the timer ends the polling.
    QTimer timer_;
    bool ran_ = false;
};

// Types a cell's new text as the user does.
void typeInto(frmGridEntry& e, int row, int column, const QString& text)
{
    // The F2 of typeInCurrentCell goes to the active cell, so the cell is chosen first. Should
    // that helper's ASSERT fail, only the helper returns, and the script goes on with its next
    // step.
    e.grdRows().setActiveCell(row, column);
    typeInCurrentCell(e.grdRows(), text);
}

// The character picks the option by its caption, while the table gets the code: '1' shows "1 - By
// mouth" and stores "1".
void chooseIn(frmGridEntry& e, int row, int column, char first)
{
    e.grdRows().setActiveCell(row, column);
    chooseInCurrentCell(e.grdRows(), first);
}

// Runs the row editor against a real store. A test puts its rows in the table first, then calls
// start, showMedical and withEditor in that order, and compares storedRows with what the editor
// showed.
class GridEntry : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        useCase(qid);
        // A complete admission: the grid at the end of its screen is reached and enabled.
        fill(qid, testsupport::checkedAssessmentColumns());
    }

    // The case's rows of the grid's table, by number: the number and the four columns.
    std::vector<std::string> storedRows()
    {
        // Reads the table through a database object of its own, not through the grid, so a result
        // proves what was written, even while the editor is still open.
        dao::Database db = dao::OpenDatabase(store(), false, true);
        // The numbers are sorted as integers because as text "10" would come before "2".
        dao::Recordset rows = db.OpenRecordset(
            "SELECT MULTCNT, KESHMEDNAME, KESHMEDDOSE, KESHMEDROUTE, KESHMEDSTART FROM KESHML1 WHERE QID = ? AND "
            "REABSTRA = '0' ORDER BY CAST(MULTCNT AS INTEGER)",
            dao::dbOpenSnapshot, {qid});
        std::vector<std::string> out;
        for (; !rows.EOF_(); rows.MoveNext()) {
            std::string line;
            for (int i = 0; i < rows.FieldCount(); ++i) {
                const dao::Variant v = rows.Fields(i).Value();
                // Null is written as "-", which keeps it apart from an empty string: a new row
                // reads "1|-|-|-|-", while an empty name would read "1||-|-|-".
                line += (i == 0 ? "" : "|") + (v.isNull() ? std::string("-") : v.toString());
            }
            out.push_back(line);
        }
        return out;
    }

    // Writes a row past the editor, with its name only, so it reads back as "1|ASPIRIN|-|-|-". The
    // tests call it before start.
    void insertStoredRow(const std::string& multcnt, const std::string& name)
    {
        dao::Database db = dao::OpenDatabase(store());
        db.Execute("INSERT INTO KESHML1 (QID, REABSTRA, MULTCNT, KESHMEDNAME) VALUES (?, '0', ?, ?)",
                   {qid, multcnt, name});
    }

    // Picks the medical screen as the user does, with the space key on the tab strip.
    void showMedical()
    {
        window().tabScreens().setActive(medicalTab);
        QTest::keyClick(&window().tabScreens(), Qt::Key_Space);
        ASSERT_EQ(window().pubCurrScreen, "medical");
    }

    // Opens the grid's row editor from the window's public entry and runs the script in it.
    void withEditor(const std::function<void(frmGridEntry&)>& script)
    {
        // The script is armed before the grid opens. Open_Grid_Entry returns after the close, so
        // ran() can be tested straight away. The field name is given in small letters here and in
        // capitals elsewhere, and both have to find the grid.
        EditorScript run(script);
        ASSERT_TRUE(window().Open_Grid_Entry("keshmeds"));
        ASSERT_TRUE(run.ran());
    }
};

// Follows two rows through their whole life, comparing the table after each stage while the editor
// is still open, so a write put off until the close would fail here.
TEST_F(GridEntry, RowsAreAddedEditedAndDeletedInTheCaseTable)
{
    start(qid);
    showMedical();
    withEditor([&](frmGridEntry& e) {
        EXPECT_TRUE(e.cmdAddRow().isEnabled());
        ASSERT_EQ(e.grdRows().columnCount(), 4);
        EXPECT_EQ(e.grdRows().text(0, nameColumn).toStdString(), "Medication Name");
        EXPECT_EQ(e.grdRows().text(0, routeColumn).toStdString(), "Route");
        QTest::mouseClick(&e.cmdAddRow(), Qt::LeftButton);
        QTest::mouseClick(&e.cmdAddRow(), Qt::LeftButton);
        EXPECT_EQ(e.rowNumbers(), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(storedRows(), (std::vector<std::string>{"1|-|-|-|-", "2|-|-|-|-"})) << "each row is stored at once";
        EXPECT_EQ(storedValue(store(), "KESHMEDS", qid, "KESHML1"), "1") << "the grid's column names its row";

        // Typed and stored forms differ on purpose: small letters are stored as capitals, and the
        // digits 03012005 become 03/01/2005.
        typeInto(e, 1, nameColumn, "aspirin");
        typeInto(e, 1, doseColumn, "81 MG DAILY");
        chooseIn(e, 1, routeColumn, '1');
        typeInto(e, 1, startColumn, "03012005");
        typeInto(e, 2, nameColumn, "HEPARIN");
        chooseIn(e, 2, routeColumn, '2');
        EXPECT_EQ(e.grdRows().text(1, routeColumn).toStdString(), "1 - By mouth") << "a route shows its caption";
        EXPECT_EQ(e.grdRows().text(1, startColumn).toStdString(), "03/01/2005");
        EXPECT_EQ(storedRows(), (std::vector<std::string>{"1|ASPIRIN|81 MG DAILY|1|03/01/2005", "2|HEPARIN|-|2|-"}));

        typeInto(e, 1, doseColumn, "");
        EXPECT_EQ(storedRows()[0], "1|ASPIRIN|-|1|03/01/2005") << "an emptied cell is stored as Null";

        // The answer is set before the click that raises the question, because the click does not
        // come back until the box is answered.
        boxes.answer(Answer::No);
        e.grdRows().setActiveCell(1, nameColumn);
        QTest::mouseClick(&e.cmdDeleteRow(), Qt::LeftButton);
        EXPECT_EQ(storedRows().size(), 2u) << "No keeps the row";
        boxes.answer(Answer::Yes);
        // Row 1 is still the active row after the No, so the second click asks about the same row.
        QTest::mouseClick(&e.cmdDeleteRow(), Qt::LeftButton);
        EXPECT_EQ(storedRows(), (std::vector<std::string>{"2|HEPARIN|-|2|-"}));
        EXPECT_EQ(e.rowNumbers(), (std::vector<std::string>{"2"})) << "the other row keeps its number";
        EXPECT_EQ(e.grdRows().text(1, nameColumn).toStdString(), "HEPARIN");

        QTest::mouseClick(&e.cmdAddRow(), Qt::LeftButton);
        // Counting the rows would give 2 here, a number already taken; the next number follows the
        // highest one, 2, and is 3.
        EXPECT_EQ(e.rowNumbers(), (std::vector<std::string>{"2", "3"})) << "a new row takes the next number";
        // Grid rows are positions, not row numbers: after the delete, grid row 2 is the row
        // numbered 3.
        typeInto(e, 2, nameColumn, "INSULIN");
    });
    // One box for the No and one for the Yes; adding rows and editing cells raised none.
    ASSERT_EQ(boxes.shown().size(), 2u);
    for (const auto& box : boxes.shown()) {
        EXPECT_EQ(box.text, "Delete this row?");
        EXPECT_EQ(box.title, "Warning");
    }
    EXPECT_EQ(storedRows(), (std::vector<std::string>{"2|HEPARIN|-|2|-", "3|INSULIN|-|-|-"}));
    EXPECT_EQ(storedValue(store(), "KESHMEDNAME", qid, "KESHML1"), "HEPARIN") << "the rows are the case's";
}

TEST_F(GridEntry, ACellStillBeingTypedIsStoredWhenTheEditorCloses)
{
    insertStoredRow("1", "ASPIRIN");
    start(qid);
    showMedical();
    withEditor([&](frmGridEntry& e) {
        e.grdRows().setActiveCell(1, doseColumn);
        // The keys are sent one by one because typeInto would end with Enter and commit the text,
        // which is what must not happen before the close.
        QTest::keyClick(&e.grdRows(), Qt::Key_F2);
        QLineEdit* line = cellEditor<QLineEdit>(e.grdRows());
        ASSERT_NE(line, nullptr);
        QTest::keyClicks(line, "81 MG");
        // No Enter: the Close button follows.
    });
    EXPECT_EQ(storedRows(), (std::vector<std::string>{"1|ASPIRIN|81 MG|-|-"}));
}

// The rows go in as 10, 2, 9, which is also their order as text. Only sorting by number gives 2,
// 9, 10, so neither insertion order nor text order can pass.
TEST_F(GridEntry, RowsAreShownInTheOrderOfTheirNumbers)
{
    insertStoredRow("10", "TEN");
    insertStoredRow("2", "TWO");
    insertStoredRow("9", "NINE");
    start(qid);
    showMedical();
    withEditor([&](frmGridEntry& e) {
        EXPECT_EQ(e.rowNumbers(), (std::vector<std::string>{"2", "9", "10"}));
        EXPECT_EQ(e.grdRows().text(3, nameColumn).toStdString(), "TEN");
        // Each cell goes to its own row, whichever row the case's recordset was on.
        typeInto(e, 3, doseColumn, "1 TAB");
        // Editing the last row before the first tells position and number apart: grid row 3 is
        // number 10 and grid row 1 is number 2.
        typeInto(e, 1, doseColumn, "2 TABS");
        QTest::mouseClick(&e.cmdAddRow(), Qt::LeftButton);
        // As text the highest number would be "9" and the next one 10, a duplicate; as a number
        // the highest is 10 and the next is 11.
        EXPECT_EQ(e.rowNumbers().back(), "11") << "the next number counts as a number, not as text";
    });
    EXPECT_EQ(storedRows(), (std::vector<std::string>{"2|TWO|2 TABS|-|-", "9|NINE|-|-|-", "10|TEN|1 TAB|-|-",
                                                      "11|-|-|-|-"}));
}

// The cases run in order on one row and build on each other: the refused "2005" has to leave the
// 02/28/2005 that the case before it stored.
TEST_F(GridEntry, ACellIsCheckedAsAFieldOfItsKindAndARefusedValueKeepsTheStoredOne)
{
    insertStoredRow("1", "ASPIRIN");
    start(qid);
    showMedical();
    struct Case {
        int column;
        const char* typed;
        const char* message; // empty: taken
        const char* stored;
    } cases[] = {
        {startColumn, "13/45/2005", "Invalid date entered: 13/45/2005. Please try again.", "-"},
        {startColumn, "02/30/2005", "Invalid date entered: 02/30/2005. Please try again.", "-"},
        {startColumn, "02/28/2005", "", "02/28/2005"},
        {startColumn, "2005", "Invalid date entered: 2005. Please try again.", "02/28/2005"},
        {nameColumn, "heparin sodium", "", "HEPARIN SODIUM"},
    };
    withEditor([&](frmGridEntry& e) {
        for (const Case& c : cases) {
            const std::size_t before = boxes.shown().size();
            // An answer is set only where a message is due; the taken values must raise no box at
            // all.
            if (*c.message != '\0') {
                boxes.answer(Answer::Ok);
            }
            typeInto(e, 1, c.column, c.typed);
            if (*c.message != '\0') {
                ASSERT_EQ(boxes.shown().size(), before + 1) << c.typed;
                EXPECT_EQ(boxes.shown().back().text, c.message);
                // The "-" of storedRows stands for Null, which the grid shows as an empty cell.
                EXPECT_EQ(e.grdRows().text(1, c.column).toStdString(), std::string(c.stored) == "-" ? "" : c.stored)
                    << "the cell shows the stored value again";
                // A refused value leaves the cell's editor open. Escape ends it, so that the next
                // case's F2 starts from a closed cell.
                QTest::keyClick(cellEditor<QLineEdit>(e.grdRows()), Qt::Key_Escape);
            } else {
                EXPECT_EQ(boxes.shown().size(), before) << c.typed;
            }
            // Cuts one column out of the joined row. The start date follows the last bar; the name
            // begins at index 2, after "1|". In "1|HEPARIN SODIUM|-|-|02/28/2005" the next bar is
            // at 16, which gives 14 characters.
            const std::string row = storedRows().at(0);
            const std::string column = c.column == startColumn ? row.substr(row.rfind('|') + 1)
                                                                : row.substr(2, row.find('|', 2) - 2);
            EXPECT_EQ(column, c.stored) << c.typed;
        }
    });
}

TEST_F(GridEntry, ACellsWarningsReadTheValuesOfItsRow)
{
    {
        // The warning is added before start, and the block closes this database first. Both terms
        // must hold: the name is HEPARIN and the route is not 2.
        dao::Database dictionary = dao::OpenDatabase(folder + "KESHDICT.MDB");
        dictionary.Execute("INSERT INTO EQUATIONS (EquationId, fieldname, eventtype, \"order\", screenname, equation, "
                           "message) VALUES ('GW01', 'KESHMEDROUTE', 'AEWARN', 1, 'allall', ?, 'Give heparin by injection')",
                           {dao::Variant("E18(KESHMEDNAME,x);E01(KESHMEDROUTE,<>{2});:|T01|=|'HEPARIN'|AND|T02|=|-1|")});
    }
    insertStoredRow("1", "HEPARIN");
    insertStoredRow("2", "ASPIRIN");
    start(qid);
    showMedical();
    withEditor([&](frmGridEntry& e) {
        // The aspirin row comes second in the table and is edited first: a check that read the
        // name from row 1 would find HEPARIN and warn here.
        chooseIn(e, 2, routeColumn, '1');
        EXPECT_TRUE(boxes.shown().empty()) << "aspirin by mouth is no warning";
        boxes.answer(Answer::Cancel);
        chooseIn(e, 1, routeColumn, '1');
        ASSERT_EQ(boxes.shown().size(), 1u) << "heparin by mouth is warned of";
        EXPECT_EQ(boxes.shown()[0].title, "Warning");
        // An rfind from position 0 can match only at the start, so this asks whether the text
        // begins with "Warning:".
        EXPECT_EQ(boxes.shown()[0].text.rfind("Warning:", 0), 0u);
        EXPECT_NE(boxes.shown()[0].text.find("(Give heparin by injection)"), std::string::npos);
        chooseIn(e, 1, routeColumn, '2');
        EXPECT_EQ(boxes.shown().size(), 1u) << "by injection it is no warning";
    });
    EXPECT_EQ(storedRows(), (std::vector<std::string>{"1|HEPARIN|-|2|-", "2|ASPIRIN|-|1|-"}));
}

TEST_F(GridEntry, AViewOnlyCaseShowsItsRowsAndWritesNothing)
{
    insertStoredRow("1", "ASPIRIN");
    start(qid, "KESHORIG", true);
    showMedical();
    // Taken after the case is open and its screen shown, so the comparison covers only what the
    // row editor does.
    const std::string before = snapshot();
    withEditor([&](frmGridEntry& e) {
        EXPECT_EQ(e.grdRows().text(1, nameColumn).toStdString(), "ASPIRIN");
        EXPECT_FALSE(e.cmdAddRow().isEnabled());
        EXPECT_FALSE(e.cmdDeleteRow().isEnabled());
        EXPECT_TRUE(e.grdRows().isCellLocked(1, nameColumn));
        // Reached by other means, the commands still write nothing.
        e.cmdAddRow_Click();
        e.grdRows().setActiveCell(1, nameColumn);
        e.cmdDeleteRow_Click();
        EXPECT_EQ(e.rowNumbers(), (std::vector<std::string>{"1"}));
    });
    // Not even the delete question was asked: the command stops before it.
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(GridEntry, ADisabledGridOpensNoEditor)
{
    start(qid);
    showMedical();
    // Changes the field object in memory once the screen is up; the dictionary's database is left
    // as it is.
    dataEntryState().fields_collection->Item("KESHMEDS").objectAs<dictionary::ModuleVariable>()->Enabled = "N";
    // The empty script is a detector: if an editor did open, it would be closed and ran() would
    // tell, instead of the test hanging in the modal loop.
    EditorScript run([](frmGridEntry&) {});
    EXPECT_FALSE(window().Open_Grid_Entry("KESHMEDS"));
    EXPECT_TRUE(boxes.shown().empty()) << "a disabled grid's button is disabled too; nothing to tell";
    // Only the second call needs an answer: a name that is no grid is reported, while a disabled
    // grid is refused silently.
    boxes.answer(Answer::Ok);
    EXPECT_FALSE(window().Open_Grid_Entry("KESH23"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The grid KESH23 cannot be opened: KESH23 is not a grid of the module.");
    // Gives the timer a chance to fire, so that ran() being false means no editor is there, not
    // that nobody looked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(run.ran());
}

TEST_F(GridEntry, ARowWithoutANameIsListedWhenDataEntryStops)
{
    start(qid);
    showMedical();
    withEditor([&](frmGridEntry& e) {
        QTest::mouseClick(&e.cmdAddRow(), Qt::LeftButton);
        QTest::mouseClick(&e.cmdAddRow(), Qt::LeftButton);
        typeInto(e, 1, nameColumn, "ASPIRIN");
        typeInto(e, 2, doseColumn, "5 MG");
    });
    std::vector<std::vector<std::string>> listed;
    {
        // Stands ready before the stop, whose listing it answers by going back to data entry. The
        // lines are copied out before the block ends and takes it away.
        WarningsAnswer back(true);
        window().Stop_Data_Entry(0);
        listed = back.lines;
    }
    ASSERT_GE(listed.size(), 1u);
    ASSERT_FALSE(listed[0].empty());
    EXPECT_EQ(listed[0][0], "Errors/Warnings for Module=KESH") << "the stop's listing of the case";
    std::vector<std::string> mandatory;
    // Only the MANDATORY lines are counted, so other warnings in the listing do not matter. Row 1
    // has its name and must give none; the "=2" at the end of the line is the number of the row
    // without one.
    for (const std::string& line : listed[0]) {
        if (line.find("MANDATORY") != std::string::npos) {
            mandatory.push_back(line);
        }
    }
    ASSERT_EQ(mandatory.size(), 1u) << "only the row without its name";
    EXPECT_EQ(mandatory[0], "MANDATORY: Medication name (KESHMEDNAME) for Medications at admission=2");
    EXPECT_EQ(window().gfcGetCurrentForm(), "medical") << "the user went back to data entry";
}

TEST_F(GridEntry, TheScreensGridButtonOpensTheEditorOverTheWindow)
{
    start(qid);
    showMedical();
    std::shared_ptr<dictionary::clsSuperObject> grid;
    for (const auto& field : fields()) {
        if (field->fieldname() == "KESHMEDS") {
            grid = field;
        }
    }
    ASSERT_TRUE(grid);
    // The field carries the indexes of its own button and label, so both are found through the
    // dictionary object rather than by position on the screen.
    QPushButton& button = window().controls().Button[grid->nCmdIndex];
    EXPECT_EQ(button.text().toStdString(), "Enter Medications at admission");
    const std::string label = window().controls().Label[grid->nLabelIndex].text().toStdString();
    // Armed by hand instead of through withEditor, because here the screen's button opens the
    // editor and not Open_Grid_Entry.
    EditorScript run([&](frmGridEntry& e) {
        EXPECT_EQ(e.cmdAddRow().text().toStdString(), "Add Row");
        EXPECT_EQ(e.cmdDeleteRow().text().toStdString(), "Delete Row");
        EXPECT_EQ(e.cmdClose().text().toStdString(), "Close");
        EXPECT_EQ(e.parentWidget(), &window());
        QTest::mouseClick(&e.cmdAddRow(), Qt::LeftButton);
        typeInto(e, 1, nameColumn, "METFORMIN");
        typeInto(e, 1, doseColumn, "500 MG TWICE DAILY");
        chooseIn(e, 1, routeColumn, '1');
        typeInto(e, 1, startColumn, "03/01/2005");
        screenshot(e, "grid-entry");
    });
    // The click comes back only after the editor has closed, so the title and the stored row can
    // be checked right below.
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(run.ran());
    EXPECT_EQ(run.title, label);
    EXPECT_EQ(storedRows(), (std::vector<std::string>{"1|METFORMIN|500 MG TWICE DAILY|1|03/01/2005"}));
    EXPECT_TRUE(window().isVisible()) << "the window stays in data entry";
}

// Each case opens the editor anew under its own speech setting. A filled cell speaks its value
// after the prompt, an empty one only the prompt, and with speech off nothing is spoken.
TEST_F(GridEntry, WithSpeechOnACellSpeaksItsColumnsPromptAsItsFieldDoes)
{
    insertStoredRow("1", "ASPIRIN");
    start(qid);
    showMedical();
    platform::speech::VoiceRecorder voice;
    shell::shellState().SpeechVoice = platform::speech::createVoice();
    struct Case {
        int column;
        bool speech;
        std::string spoken; // empty: nothing is spoken
    };
    const Case cases[] = {
        {nameColumn, true, "Enter Medication Name,  value is ASPIRIN"},
        {doseColumn, true, "Enter Dose, "},
        {routeColumn, true, "Select Route, "},
        {startColumn, true, "Enter Start Date, "},
        {doseColumn, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        shell::shellState().SpeechEnabled = c.speech ? -1 : 0;
        std::vector<std::string> spoken;
        withEditor([&](frmGridEntry& e) {
            platform::ui::Grid& grid = e.grdRows();
            // The click lands on the row's cell of the column, coming from another cell.
            grid.setActiveCell(1, c.column == nameColumn ? doseColumn : nameColumn);
            // Drops whatever opening the editor and moving to the other cell have spoken, leaving
            // only the click's own prompt to be counted.
            voice.clear();
            // The model counts rows from 0, so its row 0 is grid row 1, but its column numbers are
            // the same as the grid's.
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                              grid.visualRect(grid.model()->index(0, c.column)).center());
            spoken = voice.spokenTexts();
        });
        if (c.spoken.empty()) {
            EXPECT_TRUE(spoken.empty());
        } else {
            ASSERT_EQ(spoken.size(), 1u);
            EXPECT_EQ(spoken[0], c.spoken);
        }
    }
    // The shell state outlives the test, so the voice is taken out again. SpeechEnabled is already
    // 0 from the last case; keep a silent case last if the table changes.
    shell::shellState().SpeechVoice.reset();
}

} // namespace
