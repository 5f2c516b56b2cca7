#pragma once

#include <cstdint>
#include <string>

#include "disassembler/decode_context.h"
#include "disassembler/operand_size.h"

// The operand text of a 6-bit effective-address field (mode in bits 3-5, register in bits 0-2),
// reading its extension words from the current address. Every field value has a text; the three
// that name no mode read nothing.
std::string format_ea(DecodeContext& context, uint32_t field, OperandSize size);
