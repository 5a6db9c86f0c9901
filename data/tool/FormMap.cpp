/*
 * Reads the form's field map and makes two things of it: a database holding the map and a fillable
 * PDF drawn from the same rows. formRows parses and sorts the rows for both the checks and the
 * PDF, so both see the same order, in which the first row of a page is its title and the rest are
 * its fields. formMapProblems gathers faults instead of stopping at the first, while the two
 * writers do not call it themselves. The map measures from the top left and PDF from the bottom
 * left, so pageContent and rectangle must turn y over in the same way.
 */
#include "data/tool/FormMap.h"

#include "data/tool/DataError.h"
#include "data/tool/DatabaseWriter.h"
#include "data/tool/Text.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <charconv>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>

namespace databuild {
namespace {

constexpr const char* DataEnd = "DATA_END";
constexpr const char* PatientIdentifier = "5B";
// The font name must stay a key of the /DR fonts that writeForm puts on the form, because a viewer
// looks it up there when it draws a field's text.
constexpr const char* FieldAppearance = "/Helv 9 Tf 0 g";

// An empty or unreadable cell leaves 0, since std::from_chars does not touch the value on failure;
// formRows tells a missing width or height apart through hasBox.
double number(const TextTable& table, std::size_t row, const char* column)
{
    const std::string text = table.text(row, column);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string where(const FormRow& row)
{
    return "printer.tsv line " + std::to_string(row.line) + " (" + row.formFieldName() + ")";
}

// The comparisons are strict, so boxes that share an edge do not overlap: one at x 10 with width
// 20 beside one at x 30 fails the test 30 < 10 + 20.
bool overlap(const FormRow& a, const FormRow& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Text in a PDF string: Latin-1 bytes, with "\", "(" and ")" escaped.
std::string pdfString(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        // Joins a two-byte UTF-8 character into its Latin-1 byte: for C3 A9, the low bits 03
        // shifted by six give C0, and C0 with 29 gives E9. Bytes of longer characters become a
        // question mark apiece, so a three-byte character prints three of them.
        if (c == 0xC2 || c == 0xC3) {
            if (i + 1 < utf8.size()) {
                c = static_cast<unsigned char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
            }
        } else if (c >= 0x80) {
            c = '?';
        }
        if (c == '\\' || c == '(' || c == ')') {
            out += '\\';
        }
        out += static_cast<char>(c);
    }
    return out;
}

// Fixed notation matters because PDF numbers have no exponent form.
std::string points(double value)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << value;
    return text.str();
}

// The page's drawing: title, labels and boxes, in PDF coordinates (from the bottom left).
std::string pageContent(const std::vector<const FormRow*>& rows)
{
    std::ostringstream content;
    content << "0 g 0.6 w\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FormRow& row = *rows[i];
        if (i == 0) {
            content << "BT /F1 11 Tf " << points(row.x) << ' ' << points(FormPageHeight - row.y) << " Td ("
                    << pdfString(row.label) << ") Tj ET\n";
            continue;
        }
        if (!row.hasBox) {
            continue;
        }
        // With y 100 and height 20 the label's baseline comes to 694, two points above the box's
        // top edge at 692, and the box is drawn up from its bottom edge at 672.
        if (!row.label.empty()) {
            content << "BT /F1 6.5 Tf " << points(row.x) << ' ' << points(FormPageHeight - row.y + 2) << " Td ("
                    << pdfString(row.label) << ") Tj ET\n";
        }
        content << points(row.x) << ' ' << points(FormPageHeight - row.y - row.height) << ' ' << points(row.width)
                << ' ' << points(row.height) << " re S\n";
    }
    return content.str();
}

// Gives corners rather than a size, lower left first: x 50, y 100, width 80 and height 20 become
// 50, 672, 130, 692, the same box that pageContent strokes.
QPDFObjectHandle rectangle(const FormRow& row)
{
    QPDFObjectHandle rect = QPDFObjectHandle::newArray();
    rect.appendItem(QPDFObjectHandle::newReal(row.x, 2));
    rect.appendItem(QPDFObjectHandle::newReal(FormPageHeight - row.y - row.height, 2));
    rect.appendItem(QPDFObjectHandle::newReal(row.x + row.width, 2));
    rect.appendItem(QPDFObjectHandle::newReal(FormPageHeight - row.y, 2));
    return rect;
}

} // namespace

std::vector<FormRow> formRows(const TextTable& printer)
{
    std::vector<FormRow> rows;
    for (std::size_t r = 0; r < printer.rowCount(); ++r) {
        FormRow row;
        row.formname = trim(printer.text(r, "formname"));
        row.formid = static_cast<int>(number(printer, r, "formid"));
        row.objectid = static_cast<int>(number(printer, r, "objectid"));
        row.fieldname = toUpper(trim(printer.text(r, "fieldname")));
        row.byte = trim(printer.text(r, "byte"));
        row.hasBox = printer.value(r, "width").has_value() && printer.value(r, "height").has_value();
        row.x = number(printer, r, "x");
        row.y = number(printer, r, "y");
        row.width = number(printer, r, "width");
        row.height = number(printer, r, "height");
        row.label = printer.text(r, "label");
        row.line = printer.lineOf(r);
        rows.push_back(std::move(row));
    }
    // Rows with equal objectid keep their text order, which matters since the first row of a page
    // is taken as its title.
    std::stable_sort(rows.begin(), rows.end(), [](const FormRow& a, const FormRow& b) { return a.objectid < b.objectid; });
    return rows;
}

std::vector<std::string> formMapProblems(const TextTable& printer, const std::vector<RecordField>& layout)
{
    std::vector<std::string> problems;
    std::map<std::string, int, NoCaseLess> widthOf;
    for (const RecordField& field : layout)
        widthOf[toUpper(trim(field.location))] = field.length;
    const std::vector<FormRow> rows = formRows(printer);
    std::map<std::string, int> formidOf;
    std::set<std::string> pagesWithTitle;
    std::set<std::string> fieldNames;
    std::map<std::string, std::vector<const FormRow*>> boxesOf;
    int dataEnds = 0;
    for (const FormRow& row : rows) {
        const std::string page = toLower(row.formname);
        if (page != "fullpage1" && page != "fullpage2" && page != "fullpage3") {
            problems.push_back(where(row) + ": the page " + row.formname + " is not fullpage1, fullpage2 or fullpage3");
            continue;
        }
        const auto [known, added] = formidOf.emplace(page, row.formid);
        if (!added && known->second != row.formid)
            problems.push_back(where(row) + ": the page " + row.formname + " has rows under two form ids");
        // The insert succeeds once per page, on its first row, so this is the test for the title;
        // a title skips the field checks below.
        if (pagesWithTitle.insert(page).second) {
            if (!equalsNoCase(row.fieldname, page))
                problems.push_back(where(row) + ": the first row of " + row.formname + " must name the page");
            continue;
        }
        if (row.fieldname == DataEnd) {
            ++dataEnds;
            if (page != "fullpage3")
                problems.push_back(where(row) + ": DATA_END belongs on page 3");
            continue;
        }
        int width = 0;
        if (row.fieldname == PatientIdentifier) {
            width = 10;
        } else if (const auto found = widthOf.find(row.fieldname); found != widthOf.end()) {
            width = found->second;
        } else {
            problems.push_back(where(row) + ": " + row.fieldname + " is neither a layout item nor a name of the form");
            continue;
        }
        if (!row.byte.empty()) {
            int position = 0;
            // The whole cell must be a number from 1 to the width: with a width of 10, the text 10
            // passes while 0, 11 and 3x are reported.
            const auto parsed = std::from_chars(row.byte.data(), row.byte.data() + row.byte.size(), position);
            if (parsed.ec != std::errc() || parsed.ptr != row.byte.data() + row.byte.size() || position < 1 ||
                position > width)
                problems.push_back(where(row) + ": byte " + row.byte + " lies outside the item's " +
                                   std::to_string(width) + " characters");
        }
        // Names are compared over the three pages together, because the form has one list of
        // fields. The same field name with byte 2 and with byte 3 makes two different names.
        if (!fieldNames.insert(row.formFieldName()).second)
            problems.push_back(where(row) + ": the form field " + row.formFieldName() + " is named twice");
        if (!row.hasBox || row.width <= 0 || row.height <= 0) {
            problems.push_back(where(row) + ": the field has no box");
            continue;
        }
        if (row.x < 0 || row.y < 0 || row.x + row.width > FormPageWidth || row.y + row.height > FormPageHeight)
            problems.push_back(where(row) + ": the box lies off its page");
        // Compares with the earlier boxes of this page, so an overlapping pair is reported once,
        // at the later row. The stored pointers hold because rows is not changed after it is
        // filled.
        for (const FormRow* other : boxesOf[page]) {
            if (overlap(row, *other))
                problems.push_back(where(row) + ": the box lies over the box of " + other->formFieldName());
        }
        boxesOf[page].push_back(&row);
    }
    // Only the three accepted names get into the set, so a size of 3 means that each page has at
    // least one row.
    if (pagesWithTitle.size() != 3)
        problems.push_back("printer.tsv: the form needs the pages fullpage1, fullpage2 and fullpage3");
    if (dataEnds != 1)
        problems.push_back("printer.tsv: the form needs one DATA_END row, on page 3");
    return problems;
}

void writeFieldMap(const Module& module, const std::filesystem::path& file)
{
    if (std::filesystem::exists(file))
        throw DataError(file, 0, "exists already; it is left as it is");
    platform::dao::Database db = platform::dao::CreateDatabase(file);
    for (const TableSpec& table : module.text.printer.spec.tables) {
        createTable(db, table);
        insertRows(db, table, module.text.printer.rows(table.name), ComputedValue());
    }
    db.Close();
}

void writeForm(const Module& module, const std::filesystem::path& file)
{
    const std::vector<FormRow> rows = formRows(module.text.printer.rows("printer"));
    QPDF pdf;
    pdf.emptyPDF();
    // One font object serves under two names: /F1 for the drawn labels and /Helv for the text
    // typed into fields.
    QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/F1", font);
    fonts.replaceKey("/Helv", font);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);

    QPDFObjectHandle fields = QPDFObjectHandle::newArray();
    QPDFPageDocumentHelper pages(pdf);
    for (const char* pageName : {"fullpage1", "fullpage2", "fullpage3"}) {
        std::vector<const FormRow*> pageRows;
        for (const FormRow& row : rows) {
            if (equalsNoCase(row.formname, pageName))
                pageRows.push_back(&row);
        }
        // The page size is written out here and must change together with FormPageWidth and
        // FormPageHeight, which the drawing and the checks use.
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [0 0 612 792] >>"));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, pageContent(pageRows)));
        QPDFObjectHandle annotations = QPDFObjectHandle::newArray();
        // Starts at 1 to pass over the title row; the DATA_END row gets no field either.
        for (std::size_t i = 1; i < pageRows.size(); ++i) {
            const FormRow& row = *pageRows[i];
            if (!row.hasBox || row.fieldname == DataEnd)
                continue;
            // Field and annotation are one object, so it has to be listed twice: in the page's
            // /Annots to be shown there, and in the form's /Fields to be part of the form.
            QPDFObjectHandle widget = pdf.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Annot /Subtype /Widget /FT /Tx /F 4 /Ff 0 /Q 0 >>"));
            widget.replaceKey("/T", QPDFObjectHandle::newString(row.formFieldName()));
            widget.replaceKey("/TU", QPDFObjectHandle::newUnicodeString(row.label.empty() ? row.formFieldName() : row.label));
            widget.replaceKey("/Rect", rectangle(row));
            widget.replaceKey("/DA", QPDFObjectHandle::newString(FieldAppearance));
            widget.replaceKey("/P", page);
            annotations.appendItem(widget);
            fields.appendItem(widget);
        }
        page.replaceKey("/Annots", annotations);
        pages.addPage(page, false);
    }
    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", fields);
    form.replaceKey("/DA", QPDFObjectHandle::newString(FieldAppearance));
    QPDFObjectHandle formResources = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle formFonts = QPDFObjectHandle::newDictionary();
    formFonts.replaceKey("/Helv", font);
    formResources.replaceKey("/Font", formFonts);
    form.replaceKey("/DR", formResources);
    // The widgets carry no appearance streams, so the viewer is asked to draw the field contents
    // itself.
    form.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
    pdf.getRoot().replaceKey("/AcroForm", pdf.makeIndirectObject(form));
    QPDFObjectHandle info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString("Tarvo Patient Assessment"));
    pdf.getTrailer().replaceKey("/Info", info);

    // The writer keeps the name and opens the file only when it writes.
    const std::string fileName = file.string();
    QPDFWriter writer(pdf, fileName.c_str());
    // Derives the file's ID from its contents instead of the time, without which two builds from
    // the same rows would differ.
    writer.setDeterministicID(true);
    writer.write();
}

} // namespace databuild
