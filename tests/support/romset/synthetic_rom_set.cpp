/*
 * Describes the files of a ROM set in memory and writes them to disk as a folder or a zip archive.
 * for_board lists a board's files, and tests then replace contents or change an entry's size,
 * presence or CRC match. Both writers get their data from bytes, which fills each file out and
 * patches its CRC at that moment, so changes count until the set is written.
 */
#include "tests/support/romset/synthetic_rom_set.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "rom/program_rom.h"
#include "tests/support/romset/crc_patch.h"
#include "tests/support/romset/zip_archive_writer.h"

namespace {

// Different, repeatable bytes for every file: xorshift64 seeded by the file name (FNV-1a).
void generate_bytes(std::string_view name, std::span<uint8_t> out) {
    uint64_t state = 0xCBF29CE484222325;
    for (char c : name) state = (state ^ static_cast<uint8_t>(c)) * 0x100000001B3;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // One step of the generator serves eight bytes, lowest first. The step comes before the
        // first byte, so the seed itself is not put out.
        if (i % 8 == 0) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
        }
        out[i] = static_cast<uint8_t>(state >> (8 * (i % 8)));
    }
}

// Changes ASCII letters only, whatever the locale. With a NameCase other than upper or lower the
// name stays as it is.
std::string stored_name(std::string name, NameCase names) {
    for (char& c : name) {
        if (names == NameCase::upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (names == NameCase::lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

void add_list(SyntheticRomSet& set, const RomFile* list, uint32_t size) {
    // The list ends at an entry with a null name. These files are not generated, so they hold
    // zeros up to the patch.
    for (; list->name; ++list) set.add_file(list->name, list->crc, size, false);
}

}  // namespace

SyntheticRomSet::SyntheticRomSet(std::string directory) : set_directory(std::move(directory)) {}

SyntheticRomSet SyntheticRomSet::for_board(const BoardRomSet& board) {
    SyntheticRomSet set(board.directory);
    // Only the address is kept, so the board must outlive the set. set_program_image and
    // set_sound_data look up their file names through it and throw on a set made without a board.
    set.board = &board;
    for (const RomFile& program : board.program) set.add_file(program.name, program.crc, program_rom_file_size, true);
    set.add_file(board.sound->data.name, board.sound->data.crc, sound_data_rom_size, true);
    for (const RomFile& wave : board.sound->waves) set.add_file(wave.name, wave.crc, wave_rom_file_size, true);
    const GraphicsRomSet& graphics = *board.graphics;
    add_list(set, graphics.point_roms, synthetic_point_rom_size);
    add_list(set, graphics.cg_roms, synthetic_cg_rom_size);
    set.add_file(graphics.cg_map_low.name, graphics.cg_map_low.crc, synthetic_cg_map_low_size, false);
    set.add_file(graphics.cg_map_high.name, graphics.cg_map_high.crc, synthetic_cg_map_high_size, false);
    return set;
}

SyntheticFile& SyntheticRomSet::add_file(std::string name, uint32_t crc, uint32_t size, bool generated) {
    SyntheticFile& entry = entries.emplace_back();
    entry.name = std::move(name);
    entry.crc = crc;
    // Both sizes start equal; a test that changes just one makes a file too short or too long for
    // its slot.
    entry.slot_size = size;
    entry.size = size;
    entry.generated = generated;
    return entry;
}

SyntheticFile& SyntheticRomSet::file(std::string_view name) {
    // The cast is sound because this overload runs on a set that is not const.
    return const_cast<SyntheticFile&>(std::as_const(*this).file(name));
}

const SyntheticFile& SyntheticRomSet::file(std::string_view name) const {
    // The match is exact, upper and lower case included; NameCase plays a part only when files are
    // written.
    const auto found = std::ranges::find(entries, name, &SyntheticFile::name);
    if (found == entries.end()) throw std::invalid_argument("no file " + std::string(name) + " in the set");
    return *found;
}

void SyntheticRomSet::set_program_image(std::span<const uint8_t> image) {
    if (!board) throw std::logic_error("only a board's set has a program ROM");
    // The 16 bytes are four patches of 4, one at the end of each program file.
    if (image.size() > program_rom_size - 16) throw std::invalid_argument("the program image reaches the CRC patches");
    // Rounded up, so that an image ending inside a group of four still gives all four files the
    // same length.
    const std::size_t longs = (image.size() + 3) / 4;
    for (uint32_t k = 0; k < 4; ++k) {
        SyntheticFile& part = file(board->program[k].name);
        part.contents.assign(longs, 0);
        // The image is dealt out byte by byte: of 6 bytes, file 0 gets bytes 0 and 4, file 1 gets
        // 1 and 5, and files 2 and 3 get one byte each followed by a zero.
        for (std::size_t i = 0; 4 * i + k < image.size(); ++i) part.contents[i] = image[4 * i + k];
        part.generated = false;
    }
}

void SyntheticRomSet::set_sound_data(std::span<const uint8_t> data) {
    if (!board) throw std::logic_error("only a board's set has a sound data ROM");
    SyntheticFile& sound = file(board->sound->data.name);
    // The length is not checked here; data that reaches the patch makes bytes throw later.
    sound.contents.assign(data.begin(), data.end());
    sound.generated = false;
}

std::vector<uint8_t> SyntheticRomSet::bytes(const SyntheticFile& entry) const {
    // The CRC covers what fits the slot. For an oversized file the patch therefore sits at the end
    // of the slot and the surplus bytes follow it.
    const std::size_t checked = std::min(entry.size, entry.slot_size);
    if (checked < 4 || entry.contents.size() > checked - 4) {
        throw std::invalid_argument(entry.name + ": the contents leave no room for the CRC patch");
    }
    std::vector<uint8_t> out(entry.size, 0);
    std::ranges::copy(entry.contents, out.begin());
    // Seeded by the entry's own name and not the stored one, so a folder and an archive hold the
    // same bytes in any NameCase. It has to run before the patch, which depends on every byte
    // ahead of it.
    if (entry.generated) generate_bytes(entry.name, std::span(out).subspan(entry.contents.size()));
    // The complement differs from the listed CRC in every bit, so a mismatch is certain.
    patch_crc32(std::span(out).first(checked), entry.match_crc ? entry.crc : ~entry.crc);
    return out;
}

void SyntheticRomSet::write_folder(const std::filesystem::path& root, NameCase names) const {
    const std::filesystem::path folder = folder_path(root);
    std::filesystem::create_directories(folder);
    for (const SyntheticFile& entry : entries) {
        // An absent entry is not written, but a file left in the folder by an earlier write stays
        // there.
        if (!entry.present) continue;
        const std::vector<uint8_t> data = bytes(entry);
        std::ofstream out(folder / stored_name(entry.name, names), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!out) throw std::runtime_error("cannot write " + entry.name);
    }
}

void SyntheticRomSet::write_zip(const std::filesystem::path& root, NameCase names) const {
    const std::filesystem::path archive = zip_path(root);
    std::filesystem::create_directories(archive.parent_path());
    ZipArchiveWriter writer(archive);
    for (const SyntheticFile& entry : entries) {
        // The fault affects archives alone; write_folder takes no notice of it. The archive is
        // finished when writer goes out of scope.
        if (entry.present) writer.add(stored_name(entry.name, names), bytes(entry), entry.zip_fault);
    }
}
