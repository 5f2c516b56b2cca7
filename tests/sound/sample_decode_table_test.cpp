/*
 * Checks the tables that turn a sample byte into an amplitude, where a compressed code is a sign
 * bit, two exponent bits and five bits of steps, and a linear code is a signed byte times 128.
 */
#include <gtest/gtest.h>

#include "sound/sample_decode_table.h"

namespace {

struct DecodeCase {
    uint8_t code;
    int compressed_value;
    int linear_value;
};

// Compressed 0x61 is one step of 512 above 14336, so 14848; linear 0x81 is -127 x 128 = -16256.
constexpr DecodeCase decode_cases[] = {
    {0x00, 0, 0},          {0x01, 64, 128},       {0x1F, 1984, 3968},     {0x20, 2048, 4096},
    {0x21, 2176, 4224},    {0x40, 6144, 8192},    {0x60, 14336, 12288},   {0x61, 14848, 12416},
    {0x7F, 30208, 16256},  {0x80, 0, -16384},     {0x81, -64, -16256},    {0xA0, -2048, -12288},
    {0xE0, -14336, -4096}, {0xFF, -30208, -128},
};

TEST(SampleDecodeTable, SpotValuesOfBothFormats) {
    for (const DecodeCase& c : decode_cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(sample_decode_table[c.code], c.compressed_value);
        EXPECT_EQ(sample_value_table[1][c.code], c.compressed_value);
        EXPECT_EQ(sample_value_table[0][c.code], c.linear_value);
    }
}

TEST(SampleDecodeTable, EachExponentHasItsOwnStepAndTheSignBitMirrors) {
    constexpr int steps[] = {64, 128, 256, 512};
    for (int code = 0; code < 128; ++code) {
        SCOPED_TRACE(code);
        // The first code of each group is left out because the step of the group below leads to
        // it: 2048 - 1984 is 64, not 128.
        if (code % 32 != 0) {
            EXPECT_EQ(sample_decode_table[code] - sample_decode_table[code - 1], steps[code >> 5]);
        }
        EXPECT_EQ(sample_decode_table[code | 0x80], -sample_decode_table[code]);
    }
}

}  // namespace
