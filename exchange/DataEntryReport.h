#pragma once

// The lines of the assessment data entry report in ReportLines (shell state): a block per
// assessment with its entry data, every field of its screen set in words, the records of
// multiple-record fields, the screens stored in other studies and the notes.

#include "platform/dao/Database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace exchange {

// One field row of the screen-set walk (a row of SCREENSETFIELDS or MULTVIEWFIELDS).
struct ReportField {
    std::string fieldname;
    std::string screenname;
    std::string screensetname;
    std::string screenTitle;
    std::string screenTag;
    std::string parentscreen;
    bool subtab = false;
    std::int32_t indent = 0;
    std::int32_t edittype = 0;
    std::string title;
    std::string fielddata;
    std::string fieldvalue;
};

// The data entry report of the assessments in loclist (per line the qid, ";", the REABSTRA value,
// ";") read from singledata, with the dictionary locdb at locccpdictpath. A key with no row gives
// its block with "No data found for this assessment." and the report goes on. False when
// building ended on a failure or a key had no row.
bool report_Case_Summary_Mult(const std::vector<std::string>& loclist, platform::dao::Database& singledata,
                              platform::dao::Database& locdb, const std::string& locccpdictpath);

// The lines of one assessment's screen set; filled 1 reports fields with a value, 2 empty fields,
// 3 every field.
void report_screen_set_lines(const std::string& qid, platform::dao::Database& data, std::int16_t filled,
                             const std::string& module, platform::dao::Database& dictionary,
                             const std::string& dictionaryPath);

// The lines of one multiple-record field from its storage table.
void report_multiple_records(const std::string& qid, platform::dao::Database& data, const ReportField& field,
                             std::int16_t filled, const std::string& storageTable, platform::dao::Database& dictionary,
                             const std::string& dictionaryPath);

// The lines of one value by the field's edit type.
void format_report_value(const ReportField& field, const std::string& value, std::int32_t indent,
                         const std::string& title, const std::string& dictionaryPath);

// The lines of an external study's screen set; the program's databases are restored afterwards.
void report_external(const std::string& loctag, std::int16_t locfilled);

// Finds the option file of an external list (fielddata: file; table; description column; code
// index;) in locdir, then in locapppath; locdir becomes the folder it was found in. False, after a
// message per folder, when it is in neither.
bool equatexternal_list_initialize(const std::string& loceditdata, std::string& lfile, std::string& ltable,
                                   std::string& lstr, std::string& lcode, std::string& locdir,
                                   const std::string& locapppath);

} // namespace exchange
