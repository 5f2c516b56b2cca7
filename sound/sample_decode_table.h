#pragma once

#include <array>
#include <cstdint>

// The wave ROM's 8-bit logarithmic sample codes: bits 5-6 are an exponent e, bits 0-4 a mantissa
// m, bit 7 the sign; the magnitude is (32 << e) - 32 + (m << e), scaled by 64 to 16 bits.
inline constexpr std::array<int16_t, 256> sample_decode_table = [] {
    std::array<int16_t, 256> table{};
    for (int code = 0; code < 256; ++code) {
        const int exponent = (code >> 5) & 3;
        const int magnitude = ((32 << exponent) - 32 + ((code & 31) << exponent)) * 64;
        table[code] = static_cast<int16_t>((code & 0x80) ? -magnitude : magnitude);
    }
    return table;
}();

// One wave ROM byte as a 16-bit sample, by format: [0] signed linear bytes, [1] logarithmic
// codes. A table rather than a test, so the mixer's inner loop does not branch on the format.
inline constexpr std::array<std::array<int16_t, 256>, 2> sample_value_table = [] {
    std::array<std::array<int16_t, 256>, 2> table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[0][byte] = static_cast<int16_t>(static_cast<int8_t>(byte) * 128);
    }
    table[1] = sample_decode_table;
    return table;
}();
