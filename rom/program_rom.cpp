#include "rom/program_rom.h"

#include <vector>

#include "rom/load_rom.h"

void interleave_program_rom(const std::array<std::span<const uint8_t, program_rom_file_size>, 4>& files,
                            std::span<uint8_t, program_rom_size> image) {
    for (uint32_t i = 0; i < program_rom_file_size; ++i) {
        for (uint32_t k = 0; k < 4; ++k) image[4 * i + k] = files[k][i];
    }
}

void load_program_rom_files(const std::array<RomFile, 4>& files, std::span<uint8_t, program_rom_size> image) {
    std::vector<uint8_t> work(program_rom_size);
    const auto part = [&work](uint32_t k) {
        return std::span<const uint8_t, program_rom_file_size>(work.data() + k * program_rom_file_size,
                                                               program_rom_file_size);
    };
    for (uint32_t k = 0; k < 4; ++k) {
        load_rom(files[k].crc, std::span<uint8_t>(work.data() + k * program_rom_file_size, program_rom_file_size),
                 files[k].name, true);
    }
    interleave_program_rom({part(0), part(1), part(2), part(3)}, image);
}
