#pragma once

#include <array>
#include <cstdint>

// Cycle tables of the three model families: 0 = 68000, 1 = 68010, 2 = 68020 (also the 68EC020).
enum CycleFamily { CYCLES_68000 = 0, CYCLES_68010 = 1, CYCLES_68020 = 2 };

// Base cycles by opcode word, filled by the opcode table build; 0 means the model lacks the opcode.
extern std::array<std::array<uint8_t, 65536>, 3> instruction_cycle_tables;

// Exception entry cycles by vector number.
extern const std::array<std::array<uint8_t, 256>, 3> exception_cycle_tables;
