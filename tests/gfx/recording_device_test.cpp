/*
 * Tests a graphics device, context and system that record what is asked of them. The device keeps
 * current state, such as render states, texture stages and the viewport, and also appends typed
 * entries to a log, which calls() returns in order and calls_of() filters by type. The context
 * logs its own operations with their flags and exposes its recording device. The system hands out
 * such contexts, remembers the requests and can be told to fail. A refused call may still be
 * logged, so success has to be read from the return value.
 */
#include "platform/gfx/memory_texture.h"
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
    // Reads are logged as well, so this check itself becomes entry 2 and brings the total below to
    // seven.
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
    // The log holds the float's raw bits: -100 is -1.5625 * 2^6, so the sign bit is 1, the
    // exponent field 127 + 6 = 133 and the fraction 0x480000.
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
    // Reversed order, so that indices replaced by a plain 0, 1, 2 count would be noticed.
    const std::array<uint16_t, 3> indices{2, 1, 0};
    EXPECT_TRUE(device.draw_indexed_primitive(PrimitiveType::triangle_list, triangle, indices));
    EXPECT_TRUE(device.draw_primitive(PrimitiveType::triangle_fan, triangle));

    const auto draws = device.calls_of<DrawCall>();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].type, PrimitiveType::triangle_list);
    EXPECT_EQ(draws[0].format, VertexFormat::lit);
    const auto vertices = draws[0].vertices<LitVertex>();
    EXPECT_EQ(std::vector<LitVertex>(triangle.begin(), triangle.end()), vertices);
    // Vertices come back only as the type they were drawn with. Asking for another type gives an
    // empty list, not reinterpreted bytes.
    EXPECT_TRUE(draws[0].vertices<TransformedVertex>().empty());
    ASSERT_TRUE(draws[0].indices.has_value());
    EXPECT_EQ(*draws[0].indices, (std::vector<uint16_t>{2, 1, 0}));
    // A draw without indices leaves the optional unset, which keeps it distinct from an indexed
    // draw with an empty list.
    EXPECT_FALSE(draws[1].indices.has_value());
}

TEST(RecordingDevice, RefusesIndicesPastTheVertices) {
    RecordingDevice device;
    const std::array<LitVertex, 3> triangle{};
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range. The draw is refused
    // but still logged, as the count of 1 below shows.
    EXPECT_FALSE(device.draw_indexed_primitive(PrimitiveType::triangle_list, triangle, std::array<uint16_t, 3>{0, 1, 3}));
    EXPECT_EQ(device.calls_of<DrawCall>().size(), 1u);
}

// A viewport and whether a frame of 640 x 480 can hold it.
struct ViewportCase {
    Viewport viewport;
    bool fits;
};

// Edges may touch the frame's border: x = 640 with width 0 fits, since 640 + 0 is not above 640,
// while 1 + 640 = 641 is too far. An x of 641 fails even with width 0. In the last row 16 +
// 0xFFFFFFF8 wraps to 8 in 32 bits, which a plain test of x + width against 640 would accept.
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
        // A new device for each case, so that an accepted viewport does not become the starting
        // point of the next case.
        RecordingDevice device(640, 480);
        const Viewport before = device.get_viewport();
        EXPECT_EQ(device.set_viewport(entry.viewport), entry.fits) << entry.viewport.x << " " << entry.viewport.width;
        // A refused viewport changes nothing: the previous one stays in force whole, without being
        // clipped to the frame.
        EXPECT_EQ(device.get_viewport(), entry.fits ? entry.viewport : before);
    }
}

TEST(RecordingDevice, SceneMustBeginBeforeItEnds) {
    RecordingDevice device;
    EXPECT_FALSE(device.end_scene());
    EXPECT_TRUE(device.begin_scene());
    // Scenes do not nest. The refused second begin leaves the first scene open, so the end that
    // follows still succeeds.
    EXPECT_FALSE(device.begin_scene());
    EXPECT_TRUE(device.end_scene());
}

TEST(RecordingDevice, HasEightTextureStages) {
    RecordingDevice device;
    EXPECT_TRUE(device.set_texture(7, nullptr));
    // Stages are numbered 0 to 7, so 8 is the first one out of range, even for a null texture.
    EXPECT_FALSE(device.set_texture(8, nullptr));
}

TEST(RecordingDevice, ReportsItsDeviceType) {
    RecordingDevice device(640, 480, DeviceType::hardware);
    DeviceCaps caps;
    EXPECT_TRUE(device.get_caps(caps));
    EXPECT_EQ(caps.device_type, DeviceType::hardware);
}

// One row per stage state, with a separate value for stage 0 because its operations differ: stage
// 0 starts with texturing on, while the later stages start disabled. The arguments and filters are
// the same on all stages.
struct StageDefault {
    TextureStageState state;
    uint32_t stage_0;
    uint32_t later_stages;
};

// Lets one table hold codes from several enumeration types: the parameter takes any of them, and
// the cast gives the number that the device reports.
constexpr uint32_t value(auto enumerator) { return static_cast<uint32_t>(enumerator); }

// Direct3D 7's texture stage states on a new device.
constexpr StageDefault stage_defaults[] = {
    {TextureStageState::color_op, value(TextureOp::modulate), value(TextureOp::disable)},
    {TextureStageState::color_arg1, value(TextureArgument::texture), value(TextureArgument::texture)},
    {TextureStageState::color_arg2, value(TextureArgument::current), value(TextureArgument::current)},
    {TextureStageState::alpha_op, value(TextureOp::select_arg1), value(TextureOp::disable)},
    {TextureStageState::alpha_arg1, value(TextureArgument::texture), value(TextureArgument::texture)},
    {TextureStageState::alpha_arg2, value(TextureArgument::current), value(TextureArgument::current)},
    {TextureStageState::min_filter, value(TextureFilter::point), value(TextureFilter::point)},
    {TextureStageState::mag_filter, value(TextureFilter::point), value(TextureFilter::point)},
};

TEST(RecordingDevice, TextureStagesStartAtDirect3D7Defaults) {
    RecordingDevice device;
    for (const StageDefault& entry : stage_defaults) {
        EXPECT_EQ(device.get_texture_stage_state(0, entry.state), entry.stage_0) << stage_state_index(entry.state);
        // Stage 0 was checked above; the stages from 1 up share one expected value.
        for (uint32_t stage = 1; stage < GraphicsDevice::texture_stages; ++stage) {
            EXPECT_EQ(device.get_texture_stage_state(stage, entry.state), entry.later_stages)
                << stage << " " << stage_state_index(entry.state);
        }
        // Reading a stage past the end gives 0 rather than an error, whichever state is asked for.
        EXPECT_EQ(device.get_texture_stage_state(GraphicsDevice::texture_stages, entry.state), 0u);
    }
}

TEST(RecordingDevice, KeepsAndLogsTextureStageStates) {
    RecordingDevice device;
    device.set_texture_stage_state(0, TextureStageState::color_op, TextureOp::select_arg2);
    device.set_texture_stage_state(7, TextureStageState::mag_filter, TextureFilter::linear);
    // Stage 8 does not exist. The value is not kept, as the read of 0 below shows, yet the attempt
    // is logged as the third entry.
    device.set_texture_stage_state(8, TextureStageState::min_filter, TextureFilter::linear);
    EXPECT_EQ(device.get_texture_stage_state(0, TextureStageState::color_op), value(TextureOp::select_arg2));
    EXPECT_EQ(device.state().stage_state(7, TextureStageState::mag_filter), value(TextureFilter::linear));
    EXPECT_EQ(device.get_texture_stage_state(8, TextureStageState::min_filter), 0u);
    const auto sets = device.calls_of<TextureStageStateSet>();
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[1].stage, 7u);
    EXPECT_EQ(sets[1].state, TextureStageState::mag_filter);
    EXPECT_EQ(sets[1].value, value(TextureFilter::linear));
    EXPECT_EQ(sets[2].stage, 8u);
}

TEST(RecordingDevice, StageZeroTextureIsKept) {
    RecordingDevice device;
    const auto texture = MemoryTexture::create(4, 4, TextureFormat::a8r8g8b8);
    EXPECT_TRUE(device.set_texture(0, texture.get()));
    // Setting stage 1 afterwards shows that the state's texture follows stage 0 and is not
    // overwritten by a later stage.
    EXPECT_TRUE(device.set_texture(1, nullptr));
    EXPECT_EQ(device.state().texture, texture.get());
    EXPECT_EQ(device.calls_of<TextureSet>().at(0).texture, texture.get());
}

TEST(RecordingDevice, MakesMemoryTexturesUntilTexturesAreRefused) {
    RecordingDevice device;
    auto texture = device.create_texture(64, 32, TextureFormat::r5g6b5, true);
    ASSERT_NE(texture, nullptr);
    // The cast shows which kind of texture the device made and gives access to its format and
    // texels.
    const auto* in_memory = dynamic_cast<const MemoryTexture*>(texture.get());
    ASSERT_NE(in_memory, nullptr);
    EXPECT_EQ(in_memory->format(), TextureFormat::r5g6b5);
    // Two bytes a texel give 64 * 32 * 2 = 4096. The buffer has room for the top level only,
    // although mipmaps were asked for; the wish survives in the log entry.
    EXPECT_EQ(in_memory->texels().size(), 64u * 32 * 2);

    // From here on creation returns null, but the request is still logged, so there are two
    // entries below.
    device.refuse_textures();
    EXPECT_EQ(device.create_texture(64, 32, TextureFormat::r5g6b5, false), nullptr);
    const auto creates = device.calls_of<TextureCreate>();
    ASSERT_EQ(creates.size(), 2u);
    EXPECT_EQ(creates[0].width, 64u);
    EXPECT_EQ(creates[0].height, 32u);
    EXPECT_EQ(creates[0].format, TextureFormat::r5g6b5);
    EXPECT_TRUE(creates[0].mipmap);
    EXPECT_FALSE(creates[1].mipmap);
}

TEST(RecordingContext, LogsClearsAndPresents) {
    RecordingContext context;
    EXPECT_TRUE(context.clear(GraphicsContext::clear_target | GraphicsContext::clear_zbuffer));
    // A stencil clear reports failure and is logged all the same.
    EXPECT_FALSE(context.clear(GraphicsContext::clear_stencil));
    EXPECT_TRUE(context.update_frame(GraphicsContext::update_no_vsync));
    EXPECT_TRUE(context.restore_surfaces());
    using Call = RecordingContext::Call;
    using Operation = RecordingContext::Operation;
    // The number in each entry is the flags argument: target and z-buffer together make 3, the
    // stencil flag is 4, and restore_surfaces, which takes no flags, logs 0.
    EXPECT_EQ(context.calls(), (std::vector<Call>{{Operation::clear, 3},
                                                  {Operation::clear, 4},
                                                  {Operation::update_frame, 1},
                                                  {Operation::restore_surfaces, 0}}));
    EXPECT_EQ(context.device(), &context.recording_device());
}

TEST(RecordingGraphicsSystem, FailsTheCreationsItIsToldTo) {
    RecordingGraphicsSystem system;
    // The number of creations to fail, counted from the next one: the first call below returns
    // null and the second succeeds.
    system.failing_creations = 1;
    ContextRequest request;
    request.width = 320;
    request.height = 240;
    EXPECT_EQ(system.create_context(request), nullptr);
    auto context = system.create_context(request);
    ASSERT_NE(context, nullptr);
    // last_context is a raw pointer to the context held here, so it may be used only while that
    // context is alive.
    EXPECT_EQ(context.get(), system.last_context);
    // The requested size reaches the device, whose first viewport covers the whole frame.
    EXPECT_EQ(system.last_context->recording_device().get_viewport().width, 320u);
    // The failed creation counts as a request too.
    EXPECT_EQ(system.requests.size(), 2u);
}

}  // namespace
