/*
 * Checks the steps that turn a tile byte into a stored texel. `palette_entry_index` picks a
 * palette entry for a mode, `ModeColors` pairs a palette with a mode, `CellTexels` flips, swaps
 * and shrinks a 16 x 16 tile seen through those colours, and `TexelFormat` packs a colour into a
 * surface's bytes. A tile that counts upward and a palette whose entries all differ let a colour
 * be traced back to the tile position it came from.
 */
#include "video/cell_texels.h"
#include "video/palette_mode.h"
#include "video/texel_format.h"
#include "video/texture_cell.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

using Tile = std::array<uint8_t, 256>;

// Entry i of this palette is (i, 255 - i, i / 2), so every entry can be told from its colour.
Palette ramp_palette() {
    Palette palette;
    for (int i = 0; i < Palette::entry_count; ++i) {
        // Members go blue, green, red, so the halved value is blue and i itself is red.
        palette.entries[static_cast<std::size_t>(i)] = {static_cast<uint8_t>(i / 2), static_cast<uint8_t>(255 - i),
                                                        static_cast<uint8_t>(i), 0};
    }
    return palette;
}

// Texel (row, col) holds row x 16 + col.
Tile counting_tile() {
    Tile tile;
    // 256 texels use each byte value once, so a texel's value is also its position.
    for (std::size_t i = 0; i < tile.size(); ++i) tile[i] = static_cast<uint8_t>(i);
    return tile;
}

TEST(PaletteMode, EachModeSelectsItsEntries) {
    struct Case {
        int mode;
        uint8_t texel;
        uint8_t entry;
    };
    // 0x5A is 01 01 10 10 in bits. Modes 0 and 1 use the whole byte; 2 and 3 add its upper (5) or
    // lower (10) half to 224; 4 to 7 add one bit pair, from the top pair down, to 236. Mode 11 is
    // 8 + 3 and so acts as mode 3.
    const Case cases[] = {
        {0, 0x5A, 0x5A}, {1, 0xFF, 0xFF}, {2, 0x5A, 224 + 5},  {3, 0x5A, 234},     {4, 0xC0, 236 + 3},
        {5, 0x5A, 236 + 1}, {6, 0x5A, 236 + 2}, {7, 0x5A, 236 + 2}, {7, 0xFF, 239}, {2, 0xFF, 239},
        // A four-bit mode field beyond 7 is read by its low three bits.
        {11, 0x5A, 234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(palette_entry_index(c.mode, c.texel), c.entry);
    }
}

TEST(CellTexels, WithoutReductionATexelIsItsPaletteEntry) {
    const Tile tile = counting_tile();
    const Palette palette = ramp_palette();
    const ModeColors colors(palette, 0);
    const CellTexels texels(tile, colors, 0, 0);
    EXPECT_EQ(texels.side(), 16);
    EXPECT_EQ(texels.texel(0, 0), palette.entries[0]);
    // Row 5, column 10 holds 5 * 16 + 10 = 0x5A.
    EXPECT_EQ(texels.texel(5, 10), palette.entries[0x5A]);
    EXPECT_EQ(texels.texel(15, 15), palette.entries[255]);
    const ModeColors mode3_colors(palette, 3);
    const CellTexels mode3(tile, mode3_colors, 0, 0);
    // Same texel, now through mode 3: the lower half of 0x5A is 10, giving 224 + 10.
    EXPECT_EQ(mode3.texel(5, 10), palette.entries[234]);
}

TEST(CellTexels, AttributesFlipAndSwapTheTile) {
    const Tile tile = counting_tile();
    const Palette palette = ramp_palette();
    // The tile value shown at output texel (row 2, column 5) for each combination of the bits.
    struct Case {
        uint8_t attributes;
        int source_row;
        int source_col;
    };
    // The bits act on the output position. For swap with a vertical flip, (2, 5) becomes (13, 5)
    // by 15 - 2, and the exchange then makes it (5, 13). In the other order the source would be
    // (10, 2), which is the horizontal case.
    const Case cases[] = {
        {0, 2, 5},
        {TextureCell::flip_vertical, 13, 5},
        {TextureCell::flip_horizontal, 2, 10},
        {TextureCell::flip_vertical | TextureCell::flip_horizontal, 13, 10},
        {TextureCell::swap_axes, 5, 2},
        // The flips come first, then the exchange.
        {TextureCell::swap_axes | TextureCell::flip_vertical, 5, 13},
        {TextureCell::swap_axes | TextureCell::flip_horizontal, 10, 2},
        // Bit 0 does not turn the tile.
        {0x01, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.attributes));
        const ModeColors colors(palette, 0);
        const CellTexels texels(tile, colors, c.attributes, 0);
        // With the counting tile, the position row * 16 + col is also the palette entry expected.
        EXPECT_EQ(texels.texel(2, 5), palette.entries[static_cast<std::size_t>(c.source_row * 16 + c.source_col)]);
    }
}

TEST(CellTexels, ReductionAveragesABoxOfReductionPlusOneSquared) {
    // Entry i is (i, 255 - i, i / 2); over a box the averages of those are taken and truncated.
    const Tile tile = counting_tile();
    const Palette palette = ramp_palette();
    // Works the average out from its definition, as a check on `fetch_texel`. The blocks are 1 <<
    // reduction texels apart, but the box is only reduction + 1 wide: 2 of 2, 3 of 4, 4 of 8 and 5
    // of 16.
    const auto average = [&](int reduction, int row, int col) {
        const int box = reduction + 1;
        int red = 0;
        int green = 0;
        int blue = 0;
        for (int y = 0; y < box; ++y) {
            for (int x = 0; x < box; ++x) {
                // The position doubles as the tile value, so no lookup in the tile is needed.
                const PaletteColor& color = palette.entries[static_cast<std::size_t>(
                    ((row << reduction) + y) * 16 + (col << reduction) + x)];
                // Palette colours are summed, not tile values: indices next to each other need not
                // be similar colours.
                red += color.red;
                green += color.green;
                blue += color.blue;
            }
        }
        const int n = box * box;
        // Integer division drops the fraction of each channel separately.
        return PaletteColor{static_cast<uint8_t>(blue / n), static_cast<uint8_t>(green / n),
                            static_cast<uint8_t>(red / n), 0};
    };
    const ModeColors colors(palette, 0);
    // Reduction 4 is the limit for a 16-texel tile: 16 >> 4 leaves a single texel.
    for (int reduction = 1; reduction <= 4; ++reduction) {
        SCOPED_TRACE(reduction);
        const CellTexels texels(tile, colors, 0, reduction);
        ASSERT_EQ(texels.side(), 16 >> reduction);
        for (int row = 0; row < texels.side(); ++row) {
            for (int col = 0; col < texels.side(); ++col) {
                EXPECT_EQ(texels.fetch_texel(row, col), average(reduction, row, col));
            }
        }
    }
    // Reduction 1: texel (1, 2) averages tile texels 36, 37, 52 and 53 (red 44.5, green 210.5).
    const CellTexels half(tile, colors, 0, 1);
    // Blue is i / 2, truncated per entry before averaging: (18 + 18 + 26 + 26) / 4 = 22.
    EXPECT_EQ(half.fetch_texel(1, 2), (PaletteColor{22, 210, 44, 0}));
    // Reduction 2: a 3 x 3 box of each 4 x 4 block, not the whole block: texels 0-2, 16-18, 32-34.
    const CellTexels quarter(tile, colors, 0, 2);
    // The nine red values sum to 153, and 153 / 9 = 17. Averaging all 16 texels of the block would
    // give 25.
    EXPECT_EQ(quarter.fetch_texel(0, 0), (PaletteColor{8, 238, 17, 0}));
}

TEST(CellTexels, ReducedCellsAreTurnedOnTheReducedGrid) {
    const Tile tile = counting_tile();
    const Palette palette = ramp_palette();
    const ModeColors colors(palette, 0);
    const CellTexels plain(tile, colors, 0, 2);
    const CellTexels turned(tile, colors, TextureCell::flip_vertical | TextureCell::swap_axes, 2);
    // The reduced side is 4, so the flip uses 3: (1, 0) becomes (2, 0), and the exchange makes it
    // (0, 2). `fetch_texel` reads the reduced grid before any turning.
    EXPECT_EQ(turned.texel(1, 0), plain.fetch_texel(0, 2));
}

TEST(CellTexels, VisitingEveryTexelGivesEachInRowOrder) {
    const Tile tile = counting_tile();
    const Palette palette = ramp_palette();
    const ModeColors colors(palette, 5);
    for (int reduction = 0; reduction <= 4; ++reduction) {
        // Counts through every setting of the low four attribute bits, whether or not they turn
        // the tile.
        for (uint8_t attributes = 0; attributes < 16; ++attributes) {
            SCOPED_TRACE(testing::Message() << "reduction " << reduction << " attributes " << int{attributes});
            const CellTexels texels(tile, colors, attributes, reduction);
            int next = 0;
            texels.visit_texels([&](int i, int j, const PaletteColor& color) {
                // The visitor's position must rise by one each call, which rules out skipped,
                // repeated and reordered texels.
                EXPECT_EQ(i * texels.side() + j, next++);
                EXPECT_EQ(color, texels.texel(i, j)) << i << ", " << j;
            });
            // Catches a visit that stops early, which the checks inside the callback cannot see.
            EXPECT_EQ(next, texels.side() * texels.side());
        }
    }
}

SurfaceDescription description(uint32_t bits, uint32_t red, uint32_t green, uint32_t blue, int32_t pitch = 512,
                               uint32_t width = 64) {
    // The 0 in front of the bit count is the four-character code, meaning an uncompressed format.
    // The default pitch of 512 has room for 64 texels of up to 4 bytes.
    return {width, 64, pitch, {0, bits, red, green, blue, 0}};
}

TEST(TexelFormat, SixteenBitMasksGiveShiftsAndLosses) {
    // A channel's shift is the position of its lowest mask bit, and its loss is how many of its 8
    // bits do not fit: green has 6 bits, so it loses 2.
    const std::optional<TexelFormat> format = TexelFormat::of(description(16, 0xF800, 0x07E0, 0x001F));
    ASSERT_TRUE(format);
    EXPECT_FALSE(format->is_dxt1);
    EXPECT_EQ(format->pitch, 512);
    EXPECT_EQ(format->bytes_per_pixel, 2);
    EXPECT_EQ(format->red_shift, 11);
    EXPECT_EQ(format->green_shift, 5);
    EXPECT_EQ(format->blue_shift, 0);
    EXPECT_EQ(format->red_loss, 3);
    EXPECT_EQ(format->green_loss, 2);
    EXPECT_EQ(format->blue_loss, 3);
    std::array<uint8_t, 2> texel{};
    format->write(texel.data(), {0x18, 0x80, 0xFF, 0});
    // Red 0xFF >> 3 is 31, moved up 11 bits; green 0x80 >> 2 is 32, moved up 5; blue 0x18 >> 3 is
    // 3. The low byte comes first in memory.
    EXPECT_EQ(texel[0] | texel[1] << 8, 0xF800 | 0x0400 | 0x0003);

    // Also 16 bits, but with five bits of green, so losses must come from the masks and not from
    // the bit count.
    const std::optional<TexelFormat> x1r5g5b5 = TexelFormat::of(description(16, 0x7C00, 0x03E0, 0x001F));
    ASSERT_TRUE(x1r5g5b5);
    EXPECT_EQ(x1r5g5b5->green_shift, 5);
    EXPECT_EQ(x1r5g5b5->green_loss, 3);
}

TEST(TexelFormat, WiderFormatsGiveEachChannelItsByte) {
    for (const uint32_t bits : {24u, 32u}) {
        SCOPED_TRACE(bits);
        const std::optional<TexelFormat> format = TexelFormat::of(description(bits, 0xFF0000, 0x00FF00, 0x0000FF));
        ASSERT_TRUE(format);
        EXPECT_EQ(format->bytes_per_pixel, static_cast<int>(bits / 8));
        // In these formats the shifts count bytes, not bits: the mask 0xFF0000 is byte 2 of the
        // texel.
        EXPECT_EQ(format->red_shift, 2);
        EXPECT_EQ(format->green_shift, 1);
        EXPECT_EQ(format->blue_shift, 0);
        // Filled beforehand to show that byte 3 is not written, even at 32 bits.
        std::array<uint8_t, 4> texel{0xEE, 0xEE, 0xEE, 0xEE};
        format->write(texel.data(), {1, 2, 3, 0});
        EXPECT_EQ(texel, (std::array<uint8_t, 4>{1, 2, 3, 0xEE}));
    }
    // Red and blue masks exchanged: the byte order must follow the masks.
    const std::optional<TexelFormat> bgr = TexelFormat::of(description(24, 0x0000FF, 0x00FF00, 0xFF0000));
    ASSERT_TRUE(bgr);
    EXPECT_EQ(bgr->red_shift, 0);
    EXPECT_EQ(bgr->blue_shift, 2);
}

TEST(TexelFormat, DxtOneNeedsNoMasks) {
    // Bit count, masks and pitch are all 0; the four-character code is enough to accept the
    // surface.
    const std::optional<TexelFormat> format = TexelFormat::of({64, 64, 0, {four_cc_dxt1, 0, 0, 0, 0, 0}});
    ASSERT_TRUE(format);
    EXPECT_TRUE(format->is_dxt1);
}

TEST(TexelFormat, FormatsTheEncoderCannotWriteAreRefused) {
    struct Case {
        const char* what;
        SurfaceDescription description;
    };
    // Each case breaks a rule the writer depends on: 16, 24 or 32 bits, masks that are not empty
    // and lie inside the texel, at most 8 bits a channel, and a pitch that holds a row. For the
    // pitch, 64 texels of 2 bytes need 128, so 126 is refused.
    const Case cases[] = {
        {"8 bits", description(8, 0xE0, 0x1C, 0x03)},
        {"15 bits", description(15, 0x7C00, 0x03E0, 0x001F)},
        {"not whole bytes", description(20, 0xF0000, 0x0FF00, 0x000FF)},
        {"16-bit mask 0", description(16, 0xF800, 0, 0x001F)},
        {"16-bit channel of 9 bits", description(16, 0xFF80, 0x0070, 0x000F)},
        {"16-bit mask above the word", description(16, 0x1F0000, 0x07E0, 0x001F)},
        {"24-bit mask 0", description(24, 0xFF0000, 0x00FF00, 0)},
        {"24-bit mask past the texel", description(24, 0xFF000000, 0x00FF00, 0x0000FF)},
        {"rows shorter than the width", description(16, 0xF800, 0x07E0, 0x001F, 126)},
        {"negative pitch", description(24, 0xFF0000, 0x00FF00, 0x0000FF, -192)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(TexelFormat::of(c.description));
    }
}

}  // namespace
