#include <array>
#include <cstdint>
#include <functional>

#include "cpu/binary_operation.h"
#include "cpu/instruction_families.h"
#include "cpu/mode_rows.h"

// AND, OR, EOR, NOT, ANDI, ORI, EORI, and ANDI, ORI, EORI to CCR and to SR.
namespace {

// The operation on the two operands, then N and Z from the operand-sized result; V and C are
// cleared and X stays.
template <class Combine>
struct Logical {
    template <int Size>
    static uint32_t apply(uint32_t s, uint32_t d) {
        const uint32_t r = Combine{}(s, d) & OperandSize<Size>::mask;
        CpuState& state = cpu_state;
        state.flag_n = r >> OperandSize<Size>::sign_shift;
        state.nonzero_result = r;
        state.flag_v = state.flag_c = 0;
        return r;
    }
};

using And = Logical<std::bit_and<>>;
using Or = Logical<std::bit_or<>>;
using Eor = Logical<std::bit_xor<>>;

// NOT is EOR with every bit set.
struct AllOnes {
    uint32_t read() const { return 0xFFFFFFFF; }
};

// The CCR forms work in user mode; only the five flag bits of the combined value count.
template <class Combine>
void to_ccr() {
    const uint32_t data = CpuCore::fetch_word();
    CpuCore::set_ccr(Combine{}(CpuCore::get_sr() & 0x1F, data));
}

// The SR forms test privilege before the immediate is fetched, and an SR that lowers the mask
// below the pending level takes that interrupt inside this instruction.
template <class Combine>
void to_sr() {
    if (!cpu_state.supervisor) {
        CpuCore::privilege_violation();
        return;
    }
    const uint32_t data = CpuCore::fetch_word();
    CpuCore::set_sr_and_check_interrupt(Combine{}(CpuCore::get_sr(), data));
}

// Cycles by mode on the 68000, 68010 and 68020.
constexpr ModeCycles source_short = mode_cycles({4, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 10},
                                                {4, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8},
                                                {2, 0, 6, 6, 7, 7, 9, 6, 6, 7, 9, 4});
constexpr ModeCycles source_long = mode_cycles({6, 0, 14, 14, 16, 18, 20, 18, 22, 18, 20, 16},
                                               {6, 0, 14, 14, 16, 18, 20, 18, 22, 18, 20, 14},
                                               {2, 0, 6, 6, 7, 7, 9, 6, 6, 7, 9, 6});
constexpr ModeFigures destination_68020 = {2, 0, 8, 8, 9, 9, 11, 8, 8, 0, 0, 0};
constexpr ModeCycles destination_short = mode_cycles({4, 0, 12, 12, 14, 16, 18, 16, 20, 0, 0, 0}, destination_68020);
constexpr ModeCycles not_long = mode_cycles({6, 0, 20, 20, 22, 24, 26, 24, 28, 0, 0, 0}, destination_68020);
constexpr ModeCycles eor_long = mode_cycles({8, 0, 20, 20, 22, 24, 26, 24, 28, 0, 0, 0},
                                            {6, 0, 20, 20, 22, 24, 26, 24, 28, 0, 0, 0}, destination_68020);
constexpr ModeCycles immediate_short = mode_cycles({8, 0, 16, 16, 18, 20, 22, 20, 24, 0, 0, 0}, destination_68020);
constexpr ModeCycles andi_long = mode_cycles({14, 0, 28, 28, 30, 32, 34, 32, 36, 0, 0, 0}, destination_68020);
constexpr ModeCycles ori_eori_long = mode_cycles({16, 0, 28, 28, 30, 32, 34, 32, 36, 0, 0, 0},
                                                 {14, 0, 28, 28, 30, 32, 34, 32, 36, 0, 0, 0}, destination_68020);

// AND or OR <ea>,Dn and Dn,<ea> at one size.
template <class Op, int Size>
constexpr auto and_or_rows(uint32_t line) {
    using DataRegister = Operand<EaMode::Dn, Size, 9>;
    return join_rows(
        mode_rows(modes_at<Size>(ModeLists::data),
                  []<EaMode M> { return &binary_operation<Op, Size, Operand<M, Size>, DataRegister>; }, 0xF1C0,
                  line | size_field<Size>, Size == 4 ? source_long : source_short),
        mode_rows(modes_at<Size>(ModeLists::memory_alterable),
                  []<EaMode M> { return &binary_operation<Op, Size, DataRegister, Operand<M, Size>>; }, 0xF1C0,
                  line | 0x100 | size_field<Size>, Size == 4 ? not_long : destination_short));
}

// A form over the data alterable destinations with the source `Source`.
template <class Op, int Size, class Source>
constexpr auto destination_rows(uint32_t mask, uint32_t match, const ModeCycles& cycles) {
    return mode_rows(modes_at<Size>(ModeLists::data_alterable),
                     []<EaMode M> { return &binary_operation<Op, Size, Source, Operand<M, Size>>; }, mask,
                     match | size_field<Size>, cycles);
}

template <int Size>
constexpr auto sized_rows() {
    constexpr bool is_long = Size == 4;
    using DataRegister = Operand<EaMode::Dn, Size, 9>;
    using Immediate = Operand<EaMode::Immediate, Size>;
    return join_rows(and_or_rows<And, Size>(0xC000), and_or_rows<Or, Size>(0x8000),
                     destination_rows<Eor, Size, DataRegister>(0xF1C0, 0xB100, is_long ? eor_long : destination_short),
                     destination_rows<Eor, Size, AllOnes>(0xFFC0, 0x4600, is_long ? not_long : destination_short),
                     destination_rows<Or, Size, Immediate>(0xFFC0, 0x0000, is_long ? ori_eori_long : immediate_short),
                     destination_rows<And, Size, Immediate>(0xFFC0, 0x0200, is_long ? andi_long : immediate_short),
                     destination_rows<Eor, Size, Immediate>(0xFFC0, 0x0A00, is_long ? ori_eori_long : immediate_short));
}

constexpr Cycles status_cycles{20, 16, 12};

constexpr std::array status_rows = {
    row<&to_ccr<std::bit_or<>>>(0xFFFF, 0x003C, status_cycles),
    row<&to_ccr<std::bit_and<>>>(0xFFFF, 0x023C, status_cycles),
    row<&to_ccr<std::bit_xor<>>>(0xFFFF, 0x0A3C, status_cycles),
    row<&to_sr<std::bit_or<>>>(0xFFFF, 0x007C, status_cycles),
    row<&to_sr<std::bit_and<>>>(0xFFFF, 0x027C, status_cycles),
    row<&to_sr<std::bit_xor<>>>(0xFFFF, 0x0A7C, status_cycles),
};

static constexpr auto rows = join_rows(sized_rows<1>(), sized_rows<2>(), sized_rows<4>(), status_rows);
static_assert(rows.size() == 252);

}  // namespace

std::span<const OpcodeTableEntry> logical_rows() { return rows; }
