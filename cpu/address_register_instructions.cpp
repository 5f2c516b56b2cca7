#include "cpu/instruction_families.h"

std::span<const OpcodeTableEntry> address_register_rows() { return {}; }
