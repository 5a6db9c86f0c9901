// The FDF file, byte for byte, over a fixture field map and layout: every value rule, one-character
// fields, DATA_END, the patient identifier, Latin-1 and "\"; failures of a field; the form copy.

#include "PrintingFixture.h"

#include "reporting/tarvoprint/PrintState.h"
#include "reporting/tarvoprint/basTARVOprint.h"

#include "platform/dao/dao.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

namespace printingtest {
namespace {

namespace dao = platform::dao;
namespace fs = std::filesystem;
using printing::PageField;

// Each test starts from the same print state, which the whole program shares: a small layout whose
// values each meet a rule, and three pages of fields. Tests that need other fields replace them in
// that state before they write.
class FdfFileTest : public ::testing::Test {
protected:
    FdfFileTest()
    {
        printing::resetPrintState();
        printing::PrintState& state = printing::printState();
        // A row gives name, type, width, value and a format text. The same value under two formats
        // shows the rule: 05 with "codes" is written as 5, with "LeadZero codes" as 05.
        state.layout = layoutOf({
            {"CL1", "CHECKLIST", 1, "1", ""},         {"CL0", "CHECKLIST", 1, "0", ""},
            {"CD", "CODE", 2, "05", "codes"},          {"CDZ", "CODE", 2, "05", "LeadZero codes"},
            {"CDD", "CODE", 3, "0-5", ""},             {"CDI", "CODE", 9, "007", "Impairment group"},
            {"CDB", "CODE", 3, "0 7", ""},             {"BY", "TEXT", 4, "ABCD", ""},
            {"CNT", "COUNT", 3, "012", ""},            {"CNTB", "COUNT", 2, "", ""},
            {"CNTX", "COUNT", 3, "A1", ""},            {"PAR", "TEXT", 10, "A(B)C", ""},
            {"AMP", "TEXT", 4, "&&&&", ""},            {"STAR", "TEXT", 4, "****", ""},
            {"LAT", "TEXT", 6, "Zo\xC3\xAB\xE2\x82\xAC", ""}, {"BS", "TEXT", 5, "A\\B", ""},
        });
        printing::init_form_page_names();
        state.pages[0].fields = {{"CL1", ""}, {"CL0", ""}, {"CD", ""},  {"CDZ", ""},
                                 {"CDD", ""}, {"CDI", ""}, {"CDB", ""}, {"5B", ""}};
        // The second member picks one character of the value: BY with 3 takes C from ABCD and is
        // written as BY_SS3. DATA_END is listed here but has no entry in the expected file.
        state.pages[1].fields = {{"BY", "3"}, {"CNT", ""}, {"CNTB", ""}, {"CNTX", ""},
                                 {"DATA_END", ""}, {"PAR", ""}, {"AMP", ""}, {"STAR", ""}};
        state.pages[2].fields = {{"LAT", ""}, {"BS", ""}};
    }

    // Hands back the text even when the write reports failure, since EXPECT does not stop the
    // test; a caller can then look at a half-written file.
    static std::string fdfOf(const std::string& caseid, bool gomdb, bool expectComplete = true)
    {
        std::ostringstream out;
        EXPECT_EQ(printing::write_fdf_file(AllPages, caseid, gomdb, out, "TARVOFORM.PDF"), expectComplete);
        return out.str();
    }

    static constexpr const char* AllPages = "fullpage1;fullpage2;fullpage3;";
    // Begins with its own blank, so a last field, which ends in a blank too, is followed by two
    // before the bracket.
    static constexpr const char* Tail = " ] /F (TARVOFORM.PDF) >>\r\n>>\r\nendobj\r\ntrailer\r\n<<\r\n/Root 1 0 R\r\n\r\n\r\n>>\r\n%%EOF\r\n";
    static constexpr const char* Head = "%FDF-1.2\r\n1 0 obj\r\n<<\r\n/FDF << /Fields [ ";
};

TEST_F(FdfFileTest, WritesEveryValueRuleByteForByte)
{
    // The width counts a backslash once: A\B in width 5 gets two blanks, and the backslash is
    // doubled on top of that. Round brackets become blanks, the euro sign, which Latin-1 lacks,
    // becomes a question mark, and values made up of & or * alone shrink to one blank.
    const std::string expected = std::string(Head) +
                                 "<< /T (CL1)/V (x) >> << /T (CL0)/V ( ) >> << /T (CD)/V (5) >> "
                                 "<< /T (CDZ)/V (05) >> << /T (CDD)/V (0-5) >> << /T (CDI)/V (007      ) >> "
                                 "<< /T (CDB)/V (7) >> << /T (5B)/V () >> "
                                 "<< /T (BY_SS3)/V (C) >> << /T (CNT)/V (12) >> << /T (CNTB)/V (  ) >> "
                                 "<< /T (CNTX)/V (0) >> << /T (PAR)/V (A B C     ) >> << /T (AMP)/V ( ) >> "
                                 "<< /T (STAR)/V ( ) >> "
                                 "<< /T (LAT)/V (Zo\xEB?  ) >> << /T (BS)/V (A\\\\B  ) >> " +
                                 Tail;
    EXPECT_EQ(fdfOf("", false), expected);
}

TEST_F(FdfFileTest, PagesWithoutEntriesAndPagesNotListed)
{
    printing::PrintState& state = printing::printState();
    for (auto& page : state.pages) {
        page.fields.clear();
    }
    EXPECT_EQ(fdfOf("", false), std::string(Head) + Tail);

    // The entry belongs to fullpage2, which the call below leaves out, so it must not reach the
    // file. The call is made directly because fdfOf passes all three pages.
    state.pages[1].fields = {{"CD", ""}};
    std::ostringstream out;
    ASSERT_TRUE(printing::write_fdf_file("fullpage1;fullpage3;", "", false, out, "TARVOFORM.PDF"));
    EXPECT_EQ(out.str(), std::string(Head) + Tail);
}

TEST_F(FdfFileTest, PatientIdentifierComesFromTheDataDatabase)
{
    testsupport::TempFolder folder;
    const fs::path store = folder / "KESH.MDB";
    {
        dao::Database db = dao::CreateDatabase(store);
        db.Execute("CREATE TABLE KESH (qid TEXT, kesh5b TEXT)");
        // Outer blanks are cut before brackets turn into blanks, so " PID(7) " ends as "PID 7 "
        // with its last blank kept. The other order would give "PID 7".
        db.Execute("INSERT INTO KESH VALUES (?, ?)", {dao::Variant("12-00001"), dao::Variant(" PID(7) ")});
        // An apostrophe would end a quoted SQL text early, so the lookup has to carry this key
        // through whole.
        db.Execute("INSERT INTO KESH VALUES (?, ?)", {dao::Variant("O'Neil"), dao::Variant("QUOTE")});
        db.Close();
    }
    printing::PrintState& state = printing::printState();
    state.dataDb = dao::OpenDatabase(store);
    state.dataDbOpen = true;
    for (auto& page : state.pages) {
        page.fields.clear();
    }
    state.pages[0].fields = {{"5B", ""}};
    EXPECT_EQ(fdfOf("12-00001", true), std::string(Head) + "<< /T (5B)/V (PID 7 ) >> " + Tail);
    EXPECT_EQ(fdfOf("O'Neil", true), std::string(Head) + "<< /T (5B)/V (QUOTE) >> " + Tail);
    // The database is still open here and has the row; with the flag off the field stays empty all
    // the same.
    EXPECT_EQ(fdfOf("12-00001", false), std::string(Head) + "<< /T (5B)/V () >> " + Tail);
    state.dataDb.Close();
    state.dataDbOpen = false;
}

TEST_F(FdfFileTest, AFieldThatCannotBeWorkedOutEndsThePageWithItsMessage)
{
    struct Case {
        PageField field;
        const char* message;
    } cases[] = {
        {{"NOSUCH", ""}, "The form field NOSUCH is no item of the record layout."},
        {{"BY", "x"}, "The form field BY names the character position x, which is not a number."},
    };
    for (const Case& c : cases) {
        // The bad field stands between two good ones: CNT must already be in the text when the
        // page breaks off, and the closing part must be missing.
        printing::printState().pages[1].fields = {{"CNT", ""}, c.field, {"AMP", ""}};
        platform::ui::Responder boxes;
        boxes.answer(platform::ui::Answer::Ok);
        const std::string written = fdfOf("", false, false);
        ASSERT_EQ(boxes.shown().size(), 1U);
        EXPECT_EQ(boxes.shown()[0].text, c.message);
        EXPECT_EQ(written.find(" ] /F"), std::string::npos) << "the file stops at the failed page";
        EXPECT_NE(written.find("<< /T (CNT)/V (12) >> "), std::string::npos);
    }
}

TEST_F(FdfFileTest, FormCopyFollowsTheFileTime)
{
    testsupport::TempFolder folder;
    const fs::path source = folder / "app.pdf";
    const fs::path target = folder / "print.pdf";
    writeFile(source, "form one");
    printing::refreshFormCopy(source.string(), target.string());
    EXPECT_EQ(readFile(target), "form one");
    EXPECT_EQ(fs::last_write_time(target), fs::last_write_time(source));

    // Same time: left as it is, whatever it holds.
    writeFile(target, "kept copy");
    // Writing the target gave it a new time, so the source's time has to be put back after the
    // write for the two to count as equal.
    fs::last_write_time(target, fs::last_write_time(source));
    printing::refreshFormCopy(source.string(), target.string());
    EXPECT_EQ(readFile(target), "kept copy");

    // Another time: replaced, and the copy takes the source's time.
    fs::last_write_time(target, fs::last_write_time(source) - std::chrono::hours(2));
    printing::refreshFormCopy(source.string(), target.string());
    EXPECT_EQ(readFile(target), "form one");
    EXPECT_EQ(fs::last_write_time(target), fs::last_write_time(source));
    EXPECT_FALSE(fs::exists(folder / "print.pdf.part"));
}

} // namespace
} // namespace printingtest
