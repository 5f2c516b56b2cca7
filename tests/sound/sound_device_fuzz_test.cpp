/*
 * Runs four kinds of sound device on random data ROMs, then feeds them random command words, RAM
 * writes and pitch settings while rendering. Each round builds a new rig, swaps in its own ROM
 * image and resets the device before the first render. One generator with a fixed seed supplies
 * the ROM bytes as well as the commands, so an added or removed draw changes everything after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "bus/emulation_error.h"
#include "sound/rr1_sound_device.h"
#include "sound/rrs1_sound_device.h"
#include "sound/rv1_sound_device.h"
#include "tests/sound/sound_device_rig.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

namespace {

constexpr int rounds = 24;
constexpr int renders_per_round = 40;

// The round's parity also picks the ROM kind, so cases 0 and 2 get structured ROMs and the other
// two get plain random bytes.
std::unique_ptr<SoundDevice> variant(int round) {
    switch (round % 4) {
    case 0: return std::make_unique<Rr1SoundDevice>("sound");
    case 1: return std::make_unique<Rrs1SoundDevice>("sound");
    case 2: return std::make_unique<Rv1SoundDevice>("sound");
    default: return std::make_unique<SoundDevice>("sound");
    }
}

// Random bytes throughout, or proper tables with random songs and sample headers.
std::vector<uint8_t> random_data_rom(std::mt19937& random, bool structured) {
    // Captures the caller's generator by reference, so each byte advances the shared sequence.
    const auto byte = [&] { return static_cast<uint8_t>(random()); };
    if (!structured) {
        std::vector<uint8_t> image(SyntheticSoundRom::data_rom_size);
        for (uint8_t& b : image) b = byte();
        return image;
    }
    SyntheticSoundRom rom;
    for (int s = 0; s < 8; ++s) {
        rom.add_sample({byte(), byte(), byte(), byte(), byte(), static_cast<uint16_t>(random()),
                        static_cast<uint16_t>(random()), static_cast<uint16_t>(random()),
                        static_cast<uint16_t>(random()), static_cast<uint16_t>(random())});
        rom.add_envelope({byte(), byte(), byte(), byte(), byte(), byte()});
        rom.add_lfo({byte(), byte(), byte(), byte(), byte(), byte()});
        rom.add_pan({byte(), byte(), byte(), byte(), byte(), byte()});
        rom.add_modulation({0, byte(), byte(), byte(), byte(), byte(), byte(), byte()});
    }
    for (int n = 0; n < 64; ++n) {
        SongWriter song = rom.new_song();
        // A proper start, so that many songs sound a while before they break down.
        song.tempo(static_cast<uint8_t>(16 + random() % 128)).durations({static_cast<uint8_t>(1 + random() % 8)});
        const uint8_t mask = byte();
        song.shared_parameter(mask, 17, static_cast<uint8_t>(random() % 32));
        song.raw({0x5C, mask, 0, static_cast<uint8_t>(random() % 8)});
        song.raw({0x60, mask, static_cast<uint8_t>(random() % 128)});
        // Gives 16 to 527 random bytes after the proper start.
        const int length = 16 + static_cast<int>(random() % 512);
        for (int i = 0; i < length; ++i) song.raw({byte()});
        rom.add_song(song);
    }
    return rom.data_rom();
}

TEST(SoundDeviceFuzz, RandomRomsCommandsAndRegistersNeverFaultAndEveryRenderEnds) {
    std::mt19937 random(0x5EC0);
    for (int round = 0; round < rounds; ++round) {
        // A low rate and short blocks: the sequencer runs long for few frames mixed.
        SoundDeviceRig rig(SyntheticSoundRom{}, variant(round), 2000, 120);
        rig.data = random_data_rom(random, round % 2 == 0);
        // The rig's constructor set the device up with the plain synthetic ROM, so the new image
        // must be handed over and the reset repeated.
        rig.device().data_rom = rig.data;
        rig.device().reset();
        SoundDevice& device = rig.device();
        for (int r = 0; r < renders_per_round; ++r) {
            for (int k = 0; k < 4; ++k) {
                const int track = static_cast<int>(random() % 32);
                const uint32_t kind = random() % 8;
                // Five kinds in eight ask for songs 0 to 79, while a structured ROM gets 64: a
                // draw of 70 gives 0x4046, which lies past them. The rest are a stop, a fade and
                // an arbitrary word.
                const uint16_t word = kind < 5   ? static_cast<uint16_t>(0x4000 | random() % 80)
                                      : kind < 6 ? uint16_t{0}
                                      : kind < 7 ? uint16_t{0x2000}
                                                 : static_cast<uint16_t>(random());
                rig.command(track, word);
            }
            for (int k = 0; k < 4; ++k) {
                const int size = 1 << (random() % 3);
                // Starts at offset 0x100 or above, clear of the 32 command words in the first 0x40
                // bytes. Addresses need not be aligned to the size of 1, 2 or 4.
                device.write(SoundDevice::ram_base + 0x100 + random() % 0x100, static_cast<uint32_t>(random()), size);
            }
            // The second argument runs from -4 to 35, so it falls on both sides of 0 to 31.
            device.set_channels_pitch(static_cast<uint32_t>(random()), static_cast<int>(random() % 40) - 4);
            try {
                // The rig notes the block as rendered before the device runs, so after a throw the
                // next call still consumes a buffer first.
                rig.render();
            } catch (const EmulationError& error) {
                // A random song named a child track beyond the 32. The emulation would end here;
                // going on checks that the state left behind is still safe.
                EXPECT_STREQ(error.what(), "invalid bitset<N> position");
            }
        }
    }
}

}  // namespace
