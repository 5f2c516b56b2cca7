#include <benchmark/benchmark.h>

#include "tests/support/cpu_test_machine.h"

namespace {

constexpr const char* program = "benchmark_loop";

// The loop's average cost per instruction, found by stepping it one instruction per slice.
double cycles_per_instruction() {
    CpuTestMachine machine(CpuTestMachine::fixture(program));
    constexpr int steps = 100000;
    int64_t cycles = 0;
    for (int i = 0; i < steps; ++i) cycles += CpuCore::execute(1);
    return static_cast<double>(cycles) / steps;
}

// Runs the loop in the slices of a board's frame (1/60 s of a 25 MHz CPU).
void BM_interpreter_loop(benchmark::State& state) {
    const double per_instruction = cycles_per_instruction();
    CpuTestMachine machine(CpuTestMachine::fixture(program));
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
}

}  // namespace

BENCHMARK(BM_interpreter_loop)->Unit(benchmark::kMillisecond);
