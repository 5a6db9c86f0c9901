#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::report {

// Places and sizes are in twips: 1440 to the inch, 20 to the point.
inline constexpr double twipsPerInch = 1440;
inline constexpr double twipsPerPoint = 20;

struct ReportFont {
    std::string family = "Arial";
    double pointSize = 8;
    bool bold = false;
};

enum class ControlKind { Label, TextBox, CheckBox, Line };

// A text box may show the running page number or the number of pages instead of its text.
enum class PageField { None, PageNumber, PageCount };

// A control of a band. A line runs from (left, top) to (left + width, top + height).
struct Control {
    std::string name;
    ControlKind kind = ControlKind::Label;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    std::string text;
    ReportFont font;
    bool visible = true;
    bool checked = false;      // check boxes
    bool showCaption = true;   // check boxes: the text printed beside the box
    PageField field = PageField::None;
};

// The controls of a design, placed in twips within their band.
struct Place {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};
Control label(std::string name, Place place, std::string text, ReportFont font);
Control textBox(std::string name, Place place, ReportFont font, PageField field = PageField::None);
// A check box printing only its box, or its box and its caption.
Control checkBox(std::string name, Place place, ReportFont font, bool showCaption);
// A line from (left, top) to (right, bottom).
Control line(std::string name, double left, double top, double right, double bottom);

struct Band {
    double height = 0;
    std::vector<Control> controls;

    Control& add(Control control);
    // The control of that name; nullptr when the band has none.
    Control* find(std::string_view name);
    const Control* find(std::string_view name) const;
};

// Letter paper with one-inch margins unless a design says otherwise.
struct PageSetup {
    double paperWidth = 12240;
    double paperHeight = 15840;
    double leftMargin = 1440;
    double topMargin = 1440;
    double rightMargin = 1440;
    double bottomMargin = 1440;

    double printableWidth() const { return paperWidth - leftMargin - rightMargin; }
    double printableHeight() const { return paperHeight - topMargin - bottomMargin; }
};

// A banded report design: a page header and footer on every page and a detail band printed once
// for every row that formatDetail produces.
class Report {
public:
    Report();
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    PageSetup page;
    Band pageHeader;
    Band detail;
    Band pageFooter;

    // Called before each printing of the detail band: it sets the detail controls for the next row
    // and returns true, or returns false when there are no more rows.
    std::function<bool()> formatDetail;

    // The control of that name in any band; throws std::out_of_range when the design has none.
    Control& control(std::string_view name);
    const Control& control(std::string_view name) const;

    // Adds an entry to the table of contents that points at the row being formatted.
    void addContentsEntry(std::string text);

    // Used while the report runs.
    std::vector<std::string> takeContentsEntries();

private:
    std::vector<std::string> pendingContents_;
};

} // namespace platform::report
