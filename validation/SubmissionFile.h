#pragma once

#include "platform/automation/Collection.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace validation {

// The three record layouts a submission file is checked against.
struct RecordLayouts {
    std::shared_ptr<platform::automation::Collection> TARVOVars;   // clsTARVOVar items
    std::shared_ptr<platform::automation::Collection> HeaderVars;  // clsHeaderTrailer items
    std::shared_ptr<platform::automation::Collection> TrailerVars; // clsHeaderTrailer items
};

// Whether one line of a submission file may be taken as a record: its length (a wrong length is
// taken, with a message), its record type, and that only line 1 is a header (unless
// SkipHeaderCheck). The message is written when the result is false or the length is wrong.
bool CheckLineFormat(std::string_view locdatastring, std::int32_t loclinenumber, std::string& loc_err_msg,
                     bool SkipHeaderCheck) noexcept;

// Reads a submission file line by line (each line ends in a line feed, with or without a carriage
// return before it), checks every line the line test takes (header, assessment and inactivation
// records, trailer) and writes the error listing, one block per record and the counts at the end,
// each line ended by a carriage return and a line feed. Stops when the listing cannot be written.
void writeErrorListing(std::istream& input, std::ostream& listing, bool Include_Warnings, RecordLayouts& layouts,
                       bool SkipHeaderCheck, bool IgnoreExtraData);

// The check of a whole submission file into a new error listing (readable by its owner only),
// replacing any file of that name. The layouts are loaded afresh from KESHDICT.MDB in the
// application folder. An input file that cannot be read, layouts that do not load, or a listing
// that cannot be created give no listing at all; an earlier file of that name is removed then too.
void CheckExportFile(const std::string& Input_Data_Path_FileName, const std::string& Output_Error_Path_FileName,
                     bool Include_Warnings, const std::string& Application_Path, bool SkipHeaderCheck,
                     bool IgnoreExtraData) noexcept;

} // namespace validation
