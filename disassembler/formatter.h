#pragma once

#include <cstdint>
#include <string>

#include "disassembler/decode_context.h"
#include "disassembler/fixed_name.h"
#include "disassembler/operand_text.h"

// Writes the line of the instruction the context holds, reading its extension words in
// instruction-stream order.
using Formatter = std::string (*)(DecodeContext&);

// An instruction only some processors have: without a bit of `Gate` in the processor setting it is
// a data word and nothing after the opcode is read; with one, `Note` follows its text.
template <uint32_t Gate, FixedName Note, Formatter Format>
std::string gated(DecodeContext& context) {
    if (!context.has_processor(Gate)) return illegal_text(context.opcode());
    return Format(context).append(Note.view());
}
