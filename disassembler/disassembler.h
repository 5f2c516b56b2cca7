#pragma once

#include <cstdint>

#include "disassembler/disassembly.h"
#include "disassembler/word_reader.h"

// The 68000-family disassembler: one instruction into one line of Motorola-syntax text, with
// the instructions the selected processors lack shown as data words.
class Disassembler {
public:
    explicit Disassembler(WordReader& word_reader) : reader(word_reader) {}

    // The instruction at `address` as the processors of `processor_bits` (processor_bits.h) see it.
    Disassembly disassemble(uint32_t address, uint32_t processor_bits);

private:
    WordReader& reader;
};
