/*
 * Moves a board's EEPROM image between memory and disk. Loading separates a file that is absent,
 * which counts as success, from one that exists but cannot be read, which must later be kept.
 * Saving prepares the folder, then hands the bytes to `replace_file` with the `writer` hook, and a
 * failure on either step is reported and returned as false.
 */
#include "board/eeprom_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/debug_output.h"

namespace {

ssize_t read_some(int file_descriptor, std::span<uint8_t> bytes) {
    return ::read(file_descriptor, bytes.data(), bytes.size());
}

// Reads until `image` is full or the file ends; the error number of a failed open or read, else 0.
int read_image(const std::filesystem::path& path, std::span<uint8_t> image) {
    const int file_descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file_descriptor < 0) return errno;
    int failure = 0;
    while (!image.empty()) {
        const ssize_t got = EepromFile::reader(file_descriptor, image);
        // A signal interrupted the read before any byte arrived, so it is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failure = errno;
        // Zero is the end of the file: a short file is no failure, and the tail of `image` stays
        // untouched.
        if (got <= 0) break;
        image = image.subspan(static_cast<std::size_t>(got));
    }
    ::close(file_descriptor);
    return failure;
}

}  // namespace

FileWriter EepromFile::writer = &write_all;
EepromFile::Reader EepromFile::reader = &read_some;

bool EepromFile::load(std::span<uint8_t> image) const {
    const int failure = read_image(path, image);
    // No file, or no folder for it: a board that has not saved yet.
    if (failure == 0 || failure == ENOENT || failure == ENOTDIR) return true;
    // Earlier reads may have filled part of the image before a later one failed, so the partial
    // contents are wiped.
    std::fill(image.begin(), image.end(), uint8_t{0});
    debug_output("cannot read the EEPROM from " + path.string() + ": " + std::strerror(failure) +
                 "; it will not be saved over\n");
    return false;
}

bool EepromFile::save(std::span<const uint8_t> image) const {
    std::error_code error;
    // A bare file name has no folder to create.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            report_not_saved(error.message());
            return false;
        }
    }
    const std::string failure = replace_file(path, image, writer);
    if (failure.empty()) return true;
    report_not_saved(failure);
    return false;
}

// The leading `::` picks the free function; without it this member would call itself without end.
void EepromFile::report_not_saved(std::string_view reason) const {
    ::report_not_saved("cannot save the EEPROM to " + path.string() + ": " + std::string(reason));
}
