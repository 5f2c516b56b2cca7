#include <array>

#include "cpu/comparison_flags.h"
#include "cpu/instruction_families.h"

// CAS, CAS2 and TAS. One processor and one thread: read-modify-write only means that the reads
// and writes of one instruction come in a fixed order with nothing in between.
namespace {

// A swap costs this much on top of the row's cycles.
constexpr int swap_cycles = 3;

// Extension word: Dc in bits 0-2, Du in bits 6-8 (d() keeps the low three bits).
uint32_t& compare_register(uint32_t ext) { return cpu_state.d(ext); }
uint32_t& update_register(uint32_t ext) { return cpu_state.d(ext >> 6); }

template <EaMode Mode, int Size>
void compare_and_swap() {
    if ((cpu_state.cpu_model & 0xC) == 0) return CpuCore::illegal_instruction();
    constexpr uint32_t mask = OperandSize<Size>::mask;
    const uint32_t ext = CpuCore::fetch_word();
    const Operand<Mode, Size> operand;
    const uint32_t memory = operand.read() & mask;
    uint32_t& compare = compare_register(ext);
    if (ComparisonFlags::compare<Size>(memory, compare & mask)) {
        cycles_remaining -= swap_cycles;
        operand.write(update_register(ext));
    } else {
        store_low<Size>(compare, memory);
    }
}

// Both operands are read before either comparison; a failed comparison loads both compare
// registers in order, so with the same register twice it ends holding the second operand.
template <int Size>
void compare_and_swap_pair() {
    if ((cpu_state.cpu_model & 0xC) == 0) return CpuCore::illegal_instruction();
    constexpr uint32_t mask = OperandSize<Size>::mask;
    const uint32_t ext = CpuCore::fetch_long();
    const uint32_t first_ext = ext >> 16, second_ext = ext & 0xFFFF;
    // Each word is 16 bits, so bits 15-12 name one of the sixteen registers.
    const uint32_t first_address = cpu_state.registers[first_ext >> 12];
    const uint32_t second_address = cpu_state.registers[second_ext >> 12];
    const uint32_t first = CpuCore::read<Size>(first_address) & mask;
    const uint32_t second = CpuCore::read<Size>(second_address) & mask;
    if (ComparisonFlags::compare<Size>(first, compare_register(first_ext) & mask) &&
        ComparisonFlags::compare<Size>(second, compare_register(second_ext) & mask)) {
        cycles_remaining -= swap_cycles;
        CpuCore::write<Size>(first_address, update_register(first_ext) & mask);
        CpuCore::write<Size>(second_address, update_register(second_ext) & mask);
        return;
    }
    store_low<Size>(compare_register(first_ext), first);
    store_low<Size>(compare_register(second_ext), second);
}

// Bit 7 is set by a write even when it was set already.
template <EaMode Mode>
void test_and_set() {
    CpuState& s = cpu_state;
    const Operand<Mode, 1> operand;
    const uint32_t value = operand.read() & 0xFF;
    s.flag_n = s.nonzero_result = value;
    s.flag_v = s.flag_c = 0;
    operand.write(value | 0x80);
}

constexpr Cycles cas_indirect{0, 0, 16}, cas_displaced{0, 0, 17}, cas_indexed{0, 0, 19};

template <int Size>
constexpr auto cas_rows(uint32_t base) {
    return ea_rows<EaMode::Ind, EaMode::PostInc, EaMode::PreDec, EaMode::Disp, EaMode::Index, EaMode::AbsShort,
                   EaMode::AbsLong>([]<EaMode M> { return &compare_and_swap<M, Size>; }, 0xFFC0, base,
                                    {{cas_indirect, cas_indirect, cas_displaced, cas_displaced, cas_indexed,
                                     cas_indirect, cas_indirect}});
}

constexpr auto rows = join_rows(
    cas_rows<1>(0x0AC0),
    ea_rows<EaMode::PostIncA7, EaMode::PreDecA7>([]<EaMode M> { return &compare_and_swap<M, 1>; }, 0xFFC0, 0x0AC0,
                                                  {cas_indirect, cas_displaced}),
    cas_rows<2>(0x0CC0), cas_rows<4>(0x0EC0),
    std::array{row<&compare_and_swap_pair<2>>(0xFFFF, 0x0CFC, {0, 0, 12}),
               row<&compare_and_swap_pair<4>>(0xFFFF, 0x0EFC, {0, 0, 12})},
    ea_rows<EaMode::Dn, EaMode::Ind, EaMode::PostInc, EaMode::PostIncA7, EaMode::PreDec, EaMode::PreDecA7, EaMode::Disp,
            EaMode::Index, EaMode::AbsShort, EaMode::AbsLong>(
        []<EaMode M> { return &test_and_set<M>; }, 0xFFC0, 0x4AC0,
        {{{4, 4, 4}, {18, 18, 16}, {18, 18, 16}, {18, 18, 16}, {20, 20, 17}, {20, 20, 17}, {22, 22, 17}, {24, 24, 19},
         {22, 22, 16}, {26, 26, 16}}}));

}  // namespace

std::span<const OpcodeTableEntry> compare_and_swap_rows() { return rows; }
