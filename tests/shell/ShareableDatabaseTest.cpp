/*
 * Tests the shared helpers that ask a database for tables, fields and zip codes, and the zero
 * padding that logs its failure. The fixture builds a small dictionary with two zip codes, one of
 * them without a county. The lookups get this database as an argument, not through the shell
 * state.
 */
#include "ShellTestSupport.h"

#include "shell/shareable.h"

namespace shell::test {
namespace {

namespace dao = platform::dao;

class ShareableDatabaseTest : public ShellTest {
protected:
    ShareableDatabaseTest()
    {
        db = dao::CreateDatabase(folder() + "KESHDICT.MDB");
        dao::TableDef zip;
        zip.name = "ZipCodes";
        zip.fields = {{"ZipCode", dao::FieldType::Text, 5, true, {}},
                      {"City", dao::FieldType::Text, 40, false, {}},
                      {"State", dao::FieldType::Text, 2, false, {}},
                      {"County", dao::FieldType::Text, 40, false, {}}};
        db.CreateTable(zip);
        db.Execute("INSERT INTO ZipCodes VALUES ('62701', 'Springfield', 'IL', 'Sangamon')");
        db.Execute("INSERT INTO ZipCodes VALUES ('10001', 'New York', 'NY', NULL)");
    }
    // Closes the database before the base fixture removes the folder it lies in.
    ~ShareableDatabaseTest() override { db.Close(); }

    dao::Database db;
};

// Table names are matched in any case and field names without their outer blanks. A text that
// holds SQL is just an unknown name, and a field of an unknown table is false, not an error.
TEST_F(ShareableDatabaseTest, TablesAndFields)
{
    EXPECT_TRUE(table_exists("ZipCodes", db));
    EXPECT_TRUE(table_exists("zipcodes", db));
    EXPECT_FALSE(table_exists("Nothing", db));
    EXPECT_FALSE(table_exists("ZipCodes; DROP TABLE ZipCodes", db));
    EXPECT_TRUE(field_exists(" City ", "ZipCodes", db));
    EXPECT_FALSE(field_exists("Town", "ZipCodes", db));
    EXPECT_FALSE(field_exists("City", "Nothing", db));
}

TEST_F(ShareableDatabaseTest, ZipCodesByTheirFirstFiveDigits)
{
    std::string city = "x", state = "x", county = "x";
    // Nine digits are cut to the first five, so 627019999 finds 62701.
    EXPECT_TRUE(lookup_zip_code(db, "627019999", city, state, county));
    EXPECT_EQ(city, "Springfield");
    EXPECT_EQ(state, "IL");
    EXPECT_EQ(county, "Sangamon");
    EXPECT_TRUE(lookup_zip_code(db, "10001", city, state, county));
    // The null county must replace the "Sangamon" left by the lookup before.
    EXPECT_EQ(county, "");

    // A lookup that finds nothing, or gets an empty code, must leave the caller's values as they
    // were.
    city = state = county = "kept";
    EXPECT_FALSE(lookup_zip_code(db, "99999", city, state, county));
    EXPECT_FALSE(lookup_zip_code(db, "", city, state, county));
    EXPECT_EQ(city, "kept");
    EXPECT_EQ(county, "kept");
}

TEST_F(ShareableDatabaseTest, ZeroPadding)
{
    // Creates the settings folder, where the log checked below is written.
    writeIni("[KESH]\n");
    EXPECT_EQ(bldzeropad(7, 3), "007");
    EXPECT_EQ(bldzeropad(123, 3), "123");
    // Four digits do not fit into three, so the result is empty instead of cut, and the failure
    // goes to the log.
    EXPECT_EQ(bldzeropad(1234, 3), "");
    EXPECT_NE(readFile(iniFolder() + "KESHERR.LOG").find("Function basGeneral.bldzeropad"), std::string::npos);
}

} // namespace
} // namespace shell::test
