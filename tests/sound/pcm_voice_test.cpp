/*
 * Checks PcmVoice, which plays a sample out of a wave ROM one mixer step at a time. A step moves
 * the volumes toward their targets and adds the pitch to a 16-bit fraction; the whole samples
 * carried out of it move position, and current_sample and next_sample are read for that move. Most
 * tests set up a voice with playing on a ramp ROM, where linear gives the value expected at an
 * address.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sound/pcm_voice.h"

namespace {

// With a mixer step of 32 a frame advances the phase by exactly the pitch, so a pitch of
// n x 0x10000 moves n whole samples per step.
constexpr int unit_step = 32;
constexpr int whole(int samples) { return samples << 16; }

// A wave ROM whose byte at address a is the linear sample a & 0x7F; held in a vector so that the
// sanitizer build sees any read past it.
std::vector<uint8_t> ramp_rom(size_t size) {
    std::vector<uint8_t> rom(size);
    for (size_t a = 0; a < size; ++a) rom[a] = static_cast<uint8_t>(a & 0x7F);
    return rom;
}

// The ramp repeats every 0x80 bytes, so addresses that far apart give the same value and cannot be
// told apart.
int linear(int address) { return (address & 0x7F) * 128; }

// A voice at its start, its direction taken from the order of start and end. loop is left unset,
// so tests that loop must set it and move the loop address.
PcmVoice playing(const std::vector<uint8_t>& rom, int start, int end, int pitch) {
    PcmVoice voice;
    voice.sample_base = WaveRom(rom);
    voice.active = 1;
    voice.start = voice.position = start;
    voice.end = end;
    voice.loop_address = start;
    voice.direction = start < end ? 1 : -1;
    voice.pitch = pitch;
    return voice;
}

struct RampCase {
    int target;
    bool invert_right;
    int steps;
    int left;
    int right;
};

// An odd target is reached by a shorter last move: after 127 steps the level is 254, and step 128
// stops at 255 rather than 256. With invert_right the right side ramps to the negated target.
constexpr RampCase ramp_cases[] = {
    {255, false, 127, 254, 254}, {255, false, 128, 255, 255}, {255, false, 500, 255, 255},
    {1, false, 1, 1, 1},         {100, true, 10, 20, -20},    {100, true, 50, 100, -100},
    {-7, false, 4, -7, -7},
};

TEST(PcmVoice, VolumesRampTwoUnitsPerStep) {
    for (const RampCase& c : ramp_cases) {
        SCOPED_TRACE(c.steps);
        PcmVoice voice;
        voice.target_volume_left = voice.target_volume_right = static_cast<int16_t>(c.target);
        voice.invert_right = c.invert_right;
        for (int i = 0; i < c.steps; ++i) voice.step(unit_step);
        EXPECT_EQ(voice.current_volume_left, c.left);
        EXPECT_EQ(voice.current_volume_right, c.right);
    }
}

TEST(PcmVoice, ReadsThePresentAndTheNextSampleAsItMoves) {
    const auto rom = ramp_rom(0x10000);
    // 3.25 samples per step, so two steps make 6.5: position 0x106, fraction 0x8000.
    PcmVoice voice = playing(rom, 0x100, 0x200, whole(3) + 0x4000);
    voice.step(unit_step);
    EXPECT_EQ(voice.position, 0x103);
    EXPECT_EQ(voice.fraction, 0x4000);
    EXPECT_EQ(voice.current_sample, linear(0x100));
    EXPECT_EQ(voice.next_sample, linear(0x103));
    voice.step(unit_step);
    EXPECT_EQ(voice.position, 0x106);
    EXPECT_EQ(voice.fraction, 0x8000);
    EXPECT_EQ(voice.current_sample, linear(0x103));
}

// At half a sample per step, the first step only fills the fraction; the second carries it into
// position and leaves 0.
TEST(PcmVoice, AFractionThatStaysBelowOneSampleReadsNothing) {
    const auto rom = ramp_rom(0x10000);
    PcmVoice voice = playing(rom, 0x100, 0x200, 0x8000);
    voice.step(unit_step);
    EXPECT_EQ(voice.position, 0x100);
    EXPECT_EQ(voice.fraction, 0x8000);
    EXPECT_EQ(voice.current_sample, 0);
    voice.step(unit_step);
    EXPECT_EQ(voice.position, 0x101);
    EXPECT_EQ(voice.fraction, 0);
}

TEST(PcmVoice, APitchOfZeroMovesAsOne) {
    PcmVoice voice;
    voice.pitch = 0;
    voice.step(unit_step);
    // The correction is stored in the voice, not just used for the step.
    EXPECT_EQ(voice.pitch, 1);
    EXPECT_EQ(voice.fraction, 1);
}

TEST(PcmVoice, ALoopContinuesAtTheLoopPointByTheRemainder) {
    const auto rom = ramp_rom(0x10000);
    PcmVoice voice = playing(rom, 0, 16, whole(20));
    voice.loop = 1;
    voice.loop_address = 4;
    voice.position = 10;
    // The end is passed by 14, more than the loop's 12 samples; adding that whole to 4 would land
    // on 18, past the end again.
    voice.step(unit_step);
    // 4 + (30 - 16) mod 12
    EXPECT_EQ(voice.position, 6);
    EXPECT_TRUE(voice.active);
    EXPECT_EQ(voice.current_sample, linear(10));
    EXPECT_EQ(voice.next_sample, linear(6));
}

TEST(PcmVoice, AOneShotSampleStopsAtItsEndWithoutReadingFurther) {
    const auto rom = ramp_rom(0x10000);
    PcmVoice voice = playing(rom, 0x10, 0x14, whole(1));
    for (int i = 0; i < 3; ++i) voice.step(unit_step);
    EXPECT_TRUE(voice.active);
    EXPECT_EQ(voice.next_sample, linear(0x13));
    // The fourth step reaches 0x14. A forward end is exclusive, so next_sample repeats the last
    // sample instead of reading there.
    voice.step(unit_step);
    EXPECT_FALSE(voice.active);
    EXPECT_EQ(voice.current_sample, linear(0x13));
    EXPECT_EQ(voice.next_sample, linear(0x13));
}

TEST(PcmVoice, BackwardSamplesEndBelowTheirEndAndLoopDownward) {
    const auto rom = ramp_rom(0x10000);
    PcmVoice one_shot = playing(rom, 0x20, 0x1D, whole(1));
    one_shot.step(unit_step);
    one_shot.step(unit_step);
    one_shot.step(unit_step);
    EXPECT_EQ(one_shot.position, 0x1D);
    // A backward end is inclusive: 0x1D still plays, and the step below it stops the voice.
    EXPECT_TRUE(one_shot.active);
    one_shot.step(unit_step);
    EXPECT_FALSE(one_shot.active);

    PcmVoice looped = playing(rom, 0x40, 0x30, whole(20));
    looped.loop = 1;
    looped.loop_address = 0x38;
    // 0 plays downward just as -1 does.
    looped.direction = 0;
    looped.position = 0x32;
    looped.step(unit_step);
    // 0x38 + (0x1E - 0x30) rem (0x30 - 0x38), the remainder taking the sign of the dividend.
    EXPECT_EQ(looped.position, 0x36);
    EXPECT_EQ(looped.next_sample, linear(0x36));
}

TEST(PcmVoice, AStoppedVoiceKeepsStill) {
    const auto rom = ramp_rom(0x100);
    PcmVoice voice = playing(rom, 0x10, 0x20, whole(7) + 0x1234);
    voice.active = 0;
    for (int i = 0; i < 10000; ++i) voice.step(unit_step);
    EXPECT_EQ(voice.position, 0x10);
    EXPECT_EQ(voice.current_sample, 0);
    // The fraction must not pile up: 10000 pitches of 463412 add up to more than a 32-bit int
    // holds.
    EXPECT_LT(voice.fraction, 0x10000);
}

TEST(PcmVoice, ALoopOfLengthZeroRestsOnItsPoint) {
    const auto rom = ramp_rom(0x100);
    PcmVoice voice = playing(rom, 0x10, 0x18, whole(3));
    voice.loop = 1;
    // Loop point and end coincide, so the loop length is 0 and no remainder can be taken by it.
    voice.loop_address = 0x18;
    for (int i = 0; i < 5; ++i) voice.step(unit_step);
    EXPECT_TRUE(voice.active);
    EXPECT_EQ(voice.position, 0x18);
    EXPECT_EQ(voice.next_sample, linear(0x18));
}

// Sample headers can place a sample anywhere in 16 MB; the ROM here is 64 KB.
TEST(PcmVoice, AddressesBeyondTheImageWrapInsideIt) {
    const auto rom = ramp_rom(0x10000);
    PcmVoice far_bank = playing(rom, 0xFF1230, 0xFF1300, whole(1));
    far_bank.step(unit_step);
    EXPECT_EQ(far_bank.current_sample, linear(0x1230));
    EXPECT_EQ(far_bank.next_sample, linear(0x1231));

    // A forward sample in the last bank whose end was moved past it.
    PcmVoice last_bank = playing(rom, 0xFFFE, 0x10010, whole(1));
    last_bank.step(unit_step);
    last_bank.step(unit_step);
    last_bank.step(unit_step);
    // position itself is not wrapped, only the address read: 0x10001 reads byte 1.
    EXPECT_EQ(last_bank.position, 0x10001);
    EXPECT_EQ(last_bank.next_sample, linear(1));
}

TEST(PcmVoice, ABackwardSampleBelowBankZeroWrapsToTheTop) {
    // Reverse in bank 0 with its end moved a bank down: the voice plays down through 0.
    auto rom = ramp_rom(0x10000);
    // Replaces the ramp's 0x7F, so the read at -1 is known to come from the top byte.
    rom[0xFFFF] = 0x55;
    PcmVoice voice = playing(rom, 0x0001, 0xFFF0 - 0x10000, whole(1));
    voice.step(unit_step);
    voice.step(unit_step);
    EXPECT_EQ(voice.position, -1);
    EXPECT_EQ(voice.next_sample, 0x55 * 128);
    for (int i = 0; i < 15; ++i) voice.step(unit_step);
    EXPECT_EQ(voice.position, -16);
    EXPECT_TRUE(voice.active);
    // -16 was the inclusive end; this step goes below it.
    voice.step(unit_step);
    EXPECT_FALSE(voice.active);
}

TEST(PcmVoice, WithoutAWaveRomEverySampleIsSilent) {
    PcmVoice voice;
    voice.active = 1;
    voice.end = 0x7FFFFFFF;
    // sample_base is left as constructed, and a step must cope with that at a high position too.
    voice.position = 0x123456;
    voice.pitch = whole(1);
    voice.step(unit_step);
    EXPECT_EQ(voice.current_sample, 0);
    EXPECT_EQ(voice.next_sample, 0);
}

}  // namespace
