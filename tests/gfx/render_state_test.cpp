/*
 * Holds the render-state table and its enumerations to fixed numbers: the default of each state,
 * the codes of selected enumerators, and the bit patterns that carry floats in 32-bit state
 * values. The expected numbers are written out as literals, so a changed default or renumbered
 * enumerator fails here.
 */
#include "platform/gfx/render_state.h"

#include <gtest/gtest.h>

namespace {

struct DefaultCase {
    RenderState state;
    uint32_t value;
};

// Direct3D 7's documented defaults for a device with a depth buffer.
constexpr DefaultCase documented_defaults[] = {
    {RenderState::z_enable, 1},
    {RenderState::z_write_enable, 1},
    {RenderState::z_function, 4},  // less-equal
    {RenderState::alpha_test_enable, 0},
    {RenderState::source_blend, 2},       // one
    {RenderState::destination_blend, 1},  // zero
    {RenderState::cull_mode, 3},          // counter-clockwise
    {RenderState::alpha_blend_enable, 0},
    {RenderState::fog_enable, 0},
    {RenderState::specular_enable, 0},
    {RenderState::fog_color, 0},
    {RenderState::fog_start, 0x00000000},  // 0.0f
    {RenderState::fog_end, 0x3F800000},    // 1.0f
    {RenderState::color_key_enable, 0},
    {RenderState::lighting, 1},
    {RenderState::fog_vertex_mode, 0},  // none
};

TEST(RenderStateDefaults, AreDirect3DSevenDefaults) {
    // A new state that raises render_state_count fails here until it gets a row above.
    ASSERT_EQ(std::size(documented_defaults), render_state_count);
    for (const DefaultCase& expected : documented_defaults) {
        // The table is read by state_index, so its entries must stand in that order; the rows
        // above may stand in any.
        EXPECT_EQ(render_state_defaults[state_index(expected.state)].value, expected.value)
            << "state " << state_index(expected.state);
    }
}

TEST(RenderStateValues, AreDirect3DCodes) {
    EXPECT_EQ(static_cast<uint32_t>(CullMode::none), 1u);
    EXPECT_EQ(static_cast<uint32_t>(CullMode::clockwise), 2u);
    EXPECT_EQ(static_cast<uint32_t>(BlendFactor::inverse_source_alpha), 6u);
    EXPECT_EQ(static_cast<uint32_t>(BlendFactor::destination_color), 9u);
    EXPECT_EQ(static_cast<uint32_t>(CompareFunction::always), 8u);
    EXPECT_EQ(static_cast<uint32_t>(FogMode::linear), 3u);
}

TEST(FloatState, CarriesTheFloatsBits) {
    EXPECT_EQ(float_state(-100.0f), 0xC2C80000u);
    // The largest finite float: exponent field 254 and all fraction bits set.
    EXPECT_EQ(state_float(0x7F7FFFFFu), 3.40282347e38f);
    // 0.001 has no exact binary form, so exact equality shows that the bits are carried over
    // without rounding.
    EXPECT_EQ(state_float(float_state(0.001f)), 0.001f);
}

}  // namespace
