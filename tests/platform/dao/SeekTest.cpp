/*
 * Checks how a table recordset searches and walks in the order of a chosen index. Most tests share
 * the recordset that the fixture opens over seven rows: they pick an index with setIndex, place
 * the current record with Seek, then read, step on or change it. Seek works on the current index,
 * so setIndex has to come first, and NoMatch has to be asked before a field is read. One test uses
 * the people table instead, with text in both parts of its key.
 */
#include "DaoTestSupport.h"

#include <cctype>
#include <tuple>

namespace platform::dao::test {
namespace {

std::string upper(std::string text) {
    // The cast to unsigned char matters: std::toupper is undefined for a negative value, which a
    // plain char above 127 can be.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Rules of a small rule table, keyed like the engine's rule indexes: (field, event, order).
class SeekTest : public DaoTest {
protected:
    SeekTest() {
        TableDef rules;
        rules.name = "EQUATIONS";
        rules.fields = {{"id", FieldType::Long, 0, true, {}},
                        {"fieldname", FieldType::Text, 20, false, {}},
                        {"eventtype", FieldType::Text, 20, false, {}},
                        {"order", FieldType::Long, 0, false, {}}};
        // The true beside id in NEWEST turns that index round: a walk from id 5 goes on to 4, 3, 2
        // and 1.
        rules.indexes = {{"PRIMKEY", {{"id"}}, true, true},
                         {"FIELDNAMEEVENTTYPEORDER", {{"fieldname"}, {"eventtype"}, {"order"}}, false, false},
                         {"EVENTTYPE", {{"eventtype"}}, false, false},
                         {"NEWEST", {{"id", true}}, false, false}};
        db.CreateTable(rules);
        // Rows 1, 3 and 4 spell one fieldname in three ways, so an order that minded case would
        // tear them apart. The field is a Variant because row 6 holds Null.
        const std::vector<std::tuple<int, Variant, std::string, int>> rows{
            {1, "kesh12", "OESKIP", 2},    {2, "KESH10", "PPMANDATORY", 1}, {3, "Kesh12", "OEENABLE", 1},
            {4, "KESH12", "OESKIP", 1},    {5, "kesh20", "OESKIP", 1},      {6, Variant(), "PPWARN", 1},
            {7, "KESH30", "OEENABLE", 3},
        };
        for (const auto& [id, field, event, order] : rows)
            db.Execute("INSERT INTO EQUATIONS VALUES (?, ?, ?, ?)", {id, field, event, order});
        // This has to be a table recordset; a dynaset refuses both setIndex and Seek, as Refusals
        // shows.
        rs = db.OpenRecordset("EQUATIONS", dbOpenTable);
    }

    // Leaves rs at its end, so a caller has to Seek or MoveFirst before reading a field again.
    std::vector<Variant> idsFromHere() {
        std::vector<Variant> ids;
        for (; !rs.EOF_(); rs.MoveNext())
            ids.push_back(rs.Fields("id").Value());
        return ids;
    }

    Recordset rs;
};

// A key may give fewer values than the index has fields. It then stands for the whole run of
// records that begin with those values, and the comparison decides which end of the run counts.
TEST_F(SeekTest, ComparisonsOnATwoPartKey) {
    rs.setIndex("FIELDNAMEEVENTTYPEORDER");
    EXPECT_EQ(rs.Index(), "FIELDNAMEEVENTTYPEORDER");
    // Index order, text without regard to case, Null first:
    // 6 (Null) | 2 KESH10 | 3 Kesh12/OEENABLE | 4 KESH12/OESKIP/1 | 1 kesh12/OESKIP/2 | 5 kesh20 | 7 KESH30
    struct Case {
        std::string comparison;
        Params key;
        Variant found; // Null: no match
    };
    // KESH12 alone covers the run 3, 4, 1: "=" and ">=" stop at its first record 3, "<=" at its
    // last record 1, ">" passes it to 5 and "<" steps before it to 2. Null is a key like others
    // and sorts lowest, so "<" KESH10 finds row 6 and "<" Null finds nothing.
    const std::vector<Case> cases{
        {"=", {"KESH12", "OESKIP"}, 4},       {"=", {"kesh12", "oeskip", 2}, 1}, {"=", {"KESH12"}, 3},
        {"=", {"KESH11"}, null},              {">=", {"KESH11"}, 3},            {">=", {"kesh12", "OESKIP", 2}, 1},
        {">", {"KESH12"}, 5},                 {">", {"KESH12", "OEENABLE"}, 4}, {"<=", {"KESH12"}, 1},
        {"<=", {"KESH12", "OESKIP", 1}, 4},   {"<", {"KESH12"}, 2},             {"<", {"KESH10"}, 6},
        {">", {"KESH30"}, null},              {"<", {Variant()}, null},          {"=", {Variant()}, 6},
        {">=", {"KESH99"}, null},
    };
    for (const auto& c : cases) {
        rs.Seek(c.comparison, c.key);
        EXPECT_EQ(rs.NoMatch(), c.found.isNull()) << c.comparison << " " << c.key.front();
        // Reading a field after a failed Seek raises an error, so a wrong NoMatch is reported
        // above and the id is left alone.
        if (!c.found.isNull() && !rs.NoMatch()) {
            EXPECT_EQ(rs.Fields("id").Value(), c.found) << c.comparison << " " << c.key.front();
        }
    }
}

// NAME sorts as Jones Al (3), smith ann (2), SMITH Bob (4), Smith Zoe (1), Taylor Ann (5). The
// walk from "smith" therefore gives 2, 4, 1, 5 and does not stop where the matching names end.
TEST_F(DaoTest, SeekOnATwoPartIndexAndWalkOn) {
    createPeople();
    addPerson(1, "Smith", "Zoe");
    addPerson(2, "smith", "ann");
    addPerson(3, "Jones", "Al");
    addPerson(4, "SMITH", "Bob");
    addPerson(5, "Taylor", "Ann");
    auto rs = db.OpenRecordset("people", dbOpenTable);
    rs.setIndex("NAME");
    rs.Seek("=", "SMITH", "BOB");
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Fields("id").Value(), Variant(4));
    std::vector<Variant> walked;
    for (rs.Seek(">=", "smith"); !rs.EOF_(); rs.MoveNext())
        walked.push_back(rs.Fields("id").Value());
    EXPECT_EQ(walked, (std::vector<Variant>{2, 4, 1, 5}));
    rs.Seek("<", "Smith", "Ann");
    EXPECT_EQ(rs.Fields("id").Value(), Variant(3));
    rs.Seek("=", "Smith", "Carl");
    EXPECT_TRUE(rs.NoMatch());
}

TEST_F(SeekTest, WalkOnInIndexOrderAfterASeek) {
    rs.setIndex("FieldNameEventTypeOrder");
    rs.Seek(">=", "kesh12");
    ASSERT_FALSE(rs.NoMatch());
    std::vector<Variant> walked;
    // The recordset runs on past the matching records, so the loop itself must test the key. It
    // compares in upper case because the stored spellings differ, and tests EOF_ first because
    // there is no field to read at the end.
    while (!rs.EOF_() && upper(rs.Fields("fieldname").Value().toString()) == "KESH12") {
        walked.push_back(rs.Fields("id").Value());
        rs.MoveNext();
    }
    EXPECT_EQ(walked, (std::vector<Variant>{3, 4, 1}));

    // Lands on 4, the first KESH12/OESKIP record; the one before it in the index is 3.
    rs.Seek("=", "KESH12", "OESKIP");
    rs.MovePrevious();
    EXPECT_EQ(rs.Fields("id").Value(), Variant(3));
    // Lands on 1, the last KESH12 record, so a single step leaves the run and reaches 5.
    rs.Seek("<=", "KESH12");
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("id").Value(), Variant(5));
}

TEST_F(SeekTest, FailedSeekLeavesNoCurrentRecord) {
    rs.setIndex("EVENTTYPE");
    rs.Seek("=", "NOSUCHKIND");
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_TRUE(rs.EOF_());
    EXPECT_TRUE(raises(errors::noCurrentRecord, [&] { rs.Fields("id").Value(); }));
    // A failed search does no lasting harm: the next Seek sets NoMatch and the current record
    // anew. Rows 1, 4 and 5 share OESKIP and come in id order, then PPMANDATORY (2) and PPWARN
    // (6).
    rs.Seek("=", "oeskip");
    EXPECT_FALSE(rs.NoMatch());
    EXPECT_EQ(idsFromHere(), (std::vector<Variant>{1, 4, 5, 2, 6}));
}

TEST_F(SeekTest, PrimaryKeyByEitherName) {
    for (const auto* name : {"PrimaryKey", "PRIMKEY", "primarykey"}) {
        rs.setIndex(name);
        rs.Seek("=", 5);
        ASSERT_FALSE(rs.NoMatch()) << name;
        EXPECT_EQ(rs.Fields("fieldname").Value(), Variant("kesh20"));
    }
    rs.Seek("=", "5"); // a text key on a number field compares as the number
    EXPECT_FALSE(rs.NoMatch());
    rs.setIndex("NEWEST");
    rs.Seek(">=", 5);
    EXPECT_EQ(idsFromHere(), (std::vector<Variant>{5, 4, 3, 2, 1}));
}

// Once no index is current the records run by id again, where EVENTTYPE would begin with 3 and 7,
// and Seek has nothing to search by.
TEST_F(SeekTest, TableOrderWithoutIndex) {
    rs.setIndex("EVENTTYPE");
    rs.setIndex("");
    EXPECT_EQ(rs.Index(), "");
    rs.MoveFirst();
    EXPECT_EQ(idsFromHere(), (std::vector<Variant>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(raises(errors::noCurrentIndex, [&] { rs.Seek("=", 1); }));
}

TEST_F(SeekTest, Refusals) {
    EXPECT_TRUE(raises(errors::indexNotFound, [&] { rs.setIndex("NOSUCHINDEX"); }));
    // An index must be current here, or the calls below would fail for want of one and not for
    // their arguments: two values for a one-field index, an unknown comparison, an empty key.
    rs.setIndex("EVENTTYPE");
    EXPECT_TRUE(raises(errors::invalidArgument, [&] { rs.Seek("=", "A", "B"); }));
    EXPECT_TRUE(raises(errors::invalidArgument, [&] { rs.Seek("<>", "A"); }));
    EXPECT_TRUE(raises(errors::invalidArgument, [&] { rs.Seek("=", Params{}); }));
    auto dynaset = db.OpenRecordset("EQUATIONS", dbOpenDynaset);
    EXPECT_TRUE(raises(errors::notSupported, [&] { dynaset.setIndex("EVENTTYPE"); }));
    EXPECT_TRUE(raises(errors::notSupported, [&] { dynaset.Seek("=", "A"); }));
}

TEST_F(SeekTest, ChangesKeepIndexOrder) {
    rs.setIndex("FIELDNAMEEVENTTYPEORDER");
    // Puts the current record on 7, far from where the new one sorts, so that a move caused by
    // Update would show.
    rs.Seek("=", "KESH30");
    rs.AddNew();
    rs.Fields("id") = 8;
    rs.Fields("fieldname") = "KESH11";
    rs.Update();
    EXPECT_EQ(rs.Fields("id").Value(), Variant(7)); // still the record before AddNew
    rs.Seek("=", "kesh11");
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Fields("id").Value(), Variant(8));
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("id").Value(), Variant(3));

    // A changed key moves the record; it stays current.
    rs.Seek("=", "KESH10");
    rs.Edit();
    // KESH99 sorts after KESH30, so row 2 goes from second place to the last and the next step
    // must reach the end.
    rs.Fields("fieldname") = "KESH99";
    rs.Update();
    EXPECT_EQ(rs.Fields("id").Value(), Variant(2));
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF_());
}

} // namespace
} // namespace platform::dao::test
