#pragma once

#include <map>
#include <string>

namespace testsupport {

// The stored items of one complete original assessment as data entry leaves them in its KESH row,
// by column name.
inline std::map<std::string, std::string> completeAssessmentColumns()
{
    return {{"REC_ID", "B2"},        {"CORR_NUM", "00"},      {"KESH1B", "140123"},     {"STATE_CD", "IL"},
            {"SFTW_ID", "987654320"}, {"SFT_VER", "17"},       {"VERSION_CD1", "1.0A"},  {"FAC_ID", "QUILLET01"},
            {"VERSION_CD2", "1.01A"}, {"KESH1A", "Quillet Rehabilitation Center"},      {"KESH2", "123456789A"},
            {"KESH4", "Ann"},        {"KESH5A", "Ames"},       {"KESH6", "02/15/1940"},  {"KESH7", "123454321"},
            {"KESH8", "2"},          {"KESH9", "100000"},      {"KESH10", "02"},         {"KESH11", "62701"},
            {"KESH12", "03/01/2005"}, {"KESH13", "03/03/2005"}, {"KESH14", "1"},         {"KESH15", "01"},
            {"KESH16", "01"},        {"KESH17", "2"},          {"KESH18", "05"},         {"KESH20A", "02"},
            {"KESH21A", "0001.1;"},  {"KESH22", "436."},       {"KESH23", "02/25/2005"}, {"KESH24A", "401.9"},
            {"KESH21D", "0001.1;"},  {"KESH52AA", "02"},       {"KESH52FA", "03"},       {"KESH52AD", "00"},
            {"KESH52FD", "00"},      {"KESH40", "03/20/2005"}, {"KESH44A", "01"},        {"KESH44B", "1"},
            {"KESH45", "2"},         {"KESH33A", "5"},         {"KESH33D", "5"},         {"CMG", "A0101"},
            {"CMG_VER", "2.00"}};
}

// The complete assessment with every item the record check and the screens' mandatory rules ask
// for: a case that stopping data entry finds nothing in.
inline std::map<std::string, std::string> checkedAssessmentColumns()
{
    std::map<std::string, std::string> columns = completeAssessmentColumns();
    // Shower transfers instead of tub transfers, and no pressure ulcers.
    for (const char* item : {"KESH33A", "KESH33D", "KESH52FA", "KESH52FD"}) {
        columns.erase(item);
    }
    columns["KESH52AA"] = "00";
    for (const auto& [item, value] : std::map<std::string, std::string>{
             {"KESH25", "0"}, {"KESH26", "0"}, {"KESH27A", "3"}, {"KESH28A", "0"}, {"KESH34A", "5"},
             {"KESH41", "0"}, {"KESH42", "0"}, {"KESH34D", "6"}, {"KESH27D", "3"}, {"KESH28D", "0"}}) {
        columns[item] = value;
    }
    for (const std::string time : {"A", "D"}) {
        for (const char* item : {"29", "30", "31", "32", "37", "38"}) {
            columns["KESH" + std::string(item) + time] = "4";
        }
        for (const char* item : {"35", "36"}) {
            columns["KESH" + std::string(item) + time] = "2";
        }
        for (const char* item : {"48", "49", "50", "51"}) {
            columns["KESH" + std::string(item) + time] = "0";
        }
    }
    for (const std::string time : {"A", "D", "G"}) {
        for (const char activity : std::string("ABCDEFGHIJKLMNOPQR")) {
            columns["KESH39" + std::string(1, activity) + time] = "5";
        }
        columns["KESH39LM" + time] = "W";
        columns["KESH39NM" + time] = "A";
        columns["KESH39OM" + time] = "V";
    }
    return columns;
}

} // namespace testsupport
