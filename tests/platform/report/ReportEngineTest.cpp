/*
 * Lays out a sample report with a known number of rows and checks the pages, then passes the
 * laid-out document to the exporters and reads their files back as text. The layout tests build
 * their own report and look at the placed controls through texts(). The export tests share a
 * fixture that holds a finished document, so they depend on the page breaks that the layout tests
 * pin down: 200 rows give 4 pages. Page indexes in the document start at 0, while the printed page
 * numbers start at 1.
 */
#include "SampleReport.h"

#include "platform/report/Document.h"
#include "platform/report/Export.h"
#include "platform/report/Painting.h"
#include "tests/support/ApplicationEnvironment.h"
#include "tests/support/PdfText.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFontInfo>

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace platform::report {
namespace {

using testing::SampleReport;

// Initialising this variable makes the call before main runs, early enough for the environment to
// be set up ahead of the first test. Nothing reads the pointer.
[[maybe_unused]] ::testing::Environment* const environment = testsupport::addApplicationEnvironment();

// Takes the first line of the controls in one band, in the order in which the page holds them. A
// control without lines is left out, but one whose first line is empty still gives an empty
// string.
std::vector<std::string> texts(const Page& page, BandKind band)
{
    std::vector<std::string> found;
    for (const PlacedControl& control : page.controls) {
        if (control.band == band && !control.lines.empty()) {
            found.push_back(control.lines.front());
        }
    }
    return found;
}

std::string fileText(const std::filesystem::path& path)
{
    // Binary mode keeps carriage returns and form feeds as they were written, which the export
    // tests count.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Counts matches that do not overlap. The search moves on by the length of what, so that text must
// not be empty.
std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++found;
    }
    return found;
}

TEST(ReportEngineLayout, BreaksRowsOverPagesWithOneHeaderAndFooterEachAndPageOfCount)
{
    SampleReport report(SampleReport::numberedRows(200));
    const Document document = layout(report);

    ASSERT_EQ(document.pages.size(), 4U); // 61 rows of 195 twips fit under the header and above the footer
    EXPECT_EQ(document.detailRows, 200);
    // Runs on across the pages, so a row lost, repeated or swapped at a page break shows up as a
    // wrong number.
    int row = 0;
    for (std::size_t index = 0; index < document.pages.size(); ++index) {
        const Page& page = document.pages[index];
        EXPECT_THAT(texts(page, BandKind::PageHeader), ::testing::ElementsAre("Sample Title"));
        EXPECT_THAT(texts(page, BandKind::PageFooter),
                    ::testing::ElementsAre("Page", std::to_string(index + 1), "of", "4"));
        for (const std::string& text : texts(page, BandKind::Detail)) {
            if (text.rfind("Row ", 0) == 0) {
                EXPECT_EQ(text, "Row " + std::to_string(++row));
            }
        }
        // Positions are measured from the top edge of the paper, so the margins bound them
        // directly.
        for (const PlacedControl& control : page.controls) {
            EXPECT_GE(control.top, document.page.topMargin);
            EXPECT_LE(control.top + control.height, document.page.paperHeight - document.page.bottomMargin);
        }
    }
    EXPECT_EQ(row, 200);
    // Three full pages take 183 rows, which leaves 17 for the last. Empty texts are dropped so
    // that only printed rows count.
    const auto lastPage = texts(document.pages[3], BandKind::Detail);
    EXPECT_EQ(std::count_if(lastPage.begin(), lastPage.end(), [](const std::string& text) { return !text.empty(); }),
              200 - 3 * 61);
}

TEST(ReportEngineLayout, AReportWithoutRowsHasOnePageWithHeaderAndFooter)
{
    // With no rows formatDetail returns false on its first call, yet a page is still expected.
    SampleReport report({});
    const Document document = layout(report);
    ASSERT_EQ(document.pages.size(), 1U);
    EXPECT_THAT(texts(document.pages[0], BandKind::Detail), ::testing::IsEmpty());
    EXPECT_THAT(texts(document.pages[0], BandKind::PageFooter), ::testing::ElementsAre("Page", "1", "of", "1"));
}

TEST(ReportEngineLayout, ContentsEntriesPointAtTheirPages)
{
    // The marked rows are indexes from 0. With 61 rows to a page, index 61 is the first row of the
    // second page, and index 129 falls on the third, which starts at 122.
    SampleReport report(SampleReport::numberedRows(130), {0, 61, 129});
    const Document document = layout(report);
    ASSERT_EQ(document.contents.size(), 3U);
    EXPECT_EQ(document.contents[0].text, "Row 1");
    EXPECT_EQ(document.contents[0].page, 0);
    EXPECT_EQ(document.contents[1].text, "Row 62");
    EXPECT_EQ(document.contents[1].page, 1);
    EXPECT_EQ(document.contents[2].page, 2);
}

TEST(ReportEngineLayout, HiddenControlsDoNotPrintAndLineBreaksGrowTheRow)
{
    // The line break at the end of the first text must not add a third, empty line.
    SampleReport report({"first\r\nsecond\r\n", "third"});
    // Must come before layout(). It leaves one printed detail control per row, so two rows give
    // two fields.
    report.control("CheckBox1").visible = false;
    const Document document = layout(report);
    const Page& page = document.pages.at(0);
    std::vector<const PlacedControl*> fields;
    for (const PlacedControl& control : page.controls) {
        EXPECT_NE(control.kind, ControlKind::CheckBox);
        if (control.band == BandKind::Detail) {
            fields.push_back(&control);
        }
    }
    ASSERT_EQ(fields.size(), 2U);
    EXPECT_THAT(fields[0]->lines, ::testing::ElementsAre("first", "second"));
    // The grown field is taller than the designed row of 195, so it decides where the next row
    // starts.
    EXPECT_DOUBLE_EQ(fields[1]->top - fields[0]->top, 360); // two lines of 180
}

TEST(ReportEngineFonts, ClassicFacesMapToMetricCompatibleOnes)
{
    // QFontInfo reports the font that was really matched, not the one asked for, so these checks
    // need the Liberation fonts installed.
    EXPECT_EQ(QFontInfo(mapFont({"Courier New", 9, false})).family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(QFontInfo(mapFont({"Arial", 8, false})).family(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(QFontInfo(mapFont({"Courier New", 9, false})).fixedPitch());
    const QFont bold = mapFont({"MS Sans Serif", 12, true});
    EXPECT_TRUE(bold.bold());
    EXPECT_EQ(bold.pixelSize(), 240); // twelve points in twips
}

// Members are initialised in the order of declaration, so report must stay above document, which
// is laid out from it. GoogleTest makes a new fixture for each test, and so the report's row
// counter starts at 0 again.
class ReportEngineExport : public ::testing::Test {
protected:
    testsupport::TempFolder folder;
    SampleReport report{SampleReport::numberedRows(200), {0}};
    Document document = layout(report);
};

TEST_F(ReportEngineExport, PdfKeepsTheTextsOfEveryPage)
{
    const auto path = (folder / "report.pdf").string();
    ASSERT_TRUE(exportPdf(document, path));
    const std::string text = testsupport::pdfText(path);
    // The extracted text ends a page with a form feed, so four are expected here, against three in
    // the text export, which puts them between pages.
    EXPECT_EQ(count(text, "\f"), 4U);
    EXPECT_EQ(count(text, "Sample Title"), 4U);
    for (int page = 1; page <= 4; ++page) {
        // The words are separate controls, so the number of spaces between them in the extracted
        // text is left open.
        EXPECT_TRUE(std::regex_search(text, std::regex("Page +" + std::to_string(page) + " +of +4"))) << page;
    }
    EXPECT_THAT(text, ::testing::HasSubstr("Row 200"));
    // The line end keeps Row 10 or Row 100 from matching.
    EXPECT_THAT(text, ::testing::HasSubstr("Row 1\n"));
}

TEST_F(ReportEngineExport, TextHasCrLfLinesAndAFormFeedBetweenPages)
{
    const auto path = folder / "report.txt";
    ASSERT_TRUE(exportText(document, path.string()));
    const std::string text = fileText(path);
    EXPECT_EQ(count(text, "\f"), 3U);
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(count(text, "\n"), count(text, "\r\n"));
    EXPECT_THAT(text, ::testing::StartsWith("Sample Title\r\n   Row 1"));
    EXPECT_THAT(text, ::testing::HasSubstr("Row 2"));
    EXPECT_THAT(text, ::testing::HasSubstr("Page 1  of 4\r\n\f"));
    // The sample checks the rows with an even index, which is half of the 200.
    EXPECT_EQ(count(text, "[X]"), 100U);
    EXPECT_EQ(count(text, "Row "), 200U);
}

TEST_F(ReportEngineExport, RtfHoldsTheRowsInTheirFontsWithAPageBreakPerPage)
{
    const auto path = folder / "report.rtf";
    ASSERT_TRUE(exportRtf(document, path.string()));
    const std::string rtf = fileText(path);
    EXPECT_THAT(rtf, ::testing::StartsWith("{\\rtf1"));
    EXPECT_THAT(rtf, ::testing::HasSubstr("Courier New;"));
    // RTF measures in twips, 1440 to the inch: the paper is 8.5 by 11 inches with a left margin of
    // one inch.
    EXPECT_THAT(rtf, ::testing::HasSubstr("\\paperw12240\\paperh15840\\margl1440"));
    EXPECT_EQ(count(rtf, "\\page\r\n"), 3U);
    EXPECT_EQ(count(rtf, "Row "), 200U);
    // RTF gives font sizes in half points, so the 12 point title is written as 24.
    EXPECT_THAT(rtf, ::testing::HasSubstr("\\fs24\\b Sample Title}"));
}

// Returns an empty string if the archive does not open or lacks the entry, so the caller's
// expectations fail on the missing text.
std::string zipEntry(const std::string& archive, const char* entry)
{
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (zip == nullptr) {
        return {};
    }
    std::string text;
    if (zip_file_t* file = zip_fopen(zip, entry, 0)) {
        char buffer[4096];
        zip_int64_t read = 0;
        // zip_fread gives 0 at the end and a negative number on an error. Both end the loop and
        // keep what was read so far.
        while ((read = zip_fread(file, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(read));
        }
        zip_fclose(file);
    }
    zip_close(zip);
    return text;
}

TEST_F(ReportEngineExport, SpreadsheetHasARowPerDetailRow)
{
    const auto path = (folder / "report.xlsx").string();
    ASSERT_TRUE(exportSpreadsheet(document, path));
    const std::string sheet = zipEntry(path, "xl/worksheets/sheet1.xml");
    const std::string strings = zipEntry(path, "xl/sharedStrings.xml");
    EXPECT_EQ(count(sheet, "<row "), 200U);
    EXPECT_THAT(strings, ::testing::HasSubstr("<t>Row 1</t>"));
    EXPECT_THAT(strings, ::testing::HasSubstr("<t>Row 200</t>"));
    // Page header texts stay out of the sheet, which holds detail rows alone.
    EXPECT_THAT(strings, ::testing::Not(::testing::HasSubstr("Sample Title")));
}

TEST_F(ReportEngineExport, AnExportIntoAMissingFolderFailsAndLeavesNoFile)
{
    // The parent folder does not exist, so opening the target has to fail whatever the format. The
    // number in the message tells which format broke the rule.
    for (ExportFormat format : {ExportFormat::Pdf, ExportFormat::Rtf, ExportFormat::Text, ExportFormat::Spreadsheet}) {
        const auto path = folder / "missing" / "report.out";
        EXPECT_FALSE(exportDocument(format, document, path.string())) << static_cast<int>(format);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

} // namespace
} // namespace platform::report
