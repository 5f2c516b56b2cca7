/*
 * Checks, without a context, how a texture format maps to OpenGL's upload parameters and which
 * format is granted when the context lacks 5-6-5 storage or S3TC.
 */
#include "platform/gfx/gl_texel_format.h"

#include <gtest/gtest.h>

namespace {

constexpr TextureFormat all_formats[] = {TextureFormat::r8g8b8, TextureFormat::a8r8g8b8, TextureFormat::r5g6b5,
                                         TextureFormat::a4r4g4b4, TextureFormat::dxt1};

TEST(GlTexelFormat, EveryFormatHasOneAndOnlyDxt1IsCompressed) {
    for (TextureFormat format : all_formats) {
        const std::optional<GlTexelFormat> texels = GlTexelFormat::of(format, true);
        ASSERT_TRUE(texels.has_value()) << static_cast<int>(format);
        EXPECT_EQ(texels->compressed, format == TextureFormat::dxt1) << static_cast<int>(format);
    }
    // A value outside the list gives an empty optional, so callers have to test before they
    // dereference.
    EXPECT_FALSE(GlTexelFormat::of(static_cast<TextureFormat>(3), true).has_value());
}

TEST(GlTexelFormat, R5g6b5KeepsItsOwnFormatWhereTheContextHasOne) {
    EXPECT_EQ(GlTexelFormat::of(TextureFormat::r5g6b5, true)->internal_format, GL_RGB565);
    EXPECT_EQ(GlTexelFormat::of(TextureFormat::r5g6b5, false)->internal_format, GL_RGB8);
    // Only the storage widens to GL_RGB8; the texels handed over are still 16-bit 5-6-5 words.
    EXPECT_EQ(GlTexelFormat::of(TextureFormat::r5g6b5, false)->type, static_cast<GLenum>(GL_UNSIGNED_SHORT_5_6_5));
    EXPECT_EQ(GlTexelFormat::of(TextureFormat::a4r4g4b4, false)->internal_format, GL_RGBA4);
}

TEST(GlTexelFormat, ContextWithoutS3tcGetsTexelsForDxt1) {
    EXPECT_EQ(granted_format(TextureFormat::dxt1, true), TextureFormat::dxt1);
    // The replacement has an alpha channel, which the transparent texels of dxt1 need.
    EXPECT_EQ(granted_format(TextureFormat::dxt1, false), TextureFormat::a8r8g8b8);
    for (TextureFormat format : all_formats) {
        if (format == TextureFormat::dxt1) continue;
        EXPECT_EQ(granted_format(format, false), format);
        EXPECT_EQ(granted_format(format, true), format);
    }
}

}  // namespace
