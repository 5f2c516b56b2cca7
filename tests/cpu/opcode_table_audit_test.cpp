#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "cpu/cycle_tables.h"
#include "cpu/opcode_table.h"
#include "tests/support/cpu_test_machine.h"

namespace {

// The masks of groups 2-7 in build order; group 1 holds the general rows (any other mask).
constexpr std::array<uint32_t, 6> group_masks = {0xFF00, 0xF1F8, 0xFFF0, 0xF1FF, 0xFFF8, 0xFFFF};

int group_of(uint32_t mask) {
    const auto found = std::find(group_masks.begin(), group_masks.end(), mask);
    return found == group_masks.end() ? 0 : 1 + static_cast<int>(found - group_masks.begin());
}

struct Pattern {
    uint32_t mask, match;
    bool operator==(const Pattern&) const = default;
};

Pattern pattern_of(const OpcodeTableEntry& row) { return {row.mask, row.match}; }

constexpr Pattern line_1111 = {0xF000, 0xF000};
constexpr Pattern coprocessor_conditional = {0xF1C0, 0xF040};
constexpr std::array<Pattern, 5> coprocessor_rows = {
    {{0xF180, 0xF080}, {0xF1C0, 0xF000}, coprocessor_conditional, {0xF1F8, 0xF048}, {0xF1F8, 0xF078}}};

constexpr uint32_t register_fields = 0x0E07;  // bits 9-11 and 0-2

// The overrides the instruction families intend; any other overwrite is a row in the wrong place.
bool intended_override(const OpcodeTableEntry& earlier, const OpcodeTableEntry& later) {
    const Pattern before = pattern_of(earlier), after = pattern_of(later);
    const bool coprocessor = std::find(coprocessor_rows.begin(), coprocessor_rows.end(), after) != coprocessor_rows.end();
    // The coprocessor rows take part of the line 1111 space.
    if (before == line_1111 && coprocessor) return true;
    // The conditional type's DBcc and TRAPcc rows repeat part of its row.
    if (before == coprocessor_conditional && coprocessor && later.handler == earlier.handler &&
        later.cycles_68020 == earlier.cycles_68020)
        return true;
    // Word- and long-displacement branch rows take the displacement bytes 0x00 and 0xFF of the 0xFF00 rows.
    if (before.mask == 0xFF00 && (before.match & 0xF000) == 0x6000 && after.mask == 0xFFFF &&
        (after.match & 0xFF00) == before.match && ((after.match & 0xFF) == 0x00 || (after.match & 0xFF) == 0xFF))
        return true;
    // Register-7 rows (byte (A7)+ and -(A7), LINK and UNLK A7): the same instruction and mode,
    // with a register field the earlier row left open fixed to 7.
    const uint32_t fixed_here = after.mask & ~before.mask;
    return fixed_here != 0 && (fixed_here & ~register_fields) == 0 && (after.match & fixed_here) == fixed_here &&
           (before.mask | register_fields) == (after.mask | register_fields) &&
           (before.match & ~register_fields) == (after.match & ~register_fields);
}

std::string describe(const OpcodeTableEntry& row) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X/%04X", static_cast<unsigned>(row.mask), static_cast<unsigned>(row.match));
    return text;
}

class OpcodeTableAudit : public testing::Test {
protected:
    // The first reset of the program builds the dispatch and cycle tables.
    OpcodeTableAudit() : machine(CpuTestMachine::fixture("reset_and_loop")), rows(CpuCore::opcode_table()) {}

    CpuTestMachine machine;
    const std::vector<OpcodeTableEntry> rows;
};

TEST_F(OpcodeTableAudit, RowCountsByGroupInBuildOrder) {
    EXPECT_EQ(rows.size(), 1962u);
    std::array<int, 7> counts{};
    int previous_group = 0;
    for (const OpcodeTableEntry& row : rows) {
        SCOPED_TRACE(describe(row));
        const int group = group_of(row.mask);
        EXPECT_GE(group, previous_group);
        previous_group = group;
        ++counts[group];
        EXPECT_NE(row.handler, nullptr);
        EXPECT_EQ(row.match & ~row.mask, 0u);  // a match bit outside the mask would misplace the row
        EXPECT_EQ(row.mask & ~0xFFFFu, 0u);
        EXPECT_EQ(row.shift_base, 0);
    }
    EXPECT_EQ(counts, (std::array<int, 7>{6, 16, 533, 2, 343, 592, 470}));
}

TEST_F(OpcodeTableAudit, EveryOverwriteIsAnIntendedOverride) {
    std::vector<int> owner(65536, -1);
    std::vector<std::string> misplaced;
    int overrides = 0;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        for (uint32_t opcode = 0; opcode < 65536; ++opcode) {
            if ((opcode & rows[i].mask) != rows[i].match) continue;
            if (owner[opcode] >= 0) {
                ++overrides;
                const OpcodeTableEntry& earlier = rows[owner[opcode]];
                if (!intended_override(earlier, rows[i]))
                    misplaced.push_back(describe(rows[i]) + " over " + describe(earlier));
            }
            owner[opcode] = i;
        }
    }
    std::sort(misplaced.begin(), misplaced.end());
    misplaced.erase(std::unique(misplaced.begin(), misplaced.end()), misplaced.end());
    EXPECT_TRUE(misplaced.empty()) << misplaced.size() << " rows take opcodes they should not, e.g. " << misplaced.front();
    EXPECT_GT(overrides, 0);

    // The build applied the same rows in the same order.
    for (uint32_t opcode = 0; opcode < 65536; ++opcode) {
        const bool covered = owner[opcode] >= 0;
        const CpuCore::OpcodeHandler handler =
            covered ? rows[owner[opcode]].handler : &CpuCore::opcode_entry<&CpuCore::illegal_instruction>;
        ASSERT_EQ(opcode_handlers[opcode], handler) << std::hex << opcode;
        ASSERT_EQ(int{instruction_cycle_tables[CYCLES_68020][opcode]}, covered ? int{rows[owner[opcode]].cycles_68020} : 0)
            << std::hex << opcode;
    }
}

struct CycleCase {
    uint16_t opcode;
    int cycles;
    const char* instruction;
};

// 68020 base cycles of opcodes across every family, as the instruction families state them.
constexpr CycleCase cycle_cases[] = {
    {0x4E71, 2, "NOP"},
    {0x7001, 2, "MOVEQ #1,D0"},
    {0xA123, 4, "line 1010"},
    {0xF100, 4, "line 1111 (coprocessor save)"},
    {0xF200, 4, "coprocessor general"},
    {0x4E7C, 0, "unassigned"},
    // program flow
    {0x6002, 10, "BRA.B"},
    {0x6700, 6, "BEQ.W"},
    {0x61FF, 7, "BSR.L"},
    {0x51C8, 6, "DBF"},
    {0x57F9, 10, "SEQ (xxx).L"},
    {0x4EBA, 5, "JSR (d16,PC)"},
    {0x4E75, 10, "RTS"},
    {0x4E77, 14, "RTR"},
    // system control
    {0x4E41, 4, "TRAP #1"},
    {0x4E72, 8, "STOP"},
    {0x4E73, 20, "RTE"},
    {0x4E7B, 12, "MOVEC Rn,Rc"},
    {0x06F0, 67, "CALLM (d8,An,Xn)"},
    {0x46FC, 10, "MOVE #,SR"},
    {0x4AFC, 4, "ILLEGAL"},
    {0x4848, 10, "BKPT"},
    {0x50FA, 6, "TRAPT.W"},
    // MOVE and MOVEA: 2 + source term + destination term
    {0x1200, 2, "MOVE.B D0,D1"},
    {0x2298, 8, "MOVE.L (A0)+,(A1)"},
    {0x203C, 6, "MOVE.L #,D0"},
    {0x33FA, 11, "MOVE.W (d16,PC),(xxx).L"},
    {0x2248, 2, "MOVEA.L A0,A1"},
    {0x1F1F, 9, "MOVE.B (A7)+,-(A7)"},
    // MOVEM, MOVEP, MOVES
    {0x48E0, 4, "MOVEM.L regs,-(An)"},
    {0x4CFB, 15, "MOVEM.L (d8,PC,Xn),regs"},
    {0x0188, 11, "MOVEP.W Dx,(d16,Ay)"},
    {0x0EB0, 12, "MOVES.L (d8,An,Xn)"},
    // add and subtract
    {0xD0BB, 9, "ADD.L (d8,PC,Xn),D0"},
    {0xD1FC, 6, "ADDA.L #,A0"},
    {0x5348, 2, "SUBQ.W #1,A0"},
    {0x4427, 9, "NEG.B -(A7)"},
    {0xDF0F, 12, "ADDX.B -(A7),-(A7)"},
    {0x06B9, 8, "ADDI.L #,(xxx).L"},
    // compare and test
    {0xB048, 2, "CMP.W A0,D0"},
    {0xB1FC, 8, "CMPA.L #,A0"},
    {0x0C3A, 7, "CMPI.B #,(d16,PC)"},
    {0x4ABC, 6, "TST.L #"},
    // logical
    {0xC0BC, 6, "AND.L #,D0"},
    {0x8130, 11, "OR.B D0,(d8,An,Xn)"},
    {0xB141, 2, "EOR.W D0,D1"},
    {0x4698, 8, "NOT.L (A0)+"},
    // decimal
    {0xC300, 4, "ABCD D0,D1"},
    {0x8F0F, 16, "SBCD -(A7),-(A7)"},
    {0x4830, 13, "NBCD (d8,An,Xn)"},
    {0x8348, 13, "PACK -(A0),-(A1)"},
    {0x8380, 8, "UNPK D0,D1"},
    // shifts and rotates
    {0xE240, 6, "ASR.W #1,D0"},
    {0xE3A8, 6, "LSL.L D1,D0"},
    {0xE6D0, 11, "ROR.W (A0)"},
    {0xE992, 12, "ROXL.L #4,D2"},
    // bit operations
    {0x0300, 4, "BTST D1,D0"},
    {0x08E8, 9, "BSET #,(d16,A0)"},
    {0x013C, 6, "BTST D0,#"},
    {0x039F, 8, "BCLR D1,(A7)+"},
    // bit fields
    {0xE8C0, 6, "BFTST D0"},
    {0xEDF0, 35, "BFFFO (d8,An,Xn)"},
    {0xEFF9, 21, "BFINS (xxx).L"},
    {0xEAE8, 25, "BFCHG (d16,A0)"},
    // CAS, CAS2, TAS
    {0x0AD0, 16, "CAS.B (A0)"},
    {0x0EF9, 16, "CAS.L (xxx).L"},
    {0x0EFC, 12, "CAS2.L"},
    {0x4AE7, 17, "TAS -(A7)"},
    // CHK, CHK2, CMP2
    {0x41BC, 10, "CHK.W #,D0"},
    {0x473B, 15, "CHK.L (d8,PC,Xn),D3"},
    {0x00FA, 23, "CMP2.B (d16,PC)"},
    {0x04F0, 25, "CHK2.L (d8,An,Xn)"},
    // multiply and divide: base plus the source mode's increment
    {0xC0C1, 27, "MULU.W D1,D0"},
    {0x81F0, 63, "DIVS.W (d8,An,Xn),D0"},
    {0x4C3C, 47, "MULU.L #"},
    {0x4C7C, 88, "DIVS.L #"},
    // LEA, PEA, LINK, UNLK, EXG, EXT, SWAP, CLR
    {0x41FB, 9, "LEA (d8,PC,Xn),A0"},
    {0x4868, 10, "PEA (d16,An)"},
    {0x4E57, 5, "LINK.W A7"},
    {0x4E5F, 6, "UNLK A7"},
    {0xC141, 2, "EXG D0,D1"},
    {0x49C0, 4, "EXTB.L D0"},
    {0x4840, 4, "SWAP D0"},
    {0x421F, 8, "CLR.B (A7)+"},
};

TEST_F(OpcodeTableAudit, CyclesOfThe68020AcrossTheFamilies) {
    for (const CycleCase& c : cycle_cases) {
        SCOPED_TRACE(testing::Message() << c.instruction << " 0x" << std::hex << c.opcode);
        EXPECT_EQ(int{instruction_cycle_tables[CYCLES_68020][c.opcode]}, c.cycles);
    }
}

}  // namespace
