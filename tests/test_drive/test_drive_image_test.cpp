#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "disassembler/disassembler.h"
#include "disassembler/processor_bits.h"
#include "tests/disassembler/image_reader.h"
#include "tests/support/test_drive/test_drive_rom_set.h"
#include "tests/test_drive/test_drive_board_parameters.h"

namespace {

bool is_code(const TestDriveSymbol& symbol) { return symbol.type == 't' || symbol.type == 'T'; }

// The board has no FPU: the compiler is told so, and this makes sure of it. Every routine of the
// image, walked instruction by instruction over its length, is 68020 code without a line-F word
// (the coprocessor's instructions) and ends on an instruction boundary.
class TestDriveImage : public testing::TestWithParam<const TestDriveBoard*> {};

TEST_P(TestDriveImage, CodeIsPlain68020WithoutCoprocessorInstructions) {
    const std::vector<uint8_t> image = test_drive_program(*GetParam());
    const std::vector<TestDriveSymbol> symbols = test_drive_symbols(*GetParam());
    const auto code_end = std::ranges::find(symbols, std::string("__code_end"), &TestDriveSymbol::name);
    ASSERT_NE(code_end, symbols.end());
    ImageReader reader(image);
    Disassembler disassembler(reader);
    int instructions = 0;
    for (auto symbol = symbols.begin(); symbol != code_end; ++symbol) {
        if (!is_code(*symbol)) continue;
        EXPECT_GT(symbol->size, 0u) << symbol->name << " has no length";
        const uint32_t end = symbol->address + symbol->size;
        uint32_t address = symbol->address;
        while (address < end) {
            const uint32_t opcode = static_cast<uint32_t>(image.at(address)) << 8 | image.at(address + 1);
            const Disassembly instruction = disassembler.disassemble(address, processor_68020);
            const std::string where = symbol->name + "+" + std::to_string(address - symbol->address);
            EXPECT_NE(opcode & 0xF000, 0xF000u) << where << ": " << instruction.line;
            EXPECT_FALSE(instruction.line.starts_with("dc.w")) << where << ": " << instruction.line;
            address += instruction.length;
            ++instructions;
        }
        EXPECT_EQ(address, end) << symbol->name << " runs past its end";
    }
    EXPECT_GT(instructions, 100);
}

INSTANTIATE_TEST_SUITE_P(Boards, TestDriveImage, every_test_drive_board(), test_drive_board_name);

}  // namespace
