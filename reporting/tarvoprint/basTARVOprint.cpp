/*
 * Prints one assessment form by writing its field values into an FDF file and handing that to the
 * PDF reader. print_TARVO_form drives the steps: it loads the field map into the pages of the
 * shared PrintState, refreshes the copy of the form in the print folder, composes the FDF text in
 * memory, writes it and starts the reader. The cancel request is looked at before and after this
 * preparation. The values come from the layout held in PrintState, which must be filled
 * beforehand, and one field comes from the data database. Failures are shown as a message and
 * returned as false.
 */
#include "reporting/tarvoprint/basTARVOprint.h"

#include "reporting/tarvoprint/FormValue.h"
#include "reporting/tarvoprint/PrintMessages.h"
#include "reporting/tarvoprint/ReaderLaunch.h"
#include "reporting/tarvoprint/frmprintprogress.h"

#include "platform/automation/Automation.h"
#include "platform/dao/dao.h"
#include "shell/shareable.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace printing {

namespace automation = platform::automation;
namespace dao = platform::dao;
namespace fs = std::filesystem;

namespace {

constexpr const char* LineEnd = "\r\n";

// Changes ASCII letters only, whatever the locale. The comparisons with "DATA_END" and "5B" in
// write_fdf_fields rely on it: a map entry " 5b " becomes "5B".
std::string upperTrimmed(std::string text)
{
    text = shell::trimBlanks(text);
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// The patient identifier of the assessment, from the data database when one is open.
std::string patientIdentifier(const std::string& caseid, bool gomdb)
{
    PrintState& state = printState();
    // No open database and no matching row both give an empty identifier, not an error.
    if (!gomdb || !state.dataDbOpen) {
        return {};
    }
    dao::Recordset rows = state.dataDb.OpenRecordset("SELECT a.KESH5b FROM KESH a WHERE a.qid = ?", dao::dbOpenSnapshot,
                                                     {dao::Variant(caseid)});
    std::string identifier;
    if (!rows.EOF_()) {
        identifier = shell::trimBlanks(rows.Fields("kesh5b").Value().toString());
    }
    rows.Close();
    return identifier;
}

// Writes the bytes into a new file readable by its owner only.
void writeOwnerOnlyFile(const fs::path& path, const std::string& bytes)
{
    // O_EXCL makes the open fail when the path already exists, so the mode 0600 is sure to apply
    // to a file created here. The caller must remove an earlier file first.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        throw std::system_error(errno, std::generic_category(), "The file " + path.string() + " cannot be written");
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A write may take fewer bytes than offered: if 4096 of 5000 are taken, the next round
        // offers the remaining 904.
        const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Saved because close may overwrite errno.
            const int error = errno;
            ::close(descriptor);
            throw std::system_error(error, std::generic_category(), "The file " + path.string() + " cannot be written");
        }
        written += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only on close, so its result counts too.
    if (::close(descriptor) != 0) {
        throw std::system_error(errno, std::generic_category(), "The file " + path.string() + " cannot be written");
    }
}

// Marks a step done and the next one running, lets the window system work and answers whether
// the print goes on.
bool stepDone(bool showProgress, int done, int next)
{
    PrintState& state = printState();
    if (showProgress) {
        frmprintprogress& window = progressWindow();
        window.markStep(done, StepMark::Done);
        window.markStep(next, StepMark::Running);
        window.repaint();
    }
    // A click on a cancel button is handled in here, so the flag must be read after this call.
    QApplication::processEvents();
    if (state.cancelRequest) {
        // Only forgets which reader is waited for; shownReaders still keeps that process alive.
        state.reader.reset();
        return false;
    }
    return true;
}

} // namespace

void init_form_page_names()
{
    PrintState& state = printState();
    for (std::size_t i = 0; i < state.pages.size(); ++i) {
        // Names the pages fullpage1 to fullpage3 and drops the rows of the previous print, which
        // would otherwise pile up, since loading appends.
        state.pages[i] = PageTable{"fullpage" + std::to_string(i + 1), {}, false};
    }
}

void load_printer_form_map(PageTable& page, dao::Database& fieldMap)
{
    try {
        // Only the columns read, and of the page's name row only the first.
        dao::Recordset first =
            fieldMap.OpenRecordset("SELECT formid FROM printer WHERE formname = ? ORDER BY objectid LIMIT 1",
                                   dao::dbOpenSnapshot, {dao::Variant(page.pageName)});
        // The row with the lowest objectid supplies the formid, and that number then selects the
        // page's rows.
        if (first.EOF_()) {
            throw std::runtime_error("The form field map has no rows for the page " + page.pageName + ".");
        }
        const dao::Variant formid = first.Fields("formid").Value();
        first.Close();
        dao::Recordset rows =
            fieldMap.OpenRecordset("SELECT fieldname, byte FROM printer WHERE formid = ? ORDER BY objectid",
                                   dao::dbOpenSnapshot, {dao::Variant(formid.toInteger())});
        if (rows.EOF_()) {
            throw std::runtime_error("The form field map has no rows for the page " + page.pageName + ".");
        }
        // The first row of a page names the page; it is no field.
        rows.MoveNext();
        while (!rows.EOF_()) {
            page.fields.push_back(PageField{upperTrimmed(rows.Fields("fieldname").Value().toString()),
                                            shell::trimBlanks(rows.Fields("byte").Value().toString())});
            rows.MoveNext();
        }
        rows.Close();
        // Reached only after the last row. A failure leaves loaded false, and print_TARVO_form
        // stops on that. A page holding nothing but its name row counts as loaded, with no fields.
        page.loaded = true;
    } catch (const std::exception& failure) {
        showPlainMessage(failure.what());
    }
}

std::string load_form_page_maps(dao::Database& fieldMap)
{
    init_form_page_names();
    std::string pageNames;
    for (PageTable& page : printState().pages) {
        load_printer_form_map(page, fieldMap);
        // Gives "fullpage1;fullpage2;fullpage3;". A page that failed to load is named as well, so
        // the list does not tell success; loaded does.
        pageNames += page.pageName + ";";
    }
    return pageNames;
}

bool write_fdf_fields(const PageTable& page, const std::string& pageNames, const std::string& caseid, bool gomdb,
                      std::ostream& out)
{
    // The semicolons on both sides force a whole-name match, so "fullpage1" is not found inside
    // "fullpage10;". A page that is not listed is skipped and counts as success.
    if ((";" + pageNames).find(";" + page.pageName + ";") == std::string::npos) {
        return true;
    }
    try {
        const std::string identifier = patientIdentifier(caseid, gomdb);
        const FormItems items(printState().layout);
        for (const PageField& field : page.fields) {
            // Skips just this row; rows after it are still written.
            if (field.fieldName == "DATA_END") {
                continue;
            }
            // Field 5B takes the identifier from the data database; the other fields take their
            // value from the layout.
            const std::string value =
                field.fieldName == "5B" ? finishedValue(identifier) : fieldValue(items, field.fieldName, field.byteText);
            // A field "AB1" with byte text "2" is written as "<< /T (AB1_SS2)/V (value) >> ";
            // without byte text the name stands alone.
            out << "<< /T (" << field.fieldName;
            if (!field.byteText.empty()) {
                out << "_SS" << field.byteText;
            }
            out << ")/V (" << fdfText(value) << ") >> ";
        }
        return true;
    } catch (const std::exception& failure) {
        showPlainMessage(failure.what());
        return false;
    }
}

bool write_fdf_file(const std::string& pageNames, const std::string& caseid, bool gomdb, std::ostream& out,
                    const std::string& formFileName)
{
    // On failure the stream is left with a partial document, which the caller must discard.
    out << "%FDF-1.2" << LineEnd << "1 0 obj" << LineEnd << "<<" << LineEnd << "/FDF << /Fields [ ";
    for (const PageTable& page : printState().pages) {
        if (!write_fdf_fields(page, pageNames, caseid, gomdb, out)) {
            return false;
        }
    }
    out << " ] /F (" << fdfText(formFileName) << ") >>" << LineEnd;
    for (const char* line : {">>", "endobj", "trailer", "<<", "/Root 1 0 R", "", "", ">>", "%%EOF"}) {
        out << line << LineEnd;
    }
    return true;
}

void refreshFormCopy(const std::string& source, const std::string& target)
{
    if (!fs::is_regular_file(source)) {
        throw std::runtime_error("The form " + source + " does not exist.");
    }
    const fs::file_time_type sourceTime = fs::last_write_time(source);
    // Any difference in time triggers a new copy, so an older source replaces a newer target too.
    if (shell::fileexists(target) && fs::last_write_time(target) == sourceTime) {
        return;
    }
    // Copied aside and renamed, so that the reader never meets half a form.
    fs::path aside = target;
    aside += ".part";
    try {
        // copy_file refuses an existing target, and an interrupted run may have left one.
        fs::remove(aside);
        fs::copy_file(source, aside);
        // Gives the copy the source's time, without which the comparison above would fail and copy
        // the form on every print.
        fs::last_write_time(aside, sourceTime);
        fs::permissions(aside, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        fs::rename(aside, target);
    } catch (const fs::filesystem_error& failure) {
        std::error_code ignored;
        fs::remove(aside, ignored);
        throw std::runtime_error("The form cannot be copied to " + target + ": " + failure.code().message() + ".");
    }
}

bool print_TARVO_form(std::string& caseid, bool& gomdb, bool& ShowProgress, std::string& readerPath)
{
    // An empty reader path stands for printing being switched off, not for a missing reader.
    if (readerPath.empty()) {
        tellPrintingDisabled();
        return false;
    }
    if (!stepDone(ShowProgress, 1, 2)) {
        return false;
    }
    PrintState& state = printState();
    const fs::path fdfPath = fs::path(state.printFolder) / FdfFile;
    bool fdfWritten = false;
    try {
        std::string pageNames;
        {
            const fs::path mapPath = fs::path(state.applicationFolder) / FieldMapFile;
            if (!fs::is_regular_file(mapPath)) {
                throw std::runtime_error("The form field map " + mapPath.string() + " does not exist.");
            }
            dao::Database fieldMap = dao::OpenDatabase(mapPath, false, true);
            pageNames = load_form_page_maps(fieldMap);
            fieldMap.Close();
        }
        // A page the map could not give has had its message; half a form is no print.
        for (const PageTable& page : state.pages) {
            if (!page.loaded) {
                return false;
            }
        }
        refreshFormCopy((fs::path(state.applicationFolder) / FormFile).string(),
                        (fs::path(state.printFolder) / FormFile).string());
        // Clears the way for writeOwnerOnlyFile, which accepts no existing file; a missing one is
        // no error here.
        fs::remove(fdfPath);
        // Composed in memory, so a field that fails leaves no half-written FDF file on disk.
        std::ostringstream fdf;
        const bool complete = write_fdf_file(pageNames, caseid, gomdb, fdf, FormFile);
        if (!complete) {
            return false;
        }
        writeOwnerOnlyFile(fdfPath, fdf.str());
        fdfWritten = true;
    } catch (const std::exception& failure) {
        if (fdfWritten) {
            std::error_code ignored;
            fs::remove(fdfPath, ignored);
        }
        showPlainMessage(failure.what());
        return false;
    }
    // No reader has taken over the file yet, so a cancel at this point must delete it here.
    if (!stepDone(ShowProgress, 2, 3)) {
        removeFdfFile(fdfPath);
        return false;
    }
    // From here on the FDF file is removed by startReaderAndWait or by the reader process object
    // it creates.
    return startReaderAndWait(fdfPath.string(), ShowProgress, readerPath);
}

} // namespace printing
