#pragma once

#include <cstdint>
#include <memory>

#include "tests/support/cpu_test_machine.h"

// (xxx).W operands from 0x8000 up sign-extend to the top of the address space; this gives the
// test machine RAM there, so the short absolute forms can write.
inline constexpr uint32_t top_ram_base = 0xFFFF8000;

inline void add_top_ram(CpuTestMachine& machine) {
    auto ram = std::make_unique<MemoryDevice>("top_ram");
    ram->allocate(0x8000);
    ram->base = top_ram_base;
    machine.bus.add_device(std::move(ram));
    machine.bus.build_page_table();
}
