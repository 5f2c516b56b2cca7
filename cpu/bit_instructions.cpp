#include <array>
#include <cstdint>

#include "cpu/instruction_families.h"

namespace {

// Numbered as opcode bits 7-6.
enum class BitOp : uint8_t { Test, Change, Clear, Set };

// Where the bit number comes from: a data register (bits 11-9) or an extension word.
enum class BitNumber : uint8_t { Register, Immediate };

template <BitOp Op, BitNumber From, EaMode Mode>
void bit_operation() {
    CpuState& s = cpu_state;
    // The number is taken before the destination is formed: BCHG D0,D0 uses the number D0 held, and
    // the number's word comes before the destination's extension words.
    const uint32_t number = From == BitNumber::Register ? s.d(s.opcode_word >> 9) : CpuCore::fetch_word();
    constexpr int size = Mode == EaMode::Dn ? 4 : 1;
    const Operand<Mode, size> destination;
    const uint32_t bit = 1u << (number & (8 * size - 1));  // modulo 32 in a register, modulo 8 in a byte
    const uint32_t value = destination.read();
    s.nonzero_result = value & bit;
    // The write is made even when it changes nothing.
    if constexpr (Op == BitOp::Change) destination.write(value ^ bit);
    else if constexpr (Op == BitOp::Clear) destination.write(value & ~bit);
    else if constexpr (Op == BitOp::Set) destination.write(value | bit);
}

// Cycles by destination: Dn, (An) and (An)+, -(An), (d16,An), (d8,An,Xn), (xxx).W, (xxx).L,
// (d16,PC), (d8,PC,Xn), #<data>; the last three only for BTST.
struct ModelCycles {
    uint8_t m68000, m68010, m68020;
};
using CycleColumn = std::array<ModelCycles, 10>;

constexpr CycleColumn test_register_cycles = {{{6, 6, 4}, {8, 8, 8}, {10, 10, 9}, {12, 12, 9}, {14, 14, 11},
                                               {12, 12, 8}, {16, 16, 8}, {12, 12, 9}, {14, 14, 11}, {8, 8, 6}}};
constexpr CycleColumn test_immediate_cycles = {{{10, 10, 4}, {12, 12, 8}, {14, 14, 9}, {16, 16, 9}, {18, 18, 11},
                                                {16, 16, 8}, {20, 20, 8}, {16, 16, 9}, {18, 18, 11}, {}}};
constexpr CycleColumn change_register_cycles = {
    {{8, 8, 4}, {12, 12, 8}, {14, 14, 9}, {16, 16, 9}, {18, 18, 11}, {16, 16, 8}, {20, 20, 8}, {}, {}, {}}};
constexpr CycleColumn change_immediate_cycles = {
    {{12, 12, 4}, {16, 16, 8}, {18, 18, 9}, {20, 20, 9}, {22, 22, 11}, {20, 20, 8}, {24, 24, 8}, {}, {}, {}}};
constexpr CycleColumn clear_register_cycles = {
    {{10, 10, 4}, {12, 14, 8}, {14, 16, 9}, {16, 18, 9}, {18, 20, 11}, {16, 18, 8}, {20, 22, 8}, {}, {}, {}}};
constexpr CycleColumn clear_immediate_cycles = {
    {{14, 14, 4}, {16, 16, 8}, {18, 18, 9}, {20, 20, 9}, {22, 22, 11}, {20, 20, 8}, {24, 24, 8}, {}, {}, {}}};

// Indexed by BitOp, then BitNumber; BSET costs what BCHG does.
constexpr const CycleColumn* cycle_columns[4][2] = {
    {&test_register_cycles, &test_immediate_cycles},
    {&change_register_cycles, &change_immediate_cycles},
    {&clear_register_cycles, &clear_immediate_cycles},
    {&change_register_cycles, &change_immediate_cycles},
};

// The column entry of each EaMode (An has no row).
constexpr uint8_t column_entry[] = {0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2};

template <BitOp Op, BitNumber From>
constexpr Cycles cycles_of(EaMode mode) {
    const ModelCycles& c =
        (*cycle_columns[static_cast<int>(Op)][static_cast<int>(From)])[column_entry[static_cast<int>(mode)]];
    return {c.m68000, c.m68010, c.m68020};
}

template <EaMode... Modes>
struct DestinationModes {};

// The A7 rows replace the general (An)+ and -(An) rows for A7, which a byte access steps by 2.
using WritableModes = DestinationModes<EaMode::Dn, EaMode::Ind, EaMode::PostInc, EaMode::PreDec, EaMode::Disp, EaMode::Index,
                               EaMode::AbsShort, EaMode::AbsLong, EaMode::PostIncA7, EaMode::PreDecA7>;
using ReadableModes = DestinationModes<EaMode::Dn, EaMode::Ind, EaMode::PostInc, EaMode::PreDec, EaMode::Disp, EaMode::Index,
                               EaMode::AbsShort, EaMode::AbsLong, EaMode::PcDisp, EaMode::PcIndex, EaMode::PostIncA7,
                               EaMode::PreDecA7>;
// BTST Dn,#<data> tests a bit of the immediate byte; mode 1 of the register form is MOVEP.
using ReadableModesAndImmediate =
    DestinationModes<EaMode::Dn, EaMode::Ind, EaMode::PostInc, EaMode::PreDec, EaMode::Disp, EaMode::Index, EaMode::AbsShort,
             EaMode::AbsLong, EaMode::PcDisp, EaMode::PcIndex, EaMode::Immediate, EaMode::PostIncA7, EaMode::PreDecA7>;

template <BitOp Op, BitNumber From, EaMode... Modes>
constexpr std::array<OpcodeTableEntry, sizeof...(Modes)> rows_for(DestinationModes<Modes...>) {
    const uint32_t mask = From == BitNumber::Register ? 0xF1C0 : 0xFFC0;
    const uint32_t match = (From == BitNumber::Register ? 0x0100 : 0x0800) | static_cast<uint32_t>(Op) << 6;
    return {ea_row<&bit_operation<Op, From, Modes>>(mask, match, Modes, cycles_of<Op, From>(Modes))...};
}

template <BitOp Op>
constexpr auto writing_rows() {
    return join_rows(rows_for<Op, BitNumber::Register>(WritableModes{}), rows_for<Op, BitNumber::Immediate>(WritableModes{}));
}

constexpr auto rows = join_rows(rows_for<BitOp::Test, BitNumber::Register>(ReadableModesAndImmediate{}),
                                rows_for<BitOp::Test, BitNumber::Immediate>(ReadableModes{}),
                                writing_rows<BitOp::Change>(), writing_rows<BitOp::Clear>(), writing_rows<BitOp::Set>());

}  // namespace

std::span<const OpcodeTableEntry> bit_rows() { return rows; }
