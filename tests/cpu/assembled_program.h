#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cpu/cpu_core.h"
#include "tests/cpu/access_log_device.h"
#include "tests/support/cpu_test_machine.h"

// A register and its value: 0-7 are D0-D7, 8-15 A0-A7.
struct RegisterValue {
    int reg;
    uint32_t value;
};

namespace ccr_bits {
enum : uint32_t { CCR_X = 0x10, CCR_N = 8, CCR_Z = 4, CCR_V = 2, CCR_C = 1 };
}

// One instruction at a label: registers and flags before and after, the exact memory accesses
// (reads are preloaded with their values) and the cycles.
struct InstructionCase {
    const char* label;
    std::vector<RegisterValue> before;
    std::vector<AccessLogDevice::Access> accesses;
    std::vector<RegisterValue> after;
    uint32_t ccr_before, ccr_after;
    int cycles;
};

// One assembled test program on a test machine, plus 64 KB of logged RAM at the top of the
// address space, where the sign-extended absolute short addresses 0x8000-0xFFFF land too.
class AssembledProgram {
public:
    static constexpr uint32_t memory_base = 0xFFFF0000;
    static constexpr uint32_t memory_size = 0x10000;

    explicit AssembledProgram(std::string program_name)
        : name(std::move(program_name)),
          machine(CpuTestMachine::fixture(name)),
          memory(AccessLogDevice::install(machine.bus, memory_base, memory_size)) {}

    uint32_t label(const std::string& label_name) const { return CpuTestMachine::label(name, label_name); }

    // Runs the one instruction at a label and returns the cycles it cost.
    int step(const std::string& label_name) {
        cpu_state.pc = label(label_name);
        return machine.run(1);
    }

    // Watches an address range the way a board hook does.
    void watch(uint32_t first, uint32_t last, uint32_t access) {
        HookRecord record;
        record.first = first;
        record.last = last;
        record.access = access;
        machine.context.add_hook(record);
    }

    static uint32_t ccr() { return CpuCore::get_sr() & 0x1F; }

    static void set_registers(const std::vector<RegisterValue>& values) {
        for (const RegisterValue& r : values) cpu_state.registers[r.reg] = r.value;
    }

    void check(const InstructionCase& c) {
        SCOPED_TRACE(c.label);
        set_registers(c.before);
        for (const AccessLogDevice::Access& access : c.accesses)
            if (!access.write) memory.poke(access.address, access.value, access.size);
        memory.log.clear();
        CpuCore::set_ccr(c.ccr_before);
        EXPECT_EQ(step(c.label), c.cycles);
        EXPECT_EQ(memory.log, c.accesses);
        for (const RegisterValue& r : c.after) EXPECT_EQ(cpu_state.registers[r.reg], r.value) << "register " << r.reg;
        EXPECT_EQ(ccr(), c.ccr_after);
    }

    std::string name;
    CpuTestMachine machine;
    AccessLogDevice& memory;
};
