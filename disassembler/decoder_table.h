#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "disassembler/decoder_row.h"

// The decoder rows and, for each of the 65,536 opcode words, the row that applies to it and fixes
// the most opcode bits. Rows of equal specificity never both apply (the tests sweep every word);
// were two to, the one earlier in the table would win.
class DecoderTable {
public:
    // The one table, built on first use.
    static const DecoderTable& instance();

    std::span<const DecoderRow> rows() const { return all_rows; }
    // Null for an opcode word that no row describes.
    const DecoderRow* find(uint16_t opcode) const {
        const uint16_t index = winners[opcode];
        return index == no_row ? nullptr : &all_rows[index];
    }

private:
    static constexpr uint16_t no_row = 0xFFFF;

    DecoderTable();

    std::vector<DecoderRow> all_rows;
    std::array<uint16_t, 65536> winners{};
};
