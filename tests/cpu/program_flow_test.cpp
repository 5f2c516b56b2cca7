/*
 * Executes labelled instructions of the assembled `flow_cases` program and compares the program
 * counter, the registers, the stack, the flags and the charged cycles with expected values for
 * branches, DBcc, Scc, traps, jumps and returns. A case writes its operands into the shared
 * cpu_state and CCR, runs one instruction through step or a slice through machine.run, and reads
 * the outcome back from the same state. Because one instruction's leftovers are the next one's
 * input, cases set the flags, counter or stack pointer they depend on before running.
 * condition_true gives the expected outcome of a condition independently of the core, and the
 * access log of program.memory shows which bus accesses an instruction made and in which order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bus/emulation_error.h"
#include "cpu/cycle_tables.h"
#include "tests/cpu/assembled_program.h"

namespace {

using namespace ccr_bits;
using Access = AccessLogDevice::Access;
// Both build an expected log entry from address, size in bytes and value, in that order.
constexpr auto read_of = AccessLogDevice::read_of;
constexpr auto write_of = AccessLogDevice::write_of;

constexpr uint32_t L = AssembledProgram::memory_base + 0x100;  // logged memory the cases use
// Pushes grow down from here, so the first pushed long lies at 0x1000FFFC.
constexpr uint32_t stack_top = 0x10010000;

// Condition codes 0-15 as the assembler spells them.
const std::string condition_names[16] = {"t",  "f",  "hi", "ls", "cc", "cs", "ne", "eq",
                                         "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};

// Motorola's table of conditions over the CCR bits.
bool condition_true(int code, uint32_t ccr) {
    // Storing the masked bits as bool reduces each to 0 or 1, which the n == v comparisons need: N
    // is 8 and V is 2 in the CCR, so with both set the raw masks would compare unequal.
    const bool c = ccr & CCR_C, v = ccr & CCR_V, z = ccr & CCR_Z, n = ccr & CCR_N;
    // Codes come in pairs in which the odd one negates the even one before it: 14 needs Z clear
    // and N equal to V, 15 holds when Z is set or N differs from V.
    switch (code) {
        case 0: return true;
        case 1: return false;
        case 2: return !c && !z;
        case 3: return c || z;
        case 4: return !c;
        case 5: return c;
        case 6: return !z;
        case 7: return z;
        case 8: return !v;
        case 9: return v;
        case 10: return !n;
        case 11: return n;
        case 12: return n == v;
        case 13: return n != v;
        case 14: return !z && n == v;
        // Stands for code 15, but any larger code would land here too, so callers must stay within
        // 0-15.
        default: return z || n != v;
    }
}

// GoogleTest constructs the fixture anew for each test, so each test works on its own program
// object. Within a test the loops reuse that object, and memory, registers and flags carry over
// from one pass to the next.
class ProgramFlowTest : public ::testing::Test {
protected:
    AssembledProgram program{"flow_cases"};
};

// Starts at code 2 because encodings 0 and 1 are not conditional branches. Each of the 14
// conditions runs in three displacement sizes under all 32 flag combinations, so a condition that
// looks at a wrong flag fails for at least one CCR value.
TEST_F(ProgramFlowTest, ConditionalBranchesTakeExactlyWhenTheirConditionHolds) {
    struct Form {
        const char* prefix;
        uint32_t length;
        int not_taken_cycles;
    };
    // The length is the opcode word plus its extension: a byte displacement sits inside the opcode
    // (2), a word adds 2 bytes and a long adds 4. Only the byte form is cheaper when not taken, 4
    // cycles against 6.
    const Form forms[] = {{"byte_", 2, 4}, {"word_", 4, 6}, {"long_", 6, 6}};
    for (int code = 2; code < 16; ++code) {
        for (const Form& form : forms) {
            const std::string label = form.prefix + condition_names[code];
            for (uint32_t ccr = 0; ccr < 32; ++ccr) {
                SCOPED_TRACE(testing::Message() << label << " ccr " << ccr);
                CpuCore::set_ccr(ccr);
                const bool taken = condition_true(code, ccr);
                EXPECT_EQ(program.step(label), taken ? 6 : form.not_taken_cycles);
                EXPECT_EQ(cpu_state.pc, taken ? program.label("branch_target") : program.label(label) + form.length);
                EXPECT_EQ(AssembledProgram::ccr(), ccr);
            }
        }
    }
}

// The tests above set the flags directly, which leaves each flag word holding its one bit. Real
// instructions leave more there (a byte sum's carry above bit 7, a long's whole top byte, ...),
// and every condition must still read only the bit that counts.
TEST_F(ProgramFlowTest, ConditionsHoldOnTheFlagsRealInstructionsLeave) {
    // ADD and SUB rewrite X while MOVE and CMP leave it alone. That is why the move and compare
    // rows expect CCR_X although they produce no carry, and the first add row expects 0.
    struct Setter {
        const char* label;
        uint32_t d1, d2;
        uint32_t ccr;  // what the instruction leaves, X set before
    };
    // Beside each, the result in D1.
    const Setter setters[] = {
        {"set_add_byte", 0x01, 0x01, 0},                                  // 2
        {"set_add_byte", 0x80, 0x80, CCR_X | CCR_Z | CCR_V | CCR_C},      // 0x100: zero byte, carry out
        {"set_sub_byte", 0x00, 0x01, CCR_X | CCR_N | CCR_C},              // 0xFF
        {"set_add_long", 0x01000000, 0x01000000, 0},                      // 0x02000000
        {"set_add_long", 0x7FFFFFFF, 0x00000001, CCR_N | CCR_V},          // 0x80000000
        {"set_add_long", 0xFFFFFFFF, 0x00000001, CCR_X | CCR_Z | CCR_C},  // 0
        {"set_move_long", 0, 0x01000000, CCR_X},
        {"set_compare_word", 0x8000, 0x0001, CCR_X | CCR_V},  // 0x7FFF
    };
    for (const Setter& setter : setters) {
        // Runs again before each tested instruction, since the add and subtract setters overwrite
        // D1 with their result and a trap changes more state still. Operands of the tested
        // instruction are written after this call; plain register writes leave the flags alone.
        const auto set_flags = [&] {
            cpu_state.d(1) = setter.d1;
            cpu_state.d(2) = setter.d2;
            // With all five flags set beforehand, a setter that fails to clear one is caught by
            // the check below.
            CpuCore::set_ccr(0x1F);
            program.step(setter.label);
            EXPECT_EQ(AssembledProgram::ccr(), setter.ccr);
        };
        for (int code = 0; code < 16; ++code) {
            const std::string& name = condition_names[code];
            SCOPED_TRACE(testing::Message() << name << " after " << setter.label << std::hex << " " << setter.d1 << ","
                                            << setter.d2);
            const bool holds = condition_true(code, setter.ccr);
            if (code >= 2) {  // 0 and 1 are BRA and BSR
                set_flags();
                program.step("byte_" + name);
                EXPECT_EQ(cpu_state.pc, holds ? program.label("branch_target") : program.label("byte_" + name) + 2);
            }
            set_flags();
            // Scc writes only the low byte, so clearing the register first lets the whole long be
            // compared.
            cpu_state.d(3) = 0;
            program.step("s_" + name);
            EXPECT_EQ(cpu_state.d(3), holds ? 0xFFu : 0u);
            set_flags();
            // The count must not be 0 here. From 1 a false condition decrements to 0 and branches;
            // from 0 the counter would expire and fall through, which looks the same as a true
            // condition.
            cpu_state.d(0) = 1;
            program.step("db_" + name);
            EXPECT_EQ(cpu_state.pc, holds ? program.label("db_" + name) + 4 : program.label("db_target"));
            set_flags();
            // A taken trap pushes a frame that no handler pops, because only one instruction is
            // run. Resetting A7 keeps the frames from creeping down the stack over the passes.
            cpu_state.a(7) = stack_top;
            program.step("trap_" + name);
            EXPECT_EQ(cpu_state.pc, holds ? program.label("trap_handler") : program.label("trap_" + name) + 2);
        }
        SCOPED_TRACE(testing::Message() << "trapv after " << setter.label);
        set_flags();
        cpu_state.a(7) = stack_top;
        program.step("trap_on_overflow");
        const uint32_t next = program.label("trap_on_overflow") + 2;
        EXPECT_EQ(cpu_state.pc, setter.ccr & CCR_V ? program.label("trap_handler") : next);
    }
}

// The expected PC lies beyond the end of RAM, yet nothing is fetched from there, because the slice
// ends after the one instruction.
TEST_F(ProgramFlowTest, NotTakenBranchesSkipTheirDisplacementUnread) {
    // The opcode is the last word of RAM, so reading a displacement would be a bus error.
    constexpr uint32_t last_word = CpuTestMachine::ram_base + CpuTestMachine::ram_size - 2;
    struct Case {
        uint16_t opcode;
        uint32_t ccr;
        uint32_t length;
    };
    // HI needs both C and Z clear, so either flag alone stops the two BHI forms. DBcc is the other
    // way round: it leaves the loop when its condition is true, so Z makes DBEQ fall through.
    const Case cases[] = {{0x6200, CCR_C, 4}, {0x62FF, CCR_Z, 6}, {0x57C8, CCR_Z, 4}};  // BHI.W, BHI.L, DBEQ
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        program.machine.write(last_word, c.opcode, 2);
        CpuCore::set_ccr(c.ccr);
        cpu_state.pc = last_word;
        // A request of one cycle is used up by the first instruction, so run(1) executes just that
        // one and returns its full cost.
        EXPECT_EQ(program.machine.run(1), 6);
        EXPECT_EQ(cpu_state.pc, last_word + c.length);
    }
    // Taken, the same branch must read it.
    program.machine.write(last_word, 0x6200, 2);
    // With no flag set HI is true, so BHI.W now has to fetch its displacement from the address
    // after the last RAM word.
    CpuCore::set_ccr(0);
    cpu_state.pc = last_word;
    EXPECT_THROW(program.machine.run(1), EmulationError);
}

TEST_F(ProgramFlowTest, UnconditionalBranchesReachTheirTargets) {
    struct Case {
        const char* label;
        const char* target;
    };
    for (const Case& c : {Case{"bra_byte_back", "branch_target"}, Case{"bra_word", "subroutine"},
                          Case{"bra_long", "far_target"}}) {
        SCOPED_TRACE(c.label);
        // A7 is given a known value to show that BRA, unlike BSR, pushes nothing.
        cpu_state.a(7) = stack_top;
        EXPECT_EQ(program.step(c.label), 10);
        EXPECT_EQ(cpu_state.pc, program.label(c.target));
        EXPECT_EQ(cpu_state.a(7), stack_top);
    }
}

// An idle loop ends the slice after one pass, and the slice counts as used up: the returned
// figure is the whole request plus that pass.
TEST_F(ProgramFlowTest, OnlyBraAndJmpToThemselvesEndTheSlice) {
    // The figures are the request plus the 10 cycles of one BRA, for each displacement size.
    // Running a second slice from the same state shows that the loop is still in place and ends
    // that slice as well.
    for (const char* label : {"self_bra_byte", "self_bra_word", "self_bra_long"}) {
        SCOPED_TRACE(label);
        cpu_state.pc = program.label(label);
        EXPECT_EQ(program.machine.run(1000), 1010);
        EXPECT_EQ(cpu_state.pc, program.label(label));
        EXPECT_EQ(program.machine.run(500), 510);
        EXPECT_EQ(cpu_state.pc, program.label(label));
    }
    // Reached after other instructions of the slice, the idle loop ends it just the same.
    cpu_state.pc = program.label("idle_entry");
    // The instructions before the loop are absorbed in the request: the result is again 1000 + 10,
    // with nothing added for them.
    EXPECT_EQ(program.machine.run(1000), 1010);
    EXPECT_EQ(cpu_state.pc, program.label("self_bra_byte"));
    // The jump goes through A0, so A0 has to hold the instruction's own address for it to loop
    // onto itself.
    cpu_state.a(0) = program.label("self_jmp");
    cpu_state.pc = program.label("self_jmp");
    EXPECT_EQ(program.machine.run(1000), 1004);
    EXPECT_EQ(cpu_state.pc, program.label("self_jmp"));

    // A BNE and a JSR onto themselves run on until the slice is used up, and so does a loop
    // closed by a BRA to an earlier instruction (a NOP and the BRA, 12 cycles a pass).
    cpu_state.pc = program.label("branch_target");
    // Eight passes make 96 cycles, still under 100. The ninth NOP brings 98 and its BRA 108, where
    // the slice ends.
    EXPECT_EQ(program.machine.run(100), 9 * 12);
    EXPECT_EQ(cpu_state.pc, program.label("branch_target"));
    CpuCore::set_ccr(0);
    cpu_state.pc = program.label("self_bne");
    // Z is clear, so BNE is taken each time at 6 cycles: 16 passes reach 96 and the 17th
    // overshoots to 102.
    EXPECT_EQ(program.machine.run(100), 17 * 6);
    EXPECT_EQ(cpu_state.pc, program.label("self_bne"));
    cpu_state.a(0) = program.label("self_jsr");
    cpu_state.a(7) = stack_top;
    cpu_state.pc = program.label("self_jsr");
    // Here the passes fit exactly: 24 make 96 and the 25th reaches 100, which ends the slice
    // without another pass. Each pass also pushed a 4-byte return address, hence the drop in A7
    // below.
    EXPECT_EQ(program.machine.run(100), 25 * 4);
    EXPECT_EQ(cpu_state.a(7), stack_top - 25 * 4);
}

TEST_F(ProgramFlowTest, BsrPushesTheAddressAfterItsDisplacement) {
    struct Case {
        const char* label;
        uint32_t length;
    };
    for (const Case& c : {Case{"bsr_byte", 2}, Case{"bsr_word", 4}, Case{"bsr_long", 6}}) {
        SCOPED_TRACE(c.label);
        cpu_state.a(7) = stack_top;
        EXPECT_EQ(program.step(c.label), 7);
        EXPECT_EQ(cpu_state.pc, program.label("subroutine"));
        EXPECT_EQ(cpu_state.a(7), stack_top - 4);
        // The return address has to skip the displacement words: label + 2 for the byte form, + 4
        // for the word form and + 6 for the long form. Otherwise the subroutine would return into
        // the displacement.
        EXPECT_EQ(program.machine.read(stack_top - 4, 4), program.label(c.label) + c.length);
    }
}

TEST_F(ProgramFlowTest, DbccTestsTheConditionThenCountsDown) {
    for (int code = 0; code < 16; ++code) {
        const std::string label = "db_" + condition_names[code];
        for (uint32_t ccr = 0; ccr < 32; ++ccr) {
            // One counter is about to expire and the other has one loop left. The upper word
            // 0x1234 is there to reveal a decrement that works on the whole long.
            for (uint32_t counter : {0x12340000u, 0x12340001u}) {
                SCOPED_TRACE(testing::Message() << label << " ccr " << ccr << " counter " << counter);
                cpu_state.d(0) = counter;
                CpuCore::set_ccr(ccr);
                const int cycles = program.step(label);
                if (condition_true(code, ccr)) {
                    // A true condition ends the loop before the count is touched, so even a low
                    // word of 0 stays 0.
                    EXPECT_EQ(cpu_state.d(0), counter);
                    EXPECT_EQ(cpu_state.pc, program.label(label) + 4);
                    EXPECT_EQ(cycles, 6);
                } else if (counter & 0xFFFF) {
                    // Reaching 0 still branches: 0x12340001 becomes 0x12340000 and the loop goes
                    // on. Only the step from 0 to -1 ends it.
                    EXPECT_EQ(cpu_state.d(0), counter - 1);
                    EXPECT_EQ(cpu_state.pc, program.label("db_target"));
                    EXPECT_EQ(cycles, 6);
                } else {
                    // Run down to -1: only the low word wraps; DBF charges no expiry cycles.
                    EXPECT_EQ(cpu_state.d(0), 0x1234FFFFu);
                    EXPECT_EQ(cpu_state.pc, program.label(label) + 4);
                    EXPECT_EQ(cycles, code == 1 ? 6 : 10);
                }
                EXPECT_EQ(AssembledProgram::ccr(), ccr);
            }
        }
    }
}

// Runs from `start` one instruction at a time until `end`; returns the cycles spent.
int run_loop(AssembledProgram& program, const char* start, const char* end) {
    cpu_state.pc = program.label(start);
    int cycles = 0;
    // The limit of 100 instructions turns a loop that never reaches `end` into a failed check
    // below instead of a hang.
    for (int i = 0; i < 100 && cpu_state.pc != program.label(end); ++i) cycles += program.machine.run(1);
    EXPECT_EQ(cpu_state.pc, program.label(end));
    return cycles;
}

TEST_F(ProgramFlowTest, CountedLoopsCostTheirModelsCycles) {
    // MOVEQ, then DBF four times (three loops, one fall-through).
    EXPECT_EQ(run_loop(program, "dbf_loop", "dbf_loop_end"), 2 + 4 * 6);
    // Four DBF passes ending at -1 mean a start value of 3. MOVEQ sets the full long, so the upper
    // word is 0 and only the low word wraps to 0xFFFF.
    EXPECT_EQ(cpu_state.d(0), 0xFFFFu);
    // MOVEQ clears Z, so DBEQ loops twice and then expires.
    EXPECT_EQ(run_loop(program, "dbeq_loop", "dbeq_loop_end"), 2 + 6 + 6 + 10);
    EXPECT_EQ(cpu_state.d(1), 0xFFFFu);

    // Model 1 is the 68000. Its DBF costs 14 cycles whether it loops or falls through, giving 4 +
    // 56 = 60, while DBEQ costs 10 for a loop and 14 on expiry, giving 4 + 10 + 10 + 14 = 38.
    program.machine.select_model(1);
    EXPECT_EQ(run_loop(program, "dbf_loop", "dbf_loop_end"), 4 + 4 * 14);
    EXPECT_EQ(run_loop(program, "dbeq_loop", "dbeq_loop_end"), 4 + 10 + 10 + 14);
}

TEST_F(ProgramFlowTest, SccSetsTheLowByteOfADataRegister) {
    for (int code = 0; code < 16; ++code) {
        for (uint32_t ccr = 0; ccr < 32; ++ccr) {
            SCOPED_TRACE(testing::Message() << condition_names[code] << " ccr " << ccr);
            // The low byte 0x5A is neither 0x00 nor 0xFF, so a missing write shows for both
            // outcomes, and the other three bytes reveal a write that is too wide.
            cpu_state.d(3) = 0x1234565A;
            CpuCore::set_ccr(ccr);
            EXPECT_EQ(program.step("s_" + condition_names[code]), 4);
            EXPECT_EQ(cpu_state.d(3), condition_true(code, ccr) ? 0x123456FFu : 0x12345600u);
            EXPECT_EQ(AssembledProgram::ccr(), ccr);
        }
    }
}

TEST_F(ProgramFlowTest, SccWritesMemoryWithoutReadingIt) {
    // Registers are numbered 0-7 for D0-D7 and 8-15 for A0-A7, so 8 is A0 and 15 is A7. `after`
    // lists only registers worth checking and may be empty.
    struct Case {
        const char* label;
        std::vector<RegisterValue> before;
        uint32_t ccr;
        Access write;
        std::vector<RegisterValue> after;
        int cycles;
    };
    // Byte steps through A7 move it by 2 to keep the stack even: L + 0x10 becomes L + 0x12, and L
    // + 0x30 becomes L + 0x2E. In the index row D1 holds 0x00010004 but the write lands at L + 6,
    // so only its low word takes part. The short absolute address is sign-extended, which puts
    // 0x8100 at 0xFFFF8100.
    const Case cases[] = {
        {"scc_indirect", {{8, L}}, 0, write_of(L, 1, 0xFF), {{8, L}}, 10},
        {"scc_postincrement", {{8, L}}, CCR_Z, write_of(L, 1, 0x00), {{8, L + 1}}, 10},
        {"scc_postincrement_a7", {{15, L + 0x10}}, 0, write_of(L + 0x10, 1, 0xFF), {{15, L + 0x12}}, 10},
        {"scc_predecrement", {{8, L + 0x20}}, CCR_Z, write_of(L + 0x1F, 1, 0xFF), {{8, L + 0x1F}}, 11},
        {"scc_predecrement_a7", {{15, L + 0x30}}, 0, write_of(L + 0x2E, 1, 0xFF), {{15, L + 0x2E}}, 11},
        {"scc_displacement", {{8, L}}, 0, write_of(L + 0x10, 1, 0xFF), {}, 11},
        {"scc_index", {{8, L}, {1, 0x00010004}}, 0, write_of(L + 6, 1, 0xFF), {}, 13},
        {"scc_absolute_short", {}, 0, write_of(0xFFFF8100, 1, 0xFF), {}, 10},
        {"scc_absolute_long", {}, 0, write_of(0xFFFF0200, 1, 0xFF), {}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AssembledProgram::set_registers(c.before);
        CpuCore::set_ccr(c.ccr);
        // Entries left by the previous case would break the comparison below, which demands
        // exactly one access. A read ahead of the write would fail it too.
        program.memory.log.clear();
        EXPECT_EQ(program.step(c.label), c.cycles);
        EXPECT_EQ(program.memory.log, std::vector<Access>{c.write});
        for (const RegisterValue& r : c.after) EXPECT_EQ(cpu_state.registers[r.reg], r.value) << "register " << r.reg;
    }
}

// `length` matters only to the JSR test, which derives the return address from it. As 0 in
// `target` selects the label, a row cannot name address 0 as its absolute target.
struct JumpCase {
    const char* label;
    uint32_t length;
    std::vector<RegisterValue> before;
    uint32_t target;  // 0: the label `jump_target` plus `target_offset`
    uint32_t target_offset;
    int cycles;
};

// The same operands for JMP and JSR; JSR's (A7) forms take the A7 from before the push.
std::vector<JumpCase> jump_cases(const std::string& instruction) {
    // The index row separates a word index from a long one: the low word 0x0010 gives 0x10000014,
    // whereas the full 0xFFFF0010 would end up at 0x0FFF0014. The last two rows are relative to
    // the PC, so their targets are found through the label.
    std::vector<JumpCase> cases = {
        {"indirect", 2, {{8, 0x10000100}}, 0x10000100, 0, 4},
        {"displacement", 4, {{8, 0x10000000}}, 0x10000100, 0, 5},
        {"index", 4, {{8, 0x10000000}, {1, 0xFFFF0010}}, 0x10000014, 0, 7},
        {"absolute_short", 4, {}, 0x1000, 0, 4},
        {"absolute_long", 6, {}, 0x10000000, 0, 4},
        {"pc_displacement", 4, {}, 0, 0, 5},
        {"pc_index", 4, {{1, 4}}, 0, 4, 7},
    };
    if (instruction == "jsr") {
        // If the push came first, A7 would already be 4 lower and these rows would jump to
        // 0x100001FC and 0x10000204.
        cases.push_back({"stack", 2, {{15, 0x10000200}}, 0x10000200, 0, 4});
        cases.push_back({"stack_displacement", 4, {{15, 0x10000200}}, 0x10000208, 0, 5});
    }
    return cases;
}

TEST_F(ProgramFlowTest, JmpGoesToEachControlAddress) {
    for (const JumpCase& c : jump_cases("jmp")) {
        const std::string label = std::string("jmp_") + c.label;
        SCOPED_TRACE(label);
        cpu_state.a(7) = stack_top;
        AssembledProgram::set_registers(c.before);
        EXPECT_EQ(program.step(label), c.cycles);
        EXPECT_EQ(cpu_state.pc, c.target ? c.target : program.label("jump_target") + c.target_offset);
        EXPECT_EQ(cpu_state.a(7), stack_top);
    }
}

TEST_F(ProgramFlowTest, JsrComputesItsTargetThenPushesTheReturnAddress) {
    for (const JumpCase& c : jump_cases("jsr")) {
        const std::string label = std::string("jsr_") + c.label;
        SCOPED_TRACE(label);
        // This default has to come before set_registers, because the two stack rows replace A7
        // with their own value.
        cpu_state.a(7) = stack_top;
        AssembledProgram::set_registers(c.before);
        // Read back rather than assumed to be stack_top: for the stack rows it is 0x10000200, and
        // the return address then lies at 0x100001FC.
        const uint32_t old_stack = cpu_state.a(7);
        EXPECT_EQ(program.step(label), c.cycles);
        EXPECT_EQ(cpu_state.pc, c.target ? c.target : program.label("jump_target") + c.target_offset);
        EXPECT_EQ(cpu_state.a(7), old_stack - 4);
        EXPECT_EQ(program.machine.read(old_stack - 4, 4), program.label(label) + c.length);
    }
}

TEST_F(ProgramFlowTest, ReturnsPopTheirFrames) {
    // `reads` serves twice: its values are first poked into memory as the frame to pop, then the
    // same list is the exact log expected from the instruction, order included.
    struct Case {
        const char* label;
        uint32_t stack;
        std::vector<Access> reads;
        uint32_t target, stack_after;
        int cycles;
    };
    // RTD adds its displacement after popping the 4-byte address. L + 12 is 4 plus 8, and the
    // negative row ends where it began because 4 plus -4 cancels out, which requires the
    // displacement to be sign-extended.
    const Case cases[] = {
        {"return_rts", L, {read_of(L, 4, 0x500)}, 0x500, L + 4, 10},
        {"return_rtd", L, {read_of(L, 4, 0x700)}, 0x700, L + 12, 10},
        {"return_rtd_negative", L + 0x20, {read_of(L + 0x20, 4, 0x740)}, 0x740, L + 0x20, 10},
        // RTR: the CCR word, then the return address.
        {"return_rtr", L, {read_of(L, 2, 0xFF15), read_of(L + 2, 4, 0x600)}, 0x600, L + 6, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Memory is prepared before the log is cleared, so that the log holds only what the
        // instruction itself accesses.
        for (const Access& access : c.reads) program.memory.poke(access.address, access.value, access.size);
        program.memory.log.clear();
        // SR is set before A7 because a change of the S bit switches which stack pointer A7 is.
        // The value also gives RTR, the last row, a known start: it pops 0xFF15, takes 0x15 from
        // it as flags and leaves 0x2715 for the check after the loop.
        CpuCore::set_sr(0x2700);
        cpu_state.a(7) = c.stack;
        EXPECT_EQ(program.step(c.label), c.cycles);
        EXPECT_EQ(program.memory.log, c.reads);
        EXPECT_EQ(cpu_state.pc, c.target);
        EXPECT_EQ(cpu_state.a(7), c.stack_after);
    }
    // RTR changed the five flags only: the mask and the S bit stay.
    EXPECT_EQ(CpuCore::get_sr(), 0x2715u);
}

TEST_F(ProgramFlowTest, LongDisplacementsAndRtdNeedTheirModels) {
    struct Case {
        int model;
        const char* label;
        int cycles;
    };
    // BHI.L runs with HI false: the model test comes before the condition.
    const Case cases[] = {{1, "long_hi", 34},  {1, "bra_long", 34},  {1, "bsr_long", 34}, {1, "return_rtd", 34},
                          {2, "long_hi", 38},  {2, "bra_long", 38},  {2, "bsr_long", 38}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.label << " on model " << c.model);
        program.machine.select_model(c.model);
        // C makes HI false, so a core that tested the condition first would simply step over BHI.L
        // instead of raising the exception.
        CpuCore::set_ccr(CCR_C);
        const uint32_t stack = cpu_state.a(7);
        EXPECT_EQ(program.step(c.label), c.cycles);
        EXPECT_EQ(cpu_state.pc, program.label("illegal_handler"));
        // The frame starts with the SR word, so the PC is found 2 bytes above A7. It is the
        // address of the rejected instruction itself, not of the one after it.
        EXPECT_EQ(program.machine.read(cpu_state.a(7) + 2, 4), program.label(c.label));
        EXPECT_LT(cpu_state.a(7), stack);
    }
    // The 68010 has RTD.
    program.machine.select_model(2);
    // The frame goes into low RAM because the 68010 has a 24-bit address and could not reach a
    // stack in the main RAM at 0x10000000.
    constexpr uint32_t frame = CpuTestMachine::low_ram_base + 0x100;
    program.machine.write(frame, 0x500, 4);
    cpu_state.a(7) = frame;
    EXPECT_EQ(program.step("return_rtd"), 16);
    EXPECT_EQ(cpu_state.pc, 0x500u);
    // 4 bytes for the popped address plus the displacement of 8.
    EXPECT_EQ(cpu_state.a(7), frame + 12);
}

TEST_F(ProgramFlowTest, CycleColumnsOfTheOlderModels) {
    struct Case {
        uint16_t opcode;
        uint8_t m68000, m68010, m68020;
    };
    // An entry of 0 marks an opcode the model lacks: the long branches on both older models, and
    // RTD (0x4E74) on the 68000 only. The entries are table values, not always the final cost:
    // BHI.B (0x6204) has 6 for the 68020, yet costs 4 when not taken.
    const Case cases[] = {
        {0x6204, 8, 8, 6},    {0x6200, 10, 10, 6},  {0x62FF, 0, 0, 6},    {0x60FE, 10, 10, 10}, {0x60FF, 0, 0, 10},
        {0x6100, 18, 18, 7},  {0x61FF, 0, 0, 7},    {0x50C8, 12, 12, 6},  {0x51C8, 14, 14, 6},  {0x5FC9, 12, 12, 6},
        {0x50C3, 6, 4, 4},    {0x51C3, 4, 4, 4},    {0x5ED7, 12, 12, 10}, {0x50DF, 12, 12, 10}, {0x53E7, 14, 14, 11},
        {0x5CF0, 18, 18, 13}, {0x50F9, 20, 20, 10}, {0x4ED0, 8, 8, 4},    {0x4EFB, 14, 14, 7},  {0x4EB0, 22, 22, 7},
        {0x4EB9, 20, 20, 4},  {0x4E74, 0, 16, 10},  {0x4E75, 16, 16, 10}, {0x4E77, 20, 20, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        EXPECT_EQ(instruction_cycle_tables[CYCLES_68000][c.opcode], c.m68000);
        EXPECT_EQ(instruction_cycle_tables[CYCLES_68010][c.opcode], c.m68010);
        EXPECT_EQ(instruction_cycle_tables[CYCLES_68020][c.opcode], c.m68020);
    }
}

// Uses plain TEST because the cases do not share a program: each builds its own, so that a watch
// or a recorded hit from one case cannot satisfy the next.
TEST(ProgramFlowHooks, EveryTakenTransferRunsTheExecuteCheck) {
    struct Case {
        const char* label;
        std::vector<RegisterValue> before;
        uint32_t ccr;
        const char* target;
    };
    const Case cases[] = {
        {"byte_hi", {}, 0, "branch_target"},
        {"word_eq", {}, CCR_Z, "branch_target"},
        {"bra_word", {}, 0, "subroutine"},
        {"bsr_byte", {{15, stack_top}}, 0, "subroutine"},
        {"db_f", {{0, 1}}, 0, "db_target"},
        {"jmp_pc_displacement", {}, 0, "jump_target"},
        {"jsr_pc_displacement", {{15, stack_top}}, 0, "jump_target"},
        {"return_rts", {{15, L}}, 0, "jump_target"},
        {"return_rtd", {{15, L}}, 0, "jump_target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AssembledProgram program("flow_cases");
        const uint32_t target = program.label(c.target);
        // Only the RTS and RTD rows use this long, as the return address on a stack at L. The
        // target is known only once the program is loaded, so it cannot stand in the table.
        program.memory.poke(L, target, 4);
        program.watch(target, target, ACCESS_EXECUTE);
        // For db_f the count of 1 in D0 matters: with 0 the counter would expire and no transfer
        // would take place.
        AssembledProgram::set_registers(c.before);
        CpuCore::set_ccr(c.ccr);
        cpu_state.pc = program.label(c.label);
        // The request leaves room for many instructions, so finding the PC still at the target
        // shows that the hit ended the slice before the instruction there ran.
        program.machine.run(1000);
        EXPECT_EQ(cpu_state.pc, target);
        // ASSERT leaves the test on a null hook, before the next line would dereference it.
        ASSERT_NE(program.machine.context.hit_hook, nullptr);
        EXPECT_EQ(program.machine.context.hit_hook->hit_address, target);
    }
    // Running onto a watched address without a transfer is no hit.
    AssembledProgram program("flow_cases");
    // The watched address is the one directly after the 2-byte branch. C makes HI false, so
    // execution arrives there by falling through.
    const uint32_t next = program.label("byte_hi") + 2;
    program.watch(next, next, ACCESS_EXECUTE);
    CpuCore::set_ccr(CCR_C);
    program.step("byte_hi");
    EXPECT_EQ(cpu_state.pc, next);
    EXPECT_EQ(program.machine.context.hit_hook, nullptr);
}

}  // namespace
