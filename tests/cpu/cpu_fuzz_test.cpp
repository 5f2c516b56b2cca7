#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <exception>
#include <iomanip>
#include <span>
#include <sstream>
#include <string>

#include "tests/cpu/cpu_fuzz_harness.h"

namespace {

// A million random cases in all, split into shards that CTest runs side by side.
constexpr int shard_count = 16;
constexpr int cases_per_shard = 1'000'000 / shard_count;

std::string hex_dump(std::span<const uint8_t> bytes) {
    std::ostringstream text;
    for (const uint8_t byte : bytes) text << std::hex << std::setw(2) << std::setfill('0') << int{byte};
    return text.str();
}

class CpuFuzz : public testing::TestWithParam<int> {};

// Any instruction stream, from any state: the CPU either finishes its slice or stops at a bus error,
// leaves its state fields in their domains, and touches no host memory outside its buffers.
TEST_P(CpuFuzz, RandomInstructionsEndInTheSliceOrABusError) {
    CpuFuzzHarness harness;
    uint64_t seed = 0x5EED0000u + static_cast<uint64_t>(GetParam());
    std::array<uint8_t, CpuFuzzHarness::case_size> bytes{};
    int failures = 0;
    int bus_errors = 0;
    for (int i = 0; i < cases_per_shard && failures < 5; ++i) {
        CpuFuzzHarness::random_case(seed, bytes);
        try {
            if (harness.run_case(bytes) == CpuFuzzHarness::Outcome::BusError) ++bus_errors;
        } catch (const std::exception& error) {
            ++failures;
            ADD_FAILURE() << "case " << i << ": " << error.what() << "\n  bytes " << hex_dump(bytes);
        }
    }
    // Cases that nearly all stopped at a bus error would reach little of the instruction set.
    EXPECT_LT(bus_errors, cases_per_shard * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(Shards, CpuFuzz, testing::Range(0, shard_count));

}  // namespace
