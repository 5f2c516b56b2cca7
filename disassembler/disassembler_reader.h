#pragma once

#include <cstdint>

#include "cpu/cpu_core.h"
#include "disassembler/word_reader.h"

// The disassembler's view of the running board: the active context's debug reads, on the exact
// address given and passed to the hook test, so a read hook fires for the disassembler as it
// would for the program. A context must be active.
class DisassemblerReader final : public WordReader {
public:
    uint16_t read_word(uint32_t address) override { return static_cast<uint16_t>(CpuCore::debug_read_word(address)); }
    uint32_t read_long(uint32_t address) override { return CpuCore::debug_read_long(address); }
};
