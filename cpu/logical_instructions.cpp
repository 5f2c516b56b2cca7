#include "cpu/instruction_families.h"

std::span<const OpcodeTableEntry> logical_rows() { return {}; }
