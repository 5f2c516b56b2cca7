#include "cpu/instruction_families.h"

std::span<const OpcodeTableEntry> decimal_rows() { return {}; }
