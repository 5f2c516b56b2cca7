/*
 * Steps CAS, CAS2 and TAS and holds them to an exact, ordered log of operand accesses as well as
 * to registers, flags and cycles. A typical test clears the log, pokes the operands, loads
 * address, compare and update registers, and calls step on a program label. A successful swap
 * shows as reads followed by writes, while a failed one shows reads alone and loads the compare
 * registers from memory. Mode tables supply operand offsets and costs, and value tables cover
 * partial-register updates and flags. The last tests cover models that lack CAS and the opcode
 * that must not be taken for TAS.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cpu/logged_program_test.h"

namespace {

using namespace logged_program;

class CompareAndSwap : public LoggedProgramTest {
protected:
    CompareAndSwap() : LoggedProgramTest("cas_instructions") {}
};

// Shared by CAS and TAS. For CAS the cycles are those without a swap, and for TAS they are the
// full cost.
struct ModeCase {
    const char* mode;
    uint32_t offset;  // of the operand from memory_base, before the size correction below
    int cycles;
    int a0_step, a7_step;  // in operand sizes; a byte step of A7 is 2
    // Asks the CAS test to lower the address by one operand, since one row serves three sizes.
    bool predecrement;
};

// A0 = base + 0x100, A7 = base + 0x300, D3 = 0x10 (index scaled by 2 plus 4).
constexpr ModeCase cas_modes[] = {
    {"indirect", 0x100, 16, 0, 0, false},      {"postincrement", 0x100, 16, 1, 0, false},
    {"postincrement_a7", 0x300, 16, 0, 1, false}, {"predecrement", 0x100, 17, -1, 0, true},
    {"predecrement_a7", 0x300, 17, 0, -1, true},  {"displacement", 0x110, 17, 0, 0, false},
    {"index", 0x124, 19, 0, 0, false},          {"absolute_short", 0x8100, 16, 0, 0, false},
    {"absolute_long", 0x124, 16, 0, 0, false},
};

// The mask cuts the 32-bit register patterns down to what one access transfers.
struct SizeCase {
    const char* name;
    int size;
    uint32_t mask;
};

constexpr SizeCase sizes[] = {{"b", 1, 0xFF}, {"w", 2, 0xFFFF}, {"l", 4, 0xFFFFFFFF}};

TEST_F(CompareAndSwap, EveryModeAndSizeSwapsAnEqualOperand) {
    for (const SizeCase& size : sizes) {
        for (const ModeCase& mode : cas_modes) {
            SCOPED_TRACE(std::string("cas.") + size.name + " " + mode.mode);
            // A7 stays even, so a byte operand moves it by 2; words and longs move it by their own
            // size.
            const int a7_unit = size.size == 1 ? 2 : size.size;
            // A nonzero a0_step selects the A0 unit, otherwise the A7 unit applies. A long -(A0)
            // ends at 0x100 - 4 = 0xFC and a byte -(A7) at 0x300 - 2 = 0x2FE.
            const uint32_t address =
                memory_base + mode.offset + (mode.predecrement ? -(mode.a0_step ? size.size : a7_unit) : 0);
            memory.log.clear();
            cpu_state.a(0) = memory_base + 0x100;
            cpu_state.a(7) = memory_base + 0x300;
            cpu_state.d(3) = 0x10;
            cpu_state.d(1) = 0x5A5A5A5A;  // compare
            cpu_state.d(2) = 0x01234567;  // update
            memory.poke(address, 0x5A5A5A5A & size.mask, size.size);
            // The swap adds 3 cycles to the table value, so (A0) takes 19.
            EXPECT_EQ(step(std::string("cas_") + size.name + "_" + mode.mode), mode.cycles + 3);
            // One read and then one write, with the update cut to size: 0x4567 for a word.
            const std::vector<Access> expected = {read_of(address, size.size, 0x5A5A5A5A & size.mask),
                                                  write_of(address, size.size, 0x01234567 & size.mask)};
            EXPECT_EQ(memory.log, expected);
            // A successful swap leaves the compare register alone.
            EXPECT_EQ(cpu_state.d(1), 0x5A5A5A5Au);
            EXPECT_EQ(cpu_state.a(0), memory_base + 0x100 + mode.a0_step * size.size);
            EXPECT_EQ(cpu_state.a(7), memory_base + 0x300 + mode.a7_step * a7_unit);
            EXPECT_EQ(ccr(), CCR_Z);
        }
    }
}

// compare_after is the whole D1: unchanged after a swap, otherwise with the operand loaded into
// its low bytes and the rest kept.
struct ValueCase {
    const char* label;
    int size;
    uint32_t memory, compare, ccr_in;
    bool swapped;
    uint32_t compare_after, ccr_out;
};

// Compare and update are D1 and D2 (update 0xAABBCC77); the flags are CMP's of memory - compare.
constexpr ValueCase cas_values[] = {
    {"cas_l_indirect", 4, 0x12345678, 0x12345678, CCR_X, true, 0x12345678, CCR_X | CCR_Z},
    {"cas_l_indirect", 4, 0x12345678, 0x12345679, 0, false, 0x12345678, CCR_N | CCR_C},
    {"cas_l_indirect", 4, 0x80000000, 0x00000001, CCR_X | CCR_Z, false, 0x80000000, CCR_X | CCR_V},
    {"cas_w_indirect", 2, 0x0005, 0x12340000, CCR_N | CCR_Z | CCR_V | CCR_C, false, 0x12340005, 0},
    {"cas_w_indirect", 2, 0x0001, 0xFFFF0002, 0, false, 0xFFFF0001, CCR_N | CCR_C},
    {"cas_w_indirect", 2, 0x1234, 0xFFFF1234, 0, true, 0xFFFF1234, CCR_Z},
    {"cas_b_indirect", 1, 0x05, 0xFFFFFF05, 0, true, 0xFFFFFF05, CCR_Z},
    {"cas_b_indirect", 1, 0x80, 0x00000001, 0, false, 0x00000080, CCR_V},
    {"cas_b_indirect", 1, 0x7F, 0x1234567F, 0, true, 0x1234567F, CCR_Z},
};

// In the row with memory 5 and D1 = 0x12340000 the words differ, so D1 becomes 0x12340005, and 5 -
// 0 clears N, Z, V and C. X must keep its initial state in every row, because a comparison does
// not touch it.
TEST_F(CompareAndSwap, SwapOrLoadTheCompareRegister) {
    constexpr uint32_t address = memory_base + 0x40;
    for (const ValueCase& c : cas_values) {
        SCOPED_TRACE(testing::Message() << c.label << " " << std::hex << c.memory << " vs " << c.compare);
        memory.log.clear();
        memory.poke(address, c.memory, c.size);
        cpu_state.a(0) = address;
        cpu_state.d(1) = c.compare;
        cpu_state.d(2) = 0xAABBCC77;
        CpuCore::set_ccr(c.ccr_in);
        // The missing write is the whole difference in cost between the two outcomes.
        EXPECT_EQ(step(c.label), c.swapped ? 19 : 16);
        EXPECT_EQ(cpu_state.d(1), c.compare_after);
        EXPECT_EQ(ccr(), c.ccr_out);
        // Size 4 is handled apart because shifting a 32-bit value by 32 is undefined. For a word
        // the formula gives 0xFFFF.
        const uint32_t mask = c.size == 4 ? 0xFFFFFFFF : (1u << (8 * c.size)) - 1;
        std::vector<Access> expected = {read_of(address, c.size, c.memory)};
        // After a failed comparison the log must end with the read.
        if (c.swapped) expected.push_back(write_of(address, c.size, 0xAABBCC77 & mask));
        EXPECT_EQ(memory.log, expected);
    }
}

// D1 and D2 are compared with the two operands, and D3 and D4 replace them. Both reads come before
// either write, so nothing is stored until both comparisons have succeeded.
TEST_F(CompareAndSwap, PairSwapsWhenBothMatchFirstThenSecond) {
    constexpr uint32_t first = memory_base + 0x100, second = memory_base + 0x200;
    cpu_state.a(0) = first;
    cpu_state.a(1) = second;
    memory.poke(first, 0x1111, 2);
    memory.poke(second, 0x2222, 2);
    cpu_state.d(1) = 0x00001111;
    // The high half differs from the operand on purpose: at word size it must neither spoil the
    // match nor change.
    cpu_state.d(2) = 0xFFFF2222;
    cpu_state.d(3) = 0xAAAA9999;
    cpu_state.d(4) = 0xBBBB8888;
    EXPECT_EQ(step("cas2_w"), 15);
    const std::vector<Access> expected = {read_of(first, 2, 0x1111), read_of(second, 2, 0x2222),
                                          write_of(first, 2, 0x9999), write_of(second, 2, 0x8888)};
    EXPECT_EQ(memory.log, expected);
    EXPECT_EQ(ccr(), CCR_Z);
    EXPECT_EQ(cpu_state.d(1), 0x00001111u);
    EXPECT_EQ(cpu_state.d(2), 0xFFFF2222u);
}

// Neither the operands nor D1 and D2 are loaded here; the test depends on them starting out equal,
// so that the pair matches and the write takes place.
TEST_F(CompareAndSwap, PairHookSeesTheWrittenWord) {
    constexpr uint32_t first = memory_base + 0x100, second = memory_base + 0x200;
    machine.context.add_hook({second, second + 1, ACCESS_WRITE, 1, HOOK_END_SLICE});
    cpu_state.a(0) = first;
    cpu_state.a(1) = second;
    cpu_state.d(4) = 0xBBBB8888;
    step("cas2_w");
    ASSERT_NE(machine.context.hit_hook, nullptr);
    EXPECT_EQ(machine.context.hit_hook->hit_address, second);
    // The hook has to report the word put on the bus, not the full 0xBBBB8888 of D4.
    EXPECT_EQ(machine.context.hit_hook->hit_value, 0x8888u);
    EXPECT_EQ(memory.peek(second, 2), 0x8888u);
}

// The expected flags leave out X, which the test sets before the step and adds to the comparison.
struct PairCase {
    const char* label;
    uint32_t first_memory, second_memory, compare_1, compare_2;
    uint32_t compare_1_after, compare_2_after, ccr_out;
};

// D1 and D2 compare, D3 and D4 update; a failed pair loads both compare registers and writes nothing.
constexpr PairCase failed_pairs[] = {
    // First fails: its flags stay, although the second would have matched.
    {"cas2_l", 5, 0x100, 6, 0x100, 5, 0x100, CCR_N | CCR_C},
    // First matches, second fails: the second comparison's flags.
    {"cas2_l", 7, 0x80000000, 7, 1, 7, 0x80000000, CCR_V},
    // Word size replaces only the low words.
    {"cas2_w", 0x8000, 0x0002, 0x12345678, 0xFFFF0003, 0x12348000, 0xFFFF0002, CCR_V},
    {"cas2_w", 0x0001, 0x0002, 0xABCD0001, 0xFFFF0003, 0xABCD0001, 0xFFFF0002, CCR_N | CCR_C},
};

// In the first row 5 - 6 gives N and C, and those flags stand although the second pair is equal.
// In the second row 7 matches, so the flags come from 0x80000000 - 1, which overflows and sets V.
TEST_F(CompareAndSwap, PairFailureLoadsBothCompareRegisters) {
    constexpr uint32_t first = memory_base + 0x100, second = memory_base + 0x200;
    for (const PairCase& c : failed_pairs) {
        SCOPED_TRACE(testing::Message() << c.label << " " << std::hex << c.first_memory << "," << c.second_memory);
        // Converting one side to std::string compares the text; two plain char pointers would
        // compare addresses.
        const int size = c.label == std::string("cas2_w") ? 2 : 4;
        memory.log.clear();
        memory.poke(first, c.first_memory, size);
        memory.poke(second, c.second_memory, size);
        cpu_state.a(0) = first;
        cpu_state.a(1) = second;
        cpu_state.d(1) = c.compare_1;
        cpu_state.d(2) = c.compare_2;
        cpu_state.d(3) = 0x33333333;
        cpu_state.d(4) = 0x44444444;
        CpuCore::set_ccr(CCR_X);
        EXPECT_EQ(step(c.label), 12);
        // The second operand is read even when the first has already failed, because its value is
        // needed for the second compare register.
        const std::vector<Access> expected = {read_of(first, size, c.first_memory), read_of(second, size, c.second_memory)};
        EXPECT_EQ(memory.log, expected);
        EXPECT_EQ(cpu_state.d(1), c.compare_1_after);
        EXPECT_EQ(cpu_state.d(2), c.compare_2_after);
        EXPECT_EQ(ccr(), CCR_X | c.ccr_out);
    }
}

// CAS2 can take an operand address from a data register. D5 points at 0x8000, which differs from
// the low word of D1, so that word is replaced and 0x1234 stays above it.
TEST_F(CompareAndSwap, PairAddressFromADataRegister) {
    constexpr uint32_t first = memory_base + 0x80, second = memory_base + 0x200;
    memory.poke(first, 0x8000, 2);
    cpu_state.d(5) = first;
    cpu_state.a(1) = second;
    cpu_state.d(1) = 0x12345678;
    EXPECT_EQ(step("cas2_w_data_address"), 12);
    EXPECT_EQ(cpu_state.d(1), 0x12348000u);
}

// D1 serves both comparisons and equals neither operand. The failure loads it twice, first operand
// first, so the second value is what remains.
TEST_F(CompareAndSwap, PairWithOneCompareRegisterEndsHoldingTheSecondOperand) {
    constexpr uint32_t first = memory_base + 0x100, second = memory_base + 0x200;
    memory.poke(first, 0x11111111, 4);
    memory.poke(second, 0x22222222, 4);
    cpu_state.a(0) = first;
    cpu_state.a(1) = second;
    cpu_state.d(1) = 0x01010101;
    EXPECT_EQ(step("cas2_l_same_compare"), 12);
    EXPECT_EQ(cpu_state.d(1), 0x22222222u);
}

// The 68010 must reject these opcodes before touching an operand: the log stays empty and the
// compare register keeps its value.
TEST_F(CompareAndSwap, CasAndPairAreIllegalBefore68020) {
    machine.select_model(2);
    for (const char* label : {"cas_b_indirect", "cas_w_displacement", "cas_l_absolute_long", "cas2_w", "cas2_l"}) {
        SCOPED_TRACE(label);
        memory.log.clear();
        cpu_state.a(0) = 0x100;
        cpu_state.d(1) = 0x12345678;
        EXPECT_EQ(step(label), 38);
        EXPECT_EQ(cpu_state.pc, at("illegal_entry"));
        EXPECT_TRUE(memory.log.empty());
        EXPECT_EQ(cpu_state.d(1), 0x12345678u);
    }
}

// TAS works on bytes only, so the predecrement rows hold the final offsets, 0x100 - 1 and 0x300 -
// 2, and leave the correction flag false.
constexpr ModeCase tas_modes[] = {
    {"indirect", 0x100, 16, 0, 0, false},      {"postincrement", 0x100, 16, 1, 0, false},
    {"postincrement_a7", 0x300, 16, 0, 1, false}, {"predecrement", 0xFF, 17, -1, 0, false},
    {"predecrement_a7", 0x2FE, 17, 0, -1, false}, {"displacement", 0x110, 17, 0, 0, false},
    {"index", 0x124, 19, 0, 0, false},          {"absolute_short", 0x8100, 16, 0, 0, false},
    {"absolute_long", 0x124, 16, 0, 0, false},
};

TEST_F(CompareAndSwap, TestAndSetEveryMemoryMode) {
    for (const ModeCase& mode : tas_modes) {
        SCOPED_TRACE(mode.mode);
        const uint32_t address = memory_base + mode.offset;
        memory.log.clear();
        memory.poke(address, 0, 1);
        cpu_state.a(0) = memory_base + 0x100;
        cpu_state.a(7) = memory_base + 0x300;
        cpu_state.d(3) = 0x10;
        // V and C start set because TAS has to clear them; the zero operand then leaves Z alone.
        CpuCore::set_ccr(CCR_V | CCR_C);
        EXPECT_EQ(step(std::string("tas_") + mode.mode), mode.cycles);
        const std::vector<Access> expected = {read_of(address, 1, 0), write_of(address, 1, 0x80)};
        EXPECT_EQ(memory.log, expected);
        EXPECT_EQ(ccr(), CCR_Z);
        EXPECT_EQ(cpu_state.a(0), memory_base + 0x100 + mode.a0_step);
        // Even for this byte operation A7 moves by 2 per step, while A0 above moves by 1.
        EXPECT_EQ(cpu_state.a(7), memory_base + 0x300 + 2 * mode.a7_step);
    }
}

// The flags describe the byte before bit 7 is set: 0x7F is written back as 0xFF, yet N and Z are
// both clear. A byte that already has the bit is written again unchanged, and X is preserved.
TEST_F(CompareAndSwap, TestAndSetAlwaysWrites) {
    struct Case {
        uint32_t value, written, ccr_in, ccr_out;
    };
    constexpr Case cases[] = {
        {0x00, 0x80, CCR_X, CCR_X | CCR_Z},
        {0x80, 0x80, CCR_Z | CCR_V | CCR_C, CCR_N},
        {0x7F, 0xFF, CCR_N, 0},
        {0xFF, 0xFF, 0, CCR_N},
    };
    constexpr uint32_t address = memory_base + 0x40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.value);
        memory.log.clear();
        memory.poke(address, c.value, 1);
        cpu_state.a(0) = address;
        CpuCore::set_ccr(c.ccr_in);
        step("tas_indirect");
        const std::vector<Access> expected = {read_of(address, 1, c.value), write_of(address, 1, c.written)};
        EXPECT_EQ(memory.log, expected);
        EXPECT_EQ(ccr(), c.ccr_out);
    }
}

TEST_F(CompareAndSwap, TestAndSetRegisterOnEveryModel) {
    for (int model : {1, 2, 3, 4}) {
        SCOPED_TRACE(model);
        machine.select_model(model);
        // Reloaded on each pass, since the previous model left 0x80 in the low byte and Z would no
        // longer be set. The upper three bytes show that a register operand is changed as a byte.
        cpu_state.d(0) = 0x12345600;
        CpuCore::set_ccr(0);
        EXPECT_EQ(step("tas_register"), 4);
        EXPECT_EQ(cpu_state.d(0), 0x12345680u);
        EXPECT_EQ(ccr(), CCR_Z);
    }
}

// ILLEGAL, 0x4AFC, lies in the TAS opcode range where an immediate destination would be, so a
// decoder that looks at the upper bits alone would run it as TAS.
TEST_F(CompareAndSwap, IllegalOpcodeIsNotTas) {
    EXPECT_EQ(step("illegal_opcode"), 20);
    EXPECT_EQ(cpu_state.pc, at("illegal_entry"));
}

}  // namespace
