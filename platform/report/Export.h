#pragma once

#include "platform/report/Document.h"

#include <string>
#include <vector>

namespace platform::report {

enum class ExportFormat { Pdf, Rtf, Text, Spreadsheet };

// Each export writes the whole document to the file and says whether it could. A failed export
// leaves no file behind, or (PDF) what the writer had written.
// PDF: the pages as painted, texts as text.
bool exportPdf(const Document& document, const std::string& path);
// RTF: the page texts line by line in their fonts, a page break per page.
bool exportRtf(const Document& document, const std::string& path);
// Plain text: the page texts line by line, lines ended by CR LF, a form feed between pages.
bool exportText(const Document& document, const std::string& path);
// Spreadsheet (.xlsx): one row per detail row, a cell per text of the row in left-to-right order.
bool exportSpreadsheet(const Document& document, const std::string& path);

bool exportDocument(ExportFormat format, const Document& document, const std::string& path);

// A page's texts as lines of fixed columns (from the left margin), from top to bottom, for the text-like exports.
struct TextSegment {
    int column = 0;
    std::string text;
    ReportFont font;
};
using TextLine = std::vector<TextSegment>;

std::vector<TextLine> pageTextLines(const Page& page, const PageSetup& setup);
// A line's segments, each at its column, blanks between (at least one after an earlier text).
std::string composeLine(const TextLine& line);

} // namespace platform::report
