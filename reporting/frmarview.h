#pragma once

#include "platform/report/ReportWindow.h"

#include <string>

namespace reporting {

// The report library's copy of the report view window: no speech prompt and no spreadsheet
// export; centred, not maximized.
class frmarview : public platform::report::ReportWindow {
    Q_OBJECT
public:
    explicit frmarview(QWidget* parent = nullptr);

    // Runs the report into the viewer and shows the window modally.
    void RunReport(platform::report::Report& rpt, const std::string& apppath);

    QAction& miFRTFExport() { return exportAction(platform::report::ExportFormat::Rtf); }
    QAction& miFTEXTExport() { return exportAction(platform::report::ExportFormat::Text); }
};

} // namespace reporting
