#include <gtest/gtest.h>

#include "bus/emulation_error.h"
#include "cpu/cpu_core.h"
#include "tests/support/cpu_test_machine.h"

// Cases the CPU fuzz harness found, kept as ordinary tests.
namespace {

class FuzzRegression : public testing::Test {
protected:
    FuzzRegression() : machine(CpuTestMachine::fixture("reset_and_loop")) {}
    CpuTestMachine machine;
};

// SUB.L #imm,Dn whose immediate long starts at the odd address 0xFFFFFFFF: the fetch must not take
// that for a word index inside the fetch image, but go to the bus, which has nothing there.
TEST_F(FuzzRegression, LongFetchAtTheLastOddAddressGoesToTheBus) {
    cpu_state.pc = 0xFFFFFFFF;
    EXPECT_THROW(CpuCore::fetch_long(), EmulationError);
    EXPECT_EQ(cpu_state.pc, 3u);
    cpu_state.pc = 0xFFFFFFFD;
    EXPECT_THROW(CpuCore::fetch_long(), EmulationError);
}

}  // namespace
