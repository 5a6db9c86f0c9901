/*
 * Turns a report into finished pages in two passes. The first pulls rows through the format
 * callback, copies the bands as they stand after each call and decides the page breaks. The second
 * places those copies on the paper, which has to wait because a page count field needs the total
 * that is known once the last row is in. The copies matter because the callback reuses the same
 * detail controls for the next row.
 */
#include "platform/report/Document.h"

#include <algorithm>
#include <utility>

namespace platform::report {

namespace {

// A text's lines; a line break at the very end adds no line.
std::vector<std::string> splitLines(const std::string& text)
{
    // "a\r\nb\n" gives "a" and "b", "a\n\nb" keeps its empty middle line, and an empty text gives
    // one empty line. The result is never empty, so a text counts for at least one line in the
    // height of its band.
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::exchange(line, {}));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += c;
        }
    }
    if (!line.empty() || lines.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

struct BandSnapshot {
    std::vector<Control> controls;
    double height = 0;
};

// The visible controls of a band as they are now, and the band's height grown for texts of
// several lines.
BandSnapshot snapshot(const Band& band)
{
    BandSnapshot shot;
    shot.height = band.height;
    for (const Control& control : band.controls) {
        if (!control.visible) {
            continue;
        }
        shot.controls.push_back(control);
        if (control.kind == ControlKind::TextBox || control.kind == ControlKind::Label) {
            // A control's height is that of one line: a text box at top 0, 240 high, with three
            // lines needs 720, so a band designed 300 high becomes 720.
            const auto lines = static_cast<double>(splitLines(control.text).size());
            shot.height = std::max(shot.height, control.top + control.height * lines);
        }
    }
    return shot;
}

void place(Page& page, const BandSnapshot& shot, BandKind band, int detailRow, double left, double top,
           int pageNumber, int pageCount)
{
    for (const Control& control : shot.controls) {
        PlacedControl placed;
        placed.kind = control.kind;
        placed.band = band;
        placed.detailRow = detailRow;
        placed.left = left + control.left;
        placed.top = top + control.top;
        placed.width = control.width;
        placed.height = control.height;
        placed.font = control.font;
        placed.checked = control.checked;
        placed.showCaption = control.showCaption;
        switch (control.field) {
        case PageField::PageNumber:
            placed.lines = {std::to_string(pageNumber)};
            break;
        case PageField::PageCount:
            placed.lines = {std::to_string(pageCount)};
            break;
        case PageField::None:
            // The height stays that of one line; whoever draws the control steps down by it for
            // each entry in lines.
            placed.lines = control.kind == ControlKind::Line ? std::vector<std::string>{} : splitLines(control.text);
            break;
        }
        page.controls.push_back(std::move(placed));
    }
}

struct DetailRow {
    BandSnapshot band;
    int row = 0;
};

struct PagePlan {
    BandSnapshot header;
    BandSnapshot footer;
    std::vector<DetailRow> rows;
};

} // namespace

Document layout(Report& report)
{
    // First pass: the rows and where the pages break. The header and footer are taken as they
    // stand when their page starts, so a design may change them between pages.
    std::vector<PagePlan> plans;
    std::vector<ContentsEntry> contents;
    const double printable = report.page.printableHeight();
    double used = 0;
    int rowCount = 0;
    // From the second page on this runs after formatDetail has set the page's first row, so the
    // header and footer show the state of that row. The first page is started before any row is
    // formatted.
    auto startPage = [&] {
        plans.push_back({snapshot(report.pageHeader), snapshot(report.pageFooter), {}});
        used = plans.back().header.height + plans.back().footer.height;
    };
    startPage();
    // Drops entries left over from before this run, which would otherwise land on the first row.
    report.takeContentsEntries();
    while (report.formatDetail && report.formatDetail()) {
        DetailRow row{snapshot(report.detail), rowCount++};
        // With 12960 printable, 1200 for header and footer and rows of 480, 24 rows reach 12720
        // and the 25th would reach 13200, so it starts a page. A row taller than the page stays on
        // a page that has no rows yet; breaking there would leave that page blank.
        if (!plans.back().rows.empty() && used + row.band.height > printable) {
            startPage();
        }
        used += row.band.height;
        // Taken after the break is decided, so the entry gets the page its row really lands on.
        for (std::string& entry : report.takeContentsEntries()) {
            contents.push_back({std::move(entry), static_cast<int>(plans.size()) - 1});
        }
        plans.back().rows.push_back(std::move(row));
    }

    // Second pass: the pages with their numbers and the number of pages.
    Document document;
    document.page = report.page;
    document.contents = std::move(contents);
    document.detailRows = rowCount;
    const int pageCount = static_cast<int>(plans.size());
    const double left = report.page.leftMargin;
    for (int index = 0; index < pageCount; ++index) {
        const PagePlan& plan = plans[static_cast<std::size_t>(index)];
        Page page;
        double top = report.page.topMargin;
        place(page, plan.header, BandKind::PageHeader, -1, left, top, index + 1, pageCount);
        top += plan.header.height;
        for (const DetailRow& row : plan.rows) {
            place(page, row.band, BandKind::Detail, row.row, left, top, index + 1, pageCount);
            top += row.band.height;
        }
        // The footer is measured from the bottom of the paper, not from the last row, so it stays
        // in place on a short page: 15840 - 1440 - 480 puts it at 13920.
        const double footerTop = report.page.paperHeight - report.page.bottomMargin - plan.footer.height;
        place(page, plan.footer, BandKind::PageFooter, -1, left, footerTop, index + 1, pageCount);
        document.pages.push_back(std::move(page));
    }
    return document;
}

} // namespace platform::report
