/*
 * Copies the image between memory and disk. Saving runs in a fixed order: folder, temporary file,
 * write, sync, close, rename. A failure at one of these steps ends the save with a report and
 * leaves the old image in place.
 */
#include "board/eeprom_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/debug_output.h"

namespace {

// A write may take only part of the bytes: if 5000 of 8192 go out, the next pass sends the
// remaining 3192. An interrupted call is retried, and a result of 0 counts as failure so the loop
// cannot spin.
bool write_all(int file_descriptor, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(file_descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// Returns false so that `save` can report and fail in one statement.
bool report(const std::filesystem::path& path, const std::string& reason) {
    debug_output("cannot save the EEPROM to " + path.string() + ": " + reason + "\n");
    return false;
}

}  // namespace

// Static, so replacing it affects every EepromFile.
EepromFile::Writer EepromFile::writer = &write_all;

void EepromFile::load(std::span<uint8_t> image) const {
    std::ifstream in(path, std::ios::binary);
    if (in) in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

bool EepromFile::save(std::span<const uint8_t> image) const {
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) return report(path, error.message());
    }
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    const int file_descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file_descriptor < 0) return report(path, std::strerror(errno));
    // The bytes must be on the disk before the rename makes them the image.
    bool written = writer(file_descriptor, image) && ::fsync(file_descriptor) == 0;
    // `close` stands first so that it runs even when the write failed; the other order would leave
    // the descriptor open.
    written = ::close(file_descriptor) == 0 && written;
    if (!written) {
        std::filesystem::remove(temporary, error);
        return report(path, "the write failed");
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // The text is taken first because the removal overwrites `error`.
        const std::string reason = error.message();
        std::filesystem::remove(temporary, error);
        return report(path, reason);
    }
    return true;
}
