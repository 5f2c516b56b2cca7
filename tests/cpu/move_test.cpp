/*
 * Runs assembled 68k MOVE, MOVEA and MOVEQ instructions one at a time and compares registers,
 * memory, flags and cycles with expected values. The sweep walks one long program in step with two
 * nested operand lists, and for each step it predicts the outcome from a copy of the registers
 * before the instruction runs. The later tests jump to labelled instructions of a second program
 * for corner cases, dirty device reads, illegal patterns, write hooks, bus errors and model
 * selection. The emulated registers live in the global `cpu_state`, so each test sets the ones it
 * depends on before stepping.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bus/emulation_error.h"
#include "cpu/cycle_tables.h"
#include "tests/cpu/assembled_program.h"

namespace {

using namespace ccr_bits;
using Access = AccessLogDevice::Access;
constexpr auto read_of = AccessLogDevice::read_of;
constexpr auto write_of = AccessLogDevice::write_of;

// ---- Every MOVE/MOVEA form, stepped through in the order of move_sweep.s ----

// Register values and displacements the sweep program is written for.
constexpr uint32_t source_base = 0x10001000;       // A1
// Far enough from the source area that none of the sweep's displacements or indexes make a source
// and a destination address overlap.
constexpr uint32_t destination_base = 0x10005000;  // A3
constexpr uint32_t stack_base = 0x10008000;        // A7
// The upper word is nonzero on purpose: indexing with the whole long would land 0x10000 too high
// and read a different place.
constexpr uint32_t source_index = 0x00010010;      // D2: index word 0x10
// Sign extension of the low word gives +0x20, while the whole long would be a negative index.
constexpr uint32_t destination_index = 0xFFFF0020; // D5: index word 0x20
// Negative at each size: the low byte is 0x90, the low word 0xA190 and the long 0xC3B2A190.
constexpr uint32_t source_register = 0xC3B2A190;   // D1
// A nonzero pattern makes it visible whether a byte or word move kept the upper bits of D4, and
// whether MOVEA replaced all of A4.
constexpr uint32_t preset = 0x5A5A5A5A;            // D4 and A4 before each step

// The order matters: `term` uses the enumerator's number as the index into the cycle arrays, so a
// mode inserted in the middle shifts the terms after it.
enum class Mode { Dn, An, Ind, PostInc, PreDec, Disp, Index, AbsShort, AbsLong, PcDisp, PcIndex, Immediate };

struct SweepOperand {
    Mode mode;
    // Modes without a register use 0, which still has to be a valid number because
    // `effective_address` forms a reference to the address register before it looks at the mode.
    int reg;  // 0-7, data or address register by mode
};

// Byte moves have no address register source. The A7 entries are added because a byte step through
// A7 is 2, not 1. With 13 sources and 10 destinations the byte sweep has 130 steps, in exactly
// this order.
constexpr SweepOperand byte_sources[] = {
    {Mode::Dn, 1},       {Mode::Ind, 1},      {Mode::PostInc, 1},  {Mode::PostInc, 7},  {Mode::PreDec, 1},
    {Mode::PreDec, 7},   {Mode::Disp, 1},     {Mode::Index, 1},    {Mode::AbsShort, 0}, {Mode::AbsLong, 0},
    {Mode::PcDisp, 0},   {Mode::PcIndex, 0},  {Mode::Immediate, 0},
};
// Shared by the word and long sweeps: 12 sources for each of 9 destinations, so 108 steps per
// size.
constexpr SweepOperand sources[] = {
    {Mode::Dn, 1},       {Mode::An, 1},       {Mode::Ind, 1},      {Mode::PostInc, 1},  {Mode::PreDec, 1},
    {Mode::Disp, 1},     {Mode::Index, 1},    {Mode::AbsShort, 0}, {Mode::AbsLong, 0},  {Mode::PcDisp, 0},
    {Mode::PcIndex, 0},  {Mode::Immediate, 0},
};
// D4 and A3 receive the results, so a destination's own register differs from the source's except
// for A7, where both operands may step the same register.
constexpr SweepOperand byte_destinations[] = {
    {Mode::Dn, 4},     {Mode::Ind, 3},   {Mode::PostInc, 3}, {Mode::PostInc, 7},  {Mode::PreDec, 3},
    {Mode::PreDec, 7}, {Mode::Disp, 3},  {Mode::Index, 3},   {Mode::AbsShort, 0}, {Mode::AbsLong, 0},
};
constexpr SweepOperand destinations[] = {
    {Mode::Dn, 4},   {Mode::An, 4},    {Mode::Ind, 3},      {Mode::PostInc, 3}, {Mode::PreDec, 3},
    {Mode::Disp, 3}, {Mode::Index, 3}, {Mode::AbsShort, 0}, {Mode::AbsLong, 0},
};

// Cycle terms by `Mode`, as Motorola's tables give them (68020: base 2; 68000/68010: base 4).
constexpr std::array<int, 12> source_terms_68020 = {0, 0, 4, 4, 5, 5, 7, 4, 4, 5, 7, 2};
// Nine values are given and the last three are zero, since PC-relative and immediate operands do
// not occur in the destination lists.
constexpr std::array<int, 12> destination_terms_68020 = {0, 0, 2, 2, 3, 3, 5, 2, 4};
// Predecrement costs 6 as a source but 4 as a destination, which is why the two sides need
// separate arrays.
constexpr std::array<int, 12> source_terms_68000 = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4};
constexpr std::array<int, 12> destination_terms_68000 = {0, 0, 4, 4, 4, 8, 10, 8, 12};

int term(const std::array<int, 12>& terms, Mode mode) { return terms[static_cast<int>(mode)]; }

// Size 4 is handled apart because shifting a 32-bit value by 32 is undefined in C++. Size 2 gives
// (1 << 16) - 1 = 0xFFFF.
uint32_t size_mask(int size) { return size == 4 ? 0xFFFFFFFF : (1u << (8 * size)) - 1; }

// Goes through `int16_t` so that bit 15 fills the upper half: 0x9669 becomes 0xFFFF9669 and 0x0020
// stays 0x20.
uint32_t sign_extend_word(uint32_t value) { return static_cast<uint32_t>(static_cast<int16_t>(value)); }

// The effective address of a memory operand as Motorola defines it; steps the register in `registers`.
uint32_t effective_address(const SweepOperand& operand, int size, bool source, std::array<uint32_t, 16>& registers,
                           uint32_t extension_address) {
    // A reference, so the postincrement and predecrement cases change the caller's array, and a
    // later call for the destination sees the stepped value.
    uint32_t& an = registers[8 + operand.reg];
    // The stack pointer stays word aligned, so a byte access through A7 steps by 2.
    const uint32_t step = operand.reg == 7 && size == 1 ? 2 : size;
    const uint32_t index = sign_extend_word(registers[source ? 2 : 5]);
    switch (operand.mode) {
        case Mode::Ind: return an;
        case Mode::PostInc: an += step; return an - step;
        case Mode::PreDec: an -= step; return an;
        case Mode::Disp: return an + 0x100;
        // With A1 = 0x10001000 and D2's index word 0x10, the source address is 0x10001014.
        case Mode::Index: return an + 4 + index;
        // The 16-bit address is sign-extended, so 0x8100 refers to 0xFFFF8100.
        case Mode::AbsShort: return source ? 0xFFFF8100 : 0xFFFF8200;
        case Mode::AbsLong: return source ? 0x10002000 : 0x10003000;
        // PC-relative addresses count from the extension word, not from the opcode. The caller
        // therefore passes the opcode's address plus 2.
        case Mode::PcDisp: return extension_address + 0x40;
        case Mode::PcIndex: return extension_address + 0x20 + index;
        default: ADD_FAILURE() << "not a memory operand"; return 0;
    }
}

// One operand size of the sweep: the labels bounding its instructions, the size in bytes and the
// immediate operand its instructions carry.
struct SweepCase {
    const char* first_label;
    const char* end_label;
    int size;
    uint32_t immediate;
};

class MoveSweepTest : public ::testing::TestWithParam<SweepCase> {
protected:
    // A byte pattern with no repeats nearby, so an access at a wrong address reads a wrong value.
    void fill_memory() {
        // The second term breaks the repeat every 256 bytes: offset 0 holds 0x00, offset 1 holds
        // 0x9D and offset 0x100 holds 0x3B.
        for (uint32_t offset = 0; offset < 0xA000; ++offset)
            program.machine.write(CpuTestMachine::ram_base + offset, (offset * 0x9Du + (offset >> 8) * 0x3Bu) & 0xFF, 1);
        for (uint32_t offset = 0x8000; offset < AssembledProgram::memory_size; ++offset)
            program.memory.poke(AssembledProgram::memory_base + offset, (offset * 0x57u + 0x21) & 0xFF, 1);
    }

    AssembledProgram program{"move_sweep"};
};

// Each step has three phases: set registers and memory, predict the result from a copy, then run
// the instruction and compare. The prediction has to come first because the move may overwrite its
// own operand or step its registers.
TEST_P(MoveSweepTest, EveryFormMovesItsOperandWithFlagsAndCycles) {
    const SweepCase sweep = GetParam();
    const int size = sweep.size;
    const uint32_t mask = size_mask(size);
    // The arrays have different lengths and so different types; naming the span type gives both
    // branches of the conditional a common one.
    const std::span<const SweepOperand> source_list = size == 1 ? std::span<const SweepOperand>(byte_sources) : sources;
    const std::span<const SweepOperand> destination_list =
        size == 1 ? std::span<const SweepOperand>(byte_destinations) : destinations;

    // Set once, not per step: each instruction starts where the one before it ended. An
    // instruction of the wrong length therefore disturbs the steps after it.
    cpu_state.pc = program.label(sweep.first_label);
    for (const SweepOperand& destination : destination_list) {
        for (const SweepOperand& source : source_list) {
            SCOPED_TRACE(testing::Message() << "size " << size << " source mode " << static_cast<int>(source.mode)
                                            << " destination mode " << static_cast<int>(destination.mode));
            // Refilled for each step so that a value stored by an earlier move cannot pass for the
            // result of this one.
            fill_memory();
            CpuState& s = cpu_state;
            s.d(1) = source_register;
            s.d(2) = source_index;
            s.d(4) = preset;
            s.d(5) = destination_index;
            s.a(1) = source_base;
            s.a(3) = destination_base;
            s.a(4) = preset;
            s.a(7) = stack_base;
            const uint32_t address = s.pc;
            // Read before the run moves the PC on; it later selects this instruction's entries in
            // the cycle tables.
            const uint16_t opcode = static_cast<uint16_t>(program.machine.read(address, 2));

            // Expected source value, then the destination, from the registers the source left.
            std::array<uint32_t, 16> registers = s.registers;
            uint32_t value = 0;
            if (source.mode == Mode::Dn) value = registers[source.reg] & mask;
            else if (source.mode == Mode::An) value = registers[8 + source.reg] & mask;
            else if (source.mode == Mode::Immediate) value = sweep.immediate;
            else value = program.machine.read(effective_address(source, size, true, registers, address + 2), size);
            // Worked out after the source has stepped the copy. For a byte move from (A7)+ to
            // -(A7), the source leaves 0x10008002 and the destination comes back to 0x10008000.
            uint32_t destination_address = 0;
            if (destination.mode != Mode::Dn && destination.mode != Mode::An)
                destination_address = effective_address(destination, size, false, registers, 0);

            // Flags set opposite to what the move must leave, with X set.
            const bool negative = value & (1u << (8 * size - 1));
            // V and C start set because a move has to clear them. For the byte 0x96 this is 0x17,
            // and the move must leave 0x18: X kept, N set, the rest clear.
            const uint32_t ccr_before = 0x13 | (negative ? 0 : 8) | (value == 0 ? 0 : 4);
            CpuCore::set_ccr(ccr_before);

            // A budget of one cycle is used up by the first instruction, so this executes one move
            // and returns its full cost.
            const int cycles = program.machine.run(1);

            // A long immediate takes two extension words and costs 4 where the table's entry for
            // byte and word is 2.
            const int source_term = source.mode == Mode::Immediate && size == 4 ? 4 : term(source_terms_68020, source.mode);
            EXPECT_EQ(cycles, 2 + source_term + term(destination_terms_68020, destination.mode));
            // A long operand in memory (or in the instruction stream) costs one more bus cycle of 4 on the 68000.
            const bool long_size = size == 4;
            // Immediate counts as memory here, because its long operand is fetched as two words
            // from the instruction stream.
            const auto in_memory = [](Mode mode) { return mode != Mode::Dn && mode != Mode::An; };
            const int long_extra = long_size ? 4 * in_memory(source.mode) + 4 * in_memory(destination.mode) : 0;
            // The 68010 charges 2 more than the 68000 for a long move to a predecrement
            // destination.
            const int long_predecrement_68010 = long_size && destination.mode == Mode::PreDec ? 2 : 0;
            const int expected_68000 =
                4 + term(source_terms_68000, source.mode) + term(destination_terms_68000, destination.mode) + long_extra;
            // The run above charges 68020 cycles, so the older models' costs are looked up by
            // opcode. A long move from (A1) to (A3) costs 4 + 4 + 4 + 8 = 20.
            EXPECT_EQ(instruction_cycle_tables[CYCLES_68000][opcode], expected_68000);
            EXPECT_EQ(instruction_cycle_tables[CYCLES_68010][opcode], expected_68000 + long_predecrement_68010);

            // A data register keeps the bits above the operand, so a byte 0x96 gives 0x5A5A5A96.
            // An address register is written whole, so a word 0x9669 gives 0xFFFF9669.
            if (destination.mode == Mode::Dn)
                EXPECT_EQ(s.d(4), (preset & ~mask) | value);
            else if (destination.mode == Mode::An)
                EXPECT_EQ(s.a(4), size == 2 ? sign_extend_word(value) : value);
            else
                EXPECT_EQ(program.machine.read(destination_address, size), value);
            // The copy holds each operand's step, so a missing, doubled or wrongly sized step
            // shows here, as does a step in a mode that has none.
            for (int reg : {1, 3, 7}) EXPECT_EQ(s.a(reg), registers[8 + reg]) << "A" << reg;

            if (destination.mode == Mode::An)
                EXPECT_EQ(AssembledProgram::ccr(), ccr_before);
            else
                EXPECT_EQ(AssembledProgram::ccr(), 0x10u | (negative ? 8 : 0) | (value == 0 ? 4 : 0));
        }
    }
    // Shows that the operand lists and the program stayed in step to the end of this size's
    // section.
    EXPECT_EQ(cpu_state.pc, program.label(sweep.end_label));
}

// Each section ends at the label where the next begins. The name generator yields "8bit", "16bit"
// and "32bit", since test names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllSizes, MoveSweepTest,
                         ::testing::Values(SweepCase{"sweep_byte", "sweep_word", 1, 0x96},
                                           SweepCase{"sweep_word", "sweep_long", 2, 0x9669},
                                           SweepCase{"sweep_long", "sweep_end", 4, 0x96695AA5}),
                         [](const auto& info) { return std::to_string(info.param.size * 8) + "bit"; });

// ---- Corner cases of move_cases.s ----

constexpr uint32_t L = AssembledProgram::memory_base + 0x100;  // logged memory the cases use

// A row gives the label, registers before, expected bus accesses, registers after, CCR before and
// after, and 68020 cycles. Registers 0-7 are D0-D7 and 8-15 are A0-A7. In `move_word_ind_predec`,
// A0 = L + 0x10 is read, then stepped to L + 0x0E for the write, at 2 + 4 + 3 = 9 cycles.
const InstructionCase move_cases[] = {
    {"move_byte_register", {{1, 0x123456FF}, {0, 0xAABBCCDD}}, {}, {{0, 0xAABBCCFF}}, 0x17, CCR_X | CCR_N, 2},
    {"move_word_zero", {{2, 0xFFFFFFFF}}, {}, {{2, 0xFFFF0000}}, 0x1B, CCR_X | CCR_Z, 4},
    {"move_long_negative", {{2, 0}}, {}, {{2, 0x80000000}}, CCR_Z, CCR_N, 6},
    // The destination register is read after the source stepped it.
    {"move_long_postinc_both", {{8, L}}, {read_of(L, 4, 0x11223344), write_of(L + 4, 4, 0x11223344)},
     {{8, L + 8}}, CCR_Z | CCR_C, 0, 8},
    {"move_word_ind_predec", {{8, L + 0x10}}, {read_of(L + 0x10, 2, 0x8001), write_of(L + 0x0E, 2, 0x8001)},
     {{8, L + 0x0E}}, 0, CCR_N, 9},
    // Both byte A7 forms step by 2: the same byte is read and written and A7 ends where it began.
    {"move_byte_stack_alias", {{15, L + 0x20}}, {read_of(L + 0x1E, 1, 0x00), write_of(L + 0x1E, 1, 0x00)},
     {{15, L + 0x20}}, CCR_N, CCR_Z, 9},
    // The first extension word is the source's displacement, the second the destination's.
    {"move_word_two_displacements", {{9, L}, {10, L + 0x100}}, {read_of(L + 0x10, 2, 0x7FFF), write_of(L + 0x120, 2, 0x7FFF)},
     {}, CCR_Z, 0, 10},
    {"move_long_immediate_absolute", {}, {write_of(0xFFFF0180, 4, 0x01020304)}, {}, 0, 0, 10},
    {"move_word_memory_to_register", {{8, L}, {0, 0x12345678}}, {read_of(L, 2, 0x00FF)}, {{0, 0x123400FF}}, CCR_N, 0, 6},
    {"move_byte_memory_to_memory", {{8, L}, {9, L + 1}}, {read_of(L, 1, 0x80), write_of(L + 1, 1, 0x80)}, {}, 0, CCR_N, 8},
    // MOVEA sign-extends a word and leaves every flag alone.
    {"movea_word_memory", {{8, L}}, {read_of(L, 2, 0x8000)}, {{9, 0xFFFF8000}}, 0x1F, 0x1F, 6},
    {"movea_word_immediate", {{8, 0}}, {}, {{8, 0xFFFF8000}}, 0x0A, 0x0A, 4},
    // The loaded value overwrites the address register's own step.
    {"movea_long_postinc_self", {{8, L}}, {read_of(L, 4, 0xCAFEBABE)}, {{8, 0xCAFEBABE}}, 0, 0, 6},
    {"movea_word_predec_self", {{9, L + 0x32}}, {read_of(L + 0x30, 2, 0x9ABC)}, {{9, 0xFFFF9ABC}}, 0, 0, 7},
    {"movea_word_address_register", {{10, 0x12348765}}, {}, {{8, 0xFFFF8765}}, CCR_Z, CCR_Z, 2},
    {"moveq_minus_one", {{3, 0}}, {}, {{3, 0xFFFFFFFF}}, 0x17, CCR_X | CCR_N, 2},
    {"moveq_zero", {{3, 0x12345678}}, {}, {{3, 0}}, 0x1B, CCR_X | CCR_Z, 2},
    {"moveq_largest", {{3, 0xFFFFFFFF}}, {}, {{3, 0x7F}}, 0x0F, 0, 2},
};

class MoveCaseTest : public ::testing::Test {
protected:
    AssembledProgram program{"move_cases"};
};

TEST_F(MoveCaseTest, ResultsFlagsAccessOrderAndCycles) {
    for (const InstructionCase& c : move_cases) program.check(c);
}

// A device that returns 32 bits whatever the access size, as the polygon device's data port does.
class WideReadDevice : public MemoryDevice {
public:
    WideReadDevice() : MemoryDevice("wide_port") {}
    // A word read of zero comes back as 0xABCD0000, so a flag test on the unmasked value would
    // miss Z.
    uint32_t read(uint32_t address, int size) override { return 0xABCD0000 | MemoryDevice::read(address, size); }
};

TEST_F(MoveCaseTest, BitsAboveTheOperandSizeNeverReachTheResultOrTheFlags) {
    constexpr uint32_t port = 0x20000000;
    auto device = std::make_unique<WideReadDevice>();
    device->allocate(0x100);
    // The base has to be set while `device` still owns the object; the move below hands it to the
    // bus and leaves the pointer null.
    device->base = port;
    program.machine.bus.add_device(std::move(device));
    // Built after the device is added, so that the table covers the new address range.
    program.machine.bus.build_page_table();

    cpu_state.a(0) = port;
    cpu_state.d(0) = 0x12345678;
    CpuCore::set_ccr(0);
    program.step("move_word_memory_to_register");
    EXPECT_EQ(cpu_state.d(0), 0x12340000u);
    EXPECT_EQ(AssembledProgram::ccr(), CCR_Z);

    cpu_state.a(0) = port;
    cpu_state.a(1) = L;
    program.step("move_byte_memory_to_memory");
    // Looks at four bytes although one was stored, so a spill into the neighbours would show as
    // well.
    EXPECT_EQ(program.memory.peek(L, 4), 0u);
    EXPECT_EQ(AssembledProgram::ccr(), CCR_Z);

    cpu_state.a(0) = port;
    program.step("movea_word_memory");
    // The word is zero, so its sign extension clears A1, which held L until now.
    EXPECT_EQ(cpu_state.a(1), 0u);
}

// Each pattern must raise the illegal instruction exception instead of running as a similar move.
TEST_F(MoveCaseTest, PatternsWithoutARowAreIllegalInstructions) {
    for (const char* label : {"move_byte_from_address_register", "move_byte_to_address_register", "move_to_pc_relative",
                              "move_from_mode_7_register_5", "moveq_bit_8_set"}) {
        SCOPED_TRACE(label);
        // Reset for each label because the exception pushes its frame below A7.
        cpu_state.a(7) = 0x10010000;
        cpu_state.d(0) = 0x11111111;
        EXPECT_EQ(program.step(label), 20);
        EXPECT_EQ(cpu_state.pc, program.label("illegal_handler"));
        // The frame is 8 bytes: SR at -8, the PC at -6 and the format word at -2. The stacked PC
        // is the illegal instruction's own address, not the next one.
        EXPECT_EQ(program.machine.read(0x10010000 - 6, 4), program.label(label));
        EXPECT_EQ(cpu_state.d(0), 0x11111111u);
    }
}

TEST_F(MoveCaseTest, WriteHookEndsTheSliceAfterTheWholeInstruction) {
    program.watch(L + 0x40, L + 0x41, ACCESS_WRITE);
    cpu_state.a(2) = L + 0x40;
    cpu_state.d(1) = 0x8000;
    // Z starts set and the stored 0x8000 must leave N instead, so the flags tell whether the
    // instruction ran to its end.
    CpuCore::set_ccr(CCR_Z);
    cpu_state.pc = program.label("hooked_moves");
    // The hit leaves the 1000 cycles that remained; the instruction's 4 are charged after it.
    EXPECT_EQ(program.machine.run(1000), 1004);
    // One word further on: the first move is complete and the second has not started.
    EXPECT_EQ(cpu_state.pc, program.label("hooked_moves") + 2);
    EXPECT_EQ(AssembledProgram::ccr(), CCR_N);
    // An ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(program.machine.context.hit_hook, nullptr);
    EXPECT_EQ(program.machine.context.hit_hook->hit_address, L + 0x40);
    EXPECT_EQ(program.machine.context.hit_hook->hit_value, 0x8000u);
    // The state saved at the hit predates the flags: they are written after the write's check.
    EXPECT_EQ(program.machine.context.saved_state->nonzero_result, 0u);
}

// The read and the step of A0 happen before the write fails, and the flags come after it. A0 is
// therefore 4 further on, while V and C, which a finished move clears, are still set.
TEST_F(MoveCaseTest, BusErrorKeepsTheSourceStepAndTheFlags) {
    cpu_state.a(0) = L;
    cpu_state.a(1) = 0x30000000;  // no device there
    CpuCore::set_ccr(0x1F);
    EXPECT_THROW(program.step("move_long_to_unmapped"), EmulationError);
    EXPECT_EQ(cpu_state.a(0), L + 4);
    EXPECT_EQ(AssembledProgram::ccr(), 0x1Fu);
}

TEST_F(MoveCaseTest, TheSelectedModelsColumnIsCharged) {
    // Model 1 is charged from the 68000 column, so the long move that costs 8 on the 68020 costs 4
    // + 4 + 4 + 8 = 20 here.
    program.machine.select_model(1);
    cpu_state.a(0) = CpuTestMachine::low_ram_base;
    EXPECT_EQ(program.step("move_long_postinc_both"), 20);
    EXPECT_EQ(cpu_state.a(0), CpuTestMachine::low_ram_base + 8);
    EXPECT_EQ(program.step("moveq_zero"), 4);
}

}  // namespace
