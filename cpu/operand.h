#pragma once

#include <cstdint>

#include "cpu/cpu_core.h"

// Addressing modes as the opcode table distinguishes them; the two A7 forms are the byte
// (A7)+ and -(A7) rows, which step the stack pointer by 2.
enum class EaMode : uint8_t {
    Dn, An, Ind, PostInc, PreDec, Disp, Index, AbsShort, AbsLong, PcDisp, PcIndex, Immediate, PostIncA7, PreDecA7,
};

// The opcode's six-bit EA field for a mode (register 0 for the modes that carry one).
constexpr uint32_t ea_field(EaMode mode) {
    constexpr uint8_t fields[] = {0x00, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x1F, 0x27};
    return fields[static_cast<int>(mode)];
}

// Mode 7 and the A7 forms fix the register bits of the EA field.
constexpr bool ea_fixes_register(EaMode mode) { return mode >= EaMode::AbsShort; }

constexpr bool ea_is_register(EaMode mode) { return mode == EaMode::Dn || mode == EaMode::An; }

constexpr bool ea_is_program_relative(EaMode mode) { return mode == EaMode::PcDisp || mode == EaMode::PcIndex; }

template <int Size>
struct OperandSize {
    static_assert(Size == 1 || Size == 2 || Size == 4);
    static constexpr uint32_t mask = Size == 4 ? 0xFFFFFFFFu : (1u << (8 * Size)) - 1;
    static constexpr int bits = 8 * Size;
    static constexpr int sign_shift = bits - 8;  // brings the sign bit to bit 7, where N and V count
};

template <int Size>
constexpr uint32_t sign_extend(uint32_t value) {
    if constexpr (Size == 1) return static_cast<uint32_t>(static_cast<int8_t>(value));
    else if constexpr (Size == 2) return static_cast<uint32_t>(static_cast<int16_t>(value));
    else return value;
}

// Replaces the low `Size` bytes of a data register, keeping the rest. The register is stored whole:
// left alone, the compiler stores only the low bytes, and a later 32-bit load of the register
// cannot be forwarded from such a narrower store, so it waits until the store has retired. The
// empty asm hides what the merged value is made of, which leaves a full-width store.
template <int Size>
inline void store_low(uint32_t& reg, uint32_t value) {
    constexpr uint32_t mask = OperandSize<Size>::mask;
    uint32_t merged = (reg & ~mask) | (value & mask);
    __asm__("" : "+r"(merged));
    reg = merged;
}

// One instruction operand: constructing it computes the effective address (extension words
// fetched, (An)+ and -(An) stepped), so a read-modify-write reads and writes the same place.
// The register field sits at bit `RegisterShift` of the opcode (0, or 9 for second operands).
template <EaMode Mode, int Size, int RegisterShift = 0>
class Operand {
public:
    static constexpr uint32_t mask = OperandSize<Size>::mask;

    [[gnu::always_inline]] Operand() : location(resolve()) {}

    // Register operands give their low `Size` bytes; memory operands the value as the bus returns it.
    [[gnu::always_inline]] uint32_t read() const {
        if constexpr (Mode == EaMode::Dn || Mode == EaMode::An) return cpu_state.registers[location] & mask;
        else if constexpr (Mode == EaMode::Immediate) return location;
        else if constexpr (ea_is_program_relative(Mode)) return CpuCore::read_program<Size>(location);
        else return CpuCore::read<Size>(location);
    }

    // A data register keeps its upper bits; an address register takes all 32; memory the low `Size` bytes.
    [[gnu::always_inline]] void write(uint32_t value) const {
        static_assert(Mode != EaMode::Immediate && !ea_is_program_relative(Mode), "not a writable operand");
        if constexpr (Mode == EaMode::Dn) store_low<Size>(cpu_state.registers[location], value);
        else if constexpr (Mode == EaMode::An) cpu_state.registers[location] = value;
        else CpuCore::write<Size>(location, value & mask);
    }

    // The effective address of a memory operand (unmasked, as registers hold it).
    uint32_t address() const {
        static_assert(!ea_is_register(Mode) && Mode != EaMode::Immediate, "not a memory operand");
        return location;
    }

private:
    static uint32_t register_number() { return (cpu_state.opcode_word >> RegisterShift) & 7; }

    [[gnu::always_inline]] static uint32_t resolve() {
        CpuState& s = cpu_state;
        if constexpr (Mode == EaMode::Dn) return register_number();
        else if constexpr (Mode == EaMode::An) return 8 + register_number();
        else if constexpr (Mode == EaMode::Ind) return s.a(register_number());
        else if constexpr (Mode == EaMode::PostInc || Mode == EaMode::PostIncA7) {
            uint32_t& an = Mode == EaMode::PostIncA7 ? s.a(7) : s.a(register_number());
            const uint32_t address = an;
            an += Mode == EaMode::PostIncA7 && Size == 1 ? 2 : Size;
            return address;
        } else if constexpr (Mode == EaMode::PreDec || Mode == EaMode::PreDecA7) {
            uint32_t& an = Mode == EaMode::PreDecA7 ? s.a(7) : s.a(register_number());
            an -= Mode == EaMode::PreDecA7 && Size == 1 ? 2 : Size;
            return an;
        } else if constexpr (Mode == EaMode::Disp) {
            const uint32_t base = s.a(register_number());
            return base + sign_extend<2>(CpuCore::fetch_word());
        } else if constexpr (Mode == EaMode::Index) return CpuCore::index_address(s.a(register_number()));
        else if constexpr (Mode == EaMode::AbsShort) return sign_extend<2>(CpuCore::fetch_word());
        else if constexpr (Mode == EaMode::AbsLong) return CpuCore::fetch_long();
        else if constexpr (Mode == EaMode::PcDisp) {
            const uint32_t base = s.pc;
            return base + sign_extend<2>(CpuCore::fetch_word());
        } else if constexpr (Mode == EaMode::PcIndex) return CpuCore::index_address(s.pc);
        else if constexpr (Size == 4) return CpuCore::fetch_long();
        else return CpuCore::fetch_word() & mask;
    }

    const uint32_t location;  // register index, address, or immediate value
};
