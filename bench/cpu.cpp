#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "bus/io_device.h"
#include "bus/memory_bus.h"
#include "bus/null_device.h"
#include "bus/palette_device.h"
#include "cpu/cpu_context.h"
#include "cpu/cpu_core.h"
#include "tests/support/cpu_test_machine.h"

namespace {

// A bus laid out like a board's: the program ROM, RAM, the eight devices of the 0x90000000 page,
// and the seven hook records of a board (five interrupt hooks and the slice end in the program
// ROM's page, the frame-done write hook on the polygon device), none of which the loop touches.
class BoardLikeMachine {
public:
    explicit BoardLikeMachine(const std::vector<uint8_t>& image) {
        auto rom = std::make_unique<MemoryDevice>("prog_rom");
        rom->allocate(0x200000);
        std::copy(image.begin(), image.begin() + std::min<size_t>(image.size(), 0x200000), rom->data.get());
        rom->writable = 0;
        bus.add_device(std::move(rom));
        struct Range {
            const char* name;
            uint32_t base, length;
        };
        constexpr Range memory[] = {
            {"main_ram", 0x10000000, 0x20000},        {"dev_18000000", 0x18000000, 0x20000},
            {"dev_20000000", 0x20000000, 0x10},       {"dev_20020000", 0x20020000, 0x10},
            {"dev_40000000", 0x40000000, 0x20},       {"dev_48000000", 0x48000000, 0x40},
            {"dev_50000002", 0x50000002, 0xFFE},      {"EEPROM", 0x58000000, 0x2000},
            {"sound", 0x60005000, 0x7000},            {"polygon", 0x70000000, 0x20000},
            {"LED", 0x90000000, 1},                   {"polygon_fog_table", 0x90010000, 0x8000},
            {"polygon_register", 0x90020000, 0x8000}, {"dev_90040000", 0x90040000, 0x20000},
            {"pcg", 0x90080000, 0x1E000},             {"bg", 0x9009E000, 0x2000},
            {"bgreg", 0x900A0000, 0x10},
        };
        for (const Range& r : memory) add(std::make_unique<MemoryDevice>(r.name), r.base, r.length);
        add(std::make_unique<NullDevice>("dev_20010000"), 0x20010000, 0x4000);
        add(std::make_unique<MemoryDevice>("dip_switch"), 0x50000000, 2);
        add(std::make_unique<IoDevice>("io"), 0x60004000, 0x1000);
        add(std::make_unique<PaletteDevice>("palette"), 0x90028000, 0x18000);
        bus.build_page_table();

        constexpr uint32_t interrupt_hooks[] = {0x18C16, 0x18C3E, 0x1FA64, 0x1FAF2, 0x9D2E};
        for (uint32_t address : interrupt_hooks) context.add_hook({address, address, 7, 1, HOOK_RAISE_INTERRUPT});
        context.add_hook({0x558, 0x558, 7, 1, HOOK_END_SLICE});
        context.add_hook({0x70000007, 0x70000007, ACCESS_WRITE, 1, HOOK_FRAME_DONE});
        context.bus = &bus;
        context.activate_and_reset();
    }

    MemoryBus bus;
    CpuContext context;

private:
    void add(std::unique_ptr<MemoryDevice> device, uint32_t base, uint32_t length) {
        device->allocate(length);
        device->base = base;
        bus.add_device(std::move(device));
    }
};

// A program's average cost per instruction, found by stepping it one instruction per slice.
double cycles_per_instruction(const char* name) {
    BoardLikeMachine machine(CpuTestMachine::fixture(name));
    constexpr int steps = 200000;
    int64_t cycles = 0;
    for (int i = 0; i < steps; ++i) cycles += CpuCore::execute(1);
    return static_cast<double>(cycles) / steps;
}

// Runs a program in the slices of a board's frame (1/60 s of a 25 MHz CPU).
void run_frames(benchmark::State& state, const char* name) {
    const double per_instruction = cycles_per_instruction(name);
    BoardLikeMachine machine(CpuTestMachine::fixture(name));
    constexpr int frame_cycles = 25'000'000 / 60;
    int64_t cycles = 0;
    for (auto _ : state) {
        int left = frame_cycles;
        while (left > 0) left -= CpuCore::execute(left);
        cycles += frame_cycles - left;
    }
    const double emulated = static_cast<double>(cycles);
    state.counters["emulated_MHz"] = benchmark::Counter(emulated / 1e6, benchmark::Counter::kIsRate);
    state.counters["instructions_per_second"] = benchmark::Counter(emulated / per_instruction, benchmark::Counter::kIsRate);
    state.counters["cycles_per_instruction"] = per_instruction;
}

void BM_interpreter_loop(benchmark::State& state) { run_frames(state, "benchmark_loop"); }

// Byte and word results in data registers, each read whole soon after.
void BM_narrow_register_results(benchmark::State& state) { run_frames(state, "benchmark_narrow_results"); }

}  // namespace

BENCHMARK(BM_interpreter_loop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_narrow_register_results)->Unit(benchmark::kMillisecond);
