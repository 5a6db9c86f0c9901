#pragma once

namespace platform::ui {
class Grid;
}

namespace management {

// A grid column of the main window's grids: its header, its width in character widths, and a text
// as wide as the widest value it holds (the column is never narrower than its header or that text).
struct GridColumn {
    const char* header;
    double width;
    const char* widest;
};

// Sets up the columns of a locked grid: headers, widths, the hidden key column; Tab leaves the grid.
void setUpGrid(platform::ui::Grid& grid, const GridColumn* columns, int count, int hiddenColumn);

// The main window's patient-grid layout, the patient id in its hidden column; every window that
// lists patients the way the main window does uses it.
void setUpPatientGrid(platform::ui::Grid& grid);

} // namespace management
