#include "disassembler/coprocessor_commands.h"

#include <array>
#include <bit>

namespace {

using enum OperandSize;
using CommandForms = std::array<std::optional<OperandSize>, 64>;

// The FPU's command forms by command bits 15-10: the opclass (15-13) and the data format or
// register list (12-10). A move to memory has no immediate form, but an immediate mode field there
// still reads words: those of the data's size, as a move from memory would. FMOVEM of data
// registers has none either and reads a word there, as other unsized operands do.
constexpr CommandForms fpu_forms = [] {
    // Long, single, extended, packed, word, double, byte, packed with a dynamic k-factor.
    constexpr std::array<OperandSize, 8> data_formats = {longword, longword,        triple_longword, triple_longword,
                                                         word,     double_longword, byte,            triple_longword};
    // One, two or three of FPCR, FPSR and FPIAR, a longword each; an empty list reads as one.
    constexpr std::array<OperandSize, 4> control_lists = {longword, longword, double_longword, triple_longword};
    CommandForms forms{};
    for (uint32_t form = 0; form < forms.size(); ++form) {
        const uint32_t field = form & 7;
        switch (form >> 3) {
            case 2:  // <ea> to register; format 7 is FMOVECR, which reads the constant ROM instead
                if (field != 7) forms[form] = data_formats[field];
                break;
            case 3: forms[form] = data_formats[field]; break;  // register to <ea>
            case 4:                                            // <ea> to control registers
            case 5: forms[form] = control_lists[std::popcount(field)]; break;
            case 6:  // FMOVEM of data registers, either way
            case 7: forms[form] = unsized; break;
            default: break;  // register to register, and the undefined opclass 1
        }
    }
    return forms;
}();

// The MMU's command forms by command bits 15-10.
constexpr CommandForms mmu_forms = [] {
    CommandForms forms{};
    // PLOAD, PVALID VAL and PVALID An, PFLUSH and PFLUSHS with an address: control operands.
    for (const uint32_t form : {0b001000u, 0b001010u, 0b001011u, 0b001110u, 0b001111u}) forms[form] = unsized;
    // PMOVE of TC, DRP, SRP, CRP, CAL, VAL, SCC and AC, at their register sizes.
    constexpr std::array<OperandSize, 8> registers = {longword, double_longword, double_longword, double_longword,
                                                      byte,     byte,            byte,            word};
    for (uint32_t field = 0; field < registers.size(); ++field) forms[0b010000 | field] = registers[field];
    // PMOVE of PSR, PCSR, BADx and BACx, all 16 bits.
    for (const uint32_t form : {0b011000u, 0b011001u, 0b011100u, 0b011101u}) forms[form] = word;
    // PTEST at every level.
    for (uint32_t field = 0; field < 8; ++field) forms[0b100000 | field] = unsized;
    // PFLUSHR of a 64-bit root pointer.
    forms[0b101000] = double_longword;
    return forms;
}();

}  // namespace

std::optional<OperandSize> command_operand(uint32_t coprocessor, uint16_t command) {
    const uint32_t form = command >> 10;  // six bits of a 16-bit word: always inside the tables
    switch (coprocessor) {
        case mmu_coprocessor: return mmu_forms[form];
        case fpu_coprocessor: return fpu_forms[form];
        default: return std::nullopt;
    }
}
