#include "cpu/instruction_families.h"

std::span<const OpcodeTableEntry> compare_test_rows() { return {}; }
