#include "cpu/instruction_families.h"

std::span<const OpcodeTableEntry> move_rows() { return {}; }
