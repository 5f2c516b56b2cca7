/*
 * Turns point-ROM words, CG tiles and map cells held in memory into the files of a synthetic ROM
 * set. Tests fill the public vectors directly or through add_tile and cell, then put_into splits
 * them into byte lanes, tiles and map halves. It writes contents without the patch bytes, leaving
 * room for the set to add them when the file's bytes are made.
 */
#include "tests/support/graphics_rom/synthetic_graphics_roms.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t patch_bytes = 4;
constexpr int byte_lanes = 3;  // low, middle and high byte files of a bank
constexpr uint16_t mode2048_code_bit = 0x4000;

// The set's file of this name, emptied to take new contents, or a new one.
SyntheticFile& file_for(SyntheticRomSet& set, const RomFile& rom, std::size_t content_bytes) {
    // The size follows the contents, so the patch lands directly behind them instead of over data.
    const auto size = static_cast<uint32_t>(content_bytes + patch_bytes);
    std::vector<SyntheticFile>& files = set.files();
    const auto found = std::ranges::find(files, std::string_view(rom.name), &SyntheticFile::name);
    SyntheticFile& file = found != files.end() ? *found : set.add_file(rom.name, rom.crc, size, false);
    file.crc = rom.crc;
    file.size = file.slot_size = size;
    file.generated = false;
    file.contents.clear();
    return file;
}

}  // namespace

SyntheticGraphicsRoms::SyntheticGraphicsRoms(uint32_t words_per_bank, int map_pages)
    : bank_words(words_per_bank), cg_map(static_cast<std::size_t>(map_pages) * cells_per_page) {
    if (bank_words <= patch_words) throw std::invalid_argument("a bank needs room for its CRC patches");
}

uint16_t SyntheticGraphicsRoms::add_tile(const std::function<uint8_t(int row, int column)>& texel) {
    // The code is the tile's index before it is appended: the third tile gets 2.
    const auto code = static_cast<uint16_t>(cg_tiles.size() / tile_bytes);
    for (int row = 0; row < tile_side; ++row) {
        for (int column = 0; column < tile_side; ++column) cg_tiles.push_back(texel(row, column));
    }
    return code;
}

CgMapCell& SyntheticGraphicsRoms::cell(int page, int row, int column) {
    // The bounds check covers the whole map alone, so column 256 gives column 0 of the next row.
    return cg_map.at(static_cast<std::size_t>(page) * cells_per_page +
                     static_cast<std::size_t>(row * cells_per_side + column));
}

void SyntheticGraphicsRoms::put_into(SyntheticRomSet& set, const GraphicsRomSet& roms, bool mode2048) const {
    // The list holds three files a bank, in the order low, middle, high, and ends with a null
    // name.
    std::size_t banks = 0;
    while (roms.point_roms[3 * banks].name) ++banks;
    if (point_rom.size() > banks * bank_words) throw std::invalid_argument("the point ROM needs more banks");
    for (std::size_t bank = 0; bank < banks; ++bank) {
        const std::size_t first = bank * bank_words;
        const std::size_t data_words = bank_words - patch_words;
        // A nonzero word here would be lost, as the files carry patch bytes in its place. A point
        // ROM that ends earlier skips the loop.
        for (std::size_t i = first + data_words; i < std::min(first + bank_words, point_rom.size()); ++i) {
            if (point_rom[i] != 0) throw std::invalid_argument("a bank's last words hold its CRC patches");
        }
        for (int lane = 0; lane < byte_lanes; ++lane) {
            SyntheticFile& file = file_for(set, roms.point_roms[3 * bank + lane], data_words);
            for (std::size_t i = first; i < first + data_words; ++i) {
                const uint32_t word = i < point_rom.size() ? point_rom[i] : 0;
                // The word 0x123456 puts 0x56 in the low file, 0x34 in the middle one and 0x12 in
                // the high one.
                file.contents.push_back(static_cast<uint8_t>(word >> (8 * lane)));
            }
        }
    }

    for (const RomFile* rom = roms.cg_roms; rom->name; ++rom) {
        const bool first = rom == roms.cg_roms;
        // The other CG files shrink to their 4 patch bytes.
        file_for(set, *rom, first ? cg_tiles.size() : 0).contents = first ? cg_tiles : std::vector<uint8_t>{};
    }

    SyntheticFile& low = file_for(set, roms.cg_map_low, 2 * cg_map.size());
    for (const CgMapCell& cell : cg_map) {
        low.contents.push_back(static_cast<uint8_t>(cell.code));
        low.contents.push_back(static_cast<uint8_t>(cell.code >> 8));
    }
    auto nibble = [mode2048](const CgMapCell& cell) {
        uint8_t bits = cell.attributes & 0x0F;
        // Code 0x4001 with attributes 6 gives 7, and a code without bit 14 clears bit 0 whatever
        // the attributes say.
        if (mode2048) bits = static_cast<uint8_t>((bits & ~1) | ((cell.code & mode2048_code_bit) != 0 ? 1 : 0));
        return bits;
    };
    SyntheticFile& high = file_for(set, roms.cg_map_high, cg_map.size() / 2);
    for (std::size_t i = 0; i + 1 < cg_map.size(); i += 2) {
        // Two cells share a byte, the earlier one in the upper half: nibbles 0xA and 0x3 make
        // 0xA3.
        high.contents.push_back(static_cast<uint8_t>(nibble(cg_map[i]) << 4 | nibble(cg_map[i + 1])));
    }
}
