#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "cpu/opcode_table.h"

// Building blocks for the rows of the families whose forms come in three sizes over lists of
// addressing modes: the mode lists, per-mode cycle tables and the size field.

template <EaMode... Modes>
struct ModeList {};

template <EaMode... A, EaMode... B>
constexpr ModeList<A..., B...> operator+(ModeList<A...>, ModeList<B...>) {
    return {};
}

// The mode lists of the manual's operand categories, in the order the rows are listed.
namespace ModeLists {
inline constexpr ModeList<EaMode::Ind, EaMode::PostInc, EaMode::PreDec, EaMode::Disp, EaMode::Index, EaMode::AbsShort,
                          EaMode::AbsLong>
    memory_alterable{};
inline constexpr auto data_alterable = ModeList<EaMode::Dn>{} + memory_alterable;
inline constexpr auto alterable = ModeList<EaMode::Dn, EaMode::An>{} + memory_alterable;
inline constexpr auto program_relative = ModeList<EaMode::PcDisp, EaMode::PcIndex>{};
inline constexpr auto data = data_alterable + program_relative + ModeList<EaMode::Immediate>{};
inline constexpr auto all = alterable + program_relative + ModeList<EaMode::Immediate>{};
}  // namespace ModeLists

// The modes of one size's rows. Byte operations have no An operand, and each byte (An)+ and -(An)
// gets a second row for A7, whose handler steps the stack pointer by 2 to keep it even.
template <int Size, EaMode... Modes>
constexpr auto modes_at(ModeList<Modes...> modes) {
    if constexpr (Size != 1) {
        return modes;
    } else {
        constexpr bool post_increment = ((Modes == EaMode::PostInc) || ...);
        constexpr bool pre_decrement = ((Modes == EaMode::PreDec) || ...);
        return (ModeList<>{} + ... + std::conditional_t<Modes == EaMode::An, ModeList<>, ModeList<Modes>>{}) +
               std::conditional_t<post_increment, ModeList<EaMode::PostIncA7>, ModeList<>>{} +
               std::conditional_t<pre_decrement, ModeList<EaMode::PreDecA7>, ModeList<>>{};
    }
}

// A row set's cycles by mode, indexed by `EaMode`; the A7 rows cost what (An)+ and -(An) cost.
using ModeCycles = std::array<Cycles, 14>;

// One figure per mode: Dn, An, (An), (An)+, -(An), (d16,An), (d8,An,Xn), (xxx).W, (xxx).L,
// (d16,PC), (d8,PC,Xn), #imm. Modes a form lacks hold 0.
using ModeFigures = std::array<uint8_t, 12>;

constexpr ModeCycles mode_cycles(const ModeFigures& m68000, const ModeFigures& m68010, const ModeFigures& m68020) {
    const auto at = [&](std::size_t i) { return Cycles{m68000[i], m68010[i], m68020[i]}; };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9), at(10), at(11), at(3), at(4)};
}

// For the forms whose 68010 figures are the 68000's.
constexpr ModeCycles mode_cycles(const ModeFigures& m68000, const ModeFigures& m68020) {
    return mode_cycles(m68000, m68000, m68020);
}

// The size field of bits 6-7.
template <int Size>
inline constexpr uint32_t size_field = Size == 1 ? 0x00 : Size == 2 ? 0x40 : 0x80;

// One row per mode of `modes`, each with its mode's cycles (see `ea_rows` for `handler_of`).
template <EaMode... Modes, class HandlerOf>
constexpr auto mode_rows(ModeList<Modes...>, HandlerOf handler_of, uint32_t mask, uint32_t match,
                         const ModeCycles& cycles) {
    return ea_rows<Modes...>(handler_of, mask, match, {cycles[static_cast<std::size_t>(Modes)]...});
}

// The rows of a memory-to-memory form with its source register in bits 0-2 and its destination
// register in bits 9-11 (ADDX/SUBX -(Ay),-(Ax), CMPM (Ay)+,(Ax)+). `HandlerOf` is a template
// lambda without captures over the source and destination modes. At byte size A7 steps by 2, so
// the form gets three more rows: destination A7, source A7 and both; they win over the general row
// by their mask groups.
template <int Size, EaMode Step, EaMode StepA7, class HandlerOf>
constexpr auto register_pair_rows(HandlerOf, uint32_t match, Cycles cycles) {
    constexpr HandlerOf handler_of{};
    const std::array general{row<handler_of.template operator()<Step, Step>()>(0xF1F8, match, cycles)};
    if constexpr (Size != 1) {
        return general;
    } else {
        return join_rows(general,
                         std::array{row<handler_of.template operator()<Step, StepA7>()>(0xFFF8, match | 0x0E00, cycles),
                                    row<handler_of.template operator()<StepA7, Step>()>(0xF1FF, match | 0x0007, cycles),
                                    row<handler_of.template operator()<StepA7, StepA7>()>(0xFFFF, match | 0x0E07, cycles)});
    }
}
