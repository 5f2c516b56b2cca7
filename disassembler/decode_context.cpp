/*
 * Reads an instruction's words through the shared WordReader, moving the current address past each
 * one so that the next read continues there.
 */
#include "disassembler/decode_context.h"

// The opcode read in the initializer list needs reader and address to be set, which holds because
// opcode_word is declared after both.
DecodeContext::DecodeContext(WordReader& word_reader, uint32_t start, uint32_t processors)
    : reader(word_reader), address(start), processor_bits(processors), opcode_word(read_word()) {}

uint16_t DecodeContext::read_word() {
    const uint16_t value = reader.read_word(address & address_mask);
    address += 2;
    return value;
}

uint32_t DecodeContext::read_long() {
    const uint32_t value = reader.read_long(address & address_mask);
    address += 4;
    return value;
}
