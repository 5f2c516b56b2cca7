#include <array>
#include <cstdint>

#include "cpu/arithmetic_flags.h"
#include "cpu/instruction_families.h"
#include "cpu/mode_rows.h"

// CMP, CMPA, CMPI, CMPM and TST: they set N, Z, V and C and write nothing else; X stays.
namespace {

template <int Size>
void store_compare(uint32_t s, uint32_t d) {
    const uint64_t wide = uint64_t{d} - s;
    const uint32_t r = static_cast<uint32_t>(wide);
    ArithmeticFlags::store_subtract<Size>(s, d, wide);
    cpu_state.nonzero_result = r & OperandSize<Size>::mask;
}

// The forms only the 68020 family has are illegal on the 68000 and 68010, before anything is fetched.
template <bool Only68020>
bool model_lacks_form() {
    if constexpr (Only68020) {
        if ((cpu_state.cpu_model & 0xC) == 0) {
            CpuCore::illegal_instruction();
            return true;
        }
    }
    return false;
}

// CMP, CMPI and CMPM: the source (CMPI's immediate) is read before the destination's EA is computed,
// so a program-relative CMPI destination counts from its own extension word, behind the immediate.
template <int Size, class Source, class Destination, bool Only68020 = false>
void compare() {
    if (model_lacks_form<Only68020>()) return;
    const uint32_t s = Source().read();
    store_compare<Size>(s, Destination().read());
}

// CMPA: the word source is sign-extended and all 32 bits of An compared; An is read after the
// source, so CMPA.L (A0)+,A0 compares the incremented A0.
template <EaMode Mode, int Size>
void compare_address() {
    const uint32_t s = sign_extend<Size>(Operand<Mode, Size>().read());
    store_compare<4>(s, cpu_state.a(cpu_state.opcode_word >> 9));
}

constexpr bool tst_only_68020(EaMode mode) {
    return mode == EaMode::An || ea_is_program_relative(mode) || mode == EaMode::Immediate;
}

// TST: a memory value counts as the bus returned it; TST.W An tests the sign-extended low word.
template <EaMode Mode, int Size>
void test() {
    if (model_lacks_form<tst_only_68020(Mode)>()) return;
    uint32_t t = Operand<Mode, Size>().read();
    if constexpr (Mode == EaMode::An) t = sign_extend<Size>(t);
    CpuState& s = cpu_state;
    s.flag_n = t >> OperandSize<Size>::sign_shift;
    s.nonzero_result = t;
    s.flag_v = s.flag_c = 0;
}

// Cycles by mode: the 68000 manual's figures (also used for the 68010, which no board selects)
// and the 68020's; the 68020-only forms hold 0 on the older models.
constexpr ModeCycles compare_short = mode_cycles({4, 4, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8},
                                                 {2, 2, 6, 6, 7, 7, 9, 6, 6, 7, 9, 4});
constexpr ModeCycles compare_long = mode_cycles({6, 6, 14, 14, 16, 18, 20, 18, 22, 18, 20, 14},
                                                {2, 2, 6, 6, 7, 7, 9, 6, 6, 7, 9, 6});
constexpr ModeCycles address_word = mode_cycles({6, 6, 10, 10, 12, 14, 16, 14, 18, 14, 16, 10},
                                                {4, 4, 8, 8, 9, 9, 11, 8, 8, 9, 11, 6});
constexpr ModeCycles address_long = mode_cycles({6, 6, 14, 14, 16, 18, 20, 18, 22, 18, 20, 14},
                                                {4, 4, 8, 8, 9, 9, 11, 8, 8, 9, 11, 8});
constexpr ModeCycles immediate_short = mode_cycles({8, 0, 12, 12, 14, 16, 18, 16, 20, 0, 0, 0},
                                                   {2, 0, 6, 6, 7, 7, 9, 6, 6, 7, 9, 0});
constexpr ModeCycles immediate_long = mode_cycles({14, 0, 20, 20, 22, 24, 26, 24, 28, 0, 0, 0},
                                                  {2, 0, 6, 6, 7, 7, 9, 6, 6, 7, 9, 0});
constexpr ModeCycles test_short = mode_cycles({4, 0, 8, 8, 10, 12, 14, 12, 16, 0, 0, 0},
                                              {2, 2, 6, 6, 7, 7, 9, 6, 6, 7, 9, 6});
constexpr ModeCycles test_long = mode_cycles({4, 0, 12, 12, 14, 16, 18, 16, 20, 0, 0, 0},
                                             {2, 2, 6, 6, 7, 7, 9, 6, 6, 7, 9, 6});

// Every row of CMP, CMPI, CMPM and TST at one size.
template <int Size>
constexpr auto sized_rows() {
    constexpr bool is_long = Size == 4;
    constexpr uint32_t size = size_field<Size>;
    return join_rows(
        mode_rows(modes_at<Size>(ModeLists::all),
                  []<EaMode M> { return &compare<Size, Operand<M, Size>, Operand<EaMode::Dn, Size, 9>>; }, 0xF1C0,
                  0xB000 | size, is_long ? compare_long : compare_short),
        mode_rows(modes_at<Size>(ModeLists::data_alterable + ModeLists::program_relative),
                  []<EaMode M> {
                      return &compare<Size, Operand<EaMode::Immediate, Size>, Operand<M, Size>, ea_is_program_relative(M)>;
                  },
                  0xFFC0, 0x0C00 | size, is_long ? immediate_long : immediate_short),
        register_pair_rows<Size, EaMode::PostInc, EaMode::PostIncA7>(
            []<EaMode S, EaMode D> { return &compare<Size, Operand<S, Size>, Operand<D, Size, 9>>; }, 0xB108 | size,
            is_long ? Cycles{20, 20, 9} : Cycles{12, 12, 9}),
        mode_rows(modes_at<Size>(ModeLists::all), []<EaMode M> { return &test<M, Size>; }, 0xFFC0, 0x4A00 | size,
                  is_long ? test_long : test_short));
}

// CMPA.W and CMPA.L, whose size sits in the opmode field.
template <int Size>
constexpr auto address_rows() {
    return mode_rows(ModeLists::all, []<EaMode M> { return &compare_address<M, Size>; }, 0xF1C0,
                     Size == 4 ? 0xB1C0 : 0xB0C0, Size == 4 ? address_long : address_word);
}

static constexpr auto rows =
    join_rows(sized_rows<1>(), sized_rows<2>(), sized_rows<4>(), address_rows<2>(), address_rows<4>());
static_assert(rows.size() == 136);

}  // namespace

std::span<const OpcodeTableEntry> compare_test_rows() { return rows; }
