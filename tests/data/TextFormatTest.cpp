// The text format of the module's data: tables as tab-separated files, schemas, and the checks
// made when a database folder is read.

#include "data/tool/DataError.h"
#include "data/tool/ModuleText.h"
#include "data/tool/Schema.h"
#include "data/tool/TextTable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using databuild::DatabaseSpec;
using databuild::DatabaseText;
using databuild::DataError;
using databuild::TextTable;

// Gives each test an empty folder of its own. The process id and the test name are part of its
// path, so tests running at the same time do not share files.
class TextFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("quillet-textformat-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an aborted run with the same process id may have left.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path write(const std::string& name, const std::string& content)
    {
        // Binary mode keeps "\r\n" and "\n" as the test wrote them. The stream is a temporary, so
        // it is flushed and closed at the end of this statement, before a reader opens the file.
        std::ofstream(folder_ / name, std::ios::binary) << content;
        return folder_ / name;
    }

    // The message of the DataError that reading the folder raises; empty when it reads.
    std::string folderError()
    {
        // Only DataError is turned into text. Another exception leaves the function and fails the
        // test.
        try {
            DatabaseText::read(folder_);
        } catch (const DataError& e) {
            return e.what();
        }
        return {};
    }

    fs::path folder_;
};

TEST_F(TextFormat, CellsKeepTheirTextEmptyCellsAreNull)
{
    // The doubled backslashes belong to C++: the file holds a backslash and a "t", which reads as
    // a tab, and two backslashes at the end, which read as one. The empty cell between the two
    // tabs becomes null.
    const TextTable t = TextTable::read(write("T.tsv", "a\tb\tc\nx\t\tone\\ttwo\\nthree\\\\\n"));
    ASSERT_EQ(t.rowCount(), 1U);
    EXPECT_EQ(t.value(0, "a"), "x");
    EXPECT_FALSE(t.value(0, "B").has_value()) << "columns are found without regard to case";
    EXPECT_EQ(t.value(0, "c"), "one\ttwo\nthree\\");
    EXPECT_EQ(t.lineOf(0), 2);
}

TEST_F(TextFormat, MalformedFilesNameTheirLine)
{
    struct Case {
        const char* content;
        const char* expected;
    };
    // In turn: too few cells, a Windows line end, a repeated column, an escape the format does not
    // know, and a file without a header. The first expectation includes the line number.
    for (const Case& c : {Case{"a\tb\nx\n", ":2: has 1 cells"}, Case{"a\tb\nx\ty\r\n", "carriage return"},
                          Case{"a\ta\n", "named twice"}, Case{"a\tb\nx\ty\\q\n", "unknown escape"},
                          Case{"", "must name the columns"}}) {
        try {
            TextTable::read(write("T.tsv", c.content));
            // Reached only when the read did not throw.
            ADD_FAILURE() << "no error for " << c.content;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST_F(TextFormat, SchemaDeclaresTablesColumnsAndIndexes)
{
    const DatabaseSpec spec = DatabaseSpec::read(write("schema.txt",
                                                       "# comment\n"
                                                       "database X.MDB\n"
                                                       "table T\n"
                                                       "column id COUNTER\n"
                                                       "column name TEXT 8 required default=A\n"
                                                       "column flag BOOLEAN default=-1\n"
                                                       "column n LONG computed\n"
                                                       "index PK primary id\n"
                                                       "index byName unique name flag\n"));
    EXPECT_EQ(spec.fileName, "X.MDB");
    // The table is declared as T and found as "t", so table names ignore case. The check is fatal
    // because the result is dereferenced next.
    ASSERT_NE(spec.table("t"), nullptr);
    const auto& t = *spec.table("T");
    // The columns are addressed by position below, in the order of their declaration.
    ASSERT_EQ(t.columns.size(), 4U);
    EXPECT_EQ(t.columns[1].size, 8);
    EXPECT_TRUE(t.columns[1].required);
    EXPECT_EQ(t.columns[1].defaultValue, "A");
    EXPECT_TRUE(t.columns[3].computed);
    ASSERT_EQ(t.indexes.size(), 2U);
    EXPECT_TRUE(t.indexes[0].primary);
    EXPECT_TRUE(t.indexes[1].unique);
    EXPECT_EQ(t.indexes[1].columns.size(), 2U);
}

TEST_F(TextFormat, AnIndexPartMayOrderByTheNumberOfItsText)
{
    const DatabaseSpec spec = DatabaseSpec::read(write(
        "schema.txt", "database X.MDB\ntable T\ncolumn id TEXT 5\ncolumn name TEXT 8\nindex n name number(id)\n"));
    const auto& index = spec.table("T")->indexes.at(0);
    EXPECT_EQ(index.columns, (std::vector<std::string>{"name", "id"}));
    // Runs parallel to columns: name is ordered as text, and id by the number its text holds.
    EXPECT_EQ(index.byNumber, (std::vector<bool>{false, true}));
    EXPECT_TRUE(index.anyByNumber());
}

TEST_F(TextFormat, SchemaFaultsAreRefused)
{
    // In turn: no database line, an unknown type, TEXT without a size, an index on an undeclared
    // column, a column repeated in another case, a column before its table, a COUNTER without a
    // primary index, a COUNTER sharing its primary index, a COUNTER with a default, number() in a
    // unique index, and number() of an undeclared column.
    for (const char* schema : {"table T\ncolumn a TEXT 5\n", "database X\ntable T\ncolumn a WORD\n",
                               "database X\ntable T\ncolumn a TEXT\n", "database X\ntable T\nindex i a\n",
                               "database X\ntable T\ncolumn a TEXT 5\ncolumn A LONG\n",
                               "database X\ncolumn a LONG\n", "database X\ntable T\ncolumn n COUNTER\n",
                               "database X\ntable T\ncolumn n COUNTER\ncolumn a LONG\nindex PK primary n a\n",
                               "database X\ntable T\ncolumn n COUNTER default=1\nindex PK primary n\n",
                               "database X\ntable T\ncolumn a TEXT 5\nindex i unique number(a)\n",
                               "database X\ntable T\ncolumn a TEXT 5\nindex i number(b)\n"}) {
        EXPECT_THROW(DatabaseSpec::read(write("schema.txt", schema)), DataError) << schema;
    }
}

TEST_F(TextFormat, RowsAreCheckedAgainstTheirColumns)
{
    // The schema stays for all cases, while T.tsv is overwritten for each one.
    write("schema.txt", "database X.MDB\ntable T\ncolumn k TEXT 3 required\ncolumn n SHORT\ncolumn b BOOLEAN\n"
                        "column c LONG computed\nindex PK primary k\n");
    struct Case {
        const char* rows;
        const char* expected;
    };
    // An empty expectation means the rows are accepted. 99999 exceeds the 32767 of a SHORT, and 1
    // is refused as a boolean. In "k\n\n" the second line is one empty cell, which is null in a
    // required column. "abc" and "ABC" count as one key, so keys ignore case.
    for (const Case& c : {Case{"k\tn\nabc\t7\n", ""}, Case{"k\tn\nabcd\t7\n", "longer than 3"},
                          Case{"k\tn\nabc\t99999\n", "16-bit"}, Case{"k\tb\nabc\t1\n", "boolean"},
                          Case{"k\tz\nabc\t1\n", "not declared"}, Case{"k\tc\nabc\t1\n", "computed"},
                          Case{"n\n1\n", "required column k"}, Case{"k\n\n", "needs a value"},
                          Case{"k\nabc\nABC\n", "repeats the key"}}) {
        write("T.tsv", c.rows);
        const std::string error = folderError();
        // Searching for an empty text would succeed in any message, so the accepted case is
        // compared exactly.
        if (std::string(c.expected).empty())
            EXPECT_EQ(error, "") << c.rows;
        else
            EXPECT_NE(error.find(c.expected), std::string::npos) << c.rows << " gave: " << error;
    }
}

TEST_F(TextFormat, EveryTableFileBelongsToTheSchema)
{
    write("schema.txt", "database X.MDB\ntable T\ncolumn k TEXT 3\n");
    write("U.tsv", "k\nx\n");
    EXPECT_NE(folderError().find("has no table U"), std::string::npos);
    // U.tsv has to go first, or its error could be reported again instead of the one for t.tsv.
    fs::remove(folder_ / "U.tsv");
    // The name differs from table T in case alone, which gets a message of its own.
    write("t.tsv", "k\nx\n");
    EXPECT_NE(folderError().find("spelled differently"), std::string::npos);
}

} // namespace
