/*
 * Turns a movem mask into a register list: the bits are first put in register order, then scanned
 * for runs, data registers before address registers. A mask of 0x031C gives "D2-D4/A0-A1", and an
 * empty mask gives an empty string.
 */
#include "disassembler/register_list_text.h"

#include "disassembler/operand_text.h"

namespace {

// Bit i of the result stands for register i: D0-D7 are 0-7, A0-A7 are 8-15.
uint32_t registers_of(uint16_t mask, bool predecrement) {
    if (!predecrement) return mask;
    uint32_t reversed = 0;
    for (uint32_t bit = 0; bit < 16; ++bit)
        if (mask & (1u << bit)) reversed |= 1u << (15 - bit);
    return reversed;
}

}  // namespace

std::string register_list_text(uint16_t mask, bool predecrement) {
    const uint32_t registers = registers_of(mask, predecrement);
    std::string text;
    for (const bool address : {false, true}) {
        // Scanning each kind separately ends a run at D7, so D7 with A0 is "D7/A0".
        const uint32_t kind = address ? 8 : 0;
        for (uint32_t first = 0; first < 8; ++first) {
            if (!(registers & (1u << (kind + first)))) continue;
            uint32_t last = first;
            while (last + 1 < 8 && (registers & (1u << (kind + last + 1)))) ++last;
            if (!text.empty()) text += '/';
            text += register_text(address, first);
            if (last > first) text += "-" + register_text(address, last);
            // The loop's increment then steps past the run.
            first = last;
        }
    }
    return text;
}
