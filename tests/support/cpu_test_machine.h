#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bus/memory_bus.h"
#include "cpu/cpu_context.h"
#include "cpu/cpu_core.h"

// A minimal machine for CPU tests: a 2 MB read-only "prog_rom" at 0 holding a program image,
// 1 MB of "ram" at 0x10000000, and 1 MB of "low_ram" at 0x00F00000 that the 24-bit models reach.
// Programs start with their reset vectors (initial SP, initial PC).
class CpuTestMachine {
public:
    static constexpr uint32_t rom_size = 0x200000;
    static constexpr uint32_t ram_base = 0x10000000;
    static constexpr uint32_t ram_size = 0x100000;
    static constexpr uint32_t low_ram_base = 0x00F00000;
    static constexpr uint32_t low_ram_size = 0x100000;
    static constexpr uint32_t low_stack_top = low_ram_base + 0x10000;

    // The image of tests/fixtures/m68k/<name>.s, as the build assembled it.
    static std::vector<uint8_t> fixture(const std::string& name) {
        const std::string path = std::string(M68K_FIXTURE_DIR) + "/" + name + ".bin";
        std::ifstream file(path, std::ios::binary);
        if (!file) throw std::runtime_error("missing m68k fixture " + path);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // The address of a label of tests/fixtures/m68k/<name>.s.
    static uint32_t label(const std::string& name, const std::string& label_name) {
        const std::string path = std::string(M68K_FIXTURE_DIR) + "/" + name + ".sym";
        std::ifstream file(path);
        std::string address, type, symbol;
        while (file >> address >> type >> symbol)
            if (symbol == label_name) return static_cast<uint32_t>(std::stoul(address, nullptr, 16));
        throw std::runtime_error("no label " + label_name + " in " + path);
    }

    // Builds the bus, copies the image into the ROM and activates the context (68020, reset).
    explicit CpuTestMachine(const std::vector<uint8_t>& image) {
        auto rom = std::make_unique<MemoryDevice>("prog_rom");
        rom->allocate(rom_size);
        std::copy(image.begin(), image.begin() + std::min<size_t>(image.size(), rom_size), rom->data.get());
        rom->writable = 0;
        bus.add_device(std::move(rom));
        auto memory = std::make_unique<MemoryDevice>("ram");
        memory->allocate(ram_size);
        memory->base = ram_base;
        bus.add_device(std::move(memory));
        auto low_memory = std::make_unique<MemoryDevice>("low_ram");
        low_memory->allocate(low_ram_size);
        low_memory->base = low_ram_base;
        bus.add_device(std::move(low_memory));
        bus.build_page_table();
        context.bus = &bus;
        context.activate_and_reset();
    }

    // Switches to another model (1 = 68000, 2 = 68010, 3 = 68EC020, 4 = 68020) and resets again.
    // The 24-bit models cannot reach "ram", so their stack moves to `low_stack_top`.
    void select_model(int model) {
        CpuCore::set_cpu_model(model);
        CpuCore::reset();
        if (cpu_state.address_bus_mask != 0xFFFFFFFF) cpu_state.a(7) = low_stack_top;
    }

    MemoryDevice& ram() { return *bus.find_device("ram"); }
    uint32_t read(uint32_t address, int size) { return bus.read(address, size); }
    void write(uint32_t address, uint32_t value, int size) { bus.write(address, value, size); }

    // Runs instructions until `cycles` are used up (at least one); returns the cycles the slice charged.
    int run(int cycles) { return CpuCore::execute(cycles); }

    // Runs one instruction at a time until `pc` reaches `address` (a label of the program), at most `limit` steps.
    void run_until(uint32_t address, int limit = 100000) {
        for (int i = 0; i < limit && cpu_state.pc != address; ++i) CpuCore::execute(1);
        if (cpu_state.pc != address) throw std::runtime_error("program did not reach the expected address");
    }

    MemoryBus bus;
    CpuContext context;
};
