#pragma once

#include <span>

#include "cpu/opcode_table.h"

// The rows each instruction family adds to the pattern table (one source file per family).
std::span<const OpcodeTableEntry> program_flow_rows();      // Bcc, BRA, BSR, DBcc, Scc, JMP, JSR, RTS, RTR, RTD
std::span<const OpcodeTableEntry> system_control_rows();    // TRAP, RTE, STOP, MOVEC, line 1010/1111, ...
std::span<const OpcodeTableEntry> move_rows();              // MOVE, MOVEA, MOVEQ
std::span<const OpcodeTableEntry> multiple_move_rows();     // MOVEM, MOVEP, MOVES
std::span<const OpcodeTableEntry> add_subtract_rows();      // ADD, SUB, NEG and their forms
std::span<const OpcodeTableEntry> compare_test_rows();      // CMP, CMPA, CMPI, CMPM, TST
std::span<const OpcodeTableEntry> logical_rows();           // AND, OR, EOR, NOT and their immediates
std::span<const OpcodeTableEntry> decimal_rows();           // ABCD, SBCD, NBCD, PACK, UNPK
std::span<const OpcodeTableEntry> shift_rotate_rows();      // ASx, LSx, ROx, ROXx
std::span<const OpcodeTableEntry> bit_rows();               // BTST, BCHG, BCLR, BSET
std::span<const OpcodeTableEntry> bit_field_rows();         // BFxxx
std::span<const OpcodeTableEntry> compare_and_swap_rows();  // CAS, CAS2, TAS
std::span<const OpcodeTableEntry> bounds_check_rows();      // CHK, CHK2, CMP2
std::span<const OpcodeTableEntry> multiply_divide_rows();   // MULU, MULS, DIVU, DIVS
std::span<const OpcodeTableEntry> address_register_rows();  // LEA, PEA, LINK, UNLK, EXG, EXT, SWAP, CLR
