/*
 * Gives a grid its headers, column widths and hidden key column from a table of GridColumn
 * entries; setUpPatientGrid applies the patient table to the general setUpGrid.
 */
#include "management/PatientGridLayout.h"

#include "lookup/PatientSearchGrid.h"
#include "platform/ui/Grid.h"

#include <QHeaderView>
#include <QStyle>

#include <algorithm>
#include <array>

namespace management {

namespace {

// Entries stand in grid column order, the first for column 1. The size is tied to
// lookup::PatientGridColumns: an extra entry does not compile, a missing one leaves a null header.
constexpr std::array<GridColumn, lookup::PatientGridColumns> PatientColumns = {{
    {"Last Name", 16.5, "NNNNNNNNNNNNNNNNNN"},
    {"First Name", 12, "NNNNNNNNNNNN"},
    {"MI", 3.37, "N"},
    {"SSN", 9.37, "000-00-0000"},
    {"Unit", 6.75, "NNNNNN"},
    {"", 0, ""},
    {"Medicare Number", 12.12, "NNNNNNNNNNNN"},
    {"Medicaid Number", 11.75, "NNNNNNNNNNNNNN"},
    {"Patient ID Number", 18.87, "NNNNNNNNNNNN"},
}};

} // namespace

void setUpGrid(platform::ui::Grid& grid, const GridColumn* columns, int count, int hiddenColumn)
{
    grid.setColumnCount(count);
    // Room for a header's sort mark and the cell's own margins.
    const int margin = grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &grid) * 2 + 12;
    // Grid columns count from 1 and the array from 0; row 0 takes the headers. The hidden column
    // gets its header but no width.
    for (int column = 1; column <= count; ++column) {
        const GridColumn& c = columns[column - 1];
        grid.setText(0, column, QString::fromLatin1(c.header));
        if (column == hiddenColumn) {
            continue;
        }
        grid.setColumnWidthInCharacters(column, c.width);
        const int header = grid.horizontalHeader()->fontMetrics().horizontalAdvance(QString::fromLatin1(c.header));
        const int widest = grid.fontMetrics().horizontalAdvance(QString::fromLatin1(c.widest));
        // The largest of three widths wins: with 80 pixels set, a header needing 95 and a widest
        // text needing 110, the column gets 110.
        grid.setColumnWidth(column, std::max({grid.columnWidth(column), header + margin, widest + margin}));
    }
    grid.setColumnHidden(hiddenColumn, true);
    grid.setLocked(true);
    // Tab leaves the grid for the next control; the arrow keys move inside it.
    grid.setTabKeyNavigation(false);
}

void setUpPatientGrid(platform::ui::Grid& grid)
{
    setUpGrid(grid, PatientColumns.data(), static_cast<int>(PatientColumns.size()), lookup::PatientIdColumn);
}

} // namespace management
