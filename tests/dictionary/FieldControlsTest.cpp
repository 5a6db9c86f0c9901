/*
 * Exercises the dictionary's fields through a test host: what controls a field builds, how it
 * shows and reads back its value, and what an assignment sets off. A test describes a field with a
 * FieldSpec, passes it to host.add, sometimes with a stored value, and then loads it with
 * LoadObject or the whole screen with loadAll. The results are read from the field itself, from
 * the control arrays in host.arrays by the indexes the field holds, from host.calls, the log of
 * what the field asked of its surroundings, and from the message boxes caught by the responder.
 * Options that a builder reads have to be set before the load. The last test covers the date text
 * functions alone and needs no fixture.
 */
#include "FieldTestHost.h"

#include "dictionary/KORLAData.h"

#include "platform/dao/Database.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Twips.h"

#include "tests/support/ApplicationEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <fstream>
#include <sstream>

namespace {

using namespace dictionary;
using dictionarytest::FieldTestHost;
namespace ui = platform::ui;
namespace dao = platform::dao;
using Spec = FieldTestHost::FieldSpec;

// Nothing reads this pointer; its initialiser is there for the call, which runs before main starts
// the tests.
[[maybe_unused]] ::testing::Environment* const environment = testsupport::addApplicationEnvironment();

// A file that cannot be opened gives an empty string and no error, so a missing golden file shows
// up as a difference from the dump.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An external list file of impairment groups in the folder.
void writeExternalList(const std::filesystem::path& folder)
{
    dao::Database db = dao::CreateDatabase(folder / "GROUPS.MDB");
    dao::TableDef table;
    table.name = "GROUPS";
    // The third column carries the name of a parent field, KESH21A, so that a child list can be
    // filtered by that field's value.
    for (const auto& [name, size] : {std::pair{"code", 10}, std::pair{"description", 60}, std::pair{"KESH21A", 10}}) {
        dao::FieldDef field;
        field.name = name;
        field.size = size;
        table.fields.push_back(field);
    }
    // The option strings in the tests name these two columns, as in
    // "GROUPS.MDB;GROUPS;description;code;1;;": file, table, shown column, code column.
    table.indexes = {{"code", {{"code"}}, true, true}, {"description", {{"description"}}}};
    db.CreateTable(table);
    // Tests rely on these rows by position: in a loaded, unfiltered list, item 1 is 01.1 and item
    // 2 is 01.2. The code 99.9 must stay absent, because one test uses it as a code that has left
    // the table.
    for (const auto& [code, description, parent] :
         {std::tuple{"01.1", "Stroke, left body", "A"}, std::tuple{"01.2", "Stroke, right body", "A"},
          std::tuple{"05.1", "Amputation, one limb", "B"}}) {
        db.Execute("INSERT INTO GROUPS (code, description, KESH21A) VALUES (?, ?, ?)", {code, description, parent});
    }
    // Closed before a field opens the file for itself by name.
    db.Close();
}

// googletest builds a new fixture for each test, so indexes, logged calls, shown boxes and the
// list file start afresh, and a test may change module options without affecting the next.
class FieldControlsTest : public testing::Test {
protected:
    void SetUp() override
    {
        writeExternalList(folder.path());
        host.appFolder = folder.path().string();
        // This folder is not created, so GROUPS.MDB can only be found through appFolder. The
        // message for a missing file names both places, which lets a test check the two paths.
        host.moduleOptions.path_diction = (folder / "nowhere" / "KESHDICT.MDB").string();
        // The lists of six options in addEveryKind lie above this number and the radio test's four
        // options below it. No test here has exactly five, so the boundary itself is not pinned
        // down.
        host.moduleOptions.ListSwitchNumber = 5;
    }

    // Every edit type, with the variants their builders choose between.
    void addEveryKind()
    {
        // The numbers at the end of a row are top, left, height and width in twips, where 0 leaves
        // a size to the builder. Lefts of 120, 3180 and 6240 make three columns: the default width
        // of 3000 plus a gap of 60. The last row has an edit type that no builder knows. A new row
        // changes the golden dump and the frame count of 24 expected below.
        const Spec specs[] = {
            {"PICKRADIO", PickOne, 1, "Pick one", "Yes;No;Cannot tell whether the patient would answer this;",
             "1;0;9;", "", "CHECKONLY:101;", 120, 120, 0, 0},
            {"PICKDROP", PickOne, 2, "Pick from a list", "01 - Home;02 - Board;", "01;02;", "", "COMBOBOX;", 120, 3180,
             0, 0},
            {"PICKLIST", PickOne, 2, "Many choices", "a;b;c;d;e;f;", "1;2;3;4;5;6;", "", "", 120, 6240, 0, 0},
            {"CHECKS", CheckList, 3, "Check all", "Red;Green;Blue;", "", "", "ENABLEONLY:101;", 2000, 120, 0, 0},
            {"CHECKLIST", CheckList, 6, "Check in a list", "a;b;c;d;e;f;", "", "", "", 2000, 3180, 0, 0},
            {"MEDS", MedicationList, 0, "Medications", "", "", "", "", 2000, 6240, 0, 0},
            {"HEAD", Heading, 0, "A heading", "", "", "", "", 4500, 120, 0, 9360},
            {"GRIDROWS", Grid, 0, "Visits", "", "", "", "", 5100, 120, 0, 0},
            {"ICD", ICD9Code, 7, "Diagnosis", "DPC;", "", "", "ICD9DECIMAL;", 5100, 3180, 0, 0},
            {"NUMBER", Number, 3, "A number", "", "", "", "", 5100, 6240, 0, 0},
            {"NUMCOMBO", Number, 1, "A number from a list", "1;2;3;", "", "", "COMBOBOX;", 6700, 120, 0, 0},
            {"TIME", Time, 5, "A time", "", "", "HH:NN", "NOUTD;", 6700, 3180, 0, 0},
            {"DATE", Date, 10, "A date", "", "", "MM/DD/YYYY", "YEAROK;", 6700, 6240, 0, 0},
            {"DATETIME", DateTime, 16, "A date and time", "", "", "MM/DD/YYYY HH:NN", "", 7800, 120, 0, 0},
            {"UNITS", UnitsNumber, 5, "Weight", "POUNDS;KILOGRAMS;", "", "999.9", "", 7800, 3180, 0, 0},
            {"TEXT", Text, 8, "Some text", "", "", "", "NOUTD;", 7800, 6240, 0, 0},
            {"CODED", Text, 5, "A coded text", "", "", "99-99", "MSKCHR9:ALPHANUM;", 9000, 120, 0, 0},
            {"IMPORT", ImportText, 200, "Notes", "", "", "", "", 9000, 3180, 0, 0},
            {"MULTI", MultiNumber, 6, "Two numbers", "Left;Right;", "", "", "", 9000, 6240, 0, 0},
            {"PEROPTION", TextPerOption, 400, "Texts", "First;Second;", "", "", "", 11700, 120, 0, 0},
            {"PICTURE", Picture, 50, "A picture", "Front;Back;", "", "", "", 11700, 3180, 0, 0},
            {"CODES", CodeList, 400, "Codes", "DC;", "", "", "", 11700, 6240, 0, 0},
            {"GROUP", ExternalList, 10, "Group", "GROUPS.MDB;GROUPS;description;code;1;;", "", "", "", 14400, 120,
             0, 0},
            {"ODD", 99, 0, "Of no kind", "", "", "", "", 14400, 3180, 500, 1000},
        };
        for (const Spec& spec : specs) {
            host.add(spec);
        }
    }

    std::shared_ptr<clsSuperObject> field(const std::string& name)
    {
        return host.fields.Item(name).objectAs<clsSuperObject>();
    }

    // Members are destroyed in reverse order, so the host and its controls go before the folder
    // that holds their list file.
    testsupport::TempFolder folder;
    FieldTestHost host;
    // Catches message boxes. A test queues the answer before the load that raises the box, and
    // shown() keeps adding up over the whole test.
    ui::Responder boxes;
};

TEST_F(FieldControlsTest, EveryEditTypeBuildsItsControlsAsTheDumpSays)
{
    addEveryKind();
    host.loadAll();
    const std::string dump = dictionarytest::dumpFields(host);
    const std::string goldenFile = QUILLET_DICTIONARY_GOLDEN "/field-controls.txt";
    const std::string golden = readFile(goldenFile);
    // On a difference the whole dump is written beside the golden file, so the two can be compared
    // with a diff tool instead of reading one long assertion message.
    if (dump != golden) {
        std::ofstream(goldenFile + ".actual") << dump;
    }
    EXPECT_EQ(dump, golden);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(host.calls.empty()) << "loading a screen writes nothing";

    // The window's focus chain meets the controls of the tab order in that order.
    const std::vector<QWidget*> order = host.arrays->tabOrder.controls();
    std::vector<QWidget*> chain;
    // Qt's focus chain is a ring through the widgets of the window, so the walk can start at any
    // of them and is over when it returns to the parking widget.
    QWidget* next = &host.parking;
    do {
        // Widgets outside the tab order also sit in the ring and are passed over. A control
        // missing from the ring leaves chain shorter than order, and the comparison then fails.
        if (std::find(order.begin(), order.end(), next) != order.end()) {
            chain.push_back(next);
        }
        next = next->nextInFocusChain();
    } while (next != &host.parking && chain.size() < order.size());
    EXPECT_EQ(chain, order);
}

TEST_F(FieldControlsTest, FieldsOfAScreenTakeIndexesFromOneAndLeaveNothingWhenUnloaded)
{
    addEveryKind();
    host.loadAll();
    // One frame for each of the 24 specs, the one of unknown edit type included.
    EXPECT_EQ(host.arrays->Frame.UBound(), 24);
    for (const auto& entry : host.fields) {
        entry.objectAs<clsSuperObject>()->UnloadObject(0);
    }
    auto& a = *host.arrays;
    // An upper bound of 0 means that no element from index 1 up is left in that array. One field
    // that forgets to unload a control is enough to raise a bound.
    for (int bound : {a.MaskBox.UBound(), a.TextBox.UBound(), a.Combo.UBound(), a.Combo1.UBound(),
                      a.SListBox.UBound(), a.MListBox.UBound(), a.CheckBox.UBound(), a.Radio.UBound(),
                      a.Button.UBound(), a.Frame.UBound(), a.Label.UBound()}) {
        EXPECT_EQ(bound, 0);
    }
    // Getting index 1 again shows that unloaded indexes are given out anew, although the earlier
    // fields are still in the collection.
    const auto again = host.add({"AGAIN", Number, 3, "Again"});
    again->LoadObject(&host.fields);
    EXPECT_EQ(again->nFrameIndex, 1);
    EXPECT_EQ(again->nFirstIndex, 1);
}

TEST_F(FieldControlsTest, OptionButtonsStackByTheLinesOfTheirCaptions)
{
    // Four options, no size: 510 + 4 x (195 + 15) high, 3000 wide.
    const auto radios = host.add({"R", PickOne, 1, "Four", "a;b;c;d;", "1;2;3;4;"});
    host.moduleOptions.CheckonPickone = false;
    radios->LoadObject(&host.fields);
    EXPECT_FLOAT_EQ(radios->Height, 1350);
    EXPECT_FLOAT_EQ(radios->Width, 3000);
    auto& a = *host.arrays;
    const double labelHeight = ui::twipsGeometry(a.Label[radios->nLabelIndex]).height;
    EXPECT_DOUBLE_EQ(ui::twipsGeometry(a.Radio[radios->nFirstIndex]).top, labelHeight + 255);
    // The step from one option to the next is 225, a line of 195 and a gap of 30, while the total
    // height above counts only 210 for each option. The two figures are separate and must not be
    // merged.
    EXPECT_DOUBLE_EQ(ui::twipsGeometry(a.Radio[radios->nFirstIndex + 1]).top, labelHeight + 255 + 225);

    // A caption that needs two lines makes its control 390 high and moves the next 420 down.
    const auto wrapped = host.add({"W", PickOne, 1, "Wrapped", "a caption long enough to need a second line;b;",
                                   "1;2;", "", "", 0, 0, 1000, 3000});
    wrapped->LoadObject(&host.fields);
    const ui::TwipsRect first = ui::twipsGeometry(a.Radio[wrapped->nFirstIndex]);
    // The step of 420 is again the control's height plus 30: 390 + 30, as 195 + 30 gives 225 for a
    // single line.
    const ui::TwipsRect second = ui::twipsGeometry(a.Radio[wrapped->nFirstIndex + 1]);
    EXPECT_DOUBLE_EQ(first.height, 390);
    EXPECT_DOUBLE_EQ(second.top - first.top, 420);

    // A hidden option takes no space.
    const auto masked = host.add({"M", PickOne, 1, "Masked", "a;b;c;", "1;2;3;", "", "CHECKONLY:101;"});
    masked->LoadObject(&host.fields);
    EXPECT_TRUE(a.Radio[masked->nFirstIndex + 1].isHidden());
    // The hidden button is still placed, but the position does not advance after it, so the third
    // option gets the same top.
    EXPECT_DOUBLE_EQ(ui::twipsGeometry(a.Radio[masked->nFirstIndex + 1]).top,
                     ui::twipsGeometry(a.Radio[masked->nFirstIndex + 2]).top);
}

TEST_F(FieldControlsTest, SingleInputsNarrowToTheirFieldLength)
{
    auto& a = *host.arrays;
    const struct {
        const char* name;
        std::int16_t length;
        const char* tag;
        double width;
    } cases[] = {{"N3", 3, "", 900}, {"N10", 10, "", 1500}, {"N1", 1, "COMBOBOX;", 400}};
    for (const auto& c : cases) {
        const auto number = host.add({c.name, Number, c.length, "Number", "1;2;", "", "", c.tag});
        number->LoadObject(&host.fields);
        // The two controls have unrelated types, so both sides are cast to QWidget& to give the
        // conditional one common type that binds to the real control.
        QWidget& input = number->usecombobox ? static_cast<QWidget&>(a.Combo[number->nFirstIndex])
                                             : static_cast<QWidget&>(a.MaskBox[number->nFirstIndex]);
        EXPECT_DOUBLE_EQ(ui::twipsGeometry(input).width, c.width) << c.name;
    }
}

TEST_F(FieldControlsTest, AComboBoxKeywordWinsOverManyOptions)
{
    // Seven options exceed the ListSwitchNumber of 5, which would otherwise call for a list box;
    // the keyword is looked at first. The unchanged SListBox bound shows that no list was built as
    // well.
    const auto f = host.add({"MANY", PickOne, 1, "Many", "a;b;c;d;e;f;g;", "1;2;3;4;5;6;7;", "", "COMBOBOX;"});
    f->LoadObject(&host.fields);
    EXPECT_TRUE(f->usecombobox);
    EXPECT_EQ(host.arrays->Combo1[f->nListBoxIndex].count(), 7);
    EXPECT_EQ(host.arrays->SListBox.UBound(), 0);
}

TEST_F(FieldControlsTest, ACodeNoLongerInTheExternalTableIsShownUnselectedAndNotWritten)
{
    // The second argument is the stored value, two codes each closed by a semicolon. Only 01.1 has
    // a row in the table.
    const auto f = host.add({"EXT", ExternalList, 10, "Group", "GROUPS.MDB;GROUPS;description;code;1;;"}, "99.9;01.1;");
    host.loadAll();
    QListWidget& list = host.arrays->MListBox[f->nListBoxIndex];
    EXPECT_TRUE(list.item(1)->isSelected()) << "01.1 is still in the table";
    EXPECT_EQ(list.selectedItems().size(), 1);
    // The unknown code stays in the stored value even though no item can show it, so opening a
    // screen does not lose what an older table allowed.
    EXPECT_EQ(f->storedValue(), "99.9;01.1;");
    EXPECT_TRUE(host.calls.empty()) << "showing a value never writes it";
}

TEST_F(FieldControlsTest, CodeButtonsFollowTheLettersOfTheFirstOption)
{
    auto& a = *host.arrays;
    const auto codes = host.add({"CL", CodeList, 200, "Codes", "DC;"});
    codes->LoadObject(&host.fields);
    // An index of -1 marks a button that was not made: the letters "DC" have no P.
    EXPECT_EQ(codes->nICDPxCmdIndex, -1);
    // The caption follows the letters and not the member's name: "DC" gives Dx here, while "DPC"
    // below gives Px.
    EXPECT_EQ(a.Button[codes->nCPTPxCmdIndex].text(), "CPT90 Dx");
    // Buttons are set from the right edge of the 3000 wide field in steps of 1125, so they start
    // at 1875 and 750.
    EXPECT_DOUBLE_EQ(ui::twipsGeometry(a.Button[codes->nCPTPxCmdIndex]).left, 3000 - 1125);
    EXPECT_DOUBLE_EQ(ui::twipsGeometry(a.Button[codes->nICDDxCmdIndex]).left, 3000 - 2250);

    const auto icd = host.add({"IC", ICD9Code, 7, "Code", "DPC;"});
    icd->LoadObject(&host.fields);
    EXPECT_EQ(a.Button[icd->nCmdIndex].text(), "CPT90 Px");
}

TEST_F(FieldControlsTest, MasksAndAcceptedCharactersFollowTheKeywords)
{
    auto& a = *host.arrays;
    // This character joins the accepted set of a text field unless NOUTD is among its keywords or
    // the set already holds it.
    host.moduleOptions.UTDCharacter = "X";
    const auto partial = host.add({"D1", Date, 10, "Date", "", "", "MM/DD/YYYY", "YEAROK;NOUTD;"});
    const auto text = host.add({"T1", Text, 5, "Text", "", "", "", "NOUTD;"});
    const auto coded = host.add({"T2", Text, 5, "Coded", "", "", "99999", "MSKCHR9:ALPHANUM;"});
    const auto own = host.add({"T3", Text, 3, "Own", "", "", "919", "MSKCHR1:AB;"});
    for (const auto& f : {partial, text, coded, own}) {
        f->LoadObject(&host.fields);
    }
    // YEAROK adds the blank to the digits, so that month and day can be left empty in a date of
    // which only the year is known.
    EXPECT_EQ(a.MaskBox[partial->nFirstIndex].acceptedCharacters(9), " 0123456789");
    EXPECT_EQ(a.MaskBox[partial->nFirstIndex].mask(), "99/99/9999");
    EXPECT_FALSE(a.MaskBox[text->nFirstIndex].acceptedCharacters(9).contains('X'));
    EXPECT_FALSE(a.MaskBox[text->nFirstIndex].acceptedCharacters(9).contains('x'));
    EXPECT_EQ(a.MaskBox[coded->nFirstIndex].acceptedCharacters(9),
              "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") << "X is among the letters already";
    // MSKCHR1:AB redefines only the places marked 1 in the mask: they take A, B and the added X.
    // Places marked 9 keep plain digits.
    EXPECT_EQ(a.MaskBox[own->nFirstIndex].acceptedCharacters(1), "ABX");
    EXPECT_EQ(a.MaskBox[own->nFirstIndex].acceptedCharacters(9), "0123456789") << "a digit no keyword names";

    // MM becomes two digit places whether it stands for months or, after HH, for minutes. AMPM
    // becomes two ? places.
    EXPECT_EQ(FormatToMask("HH:MM AMPM"), "99:99 ??");
    EXPECT_EQ(FormatToMask("MM/DD/YYYY HH:MM AMPM"), "99/99/9999 99:99 ??");
    EXPECT_EQ(FormatToMask("MM/DD/YYYY HH:NN"), "99/99/9999 99:99");
    // Date letters are recognised in upper case only; this format gives no mask at all, as a blank
    // one does. A numeric format such as 999.9 already is a mask and passes unchanged.
    EXPECT_EQ(FormatToMask("mm/dd/yyyy"), "");
    EXPECT_EQ(FormatToMask("999.9"), "999.9");
    EXPECT_EQ(FormatToMask("  "), "");
}

TEST_F(FieldControlsTest, AMissingExternalListFileIsToldAndDisablesTheField)
{
    // Queued first, because the box is raised inside LoadObject.
    boxes.answer(platform::ui::Answer::Ok);
    const auto list = host.add({"EXT", ExternalList, 10, "Group", "MISSING.MDB;GROUPS;description;code;1;;"}, "01.1;");
    list->LoadObject(&host.fields);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Missing Option (external list) file " + (folder / "nowhere").string() +
                                         "/MISSING.MDB or " + folder.path().string() + "/MISSING.MDB for variable 'Group (EXT).");
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_FALSE(list->Enabled());
    // The field was added with 01.1; disabling it empties the value it holds, as setEnabled(false)
    // does in a later test.
    EXPECT_EQ(list->storedValue(), "");
    EXPECT_EQ(host.arrays->MListBox[list->nListBoxIndex].count(), 0);
    // isVisibleTo asks whether the frame would show if the surface did, so the check does not
    // depend on the window being on screen.
    EXPECT_TRUE(host.arrays->Frame[list->nFrameIndex].isVisibleTo(&host.surface)) << "the screen still opens";

    // A file named with a folder counts as missing, even where it exists.
    boxes.answer(platform::ui::Answer::Ok);
    const auto outside =
        host.add({"EXT2", ExternalList, 10, "Group", (folder.path().string() + "/GROUPS.MDB;GROUPS;description;code;1;;").c_str()});
    outside->LoadObject(&host.fields);
    ASSERT_EQ(boxes.shown().size(), 2u);
    // rfind with position 0 looks only at the start of the text, so this is a test for a prefix.
    EXPECT_EQ(boxes.shown()[1].text.rfind("Missing Option (external list) file ", 0), 0u);
}

TEST_F(FieldControlsTest, AnExternalListFilteredByAnEmptyParentListsNothing)
{
    const auto parent = host.add({"KESH21A", ExternalList, 10, "Parent", "GROUPS.MDB;GROUPS;description;code;1;;"});
    // The last part of the option string names the parent field, whose name is also the column to
    // filter on. The parent has no value here, so none of the three rows matches; the empty value
    // must not be taken as "no filter".
    const auto child = host.add({"CHILD", ExternalList, 10, "Child", "GROUPS.MDB;GROUPS;description;code;1;KESH21A;"});
    parent->LoadObject(&host.fields);
    child->LoadObject(&host.fields);
    EXPECT_EQ(host.arrays->MListBox[child->nListBoxIndex].count(), 1) << "only the UTD item";
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FieldControlsTest, AnErrorWhileBuildingIsToldAndTheFieldIsStillLaidOut)
{
    boxes.answer(platform::ui::Answer::Ok);
    // The file exists but the table does not, so the failure comes while the list is being filled
    // and not while the file is looked for.
    const auto list = host.add({"EXT", ExternalList, 10, "Group", "GROUPS.MDB;NOTABLE;description;code;1;;"});
    list->LoadObject(&host.fields);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text.rfind("Could not create the external list file GROUPS.MDB for the variable 'Group (EXT)'.", 0),
              0u);
    EXPECT_TRUE(list->loaded());
    // The position is set after the list is filled, so a left of 90 shows that building went on
    // past the error.
    EXPECT_DOUBLE_EQ(ui::twipsGeometry(host.arrays->MListBox[list->nListBoxIndex]).left, 90);
}

TEST_F(FieldControlsTest, ReadOnlyFieldsAreLoadedDisabledAndEnablingFollowsTheMasks)
{
    auto& a = *host.arrays;
    const auto locked = host.add({"RO", Number, 3, "Read only"});
    locked->readonly = true;
    const auto checks = host.add({"CK", CheckList, 3, "Checks", "a;b;c;", "", "", "ENABLEONLY:101;"});
    host.loadAll();
    EXPECT_FALSE(a.MaskBox[locked->nFirstIndex].isEnabled());
    // The first argument enables or disables and the third is noaction. Even when the field is
    // enabled, an option with 0 in its ENABLEONLY mask stays disabled.
    checks->EnableDisable(true, true, false);
    EXPECT_TRUE(a.CheckBox[checks->nFirstIndex].isEnabled());
    EXPECT_FALSE(a.CheckBox[checks->nFirstIndex + 1].isEnabled());
    EXPECT_TRUE(a.CheckBox[checks->nFirstIndex + 2].isEnabled());
    checks->EnableDisable(false, true, true);
    EXPECT_TRUE(a.CheckBox[checks->nFirstIndex].isEnabled()) << "noaction changes nothing";
}

TEST_F(FieldControlsTest, DisablingAGridClearsItsRowsWhenTheModuleSaysSo)
{
    host.moduleOptions.ClearDisabledGrid = true;
    const auto grid = host.add({"VISITS", Grid, 0, "Visits"});
    host.loadAll();
    grid->setEnabled(false);
    // Comparing the whole log also proves that disabling the grid caused no other call, such as a
    // save.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"clear grid VISITS"}));
    EXPECT_FALSE(host.arrays->Button[grid->nCmdIndex].isEnabled());
}

TEST_F(FieldControlsTest, PropertiesOfALoadedFieldReachItsControls)
{
    auto& a = *host.arrays;
    // NumberVars puts the "1. " before the label's text and ShowFieldnames the " (VISITS)" after
    // it.
    host.moduleOptions.NumberVars = true;
    host.moduleOptions.ShowFieldnames = true;
    const auto grid = host.add({"VISITS", Grid, 0, "Visits"});
    grid->setTitle("Before");
    host.loadAll();
    EXPECT_EQ(a.Button[grid->nCmdIndex].text(), "Enter Before");
    grid->setTitle("After");
    EXPECT_EQ(a.Button[grid->nCmdIndex].text(), "Enter After");
    // The title and the field title are separate: setTitle changes the button's caption and
    // setFieldTitle the label.
    grid->setFieldTitle("Age");
    EXPECT_EQ(a.Label[grid->nLabelIndex].text(), "1. Age (VISITS)");
    grid->setVisible(false);
    EXPECT_TRUE(a.Frame[grid->nFrameIndex].isHidden());

    const auto text = host.add({"TX", Text, 4, "Text"});
    const auto units = host.add({"UN", UnitsNumber, 5, "Units", "POUNDS;UTD;"});
    const auto multi = host.add({"MU", MultiNumber, 7, "Multi", "a;b;"});
    for (const auto& f : {text, units, multi}) {
        // Loaded first, so that the new length has to reach controls that already exist.
        f->LoadObject(&host.fields);
        f->setFieldLen(6);
    }
    EXPECT_EQ(a.MaskBox[text->nFirstIndex].mask(), "999999");
    EXPECT_EQ(a.MaskBox[units->nFirstIndex].mask(), "999999");
    // The new length reaches only the first box; the last one has the five places of the length
    // the field was added with.
    EXPECT_EQ(a.MaskBox[units->nLastIndex].mask(), "99999");
    // One place of each part's share is kept for its semicolon: a length of 6 over two parts is 3
    // each, of which 2 are digits.
    EXPECT_EQ(a.MaskBox[multi->nFirstIndex].mask(), "99") << "6 / 2 - 1 places each";
}

// A stored value of each kind: shown in the controls when the screen loads, read back as the
// system reads it.
struct RoundTrip {
    Spec spec;
    // Handed to the field as its stored value before the screen loads.
    const char* stored;
    // What data() must return, trailing blanks and line breaks included.
    const char* read;
    // What TextData() must return. Kinds whose value does not read well as one short text give
    // "[Entered]" instead.
    const char* display;
};

// Takes SetUp and the members from FieldControlsTest, and GetParam from the interface. One test is
// made for each row in the list below.
class FieldValueRoundTrip : public FieldControlsTest, public testing::WithParamInterface<RoundTrip> {};

TEST_P(FieldValueRoundTrip, AStoredValueIsShownAndReadBack)
{
    const RoundTrip& c = GetParam();
    const auto f = host.add(c.spec, c.stored);
    host.loadAll();
    EXPECT_EQ(f->data(), c.read);
    EXPECT_EQ(f->TextData(), c.display);
    // Only a units field makes a call while loading, since it asks the host to convert its number
    // for the other box.
    EXPECT_TRUE(host.calls.empty() || c.spec.edittype == UnitsNumber);
    auto& a = *host.arrays;
    switch (c.spec.edittype) {
    case PickOne:
        // The stored code 0 is second in "1;0;", so the second button is checked. Codes are
        // matched by value and are not positions.
        EXPECT_TRUE(a.Radio[f->nFirstIndex + 1].isChecked());
        break;
    case CheckList:
        // With "1-0" stored, the last box is checked, the middle one is empty and the first is
        // partially checked. Taking 1 as checked, the characters run from the last option back to
        // the first; 0, an answered no, must look different from -, which is not answered.
        EXPECT_EQ(a.CheckBox[f->nLastIndex].checkState(), Qt::Checked);
        EXPECT_EQ(a.CheckBox[f->nFirstIndex].checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(a.CheckBox[f->nFirstIndex + 1].checkState(), Qt::Unchecked);
        break;
    case ICD9Code:
        // The box shows code and description together, while data() above still returns the bare
        // code.
        EXPECT_EQ(a.MaskBox[f->nFirstIndex].text().trimmed(), "(250.00) DIABETES MELLITUS");
        break;
    case Date:
    case Time:
    case Number:
    case Text:
        // Both sides are trimmed because the box may pad its text; that blanks survive in the
        // value itself is checked by data() above.
        EXPECT_EQ(a.MaskBox[f->nFirstIndex].enteredText().trimmed().toStdString(), QString(c.read).trimmed().toStdString());
        break;
    case UnitsNumber:
        EXPECT_EQ(a.MaskBox[f->nFirstIndex].enteredText(), "150");
        EXPECT_EQ(a.MaskBox[f->nLastIndex].enteredText(), "68");
        break;
    case MultiNumber:
        EXPECT_EQ(a.MaskBox[f->nFirstIndex].enteredText(), "12");
        // In "12;;" each part is closed by its own semicolon, so the second part is present but
        // empty.
        EXPECT_EQ(a.MaskBox[f->nLastIndex].enteredText(), "");
        break;
    case ImportText:
        EXPECT_EQ(a.TextBox[f->nFirstIndex].toPlainText().toStdString(), c.stored);
        break;
    case ExternalList:
        EXPECT_FALSE(a.MListBox[f->nListBoxIndex].item(1)->isSelected());
        EXPECT_TRUE(a.MListBox[f->nListBoxIndex].item(2)->isSelected());
        break;
    default:
        break;
    }
}

// A new kind needs a row here and, to have its controls looked at, a case in the switch above;
// without one only the value and the display text are compared.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FieldValueRoundTrip,
    testing::Values(RoundTrip{{"P", PickOne, 1, "P", "Yes;No;", "1;0;"}, "0", "0", "No"},
                    RoundTrip{{"C", CheckList, 3, "C", "a;b;c;"}, "1-0", "1-0", "[Entered]"},
                    RoundTrip{{"I", ICD9Code, 7, "I", "D;"}, "250.00", "250.00", "250.00"},
                    RoundTrip{{"N", Number, 3, "N"}, "12", "12", "12"},
                    RoundTrip{{"T", Time, 5, "T", "", "", "HH:NN"}, "14:30", "14:30", "14:30"},
                    RoundTrip{{"D", Date, 10, "D", "", "", "MM/DD/YYYY"}, "01/31/2005", "01/31/2005", "01/31/2005"},
                    RoundTrip{{"U", UnitsNumber, 5, "U", "POUNDS;KILOGRAMS;"}, "150", "150", "150"},
                    RoundTrip{{"X", Text, 8, "X"}, "ABC  ", "ABC  ", "ABC  "},
                    RoundTrip{{"IT", ImportText, 200, "IT"}, "line one\nline two", "line one\nline two", "[Entered]"},
                    RoundTrip{{"M", MultiNumber, 6, "M", "a;b;"}, "12;;", "12;;", "[Entered]"},
                    RoundTrip{{"E", ExternalList, 10, "E", "GROUPS.MDB;GROUPS;description;code;1;;"}, "01.2;", "01.2;",
                              "[Entered]"}));

TEST_F(FieldControlsTest, ReadingAValueChecksIt)
{
    // None of these fields is loaded: data() works from the stored value alone and returns an
    // empty string for one that fails its check.
    const auto number = host.add({"N", Number, 3, "N", "1;2;", "1;2;"}, "7");
    const auto notNumber = host.add({"Q", Number, 3, "Q"}, "1-2");
    // Refused because there is no month 13.
    const auto date = host.add({"D", Date, 10, "D", "", "", "MM/DD/YYYY"}, "13/01/2005");
    const auto year = host.add({"Y", Date, 10, "Y", "", "", "MM/DD/YYYY", "YEAROK;"}, "  /  /2005");
    // YEAROK allows a year alone, but not a year and month without the day.
    const auto yearWithMonth = host.add({"YM", Date, 10, "YM", "", "", "MM/DD/YYYY", "YEAROK;"}, "03/  /2005");
    EXPECT_EQ(number->data(), "") << "not among its codes";
    EXPECT_EQ(notNumber->data(), "");
    EXPECT_EQ(notNumber->TextData(), "");
    EXPECT_EQ(date->data(), "");
    EXPECT_EQ(year->data(), "  /  /2005");
    EXPECT_EQ(yearWithMonth->data(), "");
    EXPECT_TRUE(number->IsState("DC") && number->IsState("PR") && number->IsState("VI"));
    EXPECT_FALSE(number->IsState("XX"));
}

TEST_F(FieldControlsTest, AssigningAValueShowsColoursRunsTheRulesAndSavesIt)
{
    // Colours are numbers with red in the lowest byte and green in the next: 192 is red 192, and
    // 32768 is 128 x 256, green 128.
    host.moduleOptions.ColorEntered = 32768;
    host.moduleOptions.ColorMandatory = 192;
    host.moduleOptions.ColorNotEntered = 0;
    const auto f = host.add({"KESH16", PickOne, 2, "Setting", "Home;Other;", "01;10;", "", "COMBOBOX;"});
    f->mandatory = true;
    host.loadAll();
    auto& label = host.arrays->Label[f->nLabelIndex];
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(192, 0, 0)) << "mandatory, not entered";
    f->setData("10");
    EXPECT_EQ(host.arrays->Combo1[f->nListBoxIndex].currentIndex(), 1);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 128, 0));
    // The rules run before the save, and both already see the new value.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"rules KESH16=10", "save KESH.KESH16=10"}));
    EXPECT_TRUE(f->HasChanged);

    host.calls.clear();
    // Disabling empties the value along the same path as an assignment, so the rules run and the
    // empty value is saved.
    f->setEnabled(false);
    EXPECT_EQ(f->storedValue(), "");
    EXPECT_EQ(host.arrays->Combo1[f->nListBoxIndex].currentIndex(), -1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"rules KESH16=", "save KESH.KESH16="}));

    // The log only grows, so it is cleared before each step that compares it as a whole.
    host.calls.clear();
    host.viewOnlyCase = true;
    f->setData("01");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"rules KESH16=01"})) << "a view-only case is not written";
    host.viewOnlyCase = false;
    host.calls.clear();
    // Gives the field a table other than KESH, where its value was saved above. The rules still
    // run; only the save is left out.
    host.tables["KESH16"] = "KESHML01";
    f->setData("10");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"rules KESH16=10"})) << "list tables are not written here";

    host.calls.clear();
    f->Status = 3;
    f->setData("01");
    EXPECT_TRUE(host.calls.empty()) << "while loading a value is only stored";
}

TEST_F(FieldControlsTest, TextsPerOptionAreSectionsClosedByTheMark)
{
    const auto f = host.add({"TPO", TextPerOption, 400, "Texts", "First;Second;"},
                            "<<<First\r\nalpha\r\n<<<Second\r\nbeta\r\n<<<");
    host.loadAll();
    // The section text comes without the line break that ends it, and data() puts that break back
    // when it joins the sections.
    EXPECT_EQ(f->optionTexts()[0], "alpha");
    EXPECT_EQ(f->optionTexts()[1], "beta");
    EXPECT_EQ(f->data(), "<<<First\r\nalpha\r\n<<<Second\r\nbeta\r\n<<<");
    EXPECT_EQ(f->enteredText(), "X");
    // Sections holding only blanks or line breaks count as no entry, so the whole value reads as
    // empty although captions and marks are stored.
    const auto blank = host.add({"TP2", TextPerOption, 400, "Texts", "First;Second;"}, "<<<First\r\n \r\n<<<Second\r\n\r\n<<<");
    EXPECT_EQ(blank->data(), "");
}

TEST_F(FieldControlsTest, UnitsShowTheStoredNumberInEveryUnit)
{
    const auto f = host.add({"KESHWT", UnitsNumber, 5, "Weight", "POUNDS;KILOGRAMS;"}, "150");
    // Set before loading, because the conversion is asked for during the load. The logged call
    // gives the group, the two units and the number.
    f->ConvertGroup = 1;
    host.loadAll();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"convert 1 POUNDS>KILOGRAMS 150"}));
    EXPECT_EQ(host.arrays->MaskBox[f->nLastIndex].enteredText(), "68");
    // The converted 68 is only shown; the stored value stays in the first unit, so repeated
    // loading cannot add up rounding errors.
    EXPECT_EQ(f->storedValue(), "150");
}

TEST(DateTexts, CompleteConvertAndBlank)
{
    // Six digits keep their order and only gain slashes. Eight digits come out with the year
    // first, whether they began with it or ended with it, and 999999, which is no date, comes back
    // unchanged.
    EXPECT_EQ(CompleteDateDigits("013105"), "01/31/05");
    EXPECT_EQ(CompleteDateDigits("20050131"), "2005/01/31");
    EXPECT_EQ(CompleteDateDigits("01312005"), "2005/01/31");
    EXPECT_EQ(CompleteDateDigits("999999"), "999999");
    // A two-digit year is placed in the 1900s, so 05 becomes 1905.
    EXPECT_EQ(ConvertDateText("01/31/05", "MM/DD/YY", "MM/DD/YYYY"), "01/31/1905");
    EXPECT_EQ(ConvertDateText("20050131", "YYYYMMDD", "MM/DD/YYYY"), "01/31/2005");
    EXPECT_EQ(ConvertDateText("31-JAN-2005", "DD-MMM-YYYY", "MM/DD/YYYY"), "01/31/2005");
    EXPECT_EQ(ConvertDateText("", "MM/DD/YY", "MM/DD/YYYY"), "");
    EXPECT_EQ(ConvertDateText("X1", "MM/DD/YY", "MM/DD/YYYY"), "X");
    EXPECT_EQ(ConvertDateText("01/31/05", "MM/DD/YY", "YYYYMMDD"), "");
    EXPECT_EQ(BlankDateSeparators("01/31/2005 10:30", "-"), "01 31 2005 10 30");
    // A text made only of the given character is kept whole and not blanked.
    EXPECT_EQ(BlankDateSeparators("---", "-"), "---");
    EXPECT_EQ(formatDateText("1/5/2005", "MM/DD/YYYY"), "01/05/2005");
    EXPECT_EQ(formatDateText("14:05", "HH:NN"), "14:05");
    // MM after HH means minutes here, so 14:05 becomes 02:05 PM.
    EXPECT_EQ(formatDateText("14:05", "HH:MM AMPM"), "02:05 PM");
    EXPECT_EQ(formatDateText("1/5/2005 8:15", "MM/DD/YYYY HH:NN"), "01/05/2005 08:15");
    // Text that cannot be read as a date comes back as it was, so formatting never loses what was
    // entered.
    EXPECT_EQ(formatDateText("not a date", "MM/DD/YYYY"), "not a date");
}

} // namespace
