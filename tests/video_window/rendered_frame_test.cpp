#include "platform/gfx/gl_context.h"
#include "platform/gfx/gl_graphics_system.h"
#include "rom/rom_sets.h"
#include "tests/gfx/gl_test_frame.h"
#include "tests/gfx/window_test.h"
#include "tests/rom/rom_test_folder.h"
#include "tests/support/graphics_rom/point_rom_image.h"
#include "tests/support/graphics_rom/synthetic_graphics_roms.h"
#include "tests/support/graphics_rom/synthetic_palette_ram.h"
#include "tests/video/polygon_device_bus.h"
#include "video/display_context.h"
#include "video/display_list_processor.h"
#include "video/gamma_table.h"
#include "video/polygonizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Whole frames drawn from synthetic ROMs: the display list in polygon RAM, the point-ROM models,
// the CG tiles, maps and palettes go through the display-list processor, the polygonizer, the
// texture store and the OpenGL device, and the frame read back is held against positions,
// colours and depths worked out here from the window blocks and the list.

namespace {

struct Rgb {
    int red, green, blue;
};

constexpr Rgb red{255, 0, 0};
constexpr Rgb green{0, 255, 0};
constexpr Rgb yellow{255, 255, 0};
constexpr Rgb cyan{0, 255, 255};
constexpr Rgb magenta{255, 0, 255};
constexpr Rgb fog_blue{0, 0, 255};

// Models as the list names them (the table holds them at 69 and on).
constexpr uint16_t checker_model = 0;  // one square: red and green quarters, fogged
constexpr uint16_t plain_model = 1;    // one yellow square, fogged
constexpr uint16_t priority_model = 2;  // two overlapping squares of different depth priority
constexpr uint32_t table_size = 72;

// Half a side of the fogged squares and of the priority model's squares, in model units.
constexpr int32_t square_half = 50000;
constexpr int32_t priority_half = 40000;
constexpr int32_t priority_offset = 15000;
constexpr int32_t far_square_depth = 30000;
// Far enough apart in priority that the bias outweighs the squares' depths.
constexpr uint32_t near_priority = 0x1000;
constexpr uint32_t far_priority = 0x101000;

// The scale of the model vertices, and of the list's positions.
constexpr float model_scale = 0.001f;
constexpr float position_scale = 0.002f;
// Fog from -100 to 1800 / density - 100, at full density.
constexpr float fog_start = -100.0f;
constexpr float fog_end = 1700.0f;

// Two windows side by side, each 300 x 220 pixels with a 90-degree field of view; the right one
// is turned a quarter about the view axis, and lies in the next depth slice.
struct Window {
    uint16_t index;
    int16_t offset_x;
    uint8_t depth_slice;
    bool rolled;
};
constexpr int16_t half_width = 150;
constexpr int16_t half_height = 110;
constexpr int inset = 2;
constexpr Window left_window{1, -160, 0, false};
constexpr Window right_window{2, 160, 1, true};

// A model entry of the list with its position in list units.
struct Placement {
    uint16_t model;
    int32_t x, y, z;
};

struct ScreenPoint {
    float x, y;  // pixels, centres on whole numbers
    float depth;
};

// Where the window shows model vertex (vx, vy, vz) of a placed model: the vertex scaled, moved
// to its place, seen through the window's view (a quarter turn about z: x, y to -y, x), projected
// with x scale 1 and y scale 1 / aspect, onto the window's rectangle less its inset.
ScreenPoint screen_point(const Window& window, const Placement& placed, float vx, float vy, float vz = 0) {
    const float world_x = vx * model_scale + static_cast<float>(placed.x) * position_scale;
    const float world_y = vy * model_scale + static_cast<float>(placed.y) * position_scale;
    const float eye_z = vz * model_scale + static_cast<float>(placed.z) * position_scale;
    const float eye_x = window.rolled ? -world_y : world_x;
    const float eye_y = window.rolled ? world_x : world_y;
    const float device_x = eye_x / eye_z;
    const float device_y = eye_y * half_width / half_height / eye_z;
    const float left = static_cast<float>(320 + window.offset_x - half_width + inset);
    const float top = static_cast<float>(240 - half_height + inset);
    const float width = 2.0f * half_width - 2 * inset;
    const float height = 2.0f * half_height - 2 * inset;
    constexpr float near_z = 0.2f;
    constexpr float far_z = 5000.0f;
    const float depth = far_z / (far_z - near_z) * (1.0f - near_z / eye_z);
    const float min_z = window.depth_slice * 0.125f + 0.001f;
    return {left + (device_x + 1) * width / 2, top + (1 - device_y) * height / 2, min_z + depth * 0.125f};
}

float eye_depth(const Placement& placed, float vz = 0) {
    return vz * model_scale + static_cast<float>(placed.z) * position_scale;
}

Rgb fogged(Rgb texel, float depth) {
    const float kept = (fog_end - depth) / (fog_end - fog_start);
    auto channel = [kept](int texel_channel, int fog_channel) {
        return static_cast<int>(std::lround(texel_channel * kept + fog_channel * (1 - kept)));
    };
    return {channel(texel.red, fog_blue.red), channel(texel.green, fog_blue.green),
            channel(texel.blue, fog_blue.blue)};
}

std::string text(QRgb pixel) {
    return std::to_string(qRed(pixel)) + ", " + std::to_string(qGreen(pixel)) + ", " + std::to_string(qBlue(pixel));
}

bool close_to(QRgb pixel, Rgb expected) {
    constexpr int tolerance = 3;
    return std::abs(qRed(pixel) - expected.red) <= tolerance && std::abs(qGreen(pixel) - expected.green) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue) <= tolerance;
}

// The pixels a box of screen points covers: those whose centres lie inside.
PixelBox covered(const std::vector<ScreenPoint>& corners) {
    PixelBox box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const ScreenPoint& corner : corners) {
        box.left = std::min(box.left, static_cast<int>(std::ceil(corner.x)));
        box.top = std::min(box.top, static_cast<int>(std::ceil(corner.y)));
        box.right = std::max(box.right, static_cast<int>(std::ceil(corner.x)));
        box.bottom = std::max(box.bottom, static_cast<int>(std::ceil(corner.y)));
    }
    return box;
}

// The box of the pixels that are not black inside the window's rectangle.
PixelBox lit_box(const QImage& frame, const Window& window) {
    const int left = 320 + window.offset_x - half_width;
    const int top = 240 - half_height;
    const PixelBox rect{left, top, left + 2 * half_width, top + 2 * half_height};
    return coverage(frame, rect, [](QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel) > 8; }).box;
}

void expect_box_near(const PixelBox& actual, const PixelBox& expected) {
    EXPECT_LE(std::abs(actual.left - expected.left), 1) << actual.left << " for " << expected.left;
    EXPECT_LE(std::abs(actual.top - expected.top), 1) << actual.top << " for " << expected.top;
    EXPECT_LE(std::abs(actual.right - expected.right), 1) << actual.right << " for " << expected.right;
    EXPECT_LE(std::abs(actual.bottom - expected.bottom), 1) << actual.bottom << " for " << expected.bottom;
}

QuadFields square(int32_t centre_x, int32_t half, int32_t z, uint32_t first_u, uint32_t first_v, uint32_t palette) {
    QuadFields quad;
    quad.palette = palette;
    // Texel (first_u, first_v) at the top left, 32 texels across.
    const uint32_t last_u = first_u + 31;
    const uint32_t last_v = first_v + 31;
    quad.corners = {{{centre_x - half, half, z, first_u, first_v, 0},
                     {centre_x + half, half, z, last_u, first_v, 0},
                     {centre_x + half, -half, z, last_u, last_v, 0},
                     {centre_x - half, -half, z, first_u, last_v, 0}}};
    return quad;
}

// Palettes of the squares, each on cells of its own (two by two) of page 0.
constexpr uint32_t checker_palette = 5;
constexpr uint32_t plain_palette = 6;
constexpr uint32_t front_by_priority_palette = 7;
constexpr uint32_t front_by_depth_palette = 8;

class RenderedFrameTest : public WindowTest, public PolygonDeviceBus, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(display.init(480, 640, window.get(), -1, false, 32, 32, 60));
        write_roms();
        ASSERT_TRUE(quietly([&] { return init(false); }));
        write_windows();
        // Blue fog at full density.
        bus.write(register_base + 0x200, 255, 1);
        bus.write(fog_table_base + 0xC80, 255, 1);
    }

    template <class Call>
    static bool quietly(Call call) {
        testing::internal::CaptureStderr();
        const bool result = call();
        testing::internal::GetCapturedStderr();
        return result;
    }

    // 256-texel pages in the page's format, point-filtered.
    bool init(bool depth_bias) {
        return polygonizer->init(&display, 256, 0, 1, rr1_graphics_rom_set, GetParam(), false, depth_bias, true,
                                 false);
    }

    void write_roms() {
        PointRomImage image(table_size);
        image.set_model(model_base + checker_model,
                        {image.add_mesh({quad_data(square(0, square_half, 0, 0, 0, checker_palette))})});
        image.set_model(model_base + plain_model,
                        {image.add_mesh({quad_data(square(0, square_half, 0, 64, 0, plain_palette))})});
        // In front by its priority, behind by its depth; drawn first.
        QuadFields by_priority = square(-priority_offset, priority_half, far_square_depth, 0, 64, front_by_priority_palette);
        by_priority.depth_word = near_priority;
        by_priority.fog = false;
        QuadFields by_depth = square(priority_offset, priority_half, 0, 64, 64, front_by_depth_palette);
        by_depth.depth_word = far_priority;
        by_depth.fog = false;
        image.set_model(model_base + priority_model, {image.add_mesh({quad_data(by_priority), quad_data(by_depth)})});

        SyntheticGraphicsRoms roms(0x400, 1);
        roms.point_rom = image.words;
        roms.add_tile([](int, int) { return 0; });
        const uint16_t ones = roms.add_tile([](int, int) { return 1; });
        const uint16_t twos = roms.add_tile([](int, int) { return 2; });
        // The checker: 1 and 2 in turn; each other square shows 1.
        roms.cell(0, 0, 0).code = roms.cell(0, 1, 1).code = ones;
        roms.cell(0, 0, 1).code = roms.cell(0, 1, 0).code = twos;
        for (int row : {0, 1, 4, 5}) {
            for (int column : {4, 5}) roms.cell(0, row, column).code = ones;
        }
        for (int row : {4, 5}) {
            for (int column : {0, 1}) roms.cell(0, row, column).code = ones;
        }
        roms.put_into(set, rr1_graphics_rom_set, true);
        set.write_folder(folder.path());
        select_set(folder, set);  // a folder, not an archive

        // Through an identity gamma, so that palette colours reach the pages unchanged.
        GammaTable& gamma = gamma_table();
        for (std::size_t i = 0; i < gamma.size(); ++i) gamma[i] = static_cast<uint8_t>(i);
        palette_ram.set_color(checker_palette, 1, red.red, red.green, red.blue);
        palette_ram.set_color(checker_palette, 2, green.red, green.green, green.blue);
        palette_ram.set_color(plain_palette, 1, yellow.red, yellow.green, yellow.blue);
        palette_ram.set_color(front_by_priority_palette, 1, cyan.red, cyan.green, cyan.blue);
        palette_ram.set_color(front_by_depth_palette, 1, magenta.red, magenta.green, magenta.blue);
    }

    void write_windows() {
        for (const Window& w : {left_window, right_window}) {
            bus.write(polygon_base + window_blocks + w.index * window_block_size, 1, 4);  // cleared when selected
            window_word(w.index, 0x0A, 32767);                                           // no turn about x
            window_word(w.index, 0x12, 32767);                                           // nor y
            window_word(w.index, 0x16, w.rolled ? 32767 : 0);  // a quarter turn about z, or none
            window_word(w.index, 0x1A, w.rolled ? 0 : 32767);
            window_word(w.index, 0x3A, 90);
            window_word(w.index, 0x3E, half_width);
            window_word(w.index, 0x42, half_height);
            bus.write(polygon_base + window_blocks + w.index * window_block_size + 0x53, w.depth_slice, 1);
            window_word(w.index, 0x56, static_cast<uint16_t>(w.offset_x));
        }
    }

    static DisplayListEntryBytes window_entry(const Window& w) { return DisplayListEntryBytes(8, 0x8000).word(6, w.index); }
    static DisplayListEntryBytes model_entry(const Placement& p) {
        return DisplayListEntryBytes(16, p.model).long_word(4, p.x).long_word(8, p.y).long_word(0xC, p.z);
    }

    // One frame as the render step draws it: the palettes, then the list, into a cleared frame.
    QImage draw(DisplayListWriter& written) {
        written.end();
        request_frame();
        polygonizer->core.textures.refresh_palettes(palette_ram.bytes);
        context().clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer);
        quietly([&] {
            process_display_list(*polygon, *polygonizer);
            return true;
        });
        depth = context().read_depth();
        return context().read_frame();
    }

    float depth_at(const ScreenPoint& point) const {
        return depth.at(static_cast<std::size_t>(std::lround(point.y)) * 640 +
                        static_cast<std::size_t>(std::lround(point.x)));
    }

    static QRgb pixel_at(const QImage& frame, const ScreenPoint& point) {
        return frame.pixel(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
    }

    // The checker's quarters, from its top left in model space: where each lies in the window,
    // and that it shows its colour through the fog of its depth.
    void expect_checker(const QImage& frame, const Window& w, const Placement& placed) {
        struct Quarter {
            float x, y;
            Rgb texel;
        };
        constexpr float h = square_half / 2.0f;
        for (const Quarter& q : {Quarter{-h, h, red}, Quarter{h, h, green}, Quarter{-h, -h, green}, Quarter{h, -h, red}}) {
            const ScreenPoint at = screen_point(w, placed, q.x, q.y);
            const QRgb pixel = pixel_at(frame, at);
            const Rgb expected = fogged(q.texel, eye_depth(placed));
            EXPECT_TRUE(close_to(pixel, expected)) << "window " << w.index << " quarter at " << q.x << ", " << q.y
                                              << ": " << text(pixel);
            EXPECT_NEAR(depth_at(at), at.depth, 2e-6f) << "window " << w.index;
        }
    }

    static std::vector<ScreenPoint> corners(const Window& w, const Placement& placed, int32_t half) {
        const auto f = static_cast<float>(half);
        return {screen_point(w, placed, -f, f), screen_point(w, placed, f, f), screen_point(w, placed, f, -f),
                screen_point(w, placed, -f, -f)};
    }

    GlContext& context() { return static_cast<GlContext&>(*display.context); }

    GlGraphicsSystem system;
    DisplayContext display{system};
    std::unique_ptr<Polygonizer> polygonizer = Polygonizer::create();
    TemporaryFolder folder;
    SyntheticRomSet set{"roms/rr1"};
    SyntheticPaletteRam palette_ram;
    std::vector<float> depth;
};

TEST_P(RenderedFrameTest, TwoTexturedModelsInTwoWindowsWithFog) {
    // Left: the checker, and behind it, drawn after it, the yellow square further right. Right:
    // the checker again, further away, in the turned view.
    const Placement near_checker{checker_model, 0, 0, 100000};
    const Placement far_plain{plain_model, 30000, 0, 150000};
    const Placement turned_checker{checker_model, 20000, 0, 125000};
    DisplayListWriter written = list(bank0_list);
    written.add(window_entry(left_window)).add(model_entry(near_checker)).add(model_entry(far_plain));
    written.add(window_entry(right_window)).add(model_entry(turned_checker));
    const QImage frame = draw(written);

    expect_checker(frame, left_window, near_checker);
    expect_checker(frame, right_window, turned_checker);

    // The yellow square shows right of the checker; where they overlap the nearer checker hides
    // it, although it was drawn first.
    const ScreenPoint shown = screen_point(left_window, far_plain, 40000, 20000);
    EXPECT_TRUE(close_to(pixel_at(frame, shown), fogged(yellow, eye_depth(far_plain)))) << text(pixel_at(frame, shown));
    EXPECT_NEAR(depth_at(shown), shown.depth, 2e-6f);
    const ScreenPoint hidden = screen_point(left_window, far_plain, -30000, 20000);
    EXPECT_TRUE(close_to(pixel_at(frame, hidden), fogged(green, eye_depth(near_checker)))) << text(pixel_at(frame, hidden));
    EXPECT_LT(depth_at(hidden), shown.depth);

    // Nothing else is drawn in either window.
    std::vector<ScreenPoint> left_corners = corners(left_window, near_checker, square_half);
    for (const ScreenPoint& corner : corners(left_window, far_plain, square_half)) left_corners.push_back(corner);
    expect_box_near(lit_box(frame, left_window), covered(left_corners));
    expect_box_near(lit_box(frame, right_window), covered(corners(right_window, turned_checker, square_half)));
}

TEST_P(RenderedFrameTest, DepthBiasOrdersBatchesByTheirPriority) {
    // The model's first square has the nearer priority but lies further away than the second,
    // which is drawn after it. Without the bias the depths decide, with it the priorities.
    const Placement placed{priority_model, 0, 0, 100000};
    const float f = priority_half / 2.0f;
    for (bool bias : {false, true}) {
        SCOPED_TRACE(bias ? "with the bias" : "without the bias");
        ASSERT_TRUE(quietly([&] { return init(bias); }));
        DisplayListWriter written = list(bank0_list);
        written.add(window_entry(left_window)).add(model_entry(placed));
        const QImage frame = draw(written);
        const ScreenPoint first_only = screen_point(left_window, placed, -priority_offset - f, 0, far_square_depth);
        const ScreenPoint second_only = screen_point(left_window, placed, priority_offset + f, 0);
        const ScreenPoint both = screen_point(left_window, placed, 0, 0);
        EXPECT_TRUE(close_to(pixel_at(frame, first_only), cyan)) << text(pixel_at(frame, first_only));
        EXPECT_TRUE(close_to(pixel_at(frame, second_only), magenta)) << text(pixel_at(frame, second_only));
        EXPECT_TRUE(close_to(pixel_at(frame, both), bias ? cyan : magenta)) << text(pixel_at(frame, both));
    }
}

// R8G8B8, R5G6B5 and DXT1 pages: the squares' colours are exact in each.
INSTANTIATE_TEST_SUITE_P(PageFormats, RenderedFrameTest, testing::Values(0, 1, 2));

}  // namespace
