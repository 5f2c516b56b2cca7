/*
 * Runs compare and test instructions one at a time on an emulated 68000-family CPU and checks the
 * registers, condition codes and cycle counts they leave. Most tests hand `run_cases` a table
 * whose rows read: program label, starting registers, starting CCR, expected registers, expected
 * CCR, cycles and, where needed, memory to set up first. Many rows start with flags opposite to
 * the expected ones, so an instruction that fails to update a flag is caught. The last tests leave
 * the tables to cover illegal encodings, differences between processor models and the installed
 * opcode rows.
 */
#include <gtest/gtest.h>

#include <set>

#include "bus/emulation_error.h"
#include "cpu/instruction_families.h"
#include "tests/cpu/instruction_cases.h"

namespace {

using namespace InstructionCases;

class CompareTest : public InstructionTest {
protected:
    CompareTest() : InstructionTest("compare_test") {}
};

// In the second row 0x80 - 0x01 = 0x7F takes -128 past the signed range, so V is set without a
// borrow. The `cmp_w` row with 0x10005 and 0x20003 must see 5 - 3 = 2 and set nothing; a compare
// of all 32 bits would borrow. For `cmpa_w`, 0 - 0xFFFF8000 = 0x8000 sets C alone, whereas a
// zero-extended source would set N as well.
TEST_F(CompareTest, RegisterFormFlags) {
    run_cases({
        // CMP: N, Z, V and C of D - S at each size; X and both registers stay.
        {"cmp_b", {{D0, 0x12345600}, {D1, 0x01}}, CCR_X, {{D0, 0x12345600}, {D1, 0x01}}, CCR_X | CCR_N | CCR_C, 2},
        {"cmp_b", {{D0, 0x80}, {D1, 0x01}}, 0, {}, CCR_V, 2},
        {"cmp_b", {{D0, 0xAB42}, {D1, 0xCD42}}, CCR_N | CCR_V | CCR_C, {}, CCR_Z, 2},
        {"cmp_w", {{D0, 0x7FFF}, {D1, 0xFFFF}}, 0, {}, CCR_N | CCR_V | CCR_C, 2},
        {"cmp_w", {{D0, 0x10005}, {D1, 0x20003}}, CCR_Z, {}, 0, 2},
        {"cmp_l", {{D0, 0x80000000}, {D1, 1}}, 0, {}, CCR_V, 2},
        {"cmp_l", {{D0, 0}, {D1, 1}}, CCR_X | CCR_Z, {}, CCR_X | CCR_N | CCR_C, 2},
        {"cmp_l", {{D0, 0x12345678}, {D1, 0x12345678}}, CCR_X | CCR_N | CCR_V | CCR_C, {}, CCR_X | CCR_Z, 2},
        // CMPA: a word source sign-extended, all 32 bits of An compared.
        {"cmpa_w", {{A0, 0xFFFF8000}, {D1, 0x00008000}}, 0, {{A0, 0xFFFF8000}}, CCR_Z, 4},
        {"cmpa_w", {{A0, 0}, {D1, 0x00008000}}, 0, {}, CCR_C, 4},
        {"cmpa_l", {{A0, 0x80000000}, {D1, 1}}, 0, {}, CCR_V, 4},
        {"cmpa_l", {{A0, 0x00010000}, {D1, 0x00010000}}, CCR_X, {}, CCR_X | CCR_Z, 4},
        // TST: N and Z of the value, V and C cleared, X kept.
        {"tst_b", {{D0, 0x12345680}}, CCR_X | CCR_V | CCR_C, {}, CCR_X | CCR_N, 2},
        {"tst_b", {{D0, 0x12345600}}, 0, {}, CCR_Z, 2},
        {"tst_w", {{D0, 0x00008000}}, 0, {}, CCR_N, 2},
        {"tst_l", {{D0, 0}}, CCR_N, {}, CCR_Z, 2},
        {"tst_l", {{D0, 0x80000000}}, 0, {}, CCR_N, 2},
        {"tst_w_an", {{A0, 0x12340000}}, CCR_N | CCR_V | CCR_C, {}, CCR_Z, 2},  // only the low word counts
        {"tst_w_an", {{A0, 0x00008000}}, 0, {}, CCR_N, 2},
        {"tst_l_an", {{A0, 0x80000000}}, 0, {}, CCR_N, 2},
    });
}

// The immediates are part of the program, so the flags have to reveal them: with D0 = 0, `cmpi_w`
// can set V only for an immediate of 0x8000. `cmpa_l_postinc_own` stores ram + 0x104 at ram +
// 0x100, so Z appears only if A0 is read as destination after its increment; the old A0 would give
// -4, hence N and C.
TEST_F(CompareTest, ImmediateForms) {
    run_cases({
        {"cmp_b_immediate", {{D0, 1}}, 0, {}, CCR_Z, 4},  // the word 0xFF01 compares with 1
        {"cmp_l_immediate", {{D0, 1}}, 0, {}, CCR_N | CCR_C, 6},
        {"cmpi_b", {{D0, 0}}, 0, {}, CCR_N | CCR_C, 2},
        {"cmpi_w", {{D0, 0}}, 0, {}, CCR_N | CCR_V | CCR_C, 2},
        {"cmpi_l", {{D0, 0x12345678}}, 0, {}, CCR_Z, 2},
        {"cmpa_w_immediate", {{A0, 0xFFFFFFFF}}, 0, {}, CCR_Z, 6},
        // The long at the old A0 against the incremented A0.
        {"cmpa_l_postinc_own", {{A0, ram + 0x100}}, 0, {{A0, ram + 0x104}}, CCR_Z, 8, {{ram + 0x100, 4, ram + 0x104}}},
        {"tst_b_immediate", {}, CCR_N, {}, CCR_Z, 6},  // the word 0xFF00 tests the byte 0
        {"tst_l_immediate", {}, 0, {}, CCR_N, 6},
    });
}

// No row sets up memory because the operands are read from the program itself, relative to the PC.
// All four encodings come back further down as ones that models 1 and 2 must reject.
TEST_F(CompareTest, ProgramRelativeOperands) {
    run_cases({
        {"tst_w_pc_disp", {}, 0, {}, CCR_N, 7},
        {"tst_b_pc_index", {{D2, 4}}, 0, {}, CCR_N, 9},
        {"cmpi_b_pc_disp", {}, 0, {}, CCR_Z, 7},
        {"cmpi_w_pc_index", {{D2, 2}}, 0, {}, CCR_Z, 9},
    });
}

TEST_F(CompareTest, EverySourceMode) {
    // Each long has its own value, so a wrong effective address compares unequal and loses Z.
    // Postincrement and predecrement read the same long at ram + 0x100, starting from ram + 0x100
    // and ram + 0x104.
    const std::vector<MemoryValue> memory = {{ram + 0x100, 4, 0x11111111}, {ram + 0x108, 4, 0x22222222},
                                             {ram + 0x110, 4, 0x33333333}, {ram + 0x120, 4, 0x44444444}};
    run_cases({
        {"cmp_l_an", {{D0, 0x12345678}, {A1, 0x12345678}}, 0, {}, CCR_Z, 2},
        {"cmp_l_indirect", {{D0, 0x11111111}, {A1, ram + 0x100}}, 0, {{A1, ram + 0x100}}, CCR_Z, 6, memory},
        {"cmp_l_postinc", {{D0, 0x11111111}, {A1, ram + 0x100}}, 0, {{A1, ram + 0x104}}, CCR_Z, 6, memory},
        {"cmp_l_predec", {{D0, 0x11111111}, {A1, ram + 0x104}}, 0, {{A1, ram + 0x100}}, CCR_Z, 7, memory},
        {"cmp_l_disp", {{D0, 0x22222222}, {A1, ram + 0x100}}, 0, {}, CCR_Z, 7, memory},
        {"cmp_l_index", {{D0, 0x33333333}, {A1, ram + 0x100}, {D2, 3}}, 0, {}, CCR_Z, 9, memory},  // A1 + 4 + 3 * 4
        {"cmp_l_abs_short", {{D0, 0x03000300}}, 0, {}, CCR_Z, 6},
        {"cmp_l_abs_long", {{D0, 0x44444444}}, 0, {}, CCR_Z, 6, memory},
        {"cmp_l_pc_disp", {{D0, 0x55555555}}, 0, {}, CCR_Z, 7},
        {"cmp_l_pc_index", {{D0, 0x66666666}, {D2, 4}}, 0, {}, CCR_Z, 9},
    });
}

TEST_F(CompareTest, EveryMemoryDestinationMode) {
    // A word of 0x8000 is negative, which gives the TST rows their N. The word 0x4444 is neither
    // negative nor zero, which is why `tst_w_abs_long` expects no flags at all.
    const std::vector<MemoryValue> memory = {{ram + 0x100, 2, 0x8000}, {ram + 0x108, 2, 0x8000},
                                             {ram + 0x10A, 2, 0x8000}, {ram + 0x120, 4, 0x44444444}};
    run_cases({
        {"tst_w_indirect", {{A1, ram + 0x100}}, 0, {{A1, ram + 0x100}}, CCR_N, 6, memory},
        {"tst_w_postinc", {{A1, ram + 0x100}}, 0, {{A1, ram + 0x102}}, CCR_N, 6, memory},
        {"tst_w_predec", {{A1, ram + 0x102}}, 0, {{A1, ram + 0x100}}, CCR_N, 7, memory},
        {"tst_w_disp", {{A1, ram + 0x100}}, 0, {}, CCR_N, 7, memory},
        {"tst_w_index", {{A1, ram + 0x100}, {D2, 6}}, 0, {}, CCR_N, 9, memory},
        {"tst_w_abs_short", {}, 0, {}, CCR_N, 6},
        {"tst_w_abs_long", {}, 0, {}, 0, 6, memory},
        {"cmpi_w_indirect", {{A1, ram + 0x100}}, 0, {}, CCR_Z, 6, memory},
        {"cmpi_w_index", {{A1, ram + 0x100}, {D2, 6}}, 0, {}, CCR_Z, 9, memory},
        {"cmpi_l_abs_long", {}, 0, {}, CCR_Z, 6, memory},
    });
}

// Both operands are postincremented, so the order of the two reads matters once they share a
// register. In `cmpm_w_same` source first gives 2 - 1 = 1 and no flags; the reverse would give 1 -
// 2 and set N and C. Byte operands move A7 by two, so `cmpm_b_a7_both` ends four higher.
TEST_F(CompareTest, CompareMemoryToMemory) {
    run_cases({
        // Destination minus source: 0 - 1.
        {"cmpm_b", {{A0, ram + 0x200}, {A1, ram + 0x100}}, 0, {{A0, ram + 0x201}, {A1, ram + 0x101}}, CCR_N | CCR_C, 9,
         {{ram + 0x100, 1, 0x01}, {ram + 0x200, 1, 0x00}}},
        // One register: stepped twice, the source first and the destination next to it.
        {"cmpm_w_same", {{A0, ram + 0x100}}, 0, {{A0, ram + 0x104}}, 0, 9,
         {{ram + 0x100, 2, 0x0001}, {ram + 0x102, 2, 0x0002}}},
        {"cmpm_l", {{A0, ram + 0x200}, {A1, ram + 0x100}}, 0, {{A0, ram + 0x204}, {A1, ram + 0x104}}, CCR_V, 9,
         {{ram + 0x100, 4, 1}, {ram + 0x200, 4, 0x80000000}}},
        {"cmpm_b_a7_source", {{A0, ram + 0x100}, {A7, ram + 0x200}}, 0, {{A0, ram + 0x101}, {A7, ram + 0x202}}, CCR_Z, 9,
         {{ram + 0x100, 1, 5}, {ram + 0x200, 1, 5}}},
        {"cmpm_b_a7_dest", {{A1, ram + 0x100}, {A7, ram + 0x200}}, 0, {{A1, ram + 0x101}, {A7, ram + 0x202}}, CCR_Z, 9,
         {{ram + 0x100, 1, 5}, {ram + 0x200, 1, 5}}},
        // The byte at the old A7 + 2 against the byte at the old A7: 3 - 5.
        {"cmpm_b_a7_both", {{A7, ram + 0x200}}, 0, {{A7, ram + 0x204}}, CCR_N | CCR_C, 9,
         {{ram + 0x200, 1, 5}, {ram + 0x202, 1, 3}}},
        {"cmpm_w_a7_both", {{A7, ram + 0x200}}, 0, {{A7, ram + 0x204}}, 0, 9,
         {{ram + 0x200, 2, 0x0001}, {ram + 0x202, 2, 0x0002}}},
    });
}

// The step of two keeps the stack pointer on a word boundary; the A6 rows show the usual byte step
// of one for contrast.
TEST_F(CompareTest, ByteStepsOfA7AreTwo) {
    const uint32_t at = ram + 0x200;
    // The value is nonzero so that the TST rows, which start with Z set, have to clear it.
    const std::vector<MemoryValue> memory = {{at, 1, 1}};
    run_cases({
        {"cmp_b_postinc_a7", {{D0, 1}, {A7, at}}, 0, {{A7, at + 2}}, CCR_Z, 6, memory},
        {"cmp_b_predec_a7", {{D0, 1}, {A7, at + 2}}, 0, {{A7, at}}, CCR_Z, 7, memory},
        {"cmp_b_postinc_a6", {{D0, 1}, {A6, at}}, 0, {{A6, at + 1}}, CCR_Z, 6, memory},
        {"cmpi_b_postinc_a7", {{A7, at}}, 0, {{A7, at + 2}}, CCR_Z, 6, memory},
        {"cmpi_b_predec_a7", {{A7, at + 2}}, 0, {{A7, at}}, CCR_Z, 7, memory},
        {"tst_b_postinc_a7", {{A7, at}}, CCR_Z, {{A7, at + 2}}, 0, 6, memory},
        {"tst_b_predec_a7", {{A7, at + 2}}, CCR_Z, {{A7, at}}, 0, 7, memory},
        {"tst_b_predec_a6", {{A6, at + 1}}, CCR_Z, {{A6, at}}, 0, 7, memory},
    });
}

TEST_F(CompareTest, MemoryOperandIsUsedAsTheBusReturnsIt) {
    // A device with a scripted reply is needed, since a byte stored in ordinary memory could not
    // come back as 0x100.
    ProbeDevice& probe = install_probe();
    probe.reply = 0x100;  // a byte read answered with more than a byte
    run_cases({
        // 0 - 0x100 borrows into bit 8 although the low bytes are equal.
        {"cmp_b_indirect", {{A1, ProbeDevice::base_address_at}}, CCR_X, {}, CCR_X | CCR_Z | CCR_C, 6},
        // TST takes Z from the whole value.
        {"tst_b_indirect", {{A1, ProbeDevice::base_address_at}}, CCR_Z, {}, 0, 6},
    });
    EXPECT_EQ(probe.log.size(), 2u);  // one read each, nothing written
}

TEST_F(CompareTest, EncodingsWithoutARowAreIllegal) {
    // Address registers take no byte-sized compare or test, and CMPI accepts neither an address
    // register nor an immediate as its destination.
    for (const char* name : {"cmp_b_an", "tst_b_an", "cmpi_w_an", "cmpi_b_immediate"}) {
        SCOPED_TRACE(name);
        clear_registers();
        EXPECT_EQ(run_at(name), 20);
        EXPECT_EQ(cpu_state.pc, label("illegal_handler"));
        // The exception frame holds SR at A7 and the PC at A7 + 2. The saved PC must be the
        // address of the rejected opcode itself, not of the word after it.
        EXPECT_EQ(machine.read(cpu_state.a(7) + 2, 4), label(name));
    }
}

TEST_F(CompareTest, FormsOnlyThe68020HasAreIllegalOnOlderModelsBeforeAnyFetch) {
    // Each opcode goes into the last word of the program ROM: a fetched extension word would lie
    // past the ROM, where no device answers, and throw.
    constexpr uint32_t last_word = CpuTestMachine::rom_size - 2;
    MemoryDevice& rom = *machine.bus.find_device("prog_rom");
    const struct {
        const char* name;
        bool has_extension_words;
    } forms[] = {{"tst_l_an", false},      {"tst_w_pc_disp", true},  {"tst_b_pc_index", true},
                 {"tst_l_immediate", true}, {"cmpi_b_pc_disp", true}, {"cmpi_w_pc_index", true}};
    for (const auto& [name, has_extension_words] : forms) {
        SCOPED_TRACE(name);
        // Taken from the program at its label, so the test needs no encodings of its own.
        const uint32_t opcode = machine.read(label(name), 2);
        rom.data[last_word] = static_cast<uint8_t>(opcode >> 8);
        rom.data[last_word + 1] = static_cast<uint8_t>(opcode);
        // Fetches are served from a copy of the ROM, so the patched opcode is seen only after
        // activating again.
        machine.context.activate_and_reset();
        for (int model : {1, 2}) {
            machine.select_model(model);
            // The run before this one ended in the exception handler, so the PC has to be put back
            // for each model.
            cpu_state.pc = last_word;
            int cycles = 0;
            // A budget of one cycle still runs a whole instruction; the result is the number of
            // cycles it really took.
            EXPECT_NO_THROW(cycles = machine.run(1));
            EXPECT_EQ(cycles, model == 1 ? 34 : 38);  // the exception's cycles alone: the row has none there
            EXPECT_EQ(cpu_state.pc, label("illegal_handler"));
        }
        // The 68020 fetches on and so runs into the end of the ROM.
        machine.select_model(4);
        cpu_state.pc = last_word;
        // Without extension words the opcode is already the complete instruction, so nothing past
        // the ROM is fetched and it finishes normally.
        if (has_extension_words) {
            EXPECT_THROW(machine.run(1), EmulationError);
        } else {
            EXPECT_EQ(machine.run(1), 2);
        }
    }
}

TEST_F(CompareTest, EveryRowIsInstalled) {
    const auto rows = compare_test_rows();
    // The count is pinned, so adding or removing a row means updating it here and in the handler
    // check below.
    EXPECT_EQ(rows.size(), 136u);
    // A set drops duplicates, so reaching the row count proves that no two rows share a handler.
    std::set<CpuCore::OpcodeHandler> handlers;
    for (const OpcodeTableEntry& entry : rows) {
        handlers.insert(entry.handler);
        expect_row_installed(entry);
    }
    EXPECT_EQ(handlers.size(), 136u);
}

}  // namespace
