#include <gtest/gtest.h>

#include <string>

#include "cpu/cpu_state.h"
#include "disassembler/disassembler.h"
#include "disassembler/processor_bits.h"
#include "tests/disassembler/image_reader.h"
#include "tests/support/cpu_test_machine.h"

namespace {

// One program that holds both the interpreter and the disassembler, as the debugging tools and
// these tests do: each builds its table from its own rows of instruction families, whatever
// names the two give their groups.
TEST(CpuAndDisassembler, EachDecodesWithItsOwnTable) {
    const std::vector<uint8_t> image = CpuTestMachine::fixture("reset_and_loop");
    const uint32_t done = CpuTestMachine::label("reset_and_loop", "done");
    CpuTestMachine machine(image);
    ImageReader reader(image);
    Disassembler disassembler(reader);

    EXPECT_TRUE(disassembler.disassemble(done, processor_68020).line.starts_with("bra"));
    machine.run(1);  // nop
    machine.run(1);  // nop
    EXPECT_EQ(cpu_state.pc, done);
    machine.run(1);  // bra.s to itself
    EXPECT_EQ(cpu_state.pc, done);
}

}  // namespace
