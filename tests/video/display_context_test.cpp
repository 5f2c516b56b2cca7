/*
 * Drives a DisplayContext against a recording graphics system instead of a real one. Tests set
 * failures or a device type on the system, call init, then read back the creation requests, the
 * captured stderr text and the calls logged by the last context's device. Tests of the effects
 * clear that log after init, so what they check comes from one effect alone. Fades and interlace
 * lines share one set of multiplying states, checked by a common helper, while filled rectangles
 * leave blending and depth alone.
 */
#include "video/display_context.h"

#include "platform/gfx/recording_context.h"
#include "platform/gfx/recording_graphics_system.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Stands for "let the library choose" in the retry's refresh rate as well as in its two bit
// depths.
constexpr int default_bits = ContextRequest::library_default;

// GoogleTest builds a new fixture for each test, so failure counts and stored requests never carry
// over from one test to the next.
class DisplayContextTest : public testing::Test {
protected:
    // Height comes before width, as in DisplayContext::init. The fixed arguments ask for a window
    // with 32 colour bits, 32 depth bits and 60 Hz.
    bool init(int height = 480, int width = 640) {
        return display.init(height, width, nullptr, -1, false, 32, 32, 60);
    }

    // Captures the debug output of one init.
    std::string init_output() {
        // The return value is the captured text, so init's own result goes to init_result. A
        // capture has to end before the next one starts, because GoogleTest allows one stderr
        // capture at a time.
        testing::internal::CaptureStderr();
        init_result = init();
        return testing::internal::GetCapturedStderr();
    }

    // Looks up the last context on each call instead of keeping a reference, since another init
    // can replace it. Call it only after an init that made a context.
    RecordingDevice& recorder() { return system.last_context->recording_device(); }

    // Must stay declared above display: members are constructed in order of declaration, and
    // display is constructed from it.
    RecordingGraphicsSystem system;
    DisplayContext display{system};
    // Written only by init_output; tests that call init directly check its return value.
    bool init_result = false;
};

TEST_F(DisplayContextTest, StartsEmpty) {
    EXPECT_EQ(display.context, nullptr);
    EXPECT_EQ(display.device, nullptr);
    EXPECT_EQ(display.window, nullptr);
    EXPECT_EQ(display.width, 0);
    EXPECT_EQ(display.height, 0);
    EXPECT_FALSE(display.fullscreen || display.hardware || display.tnl || display.d3dx_initialized || display.ready);
}

TEST_F(DisplayContextTest, InitMakesAReadyDisplayAndClearsItsTarget) {
    ASSERT_TRUE(init());
    EXPECT_TRUE(display.ready);
    EXPECT_TRUE(display.d3dx_initialized);
    EXPECT_EQ(display.width, 640);
    EXPECT_EQ(display.height, 480);
    ASSERT_NE(display.context, nullptr);
    // The display's device is the one its context owns, so it has to be dropped together with the
    // context.
    EXPECT_EQ(display.device, display.context->device());
    ASSERT_EQ(system.requests.size(), 1u);
    const ContextRequest& request = system.requests[0];
    EXPECT_EQ(request.device_index, -1);
    EXPECT_FALSE(request.fullscreen);
    EXPECT_EQ(request.color_bits, 32);
    EXPECT_EQ(request.depth_bits, 32);
    EXPECT_EQ(request.refresh_rate, 60);
    using Call = RecordingContext::Call;
    // The whole list is compared, so init must make exactly one recorded context call: a clear of
    // the target with no other flag.
    EXPECT_EQ(system.last_context->calls(),
              (std::vector<Call>{{RecordingContext::Operation::clear, GraphicsContext::clear_target}}));
}

// With unequal sizes, swapped arguments show up: the 300 passed first must end as the height both
// in the display and in the request.
TEST_F(DisplayContextTest, TakesTheHeightBeforeTheWidth) {
    ASSERT_TRUE(init(300, 400));
    EXPECT_EQ(display.width, 400);
    EXPECT_EQ(display.height, 300);
    EXPECT_EQ(system.requests[0].width, 400);
    EXPECT_EQ(system.requests[0].height, 300);
}

TEST_F(DisplayContextTest, KeepsTheFullScreenFlag) {
    ASSERT_TRUE(display.init(480, 640, nullptr, -1, true, 32, 32, 60));
    EXPECT_TRUE(display.fullscreen);
    EXPECT_TRUE(system.requests[0].fullscreen);
}

struct KindCase {
    DeviceType type;
    const char* text;
    bool hardware;
    bool tnl;
};

// Both hardware types set the hardware flag, but only hardware_tnl sets tnl. The texts are
// compared whole, so the line break belongs to them.
constexpr KindCase kind_cases[] = {
    {DeviceType::hardware, "HAL Device\n", true, false},
    {DeviceType::hardware_tnl, "TnL Device!!\n", true, true},
    {DeviceType::software, "HEL Device?!\n", false, false},
};

// The same display is initialised three times with no shutdown between, so each init must
// overwrite the flags of the one before. The software case comes last, right after a case that set
// both.
TEST_F(DisplayContextTest, NamesTheDeviceKind) {
    for (const KindCase& entry : kind_cases) {
        system.device_type = entry.type;
        EXPECT_EQ(init_output(), entry.text);
        EXPECT_TRUE(init_result);
        EXPECT_EQ(display.caps.device_type, entry.type);
        EXPECT_EQ(display.hardware, entry.hardware) << entry.text;
        EXPECT_EQ(display.tnl, entry.tnl) << entry.text;
    }
}

// One failing creation uses up the first request and the second succeeds, so the retry message is
// followed by the line naming the device.
TEST_F(DisplayContextTest, RetriesOnceWithTheLibraryDefaults) {
    system.failing_creations = 1;
    EXPECT_EQ(init_output(), "D3D Initialize failed. retry.\nTnL Device!!\n");
    EXPECT_TRUE(init_result);
    EXPECT_TRUE(display.ready);
    ASSERT_EQ(system.requests.size(), 2u);
    const ContextRequest& retry = system.requests[1];
    // The retry drops the requested 32, 32 and 60 but keeps the device index, the size and the
    // window mode.
    EXPECT_EQ(retry.color_bits, default_bits);
    EXPECT_EQ(retry.depth_bits, default_bits);
    EXPECT_EQ(retry.refresh_rate, default_bits);
    EXPECT_EQ(retry.device_index, -1);
    EXPECT_EQ(retry.width, 640);
    EXPECT_EQ(retry.height, 480);
    EXPECT_FALSE(retry.fullscreen);
}

// With both attempts failing, the output ends at the retry message: no device is named and no
// third request is made.
TEST_F(DisplayContextTest, GivesUpWhenTheRetryFailsToo) {
    system.failing_creations = 2;
    EXPECT_EQ(init_output(), "D3D Initialize failed. retry.\n");
    EXPECT_FALSE(init_result);
    EXPECT_FALSE(display.ready);
    EXPECT_EQ(display.context, nullptr);
    EXPECT_EQ(display.device, nullptr);
    // The library is initialised before a context is requested, so this flag stays set even though
    // the display is not ready.
    EXPECT_TRUE(display.d3dx_initialized);
    EXPECT_EQ(system.requests.size(), 2u);
}

TEST_F(DisplayContextTest, FailsWhenTheLibraryDoesNotInitialise) {
    system.initialize_result = false;
    EXPECT_FALSE(init());
    EXPECT_FALSE(display.ready);
    EXPECT_FALSE(display.d3dx_initialized);
    // A failed library initialisation ends init at once: not even a first request is made, so
    // there is no retry either.
    EXPECT_TRUE(system.requests.empty());
}

TEST_F(DisplayContextTest, ShutdownReleasesAndUninitialisesOnce) {
    ASSERT_TRUE(init());
    display.shutdown();
    EXPECT_FALSE(display.ready);
    EXPECT_EQ(display.context, nullptr);
    EXPECT_EQ(display.device, nullptr);
    EXPECT_FALSE(display.d3dx_initialized);
    EXPECT_EQ(system.uninitialize_calls, 1);
    // Shutdown may be repeated: the second call finds nothing left to undo and the count stays at
    // 1.
    display.shutdown();
    EXPECT_EQ(system.uninitialize_calls, 1);
}

TEST_F(DisplayContextTest, InitAgainAfterShutdownIsReady) {
    ASSERT_TRUE(init());
    display.shutdown();
    ASSERT_TRUE(init());
    EXPECT_TRUE(display.ready);
    EXPECT_EQ(display.device, display.context->device());
}

TEST_F(DisplayContextTest, FailedInitAfterAReadyOneIsNotReady) {
    ASSERT_TRUE(init());
    // Two failures are needed, as a single one would be made good by the retry. The ready flag and
    // device pointer of the earlier init must not survive, or callers would draw on a device that
    // is no longer the display's.
    system.failing_creations = 2;
    EXPECT_FALSE(init());
    EXPECT_FALSE(display.ready);
    EXPECT_EQ(display.device, nullptr);
}

TEST(DisplayContextLifetime, DestructorDoesNotUninitialise) {
    RecordingGraphicsSystem system;
    {
        // The inner scope ends the display's life while the system still exists, so the count can
        // be read afterwards. Uninitialising the library takes an explicit shutdown.
        DisplayContext display(system);
        ASSERT_TRUE(display.init(480, 640, nullptr, -1, false, 32, 32, 60));
    }
    EXPECT_EQ(system.uninitialize_calls, 0);
}

// Without an init the device is null, so each effect has to return before using it; a call through
// the null pointer would crash the test.
TEST_F(DisplayContextTest, EffectsWithoutADeviceDrawNothing) {
    display.fade(0.5f, 0.5f, 0.5f);
    display.fill_rect(1, 1, 1, 0, 0, 10, 10, 0.5f);
    display.fake_interlace(128, true);
    EXPECT_EQ(display.device, nullptr);
}

// The value each state was last set to in a list of calls, if it was.
std::optional<uint32_t> last_set(const std::vector<RenderStateSet>& sets, RenderState state) {
    // Later sets replace earlier ones, so this ends as the value in force after the last call.
    // Empty means the state was not set at all, which differs from being set to 0.
    std::optional<uint32_t> value;
    for (const RenderStateSet& set : sets) {
        if (set.state == state) value = set.value;
    }
    return value;
}

// A source factor of destination colour with a destination factor of zero gives source times
// destination: a drawn channel of 128 over a pixel's 200 leaves about 100. The log must have been
// cleared before the effect, since exactly one texture call is expected.
void expect_multiply_states(const RecordingDevice& device) {
    const auto sets = device.calls_of<RenderStateSet>();
    EXPECT_EQ(last_set(sets, RenderState::lighting), 0u);
    EXPECT_EQ(last_set(sets, RenderState::cull_mode), static_cast<uint32_t>(CullMode::none));
    EXPECT_EQ(last_set(sets, RenderState::alpha_blend_enable), 1u);
    EXPECT_EQ(last_set(sets, RenderState::source_blend), static_cast<uint32_t>(BlendFactor::destination_color));
    EXPECT_EQ(last_set(sets, RenderState::destination_blend), static_cast<uint32_t>(BlendFactor::zero));
    EXPECT_EQ(last_set(sets, RenderState::z_enable), 0u);
    const auto textures = device.calls_of<TextureSet>();
    // ASSERT leaves only this helper, not the calling test; it guards the indexing below.
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].stage, 0u);
    EXPECT_EQ(textures[0].texture, nullptr);
}

TEST_F(DisplayContextTest, FadeMultipliesTheWholeAreaByItsColour) {
    ASSERT_TRUE(init());
    recorder().clear_calls();
    display.fade(0.5f, 0.5f, 0.5f);
    expect_multiply_states(recorder());
    const auto draws = recorder().calls_of<DrawCall>();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, PrimitiveType::triangle_fan);
    EXPECT_FALSE(draws[0].indices.has_value());
    // 0.5 x 255 = 127.5 is cut to 127, or 0x7F, in each channel. Alpha is full although fade takes
    // none.
    const uint32_t color = 0xFF7F7F7F;
    EXPECT_EQ(draws[0].vertices<TransformedVertex>(), (std::vector<TransformedVertex>{
                                                          {0.0f, 0.0f, 0.0f, 1.0f, color, 0, 0.0f, 0.0f},
                                                          {640.0f, 0.0f, 0.0f, 1.0f, color, 0, 0.0f, 0.0f},
                                                          {640.0f, 480.0f, 0.0f, 1.0f, color, 0, 0.0f, 0.0f},
                                                          {0.0f, 480.0f, 0.0f, 1.0f, color, 0, 0.0f, 0.0f},
                                                      }));
}

TEST_F(DisplayContextTest, FillRectDrawsAtItsDepthAndLeavesBlendingAndDepthStates) {
    ASSERT_TRUE(init());
    recorder().clear_calls();
    // The arguments after the colour are a position and a size, not two corners: 160 + 320 = 480
    // and 120 + 240 = 360 give the far corner.
    display.fill_rect(1.0f, 0.5f, 0.0f, 160.0f, 120.0f, 320.0f, 240.0f, 0.376f);
    const auto sets = recorder().calls_of<RenderStateSet>();
    EXPECT_EQ(last_set(sets, RenderState::lighting), 0u);
    EXPECT_EQ(last_set(sets, RenderState::cull_mode), static_cast<uint32_t>(CullMode::none));
    for (RenderState untouched : {RenderState::alpha_blend_enable, RenderState::source_blend,
                                  RenderState::destination_blend, RenderState::z_enable, RenderState::z_write_enable}) {
        // The fill must not set these at all, so it is drawn under whatever blending and depth
        // testing the caller has chosen.
        EXPECT_FALSE(last_set(sets, untouched).has_value()) << state_index(untouched);
    }
    EXPECT_EQ(recorder().calls_of<TextureSet>().size(), 1u);
    const auto draws = recorder().calls_of<DrawCall>();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, PrimitiveType::triangle_fan);
    // Red 1.0 gives 0xFF, green 0.5 is cut to 0x7F and blue 0.0 gives 0x00.
    const uint32_t color = 0xFFFF7F00;
    EXPECT_EQ(draws[0].vertices<TransformedVertex>(), (std::vector<TransformedVertex>{
                                                          {160.0f, 120.0f, 0.376f, 1.0f, color, 0, 0.0f, 0.0f},
                                                          {480.0f, 120.0f, 0.376f, 1.0f, color, 0, 0.0f, 0.0f},
                                                          {480.0f, 360.0f, 0.376f, 1.0f, color, 0, 0.0f, 0.0f},
                                                          {160.0f, 360.0f, 0.376f, 1.0f, color, 0, 0.0f, 0.0f},
                                                      }));
}

TEST_F(DisplayContextTest, FakeInterlaceDrawsOneLinePerOtherRow) {
    ASSERT_TRUE(init());
    for (bool odd : {true, false}) {
        recorder().clear_calls();
        display.fake_interlace(128, odd);
        expect_multiply_states(recorder());
        const auto draws = recorder().calls_of<DrawCall>();
        // One draw per line: 480 rows halved are 240. The odd pass covers rows 1 to 479 and the
        // even pass rows 0 to 478.
        ASSERT_EQ(draws.size(), 240u);
        for (std::size_t i = 0; i < draws.size(); ++i) {
            const auto row = static_cast<float>(2 * i + (odd ? 1 : 0));
            EXPECT_EQ(draws[i].type, PrimitiveType::line_list);
            EXPECT_EQ(draws[i].vertices<TransformedVertex>(), (std::vector<TransformedVertex>{
                                                                  {0.0f, row, 0.0f, 1.0f, 0xFF808080, 0, 0.0f, 0.0f},
                                                                  {640.0f, row, 0.0f, 1.0f, 0xFF808080, 0, 0.0f, 0.0f},
                                                              }))
                << i;
        }
    }
}

// Each case runs both as a fade with r, g, b and as an interlace with level, and both must agree
// on drawn. For instance 0.999 x 255 = 254.7 is cut to 254, which still darkens pixels.
struct PassCase {
    const char* name;
    float r, g, b;  // the fade's colour
    int level;      // the interlace level
    bool drawn;
};

// Only a multiplication by 255 in every channel changes no pixel; a channel that spills past
// 255 into the next is not white.
constexpr PassCase pass_cases[] = {
    {"white", 1.0f, 1.0f, 1.0f, 255, false},
    {"one channel below white", 1.0f, 0.999f, 1.0f, 254, true},
    {"spilling past white", 2.0f, 1.0f, 1.0f, 256, true},
    {"black", 0.0f, 0.0f, 0.0f, 0, true},
};

TEST_F(DisplayContextTest, PassesThatChangeNoPixelSetTheirStatesButDrawNothing) {
    ASSERT_TRUE(init());
    for (const PassCase& entry : pass_cases) {
        for (bool fade : {true, false}) {
            recorder().clear_calls();
            if (fade) {
                display.fade(entry.r, entry.g, entry.b);
            } else {
                display.fake_interlace(entry.level, true);
            }
            SCOPED_TRACE(std::string(entry.name) + (fade ? " fade" : " interlace"));
            // Checked for skipped passes too: later drawing finds the same states whether or not
            // the pass drew anything.
            expect_multiply_states(recorder());
            EXPECT_EQ(recorder().calls_of<DrawCall>().empty(), !entry.drawn);
        }
    }
}

// The 1 carried out of the red channel lands in alpha, where the full 0xFF hides it. Red and green
// are left at 1 and blue at 0, so the lines come out almost black, not white.
TEST_F(DisplayContextTest, FakeInterlaceLevelSpillsLikeTheEffectColour) {
    ASSERT_TRUE(init());
    recorder().clear_calls();
    display.fake_interlace(256, false);
    const auto draws = recorder().calls_of<DrawCall>();
    ASSERT_FALSE(draws.empty());
    // 256 x 0x010101 = 0x01010100.
    EXPECT_EQ(draws[0].vertices<TransformedVertex>()[0].diffuse, 0xFF010100u);
}

}  // namespace
