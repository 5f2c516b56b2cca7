/*
 * Puts together a board's complete ROM set around the built test drive game. The program image is
 * read from the fixture folder, while the models, tiles, cell map and coin jingle are built in
 * memory and then written into the set. Model numbers, tile numbers, sizes and notes come from
 * game_layout.h, which the end-to-end test also reads for its expectations, so a value changed
 * there moves both. A missing image or symbol file ends in an exception, not in a partial set.
 */
#include "tests/support/test_drive/test_drive_rom_set.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "tests/fixtures/test_drive/game_layout.h"
#include "tests/support/graphics_rom/point_rom_image.h"
#include "tests/support/graphics_rom/synthetic_graphics_roms.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

namespace {

std::string fixture_path(const TestDriveBoard& board, const char* extension) {
    // For the board rr1 and the extension ".bin" this gives test_drive_rr1.bin in the fixture
    // folder, so a board's name must match the one its files were built under.
    return std::string(TEST_DRIVE_DIR) + "/test_drive_" + board.name + extension;
}

// Every quad of the game is double-sided, unshaded, on texture page 0, at one depth priority.
QuadFields game_quad(uint32_t palette, bool fog, const std::array<QuadCorner, 4>& corners) {
    constexpr uint32_t depth_priority = 0x100000;
    QuadFields quad;
    quad.fog = fog;
    quad.palette = palette;
    quad.depth_word = depth_priority;
    quad.corners = corners;
    return quad;
}

// Six faces, each showing the whole checker.
std::vector<std::vector<uint32_t>> cube_quads() {
    constexpr int32_t h = CUBE_HALF_SIDE;
    constexpr uint32_t last = CHECKER_CELLS * CELL_TEXELS - 1;
    constexpr std::array<std::array<int32_t, 2>, 4> square{{{-h, -h}, {h, -h}, {h, h}, {-h, h}}};
    // Texels go round in the same order as `square`, so corner k of a face gets corner k of the
    // checker. `last` is the last texel itself, not one past it.
    constexpr std::array<std::array<uint32_t, 2>, 4> texels{{{0, 0}, {last, 0}, {last, last}, {0, last}}};
    std::vector<std::vector<uint32_t>> quads;
    for (int axis = 0; axis < 3; ++axis) {
        for (const int32_t side : {-h, h}) {
            std::array<QuadCorner, 4> corners{};
            for (std::size_t k = 0; k < 4; ++k) {
                std::array<int32_t, 3> position{};
                // The other two coordinates follow cyclically: for axis 1, y is fixed, z takes the
                // first number of the square and x the second. Both faces of an axis use one
                // corner order and so wind opposite ways seen from outside, which only works
                // because the quads are double-sided.
                position[static_cast<std::size_t>(axis)] = side;
                position[static_cast<std::size_t>((axis + 1) % 3)] = square[k][0];
                position[static_cast<std::size_t>((axis + 2) % 3)] = square[k][1];
                corners[k] = {position[0], position[1], position[2], texels[k][0], texels[k][1], 0};
            }
            quads.push_back(quad_data(game_quad(CUBE_PALETTE, false, corners)));
        }
    }
    return quads;
}

// Quads side by side along x, each showing two stripes.
std::vector<std::vector<uint32_t>> strip_quads() {
    // A whole-number division: STRIP_QUADS has to divide the length evenly, or the last quad ends
    // short of STRIP_HALF_LENGTH.
    constexpr int32_t width = 2 * STRIP_HALF_LENGTH / STRIP_QUADS;
    constexpr int32_t h = STRIP_HALF_HEIGHT;
    constexpr uint32_t quad_texels = 2 * CELL_TEXELS;
    constexpr uint32_t v = STRIPE_ROWS * CELL_TEXELS - 1;
    std::vector<std::vector<uint32_t>> quads;
    for (int32_t k = 0; k < STRIP_QUADS; ++k) {
        const int32_t left = -STRIP_HALF_LENGTH + k * width;
        // Each quad starts two cells after the one before: quad 3 begins six cells past
        // STRIPE_FIRST_COLUMN and shows the cells 6 and 7 of the stripes.
        const uint32_t u = STRIPE_FIRST_COLUMN * CELL_TEXELS + static_cast<uint32_t>(k) * quad_texels;
        const std::array<QuadCorner, 4> corners{{{left, -h, 0, u, 0, 0},
                                                 {left + width, -h, 0, u + quad_texels - 1, 0, 0},
                                                 {left + width, h, 0, u + quad_texels - 1, v, 0},
                                                 {left, h, 0, u, v, 0}}};
        // Fog is on here and off for the cube; the end-to-end test expects a blended strip beside
        // an unfogged cube.
        quads.push_back(quad_data(game_quad(STRIP_PALETTE, true, corners)));
    }
    return quads;
}

// The models in point-ROM bank 0, the tiles in the first CG ROM, the cells on map page 0.
void put_graphics(SyntheticRomSet& set, const TestDriveBoard& board) {
    constexpr uint32_t bank_words = 0x1000;
    SyntheticGraphicsRoms graphics(bank_words, 1);
    PointRomImage image(MODEL_TABLE_SIZE);
    image.set_model(CUBE_MODEL, {image.add_mesh(cube_quads())});
    image.set_model(STRIP_MODEL, {image.add_mesh(strip_quads())});
    // Both models have to be in the image before its words are taken over.
    graphics.point_rom = image.words;
    // Tile k is solid in colour k: tile 0 blank, then FIRST_TILE and SECOND_TILE.
    for (const uint8_t colour : {uint8_t{0}, uint8_t{FIRST_TILE}, uint8_t{SECOND_TILE}}) {
        graphics.add_tile([colour](int, int) { return colour; });
    }
    for (int row = 0; row < CHECKER_CELLS; ++row) {
        for (int column = 0; column < CHECKER_CELLS; ++column) {
            // Odd sums take the second tile: (0, 0) is first, (0, 1) second, (1, 1) first again.
            graphics.cell(0, row, column).code = (row + column) % 2 ? SECOND_TILE : FIRST_TILE;
        }
    }
    for (int row = 0; row < STRIPE_ROWS; ++row) {
        // Two columns for each quad, matching the two cells of texture that strip_quads gives it.
        for (int k = 0; k < 2 * STRIP_QUADS; ++k) {
            graphics.cell(0, row, STRIPE_FIRST_COLUMN + k).code = k % 2 ? SECOND_TILE : FIRST_TILE;
        }
    }
    graphics.put_into(set, *board.roms->graphics, board.mode2048);
}

// The coin jingle: one note of the sine sample on voice 0, then the song ends.
void put_sound(SyntheticRomSet& set, const SoundRomSet& sound) {
    SyntheticSoundRom rom;
    SongWriter song = rom.new_song();
    // By the end-to-end test's reckoning the note lasts COIN_NOTE_TICKS * SONG_TEMPO / 7680
    // seconds; 64 ticks at tempo 120 would be one second.
    song.tempo(SONG_TEMPO)
        .voice(SongWriter::channel_0, {0})
        .sample(SongWriter::channel_0, {SyntheticSoundRom::sine_sample})
        .durations({COIN_NOTE_TICKS})
        .note(SongWriter::channel_0, {COIN_NOTE})
        .ret();
    rom.set_song(COIN_SONG, song);
    // The image up to its last byte in use, which leaves the CRC patch room at the end.
    std::vector<uint8_t> data = rom.data_rom();
    // The reverse search stops at the last byte that is not zero, and base() points just past it:
    // 5 0 7 0 0 keeps 5 0 7. An image of zeros alone would become empty.
    data.erase(std::find_if(data.rbegin(), data.rend(), [](uint8_t b) { return b != 0; }).base(), data.end());
    set.set_sound_data(data);
    // The sample lies in the first wave file, which fills the first megabyte of the wave ROM.
    SyntheticFile& wave = set.file(sound.waves[0].name);
    // The bytes before the sample are copied too, so that it stays at the address 0x1000: 0x1000 +
    // 64 gives 4160 bytes.
    const auto end = rom.wave_rom().begin() + SyntheticSoundRom::sine_address + SyntheticSoundRom::sine_length;
    wave.contents.assign(rom.wave_rom().begin(), end);
    wave.generated = false;
}

}  // namespace

std::vector<uint8_t> test_drive_program(const TestDriveBoard& board) {
    const std::string path = fixture_path(board, ".bin");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("missing game image " + path);
    // The stream buffer iterators take every byte as it is; formatted reading would skip those
    // that look like white space.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<TestDriveSymbol> test_drive_symbols(const TestDriveBoard& board) {
    const std::string path = fixture_path(board, ".sym");
    std::ifstream file(path);
    if (!file) throw std::runtime_error("missing game symbols " + path);
    std::vector<TestDriveSymbol> symbols;
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
        // A line without a size has three words, so a zero goes in as the second: "00010000 T
        // start" reads as address 0x10000, size 0, type T. Any other count, an empty line
        // included, is refused below before words[2] is looked at.
        if (words.size() == 3) words.insert(words.begin() + 1, "0");
        if (words.size() != 4 || words[2].size() != 1) throw std::runtime_error("unreadable symbol line in " + path);
        symbols.push_back({static_cast<uint32_t>(std::stoul(words[0], nullptr, 16)),
                           static_cast<uint32_t>(std::stoul(words[1], nullptr, 16)), words[2][0], words[3]});
    }
    return symbols;
}

// The generated set comes first, as the later steps replace parts of it. The board must have both
// graphics and sound ROMs, since their descriptions are dereferenced unchecked.
SyntheticRomSet test_drive_rom_set(const TestDriveBoard& board) {
    SyntheticRomSet set = SyntheticRomSet::for_board(*board.roms);
    set.set_program_image(test_drive_program(board));
    put_graphics(set, board);
    put_sound(set, *board.roms->sound);
    return set;
}
