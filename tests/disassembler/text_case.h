#pragma once

#include <cstdint>
#include <span>
#include <string>

// One instruction of a fixture: the label it starts at, the gate of processor bits that have it
// (0: every processor), and its line and comment. Its length is the distance to the next label.
struct TextCase {
    const char* label;
    uint32_t gate;
    const char* line;
    const char* comment = "";
};

// Disassembles every case for each of the five processors: a processor of the gate gets the
// case's text and length, any other the data word of the opcode and 2 bytes. In both, the reads
// run in order from the opcode and end where the instruction does.
void check_text_cases(const std::string& fixture, std::span<const TextCase> cases);

// "dc.w $%04x; ILLEGAL"
std::string data_word_line(uint16_t opcode);
