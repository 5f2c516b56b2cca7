#include "cpu/instruction_families.h"

std::span<const OpcodeTableEntry> program_flow_rows() { return {}; }
