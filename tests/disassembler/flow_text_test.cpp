#include <gtest/gtest.h>

#include "tests/disassembler/text_case.h"

namespace {

constexpr uint32_t from_68020 = 0x1C;

// Targets are the word after the opcode plus the displacement; a (d16,PC) comment is the address
// of its own extension word plus the displacement.
constexpr TextCase flow_cases[] = {
    {"f_bra_wrap", 0, "bra     fffffffe"},
    {"f_bra_byte", 0, "bra     1006"},
    {"f_bra_word", 0, "bra     f10"},
    {"f_bsr_byte", 0, "bsr     1030"},
    {"f_bsr_word", 0, "bsr     2030"},
    {"f_bhi_byte", 0, "bhi     fc2"},
    {"f_bne_word", 0, "bne     1150"},
    {"f_beq_word_to_zero", 0, "beq     0"},
    {"f_dbra", 0, "dbra    D0, 106c"},
    {"f_dbeq", 0, "dbeq    D1, 10a0"},
    {"f_dbt", 0, "dbt     D2, 1090"},
    {"f_bra_long", from_68020, "bra     133e6; (2+)"},
    {"f_bsr_long", from_68020, "bsr     0; (2+)"},
    {"f_bcs_long", from_68020, "bcs     1010c0; (2+)"},
    {"f_pc_negative", 0, "jmp     (-$2,PC)", "; ($2000)"},
    {"f_pc_lea", 0, "lea     ($10,PC), A0", "; ($2022)"},
    {"f_pc_after_immediate", 0, "btst    #$3, ($20,PC)", "; ($2044)"},
    {"f_pc_move_source", 0, "move.w  ($100,PC), (A0)", "; ($2132)"},
    {"f_pc_index", 0, "move.w  ($4,PC,D0.w), D1"},
    {"f_pc_index_zero", 0, "lea     (PC,A1.l), A0"},
    {"f_pc_movem", 0, "movem.l ($10,PC), D0-D1", "; ($2074)"},
    {"f_pc_wraps", 0, "and.l   (-$8000,PC), D0", "; ($ffffa072)"},
    {"f_pc_btst_register", 0, "btst    D0, ($2,PC)", "; ($2084)"},
    {"f_cmpi_b_pc", from_68020, "cmpi.b  #-$1, (-$2,PC); (2+)", "; ($2092)"},
    {"f_cmpi_b_pc_index", from_68020, "cmpi.b  #$1, ($2,PC,D0.w); (2+)"},
    {"f_cmpi_w_pc", from_68020, "cmpi.w  #$1234, ($10,PC); (2+)", "; ($20c4)"},
    {"f_cmpi_w_pc_index", from_68020, "cmpi.w  #$1234, (PC,D0.w); (2+)"},
    {"f_cmpi_l_pc", from_68020, "cmpi.l  #$5, ($40,PC); (2+)", "; ($2116)"},
    {"f_cmpi_l_pc_index", from_68020, "cmpi.l  #$5, (-$4,PC,A2.l); (2+)"},
    {"f_tst_b_pc", from_68020, "tst.b   ($4,PC); (2+)", "; ($20f6)"},
    {"f_tst_b_pc_index", from_68020, "tst.b   ($2,PC,D1.w); (2+)"},
    {"f_tst_w_pc", from_68020, "tst.w   (-$10,PC); (2+)", "; ($2102)"},
    {"f_tst_w_pc_index", from_68020, "tst.w   (PC,D2.l); (2+)"},
    {"f_tst_l_pc", from_68020, "tst.l   ($10,PC); (2+)", "; ($2142)"},
    {"f_tst_l_pc_index", from_68020, "tst.l   ($8,PC,A3.w); (2+)"},
    // Coprocessor branches: the extension word first, then the displacement. A branch target
    // counts from the word after the opcode, a decrement target from the displacement word.
    {"f_cpbcc_word", from_68020, "3beq    $10; 3012 (extension = 0) (2-3)"},
    {"f_cpbcc_long", from_68020, "3bt     -$100; 2f12 (extension = abcd) (2-3)"},
    {"f_cpdbcc", from_68020, "3dbt    D1,-$6; 3020 (extension = 5) (2-3)"},
    // A 68040 cinvl of the data cache has the bits of coprocessor 2's cpdbcc, whose row fixes more.
    {"f_cinvl_data_cache", from_68020, "2dbeq   D1,$10; 3046 (extension = 0) (2-3)"},
    // The destination field is formatted like any other: the later operand's target is the comment.
    {"f_move_two_program_relative", 0, "move.w  ($10,PC), ($20,PC)", "; ($3064)"},
};

TEST(FlowTextTest, TargetsAndProgramRelativeCommentsFollowTheInstructionsAddress) {
    check_text_cases("disasm_flow", flow_cases);
}

}  // namespace
