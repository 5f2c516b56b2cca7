#include "video/gamma_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Must stay first in this program: nothing may have built the shared table yet. Tests run in
// their own process under CTest, and in declaration order otherwise.
TEST(GammaTable, IsTheIdentityUntilFirstBuilt) {
    const GammaTable& table = gamma_table();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(table[i], i);
}

TEST(GammaTable, TheSharedTableIsOneObject) {
    EXPECT_EQ(&gamma_table(), &gamma_table());
}

TEST(GammaTable, ExponentFollowsTheGammaCorrectionSetting) {
    EXPECT_FLOAT_EQ(gamma_exponent(0.5f), 1.0f);
    EXPECT_NEAR(gamma_exponent(0.65f), 0.7408f, 1e-4f);
}

TEST(GammaTable, ExponentOneWithFullRangeIsTheIdentity) {
    GammaTable table{};
    build_gamma_table(table, gamma_exponent(0.5f), 0.0f, 1.0f);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(table[i], i);
}

TEST(GammaTable, LevelsScaleAndOffsetTheCurveAndTruncate) {
    GammaTable table{};
    build_gamma_table(table, gamma_exponent(0.5f), 0.1f, 0.9f);
    EXPECT_EQ(table[0], 25);   // 25.5
    EXPECT_EQ(table[255], 229);  // 229.5
}

TEST(GammaTable, DefaultSettingsKeepBothEnds) {
    GammaTable table{};
    build_gamma_table(table, gamma_exponent(0.65f), 0.0f, 1.0f);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[255], 255);
    EXPECT_GT(table[128], 128);  // an exponent below 1 lifts the middle
    for (int i = 1; i < 256; ++i) EXPECT_GE(table[i], table[i - 1]);
}

struct ClampCase {
    float exponent;
    float black;
    float white;
    int first;
    int last;
};

TEST(GammaTable, OutOfRangeSettingsClampToTheByteRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    const ClampCase cases[] = {
        {1.0f, -1.0f, 0.5f, 0, 127},     // below 0
        {1.0f, 0.5f, 3.0f, 127, 255},    // above 255
        {1.0f, 1.0f, 0.0f, 255, 0},      // inverted
        {1.0f, huge, huge, 255, 255},    // offset beyond any int
        {1.0f, -huge, huge, 0, 0},       // infinite scale and offset: NaN
        {nan, 0.0f, 1.0f, 0, 255},       // NaN curve, except pow(1, NaN) = 1
        {1.0f, nan, 1.0f, 0, 0},         // NaN level
    };
    for (const ClampCase& c : cases) {
        GammaTable table{};
        build_gamma_table(table, c.exponent, c.black, c.white);
        EXPECT_EQ(table[0], c.first) << c.exponent << " " << c.black << " " << c.white;
        EXPECT_EQ(table[255], c.last) << c.exponent << " " << c.black << " " << c.white;
    }
}

}  // namespace
