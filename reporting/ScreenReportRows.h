#pragma once

// The row table of the screen report: per chosen screen a heading, then a line per item with its
// value from the assessment's fixed-width record, and a line with a check box per option.

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"

#include <array>
#include <string>
#include <vector>

namespace reporting {

// Columns: 0 text, 1 kind ("S" screen heading, "T" option with a box, "D" option with a prior and
// a current box, empty for a plain line), 2 "T" for bold, 3 and 4 carried, 5 the value.
using ReportRow = std::array<std::string, 6>;
using RowTable = std::vector<ReportRow>;

void add_report_row(RowTable& locarr, const std::string& text, const std::string& kind, bool flag2, bool flag3,
                    bool flag4, const std::string& value);

// The display value of one item: a date "YYYYMMDD" as "MM/DD/YYYY", a pick-one code as the
// position of its code in codes, any other edit type as it stands in the record.
std::string get_item_value(const std::string& record, long start, long length, long edittype, const std::string& codes);

// Appends the rows of the chosen screens (names, or "ALL"; "NONE" when none was chosen) of the
// screen set; cancel comes back true only when nothing was chosen. Failures are shown and the
// rows go on.
void build_report_rows(bool& cancel, const std::string& record, RowTable& locarr, const std::string& screensetname,
                       const std::string& dictionaryPath, const std::string& layoutTable,
                       const std::vector<std::string>& screens, bool report_facility, bool report_patient,
                       bool report_system, const std::string& patient_id);

// Appends the rows of a prior/current pair of option items found from the current row of locRS
// on (item query rows), the values read through the layout table loctable (index reportorder:
// field name and entry number). locRS ends at the pair's heading row.
void build_current_prior(platform::dao::Recordset& locRS, RowTable& locarr, const std::string& datastring,
                         platform::dao::Recordset& loctable);

} // namespace reporting
