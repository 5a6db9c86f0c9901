/*
 * Checks that a text too long for its field is refused whole, by whichever way it is written, and
 * that one of just the full size is kept whole. The fixture sets up one person and one note; the
 * helpers read people back through separate recordsets, so the tests see what was stored and not
 * what is pending in an edit. The last test holds textWidth and fitToWidth against the database,
 * since code that cuts a text beforehand relies on both counting alike.
 */
#include "DaoTestSupport.h"

namespace platform::dao::test {
namespace {

const std::string tooSmallText =
    "The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less data.";

// The unit may take several bytes: thirty times "€" is 30 characters but 90 bytes in UTF-8.
std::string repeated(std::string_view unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

// people.lastname holds 30 characters, people.nick (added to the table later) 3.
class TextWidthTest : public DaoTest {
protected:
    TextWidthTest() {
        createPeople();
        db.AddField("people", {"nick", FieldType::Text, 3, false, {}});
        addPerson(1, "Ames", "Ann", 30);
        db.CreateTable({"notes", {{"id", FieldType::Long, 0, false, {}}, {"text", FieldType::Memo, 0, false, {}}}, {},
                        false});
        // The memo takes 31 characters, one more than lastname holds, so copying it over has to
        // fail. The note has id 2, which no person has yet.
        db.Execute("INSERT INTO notes (id, text) VALUES (2, ?)", {repeated("n", 31)});
    }

    // Every stored value of people, to see that a refused write left nothing behind.
    std::vector<std::vector<Variant>> stored() {
        std::vector<std::vector<Variant>> rows;
        auto rs = db.OpenRecordset("SELECT * FROM people ORDER BY id", dbOpenSnapshot);
        for (; !rs.EOF_(); rs.MoveNext()) {
            rows.emplace_back();
            for (int i = 0; i < rs.FieldCount(); ++i)
                rows.back().push_back(rs.Fields(i).Value());
        }
        return rows;
    }

    // A missing row gives the text "no row", which keeps it apart from a row whose lastname is
    // Null.
    Variant lastnameOf(int id) {
        auto rs = db.OpenRecordset("SELECT lastname FROM people WHERE id = ?", dbOpenSnapshot, {id});
        return rs.EOF_() ? Variant("no row") : rs.Fields(0).Value();
    }
};

// The cases share one database and run in turn. Each must leave the data as it was, which the
// check after it proves, so the next one starts from the same single person.
TEST_F(TextWidthTest, EveryWayOfWritingATooLongTextRaises3163AndWritesNothing) {
    const std::string tooLong = repeated("x", 31);
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    // Each write is just over the limit: "Ames" with 27 more characters makes 31 for lastname,
    // 1234 makes four digits for nick, and "äöüß" makes four characters.
    const Case cases[] = {
        {"AddNew on a table recordset",
         [&] {
             auto rs = db.OpenRecordset("people", dbOpenTable);
             rs.AddNew();
             rs.Fields("id") = 2;
             rs.Fields("lastname") = tooLong;
             rs.Update();
         }},
        {"Edit on a dynaset",
         [&] {
             auto rs = db.OpenRecordset("SELECT * FROM people WHERE id = 1", dbOpenDynaset);
             rs.Edit();
             // This value fits, yet it must not be stored either: the edit is refused as a whole
             // and firstname stays "Ann".
             rs.Fields("firstname") = "Anne";
             rs.Fields("lastname") = tooLong;
             rs.Update();
         }},
        {"a field added to the table later",
         [&] {
             auto rs = db.OpenRecordset("people", dbOpenTable);
             rs.Edit();
             rs.Fields("nick") = "four";
             rs.Update();
         }},
        {"one multi-byte character too many", [&] { db.Execute("UPDATE people SET nick = ?", {"äöüß"}); }},
        {"INSERT with a parameter",
         [&] { db.Execute("INSERT INTO people (id, lastname) VALUES (?, ?)", {2, tooLong}, dbFailOnError); }},
        {"UPDATE with a parameter", [&] { db.Execute("UPDATE people SET lastname = ? WHERE id = 1", {tooLong}); }},
        {"UPDATE growing the stored text",
         [&] { db.Execute("UPDATE people SET lastname = lastname || ?", {repeated("s", 27)}); }},
        {"INSERT of a number with too many digits",
         [&] { db.Execute("INSERT INTO people (id, nick) VALUES (2, 1234)"); }},
        {"INSERT copying from a memo", [&] { db.Execute("INSERT INTO people (id, lastname) SELECT id, text FROM notes"); }},
        {"a NUL followed by more than fits",
         [&] { db.Execute("UPDATE people SET nick = ?", {std::string("\0abc", 4)}); }},
        {"inside a transaction, after a write that fits",
         [&] {
             // The first UPDATE succeeds, so only the Rollback takes "Anne" back and returns the
             // transaction depth to 0. The rethrow then hands the error to the same checks as in
             // the other cases.
             db.BeginTrans();
             try {
                 db.Execute("UPDATE people SET firstname = 'Anne'");
                 db.Execute("UPDATE people SET lastname = ?", {tooLong});
             } catch (...) {
                 db.Rollback();
                 throw;
             }
             db.CommitTrans();
         }},
    };
    const auto before = stored();
    for (const auto& c : cases) {
        try {
            c.write();
            // Records the failure without leaving the test, so the stored rows are still compared
            // and the remaining cases still run.
            ADD_FAILURE() << c.what << ": nothing raised";
        } catch (const DaoError& e) {
            EXPECT_EQ(e.number(), errors::fieldTooSmall) << c.what << ": " << e.what();
            EXPECT_EQ(e.description(), tooSmallText) << c.what;
        }
        EXPECT_EQ(stored(), before) << c.what;
        EXPECT_EQ(db.transactionDepth(), 0) << c.what;
    }
}

TEST_F(TextWidthTest, TextsUpToTheSizeAreStoredWhole) {
    // Size counts characters, not bytes: 30 times "é" takes 60 bytes and still fits. The length 3
    // given with "a\0b" keeps the part after the NUL, which a plain literal would lose.
    for (const auto& value : {repeated("x", 30), repeated("é", 30), repeated("€", 30), std::string("a\0b", 3),
                              std::string()}) {
        db.Execute("UPDATE people SET lastname = ? WHERE id = 1", {value});
        EXPECT_EQ(lastnameOf(1), Variant(value)) << value;
    }
    auto rs = db.OpenRecordset("people", dbOpenTable);
    rs.AddNew();
    rs.Fields("id") = 2;
    rs.Fields("lastname") = repeated("ü", 30);
    // A number is measured by its digits: 123 just fills nick, where 1234 is refused above.
    rs.Fields("nick") = 123;
    rs.Update();
    EXPECT_EQ(lastnameOf(2), Variant(repeated("ü", 30)));
}

TEST_F(TextWidthTest, ARefusedUpdateKeepsTheEditToBeCorrectedOrCancelled) {
    auto rs = db.OpenRecordset("people", dbOpenTable);
    rs.AddNew();
    rs.Fields("id") = 2;
    rs.Fields("lastname") = repeated("x", 31);
    EXPECT_TRUE(raises(errors::fieldTooSmall, [&] { rs.Update(); }));
    EXPECT_EQ(rs.editMode(), EditMode::Add);
    // Only lastname is set again. The id from before the refused Update is still pending, which is
    // why the row is found under 2.
    rs.Fields("lastname") = repeated("x", 30);
    rs.Update();
    EXPECT_EQ(lastnameOf(2), Variant(repeated("x", 30)));

    rs.MoveFirst();
    rs.Edit();
    rs.Fields("lastname") = repeated("y", 31);
    EXPECT_TRUE(raises(errors::fieldTooSmall, [&] { rs.Update(); }));
    EXPECT_EQ(rs.editMode(), EditMode::Edit);
    // CancelUpdate is the other way out of a refused Update: the edit is dropped and the stored
    // name stays.
    rs.CancelUpdate();
    EXPECT_EQ(lastnameOf(1), Variant("Ames"));
}

// What a text takes of a field and how it is cut agree with what the database accepts.
TEST_F(TextWidthTest, AnyTextCutToAWidthFitsAFieldOfThatSize) {
    struct Case {
        std::string text;
        int width;
        int takes;       // textWidth(text)
        std::string cut; // fitToWidth(text, width)
    };
    // Up to a NUL a character counts as one, so "a€b" takes 3. Behind a NUL it counts by its
    // bytes: "x\0ä" takes 1 + 1 + 2 = 4. A cut never splits a character: at width 3 only one byte
    // would be left for "ä", so it goes altogether and "x\0" remains.
    const Case cases[] = {
        {"", 3, 0, ""},
        {"abcdef", 3, 6, "abc"},
        {"abc", 3, 3, "abc"},
        {"äöüß", 2, 4, "äö"},
        {"€uro", 1, 4, "€"},
        {"a€b", 5, 3, "a€b"},
        {std::string("a\0b", 3), 3, 3, std::string("a\0b", 3)},
        {std::string("x\0ä", 4), 3, 4, std::string("x\0", 2)},
        {std::string("\0€", 4), 2, 4, std::string("\0", 1)},
        {"abc", 0, 3, ""},
    };
    int table = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(textWidth(c.text), c.takes) << c.text;
        EXPECT_EQ(fitToWidth(c.text, c.width), c.cut) << c.text << " to " << c.width;
        // For width 0 only the cut to nothing is checked; no table is made.
        if (c.width == 0)
            continue;
        // The widths differ, so each case gets a table of its own: w1, w2 and so on.
        const std::string name = "w" + std::to_string(++table);
        db.CreateTable({name, {{"t", FieldType::Text, c.width, false, {}}}, {}, false});
        db.Execute("INSERT INTO " + name + " (t) VALUES (?)", {c.cut});
        const auto insertWhole = [&] { db.Execute("INSERT INTO " + name + " (t) VALUES (?)", {c.text}); };
        // A text that fits equals its cut and was already inserted above, so only the longer ones
        // are tried whole, to see that the database refuses what textWidth calls too wide.
        if (c.takes > c.width) {
            EXPECT_TRUE(raises(errors::fieldTooSmall, insertWhole)) << c.text;
        }
    }
}

} // namespace
} // namespace platform::dao::test
