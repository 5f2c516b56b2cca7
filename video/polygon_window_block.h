#pragma once

#include <cstdint>

#include "bus/memory_device.h"

// The parameter image of one view: a 128-byte device that the polygon RAM's window mirror
// copies into, at base 0.
class PolygonWindowBlock : public MemoryDevice {
public:
    static constexpr uint32_t block_size = 0x80;

    PolygonWindowBlock() : MemoryDevice("") { allocate(block_size); }

    // Set for every block at the start of each frame, before the block is read; 0 until then so
    // that no read ever sees an indeterminate byte.
    uint8_t cleared_this_frame = 0;
};
