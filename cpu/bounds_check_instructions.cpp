#include "cpu/instruction_families.h"

std::span<const OpcodeTableEntry> bounds_check_rows() { return {}; }
