#pragma once

// ZIP archives: written from files under the names given, read back entry by entry, and made
// self-extracting (an extractor program followed by the archive and a trailer naming where the
// archive starts). Files are written under a temporary name beside the target and renamed when
// complete, so a failure leaves what the target was.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::zip {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Entry {
    std::string name;              // the name inside the archive
    std::filesystem::path source;  // the file it holds
};

// Writes the archive (deflated, mode 0600) holding the files in their order. Throws ZipError.
void writeArchive(const std::filesystem::path& target, const std::vector<Entry>& entries);

// Where an archive lies inside a file: the whole file, or the range after a self-extractor.
struct ArchiveRange {
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};

// The range of the archive appended to a self-extracting file; none when the file is not one.
std::optional<ArchiveRange> embeddedArchive(const std::filesystem::path& file);

// The entry names of the archive in the file (or in its range). Throws ZipError.
std::vector<std::string> entryNames(const std::filesystem::path& file, std::optional<ArchiveRange> range = {});

// Extracts every entry of the archive in the file (or in its range) into the folder, each file
// mode 0600. Throws ZipError; an entry whose name is not a plain file name is refused.
void extractAll(const std::filesystem::path& file, const std::filesystem::path& folder,
                std::optional<ArchiveRange> range = {});

// Writes the self-extracting file (mode 0700): the extractor, the archive and the trailer.
void makeSelfExtracting(const std::filesystem::path& extractor, const std::filesystem::path& archive,
                        const std::filesystem::path& target);

} // namespace platform::zip
