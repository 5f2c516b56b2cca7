/*
 * Runs the add, subtract and negate instructions one at a time from labelled places in a test
 * program and compares registers, flags, memory and cost with worked results. Most tests are
 * tables handed to `run_cases`. The tests after them drive the CPU by hand for what a table cannot
 * show: flags between the steps of a chain, the order of bus accesses, exceptions, bus errors and
 * the figures of another model. The last one checks that the rows of the family are installed as
 * handlers.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "bus/emulation_error.h"
#include "cpu/instruction_families.h"
#include "tests/cpu/instruction_cases.h"

namespace {

using namespace InstructionCases;

class AddSubtract : public InstructionTest {
protected:
    AddSubtract() : InstructionTest("add_subtract") {}
};

// A row holds the label, the registers before, the flags before, the registers after, the flags
// after and the cost, with memory before and after where it matters. Flags are compared as a
// whole, so a row that starts with flags set also shows which ones the instruction must clear.
TEST_F(AddSubtract, RegisterFormFlags) {
    // Carry and overflow are separate: 0x40 + 0x40 = 0x80 sets V without C, 0xFF + 0x01 sets C
    // without V, and 0x80 + 0x80 sets both. X follows C in ADD, SUB and NEG. In SUBX, 0 -
    // 0xFFFFFFFF - 1 wraps round to exactly 0 and still borrows, so Z is kept while X and C are
    // set.
    run_cases({
        // ADD: carry out, overflow, zero and negative at each size; the upper bits of D0 stay.
        {"add_b", {{D0, 0x12345640}, {D1, 0x40}}, 0, {{D0, 0x12345680}}, CCR_N | CCR_V, 2},
        {"add_b", {{D0, 0x123456FF}, {D1, 0x01}}, 0, {{D0, 0x12345600}}, CCR_X | CCR_Z | CCR_C, 2},
        {"add_b", {{D0, 0x80}, {D1, 0x80}}, 0, {{D0, 0x00}}, CCR_X | CCR_Z | CCR_V | CCR_C, 2},
        {"add_b", {{D0, 0x01}, {D1, 0x02}}, 0x1F, {{D0, 0x03}}, 0, 2},
        {"add_w", {{D0, 0xABCD7FFF}, {D1, 0x0001}}, 0, {{D0, 0xABCD8000}}, CCR_N | CCR_V, 2},
        {"add_w", {{D0, 0x0000FFFF}, {D1, 0xFFFF0001}}, 0, {{D0, 0}}, CCR_X | CCR_Z | CCR_C, 2},
        {"add_l", {{D0, 0x7FFFFFFF}, {D1, 1}}, 0, {{D0, 0x80000000}}, CCR_N | CCR_V, 2},
        {"add_l", {{D0, 0xFFFFFFFF}, {D1, 1}}, 0, {{D0, 0}}, CCR_X | CCR_Z | CCR_C, 2},
        {"add_l", {{D0, 0x80000000}, {D1, 0x80000000}}, 0, {{D0, 0}}, CCR_X | CCR_Z | CCR_V | CCR_C, 2},
        {"add_l", {{D0, 0xFFFFFFFF}, {D1, 0xFFFFFFFF}}, 0, {{D0, 0xFFFFFFFE}}, CCR_X | CCR_N | CCR_C, 2},
        {"add_l", {{D0, 0x12345678}, {D1, 0x11111111}}, 0x1F, {{D0, 0x23456789}}, 0, 2},
        // SUB: borrow, overflow, zero, negative.
        {"sub_b", {{D0, 0x80}, {D1, 0x01}}, 0, {{D0, 0x7F}}, CCR_V, 2},
        {"sub_b", {{D0, 0x05}, {D1, 0x05}}, CCR_X | CCR_N | CCR_V | CCR_C, {{D0, 0}}, CCR_Z, 2},
        {"sub_b", {{D0, 0x12345600}, {D1, 0x01}}, 0, {{D0, 0x123456FF}}, CCR_X | CCR_N | CCR_C, 2},
        {"sub_w", {{D0, 0}, {D1, 1}}, 0, {{D0, 0xFFFF}}, CCR_X | CCR_N | CCR_C, 2},
        {"sub_w", {{D0, 0x7FFF}, {D1, 0xFFFF}}, 0, {{D0, 0x8000}}, CCR_X | CCR_N | CCR_V | CCR_C, 2},
        {"sub_l", {{D0, 0x80000000}, {D1, 1}}, 0, {{D0, 0x7FFFFFFF}}, CCR_V, 2},
        {"sub_l", {{D0, 0}, {D1, 1}}, 0, {{D0, 0xFFFFFFFF}}, CCR_X | CCR_N | CCR_C, 2},
        {"sub_l", {{D0, 1}, {D1, 0x80000000}}, 0, {{D0, 0x80000001}}, CCR_X | CCR_N | CCR_V | CCR_C, 2},
        {"sub_l", {{D0, 0x12345678}, {D1, 0x12345678}}, 0, {{D0, 0}}, CCR_Z, 2},
        // ADDX and SUBX: X comes in, and Z is only ever cleared.
        {"addx_b", {{D0, 0xFF}, {D1, 0}}, CCR_X | CCR_Z, {{D0, 0}}, CCR_X | CCR_Z | CCR_C, 2},
        {"addx_b", {{D0, 0xFF}, {D1, 0}}, CCR_X, {{D0, 0}}, CCR_X | CCR_C, 2},
        {"addx_b", {{D0, 0x01}, {D1, 0x01}}, CCR_Z, {{D0, 0x02}}, 0, 2},
        {"addx_w", {{D0, 0x7FFF}, {D1, 0}}, CCR_X, {{D0, 0x8000}}, CCR_N | CCR_V, 2},
        {"addx_l", {{D0, 0xFFFFFFFF}, {D1, 0}}, CCR_X | CCR_Z, {{D0, 0}}, CCR_X | CCR_Z | CCR_C, 2},
        {"addx_l", {{D0, 0x7FFFFFFF}, {D1, 0x7FFFFFFF}}, CCR_X, {{D0, 0xFFFFFFFF}}, CCR_N | CCR_V, 2},
        {"subx_b", {{D0, 0}, {D1, 0}}, CCR_X | CCR_Z, {{D0, 0xFF}}, CCR_X | CCR_N | CCR_C, 2},
        {"subx_w", {{D0, 1}, {D1, 0}}, CCR_X | CCR_Z, {{D0, 0}}, CCR_Z, 2},
        {"subx_w", {{D0, 0x8000}, {D1, 0}}, CCR_X, {{D0, 0x7FFF}}, CCR_V, 2},
        {"subx_l", {{D0, 0x80000000}, {D1, 0}}, CCR_X, {{D0, 0x7FFFFFFF}}, CCR_V, 2},
        {"subx_l", {{D0, 0}, {D1, 0xFFFFFFFF}}, CCR_X | CCR_Z, {{D0, 0}}, CCR_X | CCR_Z | CCR_C, 2},
        // NEG and NEGX.
        {"neg_b", {{D0, 0x80}}, 0, {{D0, 0x80}}, CCR_X | CCR_N | CCR_V | CCR_C, 2},
        {"neg_b", {{D0, 0}}, CCR_X | CCR_N | CCR_V | CCR_C, {{D0, 0}}, CCR_Z, 2},
        {"neg_w", {{D0, 0xAAAA0001}}, 0, {{D0, 0xAAAAFFFF}}, CCR_X | CCR_N | CCR_C, 2},
        {"neg_l", {{D0, 0x80000000}}, 0, {{D0, 0x80000000}}, CCR_X | CCR_N | CCR_V | CCR_C, 2},
        {"neg_l", {{D0, 5}}, 0, {{D0, 0xFFFFFFFB}}, CCR_X | CCR_N | CCR_C, 2},
        {"neg_l", {{D0, 0}}, CCR_X | CCR_N | CCR_V | CCR_C, {{D0, 0}}, CCR_Z, 2},
        {"negx_b", {{D0, 0}}, CCR_Z, {{D0, 0}}, CCR_Z, 2},
        {"negx_b", {{D0, 0}}, CCR_X | CCR_Z, {{D0, 0xFF}}, CCR_X | CCR_N | CCR_C, 2},
        {"negx_w", {{D0, 0x8000}}, CCR_Z, {{D0, 0x8000}}, CCR_X | CCR_N | CCR_V | CCR_C, 2},
        {"negx_l", {{D0, 0}}, CCR_X | CCR_Z, {{D0, 0xFFFFFFFF}}, CCR_X | CCR_N | CCR_C, 2},
    });
}

// The immediate operands sit in the program and can be read off the results: SUBI.W turns 0 into
// 0x8000 with a borrow and an overflow, so it subtracts 0x8000.
TEST_F(AddSubtract, ImmediateQuickAndAddressForms) {
    // X, N, Z, V and C all set; SUBA has to hand them back unchanged.
    const uint32_t all_flags = 0x1F;
    // Word operands are sign-extended for address registers: SUBA.W of 0x8000 subtracts -0x8000,
    // so A0 goes up by 0x8000. In `adda_l_postinc_own` the same register is source pointer and
    // destination. It is stepped to ram + 0x104 first and the operand 0x10 is added to that, so
    // the step is not lost.
    run_cases({
        {"add_b_immediate", {{D0, 0x10}}, 0, {{D0, 0x11}}, 0, 4},  // the word 0xFF01 adds 1
        {"add_l_immediate", {{D0, 0x80000000}}, 0, {{D0, 0}}, CCR_X | CCR_Z | CCR_V | CCR_C, 6},
        {"addi_b", {{D0, 0x7F}}, 0, {{D0, 0x80}}, CCR_N | CCR_V, 2},
        {"addi_l", {{D0, 0x80000000}}, 0, {{D0, 0}}, CCR_X | CCR_Z | CCR_V | CCR_C, 2},
        {"subi_w", {{D0, 0}}, 0, {{D0, 0x8000}}, CCR_X | CCR_N | CCR_V | CCR_C, 2},
        {"sub_w_immediate", {{D0, 0}}, 0, {{D0, 0xFFFF}}, CCR_X | CCR_N | CCR_C, 4},
        {"addq_b_8", {{D0, 0x78}}, 0, {{D0, 0x80}}, CCR_N | CCR_V, 2},  // data field 0 adds 8
        {"subq_l_8", {{D0, 5}}, 0, {{D0, 0xFFFFFFFD}}, CCR_X | CCR_N | CCR_C, 2},
        // To An: all 32 bits, and no flag changes.
        {"addq_w_an", {{A0, 0x0000FFFF}}, CCR_X | CCR_Z | CCR_C, {{A0, 0x00010000}}, CCR_X | CCR_Z | CCR_C, 2},
        {"addq_l_an", {{A0, 0xFFFFFFFC}}, CCR_N | CCR_V, {{A0, 4}}, CCR_N | CCR_V, 2},
        {"subq_l_an", {{A0, 0}}, CCR_Z, {{A0, 0xFFFFFFFF}}, CCR_Z, 2},
        {"adda_w_immediate", {{A0, 0x00010000}}, 0, {{A0, 0x0000FFFF}}, 0, 4},
        {"adda_l_postinc_own", {{A0, ram + 0x100}}, 0, {{A0, ram + 0x104 + 0x10}}, 0, 6, {{ram + 0x100, 4, 0x10}}},
        {"suba_w_dn", {{A0, ram}, {D1, 0x00008000}}, 0, {{A0, ram + 0x8000}}, 0, 2},
        {"suba_l_an", {{A0, 5}, {A1, 7}}, all_flags, {{A0, 0xFFFFFFFE}}, all_flags, 2},
    });
}

TEST_F(AddSubtract, EverySourceMode) {
    // Each address holds a different word, so the sum tells which one was read: 0x0801 can only
    // come from ram + 0x108, and 0x1101 from ram + 0x110. The rows without this list take their
    // operand from the program.
    const std::vector<MemoryValue> memory = {
        {ram + 0x100, 2, 0x0100}, {ram + 0x108, 2, 0x0800}, {ram + 0x110, 2, 0x1100}, {ram + 0x120, 2, 0x1200}};
    // The cost includes finding the operand: 2 for a register, 4 for an immediate word, 6 for a
    // plain indirect read, 7 with a predecrement or a displacement and 9 with an index.
    run_cases({
        {"add_w_an", {{D0, 1}, {A1, 0x12340005}}, 0, {{D0, 0x0006}}, 0, 2},
        {"add_w_indirect", {{D0, 1}, {A1, ram + 0x100}}, 0, {{D0, 0x0101}, {A1, ram + 0x100}}, 0, 6, memory},
        {"add_w_postinc", {{D0, 1}, {A1, ram + 0x100}}, 0, {{D0, 0x0101}, {A1, ram + 0x102}}, 0, 6, memory},
        {"add_w_predec", {{D0, 1}, {A1, ram + 0x102}}, 0, {{D0, 0x0101}, {A1, ram + 0x100}}, 0, 7, memory},
        {"add_w_disp", {{D0, 1}, {A1, ram + 0x100}}, 0, {{D0, 0x0801}}, 0, 7, memory},
        // The index's upper word does not count for .W; scaled by 2: A1 + 4 + 12.
        {"add_w_index", {{D0, 1}, {A1, ram + 0x100}, {D2, 0xFFFF0006}}, 0, {{D0, 0x1101}}, 0, 9, memory},
        {"add_w_abs_short", {{D0, 1}}, 0, {{D0, 0x0301}}, 0, 6},
        {"add_w_abs_long", {{D0, 1}}, 0, {{D0, 0x1201}}, 0, 6, memory},
        {"add_w_pc_disp", {{D0, 1}}, 0, {{D0, 0x1001}}, 0, 7},
        {"add_w_pc_index", {{D0, 1}, {D2, 2}}, 0, {{D0, 0x2001}}, 0, 9},
        {"add_w_immediate", {{D0, 1}}, 0, {{D0, 0x0101}}, 0, 4},
    });
}

// The same modes as destinations: memory is read, changed and written back, which costs 2 more
// than reading through the same mode, for example 8 instead of 6 for an indirect operand.
TEST_F(AddSubtract, EveryDestinationMode) {
    // For SUB the memory operand is the one subtracted from: 0 - 1 leaves 0xFFFFFFFF in memory and
    // D0 stays 1. Rows with an empty register list after the run are judged by flags, cost and
    // memory.
    run_cases({
        {"add_w_to_indirect", {{D0, 1}, {A1, ram + 0x100}}, 0, {}, CCR_N | CCR_V, 8, {{ram + 0x100, 2, 0x7FFF}},
         {{ram + 0x100, 2, 0x8000}}},
        {"add_w_to_postinc", {{D0, 1}, {A1, ram + 0x100}}, 0, {{A1, ram + 0x102}}, 0, 8, {{ram + 0x100, 2, 0x0100}},
         {{ram + 0x100, 2, 0x0101}}},
        {"add_w_to_predec", {{D0, 1}, {A1, ram + 0x102}}, 0, {{A1, ram + 0x100}}, 0, 9, {{ram + 0x100, 2, 0x0100}},
         {{ram + 0x100, 2, 0x0101}}},
        {"add_w_to_disp", {{D0, 1}, {A1, ram + 0x100}}, 0, {}, 0, 9, {{ram + 0x108, 2, 0x0800}}, {{ram + 0x108, 2, 0x0801}}},
        {"add_w_to_index", {{D0, 1}, {A1, ram + 0x100}, {D2, 6}}, 0, {}, 0, 11, {{ram + 0x110, 2, 0x1100}},
         {{ram + 0x110, 2, 0x1101}}},
        // The program ROM ignores the write; the flags still come from 0x0300 + 1.
        {"add_w_to_abs_short", {{D0, 1}}, CCR_Z, {}, 0, 8, {}, {{0x300, 2, 0x0300}}},
        {"add_w_to_abs_long", {{D0, 1}}, 0, {}, CCR_X | CCR_Z | CCR_C, 8, {{ram + 0x120, 2, 0xFFFF}},
         {{ram + 0x120, 2, 0}}},
        {"sub_l_to_indirect", {{D0, 1}, {A1, ram + 0x100}}, 0, {{D0, 1}}, CCR_X | CCR_N | CCR_C, 8,
         {{ram + 0x100, 4, 0}}, {{ram + 0x100, 4, 0xFFFFFFFF}}},
        {"subi_b_to_disp", {{A1, ram + 0x100}}, 0, {}, CCR_V, 9, {{ram + 0x108, 1, 0x80}}, {{ram + 0x108, 1, 0x7F}}},
        {"addq_w_to_abs_long", {}, 0, {}, CCR_X | CCR_Z | CCR_C, 8, {{ram + 0x120, 2, 0xFFF8}}, {{ram + 0x120, 2, 0}}},
        {"neg_l_indirect", {{A1, ram + 0x100}}, 0, {}, CCR_X | CCR_N | CCR_C, 8, {{ram + 0x100, 4, 1}},
         {{ram + 0x100, 4, 0xFFFFFFFF}}},
        {"negx_w_postinc", {{A1, ram + 0x100}}, CCR_X | CCR_Z, {{A1, ram + 0x102}}, CCR_X | CCR_N | CCR_C, 8,
         {{ram + 0x100, 2, 0}}, {{ram + 0x100, 2, 0xFFFF}}},
    });
}

// A7 is the stack pointer and has to stay even, so a byte access moves it by 2 where A6 moves by
// 1. The byte used is the one at the even address: from at + 2, a predecrement reads `at`, not at
// + 1. The word row at the end shows that the larger size gets no extra step.
TEST_F(AddSubtract, ByteStepsOfA7AreTwo) {
    const uint32_t at = ram + 0x200;
    run_cases({
        {"add_b_postinc_a7", {{D0, 1}, {A7, at}}, 0, {{D0, 6}, {A7, at + 2}}, 0, 6, {{at, 1, 5}}},
        {"add_b_to_predec_a7", {{D0, 1}, {A7, at + 2}}, 0, {{A7, at}}, 0, 9, {{at, 1, 5}}, {{at, 1, 6}}},
        {"add_b_postinc_a6", {{D0, 1}, {A6, at}}, 0, {{D0, 6}, {A6, at + 1}}, 0, 6, {{at, 1, 5}}},
        {"add_b_to_predec_a6", {{D0, 1}, {A6, at + 1}}, 0, {{A6, at}}, 0, 9, {{at, 1, 5}}, {{at, 1, 6}}},
        {"sub_b_predec_a7", {{D0, 3}, {A7, at + 2}}, 0, {{D0, 2}, {A7, at}}, 0, 7, {{at, 1, 1}}},
        {"subi_b_postinc_a7", {{A7, at}}, 0, {{A7, at + 2}}, CCR_X | CCR_N | CCR_C, 8, {{at, 1, 0}}, {{at, 1, 0xFF}}},
        {"addq_b_predec_a7", {{A7, at + 2}}, 0, {{A7, at}}, CCR_N | CCR_V, 9, {{at, 1, 0x7F}}, {{at, 1, 0x80}}},
        {"neg_b_postinc_a7", {{A7, at}}, 0, {{A7, at + 2}}, CCR_X | CCR_N | CCR_C, 8, {{at, 1, 1}}, {{at, 1, 0xFF}}},
        {"negx_b_predec_a7", {{A7, at + 2}}, CCR_Z, {{A7, at}}, CCR_Z, 9, {{at, 1, 0}}, {{at, 1, 0}}},
        {"add_w_postinc_a7", {{D0, 1}, {A7, at}}, 0, {{D0, 0x0101}, {A7, at + 2}}, 0, 6, {{at, 2, 0x0100}}},
    });
}

// Both pointers are decremented before use, the source first. SUBX through A7 for both operands
// proves the order: A7 goes from 0x204 to 0x202 for the source 1, then to 0x200 for the
// destination 0, and 0 - 1 leaves 0xFF at 0x200.
TEST_F(AddSubtract, ExtendedMemoryForms) {
    // In the row with one register, A0 starts at 0x102, the source 2 is read at 0x101 and the
    // destination 3 at 0x100, and with X the sum is 6. It replaces the 3, while the source byte
    // stays as it was.
    run_cases({
        {"addx_b_memory", {{A0, ram + 0x201}, {A1, ram + 0x101}}, CCR_Z, {{A0, ram + 0x200}, {A1, ram + 0x100}},
         CCR_X | CCR_Z | CCR_C, 12, {{ram + 0x100, 1, 0x01}, {ram + 0x200, 1, 0xFF}}, {{ram + 0x200, 1, 0x00}}},
        // One register: decremented once per operand, the result lands at the lower address.
        {"addx_b_memory_same", {{A0, ram + 0x102}}, CCR_X | CCR_Z, {{A0, ram + 0x100}}, 0, 12,
         {{ram + 0x100, 1, 0x03}, {ram + 0x101, 1, 0x02}}, {{ram + 0x100, 1, 0x06}, {ram + 0x101, 1, 0x02}}},
        {"addx_b_a7_source", {{A0, ram + 0x201}, {A7, ram + 0x102}}, 0, {{A0, ram + 0x200}, {A7, ram + 0x100}}, 0, 12,
         {{ram + 0x100, 1, 0x10}, {ram + 0x200, 1, 0x20}}, {{ram + 0x200, 1, 0x30}}},
        {"addx_b_a7_dest", {{A1, ram + 0x101}, {A7, ram + 0x202}}, 0, {{A1, ram + 0x100}, {A7, ram + 0x200}}, 0, 12,
         {{ram + 0x100, 1, 0x10}, {ram + 0x200, 1, 0x20}}, {{ram + 0x200, 1, 0x30}}},
        {"addx_b_a7_both", {{A7, ram + 0x204}}, 0, {{A7, ram + 0x200}}, 0, 12,
         {{ram + 0x202, 1, 0x10}, {ram + 0x200, 1, 0x20}}, {{ram + 0x200, 1, 0x30}}},
        {"subx_b_a7_both", {{A7, ram + 0x204}}, 0, {{A7, ram + 0x200}}, CCR_X | CCR_N | CCR_C, 12,
         {{ram + 0x202, 1, 0x01}, {ram + 0x200, 1, 0x00}}, {{ram + 0x200, 1, 0xFF}}},
        {"subx_w_memory", {{A0, ram + 0x202}, {A1, ram + 0x102}}, 0, {{A0, ram + 0x200}, {A1, ram + 0x100}}, CCR_V, 12,
         {{ram + 0x100, 2, 0x0001}, {ram + 0x200, 2, 0x8000}}, {{ram + 0x200, 2, 0x7FFF}}},
        {"addx_l_memory", {{A0, ram + 0x204}, {A1, ram + 0x104}}, CCR_X, {{A0, ram + 0x200}, {A1, ram + 0x100}},
         CCR_N | CCR_V, 12, {{ram + 0x100, 4, 0x7FFFFFFF}, {ram + 0x200, 4, 0}}, {{ram + 0x200, 4, 0x80000000}}},
    });
}

// 96-bit arithmetic in D2:D1:D0 (with D5:D4:D3), Z preset as a chain's first instruction expects.
struct Chain {
    // Where three consecutive instructions start, working from the lowest register to the highest.
    const char* label;
    std::array<uint32_t, 6> registers;  // D0-D5 before
    uint32_t ccr;
    std::array<uint32_t, 3> result;  // D0-D2 after
    std::array<uint32_t, 3> ccr_after;  // after each step
};

// Z must describe the whole 96-bit result, so a step may clear it but not set it. Taking 1 from
// 1:0:0 gives 0xFFFFFFFF, 0xFFFFFFFF and then 1 - 0 - 1 = 0. That last step is zero by itself, yet
// Z stays clear because the lower words were not.
TEST_F(AddSubtract, StickyZeroOverMultiPrecisionChains) {
    const Chain chains[] = {
        {"addx_chain", {0xFFFFFFFF, 0xFFFFFFFF, 0, 1, 0, 0}, CCR_Z, {0, 0, 1},
         {CCR_X | CCR_Z | CCR_C, CCR_X | CCR_Z | CCR_C, 0}},
        {"addx_chain", {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 1, 0, 0}, CCR_Z, {0, 0, 0},
         {CCR_X | CCR_Z | CCR_C, CCR_X | CCR_Z | CCR_C, CCR_X | CCR_Z | CCR_C}},
        {"subx_chain", {0, 0, 1, 1, 0, 0}, CCR_Z, {0xFFFFFFFF, 0xFFFFFFFF, 0},
         {CCR_X | CCR_N | CCR_C, CCR_X | CCR_N | CCR_C, 0}},
        {"subx_chain", {7, 6, 5, 7, 6, 5}, CCR_Z, {0, 0, 0}, {CCR_Z, CCR_Z, CCR_Z}},
        {"negx_chain", {1, 0, 0, 0, 0, 0}, CCR_Z, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
         {CCR_X | CCR_N | CCR_C, CCR_X | CCR_N | CCR_C, CCR_X | CCR_N | CCR_C}},
        {"negx_chain", {0, 0, 0, 0, 0, 0}, CCR_Z, {0, 0, 0}, {CCR_Z, CCR_Z, CCR_Z}},
    };
    for (const Chain& chain : chains) {
        SCOPED_TRACE(chain.label);
        clear_registers();
        for (int i = 0; i < 6; ++i) cpu_state.d(i) = chain.registers[i];
        // Z alone: it has to be set beforehand or it could not survive an all-zero result, and X
        // has to be clear or the first step would count a carry that never happened.
        CpuCore::set_ccr(chain.ccr);
        cpu_state.pc = label(chain.label);
        for (int step = 0; step < 3; ++step) {
            // A budget of 1 is used up by one instruction, so the flags can be looked at between
            // the steps.
            EXPECT_EQ(machine.run(1), 2);
            // Keeps the five condition flags and drops the rest of the status register.
            EXPECT_EQ(CpuCore::get_sr() & 0x1F, chain.ccr_after[step]) << "step " << step;
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(cpu_state.d(i), chain.result[i]) << "D" << i;
    }
}

TEST_F(AddSubtract, EncodingsWithoutARowAreIllegal) {
    // Byte operations on an address register, NEG on an address register and an immediate as
    // destination.
    for (const char* name : {"add_b_an", "sub_b_an", "addq_b_an", "neg_l_an", "addi_w_immediate"}) {
        SCOPED_TRACE(name);
        clear_registers();
        EXPECT_EQ(run_at(name), 20);
        EXPECT_EQ(cpu_state.pc, label("illegal_handler"));
        // The exception frame starts with the status register word, hence + 2. The stacked address
        // is that of the illegal instruction itself, not of the one after it.
        EXPECT_EQ(machine.read(cpu_state.a(7) + 2, 4), label(name));
    }
}

// The probe notes each access together with the flags at that moment, which makes the order inside
// one instruction visible.
TEST_F(AddSubtract, DestinationIsReadOnceAndWrittenOnceAfterTheFlags) {
    ProbeDevice& probe = install_probe();
    const uint32_t at = ProbeDevice::base_address_at;
    // One hook for reads and one for writes over the same word, looked up below as 0 and 1 in the
    // order they are added.
    machine.context.add_hook({at, at + 1, ACCESS_READ, 1, HOOK_END_SLICE});
    machine.context.add_hook({at, at + 1, ACCESS_WRITE, 1, HOOK_END_SLICE});
    machine.write(at, 0x7FFF, 2);
    // Drops what the set-up write may have logged; the count of two below is for the instruction
    // alone.
    probe.log.clear();
    cpu_state.d(0) = 1;
    cpu_state.a(1) = at;
    CpuCore::set_ccr(0);
    run_at("add_w_to_indirect");
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(probe.log.size(), 2u);
    EXPECT_FALSE(probe.log[0].write);
    EXPECT_EQ(probe.log[0].address, at);
    EXPECT_EQ(probe.log[0].size, 2);
    EXPECT_TRUE(probe.log[1].write);
    EXPECT_EQ(probe.log[1].address, at);
    EXPECT_EQ(probe.log[1].value, 0x8000u);
    EXPECT_EQ(probe.log[1].ccr, CCR_N | CCR_V);  // the flags were already stored
    // The read hook has seen the old value and the write hook the new one, so asking for the slice
    // to end does not cut the instruction short between its two accesses.
    EXPECT_EQ(machine.context.hooks()[0].hit_value, 0x7FFFu);
    EXPECT_EQ(machine.context.hooks()[1].hit_value, 0x8000u);
}

TEST_F(AddSubtract, MemoryOperandIsUsedAsTheBusReturnsIt) {
    ProbeDevice& probe = install_probe();
    probe.reply = 0x180;  // a byte read answered with more than a byte
    cpu_state.d(0) = 0x7F;
    cpu_state.a(1) = ProbeDevice::base_address_at;
    CpuCore::set_ccr(0);
    run_at("add_b_indirect");
    // R = 0x1FF: the carry comes from bit 8 of the unmasked sum; D0 takes the low byte.
    EXPECT_EQ(cpu_state.d(0), 0xFFu);
    // 0x7F + 0x80 would give the same low byte without a carry, so X and C are what show that the
    // operand was not cut to a byte. V stays clear because bit 7 differs between the operands.
    EXPECT_EQ(CpuCore::get_sr() & 0x1F, CCR_X | CCR_N | CCR_C);
}

TEST_F(AddSubtract, BusErrorLeavesTheRegisterStep) {
    cpu_state.a(1) = 0x30000000;  // no device there
    cpu_state.d(0) = 5;
    cpu_state.pc = label("add_w_postinc");
    EXPECT_THROW(machine.run(1), EmulationError);
    // The postincrement is done before the read and is not taken back when the read throws. D0 is
    // written only after a successful read, so it still holds 5.
    EXPECT_EQ(cpu_state.a(1), 0x30000002u);
    EXPECT_EQ(cpu_state.d(0), 5u);
}

TEST_F(AddSubtract, OlderModelsChargeTheir68000Figures) {
    machine.select_model(1);
    cpu_state.d(0) = 1;
    cpu_state.d(1) = 2;
    // The result is the same as on the default model; only the cost differs, 8 here against 2 in
    // the table above.
    EXPECT_EQ(run_at("add_l"), 8);
    EXPECT_EQ(cpu_state.d(0), 3u);
    // Both pointers step down to 0x1000. The ROM drops the result, so only the cost is checked: 18
    // against 12 on the default model.
    cpu_state.a(0) = cpu_state.a(1) = 0x1001;  // the 24-bit bus reaches only the program ROM
    EXPECT_EQ(run_at("addx_b_memory"), 18);
}

TEST_F(AddSubtract, EveryRowIsInstalled) {
    const auto rows = add_subtract_rows();
    // Has to be changed along with the table. The same goes for the handler count below: of 346
    // rows two pairs share a handler, which leaves 344.
    EXPECT_EQ(rows.size(), 346u);
    // A set keeps each handler once, so a row given another instruction's handler by mistake
    // lowers the count.
    std::set<CpuCore::OpcodeHandler> handlers;
    for (const OpcodeTableEntry& entry : rows) {
        handlers.insert(entry.handler);
        expect_row_installed(entry);
    }
    EXPECT_EQ(handlers.size(), 344u);  // ADDQ and SUBQ to An share one handler for .W and .L
}

}  // namespace
