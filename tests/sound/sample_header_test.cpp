/*
 * Builds one sample per case in a synthetic ROM, reads its header back and checks the absolute
 * addresses and flags. The stored positions are 16-bit offsets, so the bank of the end and the
 * loop has to follow from the sample's bank, its start and the direction of play. A second test
 * covers the pitch bases and the sine sample that the synthetic ROM provides.
 */
#include <gtest/gtest.h>

#include "sound/sample_header.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

namespace {

struct Case {
    const char* what;
    SyntheticSample sample;
    // Signed, because a reverse sample in bank 0 can end below address 0.
    int start, end, loop;
    uint8_t flags;
};

constexpr uint8_t reverse = 0x01;
constexpr uint8_t loop = 0x02;
constexpr uint8_t alternative = 0x20;

// An offset on the wrong side of the start belongs to the neighbouring bank: forward from 0x1F000,
// an end of 0x0100 becomes 0x20100. In reverse, an end equal to the start also moves a bank down.
// With the alternative end, the loop field gives the bank and the loop flag is dropped: 0x0010
// lies before its reference 0x0200, so bank 3 leads to 0x40010.
const Case cases[] = {
    {"forward loop", {.bank = 2, .flags = loop, .start = 0x100, .end = 0x1FF, .loop = 0x180}, 0x20100, 0x201FF,
     0x20180, loop},
    {"forward, end and loop before the start are in the next bank",
     {.bank = 1, .flags = loop, .start = 0xF000, .end = 0x0100, .loop = 0x0010}, 0x1F000, 0x20100, 0x20010, loop},
    {"forward without loop: loop is the start", {.flags = 0, .start = 0x100, .end = 0x200, .loop = 0x180}, 0x100,
     0x200, 0x100, 0},
    {"reverse, end and loop after the start are in the bank before",
     {.bank = 3, .flags = reverse | loop, .start = 0x0100, .end = 0xF000, .loop = 0x0200}, 0x30100, 0x2F000,
     0x20200, reverse | loop},
    {"reverse in bank 0 runs below 0", {.flags = reverse, .start = 0x0100, .end = 0x0100}, 0x100, 0x100 - 0x10000,
     0x100, reverse},
    {"alternative end forward, before its reference",
     {.bank = 1, .flags = alternative | loop, .start = 0x0100, .loop = 0x0003, .alternative_reference = 0x0200,
      .alternative_end = 0x0010},
     0x10100, 0x3 * 0x10000 + 0x10010, 0x10100, alternative},
    {"alternative end reverse, after its reference",
     {.flags = alternative | reverse, .start = 0x8000, .loop = 0x0002, .alternative_reference = 0x0200,
      .alternative_end = 0x0300},
     0x8000, 0x20000 + 0x0300 - 0x10000, 0x8000, alternative | reverse},
    {"second invert flag", {.flags = 0x08, .flags2 = 0x01, .start = 0x100, .end = 0x200}, 0x100, 0x200, 0x100,
     0x88},
};

TEST(SampleHeader, AddressesRunInTheSamplesDirection) {
    for (const Case& c : cases) {
        SyntheticSoundRom rom;
        const int n = rom.add_sample(c.sample);
        const std::vector<uint8_t> image = rom.data_rom();
        const SampleHeader header = SampleHeader::read(SoundDataRom(image), static_cast<uint16_t>(n));
        EXPECT_EQ(header.start, c.start) << c.what;
        EXPECT_EQ(header.end, c.end) << c.what;
        EXPECT_EQ(header.loop_address, c.loop) << c.what;
        // The second flags byte is folded in: its 0x01 shows up here as 0x80.
        EXPECT_EQ(header.flags, c.flags) << c.what;
    }
}

TEST(SampleHeader, PitchBasesAndTheSineSample) {
    SyntheticSoundRom rom;
    const int n = rom.add_sample({.fine_base = 0x40, .coarse_base = 0xF4, .start = 1, .end = 2});
    const std::vector<uint8_t> image = rom.data_rom();
    const SampleHeader header = SampleHeader::read(SoundDataRom(image), static_cast<uint16_t>(n));
    EXPECT_EQ(header.fine_base, 0x40);
    EXPECT_EQ(header.coarse_base, 0xF4);
    const SampleHeader sine = SampleHeader::read(SoundDataRom(image), SyntheticSoundRom::sine_sample);
    EXPECT_EQ(sine.start, static_cast<int>(SyntheticSoundRom::sine_address));
    // The end is the address of the last sample itself, hence the + 1.
    EXPECT_EQ(sine.end - sine.start + 1, SyntheticSoundRom::sine_length);
    EXPECT_TRUE(sine.has(SampleHeader::loop));
}

}  // namespace
