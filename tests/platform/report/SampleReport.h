/*
 * Builds a report wholly in code and feeds it rows from a list, so tests can predict its pages.
 * The constructor places the controls, and formatDetail then fills them with one row per call
 * until it returns false.
 */
#pragma once

// A small design of the kind the program's reports use: a title in the page header, a line of
// text and a check box per detail row, "Page n of m" in the footer.

#include "platform/report/Report.h"

#include <string>
#include <vector>

namespace platform::report::testing {

// The callback holds this, so the object has to stay where it was constructed. The row counter is
// not set back, so one object serves one pass over its rows.
class SampleReport : public Report {
public:
    explicit SampleReport(std::vector<std::string> rows, std::vector<std::size_t> contentsRows = {})
        : rows_(std::move(rows)), contentsRows_(std::move(contentsRows))
    {
        const ReportFont small{"Arial", 8, false};
        pageHeader.height = 765;
        pageHeader.add(label("Label1", {0, 0, 4000, 270}, "Sample Title", {"Arial", 12, true}));
        pageHeader.add(line("Line1", 0, 720, 9270, 720));
        detail.height = 195;
        detail.add(textBox("Field1", {450, 0, 4950, 180}, {"Courier New", 9, false}));
        detail.add(checkBox("CheckBox1", {5600, 0, 270, 180}, small, false));
        pageFooter.height = 270;
        pageFooter.add(label("lbpage", {90, 90, 540, 180}, "Page", small));
        pageFooter.add(textBox("txtpagenumber", {630, 90, 360, 180}, small, PageField::PageNumber));
        pageFooter.add(label("lbof", {990, 90, 270, 180}, "of", small));
        pageFooter.add(textBox("txtpagecount", {1260, 90, 360, 180}, small, PageField::PageCount));
        formatDetail = [this] {
            if (next_ >= rows_.size()) {
                return false;
            }
            control("Field1").text = rows_[next_];
            // Rows with an even index are checked: the first, the third and so on.
            control("CheckBox1").checked = next_ % 2 == 0;
            // An index listed twice adds two entries, and one past the last row adds none.
            for (std::size_t row : contentsRows_) {
                if (row == next_) {
                    addContentsEntry(rows_[next_]);
                }
            }
            ++next_;
            return true;
        };
    }

    // Numbers start at 1, so index 61 holds "Row 62". A count of 0 gives an empty list.
    static std::vector<std::string> numberedRows(int count)
    {
        std::vector<std::string> rows;
        for (int i = 1; i <= count; ++i) {
            rows.push_back("Row " + std::to_string(i));
        }
        return rows;
    }

private:
    std::vector<std::string> rows_;
    std::vector<std::size_t> contentsRows_;
    std::size_t next_ = 0;
};

} // namespace platform::report::testing
