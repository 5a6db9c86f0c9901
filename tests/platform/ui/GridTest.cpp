/*
 * Exercises the grid through its own calls and through simulated mouse and keyboard input. The
 * fixture fills five rows whose hidden third column holds an id, so a test can tell which row
 * ended up where after a sort or a click. Rows and columns count from 1 in the grid's interface,
 * with row 0 as the column header and column 0 as the row header, while the Qt model underneath
 * counts rows from 0. The order of signals is checked by collecting them as strings, and editor
 * tests must allow for work that waits in the event loop.
 */
#include "platform/ui/Grid.h"
#include "platform/win/CharWidths.h"

#include "ControlTestApplication.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

namespace pu = platform::ui;
using Order = pu::Grid::Order;

namespace {

struct Patient {
    const char* lastName;
    const char* firstName;
    const char* id;
};

// SetUp runs before each test, so a test may sort, edit or empty the grid without affecting
// another.
class GridTest : public testing::Test {
protected:
    static void SetUpTestSuite() { pu::testing::ensureApplication(); }

    void SetUp() override
    {
        grid.resize(700, 300);
        grid.setColumnCount(3);
        grid.setText(0, 1, "Last Name");
        grid.setText(0, 2, "First Name");
        // The ids stay readable through text() although the column is not shown.
        grid.setColumnHidden(3, true);
        grid.setLocked(true);
        // The names hold two that differ only in case and one that is empty, and the first names
        // are already in alphabetical order. The sort cases build on this.
        fill({{"SMITH", "ANN", "1"}, {"adams", "BOB", "2"}, {"Baker", "CY", "3"}, {"ADAMS", "DI", "4"}, {"", "ED", "5"}});
        // The grid must be visible and laid out before cell positions can be used for clicks.
        grid.show();
        grid.setFocus();
    }

    // Replaces the contents of the data rows. setRowCount() counts these alone, without the header
    // row.
    void fill(const std::vector<Patient>& patients)
    {
        grid.setRowCount(static_cast<int>(patients.size()));
        for (int row = 1; row <= grid.rowCount(); ++row) {
            const Patient& patient = patients[static_cast<std::size_t>(row - 1)];
            grid.setText(row, 1, patient.lastName);
            grid.setText(row, 2, patient.firstName);
            grid.setText(row, 3, patient.id);
        }
    }

    // The hidden ids from the first row down.
    std::string ids() const
    {
        std::string shown;
        for (int row = 1; row <= grid.rowCount(); ++row) {
            shown += grid.text(row, 3).toStdString();
        }
        return shown;
    }

    QPoint centreOf(int row, int column) const
    {
        // The model has no header row, so the row moves down by one. The column stays, because the
        // row header is the model's column 0.
        return grid.visualRect(grid.model()->index(row - 1, column)).center();
    }

    QPoint headerCentreOf(int column) const
    {
        const QHeaderView& header = *grid.horizontalHeader();
        // The position is relative to the header's own viewport, so a click has to be sent there
        // and not to the grid's.
        return {header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2};
    }

    // The events of a double click as the window system sends them.
    void doubleClick(QPoint point)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }

    pu::Grid grid;
};

TEST_F(GridTest, RowZeroIsTheHeaderAndCellsOutsideTheGridAreEmpty)
{
    EXPECT_EQ(grid.text(0, 1), "Last Name");
    EXPECT_EQ(grid.horizontalHeaderItem(2)->text(), "First Name");
    EXPECT_EQ(grid.text(2, 1), "adams");
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.rowCount(), 5);
    // One row too far, one column too far, and a negative number for either. Writing there is
    // ignored and must not make the grid grow, which the row count below confirms.
    for (const auto& [row, column] : {std::pair{6, 1}, std::pair{1, 4}, std::pair{-1, 1}, std::pair{1, -1}}) {
        grid.setText(row, column, "x");
        EXPECT_EQ(grid.text(row, column), "") << row << "," << column;
    }
    EXPECT_EQ(grid.rowCount(), 5);

    grid.setRowCount(0);
    EXPECT_EQ(grid.text(1, 1), "");
    // 0 means that no row is active, since row 0 is the header.
    EXPECT_EQ(grid.activeRow(), 0);
}

TEST_F(GridTest, TheRowHeaderAndAHiddenColumnTakeNoRoom)
{
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_TRUE(grid.isColumnHidden(3));
    EXPECT_FALSE(grid.isColumnHidden(1));
    grid.setColumnCount(4);
    EXPECT_TRUE(grid.isColumnHidden(0)) << "a new column count keeps the row header hidden";
    EXPECT_EQ(grid.text(1, 3), "1") << "and keeps the cells";
    // Column 4 starts right where column 2 ends, so the hidden column 3 between them takes no
    // width.
    EXPECT_EQ(grid.columnViewportPosition(4), grid.columnViewportPosition(2) + grid.columnWidth(2));
}

TEST_F(GridTest, ColumnWidthsAreCountedInAverageCharacterWidthsOfTheFont)
{
    // The average is taken over the 52 upper and lower case letters in the grid's font.
    const double average = platform::win::textWidth(grid.font(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
    ASSERT_GT(average, 1.0);
    for (const double characters : {16.37, 12.87, 3.37, 5.5, 1.0}) {
        grid.setColumnWidthInCharacters(1, characters);
        grid.setColumnWidthInCharacters(2, characters + 10);
        // Comparing two columns cancels any fixed padding, so only the 10 extra characters remain,
        // give or take a pixel of rounding.
        EXPECT_NEAR(grid.columnWidth(2) - grid.columnWidth(1), 10 * average, 1.0) << characters;
        // A width is a whole number of pixels, so reading it back may be off by half a pixel, here
        // expressed in characters.
        EXPECT_NEAR(grid.columnWidthInCharacters(1), characters, 0.5 / average) << characters;
    }
    grid.setColumnWidthInCharacters(1, 10);
    const int normal = grid.columnWidth(1);
    QFont larger = grid.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    grid.setFont(larger);
    // The width is set again after the font change, because the count of characters is turned into
    // pixels with the font of that moment.
    grid.setColumnWidthInCharacters(1, 10);
    // Twice the font size should come close to twice the width. One and a half leaves room for
    // rounding and padding.
    EXPECT_GT(grid.columnWidth(1), normal * 3 / 2) << "a larger font makes a wider column";
}

TEST_F(GridTest, TheActiveCellSelectsItsRowAndTheHeaderRowLeavesNoneActive)
{
    grid.setActiveCell(3, 2);
    EXPECT_EQ(grid.activeRow(), 3);
    EXPECT_EQ(grid.activeColumn(), 2);
    EXPECT_TRUE(grid.isRowSelected(3));
    EXPECT_EQ(grid.selectedRowCount(), 1);

    // A hidden column can be the active one, which lets a caller read the id of the active row.
    grid.setActiveCell(1, 3);
    EXPECT_EQ(grid.activeRow(), 1);
    EXPECT_EQ(grid.text(grid.activeRow(), 3), "1");
    EXPECT_FALSE(grid.isRowSelected(3));

    // Making the header row active clears both the active cell and the selection.
    grid.setActiveCell(0, 0);
    EXPECT_EQ(grid.activeRow(), 0);
    EXPECT_EQ(grid.activeColumn(), 0);
    EXPECT_EQ(grid.selectedRowCount(), 0);
}

TEST_F(GridTest, AClickMovesTheActiveRowBeforeItIsReportedThenTheReleaseFollows)
{
    std::vector<std::string> events;
    QObject::connect(&grid, &pu::Grid::cellClick, [&](int row, int column) {
        // The active row is read inside the handler, so the text records what a listener would see
        // at that moment.
        events.push_back("click " + std::to_string(row) + "," + std::to_string(column) + " active " +
                         std::to_string(grid.activeRow()));
    });
    QObject::connect(&grid, &pu::Grid::mouseReleased, [&](Qt::MouseButton button, Qt::KeyboardModifiers) {
        events.push_back(button == Qt::LeftButton ? "release left" : "release other");
    });

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(4, 2));
    // The header has a viewport of its own. Its click is reported as row 0, and its release comes
    // through the same signal as that of a cell.
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, headerCentreOf(1));

    EXPECT_EQ(events, (std::vector<std::string>{"click 4,2 active 4", "release left", "click 0,1 active 4", "release left"}));
    EXPECT_EQ(grid.activeRow(), 4) << "a header click leaves the active row";
}

TEST_F(GridTest, ADoubleClickIsReportedWithItsCellAndOnlyAnUnlockedCellOpensAnEditor)
{
    QSignalSpy doubleClicks(&grid, &pu::Grid::cellDoubleClick);
    // Opens a single cell in a locked grid, next to a locked one in the same row.
    grid.setCellLocked(2, 2, false);
    EXPECT_TRUE(grid.isCellLocked(2, 1));
    EXPECT_FALSE(grid.isCellLocked(2, 2));

    const auto editorOpen = [this] {
        const auto* editor = grid.viewport()->findChild<QLineEdit*>();
        // Visibility matters as well as existence, because a closed editor can remain as a child
        // for a while.
        return editor != nullptr && editor->isVisible();
    };
    doubleClick(centreOf(2, 1));
    EXPECT_FALSE(editorOpen());
    doubleClick(centreOf(2, 2));
    EXPECT_TRUE(editorOpen());

    ASSERT_EQ(doubleClicks.count(), 2);
    // The locked cell reports its double click too. The lock only keeps the editor shut.
    EXPECT_EQ(doubleClicks.at(0), (QList<QVariant>{2, 1}));
    EXPECT_EQ(doubleClicks.at(1), (QList<QVariant>{2, 2}));

    // Locking or unlocking the whole grid overrides what was set for single cells.
    grid.setLocked(true);
    EXPECT_TRUE(grid.isCellLocked(2, 2)) << "locking the grid locks every cell";
    grid.setLocked(false);
    EXPECT_FALSE(grid.isCellLocked(5, 1));
}

TEST_F(GridTest, AnEditIsReportedOnceItsEditorHasClosedAndAChoiceColumnOffersItsChoices)
{
    QSignalSpy edits(&grid, &pu::Grid::cellEdited);
    // A closed editor is deleted later; the open one is the one shown.
    const auto shownList = [this]() -> QComboBox* {
        for (QComboBox* list : grid.viewport()->findChildren<QComboBox*>()) {
            if (list->isVisible()) {
                return list;
            }
        }
        return nullptr;
    };
    grid.setLocked(false);
    // Four characters are allowed, so typing JONES leaves JONE.
    grid.setColumnMaxLength(1, 4);
    grid.setColumnChoices(2, {"", "ANN", "BOB"});

    grid.setActiveCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* line = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->maxLength(), 4);
    line->selectAll();
    QTest::keyClicks(line, "JONES");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(edits.count(), 0) << "not while the edit is being taken";
    // The report is queued until the editor has closed. Handling one event may post another, so
    // the loop goes round more than once.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0), (QList<QVariant>{1, 1, QString("JONE")}));
    EXPECT_EQ(grid.text(1, 1), "JONE");

    grid.setActiveCell(2, 2);
    QTest::keyClick(&grid, Qt::Key_F2);
    QComboBox* list = shownList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), "BOB") << "the list starts on the cell's text";
    // Commits while the list still shows BOB, the text the cell already had.
    grid.commitEdit();
    EXPECT_EQ(edits.count(), 1) << "no change, no report";

    // This cell holds CY, which is not among the choices, so the list falls back to its first
    // entry, the empty one.
    grid.setActiveCell(3, 2);
    QTest::keyClick(&grid, Qt::Key_F2);
    list = shownList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), "") << "a text that is no choice starts on the first";
    // Index 1 is ANN, after the empty entry.
    list->setCurrentIndex(1);
    // No events are processed before the next check, so commitEdit() has to report directly and
    // not through the queue.
    grid.commitEdit();
    ASSERT_EQ(edits.count(), 2) << "committing reports the open edit at once";
    EXPECT_EQ(edits.at(1), (QList<QVariant>{3, 2, QString("ANN")}));

    // The cell holds JONE from the first edit, and the editor is closed again without typing.
    grid.setActiveCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    grid.commitEdit();
    EXPECT_EQ(edits.count(), 2) << "an edit that changes nothing is not reported";
}

TEST_F(GridTest, KeysAreReportedAroundTheMoveAndALetterNeverJumpsToARow)
{
    grid.setActiveCell(1, 1);
    std::vector<std::string> events;
    QObject::connect(&grid, &pu::Grid::keyPressed, [&](int key, Qt::KeyboardModifiers modifiers) {
        // A simulated key click with Ctrl also sends the Ctrl key itself, which is left out to
        // keep the expected list short.
        if (key == Qt::Key_Control) {
            return;
        }
        events.push_back("press " + std::to_string(key) + (modifiers == Qt::ControlModifier ? " ctrl" : "") +
                         " active " + std::to_string(grid.activeRow()));
    });
    QObject::connect(&grid, &pu::Grid::keyReleased, [&](int key, Qt::KeyboardModifiers modifiers) {
        if (key == Qt::Key_Control) {
            return;
        }
        events.push_back("release " + std::to_string(key) + (modifiers == Qt::ControlModifier ? " ctrl" : "") +
                         " active " + std::to_string(grid.activeRow()));
    });

    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_R, Qt::ControlModifier);
    // Row 3 starts with B, so the keyboard search usual in Qt item views would move there from row
    // 2.
    QTest::keyClick(&grid, Qt::Key_B);

    const std::string down = std::to_string(Qt::Key_Down);
    const std::string r = std::to_string(Qt::Key_R);
    const std::string b = std::to_string(Qt::Key_B);
    // The press of the down key is reported while row 1 is still active and its release when row 2
    // is. The other keys leave the row alone.
    EXPECT_EQ(events, (std::vector<std::string>{"press " + down + " active 1", "release " + down + " active 2",
                                                "press " + r + " ctrl active 2", "release " + r + " ctrl active 2",
                                                "press " + b + " active 2", "release " + b + " active 2"}));
}

// One sort with the ids expected from top to bottom afterwards.
struct SortCase {
    int column;
    Order order;
    const char* ids;
};

// Joins the filled grid with a parameter. The fixture is built anew for each case, so a sort
// starts from the order 12345.
class GridSortTest : public GridTest, public testing::WithParamInterface<SortCase> {};

TEST_P(GridSortTest, SortsEveryRowByOneKeyIgnoringCaseAndKeepsEqualKeysInOrder)
{
    grid.sortRows(GetParam().column, GetParam().order);
    EXPECT_EQ(ids(), GetParam().ids);
}

// Descending by last name gives 13245: SMITH, Baker, adams, ADAMS and the empty name. Simply
// reversing the ascending result would give 13425 and swap the two equal names. The first names
// rise along with the ids, so sorting by either column gives the plain or the reversed order.
INSTANTIATE_TEST_SUITE_P(
    Keys, GridSortTest,
    testing::Values(SortCase{1, Order::Ascending, "52431"},  // empty, adams, ADAMS, Baker, SMITH
                    SortCase{1, Order::Descending, "13245"}, // equal keys keep their order either way
                    SortCase{2, Order::Ascending, "12345"}, SortCase{2, Order::Descending, "54321"},
                    SortCase{3, Order::Descending, "54321"},
                    SortCase{4, Order::Ascending, "12345"})); // no such column: nothing moves

TEST_F(GridTest, TheActiveRowAndTheSelectionFollowTheirRowsThroughASort)
{
    grid.setRowSelection(pu::Grid::RowSelection::Multiple);
    // Active and selected are separate here: Baker is the active row, SMITH the selected one.
    grid.setActiveCell(3, 1); // Baker
    grid.setRowSelected(1, true); // SMITH
    grid.sortRows(1, Order::Ascending);
    EXPECT_EQ(grid.text(grid.activeRow(), 1), "Baker");
    // The new order of ids is 5, 2, 4, 3, 1, so Baker moves from row 3 to row 4 and SMITH from row
    // 1 to row 5.
    EXPECT_EQ(grid.activeRow(), 4);
    EXPECT_TRUE(grid.isRowSelected(5));
    EXPECT_EQ(grid.text(5, 2), "ANN") << "every column moves with its row";
    EXPECT_EQ(grid.selectedRowCount(), 1);
}

TEST_F(GridTest, MultipleSelectionTakesRowsByCtrlClickShiftClickAndTheSpaceBar)
{
    grid.setRowSelection(pu::Grid::RowSelection::Multiple);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(3, 1));
    EXPECT_EQ(grid.selectedRowCount(), 2);
    EXPECT_TRUE(grid.isRowSelected(1));
    EXPECT_FALSE(grid.isRowSelected(2));
    EXPECT_TRUE(grid.isRowSelected(3));

    // The Ctrl click made row 3 the active one, so the space bar acts on it.
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_FALSE(grid.isRowSelected(3)) << "the space bar takes the active row out";
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_TRUE(grid.isRowSelected(3)) << "and puts it back";

    // The range runs from row 3, the last one clicked, down to row 5 and takes in row 4 between
    // them.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(5, 1));
    EXPECT_TRUE(grid.isRowSelected(4));
    EXPECT_TRUE(grid.isRowSelected(5));

    grid.selectAllRows();
    EXPECT_EQ(grid.selectedRowCount(), 5);
    grid.clearRowSelection();
    EXPECT_EQ(grid.selectedRowCount(), 0);
}

TEST_F(GridTest, SingleSelectionHoldsOneRowWhateverTheModifiers)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(1, 1));
    // In single selection a Ctrl click replaces the selected row instead of adding to it.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(3, 1));
    EXPECT_EQ(grid.selectedRowCount(), 1);
    EXPECT_TRUE(grid.isRowSelected(3));
    // Selecting all rows must not break the limit of one. Selecting row 2 afterwards moves the
    // selection there.
    grid.selectAllRows();
    EXPECT_EQ(grid.selectedRowCount(), 1);
    grid.setRowSelected(2, true);
    EXPECT_EQ(grid.selectedRowCount(), 1);
    EXPECT_TRUE(grid.isRowSelected(2));
}

} // namespace
