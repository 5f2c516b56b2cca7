#include "video/mode_colors.h"

#include "video/palette_mode.h"

ModeColors::ModeColors(const Palette& palette, int palette_mode) {
    for (int value = 0; value < Palette::entry_count; ++value) {
        const uint8_t entry = palette_entry_index(palette_mode, static_cast<uint8_t>(value));
        colors[static_cast<std::size_t>(value)] = widen(palette.entries[entry]);
    }
}
