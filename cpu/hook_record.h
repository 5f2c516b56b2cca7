#pragma once

#include <cstdint>

enum : uint32_t { ACCESS_READ = 1, ACCESS_WRITE = 2, ACCESS_EXECUTE = 4 };

enum HookKind : uint32_t { HOOK_RAISE_INTERRUPT = 1, HOOK_FRAME_DONE = 2, HOOK_END_SLICE = 3 };

// An address range the board watches; a matching access ends the execute slice after the
// current instruction and is recorded here.
struct HookRecord {
    uint32_t first = 0;
    uint32_t last = 0;
    uint32_t access = 0;
    uint32_t permanent = 1;  // 0 makes the record a breakpoint
    HookKind kind = HOOK_END_SLICE;
    uint32_t hit_pc = 0;
    uint32_t hit_address = 0;
    uint32_t hit_value = 0;
};
