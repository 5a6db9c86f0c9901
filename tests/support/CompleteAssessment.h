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

} // namespace testsupport
