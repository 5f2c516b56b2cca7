#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <utility>

#include "platform/whole_file.h"

// A board's EEPROM image on disk: the device's bytes exactly, no header. It holds the player's
// records and the game's settings, so it is only ever replaced whole.
class EepromFile {
public:
    static constexpr uint32_t image_size = 0x2000;

    explicit EepromFile(std::filesystem::path file_path) : path(std::move(file_path)) {}

    // Reads as much of the image as the file holds; a missing or short file leaves the rest of
    // `image` as it was. Not finding the file is normal (a first run) and says nothing. False,
    // with `image` zeroed and a line on the debug output, when a file is there but cannot be
    // read: the player's records are in it, so it must not be saved over.
    bool load(std::span<uint8_t> image) const;
    // Creates a missing folder, writes a temporary file beside the image and renames it over the
    // image, so a failed or interrupted write leaves the previous image whole. False, reported as
    // `report_not_saved` does, when the image could not be replaced.
    bool save(std::span<const uint8_t> image) const;
    // Tells, naming the file and `reason`, that the records of this run did not reach it.
    void report_not_saved(std::string_view reason) const;

    // How the image reaches the temporary file.
    static FileWriter writer;
    // How the open file is read, as ::read does; a seam for read errors, which no permission
    // makes for a test run as root.
    using Reader = ssize_t (*)(int file_descriptor, std::span<uint8_t> bytes);
    static Reader reader;

private:
    std::filesystem::path path;
};
