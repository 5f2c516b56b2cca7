// LEA, PEA, LINK, UNLK, EXG, EXT, EXTB, SWAP and CLR.
#include <array>
#include <utility>

#include "cpu/instruction_families.h"

namespace {

// EXTB.L and LINK.L belong to the 68EC020 and 68020.
bool missing_on_this_model() {
    // A true result means illegal_instruction has already been called, so the caller must return
    // before it touches a register or fetches an operand.
    if (cpu_state.cpu_model & 3) {
        CpuCore::illegal_instruction();
        return true;
    }
    return false;
}

// N is kept in bit 7 of `negative`, so callers shift a word right by 8 and a long by 24. Z is set
// when `nonzero` is 0. X stays as it was.
void set_logic_flags(uint32_t negative, uint32_t nonzero) {
    CpuState& s = cpu_state;
    s.flag_n = negative;
    s.nonzero_result = nonzero;
    s.flag_v = 0;
    s.flag_c = 0;
}

template <EaMode Mode>
void load_effective_address() {
    // The address is complete before An is written, so An may also be its base register. The
    // memory it points to is not read.
    const uint32_t address = Operand<Mode, 4>().address();
    cpu_state.a(cpu_state.opcode_word >> 9) = address;
}

// The address is taken before A7 moves, so PEA (A7) pushes the old A7.
template <EaMode Mode>
void push_effective_address() {
    const uint32_t address = Operand<Mode, 4>().address();
    cpu_state.a(7) -= 4;
    CpuCore::write<4>(cpu_state.a(7), address);
}

// The general rows save An as it was; the A7 rows save the already lowered A7.
template <int Size, bool StackPointer>
void link() {
    if constexpr (Size == 4) {
        if (missing_on_this_model()) return;
    }
    CpuState& s = cpu_state;
    // A reference, so in the A7 rows `frame` is the stack pointer itself and moves with it.
    uint32_t& frame = StackPointer ? s.a(7) : s.a(s.opcode_word);
    const uint32_t saved = frame;
    s.a(7) -= 4;
    CpuCore::write<4>(s.a(7), StackPointer ? s.a(7) : saved);
    frame = s.a(7);
    // With A7 = 0x1000, A6 = 0x2000 and a displacement of -8, LINK A6 stores 0x2000 at 0xFFC, sets
    // A6 to 0xFFC and leaves A7 at 0xFF4.
    s.a(7) += Size == 2 ? sign_extend<2>(CpuCore::fetch_word()) : CpuCore::fetch_long();
}

template <bool StackPointer>
void unlink() {
    CpuState& s = cpu_state;
    if constexpr (StackPointer) {
        // No 4 is added here, because the loaded long replaces A7 itself.
        s.a(7) = CpuCore::read<4>(s.a(7));
    } else {
        uint32_t& frame = s.a(s.opcode_word);
        // Undoes the frame that link built: A6 = 0xFFC gives A7 = 0x1000, and A6 gets back the
        // 0x2000 stored at 0xFFC.
        const uint32_t address = frame;
        s.a(7) = address + 4;
        frame = CpuCore::read<4>(address);
    }
}

// Register banks of the two EXG operands: 0 for data registers, 8 for address registers.
template <uint32_t FirstBank, uint32_t SecondBank>
void exchange() {
    CpuState& s = cpu_state;
    // Opcode 0xC38B (EXG D1,A3) swaps entries 1 and 11. No flag changes.
    std::swap(s.registers[FirstBank + ((s.opcode_word >> 9) & 7)], s.registers[SecondBank + (s.opcode_word & 7)]);
}

void extend_byte_to_word() {
    uint32_t& dn = cpu_state.d(cpu_state.opcode_word);
    // Only the low word changes: 0x12345680 becomes 0x1234FF80. The Z value is masked below for
    // the same reason, so that the old upper half cannot hide a zero word.
    store_low<2>(dn, sign_extend<1>(dn));
    set_logic_flags(dn >> 8, dn & 0xFFFF);
}

void extend_word_to_long() {
    uint32_t& dn = cpu_state.d(cpu_state.opcode_word);
    // 0x00018000 becomes 0xFFFF8000: the old upper half is lost, and the flags judge all 32 bits.
    dn = sign_extend<2>(dn);
    set_logic_flags(dn >> 24, dn);
}

void extend_byte_to_long() {
    if (missing_on_this_model()) return;
    uint32_t& dn = cpu_state.d(cpu_state.opcode_word);
    dn = sign_extend<1>(dn);
    set_logic_flags(dn >> 24, dn);
}

void swap_halves() {
    uint32_t& dn = cpu_state.d(cpu_state.opcode_word);
    // 0x12345678 becomes 0x56781234, so N comes from what was bit 15.
    dn = dn << 16 | dn >> 16;
    set_logic_flags(dn >> 24, dn);
}

// A write of 0 without reading the destination first.
template <int Size, EaMode Mode>
void clear() {
    Operand<Mode, Size>().write(0);
    set_logic_flags(0, 0);
}

// Each triple holds the cycles for the 68000, 68010 and 68020, and must stand at the same position
// as its mode in the template list. EXTB.L (0x49C0) also fits the pattern 0x41C0 under this mask,
// but as mode Dn, which LEA does not list.
constexpr auto lea_rows =
    ea_rows<EaMode::Ind, EaMode::Disp, EaMode::Index, EaMode::AbsShort, EaMode::AbsLong, EaMode::PcDisp, EaMode::PcIndex>(
        []<EaMode M> { return &load_effective_address<M>; }, 0xF1C0, 0x41C0,
        {{{4, 4, 6}, {8, 8, 7}, {12, 12, 9}, {8, 8, 6}, {12, 12, 6}, {8, 8, 7}, {12, 12, 9}}});

// SWAP shares the base 0x4840, but its mode is Dn, which is left out here, so the two do not claim
// the same opcodes.
constexpr auto pea_rows =
    ea_rows<EaMode::Ind, EaMode::Disp, EaMode::Index, EaMode::AbsShort, EaMode::AbsLong, EaMode::PcDisp, EaMode::PcIndex>(
        []<EaMode M> { return &push_effective_address<M>; }, 0xFFC0, 0x4840,
        {{{10, 10, 9}, {16, 16, 10}, {20, 20, 12}, {16, 16, 9}, {20, 20, 9}, {16, 16, 10}, {20, 20, 12}}});

// Opcode 0x4E57 matches both the general and the A7 row of LINK.W; the A7 row has to win, since
// the handlers push different values. LINK.L and UNLK are paired in the same way. Zero cycles mark
// the models that lack the instruction.
constexpr std::array<OpcodeTableEntry, 13> register_rows = {
    row<&link<2, false>>(0xFFF8, 0x4E50, {16, 16, 5}),
    row<&link<2, true>>(0xFFFF, 0x4E57, {16, 16, 5}),
    row<&link<4, false>>(0xFFF8, 0x4808, {0, 0, 6}),
    row<&link<4, true>>(0xFFFF, 0x480F, {0, 0, 6}),
    row<&unlink<false>>(0xFFF8, 0x4E58, {12, 12, 6}),
    row<&unlink<true>>(0xFFFF, 0x4E5F, {12, 12, 6}),
    row<&exchange<0, 0>>(0xF1F8, 0xC140, {6, 6, 2}),
    row<&exchange<8, 8>>(0xF1F8, 0xC148, {6, 6, 2}),
    row<&exchange<0, 8>>(0xF1F8, 0xC188, {6, 6, 2}),
    row<&extend_byte_to_word>(0xFFF8, 0x4880, {4, 4, 4}),
    row<&extend_word_to_long>(0xFFF8, 0x48C0, {4, 4, 4}),
    row<&extend_byte_to_long>(0xFFF8, 0x49C0, {0, 0, 4}),
    row<&swap_halves>(0xFFF8, 0x4840, {4, 4, 4}),
};

// Only the byte rows list the A7 step modes: a byte step moves A7 by 2 to keep the stack even,
// while word and long steps are the same for every address register.
constexpr auto clear_rows = join_rows(
    ea_rows<EaMode::Dn, EaMode::Ind, EaMode::PostInc, EaMode::PostIncA7, EaMode::PreDec, EaMode::PreDecA7, EaMode::Disp,
            EaMode::Index, EaMode::AbsShort, EaMode::AbsLong>(
        []<EaMode M> { return &clear<1, M>; }, 0xFFC0, 0x4200,
        {{{4, 4, 2}, {12, 8, 8}, {12, 8, 8}, {12, 8, 8}, {14, 10, 9}, {14, 10, 9}, {16, 12, 9}, {18, 14, 11}, {16, 12, 8},
          {20, 14, 8}}}),
    ea_rows<EaMode::Dn, EaMode::Ind, EaMode::PostInc, EaMode::PreDec, EaMode::Disp, EaMode::Index, EaMode::AbsShort,
            EaMode::AbsLong>(
        []<EaMode M> { return &clear<2, M>; }, 0xFFC0, 0x4240,
        {{{4, 4, 2}, {12, 8, 8}, {12, 8, 8}, {14, 10, 9}, {16, 12, 9}, {18, 14, 11}, {16, 12, 8}, {20, 14, 8}}}),
    ea_rows<EaMode::Dn, EaMode::Ind, EaMode::PostInc, EaMode::PreDec, EaMode::Disp, EaMode::Index, EaMode::AbsShort,
            EaMode::AbsLong>(
        []<EaMode M> { return &clear<4, M>; }, 0xFFC0, 0x4280,
        {{{6, 6, 2}, {20, 12, 8}, {20, 12, 8}, {22, 14, 9}, {24, 16, 9}, {26, 20, 11}, {24, 16, 8}, {28, 20, 8}}}));

constexpr auto rows = join_rows(lea_rows, pea_rows, register_rows, clear_rows);
// Counts for LEA, PEA, the register rows, then CLR.B, .W and .L, 53 in all. Adding or dropping a
// mode stops the build until its count is updated.
static_assert(rows.size() == 7 + 7 + 13 + 10 + 8 + 8);

}  // namespace

// The span points into a table with static storage, so callers may keep it.
std::span<const OpcodeTableEntry> address_register_rows() { return rows; }
