/*
 * Writes and unpacks zip archives with libzip, and builds and recognises self-extracting files,
 * which are a program, an archive and a trailer in one. The trailer tells embeddedArchive where
 * the archive lies; the range it returns lets entryNames and extractAll read that part of the file
 * like a separate archive. Output goes to a part file beside the target, gets its mode there and
 * is then renamed, so the target name does not show a half-written file. Failures are reported as
 * ZipError, except that embeddedArchive returns nothing.
 */
#include "platform/zip/Zip.h"

#include <zip.h>

#include <sys/stat.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>

namespace platform::zip {

namespace fs = std::filesystem;

namespace {

// The trailer of a self-extracting file: the archive's start and length, then the mark.
constexpr std::array<char, 8> TrailerMark = {'Q', 'S', 'F', 'X', 'Z', 'I', 'P', '1'};
// 24 bytes: the start at offset 0, the length at 8 and the mark at 16.
constexpr std::size_t TrailerSize = 8 + 8 + TrailerMark.size();

[[noreturn]] void fail(const std::string& what, zip_error_t* error)
{
    const std::string text = what + (error != nullptr ? std::string(": ") + zip_error_strerror(error) : std::string());
    throw ZipError(text);
}

[[noreturn]] void fail(const std::string& what, zip_t* archive)
{
    fail(what, archive != nullptr ? zip_get_error(archive) : nullptr);
}

// A name beside the target that the finished file is renamed from.
fs::path partName(const fs::path& target)
{
    return target.parent_path() / ("." + target.filename().string() + ".part");
}

void setMode(const fs::path& file, mode_t mode)
{
    if (::chmod(file.c_str(), mode) != 0) {
        throw ZipError("The file " + file.string() + " cannot be given its mode: " + std::strerror(errno));
    }
}

// Appends eight bytes, lowest first, whatever the byte order of the machine: 0x1234 becomes 34 12
// and six zero bytes.
void putNumber(std::string& out, std::uint64_t number)
{
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
    }
}

std::uint64_t getNumber(const char* in)
{
    std::uint64_t number = 0;
    for (int i = 7; i >= 0; --i) {
        // The cast matters where char is signed: a byte FF would otherwise widen to -1 and set all
        // the higher bits.
        number = (number << 8) | static_cast<unsigned char>(in[i]);
    }
    return number;
}

// Discarding closes the archive without writing anything, which suits one opened only for reading.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

// Without a range the whole file is the archive: start 0, and length -1 for everything up to its
// end.
ArchivePtr openForReading(const fs::path& file, std::optional<ArchiveRange> range)
{
    zip_error_t error;
    zip_error_init(&error);
    const zip_uint64_t start = range ? range->start : 0;
    const zip_int64_t length = range ? static_cast<zip_int64_t>(range->length) : -1;
    zip_source_t* source = zip_source_file_create(file.c_str(), start, length, &error);
    if (source == nullptr) {
        fail("The archive " + file.string() + " cannot be read", &error);
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        // The archive takes over the source only when opening succeeds; after a failure it still
        // has to be freed here.
        zip_source_free(source);
        fail("The archive " + file.string() + " cannot be opened", &error);
    }
    zip_error_fini(&error);
    return ArchivePtr(archive);
}

// Write errors stay in the state of the output stream, which the caller checks after flushing. An
// empty input file also sets its fail bit, because nothing was inserted.
void copyInto(std::ofstream& out, const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ZipError("The file " + file.string() + " cannot be read.");
    }
    out << in.rdbuf();
}

} // namespace

void writeArchive(const fs::path& target, const std::vector<Entry>& entries)
{
    const fs::path part = partName(target);
    std::error_code ignored;
    // A part file left by an interrupted run would make the exclusive open below fail.
    fs::remove(part, ignored);
    int code = 0;
    zip_t* archive = zip_open(part.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        fail("The archive " + target.string() + " cannot be created", &error);
    }
    try {
        for (const Entry& entry : entries) {
            // This only registers the file. libzip reads the contents in zip_close, so the sources
            // must remain in place until then.
            zip_source_t* source = zip_source_file(archive, entry.source.c_str(), 0, -1);
            if (source == nullptr) {
                fail("The file " + entry.source.string() + " cannot be added", archive);
            }
            const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(source);
                fail("The file " + entry.source.string() + " cannot be added", archive);
            }
            // The fastest deflate: database pages shrink well at any level.
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
        }
        // A successful close frees the archive. A failed one leaves it allocated, so the handler
        // below can still discard it.
        if (zip_close(archive) != 0) {
            fail("The archive " + target.string() + " cannot be written", archive);
        }
    } catch (...) {
        zip_discard(archive);
        fs::remove(part, ignored);
        throw;
    }
    try {
        // This has a try block of its own because the archive is already freed and must not be
        // discarded again. The mode is set before the rename, so the file appears under its final
        // name readable by its owner alone.
        setMode(part, 0600);
        fs::rename(part, target);
    } catch (const std::exception& failure) {
        fs::remove(part, ignored);
        throw ZipError(failure.what());
    }
}

// Reads only the trailer. A file that cannot be opened, is too short, lacks the mark or has
// numbers that do not fit its size counts as having no archive.
std::optional<ArchiveRange> embeddedArchive(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    // The stream was opened at its end, so its position is the file size.
    const auto size = static_cast<std::uint64_t>(in.tellg());
    if (size < TrailerSize) {
        return std::nullopt;
    }
    std::array<char, TrailerSize> trailer{};
    in.seekg(static_cast<std::streamoff>(size - TrailerSize));
    if (!in.read(trailer.data(), trailer.size()) ||
        std::memcmp(trailer.data() + 16, TrailerMark.data(), TrailerMark.size()) != 0) {
        return std::nullopt;
    }
    const ArchiveRange range{getNumber(trailer.data()), getNumber(trailer.data() + 8)};
    // The parts must fill the file exactly: a program of 1000 bytes and an archive of 500 need a
    // file of 1524.
    if (range.start + range.length + TrailerSize != size) {
        return std::nullopt;
    }
    return range;
}

std::vector<std::string> entryNames(const fs::path& file, std::optional<ArchiveRange> range)
{
    ArchivePtr archive = openForReading(file, range);
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        names.emplace_back(zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS));
    }
    return names;
}

// Unpacks the entries one after another into a folder that must already exist. If one fails, those
// before it stay extracted; an existing file of the same name is replaced.
void extractAll(const fs::path& file, const fs::path& folder, std::optional<ArchiveRange> range)
{
    ArchivePtr archive = openForReading(file, range);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        // With these names refused, each target lies directly in the folder.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
            throw ZipError("The entry " + name + " is not a plain file name.");
        }
        zip_file_t* entry = zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (entry == nullptr) {
            fail("The entry " + name + " cannot be read", archive.get());
        }
        const fs::path target = folder / name;
        const fs::path part = partName(target);
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            std::array<char, 65536> buffer{};
            zip_int64_t read = 0;
            while ((read = zip_fread(entry, buffer.data(), buffer.size())) > 0) {
                out.write(buffer.data(), read);
            }
            zip_fclose(entry);
            // A negative count is a read error, zero the normal end. A part file that could not be
            // opened also shows up here, as the stream is already in a failed state.
            if (read < 0 || !out.flush()) {
                std::error_code ignored;
                fs::remove(part, ignored);
                throw ZipError("The entry " + name + " cannot be extracted.");
            }
        }
        // The block above has closed the stream, so the file is complete before it is renamed.
        setMode(part, 0600);
        fs::rename(part, target);
    }
}

void makeSelfExtracting(const fs::path& extractor, const fs::path& archive, const fs::path& target)
{
    const fs::path part = partName(target);
    std::error_code ignored;
    try {
        // The archive follows the program directly, so the program's size is the archive's start.
        const std::uint64_t start = fs::file_size(extractor);
        const std::uint64_t length = fs::file_size(archive);
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            copyInto(out, extractor);
            copyInto(out, archive);
            std::string trailer;
            putNumber(trailer, start);
            putNumber(trailer, length);
            trailer.append(TrailerMark.data(), TrailerMark.size());
            out << trailer;
            if (!out.flush()) {
                throw ZipError("The self-extracting file " + target.string() + " cannot be written.");
            }
        }
        // The result is a program, so its owner needs the right to execute it.
        setMode(part, 0700);
        fs::rename(part, target);
    } catch (const ZipError&) {
        fs::remove(part, ignored);
        throw;
    } catch (const std::exception& failure) {
        fs::remove(part, ignored);
        throw ZipError(failure.what());
    }
}

} // namespace platform::zip
