#include "cpu/instruction_families.h"

std::span<const OpcodeTableEntry> system_control_rows() { return {}; }
