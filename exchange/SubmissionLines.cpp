/*
 * Cuts a file into lines from blocks of BlockSize bytes. next() takes bytes from the current block
 * and calls fill() once at_ has reached end_, so a line may span several blocks.
 * countSubmissionLines() scans for line feeds separately and has to agree with next() on what a
 * line is.
 */
#include "exchange/SubmissionLines.h"

#include <cstring>

namespace exchange {

namespace {

constexpr std::size_t BlockSize = 1 << 20;

} // namespace

SubmissionFileReader::SubmissionFileReader(const std::string& path)
    : file_(path, std::ios::binary), block_(BlockSize), open_(file_.is_open())
{
}

bool SubmissionFileReader::fill()
{
    if (ended_ || !open_) {
        return false;
    }
    file_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
    const std::streamsize read = file_.gcount();
    // Only bad() is a read failure. A short last block also sets the stream's fail and end flags,
    // yet its bytes are still good.
    if (file_.bad()) {
        failed_ = true;
        ended_ = true;
        return false;
    }
    at_ = 0;
    end_ = static_cast<std::size_t>(read);
    if (read == 0) {
        ended_ = true;
        return false;
    }
    return true;
}

bool SubmissionFileReader::next(std::string& line)
{
    line.clear();
    bool any = false;
    std::size_t total = 0; // the line's whole length, kept or not
    const auto withoutCarriageReturn = [&line, &total] {
        // A line cut at KeptLineLength keeps its last byte, which is not the byte before the line
        // feed.
        if (total == line.size() && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
    };
    for (;;) {
        if (at_ == end_ && !fill()) {
            break;
        }
        any = true;
        const char* from = block_.data() + at_;
        const auto* feed = static_cast<const char*>(std::memchr(from, '\n', end_ - at_));
        const std::size_t length = feed == nullptr ? end_ - at_ : static_cast<std::size_t>(feed - from);
        if (line.size() < KeptLineLength) {
            line.append(from, std::min(length, KeptLineLength - line.size()));
        }
        total += length;
        at_ += length;
        if (feed != nullptr) {
            ++at_;
            withoutCarriageReturn();
            return true;
        }
    }
    withoutCarriageReturn();
    // Bytes after the last line feed still make a line, but not when a read error cut them short.
    return any && !failed_;
}

std::int64_t countSubmissionLines(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        return -1;
    }
    std::vector<char> block(BlockSize);
    std::int64_t lines = 0;
    // Starting as a line feed makes an empty file count 0 lines. "A\nB" has one feed and ends in
    // B, so it counts 2.
    char last = '\n';
    for (;;) {
        file.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::streamsize read = file.gcount();
        if (file.bad()) {
            return -1;
        }
        if (read <= 0) {
            break;
        }
        const char* from = block.data();
        const char* end = from + read;
        while (const auto* feed = static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)))) {
            ++lines;
            from = feed + 1;
        }
        last = block[static_cast<std::size_t>(read - 1)];
    }
    return last == '\n' ? lines : lines + 1;
}

} // namespace exchange
