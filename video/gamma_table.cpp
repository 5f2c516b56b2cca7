#include "video/gamma_table.h"

#include <cmath>

namespace {

constexpr GammaTable identity_table() {
    GammaTable table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
    return table;
}

// 1/255 in single precision, as the curve has always used it.
constexpr float inverse_255 = 0.0039215689f;

}  // namespace

GammaTable& gamma_table() {
    static GammaTable table = identity_table();
    return table;
}

float gamma_exponent(float gamma_correction) { return std::exp(2.0f * (0.5f - gamma_correction)); }

void build_gamma_table(GammaTable& table, float exponent, float black_level, float white_level) {
    const float scale = (white_level - black_level) * 255.0f;
    const float offset = black_level * 255.0f;
    for (int i = 0; i < 256; ++i) {
        const double v = std::pow(static_cast<double>(static_cast<float>(i) * inverse_255), exponent) * scale + offset;
        // Clamped before the conversion: settings come from a file the user may edit, and a NaN
        // or huge value must not reach a float-to-int cast. A NaN (no comparison holds) gives 0.
        table[i] = v >= 255.0 ? 255 : v > 0.0 ? static_cast<uint8_t>(v) : 0;
    }
}
