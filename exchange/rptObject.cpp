/*
 * Turns stored text lines into a paged report. The constructor lays out the three sections, gives
 * the report base a callback to Detail_format and sets the help file; the caller then supplies the
 * title, and the callback moves counter_ through the lines, one per row.
 */
#include "exchange/rptObject.h"

#include "shell/ShellState.h"

namespace exchange {

namespace pr = platform::report;

rptObject::rptObject()
{
    const pr::ReportFont footer{"Arial", 8, false};
    pageHeader.height = 300;
    pageHeader.add(pr::label("Label1", {0, 0, 7920, 270}, "Object Report", {"MS Sans Serif", 12, true}));
    detail.height = 270;
    detail.add(pr::textBox("Field1", {90, 0, 9090, 270}, {"Courier New", 9, false}));
    pageFooter.height = 360;
    pageFooter.add(pr::label("lbpage", {90, 90, 540, 180}, "Page", footer));
    pageFooter.add(pr::textBox("txtpagenumber", {810, 90, 450, 180}, footer, pr::PageField::PageNumber));
    pageFooter.add(pr::label("lbof", {1350, 90, 450, 180}, "of", footer));
    pageFooter.add(pr::textBox("txtpagecount", {1980, 90, 630, 180}, footer, pr::PageField::PageCount));
    formatDetail = [this] { return Detail_format(); };
    ActiveReport_Initialize();
}

void rptObject::ActiveReport_Initialize()
{
    shell::ShellState& state = shell::shellState();
    if (state.SpeechEnabled == 0) {
        state.HelpFile = state.AppPath + "keshhelp32.hlp";
    }
}

void rptObject::LoadReportData(const std::string& report_title)
{
    control("Label1").text = report_title;
}

bool rptObject::Detail_format()
{
    const shell::ReportLineArray& lines = shell::shellState().ReportLines;
    // With three lines, counter_ 0, 1 and 2 each fill a row and 3 ends the report. counter_ is not
    // set back, so one object runs through the lines once.
    if (counter_ < 0 || static_cast<std::size_t>(counter_) >= lines.size()) {
        return false;
    }
    control("Field1").text = lines[static_cast<std::size_t>(counter_)].line;
    ++counter_;
    return true;
}

} // namespace exchange
