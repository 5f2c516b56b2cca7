/*
 * Runs a table of register masks through register_list_text in both bit orders and compares the
 * text exactly, down to the empty text of an empty mask.
 */
#include <gtest/gtest.h>

#include "disassembler/register_list_text.h"

namespace {

struct ListCase {
    uint16_t mask;
    // Reverses the bit order: bit 15 is then D0 and bit 0 is A7, so 0xF002 gives D0-D3 and A6.
    bool predecrement;
    const char* text;
};

TEST(RegisterListTest, RunsOfEachKindInBothBitOrders) {
    const ListCase cases[] = {
        {0xF002, true, "D0-D3/A6"},
        {0x5000, false, "A4/A6"},
        {0x0005, false, "D0/D2"},
        {0xFFFF, false, "D0-D7/A0-A7"},
        {0xFFFF, true, "D0-D7/A0-A7"},
        {0x0180, false, "D7/A0"},  // a run never crosses from data to address registers
        {0x0180, true, "D7/A0"},
        {0x8001, false, "D0/A7"},
        {0x8001, true, "D0/A7"},
        {0x0001, true, "A7"},
        {0x00FE, false, "D1-D7"},
        {0x0000, false, ""},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mask << (c.predecrement ? " predecrement" : ""));
        EXPECT_EQ(register_list_text(c.mask, c.predecrement), c.text);
    }
}

}  // namespace
