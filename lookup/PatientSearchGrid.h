#pragma once

// The patient search grid's filling: a page of patients from the data store in the order of one
// search index, with hidden, archived and other-unit patients left out as asked.

#include "lookup/TARVOpatient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Grid;
}

namespace lookup {

// The grid's columns: last name, first name, middle initial, SSN with dashes, unit, the patient
// id (hidden), Medicare, Medicaid and facility patient id.
inline constexpr int PatientGridColumns = 9;
inline constexpr int PatientIdColumn = 6;
// The most patients read for one page.
inline constexpr int PatientPageSize = 1000;

// Fills the grid from row 1 with the first count patients that pass the filters: hidden ones
// only with showHidden, archived ones (any mark but "0") only with showArchived, and, with a unit
// filter, those of that unit (both trimmed, letter case aside). The grid gets exactly the rows
// filled; column 6 is hidden. Returns the number of rows.
int FillPatientRows(const std::vector<clsPatient>& patients, std::int32_t count, platform::ui::Grid& grid,
                    const std::string& unit, bool showHidden, bool showArchived);

// Reads up to a page of patients by the index of the search kind (0 last name, 1 SSN, 2 Medicare,
// 3 Medicaid, 4 facility patient id) from the start on, and fills the grid from row 1 with those
// that pass the filters: hidden ones only with showHidden, archived ones only with showArchived,
// and, with a unit filter, those of that unit (letter case aside). Column 6 is hidden. Returns
// where the next page by last name starts: after the last patient read, by its last name and id;
// empty when none was read.
std::optional<PatientPageStart> FillPatientSearchGrid(const PatientPageStart& start, int kind,
                                                      platform::ui::Grid& grid, const std::string& unit,
                                                      bool showHidden, bool showArchived);

// The same from the first key at or after the search text.
std::optional<PatientPageStart> FillPatientSearchGrid(const std::string& searchText, int kind,
                                                      platform::ui::Grid& grid, const std::string& unit,
                                                      bool showHidden, bool showArchived);

} // namespace lookup
