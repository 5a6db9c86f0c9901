/*
 * Writes a laid-out document to a file as PDF, RTF, plain text or a spreadsheet. PDF goes through
 * the shared page painting and keeps exact places. Text and RTF first reduce a page to lines of
 * fixed columns: the controls are split into single lines, sorted by place and grouped where their
 * tops are equal. The spreadsheet skips that step and works from the detail controls directly,
 * leaving out page headers and footers. Text and RTF are built whole in memory before the file is
 * touched.
 */
#include "platform/report/Export.h"

#include "platform/report/Painting.h"

#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace platform::report {

namespace {

// The width of one column of the text exports: twelve characters to the inch.
constexpr double twipsPerColumn = 120;

std::string checkBoxText(const PlacedControl& control)
{
    return control.checked ? "[X]" : "[ ]";
}

// One printed line of a control, with its own top, so that the lines of a tall text box can pair
// up with neighbouring controls.
struct PlacedLine {
    double top = 0;
    double left = 0;
    std::string text;
    ReportFont font;
};

// Spreads the controls into single lines in reading order. An empty line is left out but still
// moves the next one down: "a", "", "b" at top 100 with a height of 240 give lines at 100 and 580.
// Ruled lines have no text and are skipped.
std::vector<PlacedLine> placedLines(const Page& page)
{
    std::vector<PlacedLine> placed;
    for (const PlacedControl& control : page.controls) {
        if (control.kind == ControlKind::Line) {
            continue;
        }
        if (control.kind == ControlKind::CheckBox) {
            std::string text = checkBoxText(control);
            if (control.showCaption && !control.lines.empty() && !control.lines.front().empty()) {
                text += " " + control.lines.front();
            }
            placed.push_back({control.top, control.left, std::move(text), control.font});
            continue;
        }
        double top = control.top;
        for (const std::string& line : control.lines) {
            if (!line.empty()) {
                placed.push_back({top, control.left, line, control.font});
            }
            top += control.height;
        }
    }
    // The order is what lets pageTextLines group by comparing neighbours; being stable, it keeps
    // controls at the same place in design order.
    std::stable_sort(placed.begin(), placed.end(), [](const PlacedLine& a, const PlacedLine& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return placed;
}

bool writeAll(const std::string& path, const std::string& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier file at this path as it was.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::string rtfEscaped(const std::string& text)
{
    std::string escaped;
    const QString wide = QString::fromStdString(text);
    for (const QChar c : wide) {
        const char16_t code = c.unicode();
        if (code == '\\' || code == '{' || code == '}') {
            escaped += '\\';
            escaped += static_cast<char>(code);
        } else if (code < 0x80) {
            escaped += static_cast<char>(code);
        } else {
            escaped += "\\u" + std::to_string(static_cast<int16_t>(code)) + "?";
        }
    }
    return escaped;
}

} // namespace

std::vector<TextLine> pageTextLines(const Page& page, const PageSetup& setup)
{
    std::vector<TextLine> lines;
    double lineTop = -1;
    for (PlacedLine& placed : placedLines(page)) {
        // Tops must match exactly to share a line; a control set slightly lower gets a line of its
        // own.
        if (lines.empty() || placed.top != lineTop) {
            lines.emplace_back();
            lineTop = placed.top;
        }
        // With a left margin of 1440, a text at 2100 is 660 in, which is 5.5 columns and so column
        // 5. Texts that start left of the margin go to column 0.
        const int column = static_cast<int>(std::floor(std::max(0.0, placed.left - setup.leftMargin) / twipsPerColumn));
        lines.back().push_back({column, std::move(placed.text), placed.font});
    }
    return lines;
}

std::string composeLine(const TextLine& line)
{
    std::string text;
    for (const TextSegment& segment : line) {
        const std::size_t column = static_cast<std::size_t>(segment.column);
        // "Name" at column 0 followed by a text at column 3 puts the second at 5: the earlier text
        // is never overwritten, and one blank keeps the two apart.
        const std::size_t start = text.empty() ? column : std::max(column, text.size() + 1);
        text.resize(start, ' ');
        text += segment.text;
    }
    return text;
}

bool exportPdf(const Document& document, const std::string& path)
{
    {
        // QPdfWriter says nothing when its file cannot be made.
        QFile probe(QString::fromStdString(path));
        if (!probe.open(QIODevice::WriteOnly)) {
            return false;
        }
    }
    constexpr int resolution = 1200;
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(resolution);
    writer.setPageSize(QPageSize(QSizeF(document.page.paperWidth / twipsPerInch, document.page.paperHeight / twipsPerInch),
                                 QPageSize::Inch));
    // Placed controls already count from the corner of the paper, margins included, so a margin
    // here would shift the page a second time.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("report"));
    return paintDocument(writer, resolution, document);
}

bool exportText(const Document& document, const std::string& path)
{
    std::string bytes;
    for (std::size_t index = 0; index < document.pages.size(); ++index) {
        if (index > 0) {
            bytes += '\f';
        }
        for (const TextLine& line : pageTextLines(document.pages[index], document.page)) {
            bytes += composeLine(line);
            bytes += "\r\n";
        }
    }
    return writeAll(path, bytes);
}

bool exportRtf(const Document& document, const std::string& path)
{
    // Maps a font family to its number in the RTF font table. The table stands ahead of the text,
    // so all pages are turned into lines before anything is written.
    std::map<std::string, int> fonts;
    std::vector<std::vector<TextLine>> pages;
    for (const Page& page : document.pages) {
        pages.push_back(pageTextLines(page, document.page));
        for (const TextLine& line : pages.back()) {
            for (const TextSegment& segment : line) {
                // A family already present keeps its number, so the numbers run from 0 without
                // gaps and \deff0 names the first family met.
                fonts.emplace(segment.font.family, static_cast<int>(fonts.size()));
            }
        }
    }
    const PageSetup& setup = document.page;
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (const auto& [family, number] : fonts) {
        rtf += "{\\f" + std::to_string(number) + "\\fnil " + rtfEscaped(family) + ";}";
    }
    rtf += "}\r\n";
    // RTF measures paper and margins in twips too, so the values need rounding but no conversion.
    auto twips = [](double value) { return std::to_string(std::lround(value)); };
    rtf += "\\paperw" + twips(setup.paperWidth) + "\\paperh" + twips(setup.paperHeight) + "\\margl" +
           twips(setup.leftMargin) + "\\margr" + twips(setup.rightMargin) + "\\margt" + twips(setup.topMargin) +
           "\\margb" + twips(setup.bottomMargin) + "\r\n";
    for (std::size_t index = 0; index < pages.size(); ++index) {
        if (index > 0) {
            rtf += "\\page\r\n";
        }
        for (const TextLine& line : pages[index]) {
            rtf += "\\pard\\plain ";
            std::size_t written = 0;
            for (const TextSegment& segment : line) {
                const std::size_t column = static_cast<std::size_t>(segment.column);
                // The same placing rule as in composeLine, with the blanks written inside the
                // segment's group and so in its font.
                const std::size_t start = written == 0 ? column : std::max(column, written + 1);
                // \fs counts half points, so 8 points are written as 16. The blank after the last
                // control word ends that word and does not print; the padding comes after it.
                rtf += "{\\f" + std::to_string(fonts.at(segment.font.family)) + "\\fs" +
                       std::to_string(std::lround(segment.font.pointSize * 2)) + (segment.font.bold ? "\\b " : " ") +
                       std::string(start - written, ' ') + rtfEscaped(segment.text) + "}";
                written = start + QString::fromStdString(segment.text).size();
            }
            rtf += "\\par\r\n";
        }
    }
    rtf += "}\r\n";
    return writeAll(path, rtf);
}

bool exportSpreadsheet(const Document& document, const std::string& path)
{
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (workbook == nullptr) {
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Report");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    // Runs on across the pages, so the sheet has no gaps where the pages break.
    lxw_row_t row = 0;
    for (const Page& page : document.pages) {
        // Keyed by detail row, which gathers a row's controls and hands the rows back in their
        // order.
        std::map<int, std::vector<const PlacedControl*>> rows;
        for (const PlacedControl& control : page.controls) {
            if (control.band == BandKind::Detail && control.kind != ControlKind::Line) {
                rows[control.detailRow].push_back(&control);
            }
        }
        for (auto& [detailRow, controls] : rows) {
            std::stable_sort(controls.begin(), controls.end(),
                             [](const PlacedControl* a, const PlacedControl* b) { return a->left < b->left; });
            // Cells are numbered by order, not by position: a control hidden in one row moves that
            // row's later cells one column left, while an empty text still takes up its column.
            lxw_col_t column = 0;
            for (const PlacedControl* control : controls) {
                std::string text;
                if (control->kind == ControlKind::CheckBox) {
                    text = checkBoxText(*control);
                    if (control->showCaption && !control->lines.empty() && !control->lines.front().empty()) {
                        text += " " + control->lines.front();
                    }
                } else {
                    for (const std::string& line : control->lines) {
                        text += (text.empty() ? "" : "\n") + line;
                    }
                }
                worksheet_write_string(sheet, row, column++, text.c_str(), control->font.bold ? bold : nullptr);
            }
            ++row;
        }
    }
    // Closing is what writes the file, and it frees the workbook, its sheet and formats whether or
    // not it succeeds.
    if (workbook_close(workbook) != LXW_NO_ERROR) {
        QFile::remove(QString::fromStdString(path));
        return false;
    }
    return true;
}

bool exportDocument(ExportFormat format, const Document& document, const std::string& path)
{
    switch (format) {
    case ExportFormat::Pdf:
        return exportPdf(document, path);
    case ExportFormat::Rtf:
        return exportRtf(document, path);
    case ExportFormat::Text:
        return exportText(document, path);
    case ExportFormat::Spreadsheet:
        return exportSpreadsheet(document, path);
    }
    // Reached only by a value outside the enumeration.
    return false;
}

} // namespace platform::report
