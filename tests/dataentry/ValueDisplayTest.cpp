/*
 * Checks how stored answers become display text, and the lookup, replacement, width and enabling
 * helpers behind that. The fixture builds small databases in a temporary folder and points the
 * shared data-entry state at them, so the code under test finds its files through that state and
 * it has to be reset around each test. Display cases run through one helper, which stores a field
 * definition as a row, seeks to it and formats a value against it. The remaining tests call their
 * functions directly with literal input, apart from the indent tests, which first build a small
 * screen of fields.
 */
#include "../dictionary/KeshModule.h"
#include "../dictionary/TestDatabases.h"

#include "dataentry/ValueDisplay.h"
#include "dataentry/share_dataentry.h"

#include "dictionary/ModuleVariable.h"
#include "dictionary/clsSuperObject.h"

#include "platform/dao/dao.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>

using namespace dataentry;
namespace dao = platform::dao;
using dictionarytest::Column;
using platform::automation::Collection;
using platform::automation::Variant;
using platform::ui::Answer;
using platform::ui::Responder;

namespace {

// A table of text columns (edittype a number) with one index on the columns named.
dao::TableDef tableOf(const std::string& name, const std::vector<std::string>& columns, const std::string& index,
                      const std::vector<std::string>& indexColumns)
{
    dao::TableDef def;
    def.name = name;
    for (const std::string& column : columns) {
        dao::FieldDef field;
        field.name = column;
        // The edit type is stored as a number because show() inserts it as an int; the other
        // columns hold text.
        field.type = column == "edittype" ? dao::FieldType::Integer : dao::FieldType::Text;
        def.fields.push_back(field);
    }
    dao::IndexDef key;
    // Seeks select the index by this name, so it must match the index name that a test passes to
    // Seek_Field_Value.
    key.name = index;
    for (const std::string& column : indexColumns) {
        key.fields.push_back({column, false});
    }
    def.indexes.push_back(key);
    return def;
}

// A MASTER table with one row per display case, and an option file beside the dictionary.
class DisplayOfValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The state is shared by the whole process, so it is cleared here before it is filled and
        // again in TearDown, which keeps one test's paths out of the next.
        resetDataEntryState();
        auto& s = dataEntryState();
        // The trailing slash matters: file names such as ICD9.MDB are appended to this path
        // directly.
        s.SessionAppPath = folder.path("app/");
        std::filesystem::create_directories(s.SessionAppPath);
        s.goptions->path_diction = folder.path("DICT.MDB");
        // The medication folder is named but not created, so code lookups fall back to the
        // application folder until a test creates it.
        s.goptions->path_meds = folder.path("meds/");
        // With this character an answer of "X" means unable to determine, which is why the option
        // file case "X;" shows UTD.
        s.goptions->UTDCharacter = "X";
        db = dictionarytest::createDatabase(folder.path("DICT.MDB"));
        db.CreateTable(tableOf("MASTER", {"fieldname", "fielddata", "fieldvalue", "edittype"}, "fieldname", {"fieldname"}));
        // The ICD-9 database of the application folder.
        dao::Database icd9 = dictionarytest::createDatabase(s.SessionAppPath + "ICD9.MDB");
        for (const char* table : {"ICD9DIAG", "ICD9PROC"}) {
            icd9.CreateTable(tableOf(table, {"code", "desc"}, "code", {"code"}));
        }
        // Codes are stored without the dot: "123.45" is looked up as "12345" but displayed as
        // entered.
        dictionarytest::insertRow(icd9, "ICD9DIAG", {{"code", "12345"}, {"desc", "Some diagnosis"}});
        dictionarytest::insertRow(icd9, "ICD9PROC", {{"code", "8801"}, {"desc", "Some procedure"}});
        // An option file in the dictionary's folder.
        dao::Database options = dictionarytest::createDatabase(folder.path("OPTS.MDB"));
        options.CreateTable(tableOf("LIST", {"code", "shown"}, "code", {"code"}));
        dictionarytest::insertRow(options, "LIST", {{"code", "A"}, {"shown", "Apple"}});
        dictionarytest::insertRow(options, "LIST", {{"code", "B"}, {"shown", "Banana"}});
    }
    void TearDown() override { resetDataEntryState(); }

    std::string show(int edittype, const std::string& fielddata, const std::string& fieldvalue, std::string value,
                     std::int16_t indent = 2)
    {
        // Rows stay in MASTER for the whole test, so each call takes a fresh name (F1, F2 and so
        // on) and the seek can only find the row just inserted.
        const std::string name = "F" + std::to_string(++rows);
        dictionarytest::insertRow(db, "MASTER",
                                  {{"fieldname", name}, {"edittype", edittype}, {"fielddata", fielddata},
                                   {"fieldvalue", fieldvalue}});
        dao::Recordset master = db.OpenRecordset("MASTER", dao::dbOpenTable);
        // The seek also leaves the recordset on the new row, and the formatter reads the field's
        // definition from that current row. Without it the value would be formatted by whichever
        // row happened to be current.
        EXPECT_EQ(Seek_Field_Value(master, "fieldname", "fieldname", "=", name).toString(), name);
        // With indent 2, a one-line value becomes two spaces, the value and the closing "|". In
        // lists, "> " leads the later lines and the closing mark is absent.
        return Format_Field_Value(master, value, indent, "title", "> ", Variant("|")).toString();
    }

    // Members are destroyed in reverse order, so the database handle goes before the folder that
    // holds its file.
    dictionarytest::TempFolder folder;
    dao::Database db;
    int rows = 0;
};

} // namespace

TEST_F(DisplayOfValues, ValuesByEditType)
{
    struct Case {
        const char* name;
        int edittype;
        const char* fielddata;
        const char* fieldvalue;
        const char* value;
        const char* shown;
    };
    // In a check list the first position stands for the last option and the others are shifted by
    // one: "1000" gives None, while "0101" gives One and Three. The "> " follows the option's
    // place rather than the printed order, so "0011" starts with it although Two is the first line
    // shown. An option file code without a row, such as Z, is shown as itself. In a picture value
    // the text from "!!!" up to the next "<<<" is dropped, or up to the end if none follows.
    const Case cases[] = {
        {"one choice by its code", 1, "Yes;No;", "1;0;", " 0 ", "  No|"},
        {"one choice without a match", 1, "Yes;No;", "1;0;", "7", "  |"},
        {"one choice ignores case", 1, "Alpha;Beta;", "a;b;", "B", "  Beta|"},
        {"check list first position", 2, "One;Two;Three;None;", "", "1000", "  None"},
        {"check list positions", 2, "One;Two;Three;None;", "", "0101", "  One\r\n>   Three\r\n"},
        {"check list later positions only", 2, "One;Two;Three;None;", "", "0011", ">   Two\r\n>   Three\r\n"},
        {"icd-9 code", 6, "D;", "", " 123.45 ", "  123.45 (Some diagnosis)|"},
        {"icd-9 procedure", 6, "P;", "", "88.01", "  88.01 (Some procedure)|"},
        {"icd-9 unknown code", 6, "D;", "", "999", "  999 ()|"},
        {"several parts", 31, "Feet;Inches;", "", "5;11;", "  Feet=5\r\n>   Inches=11\r\n"},
        {"option file", 39, "OPTS.MDB;LIST;shown;code;", "", "B;Z;", "  Banana\r\n>   Z\r\n"},
        {"option file unable to determine", 39, "OPTS.MDB;LIST;shown;code;", "", "X;", "  UTD"},
        {"import text without indent", 30, "", "", " text ", "text|"},
        {"code list without indent", 34, "", "", "250.0", "250.0|"},
        {"text per option", 35, "", "", "a<<<b", "a<<<b|"},
        {"picture", 33, "Front;Back;", "", "x!!!drop<<<y", "  x\r\n<<<y Back|"},
        {"picture cut at an open mark", 33, "Front;Back;", "", "x!!!drop", "  x Back|"},
        {"number with units", 16, "lbs;kg;", "", "150", "  150 lbs|"},
        {"medication list shows nothing", 3, "", "", "x", ""},
        {"grid shows nothing", 5, "", "", "x", ""},
        {"text", 18, "", "", " Smith ", "  Smith|"},
        {"date", 10, "", "", "01/02/2003", "  01/02/2003|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new responder for each case ties any message box to the case that raised it.
        Responder silent;
        EXPECT_EQ(show(c.edittype, c.fielddata, c.fieldvalue, c.value), c.shown);
        EXPECT_TRUE(silent.shown().empty());
    }
}

TEST_F(DisplayOfValues, AnOptionFileMissingInBothFoldersIsNamedTwice)
{
    Responder responder;
    // One answer is queued for each expected box: the dictionary's folder is tried first, then the
    // application folder.
    responder.answer(Answer::Ok).answer(Answer::Ok);
    EXPECT_EQ(show(39, "NONE.MDB;LIST;shown;code;", "", "A;"), "");
    // This has to stop the test on failure, because the next checks index both entries.
    ASSERT_EQ(responder.shown().size(), 2u);
    const auto& s = dataEntryState();
    EXPECT_EQ(responder.shown()[0].text, "Option (External) file " + folder.path() + "NONE.MDB does not exist.");
    EXPECT_EQ(responder.shown()[1].text, "Option (External) file " + s.SessionAppPath + "NONE.MDB does not exist.");
}

TEST_F(DisplayOfValues, CodeDescriptionsPreferTheMedicationFolder)
{
    const std::string app = dataEntryState().SessionAppPath;
    EXPECT_EQ(Get_Code_Description("123.45", "D", folder.path("meds/"), app).toString(), "Some diagnosis");
    // "12345" exists only among the diagnoses, so asking for a procedure finds nothing; "Q" is
    // neither kind and also gives an empty text.
    EXPECT_EQ(Get_Code_Description("12345", "P", folder.path("meds/"), app).toString(), "");
    EXPECT_EQ(Get_Code_Description("12345", "Q", folder.path("meds/"), app).toString(), "");
    std::filesystem::create_directories(folder.path("meds/"));
    dao::Database own = dictionarytest::createDatabase(folder.path("meds/ICD9.MDB"));
    // Only the diagnosis table is made here. The last check therefore shows that an existing
    // medication database replaces the application's one entirely: 8801 is still in the
    // application folder, yet it is not found.
    own.CreateTable(tableOf("ICD9DIAG", {"code", "desc"}, "code", {"code"}));
    dictionarytest::insertRow(own, "ICD9DIAG", {{"code", "12345"}, {"desc", "From the medication folder"}});
    own.Close();
    EXPECT_EQ(Get_Code_Description("123.45", "D", folder.path("meds/"), app).toString(), "From the medication folder");
    // A failure (no such table there) is an empty description.
    EXPECT_EQ(Get_Code_Description("8801", "P", folder.path("meds/"), app).toString(), "");
}

TEST_F(DisplayOfValues, SeeksUseAsManyKeyPartsAsTheKeyNames)
{
    db.CreateTable(tableOf("PARTS", {"a", "b", "v"}, "ab", {"a", "b"}));
    dictionarytest::insertRow(db, "PARTS", {{"a", "A"}, {"b", "A"}, {"v", "first"}});
    dictionarytest::insertRow(db, "PARTS", {{"a", "A"}, {"b", "B"}, {"v", "second"}});
    dao::Recordset parts = db.OpenRecordset("PARTS", dao::dbOpenTable);
    EXPECT_EQ(Seek_Field_Value(parts, "ab", "v", "=", "A;B;").toString(), "second");
    // Six separators: the first part alone.
    EXPECT_EQ(Seek_Field_Value(parts, "ab", "v", "=", "A;B;C;D;E;F;").toString(), "first");
    // Without a separator only column a is compared, so the first row in index order with a = "A"
    // is returned.
    EXPECT_EQ(Seek_Field_Value(parts, "ab", "v", "=", "A").toString(), "first");
    // No match gives "-", whereas an unknown index, checked below, gives an empty Variant.
    EXPECT_EQ(Seek_Field_Value(parts, "ab", "v", "=", "Z;").toString(), "-");
    // The key (A, AA) sorts after (A, A) and before (A, B), so the next row at or above it is the
    // second.
    EXPECT_EQ(Seek_Field_Value(parts, "ab", "v", ">=", "A;AA;").toString(), "second");
    EXPECT_TRUE(Seek_Field_Value(parts, "nosuchindex", "v", "=", "A").isEmpty());
}

TEST(UnableToDetermine, ByEditType)
{
    struct Case {
        int edittype;
        const char* text;
        bool utd;
    };
    // The same text can count differently by type: "XA" is unable to determine for type 9 but not
    // for type 7, which accepts repeated characters and a trailing dot. Types 1, 3 and 5 do not
    // count even a plain "X".
    for (const Case& c : {Case{7, "X.", true}, Case{7, " X. ", true}, Case{7, "X", true}, Case{7, "XXX", true},
                          Case{7, "XA", false}, Case{7, "", false}, Case{9, "XA", true}, Case{18, "X", true},
                          Case{18, "AX", false}, Case{3, "X", false}, Case{1, "X", false}, Case{5, "X", false},
                          Case{-1, "X;", true}, Case{39, "", false}}) {
        SCOPED_TRACE(std::to_string(c.edittype) + " " + c.text);
        // The result is a number, -1 for true and 0 for false, so it is compared with those values
        // and not with a bool.
        EXPECT_EQ(Is_UTD_Value(static_cast<std::int16_t>(c.edittype), c.text, "X"), c.utd ? -1 : 0);
    }
}

TEST(TextReplacement, AllAndEvery)
{
    EXPECT_EQ(Replace_All("a^b^c", "^", "&").toString(), "a&b&c");
    // The search ignores case, so both "Ab" and "AB" are replaced.
    EXPECT_EQ(Replace_All("AbAB", "ab", "x").toString(), "xx");
    // A replacement holding the search text replaces once.
    EXPECT_EQ(Replace_All("a.b.c", ".", "..").toString(), "a..b.c");
    EXPECT_EQ(Replace_All("abc", "", "x").toString(), "abc");
    EXPECT_EQ(Replace_Text("99/99/9999", "9", "#"), "##/##/####");
    EXPECT_EQ(Replace_Text("abc", "", "#"), "abc");
    // An empty replacement leaves the text unchanged; it does not delete the matches.
    EXPECT_EQ(Replace_Text("abc", "b", ""), "abc");
    // Inserted text is not searched again, so three letters become six and the call ends.
    // Replace_All instead stops after one replacement in such a case.
    EXPECT_EQ(Replace_Text("aaa", "a", "aa"), "aaaaaa");
    std::vector<std::string> debug{"a", "b"};
    Erase_Array(debug);
    EXPECT_TRUE(debug.empty());
}

TEST(TextWidth, SumsTheCharactersAndStaysIn16Bits)
{
    // Qt keeps a reference to argc and uses argv, so both must outlive the application object.
    // Fonts need that object to exist first.
    int argc = 1;
    char name[] = "dataentry_tests";
    char* argv[] = {name};
    QGuiApplication app(argc, argv);
    QFont font;
    const Variant one = Text_Width("W", font);
    ASSERT_FALSE(one.isEmpty());
    EXPECT_EQ(Text_Width("WWW", font).toInt32(), 3 * one.toInt32());
    EXPECT_EQ(Text_Width("", font).toInt32(), 0);
    // Even at one unit per character, 40000 exceeds the 16-bit maximum of 32767, and the result is
    // an empty Variant.
    EXPECT_TRUE(Text_Width(std::string(40000, 'W'), font).isEmpty());
}

namespace {

// One field of a test screen: state becomes the variable's Enabled value, and hasRule says whether
// it has an enable/disable action of its own.
struct Placed {
    const char* name;
    int indent;
    int edittype;
    const char* state;
    bool hasRule;
};

// Builds two collections under the same names, one with the variables' states and one with the
// screen's fields, applies the indent rule and returns the states in the order given. That order
// matters, since a field's enclosing level comes from the fields placed before it.
std::vector<std::string> indentStates(const std::vector<Placed>& placed)
{
    Collection fields;
    Collection screen;
    for (const Placed& p : placed) {
        auto variable = std::make_shared<dictionary::ModuleVariable>();
        variable->fieldname = p.name;
        variable->Enabled = p.state;
        variable->hasenabledisableaction = p.hasRule;
        fields.Add(variable, p.name);
        auto field = std::make_shared<dictionary::clsSuperObject>();
        field->setFieldname(p.name);
        field->setEdittype(static_cast<std::int16_t>(p.edittype));
        field->indent = static_cast<std::int16_t>(p.indent);
        screen.Add(field, p.name);
    }
    Apply_Indent_Enable("screen", fields, screen);
    std::vector<std::string> states;
    for (const Placed& p : placed) {
        // The collection shares the variable objects, so the states changed by the call are read
        // back through it.
        states.push_back(fields.Item(p.name).objectAs<dictionary::ModuleVariable>()->Enabled);
    }
    return states;
}

} // namespace

TEST(IndentEnable, FollowsTheEnclosingField)
{
    // An indented field without a rule of its own is disabled even under an enabled field.
    EXPECT_EQ(indentStates({{"A", 0, 18, "Y", true}, {"B", 1, 18, "U", false}}), (std::vector<std::string>{"Y", "N"}));
    // With a rule of its own it follows its enclosing level.
    EXPECT_EQ(indentStates({{"A", 0, 18, "Y", true}, {"B", 1, 18, "Y", true}}), (std::vector<std::string>{"Y", "Y"}));
    // The disabling passes down the levels: A is "N", so B at indent 1 turns from "Y" to "N", and
    // C at indent 2 ends as "N" too.
    EXPECT_EQ(indentStates({{"A", 0, 18, "N", true}, {"B", 1, 18, "Y", true}, {"C", 2, 18, "U", true}}),
              (std::vector<std::string>{"N", "N", "N"}));
    // A heading counts as disabled and is never changed itself.
    EXPECT_EQ(indentStates({{"H", 0, 4, "U", false}, {"B", 1, 18, "Y", true}, {"H2", 1, 4, "U", false}}),
              (std::vector<std::string>{"U", "N", "U"}));
    // Fields at indent 0 are left as they are.
    EXPECT_EQ(indentStates({{"A", 0, 18, "U", false}, {"B", 0, 18, "Y", false}}),
              (std::vector<std::string>{"U", "Y"}));
}
