#pragma once

// Error Check File: every line of a submission file that passes the line test is checked with the
// validation class (a header, a trailer or an assessment record) and the results are written into
// the error listing ASMTERRS.TXT, one quoted text a line, ended by the counts.

#include "exchange/SubmissionLines.h"

#include <cstdint>
#include <functional>
#include <string>

namespace exchange {

// The error listing's name, in the program's current folder.
inline constexpr const char* ErrorListingName = "ASMTERRS.TXT";

struct FileCheckOptions {
    bool skipHeaderCheck = false;  // the header is neither checked nor counted as one
    bool ignoreExtraData = false;  // data in inactive fields is not an error
    bool showWarnings = false;     // warnings are listed with the errors
};

struct FileCheckResult {
    bool cancelled = false;
    std::int32_t headers = 0;
    std::int32_t records = 0;
    std::int32_t trailers = 0;
};

// Checks the file of totalLines lines and hands each line of the listing, without its quotes and
// line end, to listed. Failures of the file or the checks are thrown.
FileCheckResult checkSubmissionLines(const std::string& path, std::int64_t totalLines, const FileCheckOptions& options,
                                     FileRunProgress& progress, const std::function<void(const std::string&)>& listed);

// The listing's file: each text quoted ("text"; quotes inside are kept as they are), an empty
// line left empty, every line ended by CR LF.
std::string listingLine(const std::string& text);

// The whole command into ASMTERRS.TXT of the current folder: an earlier listing is deleted, the
// new one is readable by its owner only. The listing's path, or "" after a message saying why
// there is none.
std::string CheckSubmissionFile(const std::string& path, std::int64_t totalLines, const FileCheckOptions& options,
                                FileRunProgress& progress);

} // namespace exchange
