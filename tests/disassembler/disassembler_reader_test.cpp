/*
 * Instructions are written into the test machine's RAM and decoded through DisassemblerReader,
 * which puts real bus accesses behind the disassembler. The expected text shows that the right
 * words arrive, while the hook and exception cases show that these reads have the side effects of
 * bus reads.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bus/emulation_error.h"
#include "disassembler/disassembler.h"
#include "disassembler/disassembler_reader.h"
#include "disassembler/processor_bits.h"
#include "tests/support/cpu_test_machine.h"

namespace {

constexpr uint32_t code = CpuTestMachine::ram_base + 0x100;

class DisassemblerReaderTest : public ::testing::Test {
protected:
    // No test here runs the machine; what gets decoded is what put() writes to RAM, not this
    // image.
    DisassemblerReaderTest() : machine(std::vector<uint8_t>(0x10)) {}

    void put(uint32_t address, std::initializer_list<uint16_t> words) {
        for (const uint16_t word : words) {
            machine.write(address, word, 2);
            address += 2;
        }
    }

    // Clearing hit_hook and setting a nonzero cycle count lets a test tell that the disassembler's
    // own read caused the hit. Call it after put() and before disassemble().
    void watch(uint32_t address) {
        HookRecord record;
        record.first = record.last = address;
        record.access = ACCESS_READ;
        machine.context.add_hook(record);
        machine.context.hit_hook = nullptr;
        cycles_remaining = 100;
    }

    CpuTestMachine machine;
    DisassemblerReader reader;
    // Built from reader, so reader has to be declared before it.
    Disassembler disassembler{reader};
};

TEST_F(DisassemblerReaderTest, ReadsTheBoardsMemory) {
    put(code, {0x3028, 0x1234, 0x4E75});
    const Disassembly result = disassembler.disassemble(code, processor_68020);
    EXPECT_EQ(result.line, "move.w  ($1234,A0), D0");
    EXPECT_EQ(result.length, 4u);
    EXPECT_EQ(disassembler.disassemble(code + 4, processor_68020).line, "rts");
}

TEST_F(DisassemblerReaderTest, AnExtensionWordReadHitsAReadHook) {
    put(code, {0x3028, 0x1234});
    watch(code + 2);
    EXPECT_EQ(disassembler.disassemble(code, processor_68020).line, "move.w  ($1234,A0), D0");
    ASSERT_NE(machine.context.hit_hook, nullptr);
    EXPECT_EQ(machine.context.hit_hook->hit_address, code + 2);
    EXPECT_EQ(machine.context.hit_hook->hit_value, 0x1234u);
    EXPECT_EQ(cycles_remaining, 0);
}

// Two word reads would report code + 4 and 0x5678; the single long read starts at code + 2 and
// reports all four bytes.
TEST_F(DisassemblerReaderTest, ALongOperandIsOneLongRead) {
    put(code, {0x2039, 0x1234, 0x5678});
    watch(code + 4);  // the second half of the long: only a 4-byte access reaches it
    EXPECT_EQ(disassembler.disassemble(code, processor_68020).line, "move.l  $12345678.l, D0");
    ASSERT_NE(machine.context.hit_hook, nullptr);
    EXPECT_EQ(machine.context.hit_hook->hit_address, code + 2);
    EXPECT_EQ(machine.context.hit_hook->hit_value, 0x12345678u);
}

TEST_F(DisassemblerReaderTest, ReadsTheExactAddressWhateverTheModelsAddressBus) {
    put(code, {0x4E72, 0x2700});
    machine.select_model(1);  // the 68000 masks its own accesses to 24 bits
    EXPECT_EQ(disassembler.disassemble(code, processor_68000).line, "stop    #$2700");
}

// The opcode fills the last two bytes of RAM, so the immediate of stop would come from ram_base +
// ram_size.
TEST_F(DisassemblerReaderTest, AnUnmappedExtensionWordIsABusError) {
    constexpr uint32_t last_word = CpuTestMachine::ram_base + CpuTestMachine::ram_size - 2;
    put(last_word, {0x4E72});
    EXPECT_THROW(disassembler.disassemble(last_word, processor_68020), EmulationError);
}

}  // namespace
