#include "video/graphics_rom_file.h"

#include <algorithm>
#include <string>

#include "bus/emulation_error.h"
#include "platform/message_box.h"
#include "rom/file_loader.h"

namespace {

[[noreturn]] void fail(std::string_view name, std::string_view text) {
    throw EmulationError(std::string(name) + std::string(text));
}

}  // namespace

std::size_t graphics_rom_size(std::string_view name, std::size_t limit) {
    const int size = FileLoader::instance().file_size(name);
    if (size < 0) fail(name, " not found.");
    return std::min(static_cast<std::size_t>(size), limit);
}

void load_graphics_rom(std::string_view name, std::span<uint8_t> buffer, uint32_t crc) {
    const int result = FileLoader::instance().load_file(name, buffer, crc);
    if (result & LOAD_NOT_FOUND) fail(name, "not found.");
    // The result holds flags, so this warning can precede the unzip exception.
    if (result & LOAD_CRC_MISMATCH) show_message_box(std::string(name) + " : crc error.", "warning");
    if (result & LOAD_UNZIP_ERROR) fail(name, " : unzip error.");
}

std::vector<uint8_t> read_graphics_rom(std::string_view name, uint32_t crc, std::size_t limit) {
    std::vector<uint8_t> bytes(graphics_rom_size(name, limit));
    load_graphics_rom(name, bytes, crc);
    return bytes;
}
