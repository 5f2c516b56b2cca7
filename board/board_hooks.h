#pragma once

#include <array>
#include <cstdint>

#include "cpu/cpu_context.h"

// The addresses a game board watches in its game program. Each becomes a permanent one-address
// hook record.
struct BoardHooks {
    // Reached, read or written: the board raises its hook interrupt.
    std::array<uint32_t, 5> raise_interrupt;
    // Reached, read or written: the slice ends and nothing more happens.
    uint32_t end_slice;
};

// The last byte of the long the game writes to 0x70000004 when it has finished a frame.
inline constexpr uint32_t frame_done_hook_address = 0x70000007;

// Appends the seven records in their order: the five interrupt hooks, the end-of-slice hook, then
// the frame-done hook (writes only).
void install_board_hooks(CpuContext& cpu, const BoardHooks& hooks);
