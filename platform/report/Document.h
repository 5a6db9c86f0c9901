#pragma once

#include "platform/report/Report.h"

#include <string>
#include <vector>

namespace platform::report {

enum class BandKind { PageHeader, Detail, PageFooter };

// One control as it prints on a page: its place is in twips from the paper's top left corner,
// its text final (page fields filled in, one line per line break).
struct PlacedControl {
    ControlKind kind = ControlKind::Label;
    BandKind band = BandKind::Detail;
    int detailRow = -1; // the report's detail row (from 0) for detail controls, else -1
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    std::vector<std::string> lines;
    ReportFont font;
    bool checked = false;
    bool showCaption = true;
};

struct Page {
    std::vector<PlacedControl> controls;
};

// A table-of-contents entry and the page (from 0) on which its row prints.
struct ContentsEntry {
    std::string text;
    int page = 0;
};

// A report run to its pages.
struct Document {
    PageSetup page;
    std::vector<Page> pages;
    std::vector<ContentsEntry> contents;
    int detailRows = 0;
};

// Runs the report: pulls detail rows through its format callback until it has no more, breaks
// them over pages under the page header and above the page footer, then fills in the page numbers
// and the number of pages. A report without rows has one page with its header and footer.
Document layout(Report& report);

} // namespace platform::report
