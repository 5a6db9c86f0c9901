#pragma once

// The two kinds of print run of the printing class: one record, and every printable line of a
// submission file, each shown in the progress window.

#include <cstdint>
#include <string>

namespace printing {

// What one call of the printing class was given.
struct PrintRequest {
    std::string dictionaryFolder;
    std::string applicationFolder;
    std::string readerPath;
    bool silent = false;
    std::string printFolder;
    std::string dataDatabase; // empty: no data database
};

// One record: splits it into the layout and prints its form; true once the reader has opened it.
bool printOneRecord(const PrintRequest& request, const std::string& record, bool showProgress,
                    const std::string& patientText, const std::string& assessmentText, const std::string& caseid);

// A submission file: prints each printable line. True unless the user cancelled, the file could
// not be read or a form failed; cancelled tells whether the run ended by the cancel request.
bool printFile(const PrintRequest& request, const std::string& printFile, std::int32_t numberOfValidRecords,
               bool& cancelled);

// Prepares the progress window for one form and prints it.
bool print_TARVO_progress(std::string caseid, bool gomdb, bool ShowProgress);
// Every printable line of the print file; k is the running item number. False when the file could
// not be read or a form failed.
bool print_mult_TARVO_progress(std::string& AcrobatPathFilename, std::int32_t& k);
// One line that passed the line check: prints its form for "B2", "X2" and "M2"; returns that
// form's result, false for any other record type.
bool PrintValidTARVOString(std::string locdatastring, std::string& loc_err_msg, std::string& AcrobatPathFilename);

// The layout the library holds, loaded from the dictionary in the folder when there is none.
void ensureLayout(const std::string& dictionaryFolder);

} // namespace printing
