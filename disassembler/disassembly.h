#pragma once

#include <cstdint>
#include <string>

// One disassembled instruction: its text, the target of its last (d16,PC) operand as "; ($%x)"
// (empty when it has none) and the bytes it occupies, opcode included.
struct Disassembly {
    std::string line;
    std::string comment;
    uint32_t length = 0;
};
