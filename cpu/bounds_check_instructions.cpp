#include <array>

#include "cpu/comparison_flags.h"
#include "cpu/instruction_families.h"

// CHK, CHK2 and CMP2. Both traps are the CHK exception.
namespace {

constexpr uint32_t chk_vector = 6;

// Traps unless 0 <= Dn <= bound (signed). Only N is written, and only when trapping: set for a
// negative register, clear when it exceeded the bound.
template <EaMode Mode, int Size>
void check_register() {
    if constexpr (Size == 4) {
        if ((cpu_state.cpu_model & 0xC) == 0) return CpuCore::illegal_instruction();
    }
    const int32_t bound = static_cast<int32_t>(sign_extend<Size>(Operand<Mode, Size>().read()));
    const int32_t value = static_cast<int32_t>(sign_extend<Size>(Operand<EaMode::Dn, Size, 9>().read()));
    if (value >= 0 && value <= bound) return;
    cpu_state.flag_n = value < 0 ? 0x80 : 0;
    CpuCore::raise_trap(chk_vector);
}

// Rn (any of the sixteen, at the operand size, an address register included) against the
// lower and upper bounds that follow each other in memory. Both bounds are data reads through
// the bus, also in the program-relative modes. A range whose upper bound lies below the lower one
// wraps through zero.
template <EaMode Mode, int Size>
void compare_with_bounds() {
    if ((cpu_state.cpu_model & 0xC) == 0) return CpuCore::illegal_instruction();
    constexpr uint32_t mask = OperandSize<Size>::mask;
    CpuState& s = cpu_state;
    const uint32_t ext = CpuCore::fetch_word();
    const uint32_t address = Operand<Mode, Size>().address();
    const uint32_t lower = CpuCore::read<Size>(address) & mask;
    const uint32_t upper = CpuCore::read<Size>(address + Size) & mask;
    const uint32_t value = s.registers[ext >> 12] & mask;  // a 16-bit word: bits 15-12 name one of the 16

    s.nonzero_result = (value - lower) & mask;
    if (s.nonzero_result != 0) s.nonzero_result = (value - upper) & mask;
    const uint32_t below = ComparisonFlags::borrow<Size>(value, lower, value - lower);
    const uint32_t above = ComparisonFlags::borrow<Size>(upper, value, upper - value);
    s.flag_c = upper < lower ? below & above : below | above;

    constexpr uint32_t chk2_bit = 0x800;
    if ((ext & chk2_bit) && (s.flag_c & 0x100)) CpuCore::raise_trap(chk_vector);
}

template <int Size>
constexpr auto chk_rows(uint32_t base, const std::array<Cycles, 11>& cycles) {
    return ea_rows<EaMode::Dn, EaMode::Ind, EaMode::PostInc, EaMode::PreDec, EaMode::Disp, EaMode::Index,
                   EaMode::AbsShort, EaMode::AbsLong, EaMode::PcDisp, EaMode::PcIndex, EaMode::Immediate>(
        []<EaMode M> { return &check_register<M, Size>; }, 0xF1C0, base, cycles);
}

template <int Size>
constexpr auto bounds_rows(uint32_t base) {
    constexpr Cycles plain{0, 0, 22}, displaced{0, 0, 23}, indexed{0, 0, 25};
    return ea_rows<EaMode::Ind, EaMode::Disp, EaMode::Index, EaMode::AbsShort, EaMode::AbsLong, EaMode::PcDisp,
                   EaMode::PcIndex>([]<EaMode M> { return &compare_with_bounds<M, Size>; }, 0xFFC0, base,
                                    {{plain, displaced, indexed, plain, plain, displaced, indexed}});
}

constexpr auto rows = join_rows(
    chk_rows<2>(0x4180, {{{10, 8, 8}, {14, 12, 12}, {14, 12, 12}, {16, 14, 13}, {18, 16, 13}, {20, 18, 15},
                          {18, 16, 12}, {22, 20, 12}, {18, 16, 13}, {20, 18, 15}, {14, 12, 10}}}),
    chk_rows<4>(0x4100, {{{0, 0, 8}, {0, 0, 12}, {0, 0, 12}, {0, 0, 13}, {0, 0, 13}, {0, 0, 15}, {0, 0, 12},
                          {0, 0, 12}, {0, 0, 13}, {0, 0, 15}, {0, 0, 12}}}),
    bounds_rows<1>(0x00C0), bounds_rows<2>(0x02C0), bounds_rows<4>(0x04C0));

}  // namespace

std::span<const OpcodeTableEntry> bounds_check_rows() { return rows; }
