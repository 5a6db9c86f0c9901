/*
 * Builds the controls of a report design and finds them again by name. The factory functions fill
 * in a Control for Band::add, and a format callback can then fetch it through Report::control to
 * set the next row. Contents entries wait in the report until the layout collects them.
 */
#include "platform/report/Report.h"

#include <stdexcept>
#include <utility>

namespace platform::report {

namespace {

// The shared part of the factories; fields not set here keep their defaults, so a new control is
// visible, unchecked and without text.
Control placed(std::string name, ControlKind kind, Place place, ReportFont font)
{
    Control control;
    control.name = std::move(name);
    control.kind = kind;
    control.left = place.left;
    control.top = place.top;
    control.width = place.width;
    control.height = place.height;
    control.font = std::move(font);
    return control;
}

} // namespace

Control label(std::string name, Place place, std::string text, ReportFont font)
{
    Control control = placed(std::move(name), ControlKind::Label, place, std::move(font));
    control.text = std::move(text);
    return control;
}

Control textBox(std::string name, Place place, ReportFont font, PageField field)
{
    Control control = placed(std::move(name), ControlKind::TextBox, place, std::move(font));
    control.field = field;
    return control;
}

Control checkBox(std::string name, Place place, ReportFont font, bool showCaption)
{
    Control control = placed(std::move(name), ControlKind::CheckBox, place, std::move(font));
    control.showCaption = showCaption;
    return control;
}

Control line(std::string name, double left, double top, double right, double bottom)
{
    // Width and height may be negative: a line from (0, 100) to (2000, 0) has height -100, and
    // adding it to the top gives the end point back.
    return placed(std::move(name), ControlKind::Line, {left, top, right - left, bottom - top}, {});
}

// The reference holds until the next add, which may move the controls to new storage.
Control& Band::add(Control control)
{
    controls.push_back(std::move(control));
    return controls.back();
}

Control* Band::find(std::string_view name)
{
    // With duplicate names the control added first is found.
    for (Control& control : controls) {
        if (control.name == name) {
            return &control;
        }
    }
    return nullptr;
}

const Control* Band::find(std::string_view name) const
{
    // The cast is sound because the search changes nothing and the result is handed out as const
    // again.
    return const_cast<Band*>(this)->find(name);
}

Report::Report() = default;
Report::~Report() = default;

Control& Report::control(std::string_view name)
{
    // Bands are searched in this order, so a name used in both header and detail gives the
    // header's control.
    for (Band* band : {&pageHeader, &detail, &pageFooter}) {
        if (Control* found = band->find(name)) {
            return *found;
        }
    }
    throw std::out_of_range("the report has no control " + std::string(name));
}

const Control& Report::control(std::string_view name) const
{
    return const_cast<Report*>(this)->control(name);
}

void Report::addContentsEntry(std::string text)
{
    pendingContents_.push_back(std::move(text));
}

std::vector<std::string> Report::takeContentsEntries()
{
    // Leaves the list empty, so an entry is handed out once and belongs to a single row.
    return std::exchange(pendingContents_, {});
}

} // namespace platform::report
