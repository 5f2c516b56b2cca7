#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cpu/cpu_core.h"
#include "cpu/cycle_tables.h"
#include "cpu/opcode_table.h"
#include "tests/support/cpu_test_machine.h"

// Table-driven tests of single instructions from an assembled fixture whose labels each mark one
// instruction: a case sets registers, memory and the condition codes, runs the instruction at its
// label as a slice of its own, and checks registers, memory, flags, cycles and that the program
// counter ends at the next label (so every extension word was consumed).
namespace InstructionCases {

// Register numbers as `CpuState::registers` holds them.
enum : int { D0, D1, D2, D3, D4, D5, D6, D7, A0, A1, A2, A3, A4, A5, A6, A7 };

// Condition code bits.
enum : uint32_t { CCR_C = 1, CCR_V = 2, CCR_Z = 4, CCR_N = 8, CCR_X = 0x10 };

constexpr uint32_t ram = CpuTestMachine::ram_base;
constexpr uint32_t stack_top = 0x10010000;

struct RegisterValue {
    int index;
    uint32_t value;
};

struct MemoryValue {
    uint32_t address;
    int size;
    uint32_t value;
};

struct Case {
    const char* label;
    std::vector<RegisterValue> registers;  // all others start at 0, A7 at `stack_top`
    uint32_t ccr;
    std::vector<RegisterValue> expected;
    uint32_t expected_ccr;
    int cycles;
    std::vector<MemoryValue> memory = {};
    std::vector<MemoryValue> expected_memory = {};
};

// A device that logs every access, with the condition codes at the moment of each write, and can
// answer reads with a value wider than the access, as the polygon device's data port does.
class ProbeDevice : public MemoryDevice {
public:
    static constexpr uint32_t base_address_at = 0x20000000;

    struct Access {
        bool write;
        uint32_t address;
        int size;
        uint32_t value;
        uint32_t ccr;
    };

    ProbeDevice() : MemoryDevice("probe") {
        allocate(0x100);
        base = base_address_at;
    }

    uint32_t read(uint32_t address, int size) override {
        const uint32_t value = reply ? *reply : MemoryDevice::read(address, size);
        log.push_back({false, address, size, value, CpuCore::get_sr() & 0x1F});
        return value;
    }

    void write(uint32_t address, uint32_t value, int size) override {
        log.push_back({true, address, size, value, CpuCore::get_sr() & 0x1F});
        MemoryDevice::write(address, value, size);
    }

    std::optional<uint32_t> reply;
    std::vector<Access> log;
};

// The built dispatch table sends a row's own opcode (its match, register fields 0) to the row's
// handler with the row's cycles: no other row of any family takes it over.
inline void expect_row_installed(const OpcodeTableEntry& entry) {
    SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << entry.match);
    EXPECT_TRUE(opcode_handlers[entry.match] == entry.handler);
    EXPECT_EQ(instruction_cycle_tables[CYCLES_68000][entry.match], entry.cycles_68000);
    EXPECT_EQ(instruction_cycle_tables[CYCLES_68010][entry.match], entry.cycles_68010);
    EXPECT_EQ(instruction_cycle_tables[CYCLES_68020][entry.match], entry.cycles_68020);
}

class InstructionTest : public testing::Test {
protected:
    explicit InstructionTest(const char* program_name)
        : program(program_name), machine(CpuTestMachine::fixture(program_name)) {
        std::ifstream file(std::string(M68K_FIXTURE_DIR) + "/" + program + ".sym");
        std::string address, type, symbol;
        while (file >> address >> type >> symbol) label_addresses.push_back(static_cast<uint32_t>(std::stoul(address, nullptr, 16)));
        std::sort(label_addresses.begin(), label_addresses.end());
    }

    uint32_t label(const std::string& name) const { return CpuTestMachine::label(program, name); }

    // Where the instruction at `address` ends: the next label of the program.
    uint32_t label_after(uint32_t address) const {
        const auto next = std::upper_bound(label_addresses.begin(), label_addresses.end(), address);
        return next == label_addresses.end() ? 0 : *next;
    }

    static void clear_registers() {
        cpu_state.registers.fill(0);
        cpu_state.a(7) = stack_top;
    }

    // Runs the instruction at `label_name` as a slice of its own; returns the cycles charged.
    int run_at(const std::string& label_name) {
        cpu_state.pc = label(label_name);
        return machine.run(1);
    }

    void run_case(const Case& c) {
        SCOPED_TRACE(c.label);
        clear_registers();
        for (const RegisterValue& r : c.registers) cpu_state.registers[r.index] = r.value;
        for (const MemoryValue& m : c.memory) machine.write(m.address, m.value, m.size);
        CpuCore::set_ccr(c.ccr);
        const uint32_t start = label(c.label);
        cpu_state.pc = start;
        EXPECT_EQ(machine.run(1), c.cycles);
        EXPECT_EQ(cpu_state.pc, label_after(start));
        for (const RegisterValue& r : c.expected)
            EXPECT_EQ(cpu_state.registers[r.index], r.value) << (r.index < A0 ? "D" : "A") << (r.index & 7);
        EXPECT_EQ(CpuCore::get_sr() & 0x1F, c.expected_ccr);
        for (const MemoryValue& m : c.expected_memory)
            EXPECT_EQ(machine.read(m.address, m.size), m.value) << std::hex << "at 0x" << m.address;
    }

    void run_cases(const std::vector<Case>& cases) {
        for (const Case& c : cases) run_case(c);
    }

    ProbeDevice& install_probe() {
        auto device = std::make_unique<ProbeDevice>();
        ProbeDevice& probe = *device;
        machine.bus.add_device(std::move(device));
        machine.bus.build_page_table();
        return probe;
    }

    const std::string program;
    CpuTestMachine machine;
    std::vector<uint32_t> label_addresses;
};

}  // namespace InstructionCases
