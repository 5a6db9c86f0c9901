/*
 * Turns a submission file into an error listing, one line at a time. CheckSubmissionFile creates
 * the listing and hands checkSubmissionLines a callback that appends to it, so results go to a
 * buffer and then to disk as they are found. Each line that passes the line test goes to the check
 * for its two-letter type, using the field layouts kept in the shell state. A failure travels as
 * an exception up to CheckSubmissionFile, which deletes the partial listing and shows the message.
 */
#include "exchange/SubmissionFileCheck.h"

#include "exchange/LibraryObjects.h"
#include "exchange/TARVOimport.h"

#include "shell/ShellState.h"
#include "shell/basGeneral.h"
#include "shell/basspeak.h"
#include "shell/shareable.h"

#include "platform/ui/WaitCursor.h"
#include "resources/StringTable.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace exchange {

namespace automation = platform::automation;

namespace {

std::string text(int id, const char* designed)
{
    return resources::loadStringOr(id, designed);
}

// The results of one record: its heading, each result, an empty line; nothing without results.
void listResults(const std::function<void(const std::string&)>& listed, const std::string& heading,
                 const automation::Collection& results, bool trimmed)
{
    if (results.Count() == 0) {
        return;
    }
    listed(heading);
    for (const std::string& each : resultTexts(results, trimmed)) {
        listed("   " + each);
    }
    listed("");
}

// The listing file, written through a buffer.
class ListingFile {
public:
    explicit ListingFile(const std::string& path) : path_(path)
    {
        // O_EXCL makes the open fail if the name already exists, so the caller has to delete an
        // earlier listing first.
        descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor_ < 0) {
            fail();
        }
    }
    ~ListingFile()
    {
        // Closes without flushing: lines still in the buffer are lost unless close() was called
        // before.
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    // A copy would close the same descriptor a second time.
    ListingFile(const ListingFile&) = delete;
    ListingFile& operator=(const ListingFile&) = delete;

    void add(const std::string& line)
    {
        buffer_ += listingLine(line);
        // Writes out once 65536 bytes have gathered, so a long listing neither stays in memory nor
        // costs a system call per line.
        if (buffer_.size() >= 1 << 16) {
            flush();
        }
    }
    void close()
    {
        flush();
        // A failed close counts as a failed listing. The descriptor is cleared first so that the
        // destructor does not close it again.
        if (::close(descriptor_) != 0) {
            descriptor_ = -1;
            fail();
        }
        descriptor_ = -1;
    }

private:
    void flush()
    {
        // A write may take only part of the buffer: of 70000 bytes it might take 65536, and the
        // next pass then sends the remaining 4464 from that offset.
        std::size_t done = 0;
        while (done < buffer_.size()) {
            const ssize_t written = ::write(descriptor_, buffer_.data() + done, buffer_.size() - done);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                fail();
            }
            done += static_cast<std::size_t>(written);
        }
        buffer_.clear();
    }
    // Takes the reason from errno, so call it directly after the system call that failed.
    [[noreturn]] void fail() const
    {
        throw std::runtime_error("The error listing could not be written. (" + path_ + ")  " + std::strerror(errno));
    }

    std::string path_;
    int descriptor_ = -1;
    std::string buffer_;
};

} // namespace

std::string listingLine(const std::string& text)
{
    return text.empty() ? std::string("\r\n") : "\"" + text + "\"\r\n";
}

FileCheckResult checkSubmissionLines(const std::string& path, std::int64_t totalLines, const FileCheckOptions& options,
                                     FileRunProgress& progress, const std::function<void(const std::string&)>& listed)
{
    shell::ShellState& state = shell::shellState();
    SubmissionFileReader reader(path);
    if (!reader.isOpen()) {
        throw std::runtime_error("The file could not be opened. (" + path + ")");
    }
    FileCheckResult result;
    // The line about to be read, counted from 1; one less is the number of lines done.
    // recordNumber instead counts only lines that pass the line test, whatever their type.
    std::int32_t lineNumber = 1;
    std::int32_t recordNumber = 0;
    std::string line;
    while (!result.cancelled) {
        progress.advanced(lineNumber - 1, totalLines);
        if (!reader.next(line)) {
            // The reader returns false both at the end of the file and on a read error; only the
            // latter throws.
            if (reader.failed()) {
                throw std::runtime_error("The file could not be read past line " + std::to_string(lineNumber - 1) +
                                         ". (" + path + ")");
            }
            break;
        }
        const auto validator = newValidator();
        std::string message;
        const std::string number = std::to_string(lineNumber);
        // A line that fails the test adds nothing to the listing or the counts, but still uses up
        // a line number.
        if (validator->IsValidTARVOString2(line, lineNumber, message, options.skipHeaderCheck)) {
            const std::string type = line.substr(0, 2);
            auto results = std::make_shared<automation::Collection>();
            if (type == "A2") {
                // Raised even when the header check is skipped, because the trailer check receives
                // this count: a header, two assessments and a trailer give it 4.
                ++recordNumber;
                if (!options.skipHeaderCheck) {
                    ++result.headers;
                    const platform::ui::WaitCursor hourglass;
                    // If the check throws, its partial results are dropped and the run goes on;
                    // the header stays counted.
                    try {
                        validator->Errorcheck_TARVO_Header(line, state.TarvoHeaderVars, results);
                    } catch (const std::exception&) {
                        results = std::make_shared<automation::Collection>();
                    }
                    listResults(listed, text(749, "Error(s) occurred for a header record.") + " (Line " + number + "):",
                                *results, false);
                }
            } else if (type == "Z2") {
                ++result.trailers;
                ++recordNumber;
                try {
                    validator->Errorcheck_TARVO_Trailer(recordNumber, line, state.TarvoTrailerVars, results);
                } catch (const std::exception&) {
                    results = std::make_shared<automation::Collection>();
                }
                listResults(listed, text(750, "Error(s) occurred for a trailer record.") + "  (Line " + number + "):",
                            *results, false);
            } else {
                ++recordNumber;
                ++result.records;
                const std::string name = shell::trimBlanks(recordField(line, "5A"));
                progress.describe(text(751, "Checking an assessment record.") + "  (" + name + ", line " + number +
                                  ")");
                const platform::ui::WaitCursor hourglass;
                // These flags are set afresh for each record, so a change made to them during the
                // check cannot reach the next line or the options.
                bool buildset = true;
                bool ignoreBlank = true;
                bool showWarnings = options.showWarnings;
                bool completed = true;
                bool ignoreExtra = options.ignoreExtraData;
                // Not caught here, unlike the header and trailer checks: an exception ends the
                // whole run.
                validator->Errorcheck_TARVO_Ver2(line, state.TarvoVars, results, buildset, ignoreBlank, showWarnings,
                                                 completed, ignoreExtra);
                listResults(listed,
                            text(752, "Error(s) occurred for an assessment record.") + "  (" + name + ", line " +
                                number + "):",
                            *results, true);
            }
        }
        ++lineNumber;
        // Asked only after a line is finished, so a cancelled listing holds complete results up to
        // that line and still gets its totals.
        result.cancelled = progress.cancelRequested();
    }
    progress.advanced(lineNumber - 1, totalLines);
    // The sum is made in 64 bits so that three 32-bit counts cannot overflow it. A skipped header
    // is left out: with two assessments and a trailer the total is 3.
    listed((result.cancelled ? text(257, "Error check cancelled by user.") : text(256, "Error check complete.")) + "  " +
           text(753, "Records checked:") + "  " +
           std::to_string(std::int64_t{result.headers} + result.records + result.trailers));
    listed("  " + text(754, "Header records checked:") + "  " + std::to_string(result.headers));
    listed("  " + text(755, "Data records checked:") + "  " + std::to_string(result.records));
    listed("  " + text(756, "Trailer records checked:") + "  " + std::to_string(result.trailers));
    return result;
}

std::string CheckSubmissionFile(const std::string& path, std::int64_t totalLines, const FileCheckOptions& options,
                                FileRunProgress& progress)
{
    // Declared outside the try so the handler can delete the file; still empty if the current
    // folder could not be determined.
    std::string listingPath;
    try {
        listingPath = (std::filesystem::current_path() / ErrorListingName).string();
        std::filesystem::remove(listingPath);
        ListingFile listing(listingPath);
        checkSubmissionLines(path, totalLines, options, progress,
                             [&listing](const std::string& line) { listing.add(line); });
        // Called explicitly so that a failure of the last write reaches the handler below instead
        // of returning the path of an incomplete listing.
        listing.close();
        return listingPath;
    } catch (const std::exception& failure) {
        if (!listingPath.empty()) {
            std::error_code ignored;
            // The listing object is already destroyed here, so its file is closed. This overload
            // does not throw, which keeps the first failure for the message.
            std::filesystem::remove(listingPath, ignored); // half a listing would mislead
        }
        shell::VelMsg(failure.what(), shell::vbOKOnly, "");
        return {};
    }
}

} // namespace exchange
