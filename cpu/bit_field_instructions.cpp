#include "cpu/instruction_families.h"

std::span<const OpcodeTableEntry> bit_field_rows() { return {}; }
