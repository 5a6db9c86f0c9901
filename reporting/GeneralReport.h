#pragma once

#include "reporting/ScreenReportRows.h"

#include "platform/report/Report.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reporting {

// The page design of the screen report: the title and ten identifying fields of the patient and
// the assessment in the page header, one row of the row table per detail line (screen heading,
// item with value, option with a box, option with a prior and a current box), and the page
// number, the number of pages, the facility and the moment of the report in the footer.
class GeneralReport : public platform::report::Report {
public:
    GeneralReport();

    void LoadReportData(const RowTable& locarr, const std::string& report_title,
                        const std::vector<std::string>& headerarr, const std::vector<std::string>& footerarr);
    void load_form(const RowTable& locarr);

    // Lays out the next row; false past the last row.
    bool Detail_format();

private:
    RowTable rows_;
    std::int32_t counter_ = 0;
};

} // namespace reporting
