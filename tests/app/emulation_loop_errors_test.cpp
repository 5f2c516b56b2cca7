#include "app/program/emulation_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/app/emulation_loop_fixture.h"

namespace {

// A program whose first instruction reads an address no device of the board claims.
std::vector<uint8_t> bus_error_program() {
    std::vector<uint8_t> image(0x1000, 0);
    const auto put_word = [&image](std::size_t offset, uint16_t word) {
        image[offset] = static_cast<uint8_t>(word >> 8);
        image[offset + 1] = static_cast<uint8_t>(word);
    };
    put_word(0, 0x1002);  // initial SSP 0x10020000, the top of "main_ram"
    put_word(6, 0x0400);  // initial PC
    put_word(0x400, 0x4A79);  // tst.w (0xC0000000).l
    put_word(0x402, 0xC000);
    put_word(0x404, 0x0000);
    return image;
}

struct ErrorCase {
    const char* name;
    int system_index;
    bool bad_program;
    const char* text;  // the whole text, or its start when `text_is_prefix`
    bool text_is_prefix;
    bool board_built;
};

void PrintTo(const ErrorCase& error, std::ostream* out) { *out << error.name; }

const ErrorCase error_cases[] = {
    {"UnknownSystem", 6, false, "Unknown system (internal error)", false, false},
    // The tests write no set for Ridge Racer 2 (Japan-A).
    {"MissingRomSet", 1, false, "Can't open file : ", true, false},
    {"BusErrorInTheFirstFrame", 0, true, "Bus Error Exception", false, true},
};

class EmulationLoopErrorTest : public EmulationLoopTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(EmulationLoopErrorTest, IsShownInABoxOnceTheEmulatorIsGoneAndEndsTheProgram) {
    const ErrorCase& error = GetParam();
    if (error.bad_program) {
        SyntheticRomSet set = SyntheticRomSet::for_board(*rr1_board.roms);
        set.set_program_image(bus_error_program());
        write(set, false);
    }
    window().system_index = error.system_index;

    EXPECT_FALSE(run_emulation_loop(*frame, settings));
    ASSERT_EQ(script.boxes.size(), 1u);
    const ShownBox& box = script.boxes[0];
    if (error.text_is_prefix) {
        EXPECT_THAT(box.text, testing::StartsWith(error.text));
    } else {
        EXPECT_EQ(box.text, error.text);
    }
    EXPECT_EQ(box.caption, "error");
    EXPECT_FALSE(box.game_running);
    // A board that was built saves its EEPROM as the emulator goes, before the box.
    EXPECT_EQ(box.rr1_eeprom_saved, error.board_built);
    EXPECT_EQ(current_emulator, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Errors, EmulationLoopErrorTest, testing::ValuesIn(error_cases),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
