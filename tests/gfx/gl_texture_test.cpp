/*
 * Draws textures through a real OpenGL context and checks the pixels read back from the frame. The
 * fixture opens a 640 x 480 context for each test, clears it and begins a scene; a test then
 * creates a texture, writes its memory under a lock, sets it on stage 0, draws a quad and compares
 * the frame with colours worked out by hand or from the format's masks. Stage states and the set
 * texture stay on the device between draws, so the order of calls within a test matters. Some
 * tests skip drawing and check creation, locking, mip levels or the loss of the context instead.
 */
#include "platform/gfx/gl_context.h"
#include "platform/gfx/gl_texture.h"
#include "platform/gfx/gl_texture_name.h"
#include "platform/gfx/memory_texture.h"

#include "tests/gfx/gl_test_frame.h"
#include "tests/gfx/window_test.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

// Serves both as a diffuse colour and as an expected frame pixel, since both are laid out as
// 0xAARRGGBB.
constexpr uint32_t opaque_white = 0xFFFFFFFF;
constexpr QRgb opaque_black = 0xFF000000;

// The largest difference in any one channel, alpha included, so a tolerance of 1 allows each
// channel to be off by one but does not let small errors add up.
int channel_distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

// A channel of a texel word widened to 8 bits as the masks describe it; no alpha mask is opaque.
int widened(uint32_t word, uint32_t mask) {
    // Must come before the shift: countr_zero(0) is 32, and shifting a 32-bit value by that much
    // is undefined.
    if (mask == 0) return 255;
    const int shift = std::countr_zero(mask);
    const uint32_t largest = mask >> shift;
    // Adding half the divisor rounds to nearest instead of down. A 5-bit channel holding 16 gives
    // (16 * 255 + 15) / 31 = 132, and a full 31 gives exactly 255.
    return static_cast<int>((((word & mask) >> shift) * 255 + largest / 2) / largest);
}

// The result is in the frame's own pixel layout, so a texel word of any masked format can be
// compared directly with what read_frame returns.
QRgb color_of(uint32_t word, const PixelFormat& format) {
    return qRgba(widened(word, format.red_mask), widened(word, format.green_mask), widened(word, format.blue_mask),
                 widened(word, format.alpha_mask));
}

// Frame pixels are compared as colours of 8 bits a channel; the 16-bit formats may round theirs.
bool blended(QRgb pixel) { return qRed(pixel) > 32 && qRed(pixel) < 224; }

// Tests that draw more than once without clearing count on the later quad replacing the earlier
// one, alpha included, although draw places them all at the same depth.
class GlTextureTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip raised in the base class ends only the base SetUp, so it has to be checked here
        // before the window is used.
        if (IsSkipped()) return;
        context = GlContext::create({ContextRequest::library_default, false, window.get(), 32, 32, 640, 480, 60});
        ASSERT_NE(context, nullptr);
        // Fetched after the null check on context; if SetUp returned early the pointer stays null,
        // and gtest does not run the test body after a skip or a fatal failure in SetUp.
        device = context->device();
        ASSERT_TRUE(context->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
        ASSERT_TRUE(device->begin_scene());
    }

    // Texel words of bit_count bits, rows packed one after another.
    static void write_words(GraphicsTexture& texture, std::span<const uint32_t> words) {
        // The size and texel width come from the texture itself, so callers pass just the words.
        // This suits formats with whole-byte texels; DXT1 blocks go through write_bytes.
        SurfaceDescription description;
        ASSERT_TRUE(texture.get_surface_desc(description));
        const uint32_t bytes_per_texel = description.pixel_format.bit_count / 8;
        LockedSurface surface;
        ASSERT_TRUE(texture.lock(surface));
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::size_t row = i / description.width;
            const std::size_t column = i % description.width;
            // Copies the low bytes of each word, which come first on a little-endian host: a
            // 24-bit texel takes three of the four. Rows are placed by the surface's pitch, while
            // the words themselves have no gaps between rows.
            std::memcpy(surface.bits + row * static_cast<std::size_t>(surface.pitch) + column * bytes_per_texel,
                        &words[i], bytes_per_texel);
        }
        ASSERT_TRUE(texture.unlock());
    }

    // Copies raw bytes starting at byte offset `at` from the first row, without regard to the
    // pitch; the caller works out the offset and keeps the end within the surface. A failed ASSERT
    // leaves this helper but not the test that called it.
    static void write_bytes(GraphicsTexture& texture, std::span<const uint8_t> bytes, std::size_t at = 0) {
        LockedSurface surface;
        ASSERT_TRUE(texture.lock(surface));
        std::memcpy(surface.bits + at, bytes.data(), bytes.size());
        ASSERT_TRUE(texture.unlock());
    }

    // Uses EXPECT because ASSERT needs a function returning void. Execution goes on after a
    // failure, so callers check for null themselves before they use the texture.
    std::unique_ptr<GraphicsTexture> make(TextureFormat format, uint32_t width, uint32_t height, bool mipmap = false) {
        auto texture = device->create_texture(width, height, format, mipmap);
        EXPECT_NE(texture, nullptr);
        return texture;
    }

    // A screen rectangle showing the texture's texels from (u0, v0) to (u1, v1).
    void draw(float x, float y, float width, float height, uint32_t diffuse = opaque_white, float u0 = 0.0f,
              float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
        // The corners run around the rectangle from the top left, as a triangle fan needs;
        // swapping two of them would fold the quad. With w at 1 the texture coordinates are
        // interpolated linearly across the screen.
        const std::array<TransformedVertex, 4> quad{{
            {x, y, 0.5f, 1.0f, diffuse, 0, u0, v0},
            {x + width, y, 0.5f, 1.0f, diffuse, 0, u1, v0},
            {x + width, y + height, 0.5f, 1.0f, diffuse, 0, u1, v1},
            {x, y + height, 0.5f, 1.0f, diffuse, 0, u0, v1},
        }};
        ASSERT_TRUE(device->draw_primitive(PrimitiveType::triangle_fan, quad));
    }

    // Covers the whole frame, so whatever an earlier draw left behind is replaced and needs no
    // clear.
    void draw_frame(uint32_t diffuse = opaque_white) { draw(0, 0, 640, 480, diffuse); }

    // The frame pixel in the middle of where texel (column, row) of a columns x rows texture
    // lies when it fills the frame.
    QRgb shown_texel(const QImage& frame, int columns, int rows, int column, int row) const {
        // Doubling keeps the half texel in whole numbers: column 1 of 5 gives 3 * 640 / 10 = 192,
        // the middle of the span from 128 to 256. Sampling there keeps clear of the borders
        // between texels.
        return frame.pixel((2 * column + 1) * 640 / (2 * columns), (2 * row + 1) * 480 / (2 * rows));
    }

    std::unique_ptr<GlContext> context;
    // Belongs to context and is valid only as long as context lives.
    GraphicsDevice* device = nullptr;
};

constexpr TextureFormat all_formats[] = {TextureFormat::r8g8b8, TextureFormat::a8r8g8b8, TextureFormat::r5g6b5,
                                         TextureFormat::a4r4g4b4, TextureFormat::dxt1};

TEST_F(GlTextureTest, ReportsTheSharedPixelFormatAndAPackedPitch) {
    for (TextureFormat format : all_formats) {
        auto texture = make(format, 20, 12);
        ASSERT_NE(texture, nullptr);
        SurfaceDescription description;
        ASSERT_TRUE(texture->get_surface_desc(description));
        // Dereferenced without a check, so each entry of all_formats must be one that
        // MemoryTexture has a pixel format for.
        const PixelFormat expected = *MemoryTexture::pixel_format_of(format);
        EXPECT_EQ(description.width, 20u);
        EXPECT_EQ(description.height, 12u);
        // Rows carry no padding: 20 texels of 24 bits must give a pitch of 60. Tests that fill a
        // surface as one run of bytes rely on this.
        EXPECT_EQ(description.pitch, static_cast<int32_t>(20 * expected.bit_count / 8));
        // Compares the whole structure at once, so a difference in any mask or in the bit count
        // fails here. The format number in the message tells which pass of the loop it was.
        EXPECT_EQ(std::memcmp(&description.pixel_format, &expected, sizeof expected), 0) << static_cast<int>(format);
        EXPECT_FALSE(texture->is_lost());
        EXPECT_TRUE(texture->restore());
    }
}

constexpr TextureFormat uncompressed_formats[] = {TextureFormat::r8g8b8, TextureFormat::a8r8g8b8,
                                                  TextureFormat::r5g6b5, TextureFormat::a4r4g4b4};

TEST_F(GlTextureTest, EachUncompressedFormatShowsItsTexelsInTheFrame) {
    // Rows of 5 texels end off any 4-byte boundary in every format.
    constexpr int columns = 5;
    // More than one row is needed to see a wrong row alignment. At 24 bits a row is 15 bytes; an
    // upload that stepped 16 would still show the first row right and shift the ones after it.
    constexpr int rows = 3;
    for (TextureFormat format : uncompressed_formats) {
        auto texture = make(format, columns, rows);
        ASSERT_NE(texture, nullptr);
        SurfaceDescription description;
        ASSERT_TRUE(texture->get_surface_desc(description));
        const uint32_t bits = description.pixel_format.bit_count;
        // The 32-bit case is separate because shifting 1u by 32 is undefined; 24 bits give
        // 0xFFFFFF.
        const uint32_t word_mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        std::vector<uint32_t> words(columns * rows);
        // Gives each texel a different, mixed bit pattern, so swapped channels or misplaced texels
        // show up. The first word is 0x303E82BE, cut to 0x82BE at 16 bits; as r5g6b5 its red is
        // 16, which should be shown as 132.
        for (std::size_t i = 0; i < words.size(); ++i) words[i] = (0x2F1B3D57u * (i + 1) + 0x01234567u) & word_mask;
        write_words(*texture, words);

        ASSERT_TRUE(device->set_texture(0, texture.get()));
        draw_frame();
        const QImage frame = context->read_frame();
        // The 16-bit formats are widened to 8 bits on both sides and may round differently; the
        // 24-bit and 32-bit formats hold 8 bits a channel and must match exactly.
        const int tolerance = bits == 16 ? 1 : 0;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const QRgb expected = color_of(words[row * columns + column], description.pixel_format);
                EXPECT_LE(channel_distance(shown_texel(frame, columns, rows, column, row), expected), tolerance)
                    << "format " << static_cast<int>(format) << " texel " << column << ", " << row;
            }
        }
    }
}

TEST_F(GlTextureTest, Dxt1BlocksDecodeToTheirColours) {
    // Two blocks side by side. The first has four colours (c0 > c1): red, blue and the thirds
    // between. The second has three (c0 <= c1): blue, red, their midpoint and transparent black.
    // Each row of both uses indices 0, 1, 2, 3 from left to right.
    const std::array<uint8_t, 16> blocks{0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4,
                                         0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
    // Two thirds of red and one of blue is 170 and 85, hence 0xAA and 0x55. The midpoint of the
    // second block is 127.5 in red and blue, written here as 0x80, which is why the comparison
    // allows a difference of 1.
    constexpr std::array<QRgb, 8> expected{
        0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA, 0xFF0000FF, 0xFFFF0000, 0xFF800080, 0x00000000,
    };
    auto texture = make(TextureFormat::dxt1, 8, 4);
    ASSERT_NE(texture, nullptr);
    write_bytes(*texture, blocks);
    // Green under it, so that a transparent texel shows it is written and not left clear.
    draw_frame(0xFF00FF00);
    // Set only after the green frame is drawn: without a texture the stage reads white and the
    // quad shows its diffuse colour. A transparent texel that was skipped would leave that green
    // behind and miss the expected 0x00000000.
    ASSERT_TRUE(device->set_texture(0, texture.get()));
    draw_frame();
    const QImage frame = context->read_frame();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 8; ++column) {
            EXPECT_LE(channel_distance(shown_texel(frame, 8, 4, column, row), expected[column]), 1)
                << column << ", " << row;
        }
    }
}

// Only the last texel or block is written, and only it is drawn, so a wrong offset, a smaller
// texture made in silence or imprecise coordinates would show something other than red.
TEST_F(GlTextureTest, PageSizedTexturesAreMadeAndAddressedToTheirLastTexel) {
    struct PageCase {
        TextureFormat format;
        uint32_t side;
    };
    constexpr PageCase pages[] = {
        {TextureFormat::dxt1, 4096}, {TextureFormat::r8g8b8, 4096}, {TextureFormat::r5g6b5, 4096},
        {TextureFormat::dxt1, 2048}, {TextureFormat::r8g8b8, 2048},
    };
    for (const PageCase& page : pages) {
        auto texture = make(page.format, page.side, page.side);
        ASSERT_NE(texture, nullptr);
        SurfaceDescription description;
        ASSERT_TRUE(texture->get_surface_desc(description));
        const std::size_t last_row = page.side - 1;
        if (page.format == TextureFormat::dxt1) {
            // The last block, all red, in the dense array of side / 4 blocks a block row.
            const std::array<uint8_t, 8> red_block{0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
            // At a side of 4096 there are 1024 * 1024 blocks of 8 bytes, so the last one starts at
            // byte 8388600. The product is taken in size_t.
            const std::size_t blocks = std::size_t{page.side / 4} * (page.side / 4);
            write_bytes(*texture, red_block, (blocks - 1) * 8);
        } else {
            const uint32_t red = page.format == TextureFormat::r5g6b5 ? 0xF800u : 0xFF0000u;
            const uint32_t bytes_per_texel = description.pixel_format.bit_count / 8;
            // For a 4096-wide 24-bit texture this is 4095 * 12288 + 4095 * 3 = 50331645, the last
            // three bytes of the surface.
            const std::size_t at = last_row * static_cast<std::size_t>(description.pitch) + last_row * bytes_per_texel;
            write_bytes(*texture, std::span(reinterpret_cast<const uint8_t*>(&red), bytes_per_texel), at);
        }
        ASSERT_TRUE(device->set_texture(0, texture.get()));
        // Only the last texel, magnified over a small square.
        const float last = static_cast<float>(last_row) / static_cast<float>(page.side);
        // Stops at nine tenths of the last texel, so the coordinates stay below 1.0 and do not
        // touch the texture's far edge.
        const float edge = (static_cast<float>(last_row) + 0.9f) / static_cast<float>(page.side);
        draw(0, 0, 16, 16, opaque_white, last, last, edge, edge);
        EXPECT_EQ(context->read_frame().pixel(8, 8), 0xFFFF0000) << static_cast<int>(page.format) << " " << page.side;
    }
}

TEST_F(GlTextureTest, TexturesOpenGlCannotHoldAreRefused) {
    GLint largest = 0;
    // The limit depends on the driver, so it is asked for at run time; the query needs a current
    // OpenGL context.
    QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(QOpenGLContext::currentContext())
        ->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    // Twice the limit is beyond it on any driver. Width and height are each tried alone with a
    // legal 16 on the other side, so checking just one of them is not enough to pass.
    const auto beyond = static_cast<uint32_t>(largest) * 2;
    EXPECT_EQ(device->create_texture(beyond, 16, TextureFormat::a8r8g8b8, false), nullptr);
    EXPECT_EQ(device->create_texture(16, beyond, TextureFormat::dxt1, false), nullptr);
    EXPECT_EQ(device->create_texture(0, 16, TextureFormat::r5g6b5, false), nullptr);
    EXPECT_EQ(device->create_texture(16, 16, static_cast<TextureFormat>(3), false), nullptr);
}

// One setting of all six stage 0 combiner states, with the pixel it must give, alpha included.
struct CombineCase {
    const char* what;
    TextureOp color_op;
    TextureArgument color_arg1;
    TextureArgument color_arg2;
    TextureOp alpha_op;
    TextureArgument alpha_arg1;
    TextureArgument alpha_arg2;
    QRgb shown;
};

// Texel half-transparent yellow, diffuse opaque magenta.
constexpr uint32_t combine_texel = 0x80FFFF00;
// The two inputs differ enough to tell the results apart: the texture is yellow, the diffuse
// colour magenta and their product red, while alpha is 0x80 from the texture and 0xFF from the
// diffuse colour.
constexpr uint32_t combine_diffuse = 0xFFFF00FF;
// On stage 0 `current` stands for the diffuse colour, so the fourth case shows magenta. In the
// last case a disabled colour op switches off the alpha op too: alpha is 0xFF although the alpha
// op selects the texture's 0x80.
constexpr CombineCase combine_cases[] = {
    {"modulate, texture alpha", TextureOp::modulate, TextureArgument::texture, TextureArgument::current,
     TextureOp::select_arg1, TextureArgument::texture, TextureArgument::current, 0x80FF0000},
    {"texture colour, diffuse alpha", TextureOp::select_arg1, TextureArgument::texture, TextureArgument::diffuse,
     TextureOp::select_arg2, TextureArgument::texture, TextureArgument::diffuse, 0xFFFFFF00},
    {"diffuse colour, modulated alpha", TextureOp::select_arg2, TextureArgument::texture, TextureArgument::diffuse,
     TextureOp::modulate, TextureArgument::texture, TextureArgument::diffuse, 0x80FF00FF},
    {"current as the first argument", TextureOp::select_arg1, TextureArgument::current, TextureArgument::texture,
     TextureOp::select_arg1, TextureArgument::current, TextureArgument::texture, 0xFFFF00FF},
    {"stage off passes the diffuse colour", TextureOp::disable, TextureArgument::texture, TextureArgument::texture,
     TextureOp::select_arg1, TextureArgument::texture, TextureArgument::texture, 0xFFFF00FF},
};

TEST_F(GlTextureTest, StageZeroCombinesTextureAndDiffuseAsItsOpsSay) {
    auto texture = make(TextureFormat::a8r8g8b8, 1, 1);
    ASSERT_NE(texture, nullptr);
    write_words(*texture, std::array<uint32_t, 1>{combine_texel});
    ASSERT_TRUE(device->set_texture(0, texture.get()));
    for (const CombineCase& entry : combine_cases) {
        // Stage states persist on the device, so each case sets all six and does not depend on the
        // one before it.
        device->set_texture_stage_state(0, TextureStageState::color_op, entry.color_op);
        device->set_texture_stage_state(0, TextureStageState::color_arg1, entry.color_arg1);
        device->set_texture_stage_state(0, TextureStageState::color_arg2, entry.color_arg2);
        device->set_texture_stage_state(0, TextureStageState::alpha_op, entry.alpha_op);
        device->set_texture_stage_state(0, TextureStageState::alpha_arg1, entry.alpha_arg1);
        device->set_texture_stage_state(0, TextureStageState::alpha_arg2, entry.alpha_arg2);
        draw_frame(combine_diffuse);
        EXPECT_EQ(context->read_frame().pixel(320, 240), entry.shown) << entry.what;
    }
}

TEST_F(GlTextureTest, DefaultStageModulatesColourAndTakesTheTextureAlpha) {
    auto texture = make(TextureFormat::a8r8g8b8, 1, 1);
    ASSERT_NE(texture, nullptr);
    write_words(*texture, std::array<uint32_t, 1>{combine_texel});
    ASSERT_TRUE(device->set_texture(0, texture.get()));
    draw_frame(combine_diffuse);
    EXPECT_EQ(context->read_frame().pixel(320, 240), 0x80FF0000);
    // Unknown values act as the defaults.
    device->set_texture_stage_state(0, TextureStageState::color_op, 99u);
    // Falling back to the texture keeps the alpha at 0x80; falling back to the diffuse colour
    // would show 0xFF.
    device->set_texture_stage_state(0, TextureStageState::alpha_arg1, 99u);
    draw_frame(combine_diffuse);
    EXPECT_EQ(context->read_frame().pixel(320, 240), 0x80FF0000);
}

// Holds no expected pixel, because the test derives it from the filter in question: linear must
// blend, point must not.
struct FilterCase {
    TextureFilter min_filter;
    TextureFilter mag_filter;
    bool mipmap;
};

constexpr FilterCase filter_cases[] = {
    {TextureFilter::point, TextureFilter::point, false},   {TextureFilter::linear, TextureFilter::point, false},
    {TextureFilter::point, TextureFilter::linear, false},  {TextureFilter::linear, TextureFilter::linear, false},
    {TextureFilter::point, TextureFilter::point, true},    {TextureFilter::linear, TextureFilter::linear, true},
};

TEST_F(GlTextureTest, MinificationAndMagnificationFollowTheirOwnFilters) {
    for (const FilterCase& entry : filter_cases) {
        SCOPED_TRACE(testing::Message() << "min " << static_cast<int>(entry.min_filter) << " mag "
                                        << static_cast<int>(entry.mag_filter) << " mipmap " << entry.mipmap);
        // Stops a pixel left from the previous filter case from passing for this one.
        ASSERT_TRUE(context->clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
        // Filters belong to the stage rather than the texture, so setting them once covers both
        // textures drawn below.
        device->set_texture_stage_state(0, TextureStageState::min_filter, entry.min_filter);
        device->set_texture_stage_state(0, TextureStageState::mag_filter, entry.mag_filter);

        // Magnified: black and white halves across the frame meet at its middle.
        auto halves = make(TextureFormat::a8r8g8b8, 2, 1, entry.mipmap);
        ASSERT_NE(halves, nullptr);
        write_words(*halves, std::array<uint32_t, 2>{0xFF000000, 0xFFFFFFFF});
        ASSERT_TRUE(device->set_texture(0, halves.get()));
        draw_frame();
        QImage frame = context->read_frame();
        if (entry.mag_filter == TextureFilter::linear) {
            // Pixel 320 lies midway between the texel centres at 160 and 480, so red comes out
            // near 127, well inside the range blended accepts.
            EXPECT_TRUE(blended(frame.pixel(320, 240))) << std::hex << frame.pixel(320, 240);
        } else {
            // Under point sampling the change falls exactly between pixels 319 and 320, so a shift
            // of a single pixel fails here.
            EXPECT_EQ(frame.pixel(319, 240), opaque_black);
            EXPECT_EQ(frame.pixel(320, 240), opaque_white);
        }

        // Minified: four texels a pixel, black on each pixel centre between white neighbours.
        // Direct3D 7 samples level 0 alone even with mip-maps, which would be grey all over.
        auto stripes = make(TextureFormat::a8r8g8b8, 8, 1, entry.mipmap);
        ASSERT_NE(stripes, nullptr);
        write_words(*stripes, std::array<uint32_t, 8>{0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000,
                                                      0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF});
        ASSERT_TRUE(device->set_texture(0, stripes.get()));
        // Eight texels over two pixels shrink the texture across. The steeper axis decides, so the
        // min filter applies even though the single row is stretched over four pixels.
        draw(0, 0, 2, 4);
        frame = context->read_frame();
        if (entry.min_filter == TextureFilter::linear) {
            EXPECT_TRUE(blended(frame.pixel(0, 1))) << std::hex << frame.pixel(0, 1);
        } else {
            // With mip-maps this also proves that level 0 was sampled: in any smaller level black
            // and white average to grey.
            EXPECT_EQ(frame.pixel(0, 1), opaque_black);
        }
    }
}

TEST_F(GlTextureTest, MipmapsAreMadeOnlyWhenAskedFor) {
    auto& gl = *QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(QOpenGLContext::currentContext());
    for (TextureFormat format : all_formats) {
        for (bool mipmap : {false, true}) {
            auto texture = make(format, 64, 32, mipmap);
            ASSERT_NE(texture, nullptr);
            write_bytes(*texture, std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF});
            // The cast to a reference throws if the device made another kind of texture. This
            // binds behind the device's back, which is harmless here as nothing is drawn
            // afterwards.
            gl.glBindTexture(GL_TEXTURE_2D, dynamic_cast<GlTexture&>(*texture).texture_name()->get());
            // Starts at -1 so that a query that wrote nothing cannot pass for the 0 reported by a
            // level that does not exist.
            GLint level_1_width = -1;
            GLint level_6_width = -1;
            gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level_1_width);
            gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH, &level_6_width);
            EXPECT_EQ(level_1_width, mipmap ? 32 : 0) << static_cast<int>(format);
            // Level 6 is the last of a 64 x 32 texture, as 64 >> 6 is 1, so together with level 1
            // it shows that the chain runs to its end.
            EXPECT_EQ(level_6_width, mipmap ? 1 : 0) << static_cast<int>(format);
        }
    }
}

TEST_F(GlTextureTest, TexelsReachTheFrameAtUnlockAndStayForTheNextLock) {
    auto texture = make(TextureFormat::r5g6b5, 2, 2);
    ASSERT_NE(texture, nullptr);
    // Set before any texel is written, so the later draws also show that setting a texture does
    // not freeze its contents.
    ASSERT_TRUE(device->set_texture(0, texture.get()));
    write_words(*texture, std::array<uint32_t, 4>{0xF800, 0xF800, 0xF800, 0xF800});

    LockedSurface surface;
    ASSERT_TRUE(texture->lock(surface));
    EXPECT_FALSE(texture->lock(surface));
    // Two 2-byte texels make a pitch of 4. The refused second lock was given this same surface, so
    // these checks would also fail if it had cleared the fields.
    EXPECT_EQ(surface.pitch, 4);
    EXPECT_EQ(surface.bits[1], 0xF8);
    std::memset(surface.bits, 0xFF, 8);
    // While locked the frame still shows what the last unlock handed over.
    draw_frame();
    EXPECT_EQ(context->read_frame().pixel(320, 240), 0xFFFF0000);
    ASSERT_TRUE(texture->unlock());
    EXPECT_FALSE(texture->unlock());
    draw_frame();
    EXPECT_EQ(context->read_frame().pixel(320, 240), opaque_white);
}

TEST_F(GlTextureTest, OnlyTheChangedRectanglesReachTheFrame) {
    // A white 16 x 16 texture turned black wholly while locked, of which only the rectangles
    // named at unlock reach OpenGL: the frame shows black there and white everywhere else.
    struct RectCase {
        TextureFormat format;
        std::vector<uint8_t> white;  // the bytes of one white texel or DXT1 block
    };
    const RectCase cases[] = {
        {TextureFormat::a8r8g8b8, {0xFF, 0xFF, 0xFF, 0xFF}},
        {TextureFormat::r5g6b5, {0xFF, 0xFF}},
        {TextureFormat::r8g8b8, {0xFF, 0xFF, 0xFF}},
        {TextureFormat::dxt1, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    // Each entry is left, top, width, height. All are multiples of 4, so the rectangles cover
    // whole DXT1 blocks and the same list fits every format.
    const std::vector<TexelRect> changed{{4, 4, 8, 4}, {12, 12, 4, 4}};
    for (const RectCase& entry : cases) {
        SCOPED_TRACE(static_cast<int>(entry.format));
        auto texture = make(entry.format, 16, 16);
        ASSERT_NE(texture, nullptr);
        LockedSurface surface;
        ASSERT_TRUE(texture->lock(surface));
        // A 16 x 16 DXT1 texture is 4 x 4 blocks of 8 bytes, 128 in all; the other formats take
        // 256 texels of their own size.
        const std::size_t bytes = entry.format == TextureFormat::dxt1 ? 16 * 8 : 16 * 16 * entry.white.size();
        for (std::size_t at = 0; at < bytes; at += entry.white.size()) {
            std::memcpy(surface.bits + at, entry.white.data(), entry.white.size());
        }
        ASSERT_TRUE(texture->unlock());
        ASSERT_TRUE(texture->lock(surface));
        // Zero bytes mean black in all four formats, so the whole surface is changed in memory
        // while only part of it is reported.
        std::memset(surface.bits, 0, bytes);
        ASSERT_TRUE(texture->unlock_rects(changed));
        ASSERT_TRUE(device->set_texture(0, texture.get()));
        draw_frame();
        const QImage frame = context->read_frame();
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 16; ++column) {
                const bool black = (row >= 4 && row < 8 && column >= 4 && column < 12) || (row >= 12 && column >= 12);
                // Alpha is masked off because the zeroed a8r8g8b8 texels are transparent, while
                // formats without alpha stay opaque.
                ASSERT_EQ(shown_texel(frame, 16, 16, column, row) & 0xFFFFFF, black ? 0u : 0xFFFFFFu)
                    << column << ", " << row;
            }
        }
    }
}

TEST_F(GlTextureTest, OnlyTexturesOfThisDeviceCanBeSet) {
    auto texture = make(TextureFormat::a8r8g8b8, 1, 1);
    ASSERT_NE(texture, nullptr);
    write_words(*texture, std::array<uint32_t, 1>{0xFF0000FF});
    ASSERT_TRUE(device->set_texture(0, texture.get()));

    const auto in_memory = MemoryTexture::create(1, 1, TextureFormat::a8r8g8b8);
    EXPECT_FALSE(device->set_texture(0, in_memory.get()));
    // Declared before the context that draws to it, so it is destroyed after that context.
    QWindow other_window;
    other_window.resize(64, 64);
    auto other = GlContext::create({ContextRequest::library_default, false, &other_window, 32, 32, 64, 64, 60});
    ASSERT_NE(other, nullptr);
    auto foreign = other->device()->create_texture(1, 1, TextureFormat::a8r8g8b8, false);
    ASSERT_NE(foreign, nullptr);
    EXPECT_FALSE(device->set_texture(0, foreign.get()));
    // texture_stages is the first index past the last stage.
    EXPECT_FALSE(device->set_texture(GraphicsDevice::texture_stages, texture.get()));
    // The refusals kept stage 0's texture.
    draw_frame();
    EXPECT_EQ(context->read_frame().pixel(320, 240), 0xFF0000FF);
    // No texture reads as opaque white.
    ASSERT_TRUE(device->set_texture(0, nullptr));
    // The diffuse alpha is 0, yet the frame must show 0xFF: the default stage takes alpha from the
    // texture, and the missing texture reads as opaque white.
    draw_frame(0x00FFFF00);
    EXPECT_EQ(context->read_frame().pixel(320, 240), 0xFFFFFF00);
}

TEST_F(GlTextureTest, SetTextureStillDrawsAfterItsOwnerLetsItGo) {
    auto texture = make(TextureFormat::a8r8g8b8, 1, 1);
    ASSERT_NE(texture, nullptr);
    write_words(*texture, std::array<uint32_t, 1>{0xFF00FF00});
    ASSERT_TRUE(device->set_texture(0, texture.get()));
    // The device has to keep what it needs for drawing by itself, as the test's texture object is
    // gone before the draw.
    texture.reset();
    draw_frame();
    EXPECT_EQ(context->read_frame().pixel(320, 240), 0xFF00FF00);
}

TEST_F(GlTextureTest, TextureOfAGoneContextIsLostForGood) {
    QWindow other_window;
    other_window.resize(64, 64);
    auto other = GlContext::create({ContextRequest::library_default, false, &other_window, 32, 32, 64, 64, 60});
    ASSERT_NE(other, nullptr);
    // This object outlives its context, so its destructor at the end of the test also runs without
    // one.
    auto texture = other->device()->create_texture(4, 4, TextureFormat::dxt1, false);
    ASSERT_NE(texture, nullptr);
    LockedSurface surface;
    ASSERT_TRUE(texture->lock(surface));
    // The context goes while the texture is still locked, so the unlock below has nowhere to send
    // the texels and must report failure.
    other.reset();
    EXPECT_TRUE(texture->is_lost());
    EXPECT_FALSE(texture->unlock());
    EXPECT_FALSE(texture->lock(surface));
    EXPECT_FALSE(texture->restore());
    SurfaceDescription description;
    // The description does not depend on the context and can still be read after the loss.
    EXPECT_TRUE(texture->get_surface_desc(description));
    EXPECT_EQ(description.width, 4u);
}

}  // namespace
