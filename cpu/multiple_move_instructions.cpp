#include <bit>

#include "cpu/instruction_families.h"

namespace {

using CpuCore::fetch_word;

// Where a register list starts: (An)+ and -(An) begin at An and write it back only at the end;
// every other mode is an ordinary control address (PC modes based on their extension word).
template <EaMode Mode>
uint32_t movem_start_address() {
    if constexpr (Mode == EaMode::PostInc || Mode == EaMode::PreDec) return cpu_state.a(cpu_state.opcode_word);
    else return Operand<Mode, 4>().address();
}

// Calls `move` with the number of each bit set in a list word, lowest first, and charges the
// cycles of that many registers. Only the set bits are visited, and counted on the way.
template <int Size, class Move>
[[gnu::always_inline]] inline void move_listed_registers(uint32_t list, Move move) {
    int32_t count = 0;
    for (uint32_t bits = list; bits != 0; bits &= bits - 1, ++count) move(static_cast<uint32_t>(std::countr_zero(bits)));
    const int32_t shift = Size == 2 ? cpu_state.movem_word_shift : cpu_state.movem_long_shift;
    cycles_remaining -= count << shift;
}

template <EaMode Mode, int Size>
void movem_to_memory() {
    CpuState& s = cpu_state;
    const uint32_t list = fetch_word();  // the list word comes before the mode's extension words
    uint32_t address = movem_start_address<Mode>();
    move_listed_registers<Size>(list, [&](uint32_t bit) {
        if constexpr (Mode == EaMode::PreDec) {
            // Reversed list: bit 0 is A7. An is still unchanged here, so its own entry stores its old value.
            address -= Size;
            CpuCore::write<Size>(address, s.registers[15 - bit] & OperandSize<Size>::mask);
        } else {
            CpuCore::write<Size>(address, s.registers[bit] & OperandSize<Size>::mask);
            address += Size;
        }
    });
    if constexpr (Mode == EaMode::PreDec) s.a(s.opcode_word) = address;
}

template <EaMode Mode, int Size>
void movem_to_registers() {
    CpuState& s = cpu_state;
    const uint32_t list = fetch_word();
    uint32_t address = movem_start_address<Mode>();
    move_listed_registers<Size>(list, [&](uint32_t bit) {
        // Even the PC-relative forms read as data, through the bus and the hook check.
        s.registers[bit] = sign_extend<Size>(CpuCore::read<Size>(address));
        address += Size;
    });
    // The final address wins over a value the list loaded into An.
    if constexpr (Mode == EaMode::PostInc) s.a(s.opcode_word) = address;
}

// Alternate bytes at d16(Ay), most significant first; each byte address is masked and checked on its own.
template <int Size, bool ToMemory>
void movep() {
    CpuState& s = cpu_state;
    const uint32_t address = s.a(s.opcode_word) + sign_extend<2>(fetch_word());
    uint32_t& dx = s.d(s.opcode_word >> 9);
    if constexpr (ToMemory) {
        for (int i = 0; i < Size; ++i) CpuCore::write<1>(address + 2 * i, (dx >> (8 * (Size - 1 - i))) & 0xFF);
    } else {
        uint32_t value = 0;
        for (int i = 0; i < Size; ++i) value = value << 8 | (CpuCore::read<1>(address + 2 * i) & 0xFF);
        store_low<Size>(dx, value);
    }
}

template <EaMode Mode, int Size>
void moves() {
    CpuState& s = cpu_state;
    if ((s.cpu_model & 0xE) == 0) return CpuCore::illegal_instruction();
    if (!s.supervisor) return CpuCore::privilege_violation();  // before the extension word is fetched
    const uint32_t extension = fetch_word();
    const Operand<Mode, Size> target;  // (An)+ and -(An) step now, before the register is read
    uint32_t& reg = s.registers[extension >> 12];  // a 16-bit word: 0-15, D0-D7 then A0-A7
    const bool to_memory = extension & 0x800;
    if (to_memory) {
        target.write(reg);
    } else {
        const uint32_t value = target.read();
        if (extension & 0x8000) reg = sign_extend<Size>(value);
        else store_low<Size>(reg, value);
    }
    if ((s.cpu_model & 0xC) && (Size == 4 || !to_memory)) cycles_remaining -= 2;
}

// MOVEM: 0100 1d00 1s mmm rrr.
template <int Size>
constexpr auto movem_rows(uint32_t size_bit, std::array<Cycles, 6> to_memory, std::array<Cycles, 8> to_registers) {
    using enum EaMode;
    constexpr auto store = []<EaMode M> { return &movem_to_memory<M, Size>; };
    constexpr auto load = []<EaMode M> { return &movem_to_registers<M, Size>; };
    return join_rows(
        ea_rows<PreDec, Ind, Disp, Index, AbsShort, AbsLong>(store, 0xFFC0, 0x4880 | size_bit, to_memory),
        ea_rows<PostInc, Ind, Disp, Index, AbsShort, AbsLong, PcDisp, PcIndex>(load, 0xFFC0, 0x4C80 | size_bit, to_registers));
}

// MOVES: 0000 1110 ss mmm rrr; the byte size adds the A7 rows that step by 2.
template <int Size>
constexpr auto moves_rows(uint32_t size_bits, std::array<Cycles, 7> cycles) {
    using enum EaMode;
    constexpr auto handler_of = []<EaMode M> { return &moves<M, Size>; };
    const uint32_t match = 0x0E00 | size_bits;
    const auto rows = ea_rows<Ind, PostInc, PreDec, Disp, Index, AbsShort, AbsLong>(handler_of, 0xFFC0, match, cycles);
    if constexpr (Size == 1)
        return join_rows(rows, ea_rows<PostIncA7, PreDecA7>(handler_of, 0xFFC0, match, {cycles[1], cycles[2]}));
    else return rows;
}

constexpr std::array<OpcodeTableEntry, 4> movep_rows = {
    row<&movep<2, false>>(0xF1F8, 0x0108, {16, 16, 12}),
    row<&movep<4, false>>(0xF1F8, 0x0148, {24, 24, 18}),
    row<&movep<2, true>>(0xF1F8, 0x0188, {16, 16, 11}),
    row<&movep<4, true>>(0xF1F8, 0x01C8, {24, 24, 17}),
};

// MOVES cycles by mode: (An) / (An)+ / -(An) / (d16,An) / (d8,An,Xn) / (xxx).W / (xxx).L.
constexpr std::array<Cycles, 7> moves_byte_word = {{{0, 18, 9}, {0, 18, 9}, {0, 20, 10}, {0, 26, 10}, {0, 30, 12},
                                                    {0, 26, 9}, {0, 30, 9}}};
constexpr std::array<Cycles, 7> moves_long = {{{0, 22, 9}, {0, 22, 9}, {0, 28, 10}, {0, 32, 10}, {0, 36, 12},
                                               {0, 32, 9}, {0, 36, 9}}};

// MOVEM cycles: to memory -(An) / (An) / (d16,An) / (d8,An,Xn) / (xxx).W / (xxx).L; to registers
// (An)+ / (An) / (d16,An) / (d8,An,Xn) / (xxx).W / (xxx).L / (d16,PC) / (d8,PC,Xn).
static constexpr auto rows = join_rows(
    movem_rows<2>(0x00, {{{8, 8, 4}, {12, 12, 8}, {16, 16, 9}, {18, 18, 11}, {16, 16, 8}, {20, 20, 8}}},
                  {{{12, 12, 8}, {16, 16, 12}, {20, 20, 13}, {22, 22, 15}, {20, 20, 12}, {24, 24, 12},
                    {20, 20, 13}, {22, 22, 15}}}),
    movem_rows<4>(0x40, {{{8, 8, 4}, {16, 16, 8}, {20, 20, 9}, {22, 22, 11}, {20, 20, 8}, {24, 24, 8}}},
                  {{{12, 12, 8}, {20, 20, 12}, {24, 24, 13}, {26, 26, 15}, {24, 24, 12}, {28, 28, 12},
                    {24, 24, 13}, {26, 26, 15}}}),
    movep_rows, moves_rows<1>(0x00, moves_byte_word), moves_rows<2>(0x40, moves_byte_word),
    moves_rows<4>(0x80, moves_long));

}  // namespace

std::span<const OpcodeTableEntry> multiple_move_rows() { return rows; }
