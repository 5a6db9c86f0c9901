// The form and its field map as the build makes them: every field row of printer.mdb is one text
// field of TARVOFORM.PDF with the name the FDF file gives it, on the row's page; and the build
// refuses a map row that names no item, a byte past the item, a name twice or a box off its page
// or over another.

#include "GeneratedFiles.h"

#include "data/tool/DataBuild.h"
#include "data/tool/FormMap.h"
#include "data/tool/ModuleLayout.h"
#include "data/tool/TextTable.h"

#include "platform/dao/dao.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

namespace {

namespace dao = platform::dao;
namespace fs = std::filesystem;

// The module is loaded on the first call and shared by the later tests as a const reference, so no
// test can change it for another.
const databuild::Module& module()
{
    static const databuild::Module m = databuild::loadModule(QUILLET_DATA_SOURCE);
    return m;
}

// Two maps from field name to page are built, one from the rows of printer.mdb and one from the
// PDF, and compared whole at the end. The form goes to a scratch folder, while printer.mdb comes
// from the shared application folder; both are built from the same source data.
TEST(FormPdf, EveryMapRowIsOneFieldOfItsNameOnItsPage)
{
    const fs::path folder = datatest::scratchFolder("form");
    databuild::buildForm(module(), folder);

    std::map<std::string, int> expected; // form field name -> page number
    int dataEnds = 0;
    dao::Database map = dao::OpenDatabase(datatest::appFolder() / "printer.mdb", false, true);
    for (int page = 1; page <= 3; ++page) {
        // Ordering by objectid puts the page's own row first. That row carries the form name, such
        // as fullpage2, and is no field, so the loop below starts with MoveNext to step over it.
        dao::Recordset rows = map.OpenRecordset("SELECT * FROM printer WHERE formid = ? ORDER BY objectid",
                                                dao::dbOpenSnapshot, {dao::Variant(page)});
        ASSERT_FALSE(rows.EOF_());
        EXPECT_EQ(rows.Fields("formname").Value().toString(), "fullpage" + std::to_string(page));
        for (rows.MoveNext(); !rows.EOF_(); rows.MoveNext()) {
            const std::string name = rows.Fields("fieldname").Value().toString();
            const std::string byte = rows.Fields("byte").Value().toString();
            // DATA_END is a row of the map that gives no form field. It is counted and left out of
            // the expected names, and must occur once, on page 3.
            if (name == "DATA_END") {
                ++dataEnds;
                EXPECT_EQ(page, 3);
                continue;
            }
            // A row without a byte keeps its plain name, while item 6 with byte 1 becomes 6_SS1.
            // emplace reports false for a name already in the map, even one on another page, so a
            // repeated name fails here instead of being dropped.
            EXPECT_TRUE(expected.emplace(byte.empty() ? name : name + "_SS" + byte, page).second);
        }
    }
    map.Close();
    EXPECT_EQ(dataEnds, 1);
    EXPECT_EQ(expected.at("5B"), 1);
    EXPECT_EQ(expected.at("5A"), 1);
    for (int box = 1; box <= 8; ++box) {
        EXPECT_EQ(expected.count("6_SS" + std::to_string(box)), 1U) << "the birth date as eight boxes";
    }
    EXPECT_EQ(expected.count("9A"), 1U);
    // count gives 0 for an absent name, so the sum is 0 only when all three are missing from the
    // map.
    EXPECT_EQ(expected.count("FILLER_END") + expected.count("OSTREL_OTHR1") + expected.count("LN_FD"), 0U);

    QPDF pdf;
    pdf.processFile((folder / "TARVOFORM.PDF").string().c_str());
    QPDFAcroFormDocumentHelper form(pdf);
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(pages.size(), 3U);
    std::map<std::string, int> found;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        // A media box lists left, bottom, right and top in points, so entries 2 and 3 are the
        // width and height of a Letter page when the box starts at 0, 0.
        auto mediaBox = pages[page].getObjectHandle().getKey("/MediaBox").getArrayAsVector();
        EXPECT_EQ(mediaBox.at(2).getNumericValue(), 612);
        EXPECT_EQ(mediaBox.at(3).getNumericValue(), 792);
        for (QPDFFormFieldObjectHelper& field : form.getFormFieldsForPage(pages[page])) {
            EXPECT_EQ(field.getFieldType(), "/Tx");
            // The page index counts from 0 and the map's formid from 1, hence the added 1.
            EXPECT_TRUE(found.emplace(field.getFullyQualifiedName(), static_cast<int>(page) + 1).second);
        }
    }
    // Equality of the maps works both ways: a row without a field, a field without a row and a
    // field on the wrong page all fail.
    EXPECT_EQ(found, expected);
}

TEST(FormPdf, TheFormIsTheSameForTheSameRows)
{
    const fs::path one = datatest::scratchFolder("form-one");
    const fs::path two = datatest::scratchFolder("form-two");
    databuild::buildForm(module(), one);
    databuild::buildForm(module(), two);
    EXPECT_EQ(fs::file_size(one / "TARVOFORM.PDF"), fs::file_size(two / "TARVOFORM.PDF"));
    std::ifstream a(one / "TARVOFORM.PDF", std::ios::binary), b(two / "TARVOFORM.PDF", std::ios::binary);
    // This form of equal stops at the end of the first file, so the size check above is needed to
    // notice a longer second file.
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b)));
}

TEST(FormPdf, TheBuildRefusesABadRow)
{
    const databuild::TextTable& shipped = module().text.printer.rows("printer");
    const std::vector<databuild::RecordField> layout = databuild::recordLayout(module().text.dictionary, "KESH_d100");
    // The shipped rows must pass first, so that a problem found below comes from the case's own
    // change.
    ASSERT_TRUE(databuild::formMapProblems(shipped, layout).empty());

    using Cells = std::vector<databuild::Cell>;
    // Each case adds one row to the shipped ones. For the box off its page, 600 + 20 = 620 passes
    // the page width of 612, while 770 + 14 = 784 stays within the height of 792.
    struct Case {
        const char* what;
        Cells row; // formname formid objectid fieldname byte x y width height label
        const char* problem;
    } cases[] = {
        {"no item", {"fullpage1", "1", "900", "NOSUCH", {}, "300", "770", "20", "14", {}},
         "NOSUCH is neither a layout item nor a name of the form"},
        {"byte past the item", {"fullpage1", "1", "900", "8", "2", "300", "770", "20", "14", {}},
         "byte 2 lies outside the item's 1 characters"},
        {"named twice", {"fullpage1", "1", "900", "5A", {}, "300", "770", "20", "14", {}},
         "the form field 5A is named twice"},
        {"off its page", {"fullpage2", "2", "900", "CMG", {}, "600", "770", "20", "14", {}},
         "the box lies off its page"},
        {"over another", {"fullpage3", "3", "900", "CMG", {}, "36", "79", "20", "14", {}},
         "the box lies over the box of"},
        {"a page of its own", {"fullpage4", "4", "900", "CMG", {}, "36", "79", "20", "14", {}},
         "is not fullpage1, fullpage2 or fullpage3"},
    };
    for (const Case& c : cases) {
        databuild::TextTable table(shipped.name(), shipped.columns());
        for (std::size_t r = 0; r < shipped.rowCount(); ++r) {
            // The shipped CMG row is left out so that an added CMG row does not also count as a
            // name used twice. The overlap case keeps it, as its box has to meet the shipped
            // boxes.
            if (std::string(c.what) == "over another" || shipped.text(r, "fieldname") != "CMG") {
                table.addRow(shipped.row(r), shipped.lineOf(r));
            }
        }
        table.addRow(c.row, 999);
        const std::vector<std::string> problems = databuild::formMapProblems(table, layout);
        // The message after the search reads problems.front(), so an empty list has to end the
        // test here.
        ASSERT_FALSE(problems.empty()) << c.what;
        bool named = false;
        for (const std::string& problem : problems) {
            // One bad row may raise several problems, so the expected text may stand in any of
            // them, not just the first.
            named = named || problem.find(c.problem) != std::string::npos;
        }
        EXPECT_TRUE(named) << c.what << ": " << problems.front();
    }
}

} // namespace
