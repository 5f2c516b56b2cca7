/*
 * Runs single 68k instructions that work on address registers, stack frames and register contents,
 * and compares registers, flags, cycles and bus traffic with hand-computed rows. Most tests fill a
 * table and pass each row to the program's check, which loads the listed registers, preloads the
 * expected reads, clears the log, sets the flags, steps once and compares. The cycle test for
 * older models looks opcodes up in tables without running them, and the exception tests step
 * directly so that they can inspect the state left behind.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bus/emulation_error.h"
#include "cpu/cycle_tables.h"
#include "tests/cpu/assembled_program.h"

namespace {

using namespace ccr_bits;
using Access = AccessLogDevice::Access;
// Arguments are address, size in bytes and value. The value of an expected read is also what check
// pokes into memory before the step, so one entry serves as both input and expectation.
constexpr auto read_of = AccessLogDevice::read_of;
constexpr auto write_of = AccessLogDevice::write_of;

// L and S must stay inside the logged RAM that starts at 0xFFFF0000, or the accesses would not
// reach the log. Here L is 0xFFFF0100 and S is 0xFFFF0200, so pushes just below S stay clear of
// the operands placed near L.
constexpr uint32_t L = AssembledProgram::memory_base + 0x100;  // logged memory the cases use
constexpr uint32_t S = L + 0x100;                              // a stack in it

class AddressRegisterTest : public ::testing::Test {
protected:
    // Gives the assembled address of a label, so PC-relative expectations follow the program when
    // it moves. The base for those modes is the extension word, hence the + 2 after at() in the
    // tables.
    uint32_t at(const char* label) const { return program.label(label); }

    // GoogleTest builds a new fixture for each test, so the machine and its log are not shared
    // between tests. The registers live in cpu_state, outside the fixture, so a case should set
    // every register it depends on.
    AssembledProgram program{"address_register_cases"};
};

TEST_F(AddressRegisterTest, LeaLoadsTheAddressWithoutTouchingMemory) {
    // An empty access list requires an empty log, which is how a row proves that memory was
    // untouched; only the memory-indirect rows read a pointer. With D1 = 4 contributing 0x10, the
    // pre-indexed row adds it before the read (L + 0x20) and the post-indexed row after it:
    // 0x11110000 + 0x10 + 8 = 0x11110018. In lea_pc_index, D1 = 0xFFFF0008 adds just 8 because the
    // index is its sign-extended low word.
    const InstructionCase cases[] = {
        {"lea_indirect", {{9, L}}, {}, {{8, L}}, 0x1F, 0x1F, 6},
        {"lea_displacement", {{9, 0x10000000}}, {}, {{8, 0x0FFFFFF0}}, 0, 0, 7},
        {"lea_index", {{9, L}, {1, 0x40}}, {}, {{8, L + 4 + 0x100}}, 0, 0, 9},
        {"lea_absolute_short", {}, {}, {{8, 0xFFFF8000}}, 0, 0, 6},
        {"lea_absolute_long", {}, {}, {{8, 0x12345678}}, 0, 0, 6},
        {"lea_pc_displacement", {}, {}, {{8, at("lea_pc_displacement") + 2 + 0x100}}, 0, 0, 7},
        {"lea_pc_index", {{1, 0xFFFF0008}}, {}, {{8, at("lea_pc_index") + 2 + 0x10 + 8}}, 0, 0, 9},
        {"lea_to_a7", {{15, L}}, {}, {{15, L + 8}}, 0, 0, 7},
        // Full extension words: 9 cycles plus the index-mode cycles of the word's low six bits.
        {"lea_base_suppressed", {{8, 0x55550000}, {0, 0x20}}, {}, {{9, 0x3020}}, 0, 0, 9 + 6},
        {"lea_index_suppressed", {{8, 0x1000}, {0, 0x7777}}, {}, {{9, 0x1010}}, 0, 0, 9 + 2},
        {"lea_pre_indexed", {{9, L}, {1, 4}}, {read_of(L + 0x20, 4, 0x22220000)}, {{8, 0x22220008}}, 0, 0, 9 + 9},
        {"lea_post_indexed", {{9, L}, {1, 4}}, {read_of(L + 0x10, 4, 0x11110000)}, {{8, 0x11110018}}, 0, 0, 9 + 9},
        {"lea_post_indexed_null", {{9, L}, {1, 4}}, {read_of(L, 4, 0x11110000)}, {{8, 0x11110010}}, 0, 0, 9 + 5},
    };
    for (const InstructionCase& c : cases) program.check(c);
}

TEST_F(AddressRegisterTest, PeaPushesTheAddressTakenBeforeA7Moves) {
    // The pea_stack row pins the order: the value stored at S - 4 is S, the A7 from before the
    // push.
    const InstructionCase cases[] = {
        {"pea_indirect", {{15, S}, {9, 0x12345678}}, {write_of(S - 4, 4, 0x12345678)}, {{15, S - 4}}, 0, 0, 9},
        {"pea_displacement", {{15, S}, {9, 0x1000}}, {write_of(S - 4, 4, 0x1010)}, {{15, S - 4}}, 0, 0, 10},
        {"pea_index", {{15, S}, {9, 0x1000}, {1, 0xFFFFFFFE}}, {write_of(S - 4, 4, 0x1002)}, {{15, S - 4}}, 0, 0, 12},
        {"pea_absolute_short", {{15, S}}, {write_of(S - 4, 4, 0xFFFF8000)}, {{15, S - 4}}, 0, 0, 9},
        {"pea_absolute_long", {{15, S}}, {write_of(S - 4, 4, 0x12345678)}, {{15, S - 4}}, 0, 0, 9},
        {"pea_pc_displacement", {{15, S}}, {write_of(S - 4, 4, at("pea_pc_displacement") + 2 + 0x100)}, {{15, S - 4}},
         0, 0, 10},
        {"pea_pc_index", {{15, S}, {1, 4}}, {write_of(S - 4, 4, at("pea_pc_index") + 2 + 0x10 + 4)}, {{15, S - 4}}, 0,
         0, 12},
        {"pea_stack", {{15, S}}, {write_of(S - 4, 4, S)}, {{15, S - 4}}, 0, 0, 9},
    };
    for (const InstructionCase& c : cases) program.check(c);
}

TEST_F(AddressRegisterTest, LinkAndUnlkBuildAndDropFrames) {
    // In unlk_frame A7 starts at 0, so a result of L + 4 can only come from A6. In unlk_stack the
    // loaded long replaces A7 outright, and no increment shows in the result.
    const InstructionCase cases[] = {
        {"link_word", {{15, S}, {14, 0xAAAA0000}}, {write_of(S - 4, 4, 0xAAAA0000)}, {{14, S - 4}, {15, S - 12}}, 0, 0, 5},
        // The A7 forms save the lowered A7 itself.
        {"link_stack", {{15, S}}, {write_of(S - 4, 4, S - 4)}, {{15, S - 4}}, 0, 0, 5},
        {"link_long", {{15, S}, {14, 0xAAAA0000}}, {write_of(S - 4, 4, 0xAAAA0000)}, {{14, S - 4}, {15, S - 4 - 0x10000}},
         0, 0, 6},
        {"link_long_stack", {{15, S}}, {write_of(S - 4, 4, S - 4)}, {{15, S + 12}}, 0, 0, 6},
        {"unlk_frame", {{14, L}, {15, 0}}, {read_of(L, 4, 0x11223344)}, {{14, 0x11223344}, {15, L + 4}}, 0, 0, 6},
        {"unlk_stack", {{15, L + 8}}, {read_of(L + 8, 4, 0x10002000)}, {{15, 0x10002000}}, 0, 0, 6},
    };
    for (const InstructionCase& c : cases) program.check(c);
}

TEST_F(AddressRegisterTest, RegisterOnlyInstructions) {
    // Starting flags are often the opposite of the expected ones, so a flag left unwritten shows
    // up. For example 0x17 is X, Z, V and C; after ext_word turns 0x12340080 into 0x1234FF80, X is
    // kept, N is set and the others are cleared.
    const InstructionCase cases[] = {
        {"exg_data", {{0, 0x11111111}, {1, 0x22222222}}, {}, {{0, 0x22222222}, {1, 0x11111111}}, 0x1F, 0x1F, 2},
        {"exg_address", {{8, 0x33333333}, {9, 0x44444444}}, {}, {{8, 0x44444444}, {9, 0x33333333}}, 0, 0, 2},
        {"exg_mixed", {{0, 0x12345678}, {8, 0x9ABCDEF0}}, {}, {{0, 0x9ABCDEF0}, {8, 0x12345678}}, 0, 0, 2},
        {"ext_word", {{0, 0x12340080}}, {}, {{0, 0x1234FF80}}, 0x17, CCR_X | CCR_N, 4},
        // Z looks at the low word alone.
        {"ext_word", {{0, 0x12340000}}, {}, {{0, 0x12340000}}, 0, CCR_Z, 4},
        {"ext_word", {{0, 0xFFFF017F}}, {}, {{0, 0xFFFF007F}}, CCR_N | CCR_Z, 0, 4},
        {"ext_long", {{0, 0x00008000}}, {}, {{0, 0xFFFF8000}}, 0x17, CCR_X | CCR_N, 4},
        {"ext_long", {{0, 0xFFFF7FFF}}, {}, {{0, 0x00007FFF}}, CCR_N, 0, 4},
        {"ext_long", {{0, 0x12340000}}, {}, {{0, 0}}, 0, CCR_Z, 4},
        {"extb_long", {{0, 0x7F}}, {}, {{0, 0x7F}}, CCR_Z | CCR_N | CCR_V | CCR_C, 0, 4},
        {"extb_long", {{0, 0x12345680}}, {}, {{0, 0xFFFFFF80}}, CCR_X, CCR_X | CCR_N, 4},
        {"extb_long", {{0, 0xFFFFFF00}}, {}, {{0, 0}}, 0, CCR_Z, 4},
        {"swap_halves", {{0, 0x00008000}}, {}, {{0, 0x80000000}}, 0x17, CCR_X | CCR_N, 4},
        {"swap_halves", {{0, 0}}, {}, {{0, 0}}, 0, CCR_Z, 4},
        {"swap_halves", {{0, 0x12345678}}, {}, {{0, 0x56781234}}, CCR_Z, 0, 4},
    };
    // Rows run in order on one machine and check loads just the listed registers, so anything
    // unlisted carries over from the row before and is not compared.
    for (const InstructionCase& c : cases) program.check(c);
}

TEST_F(AddressRegisterTest, ClrWritesZeroWithoutReading) {
    struct Size {
        const char* name;
        int bytes;
        uint32_t register_after;  // D0 from 0xFFFFFFFF
    };
    struct Mode {
        const char* name;
        std::vector<RegisterValue> before;
        uint32_t address;  // 0: the address register's value after the step
        // A plain function pointer is enough because the lambdas capture nothing; L is a namespace
        // constant.
        std::vector<RegisterValue> (*after)(int bytes);
        std::array<int, 3> cycles;  // byte, word, long on the 68020
    };
    const Size sizes[] = {{"b", 1, 0xFFFFFF00}, {"w", 2, 0xFFFF0000}, {"l", 4, 0}};
    // Byte steps on A7 move it by 2, not 1, to keep the stack pointer even. The index row's D1 =
    // 0x00010004 has a nonzero upper half that must not affect the address, L + 6.
    const Mode modes[] = {
        {"indirect", {{8, L}}, L, [](int) { return std::vector<RegisterValue>{{8, L}}; }, {8, 8, 8}},
        {"postincrement", {{8, L}}, L, [](int b) { return std::vector<RegisterValue>{{8, L + b}}; }, {8, 8, 8}},
        {"postincrement_a7", {{15, L}}, L,
         [](int b) { return std::vector<RegisterValue>{{15, L + (b == 1 ? 2 : b)}}; }, {8, 8, 8}},
        {"predecrement", {{8, L + 0x20}}, 0, [](int b) { return std::vector<RegisterValue>{{8, L + 0x20 - b}}; },
         {9, 9, 9}},
        {"predecrement_a7", {{15, L + 0x20}}, 0,
         [](int b) { return std::vector<RegisterValue>{{15, L + 0x20 - (b == 1 ? 2 : b)}}; }, {9, 9, 9}},
        {"displacement", {{8, L}}, L + 0x10, [](int) { return std::vector<RegisterValue>{}; }, {9, 9, 9}},
        {"index", {{8, L}, {1, 0x00010004}}, L + 6, [](int) { return std::vector<RegisterValue>{}; }, {11, 11, 11}},
        {"absolute_short", {}, 0xFFFF8100, [](int) { return std::vector<RegisterValue>{}; }, {8, 8, 8}},
        {"absolute_long", {}, 0xFFFF0300, [](int) { return std::vector<RegisterValue>{}; }, {8, 8, 8}},
    };
    for (const Size& size : sizes) {
        // The row holds a bare char pointer into a temporary string, which lives until the end of
        // this full expression and so outlasts the check call.
        program.check({(std::string("clr_") + size.name + "_register").c_str(), {{0, 0xFFFFFFFF}}, {},
                       {{0, size.register_after}}, 0x1F, CCR_X | CCR_Z, 2});
        for (const Mode& mode : modes) {
            const std::string label = std::string("clr_") + size.name + "_" + mode.name;
            // Maps sizes 1, 2 and 4 to cycle indexes 0, 1 and 2.
            const int size_index = size.bytes == 4 ? 2 : size.bytes - 1;
            std::vector<Access> accesses;
            std::vector<RegisterValue> after = mode.after(size.bytes);
            // A mode with address 0 must return at least one register from after, since its first
            // entry supplies the address. For a long predecrement that is L + 0x20 - 4.
            const uint32_t address = mode.address ? mode.address : after[0].value;
            accesses.push_back(write_of(address, size.bytes, 0));
            // This must come before check, which clears the log just ahead of the step. A read
            // made by CLR would then appear as an extra entry and fail the comparison.
            program.memory.poke(address, 0xFFFFFFFF, 4);
            program.check({label.c_str(), mode.before, accesses, after, CCR_X | CCR_N | CCR_V | CCR_C, CCR_X | CCR_Z,
                           mode.cycles[size_index]});
        }
    }
}

TEST_F(AddressRegisterTest, ClrCyclesOfTheOlderModels) {
    struct Case {
        const char* label;
        uint8_t m68000, m68010;
    };
    // Zero stands for an instruction those models lack, as with extb_long and link_long.
    const Case cases[] = {
        {"clr_b_register", 4, 4},         {"clr_l_register", 6, 6},          {"clr_b_indirect", 12, 8},
        {"clr_l_indirect", 20, 12},       {"clr_b_postincrement_a7", 12, 8}, {"clr_b_predecrement_a7", 14, 10},
        {"clr_l_predecrement", 22, 14},   {"clr_w_displacement", 16, 12},    {"clr_l_index", 26, 20},
        {"clr_w_absolute_short", 16, 12}, {"clr_b_absolute_long", 20, 14},   {"clr_l_absolute_long", 28, 20},
        {"lea_absolute_long", 12, 12},    {"pea_pc_index", 20, 20},          {"link_word", 16, 16},
        {"link_long", 0, 0},              {"unlk_stack", 12, 12},            {"exg_mixed", 6, 6},
        {"extb_long", 0, 0},              {"swap_halves", 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The tables are indexed by the whole 16-bit opcode word, so it is fetched from the
        // assembled program instead of being encoded by hand.
        const uint16_t opcode = static_cast<uint16_t>(program.machine.read(at(c.label), 2));
        EXPECT_EQ(instruction_cycle_tables[CYCLES_68000][opcode], c.m68000);
        EXPECT_EQ(instruction_cycle_tables[CYCLES_68010][opcode], c.m68010);
    }
}

TEST_F(AddressRegisterTest, ExtbAndLongLinkAreIllegalBeforeThe68020) {
    for (int model : {1, 2}) {
        for (const char* label : {"extb_long", "link_long", "link_long_stack"}) {
            SCOPED_TRACE(testing::Message() << label << " on model " << model);
            program.machine.select_model(model);
            // Taken afresh on each pass, after the model is selected, so the final comparison
            // covers this one exception.
            const uint32_t stack = cpu_state.a(7);
            // EXTB.L would turn 0x80 into 0xFFFFFF80, so an unchanged D0 shows that the
            // instruction had no effect; A6 does the same for the long LINK.
            cpu_state.d(0) = 0x80;
            cpu_state.a(6) = 0x1234;
            EXPECT_EQ(program.step(label), model == 1 ? 34 : 38);
            EXPECT_EQ(cpu_state.pc, at("illegal_handler"));
            // The frame has the status register at A7 and the return address 2 bytes above it on
            // both models. That address is the illegal instruction itself, not the one after it.
            EXPECT_EQ(program.machine.read(cpu_state.a(7) + 2, 4), at(label));
            EXPECT_EQ(cpu_state.d(0), 0x80u);
            EXPECT_EQ(cpu_state.a(6), 0x1234u);
            EXPECT_LT(cpu_state.a(7), stack);
        }
    }
}

TEST_F(AddressRegisterTest, BusErrorKeepsTheStackStepsMadeBeforeIt) {
    constexpr uint32_t unmapped = 0x30000000;
    // The push lowers A7 to the unmapped address before the write fails, and that decrement is
    // expected to remain.
    cpu_state.a(7) = unmapped + 4;
    EXPECT_THROW(program.step("pea_stack"), EmulationError);
    EXPECT_EQ(cpu_state.a(7), unmapped);

    cpu_state.a(6) = unmapped;
    // A7 starts away from the frame, so ending at unmapped + 4 shows it was loaded from A6 and
    // stepped past the saved long before the read failed. A6 keeps its value because no long
    // arrived to replace it.
    cpu_state.a(7) = S;
    EXPECT_THROW(program.step("unlk_frame"), EmulationError);
    EXPECT_EQ(cpu_state.a(7), unmapped + 4);
    EXPECT_EQ(cpu_state.a(6), unmapped);
}

}  // namespace
