// MOVE, MOVEA and MOVEQ: one handler per size, source mode and destination mode.
#include <array>

#include "cpu/instruction_families.h"

namespace {

template <int Size>
void set_move_flags(uint32_t value) {
    CpuState& s = cpu_state;
    s.flag_n = value >> OperandSize<Size>::sign_shift;
    // A device may return more than the operand's bytes; Z looks at the operand alone.
    s.nonzero_result = value & OperandSize<Size>::mask;
    s.flag_v = 0;
    s.flag_c = 0;
}

// Source first (its extension words, its register step, its read), then the destination, whose
// registers are read only now, then the write, then the flags.
template <int Size, EaMode Source, EaMode Destination>
void move() {
    const uint32_t value = Operand<Source, Size>().read();
    const Operand<Destination, Size, 9> destination;
    destination.write(value);
    set_move_flags<Size>(value);
}

// The address register is written last, so MOVEA.L (A0)+,A0 keeps the loaded value.
template <int Size, EaMode Source>
void move_address() {
    const uint32_t value = Operand<Source, Size>().read();
    cpu_state.a(cpu_state.opcode_word >> 9) = sign_extend<Size>(value);
}

void move_quick() {
    CpuState& s = cpu_state;
    const uint32_t value = sign_extend<1>(s.opcode_word);
    s.d(s.opcode_word >> 9) = value;
    set_move_flags<4>(value);
}

template <EaMode... Modes>
struct ModeList {};

using ByteSources = ModeList<EaMode::Dn, EaMode::Ind, EaMode::PostInc, EaMode::PostIncA7, EaMode::PreDec, EaMode::PreDecA7,
                             EaMode::Disp, EaMode::Index, EaMode::AbsShort, EaMode::AbsLong, EaMode::PcDisp,
                             EaMode::PcIndex, EaMode::Immediate>;
using ByteDestinations = ModeList<EaMode::Dn, EaMode::Ind, EaMode::PostInc, EaMode::PostIncA7, EaMode::PreDec,
                                  EaMode::PreDecA7, EaMode::Disp, EaMode::Index, EaMode::AbsShort, EaMode::AbsLong>;
using Sources = ModeList<EaMode::Dn, EaMode::An, EaMode::Ind, EaMode::PostInc, EaMode::PreDec, EaMode::Disp, EaMode::Index,
                         EaMode::AbsShort, EaMode::AbsLong, EaMode::PcDisp, EaMode::PcIndex, EaMode::Immediate>;
using Destinations = ModeList<EaMode::Dn, EaMode::An, EaMode::Ind, EaMode::PostInc, EaMode::PreDec, EaMode::Disp,
                              EaMode::Index, EaMode::AbsShort, EaMode::AbsLong>;

// Cycle terms by mode, in `EaMode` order (Dn, An, (An), (An)+, -(An), (d16,An), (d8,An,Xn), (xxx).W,
// (xxx).L, (d16,PC), (d8,PC,Xn), #imm, (A7)+, -(A7)); a row costs base + source term + destination term.
// The #imm entry of the long tables is the two-word immediate.
struct MoveTerms {
    uint8_t base;
    std::array<uint8_t, 14> source;
    std::array<uint8_t, 14> destination;
};

constexpr MoveTerms terms_68020 = {
    2, {0, 0, 4, 4, 5, 5, 7, 4, 4, 5, 7, 2, 4, 5}, {0, 0, 2, 2, 3, 3, 5, 2, 4, 0, 0, 0, 2, 3}};
constexpr MoveTerms terms_68020_long = {
    2, {0, 0, 4, 4, 5, 5, 7, 4, 4, 5, 7, 4, 4, 5}, {0, 0, 2, 2, 3, 3, 5, 2, 4, 0, 0, 0, 2, 3}};
constexpr MoveTerms terms_68000 = {
    4, {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4, 4, 6}, {0, 0, 4, 4, 4, 8, 10, 8, 12, 0, 0, 0, 4, 4}};
constexpr MoveTerms terms_68000_long = {
    4, {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8, 8, 10}, {0, 0, 8, 8, 8, 12, 14, 12, 16, 0, 0, 0, 8, 8}};
constexpr MoveTerms terms_68010_long = {
    4, {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8, 8, 10}, {0, 0, 8, 8, 10, 12, 14, 12, 16, 0, 0, 0, 8, 10}};

constexpr uint8_t move_cycles(const MoveTerms& terms, EaMode source, EaMode destination) {
    return static_cast<uint8_t>(terms.base + terms.source[static_cast<int>(source)] +
                                terms.destination[static_cast<int>(destination)]);
}

// The size field of bits 13-12: 1 byte, 3 word, 2 long.
constexpr uint32_t size_field(int size) { return size == 1 ? 0x1000 : size == 2 ? 0x3000 : 0x2000; }

// The destination's EA field moved to bits 11-6, register above mode.
constexpr uint32_t destination_field(EaMode mode) {
    const uint32_t field = ea_field(mode);
    return (field & 7) << 9 | (field >> 3) << 6;
}

// An address-register destination is MOVEA.
template <int Size, EaMode Source, EaMode Destination>
constexpr auto move_handler() {
    if constexpr (Destination == EaMode::An) return &move_address<Size, Source>;
    else return &move<Size, Source, Destination>;
}

template <int Size, EaMode Source, EaMode Destination>
constexpr OpcodeTableEntry move_row() {
    constexpr bool is_long = Size == 4;
    const uint32_t mask =
        0xF1F8 | (ea_fixes_register(Destination) ? 0x0E00 : 0) | (ea_fixes_register(Source) ? 0x0007 : 0);
    const uint32_t match = size_field(Size) | destination_field(Destination) | ea_field(Source);
    const Cycles cycles(move_cycles(is_long ? terms_68000_long : terms_68000, Source, Destination),
                        move_cycles(is_long ? terms_68010_long : terms_68000, Source, Destination),
                        move_cycles(is_long ? terms_68020_long : terms_68020, Source, Destination));
    return row<move_handler<Size, Source, Destination>()>(mask, match, cycles);
}

template <int Size, EaMode Destination, EaMode... Sources>
constexpr std::array<OpcodeTableEntry, sizeof...(Sources)> rows_to(ModeList<Sources...>) {
    return {move_row<Size, Sources, Destination>()...};
}

template <int Size, class SourceList, EaMode... Destinations>
constexpr auto size_rows(SourceList sources, ModeList<Destinations...>) {
    return join_rows(rows_to<Size, Destinations>(sources)...);
}

constexpr std::array<OpcodeTableEntry, 1> quick_rows = {row<&move_quick>(0xF100, 0x7000, {4, 4, 2})};

constexpr auto rows = join_rows(size_rows<1>(ByteSources{}, ByteDestinations{}), size_rows<2>(Sources{}, Destinations{}),
                                size_rows<4>(Sources{}, Destinations{}), quick_rows);
static_assert(rows.size() == 130 + 108 + 108 + 1);

}  // namespace

std::span<const OpcodeTableEntry> move_rows() { return rows; }
