#pragma once

#include <cstdint>

// Where the disassembler gets the words that follow an opcode; the caller decides whose memory
// that is and what a read costs (the running board's reads pass its hook test).
class WordReader {
public:
    virtual ~WordReader() = default;
    virtual uint16_t read_word(uint32_t address) = 0;
    virtual uint32_t read_long(uint32_t address) = 0;
};
