#pragma once

// The export window's list of assessments: a model of rows held in memory and a grid over it with
// multi-row selection (Ctrl and Shift clicks; the space bar adds or takes out the current row),
// made for lists of a hundred thousand rows. Columns 1 to 6: row number, name, date, case-mix
// group, status, key.

#include "exchange/SubmissionExport.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <cstdint>
#include <vector>

namespace exchange {

class ExportListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { RowNumber = 1, Name, Date, CaseMixGroup, Status, Key };
    static constexpr int Columns = 6;

    explicit ExportListModel(QObject* parent = nullptr);

    // The rows, numbered 1, 2, ... in this order.
    void setRows(std::vector<ExportListRow> rows);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text of a row (from 0) in a column (from 1).
    QString text(int row, int column) const;
    const ExportListRow& row(int row) const { return rows_[static_cast<std::size_t>(row)].row; }

    // Sorts every row by one column (row numbers as numbers, dates by day, other texts ignoring
    // case); rows of equal keys keep their order. The selected rows of the flags (one per row)
    // come back in their rows' new places.
    void sortRows(int column, Qt::SortOrder order, std::vector<bool>& selected);

private:
    struct Entry {
        std::int32_t number = 0;
        ExportListRow row;
    };
    std::vector<Entry> rows_;
};

class ExportGrid : public QTableView {
    Q_OBJECT

public:
    explicit ExportGrid(QWidget* parent = nullptr);

    ExportListModel& list() { return *model_; }

    // One flag per row, true for a selected one.
    std::vector<bool> selectedRows() const;
    std::int64_t selectedCount() const;
    // Selects exactly the rows whose flags are set.
    void selectRows(const std::vector<bool>& selected);
    void selectAllRows();
    void clearRowSelection();

    // Sorts by the column as the model does, the selection kept with its rows.
    void sortBy(int column, Qt::SortOrder order);

signals:
    // A click on a column heading (columns from 1).
    void headingClicked(int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ExportListModel* model_;
};

} // namespace exchange
