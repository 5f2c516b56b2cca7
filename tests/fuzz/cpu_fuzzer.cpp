// libFuzzer entry: each input is one case of the CPU fuzz harness (shorter inputs read as padded
// with zeros). A host exception other than the bus error, a sanitizer report or a crash is a find.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "tests/cpu/cpu_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CpuFuzzHarness harness;
    try {
        harness.run_case({data, size});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "host exception out of the CPU: %s\n", error.what());
        std::abort();
    }
    return 0;
}
