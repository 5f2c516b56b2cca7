#include "cpu/instruction_families.h"

std::span<const OpcodeTableEntry> shift_rotate_rows() { return {}; }
