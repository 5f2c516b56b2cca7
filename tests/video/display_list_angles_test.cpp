/*
 * Checks how the packed rotation data of polygon windows and placed models becomes angles and
 * matrices, and how a window's block is read into WindowParameters. The first tests fix the rules
 * for one sine and cosine pair and for the order of rotations. The later ones write raw bytes and
 * words at block offsets and read the block back as a whole, where its three pairs follow the same
 * pair rules.
 */
#include "video/polygon_window_block.h"
#include "video/rotation_order.h"
#include "video/rotation_pair.h"
#include "video/window_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The angle is the arc cosine of cosine / 32767, negated for a negative sine; the sine's size is
// ignored, so -100 with 23170 still gives -pi / 4. A sine of 0 counts as positive: with -32767 it
// gives pi, while a sine of -1 gives -pi.
TEST(RotationPair, CosineGivesTheSizeAndSineTheSign) {
    struct Case {
        int16_t sine, cosine;
        float angle;
    };
    for (const Case& c : {Case{-1, -32767, -pi}, Case{0, 32767, 0}, Case{32767, 0, pi / 2}, Case{-32767, 0, -pi / 2},
                          Case{23170, 23170, pi / 4}, Case{-100, 23170, -pi / 4}, Case{0, -32767, pi}}) {
        EXPECT_NEAR(rotation_pair_angle(c.sine, c.cosine), c.angle, 1e-4f) << c.sine << " " << c.cosine;
    }
}

TEST(RotationPair, IsComputedInDoublePrecisionFromTheFraction) {
    // The factor is 1 / 32767. The comparison is exact, so rounding to float before the arc cosine
    // could change the last bits and fail.
    const auto expected = static_cast<float>(std::acos(12345 * 3.051850947599719e-05));
    EXPECT_EQ(rotation_pair_angle(1, 12345), expected);
    EXPECT_EQ(rotation_pair_angle(-1, 12345), -expected);
}

// -32768 / 32767 lies below -1, where acos has no value: the angle would be NaN.
TEST(RotationPair, ACosineBelowMinusOneIsHalfATurn) {
    // The sine's sign rule also holds for the limited cosine: 0 gives pi and -5 gives -pi.
    EXPECT_FLOAT_EQ(rotation_pair_angle(0, -32768), pi);
    EXPECT_FLOAT_EQ(rotation_pair_angle(-5, -32768), -pi);
}

TEST(RotationOrder, TheSelectorsLowThreeBitsNameTheOrder) {
    constexpr std::array<RotationOrder, 8> expected{RotationOrder::xyz,  RotationOrder::xzy, RotationOrder::zxy,
                                                    RotationOrder::none, RotationOrder::zxy, RotationOrder::xzy,
                                                    RotationOrder::none, RotationOrder::none};
    // Every byte is tried, so bits 3 to 7 must have no effect: 10 & 7 = 2 gives zxy, just as
    // selector 2 does.
    for (int selector = 0; selector < 256; ++selector) {
        EXPECT_EQ(placed_model_rotation_order(static_cast<uint8_t>(selector)), expected[selector & 7]) << selector;
    }
}

TEST(RotationOrder, TheFirstNamedRotationActsFirst) {
    // Three different non-zero angles keep the orders from giving equal matrices by chance.
    const float x = 0.3f, y = -0.7f, z = 1.1f;
    const Matrix about_x = Matrix::rotation_x(x), about_y = Matrix::rotation_y(y), about_z = Matrix::rotation_z(z);
    EXPECT_EQ(rotation_matrix(RotationOrder::xyz, x, y, z), about_x * about_y * about_z);
    EXPECT_EQ(rotation_matrix(RotationOrder::xzy, x, y, z), about_x * about_z * about_y);
    EXPECT_EQ(rotation_matrix(RotationOrder::zxy, x, y, z), about_z * about_x * about_y);
    EXPECT_EQ(rotation_matrix(RotationOrder::none, x, y, z), Matrix::identity());
}

class WindowParametersTest : public testing::Test {
protected:
    void word(uint32_t at, uint16_t value) { block.write(at, value, 2); }

    PolygonWindowBlock block;
};

TEST_F(WindowParametersTest, ReadsEveryFieldOfTheBlock) {
    block.write(0x00, 0x00000100, 4);
    word(0x06, 32767);
    word(0x0A, 0);
    // As a signed word this is -32768; with a cosine of 0 the result is -pi / 2.
    word(0x0E, 0x8000);  // the sign from bit 15 of the sine
    word(0x12, 0);
    word(0x16, 0);
    word(0x1A, 32767);
    word(0x3A, 90);
    // Stored as 0xFF60, which must be sign-extended to read back as -160.
    word(0x3E, static_cast<uint16_t>(-160));
    word(0x42, 120);
    block.write(0x53, 3, 1);
    word(0x56, static_cast<uint16_t>(-7));
    word(0x5A, 9);
    word(0x76, 2);

    const WindowParameters window = WindowParameters::read(block);
    EXPECT_TRUE(window.needs_clearing);
    EXPECT_FLOAT_EQ(window.angle_x, pi / 2);
    EXPECT_FLOAT_EQ(window.angle_y, -pi / 2);
    EXPECT_FLOAT_EQ(window.angle_z, 0);
    EXPECT_EQ(window.field_of_view, 90);
    EXPECT_EQ(window.half_width, -160);
    EXPECT_EQ(window.half_height, 120);
    EXPECT_EQ(window.depth_slice, 3);
    EXPECT_EQ(window.offset_x, -7);
    EXPECT_EQ(window.offset_y, 9);
    EXPECT_EQ(window.mirror_mode, 2);
}

TEST_F(WindowParametersTest, OnlyAZeroFirstLongNeedsNoClearing) {
    EXPECT_FALSE(WindowParameters::read(block).needs_clearing);
    block.write(0x03, 1, 1);
    EXPECT_TRUE(WindowParameters::read(block).needs_clearing);
    // Puts the last byte back to zero so that the first byte is tested alone. Either end of the
    // long is enough, so all four bytes have to count.
    block.write(0x03, 0, 1);
    block.write(0x00, 0x80, 1);
    EXPECT_TRUE(WindowParameters::read(block).needs_clearing);
}

// A pair of two zero words is a quarter turn, not none.
TEST_F(WindowParametersTest, AnEmptyBlockIsTurnedAQuarterAboutEachAxis) {
    // The arc cosine of 0 is pi / 2, and a sine of 0 counts as positive. An unturned axis needs
    // 32767 in its cosine word.
    const WindowParameters window = WindowParameters::read(block);
    EXPECT_FLOAT_EQ(window.angle_x, pi / 2);
    EXPECT_FLOAT_EQ(window.angle_y, pi / 2);
    EXPECT_FLOAT_EQ(window.angle_z, pi / 2);
}

TEST_F(WindowParametersTest, FieldOfViewIsUnsigned) {
    // Read as a signed word, like the half sizes, this would come out as -1.
    word(0x3A, 0xFFFF);
    EXPECT_EQ(WindowParameters::read(block).field_of_view, 0xFFFF);
}

}  // namespace
