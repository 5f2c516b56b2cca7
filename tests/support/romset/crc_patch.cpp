/*
 * Makes a region's CRC-32 equal a chosen value by rewriting its last four bytes. Flipping a given
 * tail bit changes the CRC by the same XOR difference whatever the other bits are, so the tail is
 * found by solving 32 linear equations over bits.
 */
#include "tests/support/romset/crc_patch.h"

#include <zlib.h>

#include <array>
#include <stdexcept>

namespace {

uint32_t crc_with_tail(uLong prefix_crc, uint32_t tail) {
    const std::array<Bytef, 4> bytes{static_cast<Bytef>(tail), static_cast<Bytef>(tail >> 8),
                                     static_cast<Bytef>(tail >> 16), static_cast<Bytef>(tail >> 24)};
    return static_cast<uint32_t>(crc32(prefix_crc, bytes.data(), 4));
}

}  // namespace

void patch_crc32(std::span<uint8_t> region, uint32_t target) {
    if (region.size() < 4) throw std::invalid_argument("a CRC patch needs 4 bytes");
    const uLong prefix_crc = crc32_z(0, region.data(), region.size() - 4);
    const uint32_t base = crc_with_tail(prefix_crc, 0);

    // XOR basis over the tail's 32 bits: each entry is a CRC difference and the tail bits behind it.
    struct Row {
        uint32_t value = 0;
        uint32_t tail = 0;
    };
    std::array<Row, 32> basis{};
    for (int bit = 0; bit < 32; ++bit) {
        // Each row is reduced by the rows already stored until its highest set bit has no owner;
        // tail records which bits were combined to get there.
        Row row{crc_with_tail(prefix_crc, 1u << bit) ^ base, 1u << bit};
        for (int pivot = 31; pivot >= 0 && row.value; --pivot) {
            if (!(row.value >> pivot & 1)) continue;
            if (!basis[pivot].value) {
                basis[pivot] = row;
                break;
            }
            row.value ^= basis[pivot].value;
            row.tail ^= basis[pivot].tail;
        }
    }

    uint32_t wanted = target ^ base;
    uint32_t tail = 0;
    for (int pivot = 31; pivot >= 0; --pivot) {
        if (!(wanted >> pivot & 1)) continue;
        if (!basis[pivot].value) throw std::logic_error("CRC-32 tail bits are not independent");
        wanted ^= basis[pivot].value;
        tail ^= basis[pivot].tail;
    }
    // Low byte first, the same order in which crc_with_tail fed the bytes.
    for (int i = 0; i < 4; ++i) region[region.size() - 4 + i] = static_cast<uint8_t>(tail >> (8 * i));
}
