/*
 * Lays out the screen report. The constructor places named controls in the page header, detail and
 * page footer and ties Detail_format to the base report's detail hook. LoadReportData then fills
 * the header and footer controls by name and keeps the rows, so it has to run before the report
 * does. While the report runs, each Detail_format call turns the row at counter_ into one printed
 * line and moves counter_ on, until it returns false. The counter only goes up, so one object lays
 * out its rows once.
 */
#include "reporting/GeneralReport.h"

#include "platform/clock/Clock.h"

#include <QLocale>

#include <array>

namespace reporting {

namespace pr = platform::report;

namespace {

const pr::ReportFont normal{"Arial", 8.5, false};
const pr::ReportFont small{"Arial", 8, false};

struct HeaderPair {
    const char* label;
    const char* text;
    const char* caption;
    pr::Place labelPlace;
    pr::Place textPlace;
    bool smallFont;
};

// The order is a contract with build_header: LoadReportData writes headerarr[i] into the text
// control of pair i. Moving a line here without moving the matching header entry would print
// values under the wrong captions.
const std::array<HeaderPair, 10> headerPairs{{
    {"lbhdr1", "txthdr1", "Last Name:", {90, 180, 900, 180}, {1170, 180, 1530, 180}, false},
    {"lbhdr2", "txthdr2", "First Name:", {2790, 180, 900, 180}, {3690, 180, 1440, 180}, false},
    {"lbhdr3", "txthdr3", "SSN:", {5220, 180, 450, 180}, {5850, 180, 990, 180}, false},
    {"lbhdr4", "txthdr4", " Admission date:", {90, 360, 1260, 180}, {1350, 360, 1350, 180}, false},
    {"lbhdr5", "txthdr5", " Discharge Date:", {2790, 360, 1350, 180}, {4230, 360, 900, 180}, false},
    {"lbhdr6", "txthdr6", "*Assessment Ref Date:", {5220, 360, 1800, 180}, {7020, 360, 1710, 180}, false},
    {"lbhdr7", "txthdr7", "CMG Value:", {90, 540, 1170, 180}, {1350, 540, 1350, 180}, false},
    {"lbhdr8", "txthdr8", "CMG Version:", {2790, 540, 1350, 180}, {4230, 540, 900, 180}, false},
    {"lbhdr9", "txthdr9", "&Assessment Status:", {5220, 540, 1530, 180}, {6750, 540, 2610, 180}, false},
    {"lblhdr10", "txthdr10", "ID:", {7200, 180, 270, 180}, {7650, 180, 1710, 180}, true},
}};

// The controls Detail_format switches on and off. A control added to the detail section must be
// listed here too, or it keeps its visibility from row to row.
const std::array<const char*, 7> detailControls{"Field5", "Field1", "Field2", "CheckBox1", "Field4", "CheckBox2", "Field6"};

} // namespace

GeneralReport::GeneralReport()
{
    pageHeader.height = 765;
    pageHeader.add(pr::label("Label1", {0, 0, 1980, 180}, "", {"Arial", 9, true}));
    for (const HeaderPair& pair : headerPairs) {
        const pr::ReportFont& font = pair.smallFont ? small : normal;
        pageHeader.add(pr::label(pair.label, pair.labelPlace, pair.caption, font));
        pageHeader.add(pr::textBox(pair.text, pair.textPlace, font));
    }
    // The three header lines start at 180, 360 and 540 and are 180 high, so the rule at 720
    // touches the bottom of the last one and still fits in the height of 765.
    pageHeader.add(pr::line("Line1", 0, 720, 9270, 720));

    detail.height = 195;
    // The detail controls overlap on one line, for example Field1 from 450 and Field4 from 990, so
    // a row is readable only while the controls of the other row kinds are hidden.
    detail.add(pr::textBox("Field5", {0, 0, 2700, 180}, {"Arial", 8.5, true}));
    detail.add(pr::textBox("Field1", {450, 0, 4950, 180}, normal));
    detail.add(pr::textBox("Field2", {5400, 0, 2340, 180}, normal));
    detail.add(pr::checkBox("CheckBox1", {810, 0, 270, 180}, normal, false));
    detail.add(pr::textBox("Field4", {990, 0, 4410, 180}, normal));
    detail.add(pr::checkBox("CheckBox2", {1440, 0, 180, 180}, normal, false));
    detail.add(pr::textBox("Field6", {1710, 0, 3690, 180}, normal));

    pageFooter.height = 270;
    pageFooter.add(pr::line("Line2", 90, 0, 9270, 0));
    pageFooter.add(pr::label("lbpage", {90, 90, 540, 180}, "Page", normal));
    pageFooter.add(pr::textBox("txtpagenumber", {630, 90, 360, 180}, normal, pr::PageField::PageNumber));
    pageFooter.add(pr::label("lbof", {990, 90, 270, 180}, "of", normal));
    pageFooter.add(pr::textBox("txtpagecount", {1260, 90, 360, 180}, normal, pr::PageField::PageCount));
    pageFooter.add(pr::label("Label2", {1710, 90, 630, 180}, "Facility:", small));
    pageFooter.add(pr::textBox("txtfooter1", {2340, 90, 2070, 180}, small));
    pageFooter.add(pr::label("Label3", {4500, 90, 1530, 180}, "*Medicare Provider #:", small));
    pageFooter.add(pr::textBox("txtfooter2", {6030, 90, 1350, 180}, small));
    pageFooter.add(pr::textBox("flddate", {7560, 90, 1710, 180}, normal));

    // The hook holds this, so the report object must stay alive and in place while it is being
    // run.
    formatDetail = [this] { return Detail_format(); };
}

// Expects at least ten header and two footer entries, in the order build_header and build_footer
// give them. A shorter vector makes at() throw std::out_of_range, with the controls before it
// already filled.
void GeneralReport::LoadReportData(const RowTable& locarr, const std::string& report_title,
                                   const std::vector<std::string>& headerarr, const std::vector<std::string>& footerarr)
{
    control("Label1").text = report_title;
    for (std::size_t index = 0; index < headerPairs.size(); ++index) {
        control(headerPairs[index].text).text = headerarr.at(index);
    }
    control("txtfooter1").text = footerarr.at(0);
    control("txtfooter2").text = footerarr.at(1);
    // Set once: every page shows the same moment.
    control("flddate").text =
        QLocale::c().toString(platform::clock::now(), QStringLiteral("M/d/yyyy h:mm:ss AP")).toStdString();
    rows_ = locarr;
}

// Replaces the rows alone; the title, header and footer keep their texts, and counter_ keeps its
// position.
void GeneralReport::load_form(const RowTable& locarr)
{
    rows_ = locarr;
}

bool GeneralReport::Detail_format()
{
    // The sign is tested before the cast, since a negative counter would become a huge index. An
    // empty table ends the detail section at once.
    if (rows_.empty() || counter_ < 0 || static_cast<std::size_t>(counter_) >= rows_.size()) {
        return false;
    }
    const ReportRow& row = rows_[static_cast<std::size_t>(counter_)];
    const std::string& text = row[0];
    const std::string& kind = row[1];
    const bool bold = row[2] == "T";
    // Sets all the detail controls on each call, so nothing stays visible from the row before. The
    // names are compared as string_view, by content and not by pointer.
    auto show = [this](std::initializer_list<const char*> shown) {
        for (const char* name : detailControls) {
            bool visible = false;
            for (const char* wanted : shown) {
                visible = visible || std::string_view(name) == wanted;
            }
            control(name).visible = visible;
        }
    };
    if (kind == "S") {
        show({"Field5"});
        control("Field5").text = text;
        // The screen heading also becomes a contents entry.
        addContentsEntry(text);
    } else if (kind == "T") {
        show({"CheckBox1", "Field4"});
        control("Field4").text = text;
        control("CheckBox1").checked = row[5] == "1";
        control("CheckBox1").font.bold = bold;
    } else if (kind == "D") {
        show({"CheckBox1", "CheckBox2", "Field6"});
        control("Field6").text = text;
        // The value holds two digits, prior first and current second: "10" ticks the left box,
        // "01" the right one, "11" both, and anything else neither.
        control("CheckBox1").checked = row[5] == "11" || row[5] == "10";
        control("CheckBox2").checked = row[5] == "11" || row[5] == "01";
        control("CheckBox1").font.bold = bold;
    } else {
        show({"Field1", "Field2"});
        control("Field1").text = text;
        control("Field1").font.bold = bold;
        // A value of "3" prints as "= 3"; an empty one leaves the field blank, without a lone
        // equals sign.
        control("Field2").text = row[5].empty() ? std::string() : "= " + row[5];
    }
    ++counter_;
    return true;
}

} // namespace reporting
