#pragma once

#include <cstdint>

// Values as the board's memory holds them, most significant byte first, for accesses of 1, 2 or
// 4 bytes (any other size is taken as 4).
inline uint32_t load_big_endian(const uint8_t* p, int size) {
    if (size == 1) return p[0];
    if (size == 2) return uint32_t{p[0]} << 8 | p[1];
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

inline void store_big_endian(uint8_t* p, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
}
