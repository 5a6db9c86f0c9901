#pragma once

#include "platform/report/Report.h"

#include <cstdint>
#include <string>

namespace exchange {

// The design of the program's text reports: a title in the page header, one line of ReportLines
// (shell state) per detail row in a fixed-pitch font, from element 0 to the last, and "Page n of
// m" in the footer.
class rptObject : public platform::report::Report {
public:
    rptObject();

    void LoadReportData(const std::string& report_title);

    // Puts the next line into Field1; false past the last line, which ends the report.
    bool Detail_format();

private:
    void ActiveReport_Initialize();

    std::int32_t counter_ = 0;
};

} // namespace exchange
