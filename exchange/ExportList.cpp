/*
 * Holds the export window's assessments in memory and shows them in a grid whose selection follows
 * its rows through a sort. Rows enter through setRows, which numbers them, and the view reads them
 * back through data and text. Views count columns from 0 while text, sortRows and headingClicked
 * count from 1, so the code adds one wherever a view's index comes in. Selection travels as one
 * flag per row: selectedRows takes it from the view, sortRows reorders it with the rows, and
 * selectRows puts it back.
 */
#include "exchange/ExportList.h"

#include "platform/automation/CaseFold.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>

#include <algorithm>
#include <numeric>

namespace exchange {

namespace {

// Indexed by header section from 0, so the order must match the Column enum, whose values are one
// higher: Captions[3], "CMG", belongs to CaseMixGroup, which is 4.
const char* const Captions[ExportListModel::Columns] = {"No.", "Name", "Date", "CMG", "Status", "Assessment ID"};

const std::string& columnText(const ExportListRow& row, int column)
{
    switch (column) {
    case ExportListModel::Name:
        return row.name;
    case ExportListModel::Date:
        return row.date;
    case ExportListModel::CaseMixGroup:
        return row.cmg;
    case ExportListModel::Status:
        return row.status;
    // Key lands here, and so would RowNumber, which has no text of its own. That is why text
    // answers RowNumber before calling this and sortRows compares the numbers instead.
    default:
        return row.qid;
    }
}

// "MM/DD/YYYY" as "YYYYMMDD", so that dates sort by day; any other text sorts after every date.
std::string dayKey(const std::string& date)
{
    // Only the length and the two slashes are checked. "03/15/2024" becomes "20240315", which
    // orders correctly as plain text.
    if (date.size() == 10 && date[2] == '/' && date[5] == '/') {
        return date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2);
    }
    // "~" has a higher character code than the digits, so an empty or odd date follows the real
    // ones in ascending order and precedes them in descending order.
    return "~" + date;
}

} // namespace

ExportListModel::ExportListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Replaces the whole list. The numbers given here stay with their rows through later sorts, so
// sorting ascending by RowNumber brings back the order of loading.
void ExportListModel::setRows(std::vector<ExportListRow> rows)
{
    beginResetModel();
    rows_.clear();
    rows_.reserve(rows.size());
    std::int32_t number = 0;
    for (ExportListRow& row : rows) {
        rows_.push_back({++number, std::move(row)});
    }
    endResetModel();
}

void ExportListModel::clear()
{
    setRows({});
}

int ExportListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ExportListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

// A row or column out of range gives an empty string, so rows_ is never indexed outside its
// bounds.
QString ExportListModel::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 1 || column > Columns) {
        return {};
    }
    const Entry& entry = rows_[static_cast<std::size_t>(row)];
    if (column == RowNumber) {
        return QString::number(entry.number);
    }
    return QString::fromStdString(columnText(entry.row, column));
}

QVariant ExportListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole) {
        return {};
    }
    return text(index.row(), index.column() + 1);
}

QVariant ExportListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section >= 0 && section < Columns ? QString::fromLatin1(Captions[section]) : QString();
    }
    return section + 1;
}

void ExportListModel::sortRows(int column, Qt::SortOrder order, std::vector<bool>& selected)
{
    // Pads a short flag list with false, so that every place read in the loop below exists.
    selected.resize(rows_.size(), false);
    // Each key is built once per row here, not at every comparison, which matters for long lists
    // because folding case makes a new string.
    std::vector<std::string> keys(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const ExportListRow& row = rows_[i].row;
        keys[i] = column == Date ? dayKey(row.date) : platform::automation::foldCase(columnText(row, column));
    }
    std::vector<std::size_t> places(rows_.size());
    std::iota(places.begin(), places.end(), std::size_t{0});
    const bool descending = order == Qt::DescendingOrder;
    // Sorts places instead of rows, leaving rows_ intact while the comparison reads it. Descending
    // swaps the operands rather than reversing the result, because reversing would also turn round
    // rows with equal keys.
    std::stable_sort(places.begin(), places.end(), [&](std::size_t a, std::size_t b) {
        if (column == RowNumber) {
            return descending ? rows_[a].number > rows_[b].number : rows_[a].number < rows_[b].number;
        }
        return descending ? keys[b] < keys[a] : keys[a] < keys[b];
    });
    beginResetModel();
    std::vector<Entry> sorted;
    sorted.reserve(rows_.size());
    std::vector<bool> moved(rows_.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Entry i comes from old place places[i], and its flag is taken from that same place. With
        // places 2, 0, 1 and only old row 2 selected, the flags become true, false, false.
        sorted.push_back(std::move(rows_[places[i]]));
        moved[i] = selected[places[i]];
    }
    rows_ = std::move(sorted);
    selected = std::move(moved);
    endResetModel();
}

ExportGrid::ExportGrid(QWidget* parent) : QTableView(parent), model_(new ExportListModel(this))
{
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view must not sort by itself: a click only emits headingClicked, and the order changes
    // through sortBy, which carries the selection along.
    setSortingEnabled(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    // Width for a number of average characters plus 12 pixels. The sixth column gets none because
    // the last section stretches.
    const auto characters = [this](int count) { return fontMetrics().averageCharWidth() * count + 12; };
    setColumnWidth(0, characters(6));
    setColumnWidth(1, characters(28));
    setColumnWidth(2, characters(11));
    setColumnWidth(3, characters(7));
    setColumnWidth(4, characters(13));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit headingClicked(section + 1); });
}

std::vector<bool> ExportGrid::selectedRows() const
{
    std::vector<bool> selected(static_cast<std::size_t>(model_->rowCount()), false);
    // Walks the selection's ranges instead of asking for an index per cell, which stays cheap when
    // a huge list is selected as one range.
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            selected[static_cast<std::size_t>(row)] = true;
        }
    }
    return selected;
}

std::int64_t ExportGrid::selectedCount() const
{
    const std::vector<bool> selected = selectedRows();
    return std::count(selected.begin(), selected.end(), true);
}

void ExportGrid::selectRows(const std::vector<bool>& selected)
{
    QItemSelection selection;
    const int rows = model_->rowCount();
    for (int row = 0; row < rows && row < static_cast<int>(selected.size()); ++row) {
        if (!selected[static_cast<std::size_t>(row)]) {
            continue;
        }
        // Joins neighbouring selected rows into one range, keeping the selection small. Flags 0,
        // 1, 1, 0, 1 give two ranges, rows 1 to 2 and row 4.
        int last = row;
        while (last + 1 < rows && last + 1 < static_cast<int>(selected.size()) &&
               selected[static_cast<std::size_t>(last + 1)]) {
            ++last;
        }
        selection.select(model_->index(row, 0), model_->index(last, ExportListModel::Columns - 1));
        row = last;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void ExportGrid::selectAllRows()
{
    if (model_->rowCount() == 0) {
        return;
    }
    selectionModel()->select(QItemSelection(model_->index(0, 0),
                                            model_->index(model_->rowCount() - 1, ExportListModel::Columns - 1)),
                             QItemSelectionModel::ClearAndSelect);
}

void ExportGrid::clearRowSelection()
{
    selectionModel()->clearSelection();
}

void ExportGrid::sortBy(int column, Qt::SortOrder order)
{
    // The flags must be read before sortRows, because its model reset empties the view's
    // selection.
    std::vector<bool> selected = selectedRows();
    model_->sortRows(column, order, selected);
    selectRows(selected);
    scrollToTop();
}

void ExportGrid::keyPressEvent(QKeyEvent* event)
{
    // Only the plain space bar toggles the current row. Returning here keeps the base class from
    // acting on the same key press, and other keys go on to it.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
        selectionModel()->select(currentIndex(), QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace exchange
