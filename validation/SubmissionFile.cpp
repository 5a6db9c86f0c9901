/*
 * Checks a whole submission file and writes its error listing. CheckExportFile clears away the
 * earlier listing, loads the layouts and creates the output before it hands two open streams to
 * writeErrorListing. There each line passes CheckLineFormat first and then the check for its
 * record type, with one set of layouts and one assessment checker serving the whole run. Findings
 * are gathered in a collection that lives for one line only. A failed layout load is recognised by
 * the messages it leaves in libraryState() or by an empty layout.
 */
#include "validation/SubmissionFile.h"

#include "platform/win/Folders.h"
#include "validation/DateRules.h"
#include "validation/HeaderTrailerChecks.h"
#include "validation/LayoutView.h"
#include "validation/LibraryMessages.h"
#include "validation/RecordCheck.h"
#include "validation/RecordFormat.h"
#include "validation/LibraryState.h"
#include "validation/RecordText.h"
#include "validation/TARVOValidate.h"
#include "validation/clsError.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <fstream>
#include <istream>
#include <ostream>

namespace validation {

namespace pa = platform::automation;

bool CheckLineFormat(std::string_view locdatastring, std::int32_t loclinenumber, std::string& loc_err_msg,
                     bool SkipHeaderCheck) noexcept
{
    try {
        const std::string number = std::to_string(loclinenumber);
        if (locdatastring.size() != RecordWidth && locdatastring.size() != RecordLineWidth) {
            loc_err_msg = "The data on line " + number + " is not 1260 in length.  Ignoring.";
            return true;
        }
        const std::string_view type = locdatastring.substr(0, 2);
        if (!SkipHeaderCheck && loclinenumber == 1 && type != "A2") {
            loc_err_msg = "Line 1 should start with A2.  The A2 record contains facility information.";
            return false;
        }
        if (type == "A2" && loclinenumber > 1) {
            loc_err_msg = "Line " + number + " starts with A2; only line 1 should start with A2.";
            return false;
        }
        if (type != "A2" && type != "B2" && type != "X2" && type != "Z2") {
            loc_err_msg = "Line " + number + " does not start with A2, B2, X2, or Z2.";
            return false;
        }
        // loc_err_msg is not cleared here, so it may still hold the text for an earlier line.
        return true;
    } catch (...) {
        showMessage("Error in function IsValidTARVOString:  " + describeFailure(std::current_exception()), 16);
        return false;
    }
}

namespace {

// CheckExportFile opens the listing in binary mode, so both characters have to be written
// explicitly.
constexpr std::string_view LineEnd = "\r\n";

// The heading's parts joined, then "   None" or one line per finding, then an empty line.
void appendBlock(std::string& out, std::initializer_list<std::string_view> heading, const pa::Collection& errors,
                 bool trimFindings)
{
    for (const std::string_view part : heading) {
        out.append(part);
    }
    out.append(LineEnd);
    if (errors.Count() == 0) {
        out.append("   None").append(LineEnd);
    }
    for (const pa::Variant& entry : errors) {
        // The pointer keeps the finding alive while text views its string.
        const auto finding = entry.objectAs<clsError>();
        const std::string_view text = trimFindings ? text::trim(finding->errorstring) : std::string_view(finding->errorstring);
        out.append("   ").append(text).append(LineEnd);
    }
    out.append(LineEnd);
}

} // namespace

void writeErrorListing(std::istream& input, std::ostream& listing, bool Include_Warnings, RecordLayouts& layouts,
                       bool SkipHeaderCheck, bool IgnoreExtraData)
{
    LayoutView dataLayout(layouts.TARVOVars);
    AssessmentRecordCheck records(dataLayout);
    std::optional<RuleToday> today; // read once, for the first assessment record
    std::int32_t headerRecords = 0;
    std::int32_t dataRecords = 0;
    std::int32_t trailerRecords = 0;
    std::int32_t recordsTaken = 0;
    // Refused lines are counted here too, so the numbers in the listing match the positions in the
    // file.
    std::int32_t lineNumber = 0;
    std::string line;
    std::string message;
    std::string block;
    while (std::getline(input, line)) {
        ++lineNumber;
        // getline removes the line feed only; a carriage return left in place would count towards
        // the length that CheckLineFormat measures.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A refused line gets no block and enters none of the record counts. The message is not
        // written to the listing, neither here nor for a line taken with a wrong length.
        if (!CheckLineFormat(line, lineNumber, message, SkipHeaderCheck)) {
            continue;
        }
        const std::string number = std::to_string(lineNumber);
        const std::string_view type = std::string_view(line).substr(0, 2);
        pa::Collection errors;
        block.clear();
        if (type == "A2") {
            CheckHeaderRecord(line, layouts.HeaderVars, errors);
            // This has to precede appendBlock, which lists the collection as it stands at that
            // moment.
            reportSilencedMessages(errors);
            appendBlock(block, {"Error(s) for a header record (Line ", number, "):"}, errors, false);
            ++headerRecords;
            ++recordsTaken;
        } else if (type == "Z2") {
            ++trailerRecords;
            // The trailer counts itself before it is checked: a header, three assessment records
            // and a trailer pass 5 to CheckTrailerRecord. Refused lines are not part of that
            // number.
            ++recordsTaken;
            CheckTrailerRecord(recordsTaken, line, layouts.TrailerVars, errors);
            reportSilencedMessages(errors);
            appendBlock(block, {"Error(s) for a trailer record.  (Line ", number, "):"}, errors, false);
        } else {
            // B2 and X2 records come here, and so does a line of the wrong length that starts with
            // neither A2 nor Z2.
            ++dataRecords;
            ++recordsTaken;
            // One date serves the whole run, so records are judged alike even when the run passes
            // midnight. A file without assessment records does not read the clock.
            if (!today) {
                today = RuleToday::fromClock();
            }
            records.check(line, errors, true, Include_Warnings, true, IgnoreExtraData, &*today);
            reportSilencedMessages(errors);
            appendBlock(block,
                        {"Error(s) for an assessment record.  (", text::trim(text::mid(line, 167, 18)), ", line ", number,
                         "):"},
                        errors, true);
        }
        listing << block;
        // Testing the stream after each block ends the run at the first failed write. This exit
        // makes the same closing call on the checker as the normal end but writes no totals, so a
        // listing without the "Error Check Complete" line is incomplete.
        if (!listing) {
            records.leaveOnItems();
            return;
        }
    }
    records.leaveOnItems();
    const std::int32_t total = headerRecords + dataRecords + trailerRecords;
    listing << "Error Check Complete.  Checked " << total << " records." << LineEnd;
    listing << "  Header records checked=" << headerRecords << LineEnd;
    listing << "  Data records checked=" << dataRecords << LineEnd;
    listing << "  Trailer records checked=" << trailerRecords << LineEnd;
}

namespace {

// The three layouts from the dictionary; none when one of them did not load.
std::optional<RecordLayouts> loadLayouts(const std::string& applicationFolder)
{
    // LoadCollections returns no result, so the number of messages before the call is kept to tell
    // afterwards whether the load added one.
    const std::size_t silencedBefore = libraryState().silencedMessages.size();
    std::optional<RecordLayouts> layouts;
    {
        // The loader goes at the end of this block; the shared pointers in layouts keep its
        // collections alive.
        auto loader = newTARVOValidate();
        std::string dictionary = platform::win::joinPath(applicationFolder, "KESHDICT.MDB");
        std::string table;
        loader->LoadCollections(dictionary, table);
        layouts = RecordLayouts{loader->TARVOVars(), loader->HeaderVars(), loader->TrailerVars()};
    }
    const bool failed = libraryState().silencedMessages.size() != silencedBefore || layouts->TARVOVars->Count() == 0 ||
                        layouts->HeaderVars->Count() == 0 || layouts->TrailerVars->Count() == 0;
    if (failed) {
        // Only the messages of this load are dropped; those that were there before it stay.
        libraryState().silencedMessages.resize(silencedBefore);
        return std::nullopt;
    }
    return layouts;
}

// A new, empty file readable and writable by its owner only.
bool createPrivateFile(const std::string& path)
{
    // The mode 0600 applies only when open creates the file; one that already exists would keep
    // its own permissions.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace

void CheckExportFile(const std::string& Input_Data_Path_FileName, const std::string& Output_Error_Path_FileName,
                     bool Include_Warnings, const std::string& Application_Path, bool SkipHeaderCheck,
                     bool IgnoreExtraData) noexcept
{
    try {
        const std::string inputPath = platform::win::resolveFileName(Input_Data_Path_FileName);
        std::ifstream input(inputPath, std::ios::binary);
        // An earlier listing goes first, also when this check writes none: it would read as this
        // check's result.
        std::error_code ignored;
        // With an error code argument remove does not throw, and a file that is not there is no
        // error.
        std::filesystem::remove(platform::win::resolveFileName(Output_Error_Path_FileName), ignored);
        // A folder opens but reads as an empty file, which would list as a file of no records.
        if (!input || std::filesystem::is_directory(inputPath, ignored)) {
            return;
        }
        auto layouts = loadLayouts(Application_Path);
        // The layouts come first in this condition, so a failed load creates no file.
        if (!layouts || !createPrivateFile(Output_Error_Path_FileName)) {
            return;
        }
        // Opening the file again empties it but leaves the permissions given by createPrivateFile.
        std::ofstream listing(Output_Error_Path_FileName, std::ios::binary | std::ios::trunc);
        if (listing) {
            writeErrorListing(input, listing, Include_Warnings, *layouts, SkipHeaderCheck, IgnoreExtraData);
        }
    } catch (...) {
        // The listing keeps what was written.
    }
}

} // namespace validation
