#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <map>

namespace platform::ui {

class GridEditing;

// A spreadsheet-like grid of texts. Row 0 is the header row (the column captions), data rows run
// from 1 to rowCount(). Column 0 is the row-header column, kept hidden; data columns run from 1
// to columnCount(), and the table's own column functions (setColumnHidden, columnWidth …) take the
// grid's column numbers as they are.
//
// The user moves an active cell. A key press is reported by a signal before the grid acts on the
// key; a click, a double click (on the header too, as row 0), a key release and a mouse release
// after the grid has moved its active cell and selection. Typing never searches the rows; only
// cells left unlocked can be edited.
class Grid : public QTableWidget {
    Q_OBJECT

public:
    enum class RowSelection { Single, Multiple };
    enum class Order { Ascending, Descending };

    explicit Grid(QWidget* parent = nullptr);

    // The number of data rows and of data columns. New cells are empty and take the grid's lock.
    int rowCount() const { return QTableWidget::rowCount(); }
    void setRowCount(int rows);
    int columnCount() const { return QTableWidget::columnCount() - 1; }
    void setColumnCount(int columns);

    // The text of a cell; row 0 is the header row. Outside the grid: empty, and a set does nothing.
    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);

    // Locks every cell (the present and those to come) against editing, or unlocks them all.
    void setLocked(bool locked);
    bool isLocked() const { return locked_; }
    // Locks or unlocks one data cell.
    void setCellLocked(int row, int column, bool locked);
    bool isCellLocked(int row, int column) const;

    // A column's width in average character widths of the grid's font: the room for its text,
    // besides the cell's own padding.
    void setColumnWidthInCharacters(int column, double characters);
    double columnWidthInCharacters(int column) const;
    // The average character width of the grid's font, in pixels.
    double averageCharacterWidth() const;

    // The active cell. Row 0 means no active row: making a header cell active leaves no row
    // active or selected. With single-row selection the active row is the selected row.
    int activeRow() const;
    int activeColumn() const;
    void setActiveCell(int row, int column);

    // Single: one row at a time, the active one. Multiple: clicks with Ctrl and Shift and the space
    // bar add rows to the selection or take them out.
    void setRowSelection(RowSelection selection);
    RowSelection rowSelection() const { return rowSelection_; }
    int selectedRowCount() const;
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    void selectAllRows();
    void clearRowSelection();

    // What editing a cell of a data column offers: a drop-down list of fixed choices (an empty list
    // gives a line of text again), and for text the most characters it takes (0: no limit).
    void setColumnChoices(int column, const QStringList& choices);
    QStringList columnChoices(int column) const;
    void setColumnMaxLength(int column, int characters);
    int columnMaxLength(int column) const;
    // Ends the edit of a cell that is open, keeping its text, and reports every edit not yet
    // reported before it returns (as before a command that must see the cells as typed).
    void commitEdit();

    // Sorts all data rows, every column with them, by the texts of one column, ignoring letter case;
    // rows of equal keys keep their order. The active cell and the selection stay with their rows.
    void sortRows(int keyColumn, Order order);

signals:
    // A click on a cell; row 0 for the header.
    void cellClick(int row, int column);
    void cellDoubleClick(int row, int column);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);
    void keyReleased(int key, Qt::KeyboardModifiers modifiers);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The user changed a cell's text by editing it; reported once the editor has closed, so that
    // a receiver may put up a box or set the cell's text back.
    void cellEdited(int row, int column, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString& search) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    bool isDataCell(int row, int column) const;
    int cellPadding() const;
    // The item of a data cell, made when missing.
    QTableWidgetItem* cell(int row, int column);

    friend class GridEditing;

    bool locked_ = false;
    QPointer<QWidget> openEditor_;
    std::map<int, QStringList> choices_;
    std::map<int, int> maxLengths_;
    int headerActiveColumn_ = 0;
    RowSelection rowSelection_ = RowSelection::Single;
};

} // namespace platform::ui
