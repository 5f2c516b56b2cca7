#include "cpu/instruction_families.h"

std::span<const OpcodeTableEntry> add_subtract_rows() { return {}; }
