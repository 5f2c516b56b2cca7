/*
 * Runs MOVEM, MOVEP and MOVES instructions by label from one assembled program and checks results,
 * final PC and cycles. Table tests go through run_cases, which loads state, executes one
 * instruction and compares; the other tests call run_at directly and add a logging device, a hook
 * or another CPU model. Rows of a table share one machine with no reset in between, so a register
 * that a row does not list keeps what earlier rows left in it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/cpu_core.h"
#include "tests/cpu/access_log_device.h"
#include "tests/support/cpu_test_machine.h"

namespace {

constexpr const char* program = "movem_cases";

uint32_t label(const std::string& name) { return CpuTestMachine::label(program, name); }

// Register numbers as the 16-entry array holds them.
enum : int { D0, D1, D2, D3, D4, D5, D6, D7, A0, A1, A2, A3, A4, A5, A6, A7 };

constexpr uint32_t R = CpuTestMachine::ram_base;
constexpr uint32_t unmapped = 0x20000000;  // any access there is a bus error

struct RegisterValue {
    int index;
    uint32_t value;
};

struct MemoryValue {
    uint32_t address;
    int size;
    uint32_t value;
};

// One instruction on the 68020 in supervisor mode: registers and memory before, what must hold after.
struct MoveCase {
    const char* label;
    // Added to the label's address to get the PC expected afterwards, which catches an extension
    // word that was skipped or read twice.
    uint32_t length;  // bytes, extension words included
    std::vector<RegisterValue> registers;
    std::vector<MemoryValue> memory;
    std::vector<RegisterValue> expected_registers;
    std::vector<MemoryValue> expected_memory;
    int cycles;
};

class MultipleMove : public testing::Test {
protected:
    MultipleMove() : machine(CpuTestMachine::fixture(program)) {}

    // Returns the cycles of the single instruction at the label, since a budget of 1 is spent by
    // the first one.
    int run_at(const std::string& name) {
        cpu_state.pc = label(name);
        return machine.run(1);
    }

    // Row order can matter: moves_w_d2_disp_a0 sets no A0 and relies on the R + 0xA00 that the row
    // before it loaded.
    void run_cases(const std::vector<MoveCase>& cases) {
        for (const MoveCase& c : cases) {
            SCOPED_TRACE(c.label);
            for (const RegisterValue& r : c.registers) cpu_state.registers[r.index] = r.value;
            for (const MemoryValue& m : c.memory) machine.write(m.address, m.value, m.size);
            EXPECT_EQ(run_at(c.label), c.cycles);
            for (const RegisterValue& r : c.expected_registers)
                EXPECT_EQ(cpu_state.registers[r.index], r.value) << "register " << r.index;
            for (const MemoryValue& m : c.expected_memory)
                EXPECT_EQ(machine.read(m.address, m.size), m.value) << std::hex << "at " << m.address;
            EXPECT_EQ(cpu_state.pc, label(c.label) + c.length);
        }
    }

    CpuTestMachine machine;
};

// Cycle counts are written as a cost for the addressing mode plus 4 per register, so an empty list
// costs the mode alone and makes no access even at an unmapped address. Word stores take the low
// halves: D1 = 0xAAAA1111 and D2 = 0xBBBB2222 read back as the one long 0x11112222.
TEST_F(MultipleMove, RegistersToMemory) {
    run_cases({
        // -(An) reverses the list (bit 0 is A7) and stores An's value from before the instruction.
        {"movem_l_a6_a7_predec_a7", 4, {{A6, 0x66666666}, {A7, R + 0x100}}, {},
         {{A7, R + 0xF8}}, {{R + 0xFC, 4, R + 0x100}, {R + 0xF8, 4, 0x66666666}}, 4 + 2 * 4},
        {"movem_l_d0_a0_predec_a0", 4, {{D0, 0xD0D0D0D0}, {A0, R + 0x200}}, {},
         {{A0, R + 0x1F8}}, {{R + 0x1FC, 4, R + 0x200}, {R + 0x1F8, 4, 0xD0D0D0D0}}, 12},
        {"movem_l_eight_predec_a7", 4,
         {{D0, 0xD0}, {D1, 0xD1}, {D2, 0xD2}, {D3, 0xD3}, {D4, 0xD4}, {D5, 0xD5}, {D6, 0xD6}, {D7, 0xD7}, {A7, R + 0x100}}, {},
         {{A7, R + 0xE0}}, {{R + 0xE0, 4, 0xD0}, {R + 0xE4, 4, 0xD1}, {R + 0xF8, 4, 0xD6}, {R + 0xFC, 4, 0xD7}}, 4 + 8 * 4},
        {"movem_w_d1_d2_predec_a1", 4, {{D1, 0xAAAA1111}, {D2, 0xBBBB2222}, {A1, R + 0x300}}, {},
         {{A1, R + 0x2FC}}, {{R + 0x2FC, 4, 0x11112222}}, 12},
        {"movem_l_empty_predec_a0", 4, {{A0, unmapped}}, {}, {{A0, unmapped}}, {}, 4},
        // The other modes keep the list's order and leave the address register alone.
        {"movem_l_d0_a1_ind_a2", 4, {{D0, 1}, {A1, 2}, {A2, R + 0x400}}, {},
         {{A2, R + 0x400}}, {{R + 0x400, 4, 1}, {R + 0x404, 4, 2}}, 8 + 8},
        {"movem_w_d1_d2_disp_a2", 6, {{D1, 0xAAAA1111}, {D2, 0xBBBB2222}, {A2, R + 0x400}}, {},
         {}, {{R + 0x410, 4, 0x11112222}}, 9 + 8},
        {"movem_l_d3_d4_index_a2", 6, {{D0, 0x00010006}, {D3, 0x33}, {D4, 0x44}, {A2, R + 0x400}}, {},
         {}, {{R + 0x408, 4, 0x33}, {R + 0x40C, 4, 0x44}}, 11 + 8},
        {"movem_l_d5_abs_long", 8, {{D5, 0xCAFEBABE}}, {}, {}, {{R + 0x200, 4, 0xCAFEBABE}}, 8 + 4},
    });
}

// (xxx).W reaches RAM only at the top of the address space, where a short address sign-extends.
TEST_F(MultipleMove, RegistersToAbsoluteShort) {
    AccessLogDevice& top = AccessLogDevice::install(machine.bus, 0xFFFF8000, 0x8000);
    cpu_state.d(0) = 0xAAAA1111;
    cpu_state.d(1) = 0xBBBB2222;
    EXPECT_EQ(run_at("movem_w_d0_d1_abs_short"), 8 + 2 * 4);
    // Here the order is D0 first at ascending addresses, with one bus write of 2 bytes for each
    // register.
    EXPECT_EQ(top.log, (std::vector<AccessLogDevice::Access>{AccessLogDevice::write_of(0xFFFF8010, 2, 0x1111),
                                                             AccessLogDevice::write_of(0xFFFF8012, 2, 0x2222)}));
    EXPECT_EQ(cpu_state.pc, label("movem_w_d0_d1_abs_short") + 6);
}

// The mode costs are 4 higher than for the matching stores, such as 12 against 8 for (An). Rows
// that list no memory read constants of the program itself. Its table starts with the words
// 0x8001, 0x0002, 0x0003 and 0xFFFC, so the PC-relative longs are 0x80010002 and 0x0003FFFC, and
// index 6 picks 0xFFFC, which sign-extends to 0xFFFFFFFC.
TEST_F(MultipleMove, MemoryToRegisters) {
    run_cases({
        // Words are sign-extended into whole registers, data registers included.
        {"movem_w_d0_d1_postinc_a0", 4, {{D0, 0xFFFFFFFF}, {D1, 0xFFFFFFFF}, {A0, R + 0x500}}, {{R + 0x500, 4, 0x80000001}},
         {{D0, 0xFFFF8000}, {D1, 1}, {A0, R + 0x504}}, {}, 8 + 2 * 4},
        // The final address overwrites the long loaded into A0.
        {"movem_l_d0_a0_postinc_a0", 4, {{A0, R + 0x500}}, {{R + 0x500, 4, 0x11111111}, {R + 0x504, 4, 0x22222222}},
         {{D0, 0x11111111}, {A0, R + 0x508}}, {}, 16},
        {"movem_l_empty_postinc_a0", 4, {{A0, unmapped}}, {}, {{A0, unmapped}}, {}, 8},
        {"movem_w_eight_ind_a1", 4, {{A1, R + 0x600}},
         {{R + 0x600, 4, 0x0001FFFE}, {R + 0x604, 4, 0x7FFF8000}, {R + 0x608, 4, 0x00050006}, {R + 0x60C, 4, 0x00070008}},
         {{D0, 1}, {D1, 0xFFFFFFFE}, {D2, 0x7FFF}, {D3, 0xFFFF8000}, {D7, 8}, {A1, R + 0x600}}, {}, 12 + 8 * 4},
        {"movem_l_d2_a4_disp_a1", 6, {{A1, R + 0x600}}, {{R + 0x608, 4, 0x00050006}, {R + 0x60C, 4, 0x00070008}},
         {{D2, 0x00050006}, {A4, 0x00070008}}, {}, 13 + 8},
        {"movem_l_d0_d1_index_a1", 6, {{D2, 0x00000006}, {A1, R + 0x600}},
         {{R + 0x608, 4, 0x00050006}, {R + 0x60C, 4, 0x00070008}}, {{D0, 0x00050006}, {D1, 0x00070008}}, {}, 15 + 8},
        {"movem_w_d3_abs_long", 8, {}, {{R + 0x300, 2, 0xFFFE}}, {{D3, 0xFFFFFFFE}}, {}, 12 + 4},
        {"movem_w_d6_abs_short", 6, {}, {}, {{D6, 0xFFFF8001}}, {}, 12 + 4},
        {"movem_l_d0_d1_pc_disp", 6, {}, {}, {{D0, 0x80010002}, {D1, 0x0003FFFC}}, {}, 13 + 8},
        {"movem_w_a2_pc_index", 6, {{D0, 6}}, {}, {{A2, 0xFFFFFFFC}}, {}, 15 + 4},
    });
}

// Final memory would look the same in either direction, so the order is read from the device log:
// D7 goes to offset 0xFC first and D0 to 0xE0 last.
TEST_F(MultipleMove, PredecrementWritesStartFromTheTopOfTheList) {
    AccessLogDevice& log = AccessLogDevice::install(machine.bus, unmapped, 0x1000);
    cpu_state.a(7) = unmapped + 0x100;
    for (int i = 0; i < 8; ++i) cpu_state.d(i) = 0xD0 + i;
    run_at("movem_l_eight_predec_a7");
    ASSERT_EQ(log.log.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(log.log[i], AccessLogDevice::write_of(unmapped + 0xFC - 4 * i, 4, 0xD7 - i));
}

TEST_F(MultipleMove, ProgramRelativeListsReadAsHookCheckedData) {
    const uint32_t table = label("table");
    // Covers one byte, the first of the second long in the list. The hit still reports the whole
    // long, and D1 is loaded although the hook ends the slice.
    machine.context.add_hook({table + 4, table + 4, ACCESS_READ, 1, HOOK_END_SLICE});
    run_at("movem_l_d0_d1_pc_disp");
    ASSERT_NE(machine.context.hit_hook, nullptr);
    EXPECT_EQ(machine.context.hit_hook->hit_address, table + 4);
    EXPECT_EQ(machine.context.hit_hook->hit_value, 0x0003FFFCu);
    EXPECT_EQ(cpu_state.d(1), 0x0003FFFCu);
}

TEST_F(MultipleMove, M68000ChargesEightCyclesPerLongRegister) {
    machine.select_model(1);
    const uint32_t low = CpuTestMachine::low_ram_base;
    cpu_state.a(0) = low + 0x100;
    cpu_state.d(0) = 0x12345678;
    // The 68000 needs two bus cycles for a long, hence 8 per register and 24 in total, where the
    // 68020 charges 12. The word load further down costs 4 per register and splits the stored
    // 0x12345678 into 0x1234 and 0x5678.
    EXPECT_EQ(run_at("movem_l_d0_a0_predec_a0"), 8 + 2 * 8);
    EXPECT_EQ(machine.read(low + 0xFC, 4), low + 0x100);  // the old An on the 68000 too
    EXPECT_EQ(machine.read(low + 0xF8, 4), 0x12345678u);
    cpu_state.a(0) = low + 0xF8;
    EXPECT_EQ(run_at("movem_w_d0_d1_postinc_a0"), 12 + 2 * 4);
    EXPECT_EQ(cpu_state.d(0), 0x00001234u);
    EXPECT_EQ(cpu_state.d(1), 0x00005678u);
}

// MOVEP transfers bytes to or from alternate addresses, high byte first. Storing the word 0x1234
// over 0xEEEEEEEE gives 0x12EE34EE, with the bytes between left alone. Loading a word replaces the
// low half of D1 and keeps its upper half.
TEST_F(MultipleMove, Movep) {
    run_cases({
        {"movep_w_to_memory", 4, {{D0, 0x55551234}, {A0, R + 0x700}}, {{R + 0x700, 4, 0xEEEEEEEE}},
         {}, {{R + 0x700, 4, 0x12EE34EE}}, 11},
        {"movep_l_to_memory", 4, {{D0, 0x12345678}, {A0, R + 0x700}}, {{R + 0x700, 4, 0}, {R + 0x704, 4, 0}},
         {}, {{R + 0x700, 4, 0x00120034}, {R + 0x704, 4, 0x00560078}}, 17},
        {"movep_w_from_memory", 4, {{D1, 0xFFFF0000}, {A0, R + 0x700}}, {{R + 0x700, 4, 0xAB00CD00}},
         {{D1, 0xFFFFABCD}}, {}, 12},
        {"movep_l_from_memory", 4, {{A0, R + 0x702}}, {{R + 0x700, 4, 0x12003400}, {R + 0x704, 4, 0x56007800}},
         {{D1, 0x12345678}}, {}, 18},
    });
}

TEST_F(MultipleMove, MovepMasksAndChecksEachByteOnItsOwn) {
    machine.select_model(1);
    machine.write(0x00FFFFFE, 0xAB, 1);
    // Address 0 is the second byte of the transfer, so a check made on the first address alone, or
    // before the address is cut to 24 bits, would miss it.
    machine.context.add_hook({0, 0, ACCESS_READ, 1, HOOK_END_SLICE});
    cpu_state.a(0) = 0x01000000;  // (-2,A0) is 0x00FFFFFE; the next bytes wrap to 0, 2 and 4
    run_at("movep_l_from_memory");
    EXPECT_EQ(cpu_state.d(1), 0xAB100000u);  // the ROM holds 0x10010000, 0x00000400 there
    ASSERT_NE(machine.context.hit_hook, nullptr);
    EXPECT_EQ(machine.context.hit_hook->hit_address, 0u);
}

// Byte steps on A7 are 2, as the first two A7 rows show. Byte loads keep the rest of a data
// register, whereas the word load into A3 is sign-extended over the whole register.
TEST_F(MultipleMove, Moves) {
    run_cases({
        // (An)+ steps before the register is read, so the incremented A0 is stored.
        {"moves_l_a0_postinc_a0", 4, {{A0, R + 0x800}}, {}, {{A0, R + 0x804}}, {{R + 0x800, 4, R + 0x804}}, 9 + 2},
        {"moves_b_d0_postinc_a7", 4, {{D0, 0x5A}, {A7, R + 0x900}}, {{R + 0x900, 4, 0}}, {{A7, R + 0x902}},
         {{R + 0x900, 4, 0x5A000000}}, 9},
        {"moves_b_predec_a7_d1", 4, {{D1, 0x12345678}, {A7, R + 0x902}}, {{R + 0x900, 1, 0x80}},
         {{D1, 0x12345680}, {A7, R + 0x900}}, {}, 10 + 2},
        {"moves_w_ind_a0_a3", 4, {{A0, R + 0xA00}}, {{R + 0xA00, 2, 0x8000}}, {{A3, 0xFFFF8000}}, {}, 9 + 2},
        {"moves_w_d2_disp_a0", 6, {{D2, 0x1234ABCD}}, {}, {}, {{R + 0xA06, 2, 0xABCD}}, 10},
        {"moves_b_abs_long_d4", 8, {{D4, 0xFFFFFF00}}, {{R + 0x10, 1, 0x7F}}, {{D4, 0xFFFFFF7F}}, {}, 9 + 2},
        {"moves_l_predec_a1_d5", 4, {{A1, R + 0xB04}}, {{R + 0xB00, 4, 0xDEADBEEF}}, {{D5, 0xDEADBEEF}, {A1, R + 0xB00}}, {},
         10 + 2},
    });
}

TEST_F(MultipleMove, MovesOn68010ChargesOnlyTheRow) {
    machine.select_model(2);
    cpu_state.a(0) = CpuTestMachine::low_ram_base + 0x800;
    EXPECT_EQ(run_at("moves_l_a0_postinc_a0"), 22);
    EXPECT_EQ(machine.read(CpuTestMachine::low_ram_base + 0x800, 4), CpuTestMachine::low_ram_base + 0x804);
}

TEST_F(MultipleMove, MovesInUserModeIsAPrivilegeViolationBeforeItsExtensionWord) {
    CpuCore::set_sr(0x0000);
    // Set after SR, so this is the user stack pointer. The exception switches to the supervisor
    // stack, and A7 refers to that one when the stacked PC is read below.
    cpu_state.a(7) = R + 0xF00;
    cpu_state.a(0) = unmapped;
    EXPECT_EQ(run_at("moves_l_a0_postinc_a0"), 34);
    // The handlers lie 16 bytes apart from 0x8000, so vector 8, privilege violation, leads to
    // 0x8080. Illegal instructions use vector 4 and arrive at 0x8040.
    EXPECT_EQ(cpu_state.pc, 0x8000u + 16 * 8);
    EXPECT_EQ(machine.read(cpu_state.a(7) + 2, 4), label("moves_l_a0_postinc_a0"));
    EXPECT_EQ(cpu_state.a(0), unmapped);
}

TEST_F(MultipleMove, MovesOn68000IsIllegal) {
    machine.select_model(1);
    cpu_state.a(0) = unmapped;
    EXPECT_EQ(run_at("moves_l_a0_postinc_a0"), 34);
    EXPECT_EQ(cpu_state.pc, 0x8000u + 16 * 4);
    EXPECT_EQ(cpu_state.a(0), unmapped);
}

}  // namespace
