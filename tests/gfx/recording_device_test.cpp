#include "platform/gfx/recording_context.h"
#include "platform/gfx/recording_device.h"
#include "platform/gfx/recording_graphics_system.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(RecordingDevice, StartsAtTheDefaultsWithAFullFrameViewport) {
    RecordingDevice device(640, 480);
    for (const RenderStateDefault& entry : render_state_defaults) {
        EXPECT_EQ(device.get_render_state(entry.state), entry.value);
    }
    EXPECT_EQ(device.get_viewport(), (Viewport{0, 0, 640, 480, 0.0f, 1.0f}));
    EXPECT_EQ(device.state().transform(TransformState::world), Matrix::identity());
}

TEST(RecordingDevice, LogsEveryCallWithItsData) {
    RecordingDevice device;
    Matrix world = Matrix::identity();
    world.m[3][0] = 5.0f;
    device.set_render_state(RenderState::cull_mode, CullMode::clockwise);
    device.set_render_state(RenderState::fog_start, float_state(-100.0f));
    EXPECT_EQ(device.get_render_state(RenderState::fog_start), float_state(-100.0f));
    device.set_transform(TransformState::world, world);
    EXPECT_TRUE(device.begin_scene());
    EXPECT_TRUE(device.set_texture(0, nullptr));
    EXPECT_TRUE(device.end_scene());

    const auto& calls = device.calls();
    ASSERT_EQ(calls.size(), 7u);
    const auto& cull = std::get<RenderStateSet>(calls[0]);
    EXPECT_EQ(cull.state, RenderState::cull_mode);
    EXPECT_EQ(cull.value, 2u);
    EXPECT_EQ(std::get<RenderStateSet>(calls[1]).value, 0xC2C80000u);
    EXPECT_EQ(std::get<RenderStateGet>(calls[2]).state, RenderState::fog_start);
    EXPECT_EQ(std::get<TransformSet>(calls[3]).matrix, world);
    EXPECT_TRUE(std::holds_alternative<SceneBegin>(calls[4]));
    EXPECT_EQ(std::get<TextureSet>(calls[5]).texture, nullptr);
    EXPECT_TRUE(std::holds_alternative<SceneEnd>(calls[6]));
    device.clear_calls();
    EXPECT_TRUE(device.calls().empty());
}

TEST(RecordingDevice, KeepsTheVerticesAndIndicesOfADraw) {
    RecordingDevice device;
    const std::array<LitVertex, 3> triangle{{
        {1.0f, 2.0f, 3.0f, 0, 0x00FFFFFF, 0x00101010, 0.5f, 0.25f},
        {4.0f, 5.0f, 6.0f, 0, 0x00FFFFFF, 0, 0.0f, 0.0f},
        {7.0f, 8.0f, 9.0f, 0, 0x00FFFFFF, 0, 1.0f, 1.0f},
    }};
    const std::array<uint16_t, 3> indices{2, 1, 0};
    EXPECT_TRUE(device.draw_indexed_primitive(PrimitiveType::triangle_list, triangle, indices));
    EXPECT_TRUE(device.draw_primitive(PrimitiveType::triangle_fan, triangle));

    const auto draws = device.calls_of<DrawCall>();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].type, PrimitiveType::triangle_list);
    EXPECT_EQ(draws[0].format, VertexFormat::lit);
    const auto vertices = draws[0].vertices<LitVertex>();
    EXPECT_EQ(std::vector<LitVertex>(triangle.begin(), triangle.end()), vertices);
    EXPECT_TRUE(draws[0].vertices<TransformedVertex>().empty());
    ASSERT_TRUE(draws[0].indices.has_value());
    EXPECT_EQ(*draws[0].indices, (std::vector<uint16_t>{2, 1, 0}));
    EXPECT_FALSE(draws[1].indices.has_value());
}

TEST(RecordingDevice, RefusesIndicesPastTheVertices) {
    RecordingDevice device;
    const std::array<LitVertex, 3> triangle{};
    EXPECT_FALSE(device.draw_indexed_primitive(PrimitiveType::triangle_list, triangle, std::array<uint16_t, 3>{0, 1, 3}));
    EXPECT_EQ(device.calls_of<DrawCall>().size(), 1u);
}

struct ViewportCase {
    Viewport viewport;
    bool fits;
};

constexpr ViewportCase viewport_cases[] = {
    {{0, 0, 640, 480, 0.0f, 1.0f}, true},
    {{162, 122, 316, 236, 0.251f, 0.376f}, true},
    {{0, 0, 0, 0, 0.0f, 0.0f}, true},
    {{640, 480, 0, 0, 0.5f, 0.5f}, true},
    {{1, 0, 640, 480, 0.0f, 1.0f}, false},
    {{0, 1, 640, 480, 0.0f, 1.0f}, false},
    {{641, 0, 0, 10, 0.0f, 1.0f}, false},
    // A width that would wrap the sum round to a small number.
    {{16, 0, 0xFFFFFFF8u, 10, 0.0f, 1.0f}, false},
};

TEST(RecordingDevice, KeepsAViewportExactlyWhenItFitsTheFrame) {
    for (const ViewportCase& entry : viewport_cases) {
        RecordingDevice device(640, 480);
        const Viewport before = device.get_viewport();
        EXPECT_EQ(device.set_viewport(entry.viewport), entry.fits) << entry.viewport.x << " " << entry.viewport.width;
        EXPECT_EQ(device.get_viewport(), entry.fits ? entry.viewport : before);
    }
}

TEST(RecordingDevice, SceneMustBeginBeforeItEnds) {
    RecordingDevice device;
    EXPECT_FALSE(device.end_scene());
    EXPECT_TRUE(device.begin_scene());
    EXPECT_FALSE(device.begin_scene());
    EXPECT_TRUE(device.end_scene());
}

TEST(RecordingDevice, HasEightTextureStages) {
    RecordingDevice device;
    EXPECT_TRUE(device.set_texture(7, nullptr));
    EXPECT_FALSE(device.set_texture(8, nullptr));
}

TEST(RecordingDevice, ReportsItsDeviceType) {
    RecordingDevice device(640, 480, DeviceType::hardware);
    DeviceCaps caps;
    EXPECT_TRUE(device.get_caps(caps));
    EXPECT_EQ(caps.device_type, DeviceType::hardware);
}

TEST(RecordingContext, LogsClearsAndPresents) {
    RecordingContext context;
    EXPECT_TRUE(context.clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
    EXPECT_FALSE(context.clear(GraphicsContext::clear_stencil));
    EXPECT_TRUE(context.update_frame(GraphicsContext::update_no_vsync));
    EXPECT_TRUE(context.restore_surfaces());
    using Call = RecordingContext::Call;
    using Operation = RecordingContext::Operation;
    EXPECT_EQ(context.calls(), (std::vector<Call>{{Operation::clear, 3},
                                                  {Operation::clear, 4},
                                                  {Operation::update_frame, 1},
                                                  {Operation::restore_surfaces, 0}}));
    EXPECT_EQ(context.device(), &context.recording_device());
}

TEST(RecordingGraphicsSystem, FailsTheCreationsItIsToldTo) {
    RecordingGraphicsSystem system;
    system.failing_creations = 1;
    ContextRequest request;
    request.width = 320;
    request.height = 240;
    EXPECT_EQ(system.create_context(request), nullptr);
    auto context = system.create_context(request);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context.get(), system.last_context);
    EXPECT_EQ(system.last_context->recording_device().get_viewport().width, 320u);
    EXPECT_EQ(system.requests.size(), 2u);
}

}  // namespace
