/*
 * Checks the operand text format_ea produces and, just as closely, how many extension bytes it
 * consumes. Each case builds a new reader and context at address 0, because formatting moves
 * current_address forward and a reused context would start the next case in the wrong place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "disassembler/decode_context.h"
#include "disassembler/effective_address_text.h"
#include "disassembler/processor_bits.h"
#include "tests/disassembler/image_reader.h"

namespace {

// An opcode at 0 (whose value does not matter to the formatter) and extension words after it.
std::vector<uint8_t> image_of(std::initializer_list<uint16_t> words) {
    // The high byte goes first, as on the m68k: 0x4E71 becomes 4E, 71.
    std::vector<uint8_t> bytes;
    for (const uint16_t word : words) {
        bytes.push_back(static_cast<uint8_t>(word >> 8));
        bytes.push_back(static_cast<uint8_t>(word));
    }
    return bytes;
}

TEST(EffectiveAddressTextTest, FieldsThatNameNoModeReadNothing) {
    const std::vector<uint8_t> image = image_of({0x4E71, 0x1234, 0x5678});
    const struct {
        // The six-bit field is mode * 8 + register, so 61 to 63 are mode 7 with registers 5 to 7.
        // The address must stay at 2, just past the opcode.
        uint32_t field;
        const char* text;
    } cases[] = {{61, "INVALID 3d"}, {62, "INVALID 3e"}, {63, "INVALID 3f"}};
    for (const auto& c : cases) {
        for (const OperandSize size :
             {OperandSize::byte, OperandSize::word, OperandSize::longword, OperandSize::unsized}) {
            ImageReader reader(image);
            DecodeContext context(reader, 0, processor_68020);
            EXPECT_EQ(format_ea(context, c.field, size), c.text);
            EXPECT_EQ(context.current_address(), 2u);
        }
    }
}

TEST(EffectiveAddressTextTest, ImmediatesReadTheirSize) {
    const std::vector<uint8_t> image = image_of({0x4E71, 0xABCD, 0x1234});
    const struct {
        OperandSize size;
        const char* text;
        // A byte immediate still takes a whole extension word: from 0xABCD it prints the low byte,
        // cd, yet ends at 4. A longword takes two words and ends at 6.
        uint32_t end;
    } cases[] = {
        {OperandSize::byte, "#$cd", 4},
        {OperandSize::unsized, "#$cd", 4},
        {OperandSize::word, "#$abcd", 4},
        {OperandSize::longword, "#$abcd1234", 6},
    };
    for (const auto& c : cases) {
        ImageReader reader(image);
        DecodeContext context(reader, 0, processor_68020);
        EXPECT_EQ(format_ea(context, 0x3C, c.size), c.text);
        EXPECT_EQ(context.current_address(), c.end);
    }
}

TEST(EffectiveAddressTextTest, EveryFieldOfEveryModeHasTextAndReadsAtMostItsExtension) {
    // Full-format index words with long displacements are the longest operands: 10 bytes.
    const std::vector<uint8_t> image = image_of({0x4E71, 0x0133, 0x1111, 0x1111, 0x2222, 0x2222});
    // The word 0x0133 selects a long base and a long outer displacement, so the indexed modes end
    // at 2 + 2 + 4 + 4 = 12, which is the bound checked below.
    for (uint32_t field = 0; field < 64; ++field) {
        ImageReader reader(image);
        DecodeContext context(reader, 0, processor_68020);
        EXPECT_FALSE(format_ea(context, field, OperandSize::longword).empty());
        EXPECT_LE(context.current_address(), 12u);
    }
}

}  // namespace
