#pragma once

#include <span>

#include "disassembler/decoder_row.h"

// The decoder table in groups of instruction families; the table is their concatenation in this order.
std::span<const DecoderRow> arithmetic_rows();
std::span<const DecoderRow> compare_rows();
std::span<const DecoderRow> logical_rows();
std::span<const DecoderRow> shift_rows();
std::span<const DecoderRow> bit_rows();
std::span<const DecoderRow> move_rows();
std::span<const DecoderRow> program_flow_rows();
std::span<const DecoderRow> coprocessor_rows();
