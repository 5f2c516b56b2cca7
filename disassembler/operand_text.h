#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "disassembler/decode_context.h"
#include "disassembler/operand_size.h"

// The number styles and text pieces the formatters share.

// Lower-case hexadecimal without a prefix ("%x").
std::string hex(uint32_t value);
// An opcode as four hexadecimal digits ("%04x").
std::string hex4(uint16_t value);
// The low `bits` bits as a signed number: "$%x", or "-$%x" of the magnitude when negative.
std::string signed_text(uint32_t value, unsigned bits);

// `text` padded with spaces to `width` ("%-*s").
std::string left(std::string_view text, std::size_t width);
// A mnemonic and the space before its operands: padded to 7, then one space.
std::string column(std::string_view mnemonic);
// The mnemonic with its size letter (".b", ".w", ".l"); unsized operations have none.
std::string sized(std::string_view name, OperandSize size);

// "D%d" or "A%d".
std::string register_text(bool address_register, uint32_t number);
std::string data_register(uint32_t number);
std::string address_register(uint32_t number);

// An immediate of the size read from the current address: "#$%x" (a byte is the low 8 bits of a
// word; two or three longwords are one number).
std::string immediate_text(DecodeContext& context, OperandSize size);
// A byte, word or longword immediate as "#" and the signed style of its size.
std::string signed_immediate_text(DecodeContext& context, OperandSize size);

// What an opcode the selected processor lacks, or that no row describes, prints as.
std::string illegal_text(uint16_t opcode);

constexpr uint32_t sign_extend_8(uint32_t value) { return static_cast<uint32_t>(static_cast<int8_t>(value)); }
constexpr uint32_t sign_extend_16(uint32_t value) { return static_cast<uint32_t>(static_cast<int16_t>(value)); }
