#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

// The Direct3D 7 render states the video code sets or reads, with their values. Values are the
// device's 32-bit words; float states (fog start and end) carry the float's bits.
enum class RenderState : uint8_t {
    z_enable,
    z_write_enable,
    z_function,
    alpha_test_enable,
    source_blend,
    destination_blend,
    cull_mode,
    alpha_blend_enable,
    fog_enable,
    specular_enable,
    fog_color,
    fog_start,
    fog_end,
    color_key_enable,
    lighting,
    fog_vertex_mode,
};
inline constexpr std::size_t render_state_count = 16;

// Culling names the winding on the screen (y down) that is removed.
enum class CullMode : uint32_t { none = 1, clockwise = 2, counter_clockwise = 3 };

enum class BlendFactor : uint32_t {
    zero = 1,
    one = 2,
    source_color = 3,
    inverse_source_color = 4,
    source_alpha = 5,
    inverse_source_alpha = 6,
    destination_alpha = 7,
    inverse_destination_alpha = 8,
    destination_color = 9,
    inverse_destination_color = 10,
};

enum class CompareFunction : uint32_t {
    never = 1,
    less = 2,
    equal = 3,
    less_equal = 4,
    greater = 5,
    not_equal = 6,
    greater_equal = 7,
    always = 8,
};

// Exponential vertex fog is not offered: nothing here asks for it.
enum class FogMode : uint32_t { none = 0, linear = 3 };

constexpr uint32_t float_state(float value) { return std::bit_cast<uint32_t>(value); }
constexpr float state_float(uint32_t value) { return std::bit_cast<float>(value); }

struct RenderStateDefault {
    RenderState state;
    uint32_t value;
};

// Direct3D 7's documented value of each state when a device is created (with a depth buffer,
// which every context here has). Some states are never set by the video code and keep these.
inline constexpr std::array<RenderStateDefault, render_state_count> render_state_defaults{{
    {RenderState::z_enable, 1},
    {RenderState::z_write_enable, 1},
    {RenderState::z_function, static_cast<uint32_t>(CompareFunction::less_equal)},
    {RenderState::alpha_test_enable, 0},
    {RenderState::source_blend, static_cast<uint32_t>(BlendFactor::one)},
    {RenderState::destination_blend, static_cast<uint32_t>(BlendFactor::zero)},
    {RenderState::cull_mode, static_cast<uint32_t>(CullMode::counter_clockwise)},
    {RenderState::alpha_blend_enable, 0},
    {RenderState::fog_enable, 0},
    {RenderState::specular_enable, 0},
    {RenderState::fog_color, 0},
    {RenderState::fog_start, float_state(0.0f)},
    {RenderState::fog_end, float_state(1.0f)},
    {RenderState::color_key_enable, 0},
    {RenderState::lighting, 1},
    {RenderState::fog_vertex_mode, static_cast<uint32_t>(FogMode::none)},
}};

constexpr bool defaults_in_state_order() {
    for (std::size_t i = 0; i < render_state_defaults.size(); ++i) {
        if (static_cast<std::size_t>(render_state_defaults[i].state) != i) return false;
    }
    return true;
}
static_assert(defaults_in_state_order(), "one default per state, in the order of RenderState");

constexpr std::size_t state_index(RenderState state) { return static_cast<std::size_t>(state); }
