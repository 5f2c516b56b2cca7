#include "cpu/instruction_families.h"

std::span<const OpcodeTableEntry> compare_and_swap_rows() { return {}; }
