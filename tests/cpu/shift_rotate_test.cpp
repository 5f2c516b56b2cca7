/*
 * Runs single shift and rotate instructions from two fixture programs and compares results, flags
 * and cycles with a model that works one bit at a time. The register tests put a count in D1 and
 * an operand in D2, set the CCR, run the instruction at a label built from operation, size and
 * form, then read the global cpu_state back. The memory tests do the same for one word in RAM, and
 * also watch its neighbours, A3 and the access hooks. Expected cycles come from tables indexed by
 * operation. CPU state carries over from run to run within a test, so inputs are set again before
 * the runs that depend on them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "cpu/cpu_core.h"
#include "tests/cpu/top_ram.h"
#include "tests/support/cpu_test_machine.h"

namespace {

// The order of the enumerators is the index into shift_names and the three cycle tables, so a
// change here must be made in all of them.
enum class Shift { Asr, Asl, Lsr, Lsl, Roxr, Roxl, Ror, Rol };
constexpr std::array<Shift, 8> all_shifts = {Shift::Asr, Shift::Asl,  Shift::Lsr, Shift::Lsl,
                                             Shift::Roxr, Shift::Roxl, Shift::Ror, Shift::Rol};
constexpr const char* shift_names[] = {"asr", "asl", "lsr", "lsl", "roxr", "roxl", "ror", "rol"};
const char* name_of(Shift op) { return shift_names[static_cast<int>(op)]; }

// 68020 cycles by Shift: immediate count, register count, and the memory forms by address kind.
constexpr int immediate_cycles[] = {6, 8, 4, 4, 12, 12, 8, 8};
// The base cost on the 68020, to which the tests add one cycle per bit of count: ASL.L by 32 costs
// 8 + 32 = 40.
constexpr int register_cycles[] = {6, 8, 6, 6, 12, 12, 8, 8};
// Rows follow Shift and columns follow MemoryMode::address_kind, so ASL with a displaced address
// is row 1, column 1: 11 cycles.
constexpr int memory_cycles[][3] = {{9, 10, 12}, {10, 11, 13}, {9, 10, 12}, {9, 10, 12},
                                    {9, 10, 12}, {9, 10, 12},  {11, 12, 14}, {11, 12, 14}};

struct Outcome {
    uint32_t result;
    uint32_t ccr;  // X N Z V C
};

// The manual's definition of each instruction, carried out one bit at a time.
Outcome one_bit_at_a_time(Shift op, int bits, uint32_t v, unsigned count, bool x) {
    // Shifting a 32-bit value by 32 is undefined in C++, so the long mask is written out; for a
    // byte the formula gives 0x100 - 1 = 0xFF.
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    const uint32_t msb = 1u << (bits - 1);
    // With a count of zero the loop never runs, so C is settled here: ROXR and ROXL copy X into
    // it, the others clear it. Any other count overwrites this value.
    bool c = (op == Shift::Roxr || op == Shift::Roxl) && count == 0 && x;
    bool overflow = false;
    for (unsigned i = 0; i < count; ++i) {
        const bool top = v & msb;
        const bool bottom = v & 1;
        switch (op) {
            case Shift::Asr: c = bottom; v = (v >> 1) | (top ? msb : 0); break;
            case Shift::Asl:
                c = top;
                v = (v << 1) & mask;
                // V is sticky: it records a sign change at any step, not just between the first
                // and last value. 0xFF shifted by 7 keeps its sign throughout, but the eighth step
                // turns 0x80 into 0 and sets V.
                overflow |= static_cast<bool>(v & msb) != top;
                break;
            case Shift::Lsr: c = bottom; v >>= 1; break;
            case Shift::Lsl: c = top; v = (v << 1) & mask; break;
            // The bit that enters is X from before this step, since x is updated only after the
            // switch. That makes the rotation one bit longer than the operand.
            case Shift::Roxr: c = bottom; v = (v >> 1) | (x ? msb : 0); break;
            case Shift::Roxl: c = top; v = ((v << 1) & mask) | (x ? 1 : 0); break;
            case Shift::Ror: c = bottom; v = (v >> 1) | (bottom ? msb : 0); break;
            case Shift::Rol: c = top; v = ((v << 1) & mask) | (top ? 1 : 0); break;
        }
        // ROR and ROL leave X alone. For the others X follows C at each step, so a zero count
        // keeps the old X.
        if (op != Shift::Ror && op != Shift::Rol) x = c;
    }
    // N and Z can be read straight from v because it never holds bits above the operand size:
    // right shifts cannot create them and left shifts mask them off. A byte result of 0x80 with C
    // and X set gives 0x10 + 8 + 1 = 0x19.
    return {v, (x ? 0x10u : 0) | (v & msb ? 8u : 0) | (v == 0 ? 4u : 0) | (overflow ? 2u : 0) | (c ? 1u : 0)};
}

struct Size {
    const char* suffix;
    int bits;
    uint32_t mask;
};
constexpr Size sizes[] = {{"b", 8, 0xFF}, {"w", 16, 0xFFFF}, {"l", 32, 0xFFFFFFFF}};

// Operands per size: zero, one, the sign alone and with bit 0, all ones, all but the sign, patterns.
std::array<uint32_t, 8> operands(const Size& size) {
    // For a byte the list is 0, 1, 0x80, 0x81, 0xFF, 0x7F, 0x5A and 0x40. The last one changes the
    // sign on its first left shift, which is the simplest way to V.
    const uint32_t msb = 1u << (size.bits - 1);
    return {0, 1, msb, msb | 1, size.mask, size.mask >> 1, 0x96C3A55Au & size.mask, msb >> 1};
}

class ShiftRotate : public testing::Test {
protected:
    static constexpr const char* program = "shift_register";

    ShiftRotate() : machine(CpuTestMachine::fixture(program)) {}

    static uint32_t address_of(const std::string& label) { return CpuTestMachine::label(program, label); }

    // A budget of one cycle is used up by the first instruction, so exactly one runs, and the
    // return value is its full charge rather than the budget.
    int run_at(uint32_t address) {
        cpu_state.pc = address;
        return machine.run(1);
    }
    int run_at(const std::string& label) { return run_at(address_of(label)); }

    CpuTestMachine machine;
};

TEST_F(ShiftRotate, RegisterCountsFollowTheManualAtEveryEdge) {
    constexpr uint32_t upper_garbage = 0xA5C3E187;
    for (Shift op : all_shifts) {
        for (const Size& size : sizes) {
            const std::string label = std::string(name_of(op)) + "_" + size.suffix + "_reg";
            const uint32_t address = address_of(label);
            const unsigned s = static_cast<unsigned>(size.bits);
            // The edges lie around the operand size. For a byte they are 0, 1, 7, 8, 9 and 63,
            // where 8 is a full turn for ROR and ROL, 9 is a full turn through X, and 63 is the
            // largest count the register form can express.
            for (unsigned count : {0u, 1u, s - 1, s, s + 1, 63u}) {
                for (uint32_t v : operands(size)) {
                    // X is tried both ways, each time with the other four flags all clear and all
                    // set, so a flag that is left over instead of written shows up.
                    for (uint32_t initial_ccr : {0x00u, 0x0Fu, 0x10u, 0x1Fu}) {
                        const Outcome expected = one_bit_at_a_time(op, size.bits, v, count, initial_ccr & 0x10);
                        // Only the low six bits of the count register count.
                        cpu_state.d(1) = 0x9ABCDEC0 | count;
                        // The bits above the operand hold a pattern that must survive: a byte
                        // operation on 0x80 starts from 0xA5C3E180 and may change only the low
                        // eight bits. For a long the pattern vanishes.
                        cpu_state.d(2) = (upper_garbage & ~size.mask) | v;
                        CpuCore::set_ccr(initial_ccr);
                        const int cycles = run_at(address);
                        EXPECT_EQ(cpu_state.d(2), (upper_garbage & ~size.mask) | expected.result)
                            << label << " count " << count << " of " << std::hex << v << " ccr " << initial_ccr;
                        EXPECT_EQ(CpuCore::get_sr() & 0x1F, expected.ccr)
                            << label << " count " << count << " of " << std::hex << v << " ccr " << initial_ccr;
                        // The charge follows the whole count, even past the operand size: ASL.B by
                        // 63 costs 8 + 63 = 71 though the byte is empty after eight steps.
                        EXPECT_EQ(cycles, register_cycles[static_cast<int>(op)] + static_cast<int>(count)) << label;
                    }
                }
            }
        }
    }
}

TEST_F(ShiftRotate, ImmediateCountsOneToEight) {
    for (Shift op : all_shifts) {
        for (const Size& size : sizes) {
            for (unsigned count = 1; count <= 8; ++count) {
                // The count is part of the opcode, so each one has its own label, such as
                // rol_b_imm8. A count of 8 is the special one, encoded as 0 in the three-bit
                // field.
                const std::string label = std::string(name_of(op)) + "_" + size.suffix + "_imm" + std::to_string(count);
                const uint32_t address = address_of(label);
                for (uint32_t v : operands(size)) {
                    for (uint32_t initial_ccr : {0x0Fu, 0x10u}) {
                        const Outcome expected = one_bit_at_a_time(op, size.bits, v, count, initial_ccr & 0x10);
                        cpu_state.d(1) = 63;  // not the count: immediate forms charge no bits
                        cpu_state.d(2) = (0x5A5A5A5A & ~size.mask) | v;
                        CpuCore::set_ccr(initial_ccr);
                        EXPECT_EQ(run_at(address), immediate_cycles[static_cast<int>(op)]) << label;
                        EXPECT_EQ(cpu_state.d(2), (0x5A5A5A5A & ~size.mask) | expected.result)
                            << label << " of " << std::hex << v;
                        EXPECT_EQ(CpuCore::get_sr() & 0x1F, expected.ccr) << label << " of " << std::hex << v;
                    }
                }
            }
        }
    }
}

// Cases written out by hand, so that the bit-serial model is not the only judge.
TEST_F(ShiftRotate, HandWorkedCases) {
    // x is the X flag before the run, 0 or 1, and ccr is the full five-bit value after it. count
    // goes into D1 and has no effect on the immediate labels, which carry theirs in the name.
    struct Case {
        const char* label;
        uint32_t count, before, x, after, ccr;
        int cycles;
    };
    // Two rows worth tracing: ASL.B of 1 by 63 loses its bit at step 8, so the later zeros clear C
    // and X while V stays, giving 0x06. ROXR.L by 32 is one short of the 33-bit turn, which equals
    // one step left, so 1 becomes 2.
    const Case cases[] = {
        {"asr_b_imm8", 0, 0x11223380, 0, 0x112233FF, 0x19, 6},  // all sign, C = X = 1
        {"asr_b_imm8", 0, 0x1122337F, 1, 0x11223300, 0x04, 6},
        {"asl_b_imm1", 0, 0x00000040, 0, 0x00000080, 0x0A, 8},  // the sign changed: V
        {"asl_b_imm8", 0, 0x00000001, 0, 0x00000000, 0x17, 8},
        {"asl_b_imm8", 0, 0x000000FF, 0, 0x00000000, 0x17, 8},
        {"asl_b_imm7", 0, 0x000000FF, 0, 0x00000080, 0x19, 8},  // only ones passed the sign: no V
        {"asl_l_reg", 32, 0x80000001, 0, 0x00000000, 0x17, 40},
        {"asl_b_reg", 63, 0x00000001, 1, 0x00000000, 0x06, 71},
        {"lsr_w_reg", 64, 0x12348000, 1, 0x12348000, 0x18, 6},  // count 0: X kept, C cleared, no charge
        {"lsr_b_reg", 8, 0x00000080, 0, 0x00000000, 0x15, 14},
        {"lsr_b_reg", 9, 0x000000FF, 1, 0x00000000, 0x04, 15},
        {"rol_b_reg", 8, 0x00000001, 0, 0x00000001, 0x01, 16},  // unchanged, C from bit 0, X kept
        {"rol_b_reg", 8, 0x00000001, 1, 0x00000001, 0x11, 16},
        {"ror_l_reg", 32, 0x80000000, 1, 0x80000000, 0x19, 40},
        {"roxr_b_reg", 9, 0x0000005A, 1, 0x0000005A, 0x11, 21},  // a full turn through X: C = X
        {"roxl_l_reg", 33, 0x12345678, 0, 0x12345678, 0x00, 45},
        {"roxl_l_reg", 1, 0x80000000, 1, 0x00000001, 0x11, 13},  // needs the 33rd bit
        {"roxr_l_reg", 32, 0x00000001, 0, 0x00000002, 0x00, 44},
    };
    for (const Case& c : cases) {
        cpu_state.d(1) = c.count;
        cpu_state.d(2) = c.before;
        // N, Z, V and C start set, so a row that expects them clear proves that the instruction
        // cleared them.
        CpuCore::set_ccr(c.x ? 0x1F : 0x0F);
        EXPECT_EQ(run_at(c.label), c.cycles) << c.label;
        EXPECT_EQ(cpu_state.d(2), c.after) << c.label << " count " << c.count;
        EXPECT_EQ(CpuCore::get_sr() & 0x1F, c.ccr) << c.label << " count " << c.count;
    }
}

// The other register tests use D1 and D2 throughout, so a decoder with fixed registers would pass
// them. D7 and D0 exercise both ends of the register fields.
TEST_F(ShiftRotate, RegisterFieldsAreDecoded) {
    cpu_state.d(7) = 4;
    cpu_state.d(0) = 0x0F000001;
    CpuCore::set_ccr(0);
    EXPECT_EQ(run_at("lsl_l_d7_d0"), 6 + 4);
    EXPECT_EQ(cpu_state.d(0), 0xF0000010u);
    EXPECT_EQ(CpuCore::get_sr() & 0x1F, 0x08u);

    // ROXL.W #1,D0 moves X into bit 0 and bit 15 into X and C.
    cpu_state.d(0) = 0xFFFF8000;
    CpuCore::set_ccr(0x10);
    EXPECT_EQ(run_at("roxl_w_imm1_d0"), 12);
    EXPECT_EQ(cpu_state.d(0), 0xFFFF0001u);
    EXPECT_EQ(CpuCore::get_sr() & 0x1F, 0x11u);
}

// The base is 6 for byte and word and 8 for long, plus two cycles per bit: ten bits of LSL.L cost
// 8 + 20. D2 is not set because the charge does not depend on the operand.
TEST_F(ShiftRotate, OlderModelsChargeTwoCyclesPerBit) {
    for (int model : {1, 2}) {
        machine.select_model(model);
        cpu_state.d(1) = 10;
        EXPECT_EQ(run_at("lsl_l_reg"), 8 + 20) << model;
        cpu_state.d(1) = 63;
        EXPECT_EQ(run_at("asl_b_reg"), 6 + 126) << model;
        cpu_state.d(1) = 0;
        EXPECT_EQ(run_at("ror_w_reg"), 6) << model;
        // The immediate rows keep their own figures on these models.
        EXPECT_EQ(run_at("asl_b_imm8"), 6) << model;
        EXPECT_EQ(run_at("asr_l_imm1"), 8) << model;
    }
}

struct MemoryMode {
    const char* suffix;
    int address_kind;  // index into memory_cycles: 0 plain, 1 displaced, 2 indexed
    int cycles_68000;
};
// EveryModeShiftsOneWordByOneBit pairs these rows by position with its places array and loops to a
// fixed 7, so a new mode needs an entry in both and a new bound.
constexpr MemoryMode memory_modes[] = {
    {"ind", 0, 12},   {"postinc", 0, 12}, {"predec", 1, 14}, {"disp", 1, 16},
    {"index", 2, 18}, {"absw", 0, 16},    {"absl", 0, 20},
};

class ShiftRotateMemory : public testing::Test {
protected:
    static constexpr const char* program = "shift_memory";
    static constexpr uint32_t a3 = 0x10000200;

    ShiftRotateMemory() : machine(CpuTestMachine::fixture(program)) { add_top_ram(machine); }

    int run_at(const std::string& label) {
        cpu_state.pc = CpuTestMachine::label(program, label);
        return machine.run(1);
    }

    CpuTestMachine machine;
};

TEST_F(ShiftRotateMemory, EveryModeShiftsOneWordByOneBit) {
    struct Place {
        uint32_t address;
        uint32_t a3_after;
    };
    // Each row gives the operand's address and A3 afterwards, in the order of memory_modes. The
    // indexed row is A3 - 4 plus D5 = 6 scaled by 2, so 0x10000208; the absw row is the word
    // 0x8100 sign-extended to 32 bits.
    const Place places[] = {
        {a3, a3},           {a3, a3 + 2}, {a3 - 2, a3 - 2}, {a3 + 0x10, a3},
        {a3 - 4 + 6 * 2, a3}, {0xFFFF8100, a3}, {0x10000400, a3},
    };
    for (Shift op : all_shifts) {
        for (int m = 0; m < 7; ++m) {
            const MemoryMode& mode = memory_modes[m];
            const std::string label = std::string(name_of(op)) + "_" + mode.suffix;
            const uint32_t label_address = CpuTestMachine::label(program, label);
            for (uint32_t v : {0x8001u, 0x4000u, 0x0000u, 0xC3A5u}) {
                for (uint32_t initial_ccr : {0x0Fu, 0x10u}) {
                    const Outcome expected = one_bit_at_a_time(op, 16, v, 1, initial_ccr & 0x10);
                    const uint32_t address = places[m].address;
                    // The words on either side act as guards: an access of the wrong width or at
                    // the wrong offset would disturb 0x1111 or 0x2222.
                    machine.write(address - 2, 0x1111, 2);
                    machine.write(address, v, 2);
                    machine.write(address + 2, 0x2222, 2);
                    cpu_state.a(3) = a3;
                    cpu_state.d(5) = 6;
                    CpuCore::set_ccr(initial_ccr);
                    cpu_state.pc = label_address;
                    EXPECT_EQ(machine.run(1), memory_cycles[static_cast<int>(op)][mode.address_kind]) << label;
                    EXPECT_EQ(machine.read(address, 2), expected.result) << label << " of " << std::hex << v;
                    EXPECT_EQ(CpuCore::get_sr() & 0x1F, expected.ccr) << label << " of " << std::hex << v;
                    EXPECT_EQ(cpu_state.a(3), places[m].a3_after) << label;
                    EXPECT_EQ(machine.read(address - 2, 2), 0x1111u) << label;
                    EXPECT_EQ(machine.read(address + 2, 2), 0x2222u) << label;
                }
            }
        }
    }
}

// A shift in memory is one read followed by one write, and each must reach its own hook with the
// value it carried. ASR turns 0x8001 into 0xC000 because the sign is copied back in.
TEST_F(ShiftRotateMemory, ReadAndWriteAreHookChecked) {
    machine.context.add_hook({a3, a3 + 1, ACCESS_READ, 1, HOOK_END_SLICE});
    machine.context.add_hook({a3, a3 + 1, ACCESS_WRITE, 1, HOOK_END_SLICE});
    machine.write(a3, 0x8001, 2);
    cpu_state.a(3) = a3;
    run_at("asr_postinc");
    EXPECT_EQ(machine.context.hooks()[0].hit_value, 0x8001u);
    EXPECT_EQ(machine.context.hooks()[1].hit_value, 0xC000u);
    EXPECT_EQ(machine.context.hit_hook, &machine.context.hooks()[1]);  // the write came last
    EXPECT_EQ(machine.context.hooks()[1].hit_address, a3);
    // The read hook asks for the slice to end, yet the instruction still finishes: the write
    // happens and A3 is incremented.
    EXPECT_EQ(cpu_state.a(3), a3 + 2);
}

TEST_F(ShiftRotateMemory, OlderModelColumns) {
    for (int model : {1, 2}) {
        machine.select_model(model);
        for (const MemoryMode& mode : memory_modes) {
            // These models have a 24-bit address bus, so A3 points into low RAM instead of the
            // address used on the 68020. Only the charge is checked here.
            cpu_state.a(3) = CpuTestMachine::low_ram_base + 0x200;
            cpu_state.d(5) = 6;
            EXPECT_EQ(run_at(std::string("rol_") + mode.suffix), mode.cycles_68000) << mode.suffix << " model " << model;
        }
    }
}

}  // namespace
