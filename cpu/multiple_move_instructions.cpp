#include "cpu/instruction_families.h"

std::span<const OpcodeTableEntry> multiple_move_rows() { return {}; }
