#include "cpu/instruction_families.h"

std::span<const OpcodeTableEntry> multiply_divide_rows() { return {}; }
