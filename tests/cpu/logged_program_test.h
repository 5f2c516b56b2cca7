#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/cpu_core.h"
#include "tests/cpu/access_log_device.h"
#include "tests/support/cpu_test_machine.h"

// Logged memory at the top of the address space, so (xxx).W addresses from 0xFFFF8000 reach it too.
namespace logged_program {

constexpr uint32_t memory_base = 0xFFFF0000;
constexpr uint32_t memory_size = 0x10000;

enum : uint32_t { CCR_X = 0x10, CCR_N = 8, CCR_Z = 4, CCR_V = 2, CCR_C = 1 };

using Access = AccessLogDevice::Access;
constexpr auto read_of = AccessLogDevice::read_of;
constexpr auto write_of = AccessLogDevice::write_of;

}  // namespace logged_program

// One assembled program (tests/fixtures/m68k/<program>.s) on the CPU test machine, with the logged
// memory above; each test runs single instructions at the program's labels.
class LoggedProgramTest : public testing::Test {
protected:
    explicit LoggedProgramTest(std::string program_name)
        : program(std::move(program_name)),
          machine(CpuTestMachine::fixture(program)),
          memory(AccessLogDevice::install(machine.bus, logged_program::memory_base, logged_program::memory_size)) {}

    uint32_t at(const std::string& label) const { return CpuTestMachine::label(program, label); }

    // Runs the one instruction at `label`; returns the cycles it cost.
    int step(const std::string& label) {
        cpu_state.pc = at(label);
        return machine.run(1);
    }

    static uint32_t ccr() { return CpuCore::get_sr() & 0x1F; }

    // Puts every value the expected accesses read into memory, without logging it.
    void preload(const std::vector<logged_program::Access>& accesses) {
        for (const logged_program::Access& access : accesses)
            if (!access.write) memory.poke(access.address, access.value, access.size);
    }

    const std::string program;
    CpuTestMachine machine;
    AccessLogDevice& memory;
};
