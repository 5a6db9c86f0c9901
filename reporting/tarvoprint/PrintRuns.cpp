/*
 * Runs print jobs, either for one record or for a file with a record per line. Both entry points
 * put the request into the shared PrintState, make sure the layout is loaded and open the optional
 * data database. Each record is split into the layout before print_TARVO_progress prints the form
 * from the shared state. Failures are shown in a box and turned into a false result, and at the
 * end the database is closed and the progress window unloaded.
 */
#include "reporting/tarvoprint/PrintRuns.h"

#include "reporting/tarvoprint/PrintMessages.h"
#include "reporting/tarvoprint/PrintSignals.h"
#include "reporting/tarvoprint/PrintState.h"
#include "reporting/tarvoprint/ReaderLaunch.h"
#include "reporting/tarvoprint/basTARVOprint.h"
#include "reporting/tarvoprint/frmprintprogress.h"

#include "platform/automation/Automation.h"
#include "platform/dao/dao.h"
#include "platform/ui/WaitCursor.h"
#include "shell/Neighbours.h"
#include "shell/ShellState.h"
#include "shell/shareable.h"

#include <QApplication>
#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <vector>

namespace printing {

namespace automation = platform::automation;
namespace dao = platform::dao;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<automation::AutomationObject> newValidation()
{
    return shell::shellState().Classes->CreateObject(shell::TARVOValidateClassId);
}

// Splits the record into the layout items' data.
void splitRecord(const std::string& record)
{
    const auto validate = newValidation();
    // The layout goes along as an argument and is shared by the whole run, so each split replaces
    // the previous record's data. It must have been loaded by ensureLayout before.
    std::vector<automation::Variant> args{automation::Variant(record), automation::Variant(printState().layout)};
    automation::Invoke(*validate, "Init_ArrayData_from_1260String", args);
}

void storeRequest(const PrintRequest& request, bool waitForReaderToFinish)
{
    PrintState& state = printState();
    state.reader.reset();
    state.readerPath = request.readerPath;
    state.applicationFolder = request.applicationFolder;
    state.silent = request.silent;
    state.printFolder = request.printFolder;
    // Cleared so that a cancel from an earlier run does not stop this one.
    state.cancelRequest = false;
    state.waitForReaderToFinish = waitForReaderToFinish;
}

// Opens the data database of the request, when it names one.
void openDataDatabase(const PrintRequest& request)
{
    PrintState& state = printState();
    // Reset before opening, so if OpenDatabase throws, closeDataDatabase finds nothing to close.
    state.dataDbOpen = false;
    if (!request.dataDatabase.empty()) {
        state.dataDb = dao::OpenDatabase(request.dataDatabase);
        state.dataDbOpen = true;
    }
}

void closeDataDatabase()
{
    PrintState& state = printState();
    if (state.dataDbOpen) {
        state.dataDb.Close();
        state.dataDbOpen = false;
    }
}

void setText(QLineEdit* box, const std::string& text)
{
    box->setText(QString::fromStdString(text));
}

bool isPrintableType(const std::string& type)
{
    return type == "M2" || type == "B2" || type == "X2";
}

// The file's lines without their line ends.
std::vector<std::string> readLines(const std::string& path)
{
    // Binary mode leaves line ends as they are in the file; the carriage return of a CR LF pair is
    // removed by hand below, so both kinds of line end give the same lines.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("The print file " + path + " cannot be read.");
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
    }
    // The loop also ends on a read error; bad() tells that apart from the normal end of the file,
    // so a partly read file is not printed as if it were complete.
    if (in.bad()) {
        throw std::runtime_error("The print file " + path + " cannot be read.");
    }
    return lines;
}

} // namespace

void ensureLayout(const std::string& dictionaryFolder)
{
    PrintState& state = printState();
    // A layout that already holds items is reused, whatever folder is passed, so the dictionary is
    // loaded once per state.
    if (state.layout && state.layout->Count() > 0) {
        return;
    }
    const auto validate = newValidation();
    std::vector<automation::Variant> args{automation::Variant((fs::path(dictionaryFolder) / "KESHDICT.MDB").string()),
                                          automation::Variant("")};
    automation::Invoke(*validate, "LoadCollections", args);
    state.layout = automation::GetProperty(*validate, "TARVOVars").toCollection();
}

bool print_TARVO_progress(std::string caseid, bool gomdb, bool ShowProgress)
{
    // Exceptions end here as a message and false, which lets a file run go on to its next record.
    try {
        frmprintprogress& window = progressWindow();
        window.prepareForForm(printState().waitForReaderToFinish);
        window.show();
        window.repaint();
        std::string readerPath = printState().readerPath;
        return print_TARVO_form(caseid, gomdb, ShowProgress, readerPath);
    } catch (const std::exception& failure) {
        showPlainMessage(failure.what());
        return false;
    }
}

bool printOneRecord(const PrintRequest& request, const std::string& record, bool showProgress,
                    const std::string& patientText, const std::string& assessmentText, const std::string& caseid)
{
    storeRequest(request, false);
    bool result = false;
    try {
        frmprintprogress& window = progressWindow();
        setText(window.txtPrnStat1, "1");
        setText(window.txtPrnStat2, "1");
        window.markStep(1, StepMark::Done);
        setText(window.txtPrnID1, patientText);
        setText(window.txtPrnID2, assessmentText);
        // The layout must exist before the record can be split into it, and the database is opened
        // before its open flag is passed to the print call.
        ensureLayout(request.dictionaryFolder);
        splitRecord(record);
        openDataDatabase(request);
        result = print_TARVO_progress(caseid, printState().dataDbOpen, showProgress);
    } catch (const std::exception& failure) {
        showPlainMessage(failure.what());
        result = false;
    }
    // Stands after the try block so that database and window are released on success and on
    // failure alike.
    closeDataDatabase();
    unloadProgressWindow();
    return result;
}

// Expects that the same line has just been split into the layout; the string itself supplies only
// the record type and the patient text. Types other than M2, B2 and X2 return false without a
// message.
bool PrintValidTARVOString(std::string locdatastring, std::string& loc_err_msg, std::string& AcrobatPathFilename)
{
    (void)AcrobatPathFilename; // the state holds the reader path the form print uses
    try {
        if (!isPrintableType(locdatastring.substr(0, 2))) {
            return false;
        }
        const automation::Variant lastName = printState().layout->Item("5A");
        const auto start = automation::GetProperty(lastName, "StartPos").toInt32();
        const auto end = automation::GetProperty(lastName, "EndPos").toInt32();
        std::string patient;
        // StartPos and EndPos count from 1 and include both ends: 9 to 26 becomes offset 8 and
        // length 18. Positions that do not fit leave the text empty, since substr would throw for
        // an offset beyond the string.
        if (start >= 1 && end >= start && static_cast<std::size_t>(start) <= locdatastring.size()) {
            patient = locdatastring.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1));
        }
        frmprintprogress& window = progressWindow();
        setText(window.txtPrnID1, patient);
        window.repaint();
        return print_TARVO_progress(std::string(), false, true);
    } catch (const std::exception& failure) {
        loc_err_msg = "Error encountered in function PrintValidTARVOString.";
        showPlainMessage(failure.what());
        return false;
    }
}

// Prints the lines one after another and returns whether the printable ones all came out; an empty
// file gives true. k is the item number on show, not the line number.
bool print_mult_TARVO_progress(std::string& AcrobatPathFilename, std::int32_t& k)
{
    PrintState& state = printState();
    std::int32_t lineNumber = 0;
    k = 1;
    const std::string numberOfItems = progressWindow().txtPrnStat2->text().toStdString();
    std::vector<std::string> lines;
    try {
        lines = readLines(state.printFile);
    } catch (const std::exception& failure) {
        showPlainMessage(failure.what());
        return false;
    }
    bool everyFormPrinted = true;
    for (const std::string& line : lines) {
        ++lineNumber;
        {
            frmprintprogress& window = progressWindow();
            window.markStep(1, StepMark::Running);
            window.markStep(1, StepMark::Done);
            setText(window.txtPrnStat2, numberOfItems);
        }
        std::string message;
        bool passes = false;
        try {
            const auto validate = newValidation();
            std::vector<automation::Variant> args{automation::Variant(line), automation::Variant(lineNumber),
                                                  automation::Variant(message)};
            passes = automation::Invoke(*validate, "IsValidTARVOString", args).toBool();
        } catch (const std::exception& failure) {
            showPlainMessage(failure.what());
            return false;
        }
        if (passes) {
            bool printed = false;
            try {
                splitRecord(line);
                printed = PrintValidTARVOString(line, message, AcrobatPathFilename);
            } catch (const std::exception& failure) {
                showPlainMessage(failure.what());
            }
            if (!printed) {
                // Cancels the ++k at the end of the loop, so a line that was not printed does not
                // advance the number. Printed, not printed, printed takes k through 2, 2 and 3.
                --k;
                // A line that passes validation but is of a type that is not printed does not
                // spoil the overall result.
                if (isPrintableType(line.substr(0, 2))) {
                    everyFormPrinted = false;
                    // Without a reader no later form can print either; its box has been shown once.
                    if (state.readerPath.empty() || !shell::fileexists(state.readerPath)) {
                        return false;
                    }
                }
            }
        } else {
            // A failing line with one of these five known types is passed over silently. For any
            // other type the user decides, and No ends the run with the result so far.
            const std::string type = line.substr(0, 2);
            if (type != "B2" && type != "A2" && type != "Z2" && type != "M2" && type != "X2" &&
                !askYesNo("String starts with '" + type + ", not allowed. Continue?")) {
                return everyFormPrinted;
            }
        }
        ++k;
        {
            frmprintprogress& window = progressWindow();
            setText(window.txtPrnStat1, std::to_string(k));
            window.clearDoneMarks();
            window.repaint();
        }
        emit printSignals().itemNumberShown(QString::number(k));
        // Lets waiting window events run, so a cancel can reach the state. It is looked at once
        // per line, which means the form in progress is finished first.
        QApplication::processEvents();
        if (state.cancelRequest) {
            state.reader.reset();
            return everyFormPrinted;
        }
    }
    return everyFormPrinted;
}

bool printFile(const PrintRequest& request, const std::string& printFile, std::int32_t numberOfValidRecords,
               bool& cancelled)
{
    // A file run asks for waiting on the reader, unlike printOneRecord.
    storeRequest(request, true);
    printState().printFile = printFile;
    cancelled = false;
    bool everyFormPrinted = false;
    try {
        ensureLayout(request.dictionaryFolder);
        openDataDatabase(request);
        frmprintprogress& window = progressWindow();
        setText(window.txtPrnStat1, "1");
        // The count is only displayed as the total; the lines in the file decide how many records
        // are handled.
        setText(window.txtPrnStat2, std::to_string(numberOfValidRecords));
        std::string readerPath = request.readerPath;
        std::int32_t k = 1;
        everyFormPrinted = print_mult_TARVO_progress(readerPath, k);
    } catch (const std::exception& failure) {
        showPlainMessage(failure.what());
    }
    // Copied out for the caller, and a cancelled run returns false even if the forms up to then
    // all printed.
    cancelled = printState().cancelRequest;
    closeDataDatabase();
    unloadProgressWindow();
    return everyFormPrinted && !cancelled;
}

} // namespace printing
