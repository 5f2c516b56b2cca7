#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cpu/cpu_core.h"
#include "cpu/operand.h"

// A row of the pattern table: the opcodes with (opcode & mask) == match go to `handler`.
struct OpcodeTableEntry {
    CpuCore::OpcodeHandler handler;
    uint32_t mask;
    uint32_t match;
    uint8_t cycles_68000;
    uint8_t cycles_68010;
    uint8_t cycles_68020;
    uint8_t shift_base;
};

extern std::array<CpuCore::OpcodeHandler, 65536> opcode_handlers;

namespace CpuCore {
// What the table holds for a handler: the pc after the opcode word and the cycles left in the
// slice come in, and the pc and cycles the instruction leaves go out, in registers. Handed over
// through `cpu_state.pc` and `cycles_remaining` alone, each made a store-to-load wait or two per
// instruction on the loop's longest chains. The opcode comes in a register too, for the handler's
// register fields. The stores keep the globals right for everything the handler calls; each
// family's rows instantiate this, so the handler is inlined into it and its own uses of the three
// come from the registers.
template <void (*Handler)()>
InstructionEnd opcode_entry(uint32_t pc, uint32_t opcode, int32_t cycles_left) {
    cpu_state.pc = pc;
    cpu_state.opcode_word = opcode;
    cycles_remaining = cycles_left;
    Handler();
    return {cpu_state.pc, cycles_remaining};
}

// Fills `opcode_handlers` and the instruction cycle tables from every family's rows.
void build_opcode_table();
// The pattern table in the order the build applies it: the general rows, then the six mask groups.
std::vector<OpcodeTableEntry> opcode_table();
}

// Base cycles of a row on the 68000, 68010 and 68020.
struct Cycles {
    uint8_t m68000, m68010, m68020;
    // Most rows give only the 68020 figure, the only model the boards run; the others reuse it.
    constexpr Cycles(uint8_t m68020) : m68000(m68020), m68010(m68020), m68020(m68020) {}
    constexpr Cycles(uint8_t a, uint8_t b, uint8_t c) : m68000(a), m68010(b), m68020(c) {}
};

template <void (*Handler)()>
constexpr OpcodeTableEntry row(uint32_t mask, uint32_t match, Cycles cycles) {
    return {&CpuCore::opcode_entry<Handler>, mask, match, cycles.m68000, cycles.m68010, cycles.m68020, 0};
}

// A row whose EA field (bits 0-5) holds `mode`: `mask` and `match` leave the EA field out, and the
// row fixes the register bits only for the modes that have no register.
template <void (*Handler)()>
constexpr OpcodeTableEntry ea_row(uint32_t mask, uint32_t match, EaMode mode, Cycles cycles) {
    return row<Handler>(mask | (ea_fixes_register(mode) ? 0x3F : 0x38), match | ea_field(mode), cycles);
}

// One row per mode, the handler of each picked by `HandlerOf{}.template operator()<Mode>()`, which
// a lambda without captures makes a constant:
//   ea_rows<EaMode::Dn, EaMode::Ind>([]<EaMode M> { return &handler<M, 2>; }, 0xF1C0, 0xD040, {2, 6})
// Cycles given for all three models need the array's own braces too: {{{4, 4, 2}, {8, 8, 6}}}.
template <EaMode... Modes, class HandlerOf>
constexpr std::array<OpcodeTableEntry, sizeof...(Modes)> ea_rows(HandlerOf, uint32_t mask, uint32_t match,
                                                                  std::array<Cycles, sizeof...(Modes)> cycles) {
    std::size_t i = 0;
    return {ea_row<HandlerOf{}.template operator()<Modes>()>(mask, match, Modes, cycles[i++])...};
}

// Joins row arrays into one, in order.
template <std::size_t... N>
constexpr std::array<OpcodeTableEntry, (N + ...)> join_rows(const std::array<OpcodeTableEntry, N>&... parts) {
    std::array<OpcodeTableEntry, (N + ...)> all{};
    std::size_t i = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + i), i += N), ...);
    return all;
}
