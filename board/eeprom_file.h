#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <utility>

// A board's EEPROM image on disk: the device's bytes exactly, no header. It holds the player's
// records and the game's settings, so it is only ever replaced whole.
class EepromFile {
public:
    static constexpr uint32_t image_size = 0x2000;

    explicit EepromFile(std::filesystem::path file_path) : path(std::move(file_path)) {}

    // Reads as much of the image as the file holds; a missing or short file leaves the rest of
    // `image` as it was. Not finding the file is normal (a first run) and says nothing.
    void load(std::span<uint8_t> image) const;
    // Creates a missing folder, writes a temporary file beside the image and renames it over the
    // image, so a failed or interrupted write leaves the previous image whole. False, with a line
    // on the debug output, when the image could not be replaced.
    bool save(std::span<const uint8_t> image) const;

    // How the bytes reach the open temporary file; true when every byte was written. Tests put in
    // one that fails part-way: file permissions do not stop a test run as root.
    using Writer = bool (*)(int file_descriptor, std::span<const uint8_t> bytes);
    static Writer writer;

private:
    std::filesystem::path path;
};
