#include <array>
#include <cstdint>
#include <type_traits>

#include "cpu/arithmetic_flags.h"
#include "cpu/binary_operation.h"
#include "cpu/instruction_families.h"
#include "cpu/mode_rows.h"

// ADD, ADDA, ADDI, ADDQ, ADDX, SUB, SUBA, SUBI, SUBQ, SUBX, NEG and NEGX.
namespace {

uint32_t extend_bit() { return (cpu_state.flag_x >> 8) & 1; }

// The extended forms only ever clear Z, so that after a multi-precision chain Z tells whether the
// whole value is zero.
template <bool Extended, int Size>
void store_zero(uint32_t r) {
    if constexpr (Extended) cpu_state.nonzero_result |= r & OperandSize<Size>::mask;
    else cpu_state.nonzero_result = r & OperandSize<Size>::mask;
}

// R = D + S (+ X), left unmasked for the flags.
template <bool Extended>
struct Add {
    template <int Size>
    static uint32_t apply(uint32_t s, uint32_t d) {
        const uint64_t wide = uint64_t{d} + s + (Extended ? extend_bit() : 0);
        const uint32_t r = static_cast<uint32_t>(wide);
        ArithmeticFlags::store_add<Size>(s, d, wide);
        store_zero<Extended, Size>(r);
        return r;
    }
    // ADDA and ADDQ to An: all 32 bits, no flag.
    static uint32_t address(uint32_t an, uint32_t s) { return an + s; }
};

// R = D - S (- X), left unmasked for the flags.
template <bool Extended>
struct Subtract {
    template <int Size>
    static uint32_t apply(uint32_t s, uint32_t d) {
        const uint64_t wide = uint64_t{d} - s - (Extended ? extend_bit() : 0);
        const uint32_t r = static_cast<uint32_t>(wide);
        ArithmeticFlags::store_subtract<Size>(s, d, wide);
        cpu_state.flag_x = cpu_state.flag_c;
        store_zero<Extended, Size>(r);
        return r;
    }
    static uint32_t address(uint32_t an, uint32_t s) { return an - s; }
};

// The quick data of ADDQ and SUBQ in bits 9-11, where 0 stands for 8.
struct QuickData {
    uint32_t read() const { return (((cpu_state.opcode_word >> 9) - 1) & 7) + 1; }
};

// ADDA, SUBA: a word source is sign-extended, and the source is read before An, so that
// ADDA.L (A0)+,A0 works on the incremented A0.
template <class Op, EaMode Mode, int Size>
void to_address_register() {
    const uint32_t s = sign_extend<Size>(Operand<Mode, Size>().read());
    uint32_t& an = cpu_state.a(cpu_state.opcode_word >> 9);
    an = Op::address(an, s);
}

// ADDQ, SUBQ to An: the .W and .L rows share this handler, since both work on all 32 bits.
template <class Op>
void quick_to_address_register() {
    uint32_t& an = cpu_state.a(cpu_state.opcode_word);
    an = Op::address(an, QuickData().read());
}

// NEG, NEGX: R = 0 - D (- X), with the subtraction's flags.
template <bool Extended, EaMode Mode, int Size>
void negate() {
    const Operand<Mode, Size> operand;
    operand.write(Subtract<Extended>::template apply<Size>(operand.read(), 0));
}

// Cycles by mode: the 68000 manual's figures (also used for the 68010, which no board selects)
// and the 68020's.
constexpr ModeCycles source_short = mode_cycles({4, 4, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8},
                                                {2, 2, 6, 6, 7, 7, 9, 6, 6, 7, 9, 4});
constexpr ModeCycles source_long = mode_cycles({8, 8, 14, 14, 16, 18, 20, 18, 22, 18, 20, 16},
                                               {2, 2, 6, 6, 7, 7, 9, 6, 6, 7, 9, 6});
constexpr ModeCycles address_word = mode_cycles({8, 8, 12, 12, 14, 16, 18, 16, 20, 16, 18, 12},
                                                {2, 2, 6, 6, 7, 7, 9, 6, 6, 7, 9, 4});
constexpr ModeCycles destination_short = mode_cycles({0, 0, 12, 12, 14, 16, 18, 16, 20, 0, 0, 0},
                                                     {0, 0, 8, 8, 9, 9, 11, 8, 8, 0, 0, 0});
constexpr ModeCycles destination_long = mode_cycles({0, 0, 20, 20, 22, 24, 26, 24, 28, 0, 0, 0},
                                                    {0, 0, 8, 8, 9, 9, 11, 8, 8, 0, 0, 0});
constexpr ModeCycles immediate_short = mode_cycles({8, 0, 16, 16, 18, 20, 22, 20, 24, 0, 0, 0},
                                                   {2, 0, 8, 8, 9, 9, 11, 8, 8, 0, 0, 0});
constexpr ModeCycles immediate_long = mode_cycles({16, 0, 28, 28, 30, 32, 34, 32, 36, 0, 0, 0},
                                                  {2, 0, 8, 8, 9, 9, 11, 8, 8, 0, 0, 0});
constexpr ModeCycles quick_short = mode_cycles({4, 8, 12, 12, 14, 16, 18, 16, 20, 0, 0, 0},
                                               {2, 2, 8, 8, 9, 9, 11, 8, 8, 0, 0, 0});
constexpr ModeCycles quick_long = mode_cycles({8, 8, 20, 20, 22, 24, 26, 24, 28, 0, 0, 0},
                                              {2, 2, 8, 8, 9, 9, 11, 8, 8, 0, 0, 0});
constexpr ModeCycles negate_short = mode_cycles({4, 0, 12, 12, 14, 16, 18, 16, 20, 0, 0, 0},
                                                {2, 0, 8, 8, 9, 9, 11, 8, 8, 0, 0, 0});
constexpr ModeCycles negate_long = mode_cycles({6, 0, 20, 20, 22, 24, 26, 24, 28, 0, 0, 0},
                                               {2, 0, 8, 8, 9, 9, 11, 8, 8, 0, 0, 0});

// The opcode lines of one instruction pair.
struct Encoding {
    uint32_t line;       // ADD/SUB, ADDA/SUBA and ADDX/SUBX: 0xD000 or 0x9000
    uint32_t immediate;  // ADDI/SUBI
    uint32_t quick;      // ADDQ/SUBQ
};

constexpr Encoding add_encoding{0xD000, 0x0600, 0x5000};
constexpr Encoding subtract_encoding{0x9000, 0x0400, 0x5100};

// ADDQ and SUBQ to an address register take all 32 bits and leave the flags.
template <class Op, int Size, EaMode Mode>
constexpr auto quick_handler() {
    if constexpr (Mode == EaMode::An) return &quick_to_address_register<Op>;
    else return &binary_operation<Op, Size, QuickData, Operand<Mode, Size>>;
}

// Every row of ADD or SUB and their A, I, Q and X forms at one size.
template <bool Subtracting, int Size>
constexpr auto sized_rows() {
    constexpr Encoding E = Subtracting ? subtract_encoding : add_encoding;
    using Op = std::conditional_t<Subtracting, Subtract<false>, Add<false>>;
    using Extended = std::conditional_t<Subtracting, Subtract<true>, Add<true>>;
    using DataRegister = Operand<EaMode::Dn, Size, 9>;
    constexpr bool is_long = Size == 4;
    constexpr uint32_t size = size_field<Size>;
    const auto common = join_rows(
        mode_rows(modes_at<Size>(ModeLists::all),
                  []<EaMode M> { return &binary_operation<Op, Size, Operand<M, Size>, DataRegister>; }, 0xF1C0,
                  E.line | size, is_long ? source_long : source_short),
        mode_rows(modes_at<Size>(ModeLists::memory_alterable),
                  []<EaMode M> { return &binary_operation<Op, Size, DataRegister, Operand<M, Size>>; }, 0xF1C0,
                  E.line | 0x100 | size, is_long ? destination_long : destination_short),
        std::array{row<&binary_operation<Extended, Size, Operand<EaMode::Dn, Size>, DataRegister>>(0xF1F8,
                       E.line | 0x100 | size, is_long ? Cycles{8, 8, 2} : Cycles{4, 4, 2})},
        register_pair_rows<Size, EaMode::PreDec, EaMode::PreDecA7>(
            []<EaMode S, EaMode D> { return &binary_operation<Extended, Size, Operand<S, Size>, Operand<D, Size, 9>>; },
            E.line | 0x108 | size, is_long ? Cycles{30, 30, 12} : Cycles{18, 18, 12}),
        mode_rows(modes_at<Size>(ModeLists::data_alterable),
                  []<EaMode M> { return &binary_operation<Op, Size, Operand<EaMode::Immediate, Size>, Operand<M, Size>>; },
                  0xFFC0, E.immediate | size, is_long ? immediate_long : immediate_short),
        mode_rows(modes_at<Size>(ModeLists::alterable),
                  []<EaMode M> { return quick_handler<Op, Size, M>(); },
                  0xF1C0, E.quick | size, is_long ? quick_long : quick_short));
    if constexpr (Size == 1) {
        return common;
    } else {
        return join_rows(common, mode_rows(ModeLists::all, []<EaMode M> { return &to_address_register<Op, M, Size>; },
                                           0xF1C0, E.line | (is_long ? 0x1C0 : 0x0C0),
                                           is_long ? source_long : address_word));
    }
}

// NEG (0x4400) or NEGX (0x4000) at one size.
template <bool Extended, int Size>
constexpr auto negate_rows() {
    return mode_rows(modes_at<Size>(ModeLists::data_alterable), []<EaMode M> { return &negate<Extended, M, Size>; },
                     0xFFC0, (Extended ? 0x4000 : 0x4400) | size_field<Size>,
                     Size == 4 ? negate_long : negate_short);
}

static constexpr auto rows = join_rows(
    sized_rows<false, 1>(), sized_rows<false, 2>(), sized_rows<false, 4>(), sized_rows<true, 1>(),
    sized_rows<true, 2>(), sized_rows<true, 4>(), negate_rows<false, 1>(), negate_rows<false, 2>(), negate_rows<false, 4>(),
    negate_rows<true, 1>(), negate_rows<true, 2>(), negate_rows<true, 4>());
static_assert(rows.size() == 346);

}  // namespace

std::span<const OpcodeTableEntry> add_subtract_rows() { return rows; }
