/*
 * Loads a ROM through the shared FileLoader and turns its failure bits into an EmulationError
 * quoting the file's name.
 */
#include "rom/load_rom.h"

#include <string>

#include "bus/emulation_error.h"
#include "rom/file_loader.h"

namespace {

[[noreturn]] void fail(std::string_view text, std::string_view name) {
    throw EmulationError(std::string(text) + '"' + std::string(name) + '"');
}

}  // namespace

void load_rom(uint32_t crc, std::span<uint8_t> buffer, std::string_view name, bool check_crc) {
    // LOAD_SIZE_MISMATCH alone does not throw; a short file leaves the buffer's tail zeroed.
    const int result = FileLoader::instance().load_file(name, buffer, crc);
    if (result & LOAD_NOT_FOUND) fail("Can't open file : ", name);
    if (check_crc && (result & LOAD_CRC_MISMATCH)) fail("Invalid file : ", name);
    if (result & LOAD_UNZIP_ERROR) fail("Unzip error : ", name);
}
