/*
 * Checks PanEnvelope, which follows a byte table in the sound data ROM and moves a pan level once
 * per tick. The first table byte decides whether a note restarts the envelope, the second is the
 * signed initial pan, and code bytes follow, some with a parameter. init reads the header, step
 * carries on from current, and current becomes empty once the table has ended. level and target
 * hold the pan times 256.
 */
#include <gtest/gtest.h>

#include "test_data_rom.h"
#include "sound/pan_envelope.h"

namespace {

constexpr uint32_t table = 0x14000;

TEST(PanEnvelope, MovesTowardThePanAtTheTempoScaledRate) {
    TestDataRom data;
    data.put(table, {0, 0, 0x08, 64, 0x80});
    const SoundDataRom rom = data.rom();
    struct Case {
        float rate_factor;
        int rate;
    };
    // The rate is the table's 8 x 4 x the factor, cut to a whole number: 0.7 gives 22.4, so 22.
    for (const Case c : {Case{1.0f, 32}, Case{2.0f, 64}, Case{0.7f, 22}}) {
        SCOPED_TRACE(c.rate);
        PanEnvelope pan;
        pan.init(rom, table);
        EXPECT_EQ(pan.level, 0);
        pan.step(rom, c.rate_factor);
        EXPECT_EQ(pan.rate, c.rate);
        EXPECT_EQ(pan.level, c.rate);
        pan.step(rom, c.rate_factor);
        EXPECT_EQ(pan.level, 2 * c.rate);
        // Even at 22 per tick, 64 x 256 = 16384 is reached within 745 ticks. The last move is cut
        // short to land on it.
        for (int i = 0; i < 2000; ++i) pan.step(rom, c.rate_factor);
        EXPECT_EQ(pan.level, 64 * 256);
        EXPECT_EQ(pan.pan(), 64);
        EXPECT_FALSE(pan.current);
    }
}

TEST(PanEnvelope, AJumpMovesTheLevelButNotTheTarget) {
    TestDataRom data;
    // Start at -16, jump to 32.
    data.put(table, {0, 0xF0, 0x00, 32});
    const SoundDataRom rom = data.rom();
    PanEnvelope pan;
    pan.init(rom, table);
    EXPECT_EQ(pan.pan(), -16);
    pan.step(rom, 1.0f);
    EXPECT_EQ(pan.level, 32 * 256);
    EXPECT_EQ(pan.target, -16 * 256);
    // Past the two header bytes and the jump's two: the jump ended the tick before the next code
    // was taken.
    EXPECT_EQ(*pan.current, table + 4);
}

TEST(PanEnvelope, SkipAndJumpCodesAndANegativeRate) {
    TestDataRom data;
    // Initial pan 16; a skipped byte; jump to 16 (no move); then toward -1 at -8 x 4 per tick.
    data.put(table, {0, 16, 0x81, 0x00, 16, 0xF8, 0xFF, 0x80, 0});
    const SoundDataRom rom = data.rom();
    PanEnvelope pan;
    pan.init(rom, table);
    pan.step(rom, 1.0f);
    EXPECT_EQ(pan.rate, -32);
    EXPECT_EQ(pan.target, -256);
    // All of that happened in one tick: neither the skipped byte nor a jump without a move ends
    // it.
    EXPECT_EQ(pan.level, 16 * 256 - 32);
    for (int i = 0; i < 200; ++i) pan.step(rom, 1.0f);
    EXPECT_EQ(pan.level, -256);
    EXPECT_EQ(pan.pan(), -1);
    EXPECT_FALSE(pan.current);
}

TEST(PanEnvelope, RestartsFromTheBeginning) {
    TestDataRom data;
    data.put(table, {0, 0, 0x7F, 2, 0x82, 0});
    const SoundDataRom rom = data.rom();
    PanEnvelope pan;
    pan.init(rom, table);
    pan.step(rom, 1.0f);
    EXPECT_EQ(pan.level, 508);
    pan.step(rom, 1.0f);
    // Only 4 were left to go, so the move of 508 is cut to that.
    EXPECT_EQ(pan.level, 512);
    // At the target: the restart code jumps the level back to 0 and the move begins again.
    pan.step(rom, 1.0f);
    EXPECT_EQ(pan.level, 508);
}

TEST(PanEnvelope, NotesRetriggerOnlyWhenNotFreeRunning) {
    TestDataRom data;
    data.put(table, {0, 0, 0x7F, 2, 0x80});
    data.put(table + 0x10, {0xFF, 0, 0x7F, 2, 0x80});
    const SoundDataRom rom = data.rom();
    for (const uint32_t address : {table, table + 0x10}) {
        PanEnvelope pan;
        pan.init(rom, address);
        pan.step(rom, 1.0f);
        pan.retrigger(rom);
        // One step gives 508. A first byte of 0 lets the note reset that to 0; 0xFF keeps the
        // envelope running on.
        EXPECT_EQ(pan.level, address == table ? 0 : 508);
    }
}

TEST(PanEnvelope, WithoutATableTheLevelStays) {
    TestDataRom data;
    data.put(table, {0, 0x20, 0x80});
    const SoundDataRom rom = data.rom();
    PanEnvelope pan;
    pan.init(rom, table);
    // Dropping the table clears start and current but keeps the level from the first init.
    pan.init(rom, std::nullopt);
    pan.step(rom, 1.0f);
    EXPECT_EQ(pan.pan(), 0x20);
    EXPECT_FALSE(pan.start);
    EXPECT_FALSE(pan.current);
}

// A table that starts over without moving, or jumps to the level it stands at for ever, would
// keep one tick from ending.
TEST(PanEnvelope, ATableThatNeverMovesEndsTheTick) {
    TestDataRom looping;
    looping.put(table, {0, 0, 0x82, 0});
    TestDataRom jumping;
    jumping.fill(0);
    for (const TestDataRom* data : {&looping, &jumping}) {
        const SoundDataRom rom = data->rom();
        PanEnvelope pan;
        pan.init(rom, table);
        pan.step(rom, 1.0f);
        // The step gives up and ends the envelope instead of going round again.
        EXPECT_FALSE(pan.current);
        EXPECT_EQ(pan.level, 0);
    }
}

}  // namespace
