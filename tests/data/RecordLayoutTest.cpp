// The record layouts of the generated dictionary, read as the validation library reads them: the
// assessment layout is KESH_d100 joined with MASTER in export order, the header and trailer
// layouts are KESH_h100 and KESH_t100.

#include "GeneratedFiles.h"
#include "SqliteReader.h"

#include "data/tool/Validation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using datatest::Row;
using datatest::SqliteReader;

// Strips blanks at both ends and upper-cases the rest, so "  5a " becomes "5A". A string of blanks
// comes out empty: the first erase removes everything, and the second then starts at npos + 1,
// which is 0. Tabs and other white space stay.
std::string upperTrimmed(std::string s)
{
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    // toupper is undefined for negative values, so each character goes through unsigned char
    // first.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// One row of the joined layout. start and end are one-based and inclusive, computed from the
// widths, while strt is the start column stored in the dictionary. The optional members keep NULL
// apart from an empty text, and checklist holds the raw text of the number in checklistcnt.
struct Field {
    std::string location, fieldname, type;
    int length = 0, start = 0, end = 0, checklistcnt = 0, strt = 0;
    std::optional<std::string> edittype, pcfile, checklist;
};

// The assessment layout with the running columns a loader computes from the widths.
std::vector<Field> assessmentLayout()
{
    const SqliteReader dictionary(datatest::appFolder() / "KESHDICT.MDB");
    // The order of the selected columns fixes the meaning of r[0] to r[7] below, and export_order
    // fixes the running columns, so neither can change alone.
    const std::vector<Row> rows = dictionary.rows(
        "SELECT location, master.fieldname, Len, Type, checklistcnt, edittype, PCFile, strt "
        "FROM KESH_d100 INNER JOIN MASTER ON KESH_d100.FIELDNAME = MASTER.FIELDNAME ORDER BY export_order");
    // An inner join silently drops a layout row without a partner in MASTER and repeats one with
    // two partners. Either would shift the columns after it, so the joined rows are counted
    // against the table itself.
    EXPECT_EQ(rows.size(), std::stoul(dictionary.value("SELECT count(*) FROM KESH_d100")))
        << "every layout row joins its variable";
    std::vector<Field> fields;
    int column = 1;
    for (const Row& r : rows) {
        Field f;
        f.location = r[0].value_or("");
        f.fieldname = r[1].value_or("");
        f.length = std::stoi(r[2].value_or("0"));
        f.type = upperTrimmed(r[3].value_or(""));
        f.checklist = r[4];
        // A NULL becomes -1, a number no checklist test expects, so a missing value cannot pass
        // for the 0 of an ordinary field.
        f.checklistcnt = r[4] ? std::stoi(*r[4]) : -1;
        f.edittype = r[5];
        f.pcfile = r[6];
        // A NULL becomes 0, which never equals a computed start because columns count from 1.
        f.strt = r[7] ? std::stoi(*r[7]) : 0;
        // With widths 2 and 10 the first field gets columns 1 to 2 and the next 3 to 12. Each
        // field starts right after the one before, so the layout has no gaps by construction.
        f.start = column;
        f.end = column + f.length - 1;
        column += f.length;
        fields.push_back(f);
    }
    return fields;
}

// Returns the first field at the location, or nullptr. Only the stored side is normalised, so the
// caller must pass the location in upper case and without outer blanks. The pointer refers into
// the caller's vector and is valid only while that vector lives unchanged.
const Field* at(const std::vector<Field>& layout, const std::string& location)
{
    for (const Field& f : layout) {
        if (upperTrimmed(f.location) == location)
            return &f;
    }
    return nullptr;
}

TEST(RecordLayout, WidthsAddUpTo1260AndEndWithTheLineEnd)
{
    const std::vector<Field> layout = assessmentLayout();
    // A fatal check, because front(), back() and the index size() - 3 below need a filled layout.
    ASSERT_GE(layout.size(), 4U);
    EXPECT_EQ(layout.back().end, 1260);
    EXPECT_EQ(upperTrimmed(layout.front().location), "REC_ID");
    EXPECT_EQ(layout.front().length, 2);
    const char* last[] = {"DATA_END", "CRG_RTN", "LN_FD"};
    for (int i = 0; i < 3; ++i) {
        // Counts from the end: i = 0 is the third field from last, and i = 2 the last one.
        const Field& f = layout[layout.size() - 3 + i];
        EXPECT_EQ(f.fieldname, last[i]);
        EXPECT_EQ(f.length, 1);
    }
    // Compares the start column stored in the dictionary with the sum of the widths before it, so
    // a width changed without its followers' strt fails here.
    for (const Field& f : layout)
        EXPECT_EQ(f.strt, f.start) << "strt of " << f.location;
}

TEST(RecordLayout, FixedColumnsHoldTheirItems)
{
    const std::vector<Field> layout = assessmentLayout();
    // An expected position with both ends inclusive: location 4 at 246 to 257 is 12 columns wide,
    // and 5A follows directly at 258.
    struct Place {
        const char* location;
        int start, end;
    };
    for (const Place& p : {Place{"REC_ID", 1, 2}, Place{"4", 246, 257}, Place{"5A", 258, 275}, Place{"7", 284, 292},
                           Place{"12", 307, 314}, Place{"13", 315, 322}, Place{"40", 604, 611}, Place{"CMG", 754, 763},
                           Place{"CMG_VERSI", 764, 773}, Place{"DATA_END", 1258, 1258}, Place{"CRG_RTN", 1259, 1259},
                           Place{"LN_FD", 1260, 1260}}) {
        const Field* f = at(layout, p.location);
        // Stops the test before a missing location is dereferenced.
        ASSERT_NE(f, nullptr) << p.location;
        EXPECT_EQ(f->start, p.start) << p.location;
        EXPECT_EQ(f->end, p.end) << p.location;
    }
    // Written as i + 1 < size() because size() - 1 would wrap around for an empty layout. It also
    // keeps layout[i + 1] in range.
    for (std::size_t i = 0; i + 1 < layout.size(); ++i) {
        if (upperTrimmed(layout[i].location) == "CORRECTION_NUM") {
            EXPECT_EQ(upperTrimmed(layout[i + 1].location), "CNT_FILLER");
        }
    }
    // The columns an inactivation record copies from the assessment's record are whole fields.
    for (const auto& [first, last] : {std::pair{42, 57}, std::pair{246, 293}, std::pair{307, 314}, std::pair{604, 611}}) {
        // A range may cover several fields. As the fields follow one another without gaps, it is
        // made of whole fields when one field starts at its first column and one ends at its last.
        EXPECT_TRUE(std::any_of(layout.begin(), layout.end(), [&](const Field& f) { return f.start == first; })) << first;
        EXPECT_TRUE(std::any_of(layout.begin(), layout.end(), [&](const Field& f) { return f.end == last; })) << last;
    }
}

TEST(RecordLayout, EveryLocationLookedUpIsPresentOnce)
{
    const std::vector<Field> layout = assessmentLayout();
    // Locations are counted in normalised form, so two that differ only in case or outer blanks
    // count as a duplicate.
    std::map<std::string, int> count;
    for (const Field& f : layout)
        ++count[upperTrimmed(f.location)];
    for (const auto& [location, n] : count)
        EXPECT_EQ(n, 1) << "location " << location;
    // operator[] adds a count of 0 for a location the layout lacks, so a missing one fails as 0
    // against 1. This has to follow the loop above, which would otherwise meet the added zeros.
    for (const std::string& location : databuild::requiredLocations())
        EXPECT_EQ(count[location], 1) << "location " << location;
}

TEST(RecordLayout, EveryJoinedRowCarriesEditTypePcfileAndChecklistcnt)
{
    for (const Field& f : assessmentLayout()) {
        // Both NULL and an empty text fail: the optional is tested first, and only a present value
        // is looked into.
        EXPECT_TRUE(f.edittype && !f.edittype->empty()) << f.location;
        EXPECT_TRUE(f.pcfile && !f.pcfile->empty()) << f.location;
        EXPECT_EQ(f.pcfile.value_or(""), "KESH") << f.location << ": the record is built from the row of KESH";
        EXPECT_TRUE(f.checklist.has_value()) << f.location;
    }
}

TEST(RecordLayout, CheckListGroupsAreTogetherAndClosedByEntryOne)
{
    const std::vector<Field> layout = assessmentLayout();
    // Groups the entries by field name in layout order. The pointers refer into layout, which must
    // stay unchanged while they are used.
    std::map<std::string, std::vector<const Field*>> lists;
    for (const Field& f : layout) {
        if (f.type == "CHECKLIST") {
            lists[f.fieldname].push_back(&f);
        } else {
            // A field that is no checklist must store 0. The -1 that stands for NULL fails here
            // too.
            EXPECT_EQ(f.checklistcnt, 0) << f.location;
        }
    }
    ASSERT_FALSE(lists.empty());
    for (const auto& [name, entries] : lists) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i]->length, 1) << entries[i]->location;
            if (i > 0) {
                // Together means without a gap: an entry at column 100 with width 1 must be
                // followed by the next entry at 101.
                EXPECT_EQ(entries[i]->start, entries[i - 1]->end + 1) << name << " entries stand together";
            }
            // The entries are numbered from 2 and the last one carries 1. A group of three reads
            // 2, 3, 1, and a group of one just 1.
            EXPECT_EQ(entries[i]->checklistcnt, i + 1 == entries.size() ? 1 : static_cast<int>(i) + 2)
                << entries[i]->location;
        }
    }
}

TEST(RecordLayout, JoinedTablesShareOnlyTheFieldName)
{
    const SqliteReader dictionary(datatest::appFolder() / "KESHDICT.MDB");
    // Names are compared in upper case because SQL column names ignore case, so "strt" and "STRT"
    // would clash.
    std::set<std::string> layoutColumns;
    for (const std::string& c : dictionary.columns("KESH_d100"))
        layoutColumns.insert(upperTrimmed(c));
    std::vector<std::string> shared;
    for (const std::string& c : dictionary.columns("MASTER")) {
        if (layoutColumns.count(upperTrimmed(c)))
            shared.push_back(upperTrimmed(c));
    }
    // A second shared name would make an unqualified column in the joined queries ambiguous.
    // Fields such as location and strt are selected without a table name.
    EXPECT_EQ(shared, std::vector<std::string>{"FIELDNAME"});
    EXPECT_TRUE(layoutColumns.count("STRT"));
    const std::vector<Row> reportorder = dictionary.rows("PRAGMA index_info(\"KESH_d100.reportorder\")");
    ASSERT_EQ(reportorder.size(), 2U) << "index reportorder on the field name and the entry number";
    EXPECT_EQ(reportorder[0][2], "fieldname");
    EXPECT_EQ(reportorder[1][2], "checklistcnt");
}

// The field checks read a range as keywords or as the list of allowed values: a range must say
// exactly what it means for them.
TEST(RecordLayout, RangesSayWhatTheFieldChecksRead)
{
    const SqliteReader dictionary(datatest::appFolder() / "KESHDICT.MDB");
    // r[0] to r[5] follow this column list: location, width, range, edit type, offered codes and
    // type.
    const std::vector<Row> rows = dictionary.rows(
        "SELECT location, Len, range, edittype, fieldvalue, Type FROM KESH_d100 "
        "INNER JOIN MASTER ON KESH_d100.FIELDNAME = MASTER.FIELDNAME ORDER BY export_order");
    const char* keywords[] = {"NUMERIC", "ALPHANUMERIC", "VALID", "TEXT"};
    for (const Row& r : rows) {
        const std::string location = r[0].value_or("");
        const std::string range = upperTrimmed(r[2].value_or(""));
        const std::size_t width = std::stoul(r[1].value_or("0"));
        std::vector<std::string> items;
        // Splits the range at its commas and trims each part, so "01, 02,SP" gives "01", "02" and
        // "SP". The part after the last comma is added before the loop ends, so an empty range
        // yields one empty item.
        for (std::size_t start = 0;;) {
            const auto comma = range.find(',', start);
            items.push_back(upperTrimmed(range.substr(start, comma == std::string::npos ? comma : comma - start)));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        // "SP" (an empty field is allowed) only as an item of its own, never inside a word.
        if (range.find("SP") != std::string::npos) {
            EXPECT_NE(std::find(items.begin(), items.end(), "SP"), items.end()) << location << ": " << range;
        }
        // "-" (the dash of an answer that cannot be determined) only in the ICD-9 ranges.
        if (range.find('-') != std::string::npos) {
            EXPECT_NE(range.find("ICD-9"), std::string::npos) << location << ": " << range;
        }
        // A keyword counts wherever it stands in the range, so a range that combines one with
        // other words is not taken for a list of values.
        const bool keyword = std::any_of(std::begin(keywords), std::end(keywords),
                                         [&](const char* k) { return range.find(k) != std::string::npos; });
        if (keyword || upperTrimmed(r[5].value_or("")) == "DATE" || location == "DATA_END" || location == "CRG_RTN" ||
            location == "LN_FD")
            continue;
        // A list of values: every value fits the field, and a pick-one item offers exactly them.
        std::set<std::string> listed;
        for (const std::string& item : items) {
            if (item == "SP" || item.empty())
                continue;
            // Values must fill the field exactly: with a width of 2, "01" passes and "1" fails.
            EXPECT_EQ(item.size(), width) << location << " value " << item;
            listed.insert(item);
        }
        if (r[3] == "1") {
            std::set<std::string> offered;
            std::string codes = r[4].value_or("");
            // Takes one code up to each semicolon and erases it with the semicolon, so "01;02;"
            // offers "01" and "02". Text after the last semicolon is not collected, so each code
            // needs its own closing semicolon.
            for (std::size_t at; (at = codes.find(';')) != std::string::npos; codes.erase(0, at + 1))
                offered.insert(upperTrimmed(codes.substr(0, at)));
            // Both sides are sets, so order and repeats do not matter, but a code on one side
            // alone fails. SP is not in the listed set and must not be offered as a code.
            EXPECT_EQ(offered, listed) << location << ": the screen offers what the check accepts";
        }
    }
}

// The reduced counterpart of Field for tables that are read without MASTER. Columns are again
// one-based and inclusive.
struct LayoutRow {
    std::string location;
    int length = 0, start = 0, end = 0;
};

// Computes the running columns as assessmentLayout does. The table name is joined into the SQL
// text because SQLite cannot bind a name as a parameter, so callers pass plain table names.
std::vector<LayoutRow> headerOrTrailer(const std::string& table)
{
    const SqliteReader dictionary(datatest::appFolder() / "KESHDICT.MDB");
    std::vector<LayoutRow> out;
    int column = 1;
    for (const Row& r : dictionary.rows("SELECT location, Len FROM " + table + " ORDER BY export_order")) {
        // Sets location and length here. start and end keep their 0 until the next lines fill
        // them.
        LayoutRow f{upperTrimmed(r[0].value_or("")), std::stoi(r[1].value_or("0"))};
        f.start = column;
        f.end = column + f.length - 1;
        column += f.length;
        out.push_back(f);
    }
    return out;
}

TEST(RecordLayout, HeaderAndTrailerRunTo1258)
{
    for (const char* table : {"KESH_h100", "KESH_t100"}) {
        const std::vector<LayoutRow> layout = headerOrTrailer(table);
        ASSERT_FALSE(layout.empty());
        EXPECT_EQ(layout.front().location, "REC_ID");
        EXPECT_EQ(layout.front().length, 2);
        EXPECT_EQ(layout.back().location, "DATA_END");
        EXPECT_EQ(layout.back().start, 1258) << table;
        EXPECT_EQ(layout.back().end, 1258) << table;
    }
    const std::vector<LayoutRow> trailer = headerOrTrailer("KESH_t100");
    // The entries are addressed by position below, so the count has to be right first.
    ASSERT_EQ(trailer.size(), 4U);
    EXPECT_EQ(trailer[1].location, "TOT_REC");
    EXPECT_EQ(trailer[1].start, 3);
    EXPECT_EQ(trailer[1].end, 8);
    EXPECT_EQ(trailer[2].location, "FILLER1");
    // TOT_REC takes six columns, 3 to 8, so the filler runs from 9 to 1257 and leaves 1258 for
    // DATA_END.
    EXPECT_EQ(trailer[2].end, 1257);
}

TEST(RecordLayout, HeaderFacilityFieldsAreTheFacilityTableInOrderAndWidth)
{
    const std::vector<LayoutRow> header = headerOrTrailer("KESH_h100");
    const SqliteReader store(datatest::dataStoreFolder() / "KESH.MDB");
    std::vector<std::pair<std::string, std::string>> columns; // name, declared type
    // Becomes true at FED_ID and stays true, so the columns from FED_ID up to and including
    // SFW_EXTEN are collected in the order the table declares them.
    bool inside = false;
    for (const Row& r : store.rows("PRAGMA table_info(FACILITY)")) {
        const std::string name = upperTrimmed(*r[1]);
        inside = inside || name == "FED_ID";
        if (inside)
            columns.emplace_back(name, *r[2]);
        if (name == "SFW_EXTEN")
            break;
    }
    std::vector<LayoutRow> inRange;
    for (const LayoutRow& f : header) {
        // Keeps the header fields lying wholly within columns 3 to 587. REC_ID before them and the
        // file date from 588 on are left out.
        if (f.start >= 3 && f.end <= 587)
            inRange.push_back(f);
    }
    // Both lists are walked with one index below, so their lengths must agree.
    ASSERT_EQ(columns.size(), inRange.size());
    int width = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].first, inRange[i].location);
        // The declared type has to name the very width of the header field: a field of 10 columns
        // needs "VARCHAR(10)".
        EXPECT_EQ(columns[i].second, "VARCHAR(" + std::to_string(inRange[i].length) + ")") << columns[i].first;
        width += inRange[i].length;
    }
    // Columns 3 to 587 inclusive are 587 - 3 + 1 = 585 wide.
    EXPECT_EQ(width, 585);
    for (const auto& [location, start] : {std::pair{"FED_ID", 3}, std::pair{"FILE_DT", 588}, std::pair{"TEST_SW", 596}}) {
        const auto f = std::find_if(header.begin(), header.end(), [&](const LayoutRow& r) { return r.location == location; });
        ASSERT_NE(f, header.end()) << location;
        EXPECT_EQ(f->start, start) << location;
    }
}

} // namespace
