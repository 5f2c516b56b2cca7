/*
 * Two tables of expected disassembly go to check_text_cases under the name disasm_coprocessor, one
 * for coprocessor conditionals and one for general instructions. A row gives a label, a processor
 * mask, the expected text and, for a program-relative operand, the address comment that goes with
 * it. The digit opening a coprocessor line is the coprocessor number: 0 is the MMU, 1 the FPU,
 * while 3 and 7 exercise the generic handling.
 */
#include <gtest/gtest.h>

#include "tests/disassembler/text_case.h"

namespace {

// 0x1C is binary 11100, one bit per processor from bit 2 for the 68020 to bit 4 for the 68040. The
// "(2-3)" in the texts is narrower than this mask, so the two must not be derived from each other.
constexpr uint32_t from_68020 = 0x1C;

// The MMU's and FPU's conditionals: nothing between the condition and what follows, so the next
// instruction starts right after them. Branch targets count from the word after the opcode,
// decrement targets from the displacement word.
constexpr TextCase conditional_cases[] = {
    {"k_fbne_word", from_68020, "1bne    $10; 1012 (2-3)"},
    {"k_nop_after_fbne", 0, "nop"},
    {"k_fbeq_long", from_68020, "1beq    $10000; 11012 (2-3)"},
    {"k_fdbne", from_68020, "1dbne   D1,$1c; 1040 (2-3)"},
    {"k_fdbf_to_itself", from_68020, "1dbf    D0,-$4; 1030 (2-3)"},
    {"k_fsne", from_68020, "1sne    ($10,A0); (2-3)"},
    {"k_ftrapeq", from_68020, "1trapeq  ; (2-3)"},
    {"k_ftrapne_word", from_68020, "1trapne   #$1234; (2-3)"},
    {"k_ftrapolt_long", from_68020, "1trapolt  #$12345678; (2-3)"},
    {"k_pbeq_word", from_68020, "0beq    $20; 1122 (2-3)"},
    {"k_pbf_long", from_68020, "0bf     -$10; 1102 (2-3)"},
    {"k_pdbeq", from_68020, "0dbeq   D2,-$4; 1120 (2-3)"},
    {"k_pst", from_68020, "0st     (A0); (2-3)"},
    {"k_ptrapogt", from_68020, "0trapogt ; (2-3)"},
    {"k_ptrapoge_word", from_68020, "0trapoge  #$abcd; (2-3)"},
    {"k_ptrapole_long", from_68020, "0trapole  #$10000; (2-3)"},
    {"k_seven_bne_word", from_68020, "7bne    $4; 1206 (extension = 10) (2-3)"},
    {"k_seven_dbne", from_68020, "7dbne   D1,-$6; 1210 (extension = 5) (2-3)"},
};

// With k_fbne_word's opcode at 1000, the target is 1002 + $10 = 1012, and the nop behind it
// decodes only if no extension word was consumed. k_fdbne at 1020 has its condition at 1022 and
// displacement at 1024, giving 1024 + $1c = 1040. The coprocessor 7 rows are the contrast:
// k_seven_dbne at 1210 has an extension word at 1214, which moves the displacement to 1216, and
// 1216 - 6 = 1210.
TEST(CoprocessorTextTest, MmuAndFpuConditionalsHaveNoExtensionWord) {
    check_text_cases("disasm_coprocessor", conditional_cases);
}

// The MMU's and FPU's general instructions read the operand their command names, an immediate
// at the size of the data the command moves.
constexpr TextCase general_cases[] = {
    {"g_fmove_l_from_memory", from_68020, "1gen    #$4000, ($10,A0); (2-3)"},
    {"g_fadd_registers", from_68020, "1gen    #$522; (2-3)"},
    {"g_fmovecr", from_68020, "1gen    #$5d32; (2-3)"},
    {"g_fmove_b_immediate", from_68020, "1gen    #$5800, #$12; (2-3)"},
    {"g_fmove_w_immediate", from_68020, "1gen    #$5080, #$fffe; (2-3)"},
    {"g_fmove_l_immediate", from_68020, "1gen    #$4000, #$12345678; (2-3)"},
    {"g_fmove_s_immediate", from_68020, "1gen    #$4400, #$3f800000; (2-3)"},
    {"g_fmove_d_immediate", from_68020, "1gen    #$5480, #$3ff0000000000000; (2-3)"},
    {"g_fmove_x_immediate", from_68020, "1gen    #$4800, #$3fff00008000000000000000; (2-3)"},
    {"g_fmove_p_immediate", from_68020, "1gen    #$4c00, #$10000000000000000; (2-3)"},
    {"g_fmove_to_memory", from_68020, "1gen    #$6000, (A0)+; (2-3)"},
    {"g_fmove_p_to_memory", from_68020, "1gen    #$6c82, ($8,A1); (2-3)"},
    {"g_fmove_pc_relative", from_68020, "1gen    #$4580, ($20,PC); (2-3)", "; ($2084)"},
    {"g_fmove_full_format", from_68020, "1gen    #$5400, ([$8,A0],D0.w*4,$10); (2-3)"},
    {"g_fmove_control_in", from_68020, "1gen    #$9000, #$1; (2-3)"},
    {"g_fmovem_control_two", from_68020, "1gen    #$9800, #$100000002; (2-3)"},
    {"g_fmovem_control_three", from_68020, "1gen    #$9c00, #$10000000200000003; (2-3)"},
    {"g_fmove_control_out", from_68020, "1gen    #$a800, ($8,A0); (2-3)"},
    {"g_fmovem_data_out", from_68020, "1gen    #$e00f, -(A7); (2-3)"},
    {"g_fmovem_data_in", from_68020, "1gen    #$d020, ($8,A1); (2-3)"},
    {"g_pmove_to_tc", from_68020, "0gen    #$4000, (A0); (2-3)"},
    {"g_pmove_crp_out", from_68020, "0gen    #$4e00, ($8,A1); (2-3)"},
    {"g_pmove_tc_immediate", from_68020, "0gen    #$4000, #$80000000; (2-3)"},
    {"g_pmove_crp_immediate", from_68020, "0gen    #$4c00, #$8000000200001000; (2-3)"},
    {"g_pmove_cal_immediate", from_68020, "0gen    #$5000, #$12; (2-3)"},
    {"g_pmove_ac_immediate", from_68020, "0gen    #$5c00, #$1234; (2-3)"},
    {"g_pmove_psr_out", from_68020, "0gen    #$6200, (A0); (2-3)"},
    {"g_pmove_bad_absolute", from_68020, "0gen    #$7004, $10000.l; (2-3)"},
    {"g_ptest", from_68020, "0gen    #$8e11, (A0); (2-3)"},
    {"g_pvalid", from_68020, "0gen    #$2800, (A2); (2-3)"},
    {"g_pload", from_68020, "0gen    #$2201, (A3); (2-3)"},
    {"g_pflush_address", from_68020, "0gen    #$3851, (A4); (2-3)"},
    {"g_pflusha", from_68020, "0gen    #$2400; (2-3)"},
    {"g_pflushr_immediate", from_68020, "0gen    #$a000, #$100000020; (2-3)"},
    {"g_three_general", from_68020, "3gen    #$4000; (2-3)"},
};

// An immediate has no size in the opcode, so a wrong reading of the command would also misplace
// the next instruction. For the FPU, bits 12-10 of $5800 are 6, a byte, and those of $5480 are 5,
// an eight-byte double. In $9c00 the same three bits each select a control register, so three
// longs 1, 2 and 3 print as one number without its leading zeros. Commands such as $522 and $2400
// name no operand in memory, and none is printed.
TEST(CoprocessorTextTest, MmuAndFpuGeneralInstructionsReadTheOperandTheirCommandNames) {
    check_text_cases("disasm_coprocessor", general_cases);
}

}  // namespace
