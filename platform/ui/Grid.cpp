/*
 * Turns a zero-based table widget into a grid whose data rows start at 1 and whose header answers
 * as row 0. Methods that take a row subtract one on the way to the table and the signals add one
 * on the way out, while column numbers pass unchanged because the table's column 0 stays hidden.
 * Opening an editor goes through the lock check and then the delegate, which asks the grid for a
 * column's choices and length limit. The delegate writes a changed text at once but queues the
 * report of it, and committing an open edit also delivers that queue.
 */
#include "platform/ui/Grid.h"

#include "platform/win/CharWidths.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace platform::ui {

namespace {

// The letters whose mean width is a font's average character width.
constexpr const char* averagedLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Must equal the length of averagedLetters, as averageCharacterWidth divides by it: 26 capitals
// and 26 small letters.
constexpr int averagedLetterCount = 52;

// Where a cell's own lock is kept; a cell without one follows the grid's lock.
constexpr int lockRole = Qt::UserRole + 1;

// A cell that sorts by its text without regard to letter case.
class GridCell : public QTableWidgetItem {
public:
    GridCell()
        : QTableWidgetItem(UserType)
    {
    }

    // The table clones its prototype when it makes a cell itself, so without this override such a
    // cell would sort with regard to case. The copy also carries the cell's data, its own lock
    // included.
    QTableWidgetItem* clone() const override { return new GridCell(*this); }

    // With plain comparison "B" would come before "a"; here "a" comes first.
    bool operator<(const QTableWidgetItem& other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

// The header row, which reports its mouse release after its click.
class HeaderRow : public QHeaderView {
public:
    HeaderRow(QWidget* parent, std::function<void(QMouseEvent&)> released)
        : QHeaderView(Qt::Horizontal, parent)
        , released_(std::move(released))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The base class emits the section click while it handles the release, so calling it first
        // makes cellClick arrive before mouseReleased.
        QHeaderView::mouseReleaseEvent(event);
        released_(*event);
    }

private:
    std::function<void(QMouseEvent&)> released_;
};

} // namespace

// The cells' editors: a line of text, or a drop-down list for a column of choices. A change the
// user commits is reported by the grid after the editor has gone.
class GridEditing : public QStyledItemDelegate {
public:
    explicit GridEditing(Grid& grid)
        : QStyledItemDelegate(&grid)
        , grid_(grid)
    {
    }

    // Both kinds of editor are remembered in the grid's openEditor_, which is how commitEdit finds
    // the one to close.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QStringList choices = grid_.columnChoices(index.column());
        if (!choices.isEmpty()) {
            auto* list = new QComboBox(parent);
            list->addItems(choices);
            grid_.openEditor_ = list;
            return list;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A limit of 0 means none, so the line edit then keeps its own default instead of being
        // set to take no characters.
        if (auto* line = qobject_cast<QLineEdit*>(editor); line != nullptr && grid_.columnMaxLength(index.column()) > 0) {
            line->setMaxLength(grid_.columnMaxLength(index.column()));
        }
        grid_.openEditor_ = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* list = qobject_cast<QComboBox*>(editor)) {
            // findText gives -1 for a text that is not among the choices; the list then starts at
            // its first entry rather than at no entry.
            list->setCurrentIndex(std::max(0, list->findText(index.data().toString())));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // Compares the text before and after, so an editor closed without a change neither writes nor
    // reports anything. The row, column and text are copied into the queued call, since the index
    // may no longer fit by the time it runs. It runs from the event loop once the editor has
    // closed, or earlier when commitEdit delivers it.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString before = index.data().toString();
        QString after;
        if (auto* list = qobject_cast<QComboBox*>(editor)) {
            after = list->currentText();
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            after = line->text();
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
            after = index.data().toString();
        }
        if (after == before) {
            return;
        }
        model->setData(index, after);
        // From the model's zero-based row to the grid's row, as cellEdited reports it.
        const int row = index.row() + 1;
        const int column = index.column();
        QPointer<Grid> grid(&grid_);
        QMetaObject::invokeMethod(
            &grid_,
            [grid, row, column, after] {
                if (grid) {
                    emit grid->cellEdited(row, column, after);
                }
            },
            Qt::QueuedConnection);
    }

private:
    Grid& grid_;
};

Grid::Grid(QWidget* parent)
    : QTableWidget(parent)
{
    // The header is replaced before anything is set on it or connected to it, because the settings
    // and connections below belong to the header object present at that time.
    setHorizontalHeader(new HeaderRow(this, [this](QMouseEvent& event) {
        emit mouseReleased(event.button(), event.modifiers());
    }));
    // A header view made by hand does not take clicks until told to, unlike the one the table
    // makes for itself; without this no header click would be reported.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // A column is as narrow as its width says, even a one-letter column.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    // The table owns the prototype and clones it, for example when the user edits a cell that has
    // no item yet.
    setItemPrototype(new GridCell);
    setItemDelegate(new GridEditing(*this));
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setWordWrap(false);
    // Just the hidden column 0, so a new grid has columnCount() 0.
    QTableWidget::setColumnCount(1);
    setColumnHidden(0, true);

    // Header sections report as row 0 with the section's own number as column; the body's clicks
    // below add one to the row.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { emit cellClick(0, column); });
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { emit cellDoubleClick(0, column); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit cellClick(index.row() + 1, index.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit cellDoubleClick(index.row() + 1, index.column()); });
}

void Grid::setRowCount(int rows)
{
    QTableWidget::setRowCount(std::max(rows, 0));
}

void Grid::setColumnCount(int columns)
{
    // One more than asked for, for the hidden column: 3 data columns make 4 table columns. A
    // negative count is taken as 0.
    QTableWidget::setColumnCount(std::max(columns, 0) + 1);
    setColumnHidden(0, true);
}

QString Grid::text(int row, int column) const
{
    if (row == 0) {
        const QTableWidgetItem* caption = column >= 0 ? horizontalHeaderItem(column) : nullptr;
        return caption != nullptr ? caption->text() : QString();
    }
    const QTableWidgetItem* held = isDataCell(row, column) ? item(row - 1, column) : nullptr;
    return held != nullptr ? held->text() : QString();
}

void Grid::setText(int row, int column, const QString& text)
{
    if (row == 0 && column >= 0 && column < QTableWidget::columnCount()) {
        QTableWidgetItem* caption = horizontalHeaderItem(column);
        if (caption == nullptr) {
            setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        } else {
            caption->setText(text);
        }
        return;
    }
    if (!isDataCell(row, column)) {
        return;
    }
    // A new item in the old one's place: after a sort the table finds an item it is told about only
    // by searching every cell, which makes a refill slow.
    const QTableWidgetItem* held = item(row - 1, column);
    // Cloning keeps the cell's own lock and other data while the text changes. setItem deletes the
    // old item, so a pointer to it taken earlier must not be used afterwards.
    QTableWidgetItem* replacement = held != nullptr ? held->clone() : new GridCell;
    replacement->setText(text);
    setItem(row - 1, column, replacement);
}

// Takes away the locks cells hold of their own, so that each one follows locked_ again; otherwise
// a cell unlocked earlier would stay open after the whole grid is locked. An invalid QVariant
// stands for "no own lock". The loop counts in the table's zero-based rows, and cells without an
// item need no work.
void Grid::setLocked(bool locked)
{
    locked_ = locked;
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < QTableWidget::columnCount(); ++column) {
            QTableWidgetItem* held = item(row, column);
            if (held != nullptr && held->data(lockRole).isValid()) {
                held->setData(lockRole, QVariant());
            }
        }
    }
}

// The lock is stored in the cell's item, so cell() makes one where it is missing. Outside the data
// cells nothing happens.
void Grid::setCellLocked(int row, int column, bool locked)
{
    if (QTableWidgetItem* held = cell(row, column)) {
        held->setData(lockRole, locked);
    }
}

bool Grid::isCellLocked(int row, int column) const
{
    const QTableWidgetItem* held = isDataCell(row, column) ? item(row - 1, column) : nullptr;
    const QVariant own = held != nullptr ? held->data(lockRole) : QVariant();
    // The cell's own lock wins over the grid's in both directions; a header cell or one outside
    // the grid gets the grid's lock.
    return own.isValid() ? own.toBool() : locked_;
}

// With an average width of 6.5 pixels and a padding of 6, 10 characters give 65 + 6 = 71 pixels.
// columnWidthInCharacters turns this round, (71 - 6) / 6.5 = 10, but since pixels are whole
// numbers the value read back can differ slightly from the one set.
void Grid::setColumnWidthInCharacters(int column, double characters)
{
    setColumnWidth(column, static_cast<int>(std::lround(characters * averageCharacterWidth())) + cellPadding());
}

double Grid::columnWidthInCharacters(int column) const
{
    return (columnWidth(column) - cellPadding()) / averageCharacterWidth();
}

int Grid::cellPadding() const
{
    // The room a cell keeps on either side of its text, as the item delegates draw it.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
}

// The cast keeps the division fractional: 340 pixels over 52 letters is about 6.54, where whole
// numbers would give 6 and make wide columns clearly too narrow.
double Grid::averageCharacterWidth() const
{
    return static_cast<double>(platform::win::textWidth(font(), averagedLetters)) / averagedLetterCount;
}

int Grid::activeRow() const
{
    // The table's current row is -1 when there is none, which comes out as 0, the header row.
    return currentRow() + 1;
}

int Grid::activeColumn() const
{
    // The table cannot have a current header cell, so setActiveCell keeps that column aside and it
    // is answered while no row is current.
    return currentRow() < 0 ? headerActiveColumn_ : currentColumn();
}

// A row outside 1 to rowCount() leaves no active row and no selection; only row 0 also remembers
// its column, other rows reset it to 0. The column is stored before the current cell is cleared,
// so a receiver of that change already reads the new one.
void Grid::setActiveCell(int row, int column)
{
    if (row <= 0 || row > rowCount()) {
        headerActiveColumn_ = row == 0 ? column : 0;
        setCurrentCell(-1, -1);
        clearSelection();
        return;
    }
    // In single selection the active row becomes the selected one. In multiple selection only the
    // active cell moves and the selected rows stay as they are.
    const auto command = rowSelection_ == RowSelection::Single ? QItemSelectionModel::ClearAndSelect
                                                                : QItemSelectionModel::NoUpdate;
    setCurrentCell(row - 1, column, command | QItemSelectionModel::Rows);
}

void Grid::setRowSelection(RowSelection selection)
{
    rowSelection_ = selection;
    setSelectionMode(selection == RowSelection::Single ? SingleSelection : ExtendedSelection);
}

int Grid::selectedRowCount() const
{
    return static_cast<int>(selectionModel()->selectedRows().size());
}

bool Grid::isRowSelected(int row) const
{
    return row >= 1 && row <= rowCount() && selectionModel()->isRowSelected(row - 1, QModelIndex());
}

void Grid::setRowSelected(int row, bool selected)
{
    if (row < 1 || row > rowCount()) {
        return;
    }
    // Selecting in single mode replaces the former row, in multiple mode it adds to the others.
    // The active cell does not move. The index in column 0 is enough, since the Rows flag widens
    // it to the whole row.
    const auto command = selected ? (rowSelection_ == RowSelection::Single ? QItemSelectionModel::ClearAndSelect
                                                                            : QItemSelectionModel::Select)
                                  : QItemSelectionModel::Deselect;
    selectionModel()->select(model()->index(row - 1, 0), command | QItemSelectionModel::Rows);
}

void Grid::selectAllRows()
{
    // With single selection this does nothing.
    if (rowSelection_ == RowSelection::Multiple) {
        selectAll();
    }
}

void Grid::clearRowSelection()
{
    clearSelection();
}

void Grid::setColumnChoices(int column, const QStringList& choices)
{
    if (choices.isEmpty()) {
        // Without an entry columnChoices returns an empty list, and createEditor then makes a line
        // of text again.
        choices_.erase(column);
    } else {
        choices_[column] = choices;
    }
}

QStringList Grid::columnChoices(int column) const
{
    const auto found = choices_.find(column);
    return found == choices_.end() ? QStringList() : found->second;
}

void Grid::setColumnMaxLength(int column, int characters)
{
    // Read when an editor is made, so a new limit counts from the next edit on; setText does not
    // look at it.
    maxLengths_[column] = std::max(characters, 0);
}

int Grid::columnMaxLength(int column) const
{
    const auto found = maxLengths_.find(column);
    return found == maxLengths_.end() ? 0 : found->second;
}

// The pointer is cleared before the commit, so a call that comes back here while the text is being
// written does not commit the same editor twice. The posted calls are delivered even when no
// editor is open, because an edit the user closed a moment ago may still wait in the queue.
void Grid::commitEdit()
{
    if (QWidget* editor = openEditor_.data(); editor != nullptr && state() == EditingState) {
        openEditor_.clear();
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void Grid::sortRows(int keyColumn, Order order)
{
    // The hidden column 0 cannot be the key, so the range starts at 1.
    if (keyColumn < 1 || keyColumn > columnCount()) {
        return;
    }
    // The table sorts rows without a cell in the key column after the others, whatever the order;
    // an empty cell sorts as the empty text.
    for (int row = 1; row <= rowCount(); ++row) {
        cell(row, keyColumn);
    }
    sortItems(keyColumn, order == Order::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// The signal goes out first, so the tests after it see whatever a receiver did to the active row.
// In multiple selection a plain space toggles the active row and does not reach the table.
void Grid::keyPressEvent(QKeyEvent* event)
{
    emit keyPressed(event->key(), event->modifiers());
    if (rowSelection_ == RowSelection::Multiple && event->key() == Qt::Key_Space &&
        event->modifiers() == Qt::NoModifier && currentRow() >= 0) {
        selectionModel()->select(currentIndex(), QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void Grid::keyReleaseEvent(QKeyEvent* event)
{
    QTableWidget::keyReleaseEvent(event);
    emit keyReleased(event->key(), event->modifiers());
}

void Grid::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class emits clicked during this call, so cellClick comes before mouseReleased, as
    // on the header.
    QTableWidget::mouseReleaseEvent(event);
    emit mouseReleased(event->button(), event->modifiers());
}

void Grid::keyboardSearch(const QString&)
{
    // A typed letter is a key for the grid's window, never a jump to a row.
}

// Each way of opening an editor passes through here, so this one test keeps locked cells closed.
// The lock stops the user only; setText still writes to a locked cell.
bool Grid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (index.isValid() && isCellLocked(index.row() + 1, index.column())) {
        return false;
    }
    return QTableWidget::edit(index, trigger, event);
}

bool Grid::isDataCell(int row, int column) const
{
    // The hidden column 0 counts as a data cell here, so it can hold texts and locks like the
    // others.
    return row >= 1 && row <= rowCount() && column >= 0 && column < QTableWidget::columnCount();
}

QTableWidgetItem* Grid::cell(int row, int column)
{
    if (!isDataCell(row, column)) {
        return nullptr;
    }
    QTableWidgetItem* held = item(row - 1, column);
    if (held == nullptr) {
        held = new GridCell;
        setItem(row - 1, column, held);
    }
    return held;
}

} // namespace platform::ui
