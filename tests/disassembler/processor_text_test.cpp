/*
 * Expected texts for the instructions added by the 68010 and 68020 go through check_text_cases
 * under the name disasm_processors. The mask in a row is the gate that decides where the
 * instruction prints, and the "(1+)" or "(2+)" at the end of the text is a separate annotation
 * that can disagree with it. A second, smaller table covers the bit field instructions, where the
 * place of the register depends on whether it is read or written.
 */
#include <gtest/gtest.h>

#include "tests/disassembler/text_case.h"

namespace {

// Binary 11110: bit 1 is the 68010 and bit 4 the 68040. The 68010's bit 0x02 is in this mask but
// not in 0x1C, so bkpt prints on a 68010 and trapeq does not.
constexpr uint32_t from_68010 = 0x1E;
constexpr uint32_t from_68020 = 0x1C;
// A single bit, without the 68030 and 68040 that from_68020 includes, because callm and rtm are
// gated to one model.
constexpr uint32_t only_68020 = 0x04;

// The 68010 and 68020 additions, each shown as a data word on the processors that lack it, and
// the 68020 extension-word formats, which every processor setting prints.
constexpr TextCase processor_cases[] = {
    {"p_move_from_ccr", from_68010, "move    CCR, D0; (1+)"},
    {"p_rtd", from_68010, "rtd     #$4; (1+)"},
    {"p_rtd_negative", from_68010, "rtd     #-$2; (1+)"},
    {"p_movec_vbr_to_d1", from_68010, "movec VBR, D1; (1+)"},
    {"p_movec_d1_to_vbr", from_68010, "movec D1, VBR; (1+)"},
    {"p_movec_a0_to_usp", from_68010, "movec A0, USP; (1+)"},
    {"p_movec_sfc", from_68010, "movec SFC, D0; (1+)"},
    {"p_movec_dfc", from_68010, "movec DFC, A7; (1+)"},
    // The register's own processors are annotated; the gate is movec's.
    {"p_movec_cacr", from_68010, "movec CACR, D0; (2+)"},
    {"p_movec_caar", from_68010, "movec CAAR, A1; (2,3)"},
    {"p_movec_msp", from_68010, "movec D2, MSP; (2+)"},
    {"p_movec_isp", from_68010, "movec ISP, D3; (2+)"},
    {"p_moves_b", from_68010, "moves.b D0, (A0); (1+)"},
    {"p_moves_w", from_68010, "moves.w (A1)+, A2; (1+)"},
    {"p_moves_l", from_68010, "moves.l -(A3), D4; (1+)"},
    {"p_bkpt", from_68010, "bkpt #3; (1+)"},
    {"p_trapeq", from_68020, "trapeq; (2+)"},
    {"p_trapt", from_68020, "trapt ; (2+)"},
    {"p_trapne_w", from_68020, "trapne  #$1234; (2+)"},
    {"p_trapt_l", from_68020, "trapt   #$12345678; (2+)"},
    {"p_bfchg", from_68020, "bfchg   (A0) {3:5}; (2+)"},
    {"p_bfclr", from_68020, "bfclr   D0 {D1:D2}; (2+)"},
    {"p_bfset", from_68020, "bfset   ($4,A1) {0:32}; (2+)"},
    {"p_bftst", from_68020, "bftst   D3 {31:1}; (2+)"},
    {"p_bfexts", from_68020, "bfexts  (A0) {3:5}, D1; (2+)"},
    {"p_bfextu", from_68020, "bfextu  $1234.w {D0:8}, D7; (2+)"},
    {"p_bfffo", from_68020, "bfffo   D1 {0:D4}, D2; (2+)"},
    {"p_bfins", from_68020, "bfins   D2, (A1) {D3:8}; (2+)"},
    {"p_cas_b", from_68020, "cas.b   D0, D1, (A0); (2+)"},
    {"p_cas_w", from_68020, "cas.w   D2, D3, ($10,A1); (2+)"},
    {"p_cas_l", from_68020, "cas.l   D4, D5, $12345678.l; (2+)"},
    {"p_cas2_w", from_68020, "cas2.w  D0:D1:D2:D3, (A0):(A1); (2+)"},
    {"p_cas2_l", from_68020, "cas2.l  D4:D5:D6:D7, (D0):(D1); (2+)"},
    {"p_chk_l", from_68020, "chk.l   (A0), D1; (2+)"},
    {"p_chk2_b", from_68020, "chk2.b  (A0), D1; (2+)"},
    {"p_cmp2_w", from_68020, "cmp2.w  ($4,A1), A2; (2+)"},
    {"p_chk2_l", from_68020, "chk2.l  $1000.w, D7; (2+)"},
    {"p_tst_b_immediate", from_68020, "tst.b   #$12; (2+)"},
    {"p_tst_w_address", from_68020, "tst.w   A0; (2+)"},
    {"p_tst_w_immediate", from_68020, "tst.w   #$1; (2+)"},
    {"p_tst_l_address", from_68020, "tst.l   A1; (2+)"},
    {"p_tst_l_immediate", from_68020, "tst.l   #$12345678; (2+)"},
    {"p_divs_l", from_68020, "divs.l  D0, D1; (2+)"},
    {"p_divsl_l", from_68020, "divsl.l D0, D1:D2; (2+)"},
    {"p_divu_l_64", from_68020, "divu.l  #$3, D3:D4; (2+)"},
    {"p_divul_l", from_68020, "divul.l (A0), D5:D6; (2+)"},
    {"p_muls_l", from_68020, "muls.l  D0, D1; (2+)"},
    // The 64-bit product keeps its one space and its "-".
    {"p_mulu_l_64", from_68020, "mulu.l (A0), D2-D3; (2+)"},
    {"p_extb", from_68020, "extb.l  D0; (2+)"},
    {"p_link_l", from_68020, "link    A6, #-$10000; (2+)"},
    {"p_pack_registers", from_68020, "pack    D0, D1, #$4; (2+)"},
    {"p_pack_memory", from_68020, "pack    -(A0), -(A1), #$10; (2+)"},
    {"p_unpk_registers", from_68020, "unpk    D2, D3, #$ffff; (2+)"},
    {"p_unpk_memory", from_68020, "unpk    -(A2), -(A3), #$0; (2+)"},
    {"p_callm", only_68020, "callm   #$4, (A0); (2)"},
    // rtm is annotated "(2+)" but, like callm, gated to the 68020 alone.
    {"p_rtm_data", only_68020, "rtm     D3; (2+)"},
    {"p_rtm_address", only_68020, "rtm     A5; (2+)"},
    {"p_full_pre", 0, "move.l  ([$8,A0,D1.w*4],$10), D0"},
    {"p_full_post", 0, "move.l  ([A0],D1.l,$10), D0"},
    {"p_full_long_base", 0, "move.l  ($12345678,A0,D0.l*8), D1"},
    {"p_full_no_index", 0, "move.l  ([$10,A0],$20), D1"},
    {"p_full_pc_post", 0, "move.l  ([$10,PC],D0.w,$20), D1"},
    {"p_brief_scale", 0, "move.l  (-$2,A0,D0.w*2), D1"},
};

// Spacing and number style are part of the expected text and differ by instruction: movec and bkpt
// put a single space after the mnemonic, and bkpt's number has no "$". Signs differ as well: rtd
// and link print negative displacements as -$2 and -$10000, while the adjustment of unpk stays
// unsigned as $ffff. A long divide names one register when quotient and dividend share it, as in
// D1, and a pair as D1:D2 otherwise. The rows with mask 0 use plain move.l, so only their
// addressing mode is new and no annotation follows.
TEST(ProcessorTextTest, AdditionsPrintOnTheirProcessorsAndAreDataWordsElsewhere) {
    check_text_cases("disasm_processors", processor_cases);
}

// The extracts and bfffo write their register, so it comes last; bfins reads it, so it comes first.
// The field's extension word precedes the operand's own extension words.
constexpr TextCase bit_field_register_cases[] = {
    {"p_bfextu_whole_long", from_68020, "bfextu  (A0) {0:32}, D1; (2+)"},
    {"p_bfexts_full_format", from_68020, "bfexts  ([$4,A0],D1.w,$8) {1:2}, D0; (2+)"},
    {"p_bfffo_registers", from_68020, "bfffo   $12345678.l {D5:D6}, D7; (2+)"},
    {"p_bfins_displacement", from_68020, "bfins   D4, ($10,A2) {31:1}; (2+)"},
};

// In p_bfexts_full_format the opcode is followed by the field word holding {1:2} and D0, and only
// then by the words of ([$4,A0],D1.w,$8); reading them in the other order would garble both. The
// offset and the width can each be a number or a data register, as {D5:D6} shows. Width 32 is
// encoded as 0 in its five-bit field, so {0:32} checks that it is not printed as 0, and {31:1}
// takes the largest immediate offset.
TEST(ProcessorTextTest, BitFieldRegistersStandWhereTheyAreWritten) {
    check_text_cases("disasm_processors", bit_field_register_cases);
}

}  // namespace
