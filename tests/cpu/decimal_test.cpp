/*
 * Steps single decimal instructions (ABCD, SBCD, NBCD, PACK and UNPK) of one assembled program and
 * checks results, condition codes, cycle counts and, for the memory forms, the exact order of bus
 * accesses. Tables hold operands and expected outcomes; a test loads cpu_state from a row, steps
 * the instruction at a label and compares. In the memory tests one access list does two jobs: it
 * is preloaded to supply the operands, then compared with the log. CPU state and log outlive a
 * step, so the loops set again whatever the next row depends on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cpu/logged_program_test.h"

namespace {

using namespace logged_program;

class Decimal : public LoggedProgramTest {
protected:
    Decimal() : LoggedProgramTest("bcd_instructions") {}
};

// Traced for the first row: 0x45 + 0x38 is 0x7D, but the low digits make 13, above 9, so 6 is
// added and the result is 0x83, whose bit 7 sets N.
struct DecimalCase {
    const char* instruction;  // "abcd" or "sbcd"
    // The X bit of ccr_in is a third operand: abcd computes dst + src + X and sbcd dst - src - X.
    // With X set, 0x50 - 0x25 therefore gives 0x24. Invalid digits follow the same arithmetic:
    // 0xFF + 0xFF + 1 = 0x1FF, plus 6 is 0x205, plus 0x60 is 0x265, which leaves 0x65 and a carry.
    uint32_t src, dst, ccr_in, result, ccr_out;
};

// Z is only cleared, V never written; invalid digits follow the adjust steps.
constexpr DecimalCase decimal_cases[] = {
    {"abcd", 0x45, 0x38, CCR_Z, 0x83, CCR_N},
    {"abcd", 0x01, 0x99, CCR_Z | CCR_V, 0x00, CCR_X | CCR_Z | CCR_V | CCR_C},
    {"abcd", 0x01, 0x99, 0, 0x00, CCR_X | CCR_C},
    {"abcd", 0x0F, 0x00, 0, 0x15, 0},
    {"abcd", 0x19, 0x29, CCR_X, 0x49, 0},
    {"abcd", 0x99, 0x99, CCR_X | CCR_V, 0x99, CCR_X | CCR_N | CCR_V | CCR_C},
    {"abcd", 0xFF, 0xFF, CCR_X, 0x65, CCR_X | CCR_C},
    // A low digit of exactly 9 needs no adjust; 10 carries into the tens.
    {"abcd", 0x05, 0x04, CCR_Z, 0x09, 0},
    {"abcd", 0x04, 0x04, CCR_X, 0x09, 0},
    {"abcd", 0x01, 0x09, 0, 0x10, 0},
    {"abcd", 0x01, 0x99, CCR_X, 0x01, CCR_X | CCR_C},
    {"sbcd", 0x01, 0x00, 0, 0x99, CCR_X | CCR_N | CCR_C},
    {"sbcd", 0x38, 0x45, CCR_V, 0x07, CCR_V},
    {"sbcd", 0x25, 0x50, CCR_X, 0x24, 0},
    {"sbcd", 0x00, 0x0F, 0, 0x09, 0},
    {"sbcd", 0x25, 0x25, CCR_Z | CCR_V, 0x00, CCR_Z | CCR_V},
    {"sbcd", 0x00, 0x00, CCR_X | CCR_Z, 0x99, CCR_X | CCR_N | CCR_C},
    {"sbcd", 0xF0, 0x00, 0, 0xB0, CCR_X | CCR_N | CCR_C},
    {"sbcd", 0x00, 0xA0, CCR_Z, 0x40, CCR_X | CCR_C},  // only an invalid tens digit gets above 0x99
};

// D0 is the source and D1 the destination, and the source must come through unchanged.
TEST_F(Decimal, RegisterFormsAdjustAndKeepTheUpperBits) {
    for (const DecimalCase& c : decimal_cases) {
        SCOPED_TRACE(testing::Message() << c.instruction << " " << std::hex << c.src << "," << c.dst);
        // The marker bits above the low byte expose a write wider than a byte, or a carry that
        // leaks into bit 8, as 0x99 + 0x01 could cause.
        cpu_state.d(0) = 0xAABBCC00 | c.src;
        cpu_state.d(1) = 0x11223300 | c.dst;
        CpuCore::set_ccr(c.ccr_in);
        // The label is the mnemonic plus a suffix, so the program has to define it for both
        // mnemonics.
        EXPECT_EQ(step(std::string(c.instruction) + "_registers"), 4);
        EXPECT_EQ(cpu_state.d(1), 0x11223300 | c.result);
        EXPECT_EQ(cpu_state.d(0), 0xAABBCC00 | c.src);
        EXPECT_EQ(ccr(), c.ccr_out);
    }
}

// Uses the same table as the register form, so both forms must agree on result and flags. The
// address registers are decremented before use: starts of 0x100 and 0x200 give accesses at 0xFF
// and 0x1FF.
TEST_F(Decimal, MemoryFormsReadSourceThenDestinationThenWrite) {
    for (const DecimalCase& c : decimal_cases) {
        SCOPED_TRACE(testing::Message() << c.instruction << " " << std::hex << c.src << "," << c.dst);
        // The log is compared as a whole, so entries left by the previous row would fail this one.
        memory.log.clear();
        cpu_state.a(0) = memory_base + 0x100;
        cpu_state.a(1) = memory_base + 0x200;
        const std::vector<Access> expected = {read_of(memory_base + 0xFF, 1, c.src), read_of(memory_base + 0x1FF, 1, c.dst),
                                              write_of(memory_base + 0x1FF, 1, c.result)};
        preload(expected);
        CpuCore::set_ccr(c.ccr_in);
        EXPECT_EQ(step(std::string(c.instruction) + "_memory"), 16);
        EXPECT_EQ(memory.log, expected);
        EXPECT_EQ(ccr(), c.ccr_out);
        EXPECT_EQ(cpu_state.a(0), memory_base + 0xFF);
        EXPECT_EQ(cpu_state.a(1), memory_base + 0x1FF);
    }
}

// A0, A1 and A7 start at base + 0x100, 0x200 and 0x300; a byte step of A7 is 2.
struct StepCase {
    // Suffix joined to the mnemonic to form the label, such as "sbcd" + "_memory_a7_both".
    const char* form;
    uint32_t source, destination, a0, a1, a7;  // offsets from memory_base
};

// With A7 as both operands the decrements add up: from 0x300 the source is read at 0x2FE and the
// destination at 0x2FC, where A7 ends. The A7 rows also show that a register the form doesn't use
// keeps its start value.
constexpr StepCase step_cases[] = {
    {"_memory", 0xFF, 0x1FF, 0xFF, 0x1FF, 0x300},
    {"_memory_a7_source", 0x2FE, 0x1FF, 0x100, 0x1FF, 0x2FE},
    {"_memory_a7_dest", 0xFF, 0x2FE, 0xFF, 0x200, 0x2FE},
    {"_memory_a7_both", 0x2FE, 0x2FC, 0x100, 0x200, 0x2FC},
};

// A byte step of 2 keeps the stack pointer even.
TEST_F(Decimal, RegisterSevenStepsByTwo) {
    for (const char* instruction : {"abcd", "sbcd"}) {
        for (const StepCase& c : step_cases) {
            SCOPED_TRACE(std::string(instruction) + c.form);
            memory.log.clear();
            cpu_state.a(0) = memory_base + 0x100;
            cpu_state.a(1) = memory_base + 0x200;
            cpu_state.a(7) = memory_base + 0x300;
            // X has to be clear here, or both results would be off by one.
            CpuCore::set_ccr(0);
            // 12 + 34 = 46 and 46 - 12 = 34.
            const bool add = std::string(instruction) == "abcd";
            const uint32_t src = 0x12, dst = add ? 0x34 : 0x46, result = add ? 0x46 : 0x34;
            const std::vector<Access> expected = {read_of(memory_base + c.source, 1, src),
                                                  read_of(memory_base + c.destination, 1, dst),
                                                  write_of(memory_base + c.destination, 1, result)};
            preload(expected);
            EXPECT_EQ(step(instruction + std::string(c.form)), 16);
            EXPECT_EQ(memory.log, expected);
            EXPECT_EQ(cpu_state.a(0), memory_base + c.a0);
            EXPECT_EQ(cpu_state.a(1), memory_base + c.a1);
            EXPECT_EQ(cpu_state.a(7), memory_base + c.a7);
        }
    }
}

// Traced: 0 - 0x01 borrows and gives 0x99 with X and C set; with X set on entry it gives 0x98.
// Operand 0xFF with X set is 0 - 0xFF - 1 = -0x100, whose low byte is 0, so it counts as a zero
// result and the destination keeps 0xFF.
struct NegateCase {
    // Where nothing is written, result repeats the operand, because the destination keeps its old
    // value.
    uint32_t operand, ccr_in, result, ccr_out;
    // Only the memory test looks at this; a register cannot show whether an unchanged value was
    // stored again.
    bool written;
};

// 0 - dst - X; a zero result writes nothing back and clears C and X, with N reading as set.
constexpr NegateCase negate_cases[] = {
    {0x01, CCR_Z | CCR_V, 0x99, CCR_X | CCR_N | CCR_V | CCR_C, true},
    {0x00, CCR_X | CCR_Z, 0x99, CCR_X | CCR_N | CCR_C, true},
    {0x00, CCR_Z | CCR_V, 0x00, CCR_N | CCR_Z | CCR_V, false},
    {0x00, 0, 0x00, CCR_N, false},
    {0xFF, CCR_X | CCR_C, 0xFF, CCR_N, false},
    {0x10, 0, 0x90, CCR_X | CCR_N | CCR_C, true},
    {0x99, 0, 0x01, CCR_X | CCR_C, true},
    {0x01, CCR_X, 0x98, CCR_X | CCR_N | CCR_C, true},
};

TEST_F(Decimal, NegateRegister) {
    for (const NegateCase& c : negate_cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.operand << " ccr " << c.ccr_in);
        // The upper 24 bits must survive, as NBCD works on the low byte alone.
        cpu_state.d(2) = 0xDEADBE00 | c.operand;
        CpuCore::set_ccr(c.ccr_in);
        EXPECT_EQ(step("nbcd_register"), 6);
        EXPECT_EQ(cpu_state.d(2), 0xDEADBE00 | c.result);
        EXPECT_EQ(ccr(), c.ccr_out);
    }
}

TEST_F(Decimal, NegateMemoryWritesOnlyANonZeroResult) {
    constexpr uint32_t address = memory_base + 0x40;
    for (const NegateCase& c : negate_cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.operand << " ccr " << c.ccr_in);
        memory.log.clear();
        cpu_state.a(0) = address;
        std::vector<Access> expected = {read_of(address, 1, c.operand)};
        // A needless write-back of 0x00 over 0x00 would leave memory looking right, so it is the
        // missing log entry that proves nothing was written.
        if (c.written) expected.push_back(write_of(address, 1, c.result));
        preload(expected);
        CpuCore::set_ccr(c.ccr_in);
        EXPECT_EQ(step("nbcd_indirect"), 10);
        EXPECT_EQ(memory.log, expected);
        EXPECT_EQ(memory.peek(address, 1), c.result);
        EXPECT_EQ(ccr(), c.ccr_out);
    }
}

struct ModeCase {
    const char* label;
    // A full bus address, unlike a0 and a7, because the absolute forms don't start from a
    // register. The short form sign-extends its word, so 0x8100 becomes 0xFFFF8100.
    uint32_t address;
    int cycles;
    uint32_t a0, a7;  // after the instruction, offsets from memory_base
};

// A0 = base + 0x100, D1 = 0x10 (index scaled by 2), A7 = base + 0x300.
constexpr ModeCase negate_modes[] = {
    {"nbcd_indirect", memory_base + 0x100, 10, 0x100, 0x300},
    {"nbcd_postincrement", memory_base + 0x100, 10, 0x101, 0x300},
    {"nbcd_postincrement_a7", memory_base + 0x300, 10, 0x100, 0x302},
    {"nbcd_predecrement", memory_base + 0xFF, 11, 0xFF, 0x300},
    {"nbcd_predecrement_a7", memory_base + 0x2FE, 11, 0x100, 0x2FE},
    {"nbcd_displacement", memory_base + 0x110, 11, 0x100, 0x300},
    {"nbcd_index", memory_base + 0x124, 13, 0x100, 0x300},
    {"nbcd_absolute_short", 0xFFFF8100, 10, 0x100, 0x300},
    {"nbcd_absolute_long", 0xFFFF0123, 10, 0x100, 0x300},
};

// The operand is 0x01 with X clear throughout, so 0x99 is written back. Read and write at one
// address, with the register moved by a single step, show that the address is worked out once per
// instruction.
TEST_F(Decimal, NegateAddressingModes) {
    for (const ModeCase& c : negate_modes) {
        SCOPED_TRACE(c.label);
        memory.log.clear();
        cpu_state.a(0) = memory_base + 0x100;
        cpu_state.a(7) = memory_base + 0x300;
        // Matters to the indexed row only: 0x100 + 0x10 * 2 + a displacement of 4 = 0x124.
        cpu_state.d(1) = 0x10;
        CpuCore::set_ccr(0);
        const std::vector<Access> expected = {read_of(c.address, 1, 0x01), write_of(c.address, 1, 0x99)};
        preload(expected);
        EXPECT_EQ(step(c.label), c.cycles);
        EXPECT_EQ(memory.log, expected);
        EXPECT_EQ(cpu_state.a(0), memory_base + c.a0);
        EXPECT_EQ(cpu_state.a(7), memory_base + c.a7);
    }
}

// PACK adds the adjustment word to a word and joins the low digits of its two bytes; UNPK spreads
// a byte's digits over two bytes, then adds. So 0x3132 packs to 0x12, and 0x12 unpacks to 0x0102 +
// 0x3030 = 0x3132.
TEST_F(Decimal, PackAndUnpackRegisters) {
    struct Case {
        const char* label;
        uint32_t source, destination_in, destination_out;
        int cycles;
    };
    // PACK replaces only the low byte of the destination, UNPK the low word. In the adjusted PACK
    // rows a digit gains 5, so F becomes 0x14 and keeps 4; in the adjusted UNPK row 0x0909 +
    // 0xF7F7 = 0x10100 keeps 0x0100.
    constexpr Case cases[] = {
        {"pack_registers", 0xFFFF3132, 0xAABBCCDD, 0xAABBCC12, 6},
        {"pack_registers_adjust", 0x00000304, 0xAABBCCDD, 0xAABBCC89, 6},
        {"pack_registers_adjust", 0x12340F0F, 0xAABBCCDD, 0xAABBCC44, 6},  // the sum carries out of each digit
        {"unpk_registers", 0x00000012, 0xAABBCCDD, 0xAABB3132, 8},
        {"unpk_registers_adjust", 0x00000099, 0xAABBCCDD, 0xAABB0100, 8},  // and out of the word
    };
    for (const Case& c : cases) {
        // Starting once with the flags clear and once with all five set catches a flag that is
        // wrongly set as well as one wrongly cleared.
        for (uint32_t flags : {0u, 0x1Fu}) {
            SCOPED_TRACE(testing::Message() << c.label << " ccr " << flags);
            const bool unpack = c.label[0] == 'u';
            // The program packs D0 into D1 but unpacks D1 into D2. References let the assignments
            // below write the chosen registers directly.
            uint32_t& source = unpack ? cpu_state.d(1) : cpu_state.d(0);
            uint32_t& destination = unpack ? cpu_state.d(2) : cpu_state.d(1);
            source = c.source;
            destination = c.destination_in;
            CpuCore::set_ccr(flags);
            EXPECT_EQ(step(c.label), c.cycles);
            EXPECT_EQ(destination, c.destination_out);
            EXPECT_EQ(ccr(), flags);
            EXPECT_EQ(cpu_state.pc, at(c.label) + 4);  // the adjustment word was consumed
        }
    }
}

struct PackMemoryCase {
    const char* label;
    // Serves as preload and as expected log, so the order of entries matters. With A7 on both
    // sides, PACK reads at 0x2FE and 0x2FC and writes at 0x2FA, one falling run of steps of 2.
    std::vector<Access> accesses;
    uint32_t a0, a1, a7;  // after the instruction, offsets from memory_base
};

// A0, A1 and A7 start at base + 0x100, 0x200 and 0x300. PACK reads Ay - 1 then Ay - 2 (the
// source word's high byte lies lower); UNPK writes Ax - 1 (low byte) then Ax - 2.
const PackMemoryCase pack_memory_cases[] = {
    {"pack_memory",
     {read_of(memory_base + 0xFF, 1, 0x32), read_of(memory_base + 0xFE, 1, 0x31), write_of(memory_base + 0x1FF, 1, 0x12)},
     0xFE, 0x1FF, 0x300},
    {"pack_memory_a7_source",
     {read_of(memory_base + 0x2FE, 1, 0x38), read_of(memory_base + 0x2FC, 1, 0x37), write_of(memory_base + 0x1FF, 1, 0x78)},
     0x100, 0x1FF, 0x2FC},
    {"pack_memory_a7_dest",
     {read_of(memory_base + 0xFF, 1, 0x34), read_of(memory_base + 0xFE, 1, 0x35), write_of(memory_base + 0x2FE, 1, 0x54)},
     0xFE, 0x200, 0x2FE},
    {"pack_memory_a7_both",
     {read_of(memory_base + 0x2FE, 1, 0x39), read_of(memory_base + 0x2FC, 1, 0x30), write_of(memory_base + 0x2FA, 1, 0x09)},
     0x100, 0x200, 0x2FA},
    {"unpk_memory",
     {read_of(memory_base + 0xFF, 1, 0x12), write_of(memory_base + 0x1FF, 1, 0x32), write_of(memory_base + 0x1FE, 1, 0x31)},
     0xFF, 0x1FE, 0x300},
    {"unpk_memory_a7_source",
     {read_of(memory_base + 0x2FE, 1, 0x90), write_of(memory_base + 0x1FF, 1, 0x30), write_of(memory_base + 0x1FE, 1, 0x39)},
     0x100, 0x1FE, 0x2FE},
    {"unpk_memory_a7_dest",
     {read_of(memory_base + 0xFF, 1, 0x47), write_of(memory_base + 0x2FE, 1, 0x37), write_of(memory_base + 0x2FC, 1, 0x34)},
     0xFF, 0x200, 0x2FC},
    {"unpk_memory_a7_both",
     {read_of(memory_base + 0x2FE, 1, 0xF5), write_of(memory_base + 0x2FC, 1, 0x35), write_of(memory_base + 0x2FA, 1, 0x3F)},
     0x100, 0x200, 0x2FA},
};

TEST_F(Decimal, PackAndUnpackMemoryOrderAndSteps) {
    for (const PackMemoryCase& c : pack_memory_cases) {
        SCOPED_TRACE(c.label);
        memory.log.clear();
        cpu_state.a(0) = memory_base + 0x100;
        cpu_state.a(1) = memory_base + 0x200;
        cpu_state.a(7) = memory_base + 0x300;
        preload(c.accesses);
        // Sets X, Z and C and leaves N and V clear; the same mix must come back.
        CpuCore::set_ccr(0x15);
        EXPECT_EQ(step(c.label), 13);
        EXPECT_EQ(memory.log, c.accesses);
        EXPECT_EQ(cpu_state.a(0), memory_base + c.a0);
        EXPECT_EQ(cpu_state.a(1), memory_base + c.a1);
        EXPECT_EQ(cpu_state.a(7), memory_base + c.a7);
        EXPECT_EQ(ccr(), 0x15u);
    }
}

// The exception has to come before any operand work: the memory forms may not have decremented A0
// or A1, nor the register forms changed D1 or D2.
TEST_F(Decimal, PackAndUnpackAreIllegalBefore68020) {
    struct Model {
        int model, exception_cycles;
    };
    // The two models take different times to enter the exception, so the cost is part of the row.
    for (const Model m : {Model{1, 34}, Model{2, 38}}) {
        machine.select_model(m.model);
        for (const char* label : {"pack_registers", "pack_memory", "unpk_registers", "unpk_memory"}) {
            SCOPED_TRACE(testing::Message() << label << " on model " << m.model);
            cpu_state.a(0) = 0x100;
            cpu_state.a(1) = 0x200;
            cpu_state.d(1) = 0x12345678;
            cpu_state.d(2) = 0x12345678;
            EXPECT_EQ(step(label), m.exception_cycles);
            // The step ends on entry to the handler, before its first instruction runs.
            EXPECT_EQ(cpu_state.pc, at("illegal_entry"));
            EXPECT_EQ(cpu_state.a(0), 0x100u);
            EXPECT_EQ(cpu_state.a(1), 0x200u);
            EXPECT_EQ(cpu_state.d(1), 0x12345678u);
            EXPECT_EQ(cpu_state.d(2), 0x12345678u);
        }
    }
}

// The instruction that traps on models 1 and 2 executes on model 3, at the same 6 cycles as in the
// register table above.
TEST_F(Decimal, PackRunsOnThe68EC020) {
    machine.select_model(3);
    cpu_state.d(0) = 0x3132;
    cpu_state.d(1) = 0;
    EXPECT_EQ(step("pack_registers"), 6);
    EXPECT_EQ(cpu_state.d(1), 0x12u);
}

}  // namespace
