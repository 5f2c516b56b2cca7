#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "disassembler/formatter.h"

// A row of the decoder table: it applies to an opcode w when (w & mask) == match and, with a
// non-zero `ea_mask`, the addressing mode of bits 0-5 is one the mask allows.
struct DecoderRow {
    Formatter formatter;
    uint32_t mask;
    uint32_t match;
    uint32_t ea_mask;

    constexpr bool applies(uint16_t opcode) const {
        return (opcode & mask) == match && (ea_mask == 0 || (ea_mask & ea_mode_bit(opcode & 0x3F)) != 0);
    }
    // Of the rows that apply, the one that fixes the most opcode bits wins.
    constexpr int specificity() const { return std::popcount(mask); }

    // The `ea_mask` bit of each 6-bit field; fields 61-63 (mode 7, registers 5-7) have none.
    static constexpr uint32_t ea_mode_bit(uint32_t field) {
        constexpr std::array<uint32_t, 8> special = {0x010, 0x008, 0x002, 0x001, 0x004, 0, 0, 0};
        const uint32_t mode = (field >> 3) & 7;
        return mode < 7 ? 0x800u >> mode : special[field & 7];
    }
};
