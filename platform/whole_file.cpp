/*
 * Saves a file by way of a temporary neighbour and reports a failed save to the player. write_all
 * has the FileWriter signature that replace_file calls through; replace_file hands back its reason
 * as text and shows nothing itself.
 */
#include "platform/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/debug_output.h"
#include "platform/message_box.h"

bool write_all(int file_descriptor, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(file_descriptor, bytes.data(), bytes.size());
        // A signal that arrives before any byte is written is no failure; the same span is tried
        // again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

std::string replace_file(const std::filesystem::path& path, std::span<const uint8_t> bytes, FileWriter writer) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    const int file_descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file_descriptor < 0) return std::strerror(errno);
    // The bytes must be on the disk before the rename makes them the file.
    bool written = writer(file_descriptor, bytes) && ::fsync(file_descriptor) == 0;
    // close stands first in the condition so that the descriptor is released even after a failed
    // write.
    written = ::close(file_descriptor) == 0 && written;
    std::error_code error;
    if (!written) {
        std::filesystem::remove(temporary, error);
        return "the write failed";
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // Copied before the remove below, which overwrites `error`.
        const std::string reason = error.message();
        std::filesystem::remove(temporary, error);
        return reason;
    }
    return "";
}

void report_not_saved(const std::string& text) {
    debug_output(text + "\n");
    show_message_box(text, "error");
}
