/*
 * Checks how operand addresses are formed by calling CpuCore::index_address and the Operand
 * templates directly, with hand-made extension words in low RAM. The link between test and code is
 * the global cpu_state: place stores the words and points the pc at them, opcode_word supplies the
 * register number, and the code under test consumes words and steps registers. Hooks reveal which
 * memory accesses are checked. The last tests look at the global opcode and cycle tables instead.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "cpu/cpu_core.h"
#include "cpu/opcode_table.h"
#include "cpu/operand.h"
#include "tests/support/cpu_test_machine.h"

namespace {

constexpr uint32_t stream_address = CpuTestMachine::low_ram_base + 0x800;
// Lies 0x800 bytes above the extension words, so the operands written here don't overwrite them.
constexpr uint32_t data_base = CpuTestMachine::low_ram_base + 0x1000;

class EffectiveAddress : public testing::Test {
protected:
    EffectiveAddress() : machine(CpuTestMachine::fixture("program_relative")) {}

    CpuTestMachine machine;
};

// Writes the words one after another (kept simple: word i at stream_address + 2i).
void place(CpuTestMachine& machine, std::initializer_list<uint16_t> words) {
    uint32_t at = stream_address;
    for (uint16_t word : words) {
        machine.write(at, word, 2);
        at += 2;
    }
    // Extension words are fetched from the pc and move it on, so place is called again before the
    // next set is used.
    cpu_state.pc = stream_address;
}

// 0x1408 selects D1 as a word, scale 4, displacement 8. The low word 0xFFFF counts as -1, giving
// -4 + 8; the upper half of D1 is ignored. Model 1 ignores the scale bits, giving -1 + 8.
TEST_F(EffectiveAddress, BriefIndexScalesOnlyOn68020) {
    place(machine, {0x1408});  // (8,A0,D1.W*4)
    cpu_state.a(0) = data_base;
    cpu_state.d(1) = 0x0001FFFF;  // low word -1
    EXPECT_EQ(CpuCore::index_address(cpu_state.a(0)), data_base - 4 + 8);
    EXPECT_EQ(cpu_state.pc, stream_address + 2);

    machine.select_model(1);
    place(machine, {0x1408});
    cpu_state.a(0) = data_base;
    cpu_state.d(1) = 0x0001FFFF;
    EXPECT_EQ(CpuCore::index_address(cpu_state.a(0)), data_base - 1 + 8);
}

// In 0xB8FE the top bit picks an address register, the next three pick number 3, bit 11 asks for
// all 32 bits, and the low byte 0xFE is -2.
TEST_F(EffectiveAddress, BriefIndexWithLongAddressRegister) {
    place(machine, {0xB8FE});  // (-2,A0,A3.L)
    cpu_state.a(3) = 0x00010000;
    EXPECT_EQ(CpuCore::index_address(data_base), data_base + 0x10000 - 2);
}

struct FullFormatCase {
    const char* name;
    // The list only refers to its words, which live as long as the local table; a copy kept longer
    // would dangle.
    std::initializer_list<uint16_t> words;
    uint32_t pointer_at;  // 0: no memory indirection
    uint32_t expected;
    // Extra cycles that the address calculation takes off cycles_remaining.
    int cycles;
    uint32_t words_used;
};

TEST_F(EffectiveAddress, FullFormatExtensionWords) {
    // The value stored at pointer_at, far from that place, so mixing up the pointer and its own
    // address shows. Post-indexed, for example, reads it at data_base + 0x10 and then adds 0x20 *
    // 2 + 0x30.
    const uint32_t pointer = data_base + 0x2000;
    const FullFormatCase cases[] = {
        // Index D0.W, word base displacement, pre-indexed, null outer displacement.
        {"pre-indexed", {0x0121, 0x0010}, data_base + 0x10 + 0x20, pointer, 7, 2},
        // Base and index suppressed, null base displacement, no indirection.
        {"suppressed", {0x01D0}, 0, 0, 0, 1},
        // D0.L*2, word base displacement, post-indexed with a word outer displacement.
        {"post-indexed", {0x0B26, 0x0010, 0x0030}, data_base + 0x10, pointer + (0x20 << 1) + 0x30, 9, 3},
        // Long base and long outer displacements, pre-indexed.
        {"long displacements", {0x0133, 0x0000, 0x0100, 0xFFFF, 0xFFF0}, data_base + 0x100 + 0x20, pointer - 0x10, 13, 5},
        // No memory indirection with a word base displacement and the index.
        {"no indirection", {0x0120, 0xFFF0}, 0, data_base - 0x10 + 0x20, 2, 2},
    };
    for (const FullFormatCase& c : cases) {
        place(machine, c.words);
        cpu_state.d(0) = 0x20;
        if (c.pointer_at) machine.write(c.pointer_at, pointer, 4);
        // The counter runs down, so its distance from 100 is the cost of the call.
        cycles_remaining = 100;
        EXPECT_EQ(CpuCore::index_address(data_base), c.expected) << c.name;
        EXPECT_EQ(100 - cycles_remaining, c.cycles) << c.name;
        EXPECT_EQ(cpu_state.pc, stream_address + 2 * c.words_used) << c.name;
    }
}

// With D0 at 0 the pointer is fetched from data_base + 0x10, the one address hooked, so the hit
// can only come from that fetch.
TEST_F(EffectiveAddress, MemoryIndirectPointerReadIsHookChecked) {
    place(machine, {0x0121, 0x0010});
    cpu_state.d(0) = 0;
    machine.context.add_hook({data_base + 0x10, data_base + 0x10, ACCESS_READ, 1, HOOK_END_SLICE});
    CpuCore::index_address(data_base);
    ASSERT_NE(machine.context.hit_hook, nullptr);
    EXPECT_EQ(machine.context.hit_hook->hit_address, data_base + 0x10);
}

// Calling address() performs the step itself, so it may run only once per operand. A6 goes from +0
// to +1, +5 and back to +3.
TEST_F(EffectiveAddress, PostIncrementAndPreDecrementSteps) {
    cpu_state.opcode_word = 6;  // register field: A6
    cpu_state.a(6) = data_base;
    cpu_state.a(7) = data_base + 0x100;
    EXPECT_EQ((Operand<EaMode::PostInc, 1>().address()), data_base);
    EXPECT_EQ(cpu_state.a(6), data_base + 1);
    EXPECT_EQ((Operand<EaMode::PostInc, 4>().address()), data_base + 1);
    EXPECT_EQ(cpu_state.a(6), data_base + 5);
    EXPECT_EQ((Operand<EaMode::PreDec, 2>().address()), data_base + 3);
    // The A7 modes ignore the register field, which still says 6, and move by 2 for a byte: 0x100
    // to 0x102.
    EXPECT_EQ((Operand<EaMode::PostIncA7, 1>().address()), data_base + 0x100);
    EXPECT_EQ(cpu_state.a(7), data_base + 0x102);
    EXPECT_EQ((Operand<EaMode::PreDecA7, 1>().address()), data_base + 0x100);
    EXPECT_EQ((Operand<EaMode::PostIncA7, 2>().address()), data_base + 0x100);
    EXPECT_EQ(cpu_state.a(7), data_base + 0x102);
}

// Model 1 puts only 24 address bits on the bus, yet the register must carry on to 0x01000000 and
// not wrap to 0.
TEST_F(EffectiveAddress, RegisterKeepsTheUnmaskedAddress) {
    machine.select_model(1);
    cpu_state.opcode_word = 0;
    cpu_state.a(0) = 0x00FFFFFF;
    machine.write(0x00FFFFFF, 0x5A, 1);
    EXPECT_EQ((Operand<EaMode::PostInc, 1>().read()), 0x5Au);
    EXPECT_EQ(cpu_state.a(0), 0x01000000u);
}

// Word-sized displacements and addresses are sign-extended: 0xFFFE is -2, and 0x8000 becomes
// 0xFFFF8000. The long form takes its high word first.
TEST_F(EffectiveAddress, DisplacementAndAbsoluteForms) {
    cpu_state.opcode_word = 2;
    cpu_state.a(2) = data_base + 0x10;
    place(machine, {0xFFFE});
    EXPECT_EQ((Operand<EaMode::Disp, 2>().address()), data_base + 0x0E);
    place(machine, {0x8000});
    EXPECT_EQ((Operand<EaMode::AbsShort, 2>().address()), 0xFFFF8000u);
    place(machine, {0x00F0, 0x1234});
    EXPECT_EQ((Operand<EaMode::AbsLong, 2>().address()), 0x00F01234u);
    EXPECT_EQ(cpu_state.pc, stream_address + 4);
}

TEST_F(EffectiveAddress, ImmediatesBySize) {
    place(machine, {0xABCD});
    EXPECT_EQ((Operand<EaMode::Immediate, 1>().read()), 0xCDu);  // the high byte is ignored
    place(machine, {0xABCD});
    EXPECT_EQ((Operand<EaMode::Immediate, 2>().read()), 0xABCDu);
    place(machine, {0x1234, 0x5678});
    EXPECT_EQ((Operand<EaMode::Immediate, 4>().read()), 0x12345678u);
}

TEST_F(EffectiveAddress, RegisterOperandsBySize) {
    cpu_state.opcode_word = 3;
    cpu_state.d(3) = 0x11223344;
    cpu_state.a(3) = 0x55667788;
    EXPECT_EQ((Operand<EaMode::Dn, 1>().read()), 0x44u);
    EXPECT_EQ((Operand<EaMode::An, 2>().read()), 0x7788u);
    Operand<EaMode::Dn, 2>().write(0xFFFFAAAA);
    EXPECT_EQ(cpu_state.d(3), 0x1122AAAAu);
    // Unlike a data register, an address register takes the full 32 bits even at word size, so the
    // value must already be sign-extended when it gets here.
    Operand<EaMode::An, 2>().write(0xFFFFAAAA);
    EXPECT_EQ(cpu_state.a(3), 0xFFFFAAAAu);
    // The third template argument is the shift to the register field. The test doesn't set D0 and
    // relies on its low word being 0.
    EXPECT_EQ((Operand<EaMode::Dn, 2, 9>().read()), 0u);  // bits 9-11 of the opcode: D0
}

TEST_F(EffectiveAddress, MemoryWritesStoreTheOperandSizeAndAreChecked) {
    cpu_state.opcode_word = 0;
    cpu_state.a(0) = data_base;
    machine.context.add_hook({data_base, data_base, ACCESS_WRITE, 1, HOOK_END_SLICE});
    Operand<EaMode::Ind, 2>().write(0x12345678);
    // Only 0x5678 is stored; the two bytes after it stay 0.
    EXPECT_EQ(machine.read(data_base, 4), 0x56780000u);
    ASSERT_NE(machine.context.hit_hook, nullptr);
    EXPECT_EQ(machine.context.hit_hook->hit_value, 0x5678u);
}

TEST_F(EffectiveAddress, ProgramRelativeReadsComeFromTheImageWithoutHooks) {
    machine.context.add_hook({0, 0x1FFFFF, ACCESS_READ, 1, HOOK_END_SLICE});
    const uint32_t displacement = CpuTestMachine::label("program_relative", "displacement");
    cpu_state.pc = displacement;
    EXPECT_EQ((Operand<EaMode::PcDisp, 4>().read()), 0xDEADBEEFu);
    // The first read consumed the displacement word, so the pc is set back.
    cpu_state.pc = displacement;
    EXPECT_EQ((Operand<EaMode::PcDisp, 1>().read()), 0xDEu);
    EXPECT_EQ(machine.context.hit_hook, nullptr);
    // A long at the ROM's last word runs past the image: the bus serves it, past-end bytes as 0.
    EXPECT_EQ(CpuCore::read_program<2>(0x1FFFFE), 0xA55Au);
    EXPECT_EQ(CpuCore::read_program<4>(0x1FFFFE), 0xA55A0000u);
}

// The hook covers one long. A program-relative read passes it by, while a data read at 0x400 +
// 0x10 = 0x410 hits it.
TEST_F(EffectiveAddress, DataReadHookSeesTableReadsButNotProgramRelativeOnes) {
    machine.context.add_hook({0x410, 0x413, ACCESS_READ, 1, HOOK_END_SLICE});
    cpu_state.pc = CpuTestMachine::label("program_relative", "displacement");
    Operand<EaMode::PcDisp, 4>().read();
    EXPECT_EQ(machine.context.hit_hook, nullptr);
    cpu_state.opcode_word = 0;
    cpu_state.a(0) = 0x400;
    place(machine, {0x0010});
    EXPECT_EQ((Operand<EaMode::Disp, 4>().read()), 0xDEADBEEFu);
    EXPECT_NE(machine.context.hit_hook, nullptr);
}

TEST(OpcodeTable, UnknownOpcodesAreIllegalAndCostNothing) {
    CpuTestMachine machine(CpuTestMachine::fixture("program_relative"));
    EXPECT_EQ(opcode_handlers[0x4E7C], &CpuCore::opcode_entry<&CpuCore::illegal_instruction>);
    EXPECT_EQ(cpu_state.instruction_cycles[0x4E7C], 0);
    EXPECT_NE(opcode_handlers[0x4E71], &CpuCore::opcode_entry<&CpuCore::illegal_instruction>);
    EXPECT_EQ(cpu_state.instruction_cycles[0x4E71], 2);
    // Cycle counts follow the selected model: 0x4E71 goes from 2 to 4.
    machine.select_model(1);
    EXPECT_EQ(cpu_state.instruction_cycles[0x4E71], 4);
}

// Plants a wrong handler, then resets and creates a second machine; a rebuild of the table would
// wipe it out.
TEST(OpcodeTable, IsBuiltOnlyOnce) {
    CpuTestMachine machine(CpuTestMachine::fixture("program_relative"));
    const CpuCore::OpcodeHandler original = opcode_handlers[0x4E7C];
    opcode_handlers[0x4E7C] = opcode_handlers[0x4E71];
    CpuCore::reset();
    CpuTestMachine another(CpuTestMachine::fixture("program_relative"));
    // A non-fatal check, so the line that restores the entry runs even on failure. The table is
    // global, and later tests in this process would otherwise see the planted handler.
    EXPECT_EQ(opcode_handlers[0x4E7C], opcode_handlers[0x4E71]);
    opcode_handlers[0x4E7C] = original;
}

}  // namespace
