/*
 * Builds a throwaway dictionary database that a test fills row by row and then reaches by path or
 * through the open handle. The constructor creates the database and its four tables; addField and
 * addHeaderField append rows in call order, and addSmallLayouts uses both to add a minimal
 * complete set. The static line builders produce text lines that match this small set column for
 * column, so they belong with addSmallLayouts. Two counters carry the export order from one call
 * to the next.
 */
#pragma once

// Small dictionary databases in a temporary folder, with the layout tables as the loaders read
// them. Columns are text so that tests can put any value in them.

#include "platform/dao/dao.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace validation::testing {

using testsupport::TempFolder;

// One row of KESH_d100 with the MASTER row of its variable (added once per field name).
struct LayoutRow {
    std::string location{};
    std::string fieldname{};
    std::string len{};
    std::string type{};
    std::string checklistcnt = "0";
    std::string edittype = "1";
    std::string pcfile = "KESH";
    std::string range = "TEXT";
    std::string picture{};
    std::string statusX{};
    std::string statusAdm{};
};

// A header or trailer layout row.
struct HeaderRow {
    std::string location{};
    std::string len{};
};

class Dictionary {
public:
    explicit Dictionary(const std::filesystem::path& path)
        : path_(path)
        , db_(platform::dao::CreateDatabase(path))
    {
        // The inserts below give values by position, without column names, so the column order
        // here and the argument order in addField must change together.
        db_.Execute("CREATE TABLE KESH_d100 (export_order INTEGER, location TEXT, fieldname TEXT, form_desc TEXT, "
                    "Len TEXT, range TEXT, Picture TEXT, Type TEXT, status_x TEXT, status_adm TEXT, checklistcnt TEXT)");
        // The key ignores case, so kesha and KESHA share one row.
        db_.Execute("CREATE TABLE MASTER (fieldname TEXT PRIMARY KEY COLLATE NOCASE, edittype TEXT, PCFile TEXT)");
        for (const char* table : {"KESH_h100", "KESH_t100"}) {
            db_.Execute(std::string("CREATE TABLE ") + table +
                        " (export_order INTEGER, location TEXT, form_desc TEXT, Len TEXT, range TEXT, pict TEXT, "
                        "fld_type TEXT)");
        }
    }

    const std::filesystem::path& path() const { return path_; }
    platform::dao::Database& database() { return db_; }

    // Stores a real NULL for the text <null>, which keeps it distinct from an empty string. Only
    // the columns passed through here know the marker; in a range or a type it would be stored as
    // those six characters.
    static platform::dao::Variant textOrNull(const std::string& value)
    {
        return value == "<null>" ? platform::dao::Variant(platform::dao::null) : platform::dao::Variant(value);
    }

    void addField(const LayoutRow& row)
    {
        ++order_;
        db_.Execute("INSERT INTO KESH_d100 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {order_, row.location, row.fieldname, "Item " + row.location, textOrNull(row.len), row.range,
                     row.picture, row.type, row.statusX, row.statusAdm, textOrNull(row.checklistcnt)});
        // A repeated field name keeps the edittype and pcfile of its first row; the values in
        // later rows are dropped without an error.
        db_.Execute("INSERT OR IGNORE INTO MASTER VALUES (?, ?, ?)",
                    {row.fieldname, textOrNull(row.edittype), textOrNull(row.pcfile)});
    }

    void addHeaderField(const std::string& table, const HeaderRow& row)
    {
        // Header and trailer are numbered separately, both from 1. A table name other than
        // KESH_h100 counts on the trailer's counter.
        const int order = ++headerOrder_[table == "KESH_h100" ? 0 : 1];
        db_.Execute("INSERT INTO " + table + " VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {order, row.location, "Item " + row.location, textOrNull(row.len), "TEXT", "", "TEXT"});
    }

    // Layouts of full width: the record REC_ID, A (01 or 02), the filler, DATA_END, CRG_RTN,
    // LN_FD; the header REC_ID, FILE_DT, TEST_SW, HDR_FL, DATA_END; the trailer REC_ID, TOT_REC,
    // FILLER1, DATA_END.
    void addSmallLayouts()
    {
        // The widths up to DATA_END add up to 2 + 2 + 1253 + 1 = 1258; CRG_RTN and LN_FD bring the
        // record to 1260.
        addField({.location = "REC_ID", .fieldname = "REC_ID", .len = "2", .type = "TEXT", .range = "B2,X2"});
        addField({.location = "A", .fieldname = "kesha", .len = "2", .type = "CODE", .range = "01,02"});
        addField({.location = "FILLER_END", .fieldname = "FILLER_END", .len = "1253", .type = "FILLER", .range = "SP"});
        addField({.location = "DATA_END", .fieldname = "DATA_END", .len = "1", .type = "TEXT", .range = "%"});
        addField({.location = "CRG_RTN", .fieldname = "CRG_RTN", .len = "1", .type = "TEXT"});
        addField({.location = "LN_FD", .fieldname = "LN_FD", .len = "1", .type = "TEXT"});
        for (const HeaderRow& row : std::vector<HeaderRow>{
                 {"REC_ID", "2"}, {"FILE_DT", "8"}, {"TEST_SW", "1"}, {"HDR_FL", "1246"}, {"DATA_END", "1"}}) {
            addHeaderField("KESH_h100", row);
        }
        for (const HeaderRow& row :
             std::vector<HeaderRow>{{"REC_ID", "2"}, {"TOT_REC", "6"}, {"FILLER1", "1249"}, {"DATA_END", "1"}}) {
            addHeaderField("KESH_t100", row);
        }
    }

    // Lines of the small layouts, 1258 characters each.
    static std::string headerLine(const std::string& fileDate = "20050307", const std::string& testSwitch = "0")
    {
        // The resize pads or cuts to 1257, so the closing % lands in column 1258 whatever the
        // arguments. A date that is not eight characters long moves the switch out of its column
        // 11.
        std::string line = "A2" + fileDate + testSwitch;
        line.resize(1257, ' ');
        return line + "%";
    }
    static std::string recordLine(const std::string& type, const std::string& a)
    {
        std::string line = type + a;
        line.resize(1257, ' ');
        return line + "%";
    }
    static std::string trailerLine(const std::string& count)
    {
        std::string line = "Z2" + count;
        line.resize(1257, ' ');
        return line + "%";
    }

private:
    std::filesystem::path path_;
    platform::dao::Database db_;
    int order_ = 0;
    int headerOrder_[2] = {0, 0};
};

} // namespace validation::testing
