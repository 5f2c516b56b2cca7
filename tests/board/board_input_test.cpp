/*
 * Checks that set_input() turns switch and analog values into the bytes and words of the board's
 * "io" buffer, and on the rv boards also into the serial words of "io2". The parameterised suites
 * build a board for each test, put known values straight into the device buffer, call set_input()
 * and compare the result, in places also through a bus read. The tables carry an expected value
 * for each of the two wirings, and the board's flag picks the one that applies.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "bus/emulation_error.h"
#include "bus/io2_device.h"
#include "tests/board/game_board_fixture.h"

namespace {

// Which of the two wirings a board has: rr1's (shared by the Ridge Racer 2 boards) or rv1's.
struct InputBoard {
    const GameBoardKind* kind;
    bool rave;
};

// Tests keep pointers into this array, so it must outlive them, and its order matters: the serial
// word suite picks its boards by index 3 to 5.
const InputBoard input_boards[] = {
    {&rr1_board, false}, {&rrs1a_board, false}, {&rrs1b_board, false},
    {&rv1a_board, true}, {&rv1b_board, true},   {&rv2_board, true},
};

std::string input_board_name(const ::testing::TestParamInfo<const InputBoard*>& info) {
    return info.param->kind->title;
}

constexpr uint32_t byte_a_offset = 0x30;
constexpr uint32_t byte_b_offset = 0x31;

// The masks are the bits that a press clears. A mask of 0x00 means the wiring has no such switch,
// so pressing it must leave byte B as it was.
struct SwitchCase {
    BoardInput type;
    uint32_t offset;
    uint8_t rr1_mask;
    uint8_t rv1_mask;
};

constexpr SwitchCase switch_cases[] = {
    {INPUT_TEST, byte_a_offset, 0x04, 0x04},        {INPUT_SERVICE, byte_a_offset, 0x08, 0x08},
    {INPUT_COIN1, byte_a_offset, 0x10, 0x10},       {INPUT_COIN2, byte_a_offset, 0x02, 0x02},
    {INPUT_VIEW_CHANGE, byte_b_offset, 0x00, 0x40}, {INPUT_SHIFT_DOWN, byte_b_offset, 0x01, 0x01},
    {INPUT_SHIFT_UP, byte_b_offset, 0x02, 0x02},    {INPUT_SHIFT_DOWN_2, byte_b_offset, 0x04, 0x04},
    {INPUT_SHIFT_UP_2, byte_b_offset, 0x08, 0x08},
};

// The handle moves 6.25 per step around its centre, cut toward zero: 1 gives 2400 + 6. The pedal
// words fit half of value + 256, rounded down, times 7.8125, again rounded down: at -1 that is
// 127, then 992, and 884 + 992 = 1876. So -255 still gives the same word as -256. The rv1 words
// lie a fixed 53, 561 or 695 higher for handle, gas and brake.
struct AnalogCase {
    BoardInput type;
    int value;
    int rr1_word;
    int rv1_word;
};

// Out-of-range values are held at the end stops.
constexpr AnalogCase analog_cases[] = {
    {INPUT_HANDLE, -256, 800, 853},    {INPUT_HANDLE, -1, 2394, 2447},      {INPUT_HANDLE, 0, 2400, 2453},
    {INPUT_HANDLE, 1, 2406, 2459},     {INPUT_HANDLE, 256, 4000, 4053},     {INPUT_HANDLE, 257, 4000, 4053},
    {INPUT_HANDLE, INT_MIN, 800, 853}, {INPUT_HANDLE, INT_MAX, 4000, 4053}, {INPUT_GAS, -256, 884, 1445},
    {INPUT_GAS, -255, 884, 1445},      {INPUT_GAS, -254, 891, 1452},        {INPUT_GAS, -1, 1876, 2437},
    {INPUT_GAS, 0, 1884, 2445},        {INPUT_GAS, 256, 2884, 3445},        {INPUT_GAS, 1000, 2884, 3445},
    {INPUT_GAS, INT_MIN, 884, 1445},   {INPUT_BRAKE, -256, 809, 1504},      {INPUT_BRAKE, 0, 1809, 2504},
    {INPUT_BRAKE, 255, 2801, 3496},    {INPUT_BRAKE, 256, 2809, 3504},      {INPUT_BRAKE, INT_MAX, 2809, 3504},
};

constexpr uint32_t analog_offset(BoardInput type) {
    return type == INPUT_HANDLE ? 0x32 : type == INPUT_GAS ? 0x34 : 0x36;
}

// What every read of "io" makes of byte A: bit 0 clear, bit 5 set.
constexpr uint8_t forced_byte_a(uint8_t byte) { return static_cast<uint8_t>((byte & 0xFE) | 0x20); }

class BoardInputTest : public ::testing::TestWithParam<const InputBoard*>, protected GameBoardFixture {
protected:
    // io is a reference into the built board, so board must be declared, and thus initialised,
    // first.
    BoardInputTest() : board(build(*GetParam()->kind)), io(*board->bus.find_device("io")) {}

    // The buffer itself: a read through the bus would force byte A's status bits on its own.
    uint8_t raw(uint32_t offset) const { return io.data[offset]; }
    int raw_word(uint32_t offset) const { return io.data[offset] << 8 | io.data[offset + 1]; }
    void set_raw_bytes(uint8_t a, uint8_t b) {
        io.data[byte_a_offset] = a;
        io.data[byte_b_offset] = b;
    }
    uint8_t mask(const SwitchCase& c) const { return GetParam()->rave ? c.rv1_mask : c.rr1_mask; }
    int word(const AnalogCase& c) const { return GetParam()->rave ? c.rv1_word : c.rr1_word; }

    std::unique_ptr<Board> board;
    MemoryDevice& io;
};

TEST_P(BoardInputTest, EachSwitchDrivesOnlyItsOwnBitActiveLow) {
    struct Start {
        uint8_t a;
        uint8_t b;
    };
    // All released, and all bits clear with byte A's status bits the wrong way round.
    for (const Start start : {Start{0xFF, 0xFF}, Start{0x01, 0x00}}) {
        for (const SwitchCase& c : switch_cases) {
            // Anything but zero counts as pressed, negative values too.
            for (const int pressed : {1, 2, -1}) {
                SCOPED_TRACE(std::to_string(c.type) + " pressed as " + std::to_string(pressed) + " from " +
                             std::to_string(start.a) + "/" + std::to_string(start.b));
                // Even a switch in byte B causes byte A to be written back with its status bits
                // forced: 0xFF becomes 0xFE and 0x01 becomes 0x20.
                const uint8_t a = forced_byte_a(start.a);
                const uint8_t m = mask(c);
                const bool in_a = c.offset == byte_a_offset;
                set_raw_bytes(start.a, start.b);

                board->set_input(c.type, pressed);
                EXPECT_EQ(raw(byte_a_offset), in_a ? a & ~m : a);
                EXPECT_EQ(raw(byte_b_offset), in_a ? start.b : start.b & ~m);

                board->set_input(c.type, 0);
                EXPECT_EQ(raw(byte_a_offset), in_a ? a | m : a);
                EXPECT_EQ(raw(byte_b_offset), in_a ? start.b : start.b | m);

                // No switch touches the analog words.
                EXPECT_EQ(raw_word(0x32), 2400);
                // These are the words the board starts with under either wiring, not what
                // set_input() would write: a handle at 0 gives 2453 on the rv boards, not 2400.
                EXPECT_EQ(raw_word(0x34), 884);
                EXPECT_EQ(raw_word(0x36), 809);
            }
        }
    }
}

TEST_P(BoardInputTest, PressedSwitchesStayPressedWhileOthersChange) {
    set_raw_bytes(0xFF, 0xFF);
    board->set_input(INPUT_COIN1, 1);
    board->set_input(INPUT_TEST, 1);
    board->set_input(INPUT_SHIFT_UP, 1);
    board->set_input(INPUT_COIN1, 0);
    EXPECT_EQ(raw(byte_a_offset), 0xFE & ~0x04);
    EXPECT_EQ(raw(byte_b_offset), 0xFF & ~0x02);
    // As the game sees them.
    EXPECT_EQ(board->bus.read(0x60004030, 2), 0xFAFDu);
}

TEST_P(BoardInputTest, AnalogInputsWriteTheirWordAndTheSwitchBytesBack) {
    for (const AnalogCase& c : analog_cases) {
        SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.value));
        set_raw_bytes(0x01, 0x5A);
        // Earlier cases leave their words behind, so the two untouched words are compared with a
        // snapshot and not with the start values.
        const int other_words[] = {raw_word(0x32), raw_word(0x34), raw_word(0x36)};

        board->set_input(c.type, c.value);
        EXPECT_EQ(raw_word(analog_offset(c.type)), word(c));
        EXPECT_EQ(board->bus.read(0x60004000 + analog_offset(c.type), 2), static_cast<uint32_t>(word(c)));
        for (int i = 0; i < 3; ++i) {
            const uint32_t offset = 0x32 + 2 * static_cast<uint32_t>(i);
            if (offset == analog_offset(c.type)) continue;
            EXPECT_EQ(raw_word(offset), other_words[i]) << offset;
        }
        EXPECT_EQ(raw(byte_a_offset), 0x20);
        EXPECT_EQ(raw(byte_b_offset), 0x5A);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, BoardInputTest, ::testing::ValuesIn([] {
                             std::vector<const InputBoard*> boards;
                             for (const InputBoard& b : input_boards) boards.push_back(&b);
                             return boards;
                         }()),
                         input_board_name);

// The Rave Racer boards' "io2" serial words.
class SerialWordTest : public BoardInputTest {
protected:
    Io2Device& io2() const { return static_cast<Io2Device&>(*board->bus.find_device("io2")); }

    // What the game reads: a latch write, then one bit per read, least significant first.
    uint32_t shifted_in(uint32_t port) const {
        board->bus.write(port, 0, 2);
        uint32_t word = 0;
        for (int bit = 0; bit < 12; ++bit) word |= (board->bus.read(port, 2) & 1) << bit;
        return word;
    }
};

// Bit 0 is the gas and bit 1 the brake, both clear while pressed; the gas counts as pressed at 128
// but not at 127. Bits 6 and 7 follow SHIFT_DOWN and SHIFT_UP in byte B. The first step gives
// 0xFFD because a gas input leaves the brake's bit at its starting 0, and the second step sets it.
// The second shift pair, coin, test, view change and handle leave the word alone.
TEST_P(SerialWordTest, FollowThePedalsAndTheShiftBits) {
    struct Step {
        BoardInput type;
        int value;
        uint32_t word_a;
    };
    // From byte B = 0xFF and word A = 0: each step's word A.
    constexpr Step steps[] = {
        {INPUT_GAS, -256, 0xFFD},       {INPUT_BRAKE, -256, 0xFFF},    {INPUT_COIN1, 1, 0xFFF},
        {INPUT_GAS, 127, 0xFFF},        {INPUT_GAS, 128, 0xFFE},       {INPUT_BRAKE, 255, 0xFFC},
        {INPUT_TEST, 0, 0xFFC},         {INPUT_SHIFT_DOWN, 1, 0xFBC},  {INPUT_SHIFT_UP, 1, 0xF3C},
        {INPUT_SHIFT_DOWN_2, 1, 0xF3C}, {INPUT_SHIFT_UP_2, 1, 0xF3C},  {INPUT_SHIFT_DOWN, 0, 0xF7C},
        {INPUT_SHIFT_UP, 0, 0xFFC},     {INPUT_GAS, -1, 0xFFD},        {INPUT_BRAKE, INT_MAX, 0xFFD},
        {INPUT_BRAKE, INT_MIN, 0xFFF},  {INPUT_VIEW_CHANGE, 1, 0xFFF}, {INPUT_HANDLE, 256, 0xFFF},
    };
    set_raw_bytes(0xFF, 0xFF);
    io2().serial_word_a = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.type) + " at " + std::to_string(step.value));
        board->set_input(step.type, step.value);
        EXPECT_EQ(io2().serial_word_a, step.word_a);
        EXPECT_EQ(io2().serial_word_b, 0xFFFu);
    }
}

TEST_P(SerialWordTest, TheGameShiftsThemInThroughIo2) {
    // Byte B's clear bit 0 is a pressed SHIFT_DOWN put there without set_input(), so the gas call
    // has to pick it up from the buffer: 0xFFF without bits 6 and 0 is 0xFBE.
    set_raw_bytes(0xFF, 0xFE);
    io2().serial_word_a = 0x3;
    board->set_input(INPUT_GAS, 200);
    EXPECT_EQ(shifted_in(0x50000008), 0xFBEu);
    EXPECT_EQ(shifted_in(0x5000000A), 0xFFFu);
}

INSTANTIATE_TEST_SUITE_P(RaveRacerBoards, SerialWordTest,
                         ::testing::Values(&input_boards[3], &input_boards[4], &input_boards[5]), input_board_name);

TEST(BoardInputUnbuiltTest, AnInputBeforeSetUpIsABusError) {
    for (const InputBoard& b : input_boards) {
        SCOPED_TRACE(b.kind->title);
        // make() alone, without the fixture's build(), gives a board whose set-up has not run.
        const auto board = b.kind->make();
        EXPECT_THROW(board->set_input(INPUT_COIN1, 1), EmulationError);
    }
}

}  // namespace
