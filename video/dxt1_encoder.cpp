#include "video/dxt1_encoder.h"

#include <bit>
#include <utility>

namespace {

constexpr int channel_sum(const PaletteColor& color) { return color.red + color.green + color.blue; }

// Where the projection t (0 at c1, 1 at c0) passes from one of the block's four colours to the
// next: 1/6, 1/2 and 5/6, the first and last as the single-precision values the encoder has
// always compared with.
constexpr float c1_limit = std::bit_cast<float>(0x3E2AAAA6u);
constexpr float third_limit = 0.5f;
constexpr float two_thirds_limit = std::bit_cast<float>(0x3F555555u);

// Block indexes: 0 is c0, 1 is c1, 3 lies a third and 2 two thirds of the way from c1 to c0.
constexpr uint8_t index_of(float t) {
    if (t < c1_limit) return 1;
    if (t < third_limit) return 3;
    if (t < two_thirds_limit) return 2;
    return 0;
}

void put_color(Dxt1Block& block, std::size_t at, uint16_t color) {
    block[at] = static_cast<uint8_t>(color);
    block[at + 1] = static_cast<uint8_t>(color >> 8);
}

}  // namespace

Dxt1Block encode_dxt1_block(std::span<const PaletteColor, 16> texels) {
    // The searches start outside the range of sums (0..765), so ties go to the first texel.
    int low_sum = 1000;
    int high_sum = -1000;
    std::size_t low = 0;
    std::size_t high = 0;
    for (std::size_t i = 0; i < texels.size(); ++i) {
        const int sum = channel_sum(texels[i]);
        if (sum < low_sum) {
            low_sum = sum;
            low = i;
        }
        if (sum > high_sum) {
            high_sum = sum;
            high = i;
        }
    }
    PaletteColor p0 = texels[high];
    PaletteColor p1 = texels[low];
    uint16_t c0 = rgb565(p0);
    uint16_t c1 = rgb565(p1);
    if (c0 < c1) {
        std::swap(c0, c1);
        std::swap(p0, p1);
    }

    Dxt1Block block{};
    put_color(block, 0, c0);
    if (c0 == c1) return block;  // c1 0x0000 and every index 0: the whole block is c0
    put_color(block, 2, c1);

    const int dr = p0.red - p1.red;
    const int dg = p0.green - p1.green;
    const int db = p0.blue - p1.blue;
    // Endpoints with different codes differ, so the length is never 0.
    const float inverse_length = 1.0f / static_cast<float>(dr * dr + dg * dg + db * db);
    for (std::size_t row = 0; row < 4; ++row) {
        uint8_t indexes = 0;
        for (std::size_t x = 0; x < 4; ++x) {
            const PaletteColor& texel = texels[row * 4 + x];
            const int dot = (texel.red - p1.red) * dr + (texel.green - p1.green) * dg + (texel.blue - p1.blue) * db;
            indexes |= static_cast<uint8_t>(index_of(static_cast<float>(dot) * inverse_length) << (2 * x));
        }
        block[4 + row] = indexes;
    }
    return block;
}
