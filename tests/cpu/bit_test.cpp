/*
 * Steps each BTST, BCHG, BCLR and BSET form of an assembled program and compares results, flags,
 * address registers and cycle counts with a small model kept here. for_each_form generates the
 * combinations of operation, bit-number source and destination, and each Form turns itself into a
 * program label and a cycle-table entry, so label spelling, enum order and column numbers have to
 * agree. The tests load registers and memory through the fixture's machine and the global
 * cpu_state, then the CCR where flags matter, and then call run_at. Further tests pin how bit
 * numbers are reduced and that a write happens even when the bit does not change.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "cpu/cpu_core.h"
#include "tests/cpu/top_ram.h"
#include "tests/support/cpu_test_machine.h"

namespace {

// The numeric values index op_names and the rows of cycle_tables, so a reordering has to be made
// in all three places.
enum class BitOp { Test, Change, Clear, Set };
constexpr std::array<BitOp, 4> all_ops = {BitOp::Test, BitOp::Change, BitOp::Clear, BitOp::Set};
constexpr const char* op_names[] = {"btst", "bchg", "bclr", "bset"};

// Expected operand after the instruction. `bit` is a mask, not a bit number: clearing 0x20 in 0xA1
// gives 0x81. Test takes the default branch, which lets the callers use the same comparison to
// prove that BTST leaves its operand alone.
uint32_t apply(BitOp op, uint32_t value, uint32_t bit) {
    switch (op) {
        case BitOp::Change: return value ^ bit;
        case BitOp::Clear: return value & ~bit;
        case BitOp::Set: return value | bit;
        default: return value;
    }
}

// Keeps X, N, Z, V and C and drops the supervisor and interrupt bits, which would otherwise enter
// every flag comparison.
uint32_t ccr() { return CpuCore::get_sr() & 0x1F; }

enum class Place { Register, Memory, Fixed };  // Fixed: the byte 0x20 in the program

// The suffix ends the program label and is also the key that where() uses for the effective
// address. Destinations of equal cost share a column: ind, postinc and postinc7 are all column 1.
struct Destination {
    const char* suffix;
    Place place;
    int column;  // of the cycle tables below
};
constexpr Destination destinations[] = {
    {"dn", Place::Register, 0},  {"ind", Place::Memory, 1},      {"postinc", Place::Memory, 1},
    {"predec", Place::Memory, 2}, {"disp", Place::Memory, 3},    {"index", Place::Memory, 4},
    {"absw", Place::Memory, 5},  {"absl", Place::Memory, 6},     {"postinc7", Place::Memory, 1},
    {"predec7", Place::Memory, 2}, {"pcdisp", Place::Fixed, 7}, {"pcindex", Place::Fixed, 8},
    {"imm", Place::Fixed, 9},
};
constexpr int immediate_column = 9;

// Cycles by op and number source, then column: Dn, (An)/(An)+, -(An), (d16,An), (d8,An,Xn),
// (xxx).W, (xxx).L, (d16,PC), (d8,PC,Xn), #<data>; each 68000, 68010, 68020.
using CycleColumns = std::array<std::array<int, 3>, 10>;
constexpr CycleColumns btst_register = {{{6, 6, 4}, {8, 8, 8}, {10, 10, 9}, {12, 12, 9}, {14, 14, 11},
                                         {12, 12, 8}, {16, 16, 8}, {12, 12, 9}, {14, 14, 11}, {8, 8, 6}}};
// Nine entries for ten columns. The last one is zero-filled, and for_each_form skips the
// combination that would read it.
constexpr CycleColumns btst_immediate = {{{10, 10, 4}, {12, 12, 8}, {14, 14, 9}, {16, 16, 9}, {18, 18, 11},
                                          {16, 16, 8}, {20, 20, 8}, {16, 16, 9}, {18, 18, 11}}};
// The writing operations stop after seven columns because they have no program-relative or
// immediate destination; the remaining entries are zero.
constexpr CycleColumns bchg_register = {
    {{8, 8, 4}, {12, 12, 8}, {14, 14, 9}, {16, 16, 9}, {18, 18, 11}, {16, 16, 8}, {20, 20, 8}}};
constexpr CycleColumns bchg_immediate = {
    {{12, 12, 4}, {16, 16, 8}, {18, 18, 9}, {20, 20, 9}, {22, 22, 11}, {20, 20, 8}, {24, 24, 8}}};
// The one table where the 68000 and 68010 differ: clearing by register number in memory costs two
// cycles more on the 68010, for example 12 against 14 on (An).
constexpr CycleColumns bclr_register = {
    {{10, 10, 4}, {12, 14, 8}, {14, 16, 9}, {16, 18, 9}, {18, 20, 11}, {16, 18, 8}, {20, 22, 8}}};
constexpr CycleColumns bclr_immediate = {
    {{14, 14, 4}, {16, 16, 8}, {18, 18, 9}, {20, 20, 9}, {22, 22, 11}, {20, 20, 8}, {24, 24, 8}}};
// Indexed by BitOp, then by immediate_number, whose false and true become 0 and 1.
constexpr const CycleColumns* cycle_tables[4][2] = {
    {&btst_register, &btst_immediate},
    {&bchg_register, &bchg_immediate},
    {&bclr_register, &bclr_immediate},
    {&bchg_register, &bchg_immediate},  // BSET costs what BCHG does
};

struct Form {
    BitOp op;
    bool immediate_number;
    const Destination& destination;
    // BitOp::Set with a register number on "ind" gives "bset_reg_ind", which has to exist as a
    // label in the program.
    std::string label() const {
        return std::string(op_names[static_cast<int>(op)]) + (immediate_number ? "_imm_" : "_reg_") + destination.suffix;
    }
    // Model columns are 0 for the 68000, 1 for the 68010 and 2 for the 68020. BTST by register on
    // "ind" with column 2 reads btst_register[1][2], which is 8.
    int cycles(int model_column) const {
        return (*cycle_tables[static_cast<int>(op)][immediate_number])[destination.column][model_column];
    }
};

// Every row of the family: the writing ops on Dn and memory, BTST also program-relative, and the
// register-number BTST on an immediate.
template <class Visit>
void for_each_form(Visit visit) {
    for (BitOp op : all_ops) {
        for (bool immediate_number : {false, true}) {
            for (const Destination& destination : destinations) {
                if (destination.place == Place::Fixed && op != BitOp::Test) continue;
                // There is no BTST with an immediate number on immediate data, so this pair has
                // neither a label nor a cycle count.
                if (destination.column == immediate_column && immediate_number) continue;
                visit(Form{op, immediate_number, destination});
            }
        }
    }
}

class BitOperations : public testing::Test {
protected:
    static constexpr const char* program = "bit_forms";
    // A1 and A7 point 0x100 apart, so the few bytes touched around one do not overlap those around
    // the other.
    static constexpr uint32_t a1 = CpuTestMachine::ram_base + 0x200;
    static constexpr uint32_t a7 = CpuTestMachine::ram_base + 0x300;

    // The added RAM backs the absolute short destination, which where() places at top_ram_base +
    // 0x100.
    BitOperations() : machine(CpuTestMachine::fixture(program)) { add_top_ram(machine); }

    static uint32_t label(const std::string& name) { return CpuTestMachine::label(program, name); }

    // Moves only the PC, so registers, memory and CCR must be ready beforehand. The result is the
    // cycle count that the tests compare with the tables.
    int run_at(const std::string& name) {
        cpu_state.pc = label(name);
        return machine.run(1);
    }

    CpuTestMachine machine;
};

TEST_F(BitOperations, EveryFormOnEveryDestination) {
    struct Where {
        uint32_t address, a1_after, a7_after;
    };
    // Gives the operand address and the final A1 and A7 for a suffix. The index form adds
    // displacement 4 and D4 = 2 scaled by 4, which lands 12 bytes past A1. Suffixes not listed
    // leave both registers alone, and their address matters only for "ind".
    auto where = [](const std::string& suffix) -> Where {
        if (suffix == "postinc") return {a1, a1 + 1, a7};
        if (suffix == "predec") return {a1 - 1, a1 - 1, a7};
        if (suffix == "disp") return {a1 + 8, a1, a7};
        if (suffix == "index") return {a1 + 4 + 2 * 4, a1, a7};
        if (suffix == "absw") return {top_ram_base + 0x100, a1, a7};
        if (suffix == "absl") return {CpuTestMachine::ram_base + 0x100, a1, a7};
        if (suffix == "postinc7") return {a7, a1, a7 + 2};  // the stack pointer stays even
        if (suffix == "predec7") return {a7 - 2, a1, a7 - 2};
        return {a1, a1, a7};
    };
    int forms = 0;
    for_each_form([&](const Form& form) {
        ++forms;
        const std::string name = form.label();
        const Where at = where(form.destination.suffix);
        // Bit 45: bit 13 of a register, bit 5 of a byte.
        const uint32_t bit = form.destination.place == Place::Register ? 1u << 13 : 1u << 5;
        // In each pair the tested bit is set in the first value and clear in the second: bit 13
        // for the registers, bit 5 for the bytes.
        const std::array<uint32_t, 2> values = form.destination.place == Place::Register
                                                   ? std::array<uint32_t, 2>{0x9ABC2DEF, 0x6543D210}
                                                   : std::array<uint32_t, 2>{0xA1, 0x5E};
        for (uint32_t value : values) {
            // 0x1B sets X, N, V and C with Z clear, and 0x04 is the reverse. Each flag thus starts
            // both ways, and one that is wrongly changed shows up.
            for (uint32_t initial_ccr : {0x1Bu, 0x04u}) {
                // 45 is larger than either operand width, so the number has to be reduced: 45 mod
                // 32 is 13 and 45 mod 8 is 5.
                cpu_state.d(1) = 45;
                cpu_state.d(4) = 2;
                cpu_state.a(1) = a1;
                cpu_state.a(7) = a7;
                if (form.destination.place == Place::Register) cpu_state.d(2) = value;
                if (form.destination.place == Place::Memory) {
                    // Guard bytes on both sides reveal a write that is too wide or off by one.
                    machine.write(at.address - 1, 0x33, 1);
                    machine.write(at.address, value, 1);
                    machine.write(at.address + 1, 0x44, 1);
                }
                // The program byte cannot be varied, so both passes expect 0x20, with bit 5 set.
                // The loop variable is a copy, and the array stays as it was.
                if (form.destination.place == Place::Fixed) value = 0x20;
                CpuCore::set_ccr(initial_ccr);

                EXPECT_EQ(run_at(name), form.cycles(2)) << name;
                // Z describes the bit before the operation: BSET on 0x5E sets Z although memory
                // ends as 0x7E.
                const bool zero = (value & bit) == 0;
                EXPECT_EQ(ccr(), (initial_ccr & ~4u) | (zero ? 4u : 0)) << name << std::hex << " of " << value;
                const uint32_t expected = apply(form.op, value, bit);
                if (form.destination.place == Place::Register) {
                    EXPECT_EQ(cpu_state.d(2), expected) << name;
                }
                if (form.destination.place == Place::Memory) {
                    EXPECT_EQ(machine.read(at.address, 1), expected) << name << std::hex << " of " << value;
                    EXPECT_EQ(machine.read(at.address - 1, 1), 0x33u) << name;
                    EXPECT_EQ(machine.read(at.address + 1, 1), 0x44u) << name;
                }
                EXPECT_EQ(cpu_state.a(1), at.a1_after) << name;
                EXPECT_EQ(cpu_state.a(7), at.a7_after) << name;
            }
        }
    });
    // BTST has 13 destinations by register and 12 by immediate number; the three writing
    // operations have 10 by each. That makes 25 + 3 * 20 = 85, and a form lost from the generator
    // changes the sum.
    EXPECT_EQ(forms, 85);
}

TEST_F(BitOperations, OlderModelColumns) {
    // Model numbers start at 1 and columns at 0, hence model - 1 below. Only cycles are compared
    // here.
    for (int model : {1, 2}) {
        machine.select_model(model);
        for_each_form([&](const Form& form) {
            // The 24-bit models reach only the low RAM (and the ROM, whose writes are dropped).
            cpu_state.a(1) = CpuTestMachine::low_ram_base + 0x200;
            cpu_state.a(7) = CpuTestMachine::low_ram_base + 0x300;
            cpu_state.d(1) = 45;
            cpu_state.d(4) = 2;
            EXPECT_EQ(run_at(form.label()), form.cycles(model - 1)) << form.label() << " model " << model;
        });
    }
}

// Each row sets the operand registers and one memory byte and states them all afterwards, so a
// result written to the wrong place fails too.
TEST_F(BitOperations, BitNumbers) {
    struct Case {
        const char* label;
        uint32_t d0, d1, d2, memory;
        uint32_t d0_after, d2_after, memory_after;
        bool zero;
    };
    const Case cases[] = {
        {"bset_d1_d0", 0, 33, 0, 0, 0x00000002, 0, 0, true},                      // modulo 32 in a register
        {"bset_reg_ind", 0, 33, 0, 0, 0, 0, 0x02, true},                          // modulo 8 in memory
        {"bclr_reg_dn", 0, 31, 0x80000000, 0, 0, 0, 0, false},                    // bit 31 was set
        {"bchg_d0_d0", 5, 0, 0, 0, 0x25, 0, 0, true},                            // the number is read first
        {"btst_imm_high_byte", 0x80, 0, 0, 0, 0x80, 0, 0, false},                // only the low byte numbers
        {"btst_imm_high_byte", 0x7F, 0, 0, 0, 0x7F, 0, 0, true},
        {"btst_reg_imm", 0, 9, 0, 0, 0, 0, 0, true},                              // bit 1 of 0x20
        {"btst_reg_imm", 0, 13, 0, 0, 0, 0, 0, false},                            // bit 5 of 0x20
        {"bset_reg_dn", 0, 0xFFFFFFE0, 0x12345678, 0, 0, 0x12345679, 0, true},   // bit 0
    };
    for (const Case& c : cases) {
        cpu_state.d(0) = c.d0;
        cpu_state.d(1) = c.d1;
        cpu_state.d(2) = c.d2;
        cpu_state.a(1) = a1;
        machine.write(a1, c.memory, 1);
        // Z starts opposite to its expected value, so an instruction that leaves it untouched
        // cannot pass.
        CpuCore::set_ccr(c.zero ? 0x1B : 0x1F);
        run_at(c.label);
        EXPECT_EQ(cpu_state.d(0), c.d0_after) << c.label;
        EXPECT_EQ(cpu_state.d(2), c.d2_after) << c.label;
        EXPECT_EQ(machine.read(a1, 1), c.memory_after) << c.label;
        EXPECT_EQ(ccr(), c.zero ? 0x1Fu : 0x1Bu) << c.label << " d1 " << c.d1;
    }
}

// BSET on a bit that is already set stores the same 0x21 again, and the write hook still has to
// see it.
TEST_F(BitOperations, TheWriteIsAlwaysMadeAndHookChecked) {
    machine.context.add_hook({a1, a1, ACCESS_READ, 1, HOOK_END_SLICE});
    machine.context.add_hook({a1, a1, ACCESS_WRITE, 1, HOOK_END_SLICE});
    machine.write(a1, 0x21, 1);  // bit 5 already set
    cpu_state.a(1) = a1;
    cpu_state.d(1) = 5;
    run_at("bset_reg_ind");
    EXPECT_EQ(machine.context.hooks()[0].hit_value, 0x21u);
    // hit_hook ends at the write hook although the read hook recorded its value first, which fixes
    // the order as read, then write.
    EXPECT_EQ(machine.context.hit_hook, &machine.context.hooks()[1]);
    EXPECT_EQ(machine.context.hooks()[1].hit_value, 0x21u);
    EXPECT_EQ(ccr() & 4, 0u);

    // BTST only reads.
    machine.context.hit_hook = nullptr;
    // With hit_hook cleared first, a stray write by BTST would leave it at the second hook instead
    // of the first.
    run_at("btst_reg_ind");
    EXPECT_EQ(machine.context.hit_hook, &machine.context.hooks()[0]);
}

}  // namespace
