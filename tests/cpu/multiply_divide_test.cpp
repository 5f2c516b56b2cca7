/*
 * Checks the 68k multiply and divide instructions against hand-worked results, flags and cycle
 * counts. The first fixture jumps to a labelled instruction, runs it alone and compares the
 * outcome, covering value corner cases, cycle columns per model, divide by zero and the long
 * forms' absence on older models. The second fixture places one operand wherever the memory source
 * modes look for it and runs the instruction groups through their addressing modes. Both work on
 * the global `cpu_state`, so operands and flags are loaded again before a result depends on them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cpu/cpu_core.h"
#include "tests/cpu/top_ram.h"
#include "tests/support/cpu_test_machine.h"

namespace {

// Frames grow down from here, so a 12-byte frame starts at 0x1000FFF4.
constexpr uint32_t stack_top = 0x10010000;

// Keeps the low five bits of SR, which are X, N, Z, V and C from bit 4 down to bit 0.
uint32_t ccr() { return CpuCore::get_sr() & 0x1F; }

class MultiplyDivide : public testing::Test {
protected:
    static constexpr const char* program = "muldiv_forms";

    MultiplyDivide() : machine(CpuTestMachine::fixture(program)) {}

    static uint32_t label(const char* name) { return CpuTestMachine::label(program, name); }

    // The budget of one cycle ends the run after a single instruction; the return value is that
    // instruction's whole cost, including any exception it raised.
    int run_at(const char* name) {
        cpu_state.pc = label(name);
        return machine.run(1);
    }

    CpuTestMachine machine;
};

// Data register sources: D1 into D2, and D3 as the high half or remainder of the long forms.
TEST_F(MultiplyDivide, CornerCases) {
    // The fields follow the order of events: operands and flags going in, then D2, D3 and the
    // flags coming out.
    struct Case {
        const char* label;
        uint32_t d1, d2, d3, ccr_before;
        uint32_t d2_after, d3_after, ccr_after;
    };
    // Preloaded into D3 for forms that do not write it, so a stray high half or remainder would
    // show.
    constexpr uint32_t untouched = 0xDEADBEEF;
    // Word divides pack the remainder above the quotient: 100 / 7 is 14 remainder 2, so D2 becomes
    // 0x0002000E. X keeps its old value throughout. Starting flags are often the opposite of the
    // result, as in the first row, where 0x13 becomes 0x18: X stays, N is set, V and C are
    // cleared.
    const Case cases[] = {
        {"mulu_w", 0x0000FFFF, 0x0000FFFF, untouched, 0x13, 0xFFFE0001, untouched, 0x18},
        {"muls_w", 0x00008000, 0x00008000, untouched, 0x1F, 0x40000000, untouched, 0x10},
        {"muls_w", 0xABCD0003, 0x12340002, untouched, 0x0F, 6, untouched, 0x00},  // upper words ignored
        {"mulu_w", 0, 0x1234FFFF, untouched, 0x10, 0, untouched, 0x14},
        {"muls_w", 0x0000FFFF, 0x00000001, untouched, 0x00, 0xFFFFFFFF, untouched, 0x08},
        // N is bit 31 of the product, where bit 23 differs.
        {"muls_w", 0x0000F000, 0x00001000, untouched, 0x10, 0xFF000000, untouched, 0x18},
        {"mulu_w", 0x00008000, 0x00000100, untouched, 0x0F, 0x00800000, untouched, 0x00},
        // DIVU.W and DIVS.W: overflow sets V and keeps the register, N, Z and C.
        {"divu_w", 1, 0x00010000, untouched, 0x0D, 0x00010000, untouched, 0x0F},
        {"divu_w", 1, 0x00010000, untouched, 0x10, 0x00010000, untouched, 0x12},
        {"divu_w", 3, 0x00030000, untouched, 0x08, 0x00030000, untouched, 0x0A},  // 0x10000 again
        {"divu_w", 3, 0x0002FFFD, untouched, 0x07, 0x0000FFFF, untouched, 0x08},  // 0xFFFF fits
        {"divu_w", 0x0000FFFF, 0xFFFFFFFF, untouched, 0x00, 0xFFFFFFFF, untouched, 0x02},
        {"divu_w", 7, 100, untouched, 0x0F, 0x0002000E, untouched, 0x00},
        {"divu_w", 0x12340007, 100, untouched, 0x00, 0x0002000E, untouched, 0x00},  // divisor is the low word
        {"divu_w", 5, 0, untouched, 0x1B, 0, untouched, 0x14},
        {"divs_w", 2, 0xFFFFFFF9, untouched, 0x17, 0xFFFFFFFD, untouched, 0x18},  // -3 remainder -1
        {"divs_w", 0x0000FFF9, 0xFFFFFF9C, untouched, 0x00, 0xFFFE000E, untouched, 0x00},  // -100 / -7
        {"divs_w", 0x0000FFFF, 0x80000000, untouched, 0x00, 0x80000000, untouched, 0x02},
        {"divs_w", 1, 0x80000000, untouched, 0x05, 0x80000000, untouched, 0x07},
        {"divs_w", 1, 0xFFFF8000, untouched, 0x00, 0x00008000, untouched, 0x08},  // -32768 fits
        {"divs_w", 0x0000FFFE, 0x00010001, untouched, 0x17, 0x00018000, untouched, 0x18},  // so does 65537 / -2
        {"divs_w", 1, 0x00008000, untouched, 0x00, 0x00008000, untouched, 0x02},  // 32768 does not
        {"divs_w", 0x0000FFFE, 0x00010000, untouched, 0x00, 0x00008000, untouched, 0x08},
        // MULU.L and MULS.L with a 32-bit product: V when it does not fit.
        {"muls_l", 0x00010000, 0x00010000, untouched, 0x10, 0, untouched, 0x16},
        {"muls_l", 0xFFFFFFFF, 0xFFFFFFFF, untouched, 0x0F, 1, untouched, 0x00},
        {"muls_l", 0x80000000, 0xFFFFFFFF, untouched, 0x00, 0x80000000, untouched, 0x0A},
        {"muls_l", 0xFFFFFFFD, 0x10000000, untouched, 0x00, 0xD0000000, untouched, 0x08},
        {"mulu_l", 0xFFFFFFFF, 2, untouched, 0x00, 0xFFFFFFFE, untouched, 0x0A},
        {"mulu_l", 0x00010000, 0x0000FFFF, untouched, 0x03, 0xFFFF0000, untouched, 0x08},
        // 64-bit products in D3:D2; N from bit 63, Z from all 64 bits.
        {"mulu_l_64", 0xFFFFFFFF, 0xFFFFFFFF, untouched, 0x00, 0x00000001, 0xFFFFFFFE, 0x08},
        {"mulu_l_64", 0x00010000, 0x00010000, untouched, 0x00, 0, 1, 0x00},
        {"mulu_l_64_one_register", 0xFFFFFFFF, 0xFFFFFFFF, untouched, 0x11, 0x00000001, untouched, 0x18},
        {"muls_l_64", 0x80000000, 0x80000000, untouched, 0x00, 0, 0x40000000, 0x00},
        {"muls_l_64", 0x80000000, 0x7FFFFFFF, untouched, 0x00, 0x80000000, 0xC0000000, 0x08},
        {"muls_l_64", 0xFFFFFFFF, 1, untouched, 0x00, 0xFFFFFFFF, 0xFFFFFFFF, 0x08},
        {"muls_l_64", 0, 0x12345678, untouched, 0x1B, 0, 0, 0x14},
        // Long divides: Dr = D3, Dq = D2.
        {"divu_l", 7, 100, untouched, 0x00, 14, untouched, 0x00},  // Dr = Dq: the quotient only
        {"divu_l", 7, 5, untouched, 0x0F, 0, untouched, 0x04},
        {"divul_l", 7, 100, untouched, 0x00, 14, 2, 0x00},
        {"divsl_l", 7, 0xFFFFFF9C, untouched, 0x00, 0xFFFFFFF2, 0xFFFFFFFE, 0x08},
        {"divsl_l", 1, 0x80000000, untouched, 0x00, 0x80000000, 0, 0x08},
        {"divs_l", 0xFFFFFFFF, 0x80000000, untouched, 0x0D, 0x80000000, untouched, 0x0F},
        {"divs_l", 0x80000000, 0x80000000, untouched, 0x00, 1, untouched, 0x00},
        {"divs_l", 0xFFFFFFF9, 0xFFFFFF9C, untouched, 0x0F, 14, untouched, 0x00},  // -100 / -7: Dq sign-extends
        {"divs_l_64", 0xFFFFFFFF, 0x80000000, 0, 0x00, 0x80000000, 0, 0x08},  // a quotient of -2^31 fits
        {"divs_l_64", 1, 0x80000000, 0, 0x00, 0x80000000, 0, 0x02},           // +2^31 does not
        {"divs_l_64", 0xFFFFFFFE, 0, 1, 0x00, 0x80000000, 0, 0x08},
        {"divs_l_64", 2, 0, 0xFFFFFFFF, 0x00, 0x80000000, 0, 0x08},  // -2^32 / 2
        {"divs_l_64", 0xFFFFFFFF, 0, 0x80000000, 0x05, 0, 0x80000000, 0x07},  // -2^63 / -1
        {"divs_l_64", 0x80000000, 0, 0x80000000, 0x00, 0, 0x80000000, 0x02},  // -2^63 / -2^31
        {"divs_l_64", 0x80000000, 0xFFFFFFFF, 0x7FFFFFFF, 0x00, 0xFFFFFFFF, 0x7FFFFFFF, 0x02},
        {"divs_l_64", 2, 0xFFFFFFF9, 0xFFFFFFFF, 0x00, 0xFFFFFFFD, 0xFFFFFFFF, 0x08},  // -7 / 2
        {"divu_l_64", 5, 0, 5, 0x00, 0, 5, 0x02},  // high half equal to the divisor
        {"divu_l_64", 5, 0xFFFFFFFF, 4, 0x00, 0xFFFFFFFF, 4, 0x08},
        {"divu_l_64", 3, 2, 3, 0x04, 2, 3, 0x06},  // 2^32 remainder 2 does not fit
        {"divu_l_64", 3, 10, 0, 0x13, 3, 1, 0x10},
    };
    for (const Case& c : cases) {
        cpu_state.d(1) = c.d1;
        cpu_state.d(2) = c.d2;
        cpu_state.d(3) = c.d3;
        // Loaded last before the run, because X, and on divide overflow also N and Z, are carried
        // over into the expected flags.
        CpuCore::set_ccr(c.ccr_before);
        run_at(c.label);
        EXPECT_EQ(cpu_state.d(2), c.d2_after) << c.label << std::hex << " " << c.d1 << " " << c.d2;
        EXPECT_EQ(cpu_state.d(3), c.d3_after) << c.label << std::hex << " " << c.d1 << " " << c.d2;
        EXPECT_EQ(ccr(), c.ccr_after) << c.label << std::hex << " " << c.d1 << " " << c.d2;
        // D1 is the source in these forms and must come through unchanged, also when the divide
        // overflows.
        EXPECT_EQ(cpu_state.d(1), c.d1) << c.label;
    }
}

// The charge is a fixed number per instruction and model, whatever the operand values. Register
// sources add nothing, so these are the bare base costs.
TEST_F(MultiplyDivide, RowCyclesWithRegisterSources) {
    struct Case {
        const char* label;
        int cycles_68000, cycles_68010, cycles_68020;
    };
    const Case cases[] = {
        {"mulu_w", 54, 30, 27}, {"muls_w", 54, 32, 27}, {"divu_w", 140, 108, 44}, {"divs_w", 158, 122, 56},
    };
    // Models 1, 2 and 4 select the 68000, 68010 and 68020 columns. The last one stays selected for
    // the long forms after the loop.
    for (int model : {1, 2, 4}) {
        machine.select_model(model);
        for (const Case& c : cases) {
            // Both registers are reloaded because the previous instruction replaced D2, and a zero
            // divisor would add the exception's cycles.
            cpu_state.d(1) = 3;
            cpu_state.d(2) = 100;
            const int expected = model == 1 ? c.cycles_68000 : model == 2 ? c.cycles_68010 : c.cycles_68020;
            EXPECT_EQ(run_at(c.label), expected) << c.label << " model " << model;
        }
    }
    // The last DIVS.W left 0x00010021 in D2 (33 remainder 1). Multiplying by 3 gives 0x30063 with
    // a zero high half in D3, so the 64-bit divide after it starts from a dividend whose quotient
    // fits.
    cpu_state.d(1) = 3;
    EXPECT_EQ(run_at("mulu_l_64"), 43);
    EXPECT_EQ(run_at("divs_l_64"), 84);
}

// Uses the lowest and highest register numbers in both roles, so a swapped or truncated register
// field gives a wrong result. The low word of D7 is -2, and -2 * 5 = -10 = 0xFFFFFFF6. Then 1234 /
// 10 is 123 remainder 4, which packs to 0x0004007B.
TEST_F(MultiplyDivide, OtherRegisterFields) {
    cpu_state.d(7) = 0x0000FFFE;
    cpu_state.d(0) = 0x00000005;
    run_at("muls_w_d7_d0");
    EXPECT_EQ(cpu_state.d(0), 0xFFFFFFF6u);
    cpu_state.d(0) = 10;
    cpu_state.d(7) = 1234;
    run_at("divu_w_d0_d7");
    EXPECT_EQ(cpu_state.d(7), 0x0004007Bu);
}

// A zero divisor traps after the source read: the register step is made, the stacked PC is past
// every extension word, and no register or flag changes.
TEST_F(MultiplyDivide, ZeroDivideTrapsAfterTheSourceRead) {
    struct Case {
        // Names both the divide to run and the address expected in the frame's last field.
        const char* label;
        // The label right after the divide, whose address must be the stacked PC.
        const char* next;
        uint32_t a1_after;
        // For the postincrement row this is 44 for DIVU.W, 4 for the source mode and 38 for the
        // trap, 86 in all.
        int cycles;  // the row's cycles plus the exception's 38
    };
    const Case cases[] = {
        {"divu_w_postinc", "divs_l_absl", CpuTestMachine::ram_base + 0x202, 44 + 4 + 38},
        {"divs_l_absl", "after_divs_l_absl", CpuTestMachine::ram_base + 0x200, 84 + 4 + 38},
        {"divs_w", "mulu_l", CpuTestMachine::ram_base + 0x200, 56 + 38},  // D1 = 0x10000: the low word is 0
    };
    for (const Case& c : cases) {
        // The zero long read by the absolute form; the zero word below it is what (A1)+ reads.
        machine.write(CpuTestMachine::ram_base + 0x100, 0, 4);
        machine.write(CpuTestMachine::ram_base + 0x200, 0, 2);
        cpu_state.a(1) = CpuTestMachine::ram_base + 0x200;
        // Set again for each case because the previous trap left its frame on the stack.
        cpu_state.a(7) = stack_top;
        cpu_state.d(1) = 0x00010000;
        cpu_state.d(2) = 0x12345678;
        // Supervisor mode with X, Z and C set. The handler must be entered with these condition
        // codes intact, and the stacked copy must be the full 0x2715.
        CpuCore::set_sr(0x2715);
        EXPECT_EQ(run_at(c.label), c.cycles) << c.label;
        EXPECT_EQ(cpu_state.pc, label("zero_divide_handler")) << c.label;
        EXPECT_EQ(cpu_state.a(1), c.a1_after) << c.label;
        EXPECT_EQ(cpu_state.d(2), 0x12345678u) << c.label;
        EXPECT_EQ(ccr(), 0x15u) << c.label;
        // The 68020 format 2 frame: SR, next PC, format/vector word, address of the divide.
        ASSERT_EQ(cpu_state.a(7), stack_top - 12) << c.label;
        EXPECT_EQ(machine.read(stack_top - 12, 2), 0x2715u) << c.label;
        EXPECT_EQ(machine.read(stack_top - 10, 4), label(c.next)) << c.label;
        // The top digit is the frame format, 2. The rest is the vector offset: zero divide is
        // vector 5, and 5 * 4 = 0x14.
        EXPECT_EQ(machine.read(stack_top - 6, 2), 0x2014u) << c.label;
        EXPECT_EQ(machine.read(stack_top - 4, 4), label(c.label)) << c.label;
    }
}

// On models 1 and 2 the long multiply and divide opcodes must take the illegal instruction
// exception and leave D2 alone.
TEST_F(MultiplyDivide, LongFormsAreIllegalBefore68020) {
    for (int model : {1, 2}) {
        machine.select_model(model);
        // Saved so that each exception starts from the same stack pointer instead of piling frames
        // on top of each other.
        const uint32_t stack = cpu_state.a(7);
        for (const char* name : {"muls_l", "divs_l_64"}) {
            cpu_state.a(7) = stack;
            cpu_state.d(1) = 3;
            cpu_state.d(2) = 100;
            // These are the costs of the exception alone, 34 cycles on the 68000 and 38 on the
            // 68010.
            EXPECT_EQ(run_at(name), model == 1 ? 34 : 38) << name;
            EXPECT_EQ(cpu_state.pc, label("illegal_handler")) << name;
            EXPECT_EQ(cpu_state.d(2), 100u) << name;
            // The PC follows the SR word in the frames of both models, so it is found at A7 + 2
            // although the 68010 frame is longer.
            EXPECT_EQ(machine.read(cpu_state.a(7) + 2, 4), label(name)) << name;  // the instruction's own address
        }
    }
    machine.select_model(3);  // the 68EC020 has them
    cpu_state.d(1) = 3;
    cpu_state.d(2) = 100;
    // The same opcode now multiplies: 43 cycles and 3 * 100 = 300.
    EXPECT_EQ(run_at("muls_l"), 43);
    EXPECT_EQ(cpu_state.d(2), 300u);
}

// Every group with every source mode; all sources hold -3 (0xFFFD or 0xFFFFFFFD).
class MultiplyDivideSources : public testing::Test {
protected:
    static constexpr const char* program = "muldiv_sources";
    // Leaves room below for the predecrement operand and above for the displaced and indexed ones.
    static constexpr uint32_t a1 = CpuTestMachine::ram_base + 0x200;

    // The extra RAM gives the absolute short form something to read: its sign-extended address
    // falls at the top of the address space.
    MultiplyDivideSources() : machine(CpuTestMachine::fixture(program)) { add_top_ram(machine); }

    // Puts the operand where each memory mode finds it (A1 = `base`, D4 = 2).
    void place_operand(uint32_t base, int size, uint32_t value) {
        // `base - size` serves predecrement, where the step happens before the read. The top RAM
        // and `ram_base + 0x100` serve the two absolute forms.
        for (uint32_t address : {base, base - size, base + 8, base + 12, top_ram_base + 0x100, CpuTestMachine::ram_base + 0x100})
            machine.write(address, value, size);
        cpu_state.a(1) = base;
        cpu_state.d(4) = 2;
        // The register form reads D1, so it gets the same value as memory.
        cpu_state.d(1) = value;
    }

    CpuTestMachine machine;
};

// What one addressing mode adds to an instruction: the label's suffix, the step of A1 and the
// 68020 cycles on top of the base cost.
struct SourceMode {
    const char* suffix;
    // Multiplied by the operand size, so postincrement moves A1 by 2 for a word and by 4 for a
    // long.
    int a1_step;  // in operand sizes
    // The two differ for the immediate mode alone, where a long operand needs a second extension
    // word: 2 against 4.
    int word_cycles, long_cycles;
};
// The suffix is joined to a group name to form the label, as in "mulu_w_postinc", so these strings
// must match the labels in the assembled program.
constexpr SourceMode source_modes[] = {
    {"dn", 0, 0, 0},      {"ind", 0, 4, 4},    {"postinc", 1, 4, 4}, {"predec", -1, 5, 5},
    {"disp", 0, 5, 5},    {"index", 0, 7, 7},  {"absw", 0, 4, 4},    {"absl", 0, 4, 4},
    {"pcdisp", 0, 5, 5},  {"pcindex", 0, 7, 7}, {"imm", 0, 2, 4},
};

// Six groups times eleven modes give 66 instructions. The result and flags must be the same in
// each mode of a group; the step of A1 and the cycles depend on the mode.
TEST_F(MultiplyDivideSources, EveryGroupReadsEverySourceMode) {
    struct Group {
        const char* name;
        int size;
        uint32_t d2_before, d2_after, ccr_after;
        int base_cycles;
    };
    // The word operand 0xFFFD is 65533 to the unsigned forms and -3 to the signed ones. So MULU.W
    // gives 65533 * 3 = 0x0002FFF7, while MULS.W gives -9 = 0xFFFFFFF7. The long multiply yields
    // -0x30000000, which fits 32 bits, so V stays clear.
    const Group groups[] = {
        {"mulu_w", 2, 0x12340003, 0x0002FFF7, 0x10, 27},  // 65533 * 3
        {"muls_w", 2, 0x12340003, 0xFFFFFFF7, 0x18, 27},  // -3 * 3
        {"divu_w", 2, 0x00100000, 0x00300010, 0x10, 44},  // 1048576 / 65533 = 16 remainder 48
        {"divs_w", 2, 100, 0x0001FFDF, 0x18, 56},         // 100 / -3 = -33 remainder 1
        {"muls_l", 4, 0x10000000, 0xD0000000, 0x18, 43},
        {"divs_l", 4, 100, 0xFFFFFFDF, 0x18, 84},
    };
    for (const Group& group : groups) {
        for (const SourceMode& mode : source_modes) {
            const std::string name = std::string(group.name) + "_" + mode.suffix;
            // Placed again for each mode because postincrement and predecrement move A1.
            place_operand(a1, group.size, group.size == 2 ? 0xFFFD : 0xFFFFFFFD);
            cpu_state.d(2) = group.d2_before;
            // All five flags start set, so the ones the instruction has to clear are seen to
            // change, and X is seen to survive.
            CpuCore::set_ccr(0x1F);
            cpu_state.pc = CpuTestMachine::label(program, name);
            const int cycles = machine.run(1);
            EXPECT_EQ(cpu_state.d(2), group.d2_after) << name;
            EXPECT_EQ(ccr(), group.ccr_after) << name;
            // For predecrement the product is negative and the unsigned sum wraps to the address
            // just below, such as `a1 - 2` for a word.
            EXPECT_EQ(cpu_state.a(1), a1 + mode.a1_step * group.size) << name;
            // MULU.W through the index mode, for example, must cost 27 + 7 = 34.
            EXPECT_EQ(cycles, group.base_cycles + (group.size == 2 ? mode.word_cycles : mode.long_cycles)) << name;
        }
    }
}

TEST_F(MultiplyDivideSources, OlderModelColumnsAddTheirOwnModeCycles) {
    struct Case {
        const char* label;
        int cycles_68000, cycles_68010;
    };
    const Case cases[] = {
        {"mulu_w_dn", 54, 30},      {"mulu_w_ind", 58, 34},     {"mulu_w_postinc", 58, 34},
        {"mulu_w_predec", 60, 36},  {"mulu_w_disp", 62, 38},    {"mulu_w_index", 64, 40},
        {"mulu_w_absw", 62, 38},    {"mulu_w_absl", 66, 42},    {"mulu_w_pcdisp", 62, 38},
        {"mulu_w_pcindex", 64, 40}, {"mulu_w_imm", 58, 34},     {"divs_w_index", 168, 132},
        {"divs_w_imm", 162, 126},   {"muls_w_predec", 60, 38},  {"divu_w_disp", 148, 116},
    };
    for (int model : {1, 2}) {
        machine.select_model(model);
        for (const Case& c : cases) {
            // The 24-bit models reach only the low RAM; their index form ignores the scale.
            const uint32_t base = CpuTestMachine::low_ram_base + 0x200;
            place_operand(base, 2, 0xFFFD);
            // With D4 = 2 left unscaled, the index form reads at base + 6, an address
            // `place_operand` does not fill. Without this write DIVS.W would not be sure of a
            // nonzero divisor.
            machine.write(base + 6, 0xFFFD, 2);
            // Reset for each case because the previous instruction left its product or quotient in
            // D2.
            cpu_state.d(2) = 100;
            cpu_state.pc = CpuTestMachine::label(program, c.label);
            EXPECT_EQ(machine.run(1), model == 1 ? c.cycles_68000 : c.cycles_68010) << c.label << " model " << model;
        }
    }
}

}  // namespace
