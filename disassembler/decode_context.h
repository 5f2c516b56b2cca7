#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "disassembler/word_reader.h"

// The instruction being formatted: its opcode, the processor setting, the current address (the
// next word to read) and the comment of its last (d16,PC) operand.
class DecodeContext {
public:
    // Reads the opcode at `address`; the current address is then the word after it.
    DecodeContext(WordReader& reader, uint32_t address, uint32_t processor_bits);

    uint16_t opcode() const { return opcode_word; }
    // Three-bit register fields (masked, so they index eight-entry tables safely) and the EA field.
    uint32_t register_x() const { return (opcode_word >> 9) & 7; }
    uint32_t register_y() const { return opcode_word & 7; }
    uint32_t ea_field() const { return opcode_word & 0x3F; }
    bool has_processor(uint32_t gate) const { return (processor_bits & gate) != 0; }

    uint32_t current_address() const { return address; }
    uint16_t read_word();
    uint32_t read_long();

    const std::string& comment() const { return comment_text; }
    void set_comment(std::string text) { comment_text = std::move(text); }

private:
    // Every read address is AND-ed with it: the whole 32-bit space.
    static constexpr uint32_t address_mask = 0xFFFFFFFF;

    WordReader& reader;
    uint32_t address;
    uint32_t processor_bits;
    uint16_t opcode_word;
    std::string comment_text;
};
