/*
 * Checks the bounds instructions CHK, CMP2 and CHK2 by stepping one instruction at a time and
 * looking at cycles, flags, the program counter and, for some, the stack frame or the bus log.
 * Tests place the bounds in a register or memory or use those in the program, load the value, set
 * the CCR where it matters, and call step, which also resets the stack. Whether a trap was taken
 * is read from the PC right afterwards. CMP2 and CHK2 share bounds_cases, because both must
 * produce the same flags and differ in the trap alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cpu/logged_program_test.h"

namespace {

using namespace logged_program;

// Each step starts with A7 here, so a trap's frame lies at fixed offsets below this address.
constexpr uint32_t stack_top = 0x10010000;
// Added to the instruction's own cycles when it traps on the model the fixture starts with. The
// test of earlier models carries its own figures.
constexpr int chk_exception_cycles = 40;

class BoundsCheck : public LoggedProgramTest {
protected:
    BoundsCheck() : LoggedProgramTest("chk_instructions") {}

    // Runs the one instruction at `label` in supervisor mode with a fresh stack; returns its cycles.
    int step(const std::string& label) {
        // Set here because a preceding trap leaves A7 lowered by its frame. The qualified call
        // below reaches the base version; an unqualified one would recurse.
        cpu_state.a(7) = stack_top;
        return LoggedProgramTest::step(label);
    }

    // Holds only directly after step: the PC then stands at the handler's first instruction, and
    // running on would move it away.
    bool trapped() const { return cpu_state.pc == at("chk_entry"); }
};

struct ChkMode {
    const char* mode;
    // For the memory forms this is the address before any predecrement. The index form works out
    // as 0x100 + 0x10 * 2 + 4 = 0x124, and absolute short 0x8100 sign-extends to 0xFFFF8100.
    uint32_t bound_address;  // 0 for the register and immediate forms, 1 for the program-relative ones
    // Word and long cost the same except for the immediate form, whose long operand takes 12
    // cycles instead of 10.
    int cycles_w, cycles_l;
    int a0_step;  // in operand sizes
};

// A0 = base + 0x100, D3 = 0x10 (index scaled by 2 plus 4); D1 holds the register bound.
constexpr ChkMode chk_modes[] = {
    {"register", 0, 8, 8, 0},
    {"indirect", memory_base + 0x100, 12, 12, 0},
    {"postincrement", memory_base + 0x100, 12, 12, 1},
    {"predecrement", memory_base + 0x100, 13, 13, -1},  // less one operand size
    {"displacement", memory_base + 0x110, 13, 13, 0},
    {"index", memory_base + 0x124, 15, 15, 0},
    {"absolute_short", 0xFFFF8100, 12, 12, 0},
    {"absolute_long", 0xFFFF0124, 12, 12, 0},
    {"pc_displacement", 1, 13, 13, 0},
    {"pc_index", 1, 15, 15, 0},
    {"immediate", 0, 10, 12, 0},
};

TEST_F(BoundsCheck, ChkEveryModeAgainstABoundOf100) {
    for (const int size : {2, 4}) {
        for (const ChkMode& mode : chk_modes) {
            // The bound itself is still allowed, so 100 passes and 101 is the first value to trap.
            for (const uint32_t value : {100u, 101u}) {
                const std::string label = std::string(size == 2 ? "chk_w_" : "chk_l_") + mode.mode;
                SCOPED_TRACE(label + " with " + std::to_string(value));
                // Predecrement reads below A0 by one operand: 0xFE past the base for a word, 0xFC
                // for a long.
                const uint32_t address = mode.bound_address + (mode.a0_step < 0 ? -size : 0);
                // The markers 0 and 1 are not addresses. Those forms take their bound from D1 or
                // from the program, where it has to be 100 as well.
                if (mode.bound_address > 1) memory.poke(address, 100, size);
                cpu_state.a(0) = memory_base + 0x100;
                cpu_state.d(1) = 100;
                cpu_state.d(2) = value;
                cpu_state.d(3) = 0x10;
                const int cycles = size == 2 ? mode.cycles_w : mode.cycles_l;
                EXPECT_EQ(step(label), value == 100 ? cycles : cycles + chk_exception_cycles);
                EXPECT_EQ(trapped(), value == 101);
                // Checked for both values, so the A0 update must also survive a trap.
                // Postincrement by word ends at 0x102 past the base.
                EXPECT_EQ(cpu_state.a(0), memory_base + 0x100 + mode.a0_step * size);
            }
        }
    }
}

// The value goes to D2 and the bound to D1. Word rows may carry a high half that the comparison
// has to ignore.
struct ChkCase {
    const char* label;
    uint32_t value, bound, ccr_in;
    bool trap;
    uint32_t ccr_out;
};

// Only N changes, and only on a trap: set for a negative register, clear when it exceeded the bound.
constexpr ChkCase chk_cases[] = {
    {"chk_w_register", 0, 5, CCR_X | CCR_N | CCR_Z | CCR_V | CCR_C, false, CCR_X | CCR_N | CCR_Z | CCR_V | CCR_C},
    {"chk_w_register", 0, 5, 0, false, 0},
    {"chk_w_register", 0, 0xFFFF, CCR_X | CCR_N | CCR_Z | CCR_V | CCR_C, true, CCR_X | CCR_Z | CCR_V | CCR_C},
    {"chk_w_register", 0x00018000, 0x7FFF, 0, true, CCR_N},
    {"chk_w_register", 0xFFFF, 0xFFFB, CCR_Z, true, CCR_N | CCR_Z},
    {"chk_w_register", 101, 100, CCR_N, true, 0},
    {"chk_w_register", 0xFFFF0064, 100, 0, false, 0},
    {"chk_l_register", 0x7FFFFFFF, 0x7FFFFFFF, 0, false, 0},
    {"chk_l_register", 0x80000000, 0x7FFFFFFF, CCR_C, true, CCR_N | CCR_C},
    {"chk_l_register", 0x00018000, 0x00010000, CCR_N, true, 0},
    {"chk_l_register", 0xFFFFFFFF, 0xFFFFFFF0, 0, true, CCR_N},
};

// At word size 0x00018000 is 0x8000, negative, and traps with N set, while 0xFFFF0064 is 100 and
// passes. A value of 0 against the bound 0xFFFF, which is -1, traps with N clear. With 0xFFFF
// against 0xFFFB both reasons hold, -1 being negative and above -5, and N is set.
TEST_F(BoundsCheck, ChkFlagsAndTraps) {
    for (const ChkCase& c : chk_cases) {
        SCOPED_TRACE(testing::Message() << c.label << " " << std::hex << c.value << " bound " << c.bound);
        cpu_state.d(1) = c.bound;
        cpu_state.d(2) = c.value;
        CpuCore::set_ccr(c.ccr_in);
        step(c.label);
        EXPECT_EQ(trapped(), c.trap);
        EXPECT_EQ(ccr(), c.ccr_out);
        EXPECT_EQ(cpu_state.d(2), c.value);
    }
}

// The frame takes 12 bytes: SR at -12, the return PC at -10, the format and vector word at -6 and
// the address of the trapping instruction at -4. The value is negative, so it traps whatever the
// immediate bound is.
TEST_F(BoundsCheck, ChkTrapPushesAFormat2Frame) {
    cpu_state.d(1) = 5;
    cpu_state.d(2) = 0xFFFFFFFF;
    CpuCore::set_ccr(0);
    EXPECT_EQ(step("chk_l_immediate"), 12 + chk_exception_cycles);
    ASSERT_TRUE(trapped());
    EXPECT_EQ(cpu_state.a(7), stack_top - 12);
    EXPECT_EQ(machine.read(stack_top - 12, 2), 0x2700u | CCR_N);  // SR with the new N
    EXPECT_EQ(machine.read(stack_top - 10, 4), at("chk_l_end"));
    // Shift binds tighter than |, giving 0x2018: format 2 in the top digit and the offset of
    // vector 6, CHK, below it.
    EXPECT_EQ(machine.read(stack_top - 6, 2), 0x2000u | 6 << 2);
    EXPECT_EQ(machine.read(stack_top - 4, 4), at("chk_l_immediate"));
}

// On the 68000 and 68010 the word form of CHK works at its own cost, 10 + 40 or 8 + 44 cycles with
// the trap. The long form, CMP2 and CHK2 must go to the illegal instruction handler instead.
TEST_F(BoundsCheck, ChkWordOnEarlierModelsAndChkLongIllegalThere) {
    struct Model {
        int model, register_cycles, exception_cycles, illegal_cycles;
    };
    for (const Model m : {Model{1, 10, 40, 34}, Model{2, 8, 44, 38}}) {
        SCOPED_TRACE(m.model);
        machine.select_model(m.model);
        cpu_state.d(1) = 100;
        cpu_state.d(2) = 50;
        EXPECT_EQ(step("chk_w_register"), m.register_cycles);
        EXPECT_FALSE(trapped());
        cpu_state.d(2) = 200;
        EXPECT_EQ(step("chk_w_register"), m.register_cycles + m.exception_cycles);
        EXPECT_TRUE(trapped());
        for (const char* label : {"chk_l_register", "cmp2_b_indirect", "chk2_w_indirect", "cmp2_l_pc_index"}) {
            SCOPED_TRACE(label);
            EXPECT_EQ(step(label), m.illegal_cycles);
            EXPECT_EQ(cpu_state.pc, at("illegal_entry"));
        }
    }
}

// Lower and upper are given at the operand size, while the value is the whole register and may
// have high bits that do not count.
struct BoundsCase {
    int size;
    uint32_t lower, upper, value, ccr_in;
    uint32_t ccr_out;  // N, V and X pass through unchanged
};

// Z marks equality with either bound, C a value outside, and neither flag a value strictly inside.
// A row can be verified by unsigned subtraction at its size: the value is outside when value -
// lower exceeds upper - lower. For 0xF6..0x0A the span is 0x14; 0xFC gives 6 and is inside, 0x0B
// gives 0x15 and is outside.
constexpr BoundsCase bounds_cases[] = {
    {1, 0x10, 0x20, 0x10, 0, CCR_Z},
    {1, 0x10, 0x20, 0x20, CCR_C, CCR_Z},
    {1, 0x10, 0x20, 0x21, CCR_Z, CCR_C},
    {1, 0x10, 0x20, 0x0F, 0, CCR_C},
    {1, 0x10, 0x20, 0x12345618, CCR_X | CCR_N | CCR_V | CCR_Z | CCR_C, CCR_X | CCR_N | CCR_V},
    // -10..10 wraps through zero.
    {1, 0xF6, 0x0A, 0x00, CCR_C, 0},
    {1, 0xF6, 0x0A, 0xFC, 0, 0},
    {1, 0xF6, 0x0A, 0xF6, 0, CCR_Z},
    {1, 0xF6, 0x0A, 0x0A, 0, CCR_Z},
    {1, 0xF6, 0x0A, 0x0B, 0, CCR_C},
    {1, 0xF6, 0x0A, 0x80, 0, CCR_C},
    {2, 0x1000, 0x2000, 0xFFFF1800, 0, 0},
    {2, 0x1000, 0x2000, 0x2001, 0, CCR_C},
    {2, 0x1000, 0x2000, 0x8000, 0, CCR_C},
    {2, 0xFFF0, 0x0010, 0x0000, 0, 0},
    {2, 0xFFF0, 0x0010, 0x0011, 0, CCR_C},
    {4, 0x10000000, 0x7FFFFFFF, 0x80000000, 0, CCR_C},
    {4, 0x10000000, 0x7FFFFFFF, 0x0FFFFFFF, 0, CCR_C},
    {4, 0x10000000, 0x7FFFFFFF, 0x10000000, 0, CCR_Z},
    {4, 0x10000000, 0x7FFFFFFF, 0x7FFFFFFF, 0, CCR_Z},
    {4, 0xFFFFFFF0, 0x00000010, 0x00000000, 0, 0},
    {4, 0xFFFFFFF0, 0x00000010, 0x00000011, 0, CCR_C},
    {4, 0xFFFFFFF0, 0x00000010, 0xFFFFFFEF, 0, CCR_C},
    {4, 0xFFFFFFF0, 0x00000010, 0xFFFFFFF0, 0, CCR_Z},
};

// Any size other than 1 or 2 maps to "l"; the callers pass 1, 2 and 4.
const char* size_name(int size) { return size == 1 ? "b" : size == 2 ? "w" : "l"; }

TEST_F(BoundsCheck, Cmp2InsideOnAndOutsideTheBounds) {
    constexpr uint32_t address = memory_base + 0x100;
    for (const BoundsCase& c : bounds_cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << std::hex << " " << c.lower << ".." << c.upper << " r "
                                        << c.value);
        // Drops the accesses of the previous row. The pokes that follow must not be logged
        // themselves, since the expected log holds just the two reads.
        memory.log.clear();
        memory.poke(address, c.lower, c.size);
        // The bounds are a pair in memory, the upper one directly behind the lower at the operand
        // size.
        memory.poke(address + c.size, c.upper, c.size);
        cpu_state.a(0) = address;
        cpu_state.d(1) = c.value;
        CpuCore::set_ccr(c.ccr_in);
        EXPECT_EQ(step(std::string("cmp2_") + size_name(c.size) + "_indirect"), 22);
        EXPECT_FALSE(trapped());
        EXPECT_EQ(ccr(), c.ccr_out);
        // Both bounds are read in this order, even when the lower one alone already settles the
        // result.
        const std::vector<Access> expected = {read_of(address, c.size, c.lower),
                                              read_of(address + c.size, c.size, c.upper)};
        EXPECT_EQ(memory.log, expected);
    }
}

TEST_F(BoundsCheck, Chk2TrapsExactlyWhenOutOfBounds) {
    constexpr uint32_t address = memory_base + 0x100;
    for (const BoundsCase& c : bounds_cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << std::hex << " " << c.lower << ".." << c.upper << " r "
                                        << c.value);
        memory.poke(address, c.lower, c.size);
        memory.poke(address + c.size, c.upper, c.size);
        cpu_state.a(0) = address;
        cpu_state.d(1) = c.value;
        CpuCore::set_ccr(c.ccr_in);
        // C in the expected flags is exactly the trap condition, so the table needs no separate
        // column for it.
        const bool out = c.ccr_out & CCR_C;
        EXPECT_EQ(step(std::string("chk2_") + size_name(c.size) + "_indirect"), out ? 22 + chk_exception_cycles : 22);
        EXPECT_EQ(trapped(), out);
        // The flags must still be there after exception entry, which makes this the same check as
        // for CMP2.
        EXPECT_EQ(ccr(), c.ccr_out);
    }
}

TEST_F(BoundsCheck, Cmp2AddressingModes) {
    // The address is that of the lower bound. CMP2 accepts control addressing modes only, so no
    // postincrement or predecrement appears.
    struct Mode {
        const char* mode;
        uint32_t address;
        int cycles;
    };
    // A0 = base + 0x100, D3 = 0x10 (index scaled by 2 plus 4).
    constexpr Mode modes[] = {
        {"indirect", memory_base + 0x100, 22}, {"displacement", memory_base + 0x110, 23},
        {"index", memory_base + 0x124, 25},    {"absolute_short", 0xFFFF8100, 22},
        {"absolute_long", 0xFFFF0124, 22},
    };
    for (const int size : {1, 2, 4}) {
        for (const Mode& mode : modes) {
            const std::string label = std::string("cmp2_") + size_name(size) + "_" + mode.mode;
            SCOPED_TRACE(label);
            memory.log.clear();
            memory.poke(mode.address, 3, size);
            memory.poke(mode.address + size, 9, size);
            cpu_state.a(0) = memory_base + 0x100;
            cpu_state.d(3) = 0x10;
            // Equal to the upper bound, so Z depends on the second read coming from the right
            // address.
            cpu_state.d(1) = 9;
            EXPECT_EQ(step(label), mode.cycles);
            EXPECT_EQ(ccr(), CCR_Z);
            const std::vector<Access> expected = {read_of(mode.address, size, 3), read_of(mode.address + size, size, 9)};
            EXPECT_EQ(memory.log, expected);
        }
    }
}

// The fixture's bounds: bytes 0x10..0x20, words 0x1000..0x2000, longs 0x10000000..0x20000000.
TEST_F(BoundsCheck, Cmp2ProgramRelativeBoundsAreHookCheckedBusReads) {
    struct Case {
        int size;
        uint32_t lower;
    };
    for (const Case c : {Case{1, 0x10}, Case{2, 0x1000}, Case{4, 0x10000000}}) {
        const std::string name = size_name(c.size);
        const uint32_t bounds = at("bounds_" + name);
        // Spans both bounds, for longs eight bytes. Hooks of earlier sizes stay registered, but
        // they cover other labels.
        machine.context.add_hook({bounds, bounds + 2 * c.size - 1, ACCESS_READ, 1, HOOK_END_SLICE});
        for (const char* mode : {"pc_displacement", "pc_index"}) {
            SCOPED_TRACE("cmp2_" + name + "_" + mode);
            // Without this, a hit from the previous mode could satisfy the check below.
            machine.context.hit_hook = nullptr;
            cpu_state.d(1) = c.lower;
            cpu_state.d(3) = 0x10;
            step("cmp2_" + name + "_" + mode);
            EXPECT_EQ(ccr(), CCR_Z);
            ASSERT_NE(machine.context.hit_hook, nullptr);
            EXPECT_EQ(machine.context.hit_hook->hit_address, bounds + c.size);  // the upper bound, read last
        }
    }
}

// A byte patched into the ROM after the fetch image was made: the bus sees it, the image not.
TEST_F(BoundsCheck, Cmp2ProgramRelativeBoundsComeFromTheBusAndChkFromTheImage) {
    // Program addresses are used directly as indexes into the ROM data, which works as long as the
    // device starts at address 0.
    MemoryDevice& rom = *machine.bus.find_device("prog_rom");
    // Lowers the byte bound from 0x10 to 0x05. The value 5 then equals it and sets Z; with the old
    // bound it would be outside and set C.
    rom.data[at("bounds_b")] = 0x05;
    cpu_state.d(1) = 0x05;
    step("cmp2_b_pc_displacement");
    EXPECT_EQ(ccr(), CCR_Z);

    // The word is big-endian, so the 100 sits in the second byte. The value 50 passes only if CHK
    // still sees the old bound.
    rom.data[at("chk_bound_w") + 1] = 0;  // the bound 100 would become 0
    cpu_state.d(2) = 50;
    step("chk_w_pc_displacement");
    EXPECT_FALSE(trapped());
}

TEST_F(BoundsCheck, AddressRegisterComparedAtTheOperandSize) {
    constexpr uint32_t address = memory_base + 0x100;
    memory.poke(address, 0x0001, 2);
    memory.poke(address + 2, 0x0010, 2);
    cpu_state.a(0) = address;
    cpu_state.a(1) = 0x12340005;
    // The low word of A1 is 5, strictly between 1 and 0x10, so neither Z nor C is set.
    EXPECT_EQ(step("cmp2_w_address"), 22);
    EXPECT_EQ(ccr(), 0u);

    // At long size all 32 bits count, so the same register lies above 1..0x10.
    memory.poke(address, 0x00000001, 4);
    memory.poke(address + 4, 0x00000010, 4);
    EXPECT_EQ(step("chk2_l_address"), 22 + chk_exception_cycles);
    EXPECT_TRUE(trapped());
    EXPECT_EQ(ccr(), CCR_C);
}

TEST_F(BoundsCheck, Chk2ProgramRelativeTrap) {
    // One above the upper word bound 0x2000, the smallest value that leaves the range at the top.
    cpu_state.d(1) = 0x2001;
    EXPECT_EQ(step("chk2_w_pc_displacement"), 23 + chk_exception_cycles);
    ASSERT_TRUE(trapped());
    // CHK2 stacks the same two addresses as CHK: the next instruction to resume at, and the
    // instruction that trapped.
    EXPECT_EQ(machine.read(stack_top - 10, 4), at("chk2_w_end"));
    EXPECT_EQ(machine.read(stack_top - 4, 4), at("chk2_w_pc_displacement"));
}

}  // namespace
