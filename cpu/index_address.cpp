#include <array>

#include "cpu/cpu_core.h"

namespace {

// Extra cycles of the full extension format by its low six bits (rows: bits 5-3, columns: bits 2-0).
constexpr std::array<uint8_t, 64> index_mode_cycles = {
    0, 0, 0,  0,  0, 0,  0,  0,   //
    0, 0, 0,  0,  0, 0,  0,  0,   //
    0, 5, 7,  7,  0, 5,  7,  7,   //
    0, 5, 7,  7,  0, 5,  7,  7,   //
    2, 7, 9,  9,  0, 7,  9,  9,   //
    0, 7, 9,  9,  0, 7,  9,  9,   //
    6, 11, 13, 13, 0, 11, 13, 13,  //
    0, 11, 13, 13, 0, 11, 13, 13,  //
};

uint32_t sign_extend_word(uint32_t value) { return static_cast<uint32_t>(static_cast<int16_t>(value)); }

// A base or outer displacement by its two size bits: 2 a word, 3 a long, else none.
uint32_t displacement(uint32_t size_bits) {
    if (size_bits == 2) return sign_extend_word(CpuCore::fetch_word());
    if (size_bits == 3) return CpuCore::fetch_long();
    return 0;
}

}  // namespace

namespace CpuCore {

uint32_t full_format_address(uint32_t base, uint32_t ext, uint32_t xn) {
    cycles_remaining -= index_mode_cycles[ext & 0x3F];
    if (ext & 0x80) base = 0;
    xn = (ext & 0x40) ? 0 : xn << ((ext >> 9) & 3);
    const uint32_t bd = displacement((ext >> 4) & 3);
    if ((ext & 7) == 0) return base + xn + bd;
    const uint32_t od = displacement(ext & 3);
    if (ext & 4) return read_long(base + bd) + xn + od;
    return read_long(base + bd + xn) + od;
}

}  // namespace CpuCore
