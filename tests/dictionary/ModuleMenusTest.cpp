/*
 * Checks how parse_xml_into_collection turns nested elements into menu items. An item's key is its
 * parent's key plus its own number among its siblings, counted from 0, and its children sit in its
 * xmlcol. The position is counted from 1 and moves forward as text is read, so the tests start it
 * at 1.
 */
#include "dictionary/ModuleOptions.h"

#include <gtest/gtest.h>

using namespace dictionary;
using platform::automation::Collection;

namespace {

std::shared_ptr<ModuleMenuItem> item(const Collection& collection, const std::string& key)
{
    return collection.Item(key).objectAs<ModuleMenuItem>();
}

} // namespace

TEST(ModuleMenus, ScanNestedElementsIntoKeyedItems)
{
    ModuleOptions options;
    const std::string section = "\r\n  <File>Fi^le\r\n    <Open>^Open</Open>\r\n    <Close>Close all</Close>\r\n"
                                "  </File>\r\n  <Help>Help</Help>\r\n";
    std::int32_t position = 1;
    Collection menus;
    options.parse_xml_into_collection(section, 0, position, menus, "");

    ASSERT_EQ(menus.Count(), 2);
    const auto file = item(menus, "0");
    EXPECT_EQ(file->Name, "File");
    // "^" becomes "&". The value is the text up to the first child, including the line break and
    // the spaces before it.
    EXPECT_EQ(file->Value, "Fi&le\r\n    ");
    ASSERT_EQ(file->xmlcol->Count(), 2);
    EXPECT_EQ(item(*file->xmlcol, "00")->Name, "Open");
    EXPECT_EQ(item(*file->xmlcol, "00")->Value, "&Open");
    EXPECT_EQ(item(*file->xmlcol, "01")->Value, "Close all");
    const auto help = item(menus, "1");
    EXPECT_EQ(help->Name, "Help");
    EXPECT_EQ(help->Value, "Help");
    EXPECT_EQ(help->xmlcol->Count(), 0);
}

TEST(ModuleMenus, DeeperLevelsExtendTheParentKey)
{
    ModuleOptions options;
    const std::string section = "<A>a</A><B>b<C>c<D>d</D><E>e</E></C></B>";
    std::int32_t position = 1;
    Collection menus;
    options.parse_xml_into_collection(section, 0, position, menus, "");

    ASSERT_EQ(menus.Count(), 2);
    const auto b = item(menus, "1");
    // B is the second element, so its key is 1; C is its first child and gets 10, and D and E
    // below that get 100 and 101.
    const auto c = item(*b->xmlcol, "10");
    EXPECT_EQ(c->Name, "C");
    EXPECT_EQ(item(*c->xmlcol, "100")->Value, "d");
    EXPECT_EQ(item(*c->xmlcol, "101")->Value, "e");
    EXPECT_EQ(c->Value, "c");
    EXPECT_EQ(b->Value, "b");
}

TEST(ModuleMenus, StopAtTheEndOfTheEnclosingElement)
{
    ModuleOptions options;
    const std::string text = "<X>1</X></Outer><Y>2</Y>";
    std::int32_t position = 1;
    Collection menus;
    options.parse_xml_into_collection(text, 0, position, menus, "");
    EXPECT_EQ(menus.Count(), 1);
    // The X element is eight characters long, so reading stops at its last one, and Y after the
    // closing tag of Outer is not read.
    EXPECT_EQ(position, 8); // just before the "<" of "</Outer>"
}

TEST(ModuleMenus, EmptySectionGivesNoItems)
{
    ModuleOptions options;
    std::int32_t position = 1;
    Collection menus;
    options.parse_xml_into_collection("", 0, position, menus, "");
    options.parse_xml_into_collection("  \r\n\t", 0, position, menus, "");
    EXPECT_EQ(menus.Count(), 0);
}

TEST(ModuleMenus, ItemsAnswerByMemberName)
{
    auto menuItem = std::make_shared<ModuleMenuItem>();
    menuItem->Name = "File";
    // Member names are found whatever their case: "value" sets Value and "NAME" reads Name.
    platform::automation::PutProperty(*menuItem, "value", "&File");
    EXPECT_EQ(platform::automation::GetProperty(*menuItem, "NAME").toString(), "File");
    EXPECT_EQ(menuItem->Value, "&File");
    EXPECT_TRUE(platform::automation::GetProperty(*menuItem, "xmlcol").isObject());
}
