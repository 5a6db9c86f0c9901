/*
 * Checks the object that holds one field of a screen, and the table of edit types. A field is
 * given its edit type, then its caption and code lists, and the type decides which list sets the
 * option count. Status governs whether a new value counts as a change, which also holds for the
 * emptying that comes with disabling. Keywords and their values are read from the field's tag
 * text.
 */
#include "dictionary/clsSuperObject.h"

#include <gtest/gtest.h>

using namespace dictionary;

namespace {

struct OptionCase {
    const char* name;
    std::int16_t edittype;
    const char* captions;
    const char* codes;
    // The option count is kept apart from the list because they differ: the list also holds the
    // piece after the last semicolon.
    std::int16_t count;
    std::vector<std::string> captionList;
};

} // namespace

TEST(FieldObjectOptions, CountFollowsTheLastListRead)
{
    // The count is the number of semicolons in the deciding list: "Yes;No;" splits into three
    // pieces with the last one empty and counts 2, while "Yes;No" splits into two and counts 1.
    // For PickOne the codes decide when there are some, so three captions with codes "1;0;" count
    // 2.
    const OptionCase cases[] = {
        {"captions only", PickOne, "Yes;No;", "", 2, {"Yes", "No", ""}},
        {"a last item without its semicolon stays past the count", PickOne, "Yes;No", "", 1, {"Yes", "No"}},
        {"codes decide the count", PickOne, "Yes;No;Maybe;", "1;0;", 2, {"Yes", "No", "Maybe", ""}},
        {"units follow the captions", UnitsNumber, "lbs;kg;", "1;", 2, {"lbs", "kg", ""}},
        {"several numbers follow the captions", MultiNumber, "a;b;c;", "1;", 3, {"a", "b", "c", ""}},
        {"text per option 32 follows the captions", TextPerOption, "a;b;", "1;2;3;", 2, {"a", "b", ""}},
        {"text per option 35 follows the codes", TextPerOption35, "a;b;", "1;2;3;", 3, {"a", "b", ""}},
        {"text per option 37 follows the codes", TextPerOption37, "a;b;", "1;", 1, {"a", "b", ""}},
        {"nothing", Text, "", "", 0, {}},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        clsSuperObject field;
        // The type is set before the lists are loaded because the count depends on it.
        field.setEdittype(c.edittype);
        field.AddFieldData(c.captions, c.codes, 0, nullptr);
        EXPECT_EQ(field.optionCount(), c.count);
        EXPECT_EQ(field.optionCaptions(), c.captionList);
    }
    clsSuperObject field;
    field.setEdittype(PickOne);
    field.AddFieldData("A;B;", "1;2;", 0, nullptr);
    EXPECT_EQ(field.optionCodes(), (std::vector<std::string>{"1", "2", ""}));
    // Loading again replaces the lists.
    field.AddFieldData("C;", "", 0, nullptr);
    // The empty code list of the second load clears the old codes, so the single caption decides
    // the count again.
    EXPECT_EQ(field.optionCount(), 1);
    EXPECT_TRUE(field.optionCodes().empty());
}

TEST(FieldObjectProperties, DefaultsAndStores)
{
    clsSuperObject field;
    EXPECT_EQ(field.Status, 3);
    EXPECT_TRUE(field.Visible());
    EXPECT_TRUE(field.Enabled());
    EXPECT_TRUE(field.SaveDataToDb);
    EXPECT_TRUE(field.RunEquations);
    EXPECT_EQ(field.nICDDxCmdIndex, -1);
    EXPECT_EQ(field.nICDPxCmdIndex, -1);
    EXPECT_EQ(field.nCPTPxCmdIndex, -1);
    EXPECT_EQ(field.ScreenIndex, -1);
    EXPECT_EQ(field.SubScreenIndex, -1);
    // Starts at 0, unlike the other indexes checked here, which start at -1.
    EXPECT_EQ(field.nFrameIndex, 0);
    field.setFieldLen(12);
    // The getter and the public member show the same stored length, so a write through the setter
    // must be visible in both.
    EXPECT_EQ(field.FieldLen(), 12);
    EXPECT_EQ(field.nFieldLen, 12);
    field.setTitle("Medications");
    field.setFieldTitle("12. Medications");
    field.setFieldname("KESH12");
    field.setOrder(4);
    field.setMode(-1);
    field.setFieldformat("mm/dd/yyyy");
    EXPECT_EQ(field.Title(), "Medications");
    EXPECT_EQ(field.FieldTitle(), "12. Medications");
    EXPECT_EQ(field.fieldname(), "KESH12");
    EXPECT_EQ(field.Order(), 4);
    EXPECT_EQ(field.mode(), -1);
    EXPECT_EQ(field.Fieldformat(), "mm/dd/yyyy");
}

TEST(FieldObjectProperties, DisablingEmptiesTheValue)
{
    // Left at the default Status of 3, under which neither setting nor emptying the value marks a
    // change.
    clsSuperObject loading;
    loading.setData("5");
    EXPECT_FALSE(loading.HasChanged) << "while the screen loads a value is only shown";
    loading.setEnabled(false);
    EXPECT_EQ(loading.data(), "");
    EXPECT_FALSE(loading.HasChanged);

    clsSuperObject shown;
    shown.Status = 0;
    shown.setData("5");
    EXPECT_TRUE(shown.HasChanged);
    // Cleared so that the checks below see only what setEnabled does. Enabling an enabled field
    // must leave the value alone.
    shown.HasChanged = false;
    shown.setEnabled(true);
    EXPECT_EQ(shown.data(), "5");
    shown.setEnabled(false);
    EXPECT_FALSE(shown.Enabled());
    EXPECT_EQ(shown.data(), "");
    // With Status 0 the emptying is a change like any other.
    EXPECT_TRUE(shown.HasChanged);
}

TEST(FieldObjectKeywords, TagReaders)
{
    clsSuperObject field;
    field.tag = "COMBOBOX;ENABLEONLY:1011;NOUTD;";
    EXPECT_TRUE(field.hasKeyword("COMBOBOX"));
    EXPECT_TRUE(field.hasKeyword("NOUTD;"));
    EXPECT_FALSE(field.hasKeyword("INVISIBLE"));
    // The mask is the text between the colon of ENABLEONLY and the next semicolon.
    EXPECT_EQ(field.enableOnlyMask(), "1011");
    field.tag = "ENABLEONLY:10";
    EXPECT_EQ(field.enableOnlyMask(), "") << "a keyword's value ends with its semicolon";
}

TEST(EditTypes, TheTableOfKinds)
{
    struct Case {
        std::int16_t code;
        const char* label;
        const char* textData;
        int height;
        int width;
    };
    // Codes 32, 35 and 37 share the label TextPerOption, so the label does not identify a kind;
    // the code does.
    const Case cases[] = {
        {1, "PickOne", nullptr, 0, 3000},         {2, "CheckList", "[Entered]", 0, 3000},
        {3, "MedicationList", "", 1350, 1950},    {4, "Heading", "", 450, 1950},
        {5, "Grid", "", 1350, 1950},              {6, "ICD9Code", nullptr, 1500, 1950},
        {7, "Number", nullptr, 1050, 1950},       {9, "Time", nullptr, 1050, 1950},
        {10, "Date", nullptr, 1050, 1950},        {11, "DateTime", nullptr, 1050, 1950},
        {16, "UnitsNumber", nullptr, 0, 3000},    {18, "Text", nullptr, 1050, 1950},
        {30, "ImportText", "[Entered]", 2550, 3000}, {31, "MultiNumber", "[Entered]", 0, 3000},
        {32, "TextPerOption", "[Entered]", 2550, 3000}, {33, "Picture", "[Entered]", 2400, 3000},
        {34, "CodeList", "[Entered]", 2550, 3000}, {35, "TextPerOption", "[Entered]", 2550, 3000},
        {37, "TextPerOption", "[Entered]", 2550, 3000}, {39, "ExternalList", "[Entered]", 2400, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto info = editTypeInfo(c.code);
        // Stops the whole test at a missing kind, since the lines below dereference the result.
        ASSERT_TRUE(info);
        EXPECT_STREQ(info->label, c.label);
        // No text and an empty text are different answers: PickOne has a null pointer, Heading has
        // "".
        EXPECT_EQ(info->textData == nullptr, c.textData == nullptr);
        if (c.textData != nullptr) {
            EXPECT_STREQ(info->textData, c.textData);
        }
        EXPECT_EQ(info->height, c.height);
        EXPECT_EQ(info->width, c.width);
    }
    // Codes without an entry give an empty result, including gaps such as 8 and 36 between valid
    // codes.
    for (std::int16_t none : {0, 8, 12, 36, 38, 40, -1}) {
        EXPECT_FALSE(editTypeInfo(none)) << none;
    }
}
