/*
 * Reads the game's text back from a screenshot by exact comparison. Each font glyph is drawn once
 * into a 16 x 16 mask, just as the game places it; a screen cell becomes a mask of its
 * text-coloured pixels and is looked up among them. Strings and counters are built from such
 * cells.
 */
#include "tests/test_drive/screen_text.h"

#include <array>
#include <cctype>

#include "tests/fixtures/test_drive/font.h"
#include "tests/fixtures/test_drive/game_layout.h"

namespace {

constexpr int cell_size = 16;
using CellMask = std::array<bool, cell_size * cell_size>;

// Where the game puts ink for a character.
CellMask glyph_mask(int code) {
    CellMask mask{};
    const uint8_t* rows = font_rows[code - FONT_FIRST];
    for (int y = 0; y < FONT_ROWS * FONT_SCALE; ++y) {
        for (int x = 0; x < FONT_COLUMNS * FONT_SCALE; ++x) {
            // The highest of the FONT_COLUMNS bits is the leftmost column: with five columns at
            // scale 2, x = 3 lies in column 1 and tests bit 3.
            const bool ink = (rows[y / FONT_SCALE] >> (FONT_COLUMNS - 1 - x / FONT_SCALE)) & 1;
            mask[static_cast<std::size_t>((FONT_TOP + y) * cell_size + FONT_LEFT + x)] = ink;
        }
    }
    return mask;
}

const std::array<CellMask, FONT_LAST - FONT_FIRST + 1>& glyph_masks() {
    // Built on the first call and kept for good, so the reference stays valid.
    static const auto masks = [] {
        std::array<CellMask, FONT_LAST - FONT_FIRST + 1> all{};
        for (int code = FONT_FIRST; code <= FONT_LAST; ++code) {
            all[static_cast<std::size_t>(code - FONT_FIRST)] = glyph_mask(code);
        }
        return all;
    }();
    return masks;
}

char read_cell(const Screenshot& shot, int row, int column) {
    const int left = column * cell_size;
    const int top = row * cell_size;
    // A picture 640 wide has columns 0 to 39; column 40 reads '?'. Negative positions are not
    // caught here.
    if (left + cell_size > shot.width || top + cell_size > shot.height) return '?';
    CellMask mask{};
    for (int y = 0; y < cell_size; ++y) {
        for (int x = 0; x < cell_size; ++x) {
            mask[static_cast<std::size_t>(y * cell_size + x)] = shot.at(left + x, top + y) == TEXT_COLOUR;
        }
    }
    const auto& masks = glyph_masks();
    for (std::size_t code = 0; code < masks.size(); ++code) {
        // All 256 pixels must agree, so stray text colour in the margin also spoils a match.
        if (masks[code] == mask) return static_cast<char>(FONT_FIRST + code);
    }
    return '?';
}

}  // namespace

std::string read_text(const Screenshot& shot, int row, int column, int length) {
    std::string text;
    for (int k = 0; k < length; ++k) text += read_cell(shot, row, column + k);
    return text;
}

long read_counter(const Screenshot& shot, int row, int column, const std::string& label) {
    const int label_length = static_cast<int>(label.size());
    if (read_text(shot, row, column, label_length) != label) return -1;
    const std::string digits = read_text(shot, row, column + label_length, COUNTER_DIGITS);
    for (const char c : digits) {
        // An unreadable digit gives '?' and is refused here, before std::stol could throw or stop
        // early.
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    }
    return std::stol(digits);
}
