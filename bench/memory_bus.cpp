/*
 * Measures a 32-bit write and read through the memory bus, depending on how many devices share the
 * page of the address. The three benchmarks run the same loop on one bus and differ only in the
 * base address.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "bus/memory_bus.h"

namespace {

std::unique_ptr<MemoryDevice> ram(const char* name, uint32_t base, uint32_t length) {
    auto device = std::make_unique<MemoryDevice>(name);
    device->allocate(length);
    device->base = base;
    return device;
}

// The page from 0x90000000 holds these eight devices on every board.
MemoryBus& bus() {
    // Built on the first call and shared by all three benchmarks, so its setup is not part of the
    // timed loop.
    static MemoryBus instance = [] {
        MemoryBus b;
        b.add_device(ram("main_ram", 0x10000000, 0x20000));
        struct Range { const char* name; uint32_t base, length; };
        // The order matters: the positions named in the benchmarks below, second and seventh, are
        // places in this list.
        constexpr Range page_0x90000000[] = {
            {"LED", 0x90000000, 1},          {"polygon_fog_table", 0x90010000, 0x8000},
            {"polygon_register", 0x90020000, 0x8000}, {"palette", 0x90028000, 0x18000},
            {"dev_90040000", 0x90040000, 0x20000},    {"pcg", 0x90080000, 0x1E000},
            {"bg", 0x9009E000, 0x2000},      {"bgreg", 0x900A0000, 0x10},
        };
        for (const Range& r : page_0x90000000) b.add_device(ram(r.name, r.base, r.length));
        // Comes after the last `add_device`, so that the table covers every device.
        b.build_page_table();
        return b;
    }();
    return instance;
}

void read_and_write(benchmark::State& state, uint32_t base) {
    MemoryBus& b = bus();
    uint32_t offset = 0;
    for (auto _ : state) {
        b.write(base + offset, offset, 4);
        benchmark::DoNotOptimize(b.read(base + offset, 4));
        // Steps by one word and wraps after 0x2000 bytes: 0x1FFC + 4 is 0x2000, which the mask
        // turns into 0. That is exactly the length of "bg", the smallest device measured, so no
        // access runs on into "bgreg" behind it.
        offset = (offset + 4) & 0x1FFC;
    }
    // Each pass counts as two items, the write and the read.
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_one_device_page(benchmark::State& state) { read_and_write(state, 0x10000000); }
// "polygon_fog_table" is found by the second test, "bg" by the seventh.
void BM_eight_device_page_second(benchmark::State& state) { read_and_write(state, 0x90010000); }
void BM_eight_device_page_seventh(benchmark::State& state) { read_and_write(state, 0x9009E000); }

}  // namespace

BENCHMARK(BM_one_device_page);
BENCHMARK(BM_eight_device_page_second);
BENCHMARK(BM_eight_device_page_seventh);
