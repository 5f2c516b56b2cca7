/*
 * Checks the text the disassembler prints for encodings picked by hand: reserved forms, fields no
 * row checks, and instructions a processor lacks. Two tables pair a label of one shared fixture
 * with a gate and the expected line, and each test passes its table to check_text_cases, which
 * tries every case on all five processors. The tables hold only expectations; the encoded words
 * are in the fixture under the same labels. A label and its case therefore have to change
 * together.
 */
#include <gtest/gtest.h>

#include "tests/disassembler/text_case.h"

namespace {

// Gates are masks of processor bits. 0x1E is 2 + 4 + 8 + 16, so four of the five processors get
// the text of the case and the one left out has to print the data word with a length of 2 bytes.
constexpr uint32_t from_68010 = 0x1E;
// 0x1C is 4 + 8 + 16: two processors now fall back to the data word.
constexpr uint32_t from_68020 = 0x1C;
// A single bit: on the other four processors the same opcode has to come out as a data word.
constexpr uint32_t only_68040 = 0x10;

// The gate belongs to the instruction and not to its addressing mode, so full extension words and
// scaled indexes stand under gate 0 and are expected on the 68000 too. Labels give the move
// destination in decimal and the text gives it in hex: 61 is 3d. The last case is the longest
// instruction: 2 bytes of opcode, then for each operand 2 of extension word, 4 of base
// displacement and 4 of outer displacement, 2 + 10 + 10 = 22.
constexpr TextCase word_cases[] = {
    {"w_line_a", 0, "dc.w    $a123; opcode 1010"},
    {"w_line_f", 0, "dc.w    $f180; opcode 1111"},
    // Words no row describes print like an instruction the processor lacks.
    {"w_unmatched", 0, "dc.w $4afd; ILLEGAL"},
    {"w_unmatched_moveq", 0, "dc.w $7100; ILLEGAL"},
    // The move destination field is not checked by the row: every value has a text.
    {"w_move_destination_61", 0, "move.b  D0, INVALID 3d"},
    {"w_move_destination_62", 0, "move.b  D0, INVALID 3e"},
    {"w_move_destination_63", 0, "move.b  D0, INVALID 3f"},
    {"w_move_destination_immediate", 0, "move.b  #$12, #$34"},
    {"w_move_destination_address", 0, "move.b  D0, A1"},
    {"w_byte_immediate_low_bits", 0, "move.b  #$12, D0"},
    {"w_andi_ccr_low_byte", 0, "andi    #$fe, CCR"},
    {"w_addi_byte_low_bits", 0, "addi.b  #-$80, D0"},
    {"w_absolute_word_unsigned", 0, "move.w  $8000.w, D0"},
    {"w_movec_tc", from_68010, "movec TC, D0; (4+)"},
    {"w_movec_itt0", from_68010, "movec A0, ITT0; (4+)"},
    {"w_movec_itt1", from_68010, "movec ITT1, D1; (4+)"},
    {"w_movec_dtt0", from_68010, "movec DTT0, D2; (4+)"},
    {"w_movec_dtt1", from_68010, "movec DTT1, D3; (4+)"},
    {"w_movec_mmusr", from_68010, "movec MMUSR, D4; (4+)"},
    {"w_movec_urp", from_68010, "movec A5, URP; (4+)"},
    {"w_movec_srp", from_68010, "movec SRP, A6; (4+)"},
    {"w_movec_unknown", from_68010, "movec $123, D1; (?)"},
    {"w_movec_unknown_high", from_68010, "movec A7, $fff; (?)"},
    {"w_move16_postincrement", only_68040, "move16  (A0)+, (A1)+; (4)"},
    {"w_move16_to_absolute_increment", only_68040, "move16  (A2)+, #$12345678; (4)"},
    {"w_move16_from_absolute_increment", only_68040, "move16  #$10000, (A3)+; (4)"},
    {"w_move16_to_absolute", only_68040, "move16  (A4), #$10; (4)"},
    {"w_move16_from_absolute", only_68040, "move16  #$fffffff0, (A5); (4)"},
    // The cache operations fix more bits than coprocessor 2's general, set and branch rows.
    {"w_cinv_illegal_scope", only_68040, "cinv (illegal scope); (4)"},
    {"w_cinvl", only_68040, "cinvl   2, (A1); (4)"},
    {"w_cinvp", only_68040, "cinvp   3, (A2); (4)"},
    {"w_cinva", only_68040, "cinva   3; (4)"},
    {"w_cinva_no_cache", only_68040, "cinva   0; (4)"},
    {"w_cpush_illegal_scope", only_68040, "cpush (illegal scope); (4)"},
    {"w_cpushl", only_68040, "cpushl  1, (A3); (4)"},
    {"w_cpushp", only_68040, "cpushp  2, (A4); (4)"},
    {"w_cpusha", only_68040, "cpusha  3; (4)"},
    // A cpusha of the data cache with register field 2 has the bits of coprocessor 2's cptrapcc.w,
    // whose row fixes more.
    {"w_cpusha_data_cache", from_68020, "2trapeq   #$1234; (extension = 0) (2-3)"},
    {"w_cpgen", from_68020, "1gen    #$422; (2-3)"},
    {"w_cpgen_seven", from_68020, "7gen    #$1234; (2-3)"},
    {"w_cprestore", from_68020, "1restore (A0); (2-3)"},
    {"w_cprestore_immediate", from_68020, "1restore #$12; (2-3)"},
    {"w_cpsave", from_68020, "1save   -(A0); (2-3)"},
    {"w_cpsave_displacement", from_68020, "2save   ($10,A0); (2-3)"},
    {"w_cpscc", from_68020, "3seq    D1; (extension = 0) (2-3)"},
    {"w_cpscc_displacement", from_68020, "3sne    ($10,A0); (extension = 1234) (2-3)"},
    {"w_cpscc_unknown_condition", from_68020, "3s?     D0; (extension = 0) (2-3)"},
    {"w_cptrapcc", from_68020, "3trapgt  ; (extension = 7) (2-3)"},
    {"w_cptrapcc_word", from_68020, "3trapeq   #$1234; (extension = 0) (2-3)"},
    {"w_cptrapcc_long", from_68020, "3trap?    #$10000; (extension = 1) (2-3)"},
    // Full extension words: reserved forms, suppressed parts, every memory-indirect kind.
    {"w_full_reserved_c4", 0, "move.l  0, D0"},
    {"w_full_reserved_c0", 0, "move.l  0, D0"},
    {"w_full_reserved_indirection", 0, "move.l  ($10,A0,D0.w), D0"},
    {"w_full_suppressed_all", 0, "move.l  ($10), D0"},
    {"w_full_suppressed_zero", 0, "move.l  (), D0"},
    {"w_full_base_suppressed", 0, "move.l  ([$10,D0.w],$20), D0"},
    {"w_full_index_suppressed_post", 0, "move.l  ([$10,A0]), D0"},
    {"w_full_post_long_outer", 0, "move.l  ([$10,A0],D0.w,-$80000000), D0"},
    {"w_full_post_word_outer", 0, "move.l  ([$10,A0],D0.w,-$8000), D0"},
    {"w_full_pre_null_outer", 0, "move.l  ([$10,A0,D0.w]), D0"},
    {"w_full_pre_long_outer", 0, "move.l  ([-$2,A0,D0.w],$12345), D0"},
    {"w_full_post_null_outer", 0, "move.l  ([$10,A0],D0.w), D0"},
    {"w_full_zero_base_displacement", 0, "move.l  (A0,D0.w), D0"},
    {"w_full_long_base_negative", 0, "move.l  (-$80000000,A0,D0.w), D0"},
    {"w_full_address_index_scaled", 0, "move.l  (A0,A3.l*8), D0"},
    {"w_full_only_outer", 0, "move.l  ([$10],$20), D0"},
    {"w_full_pc_suppressed", 0, "move.l  ([$10,D0.w],$20), D0"},
    {"w_full_pc_pre", 0, "move.l  ([$10,PC,D0.w],$20), D0"},
    {"w_brief_scale_negative", 0, "move.l  (-$80,A0,D1.l*2), D0"},
    {"w_brief_pc_scale", 0, "move.l  (PC,A7.w*8), D0"},
    {"w_move_two_full", 0, "move.l  ([$11111111,A0,D0.w],$22222222), ([$33333333,A0],D0.w,$44444444)"},
};

// Lengths are checked as well as texts, and a length is the distance to the next label. A label
// put into the middle of an encoding in the fixture would thus shorten the case before it.
TEST(WordTextTest, EncodingsTheAssemblerDoesNotWrite) { check_text_cases("disasm_words", word_cases); }

// Base and index suppressed with a null base displacement: an indirection through address 0 is a
// mode like any other, and the reserved forms beside it print "0" and read nothing more.
constexpr TextCase indirect_through_zero_cases[] = {
    {"w_indirect_through_zero", 0, "move.l  ([]), D0"},
    {"w_indirect_through_zero_pc", 0, "move.l  ([]), D0"},
    {"w_indirect_then_destination", 0, "move.l  ([]), ([$10])"},
    {"w_reserved_size_indirect", 0, "move.l  0, D0"},
    {"w_reserved_post_unindexed", 0, "move.l  0, D0"},
    {"w_reserved_post_long_outer", 0, "move.l  0, D0"},
};

// The empty brackets have to survive on their own, with the program counter as the suppressed
// base, and as a source followed by a second operand. In that last case a source that read one
// word too many or too few would spoil the destination, which is expected as ([$10]).
TEST(WordTextTest, IndirectionThroughAddressZeroIsNotReserved) {
    // The labels come from the same fixture as word_cases, so a name may stand for only one
    // encoding across both tables.
    check_text_cases("disasm_words", indirect_through_zero_cases);
}

}  // namespace
