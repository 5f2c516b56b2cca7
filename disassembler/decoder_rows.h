#pragma once

#include <span>

#include "disassembler/decoder_row.h"

// The decoder table in groups of instruction families; the table is their concatenation in this order.
// The CPU's pattern table has groups of the same names, and a program may link both: each finds
// its own only when they stand in namespaces apart.
namespace DecoderRows {
std::span<const DecoderRow> arithmetic_rows();
std::span<const DecoderRow> compare_rows();
std::span<const DecoderRow> logical_rows();
std::span<const DecoderRow> shift_rows();
std::span<const DecoderRow> bit_rows();
std::span<const DecoderRow> move_rows();
std::span<const DecoderRow> program_flow_rows();
std::span<const DecoderRow> coprocessor_rows();
}  // namespace DecoderRows
