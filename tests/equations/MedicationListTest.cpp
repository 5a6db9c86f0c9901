/*
 * Checks how medication names and category numbers are turned into lists of codes, and how option
 * files named in a list are located. The Medications fixture builds a small database in a
 * temporary folder for each test. Its category tree is walked directly by Add_Sub_Categories, and
 * also lies behind the group texts and the medication lookup, so a change to those rows alters the
 * expected codes in several tests. The list item and option file tests do without the database.
 */
#include "../dictionary/TestDatabases.h"

#include "equations/basEquationShare.h"

#include "platform/dao/dao.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

using namespace equations;
namespace dao = platform::dao;
using platform::ui::Answer;
using platform::ui::Responder;

namespace {

dao::TableDef tableOf(const std::string& name, const std::vector<std::pair<std::string, dao::FieldType>>& columns,
                      const std::string& index = {}, const std::string& indexColumn = {})
{
    dao::TableDef def;
    def.name = name;
    for (const auto& [column, type] : columns) {
        dao::FieldDef field;
        field.name = column;
        field.type = type;
        def.fields.push_back(field);
    }
    if (!index.empty()) {
        dao::IndexDef key;
        key.name = index;
        key.fields.push_back({indexColumn, false});
        def.indexes.push_back(key);
    }
    return def;
}

constexpr auto text = dao::FieldType::Text;
constexpr auto number = dao::FieldType::Integer;

// The new layout: categories 1 > (2 > (4, 5), 3), 7 a leaf, 8 > 9, and a cycle 20 > 21 > 20, 22.
class Medications : public ::testing::Test {
protected:
    void SetUp() override
    {
        meds = dictionarytest::createDatabase(folder.path("mmeds.MDB"));
        meds.CreateTable(tableOf("multum_category_sub_xref", {{"category_id", number}, {"sub_category_id", number}}));
        for (auto [parent, child] : {std::pair{1, 2}, {1, 3}, {2, 4}, {2, 5}, {8, 9}, {20, 21}, {21, 20}, {21, 22}}) {
            dictionarytest::insertRow(meds, "multum_category_sub_xref",
                                      {{"category_id", parent}, {"sub_category_id", child}});
        }
        meds.CreateTable(tableOf("ndc_brand_name", {{"brand_description", text}}, "brand_description", "brand_description"));
        meds.CreateTable(tableOf("brand_generic", {{"brand_description", text}, {"drug_name", text}}, "brand_description",
                                 "brand_description"));
        meds.CreateTable(tableOf("category_brand", {{"brand_description", text}, {"category_id", number}},
                                 "brand_description", "brand_description"));
        meds.CreateTable(tableOf("category_dname", {{"drug_name", text}, {"category_id", number}}, "drug_name", "drug_name"));
        meds.CreateTable(tableOf("category_ingredient", {{"active_ingredient", text}, {"category_id", number}},
                                 "active_ingredient", "active_ingredient"));
        dictionarytest::insertRow(meds, "ndc_brand_name", {{"brand_description", "Brandol"}});
        dictionarytest::insertRow(meds, "brand_generic", {{"brand_description", "Brandol"}, {"drug_name", "genericol"}});
        dictionarytest::insertRow(meds, "category_brand", {{"brand_description", "Brandol"}, {"category_id", 1}});
        // The same brand in other letters: it gives Brandol a second category, which is found only
        // if the lookup ignores case.
        dictionarytest::insertRow(meds, "category_brand", {{"brand_description", "BRANDOL"}, {"category_id", 7}});
        dictionarytest::insertRow(meds, "category_dname", {{"drug_name", "aspirin"}, {"category_id", 8}});
        dictionarytest::insertRow(meds, "category_ingredient", {{"active_ingredient", "caffeine"}, {"category_id", 3}});
    }

    std::vector<std::string> codesOf(const std::string& medication, std::vector<std::string>* listed = nullptr,
                                     std::int16_t layout = 1)
    {
        // Shows whether the list was replaced: this entry survives only when the call leaves the
        // list alone.
        std::vector<std::string> codes{"stale"};
        // The callback dereferences listed, so it must not be called when listed is null; the flag
        // before it tells the function so.
        Build_Medication_Code_List(
            codes, medication, listed != nullptr, [&](const std::string& item) { listed->push_back(item); }, layout,
            true, meds);
        return codes;
    }

    // Declared before the database so that it is destroyed after it: the database object goes
    // before the folder that holds its file.
    dictionarytest::TempFolder folder;
    dao::Database meds;
};

} // namespace

TEST_F(Medications, ACategoryStandsForItsLeavesDepthFirst)
{
    std::vector<std::string> codes;
    // Category 1 leads to 2 and 3, and 2 to 4 and 5, so the walk gives 4, 5, 3. Each code is
    // quoted and followed by the separator, the last one too; with the final argument true they
    // are also added to codes.
    EXPECT_EQ(Add_Sub_Categories(meds, 1, "'", ",", codes, true), "'4','5','3',");
    EXPECT_EQ(codes, (std::vector<std::string>{"4", "5", "3"}));
    EXPECT_EQ(Add_Sub_Categories(meds, 7, "", ";", codes, false), "7;");
    EXPECT_EQ(codes.size(), 3u);
    // A cycle in the table ends where a category would be walked inside itself.
    EXPECT_EQ(Add_Sub_Categories(meds, 20, "", ",", codes, false), "22,");
}

TEST_F(Medications, GroupTextsExpandOnlyItemsFollowedByAComma)
{
    std::string list;
    EXPECT_EQ(Expand_Medication_Categories(meds, "MEDSGRP|7", "|", list, "", ","), "7");
    EXPECT_EQ(list, "(7)");
    // Only 1 is followed by a comma and expands to 4,5,3; the trailing 8 is dropped. With a comma
    // after it, as in the next call, it adds its leaf 9.
    EXPECT_EQ(Expand_Medication_Categories(meds, "MEDSGRP|1,8", "|", list, "", ","), "4,5,3");
    EXPECT_EQ(Expand_Medication_Categories(meds, "MEDSGRP|1,8,", "|", list, "", ","), "4,5,3,9");
    EXPECT_EQ(list, "(4,5,3,9)");
    EXPECT_EQ(Expand_Medication_Categories(meds, "MEDSGRP|x,", "|", list, "", ","), "0");
    EXPECT_EQ(Expand_Medication_Categories(meds, "", "|", list, "", ","), "");
}

TEST_F(Medications, CodesOfAMedicationByBrandDrugNameOrIngredient)
{
    std::vector<std::string> listed;
    // Brandol has categories 1 and 7: 1 gives 4, 5, 3 and 7 is its own leaf. The entry none stays
    // in front even when codes are found.
    EXPECT_EQ(codesOf("Brandol", &listed), (std::vector<std::string>{"none", "4", "5", "3", "7"}));
    // Blanks and case are ignored; aspirin is in category 8, whose leaf is 9. No callback is
    // wanted here, so aspirin is missing from the names checked below.
    EXPECT_EQ(codesOf(" Aspirin "), (std::vector<std::string>{"none", "9"}));
    EXPECT_EQ(codesOf("caffeine", &listed), (std::vector<std::string>{"none", "3"}));
    EXPECT_EQ(codesOf("unknown", &listed), (std::vector<std::string>{"none"}));
    // Collected over three calls: a brand reports its generic drug, other names are reported as
    // given.
    EXPECT_EQ(listed, (std::vector<std::string>{"genericol", "caffeine", "unknown"}));
    // No medication field: nothing happens.
    EXPECT_EQ(codesOf("Brandol", nullptr, -1), (std::vector<std::string>{"stale"}));
}

TEST_F(Medications, CodesOfTheOldLayout)
{
    meds.CreateTable(tableOf("meds", {{"drugs", text}, {"generic", text}}, "drugs", "drugs"));
    meds.CreateTable(tableOf("generic", {{"generic", text}, {"code1", text}}, "generic", "generic"));
    dictionarytest::insertRow(meds, "meds", {{"drugs", "Oldbrand"}, {"generic", "oldgeneric"}});
    dictionarytest::insertRow(meds, "generic", {{"generic", "oldgeneric"}, {"code1", "12"}});
    dictionarytest::insertRow(meds, "generic", {{"generic", "OLDGENERIC"}, {"code1", "13"}});
    dictionarytest::insertRow(meds, "generic", {{"generic", "other"}, {"code1", "99"}});
    std::vector<std::string> listed;
    // The old layout takes the codes straight from code1 and puts no none in front of them; that
    // entry appears only when nothing is found.
    EXPECT_EQ(codesOf("Oldbrand", &listed, 0), (std::vector<std::string>{"12", "13"}));
    EXPECT_EQ(listed, (std::vector<std::string>{"oldgeneric"}));
    EXPECT_EQ(codesOf("Nothing", &listed, 0), (std::vector<std::string>{"none"}));
}

TEST(ListItems, FromTheKeyToItsSemicolon)
{
    EXPECT_EQ(Get_List_Item_At("A;MEDSGRP|1,2;B;", "MEDSGRP|"), "MEDSGRP|1,2;");
    // The closing semicolon is part of the item; without one the key alone does not count as a
    // match.
    EXPECT_EQ(Get_List_Item_At("A;MEDSGRP|1,2", "MEDSGRP|"), "");
    EXPECT_EQ(Get_List_Item_At("A;B;", "C"), "");
}

TEST(OptionFiles, FoundInTheFirstOrTheSecondFolder)
{
    dictionarytest::TempFolder first;
    dictionarytest::TempFolder second;
    dictionarytest::writeFile(second.path("opts.mdb"), "x");
    std::string file, table, column2, column3;
    std::string folder = first.path();
    {
        Responder silent;
        // The file is found without regard to the case of its name.
        EXPECT_TRUE(Check_External_Option_Files("OPTS.MDB;LIST;shown;code;", file, table, column2, column3, folder,
                                                second.path()));
        EXPECT_TRUE(silent.shown().empty());
    }
    // The folder is both input and result: it moves to the place where the file was found, while
    // the file name keeps the case it was given in.
    EXPECT_EQ(folder, second.path());
    EXPECT_EQ(file, "OPTS.MDB");
    EXPECT_EQ(table, "LIST");
    EXPECT_EQ(column2, "shown");
    EXPECT_EQ(column3, "code");
    folder = second.path();
    EXPECT_TRUE(Check_External_Option_Files("OPTS.MDB;LIST;shown;code;", file, table, column2, column3, folder,
                                            first.path()));
    EXPECT_EQ(folder, second.path());

    Responder responder;
    responder.answer(Answer::Ok).answer(Answer::Ok);
    folder = first.path();
    EXPECT_FALSE(Check_External_Option_Files("NONE.MDB;LIST;shown;code;", file, table, column2, column3, folder,
                                             first.path("sub")));
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].text, "Option (External) file " + first.path() + "NONE.MDB does not exist.");
    // A slash is added after a folder that does not end in one; first.path() already does.
    EXPECT_EQ(responder.shown()[1].text, "Option (External) file " + first.path("sub") + "/NONE.MDB does not exist.");
}
