/*
 * Reads one page of patients through a chosen index and writes those that pass the filters into a
 * grid. The search-text overload wraps its text in a page start without an id and calls the
 * overload that reads the page, which leaves filtering and writing to FillPatientRows. The next
 * page's start comes from the records read, before filtering, so paging also moves past patients
 * the grid leaves out.
 */
#include "lookup/PatientSearchGrid.h"

#include "lookup/LookupContext.h"

#include "shell/shareable.h"

#include "platform/ui/Grid.h"

#include <array>

namespace lookup {

namespace {

// The position is the search kind, so reordering changes what a kind searches by: kind 1 reads by
// "ssn".
constexpr std::array<const char*, 5> IndexOfKind = {"lastname", "ssn", "medicare", "medicaid", "facid"};

// Blanks fill a short number up to nine characters, which keeps the dashes in place: "12345"
// becomes "123-45-" followed by four blanks. Characters after the ninth are dropped.
std::string ssnWithDashes(const std::string& ssn)
{
    if (ssn.empty()) {
        return {};
    }
    const std::string padded = ssn + std::string(ssn.size() < 9 ? 9 - ssn.size() : 0, ' ');
    return padded.substr(0, 3) + "-" + padded.substr(3, 2) + "-" + padded.substr(5, 4);
}

} // namespace

int FillPatientRows(const std::vector<clsPatient>& patients, std::int32_t count, platform::ui::Grid& grid,
                    const std::string& unit, bool showHidden, bool showArchived)
{
    if (grid.columnCount() < PatientGridColumns) {
        grid.setColumnCount(PatientGridColumns);
    }
    grid.setColumnHidden(PatientIdColumn, true);
    const std::string unitFilter = shell::toUpperAscii(shell::trimBlanks(unit));
    // Restoring this state at the end leaves updates off for a caller that had already switched
    // them off.
    const bool updates = grid.updatesEnabled();
    grid.setUpdatesEnabled(false);
    grid.setRowCount(count);
    int row = 0;
    for (std::int32_t n = 0; n < count && n < static_cast<std::int32_t>(patients.size()); ++n) {
        const clsPatient& patient = patients[static_cast<std::size_t>(n)];
        // An empty archive mark differs from "0" and therefore counts as archived.
        if ((patient.AppStatus() && !showHidden) || (patient.ArchiveStatus() != "0" && !showArchived) ||
            (!unitFilter.empty() && shell::toUpperAscii(shell::trimBlanks(patient.Unit())) != unitFilter)) {
            continue;
        }
        ++row;
        const std::array<std::string, PatientGridColumns> cells = {
            patient.lastname(),   patient.firstname(),  patient.MiddleInitial(),
            ssnWithDashes(patient.SSN()), patient.Unit(), std::to_string(patient.ID()),
            patient.MedicareID(), patient.MedicaidID(), patient.FacilityID()};
        // Grid columns count from 1 and cells from 0, so the id in cells[5] lands in column 6,
        // PatientIdColumn.
        for (int column = 1; column <= PatientGridColumns; ++column) {
            grid.setText(row, column, QString::fromStdString(cells[static_cast<std::size_t>(column - 1)]));
        }
    }
    // Cuts off the rows reserved for patients the filters dropped.
    grid.setRowCount(row);
    grid.setUpdatesEnabled(updates);
    return row;
}

std::optional<PatientPageStart> FillPatientSearchGrid(const PatientPageStart& start, int kind,
                                                      platform::ui::Grid& grid, const std::string& unit,
                                                      bool showHidden, bool showArchived)
{
    if (grid.columnCount() < PatientGridColumns) {
        grid.setColumnCount(PatientGridColumns);
    }
    grid.setColumnHidden(PatientIdColumn, true);
    // A kind outside 0 to 4 falls back to the last name index.
    const char* index = kind >= 0 && kind < static_cast<int>(IndexOfKind.size()) ? IndexOfKind[kind] : IndexOfKind[0];

    std::vector<clsPatient> patients;
    std::int32_t count = PatientPageSize;
    // count goes in as the page limit and is used below as the number of patients read.
    ReadPatientRows(lookupContext().gdbclinicaldata, patients, start, index, count);
    if (count <= 0) {
        grid.setRowCount(0);
        return std::nullopt;
    }
    if (FillPatientRows(patients, count, grid, unit, showHidden, showArchived) > 0) {
        grid.setActiveCell(1, 2);
    }
    const clsPatient& last = patients[static_cast<std::size_t>(count - 1)];
    return PatientPageStart{last.lastname(), last.ID()};
}

std::optional<PatientPageStart> FillPatientSearchGrid(const std::string& searchText, int kind,
                                                      platform::ui::Grid& grid, const std::string& unit,
                                                      bool showHidden, bool showArchived)
{
    return FillPatientSearchGrid(PatientPageStart{searchText, std::nullopt}, kind, grid, unit, showHidden,
                                 showArchived);
}

} // namespace lookup
