#pragma once

// Reading a submission file line by line, streamed: a file of any size is read in blocks, never
// whole. A line ends at a line feed, with or without a carriage return before it; the last line
// may lack its line end. A line longer than any record keeps only its first KeptLineLength bytes,
// which is enough for every test a line meets (its length is wrong either way).

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace exchange {

// The bytes of a line that are kept.
inline constexpr std::size_t KeptLineLength = 4096;

class SubmissionFileReader {
public:
    // Opens the file; isOpen() tells whether that worked.
    explicit SubmissionFileReader(const std::string& path);

    bool isOpen() const { return open_; }
    // The next line without its line end into line; false at the end of the file or when the
    // file can no longer be read (failed() then tells).
    bool next(std::string& line);
    bool failed() const { return failed_; }

private:
    bool fill();

    std::ifstream file_;
    std::vector<char> block_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    bool open_ = false;
    bool failed_ = false;
    bool ended_ = false;
};

// What a window does for a run over the lines of a file: shows where it is and what it works on,
// and lets the window system work after each line (the cancel key is seen there).
class FileRunProgress {
public:
    virtual ~FileRunProgress() = default;
    // Lines read of the total.
    virtual void advanced(std::int64_t done, std::int64_t total) = 0;
    // What the line being worked on is.
    virtual void describe(const std::string& text) = 0;
    // After each line; true once the user has asked to stop.
    virtual bool cancelRequested() = 0;
};

// The number of lines of the file, as SubmissionFileReader reads them; -1 when it cannot be read.
std::int64_t countSubmissionLines(const std::string& path);

} // namespace exchange
