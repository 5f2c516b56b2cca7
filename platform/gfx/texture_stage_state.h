#pragma once

#include <cstddef>
#include <cstdint>

// The Direct3D 7 texture stage states the video code sets, with their values.
enum class TextureStageState : uint8_t {
    color_op,
    color_arg1,
    color_arg2,
    alpha_op,
    alpha_arg1,
    alpha_arg2,
    min_filter,
    mag_filter,
};
inline constexpr std::size_t texture_stage_state_count = 8;
// Direct3D 7 devices have eight texture stages.
inline constexpr uint32_t texture_stage_count = 8;

enum class TextureOp : uint32_t { disable = 1, select_arg1 = 2, select_arg2 = 3, modulate = 4 };

enum class TextureArgument : uint32_t { diffuse = 0, current = 1, texture = 2 };

// Minification and magnification share the values of point and linear filtering.
enum class TextureFilter : uint32_t { point = 1, linear = 2 };

constexpr std::size_t stage_state_index(TextureStageState state) { return static_cast<std::size_t>(state); }
