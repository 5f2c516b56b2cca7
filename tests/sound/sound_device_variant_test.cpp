/*
 * Checks how writes to a sound device's RAM become volume, pitch and pan changes on the channels
 * of playing songs, for three device types. Each test builds a synthetic ROM of looping songs,
 * plays every song on its own track, writes at offsets from the RAM base and then looks the
 * channels up by song number and voice. A channel that no write has steered is expected at volume
 * 0, which is how the tests notice a register reaching too far. The device types differ in which
 * access sizes act and in which songs and voices an offset reaches.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "sound/rr1_sound_device.h"
#include "sound/rrs1_sound_device.h"
#include "sound/rv1_sound_device.h"
#include "sound/sequencer_tables.h"
#include "tests/sound/sound_device_rig.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

namespace {

// A song whose channels 0.. play the sine on the given voices, one long note each, for ever.
SongWriter voices_song(SyntheticSoundRom& rom, const std::vector<uint8_t>& voices) {
    // The cast keeps the top voices.size() bits of a byte: three voices give 0xFF00 >> 3 = 0x1FE0,
    // cut to 0xE0. This holds for up to eight voices.
    const uint8_t mask = static_cast<uint8_t>(0xFF00 >> voices.size());
    const std::vector<uint8_t> samples(voices.size(), 0);
    const std::vector<uint8_t> notes(voices.size(), 60);
    SongWriter song = rom.new_song();
    song.tempo(64).raw({0x04, mask, 17}).raw(voices).raw({0x1C, mask, 0}).raw(samples).durations({200});
    // Taken after the setup commands, so the jump repeats only the notes and not the voice and
    // sample assignments.
    const uint32_t top = song.here();
    song.raw({0x20, mask}).raw(notes).jump(top);
    return song;
}

// Songs by number, each on its own track (track = position in the list), for device type D.
template <class D>
std::unique_ptr<SoundDeviceRig> playing(const std::map<int, std::vector<uint8_t>>& songs) {
    SyntheticSoundRom rom;
    for (const auto& [n, voices] : songs) rom.set_song(n, voices_song(rom, voices));
    auto rig = std::make_unique<SoundDeviceRig>(rom, std::make_unique<D>("sound"), 8000);
    // The map iterates in ascending song number, so tracks follow that order and not the order in
    // which a test lists its songs.
    int t = 0;
    for (const auto& entry : songs) rig->play(t++, entry.first);
    rig->render();
    return rig;
}

SequencerChannel& on_voice(SoundDeviceRig& rig, int song, int voice) {
    SequencerChannel* channel = rig.device().find_channel(song, voice);
    EXPECT_NE(channel, nullptr) << song << " " << voice;
    return *channel;
}

void write(SoundDeviceRig& rig, uint32_t offset, uint32_t value, int size) {
    rig.device().write(SoundDevice::ram_base + offset, value, size);
}

// Pitches are in 1/256 semitone with the note in the high byte: (0x3C, 0x80) gives 0x3C80, half a
// semitone above note 60.
uint16_t direct_pitch(int coarse, int fine) { return static_cast<uint16_t>(coarse * 256 + fine); }

TEST(Rr1SoundDevice, SixteenBitWritesSteerTheEngineAndEffectVoices) {
    auto rig = playing<Rr1SoundDevice>({{1, {24, 25, 26, 27, 31}}, {24, {30}}});
    SoundDeviceRig& r = *rig;
    write(r, 0x10C, 40, 2);
    EXPECT_EQ(on_voice(r, 1, 24).volume, 40);
    // One pitch write reaches voices 24, 25 and 26, while the volume write above reached only 24:
    // voice 25 is steered yet still at volume 0.
    write(r, 0x102, 0x3C80, 2);
    for (int v : {24, 25, 26}) EXPECT_EQ(on_voice(r, 1, v).target_pitch, direct_pitch(0x3C, 0x80)) << v;
    EXPECT_TRUE(on_voice(r, 1, 25).steered);
    EXPECT_EQ(on_voice(r, 1, 25).volume, 0);
    EXPECT_EQ(on_voice(r, 1, 24).volume, 40);
    // Volumes saturate at 255 and are not cut to a byte, which would give 300 - 256 = 44.
    write(r, 0x106, 300, 2);
    EXPECT_EQ(on_voice(r, 1, 31).volume, 255);
    write(r, 0x10E, 0xFFC0, 2);  // -64: the right side is silenced
    EXPECT_EQ(on_voice(r, 1, 24).pan, -64);
    // The envelope level is the pan times 256: -64 * 256 = -16384, which is 0xC000 as 16 bits.
    EXPECT_EQ(on_voice(r, 1, 24).pan_envelope.level, static_cast<int16_t>(0xC000));
    write(r, 0x118, 0x4010, 2);
    write(r, 0x114, 12, 2);
    EXPECT_EQ(on_voice(r, 1, 27).volume, 12);
    EXPECT_EQ(on_voice(r, 1, 27).target_pitch, direct_pitch(0x40, 0x10));
    // Voice 30 belongs to song 24, on the second track, so this register acts on another song than
    // the ones before.
    write(r, 0x126, 77, 2);
    EXPECT_EQ(on_voice(r, 24, 30).volume, 77);
    // The register's value is also stored as plain RAM.
    EXPECT_EQ(r.device().read(SoundDevice::ram_base + 0x126, 2), 77u);
}

TEST(Rr1SoundDevice, OtherSizesOnlyStore) {
    auto rig = playing<Rr1SoundDevice>({{1, {24}}});
    write(*rig, 0x10C, 40, 1);
    // The upper half of this long is 0x0028 = 40, the value that would set the volume as a 16-bit
    // write. It also replaces the 40 the byte write stored, so the byte reads back as 0.
    write(*rig, 0x10C, 0x00280000, 4);
    EXPECT_EQ(on_voice(*rig, 1, 24).volume, 0);
    EXPECT_EQ(rig->device().read(SoundDevice::ram_base + 0x10C, 1), 0u);
}

TEST(Rrs1SoundDevice, WritesOfEverySizeSteerTheEngineSongs) {
    auto rig = playing<Rrs1SoundDevice>(
        {{13, {27}}, {21, {20, 21}}, {22, {22, 23}}, {24, {30}}, {57, {24, 25, 26}}, {60, {28}}});
    SoundDeviceRig& r = *rig;
    write(r, 0x10C, 40, 1);  // a byte write acts too
    EXPECT_EQ(on_voice(r, 57, 26).volume, 40);
    // Both offsets are in place before the base pitch is written. Voices 24 and 25 get 0x3C80 +
    // 0x0100 = 0x3D80, and voice 26 also takes the -0x0200, which gives 0x3B80.
    write(r, 0x10A, 0x0100, 2);
    write(r, 0x12C, 0xFE00, 2);  // -2 semitones for voice 26
    write(r, 0x102, 0x3C80, 2);
    EXPECT_EQ(on_voice(r, 57, 24).target_pitch, direct_pitch(0x3D, 0x80));
    EXPECT_EQ(on_voice(r, 57, 25).target_pitch, direct_pitch(0x3D, 0x80));
    EXPECT_EQ(on_voice(r, 57, 26).target_pitch, direct_pitch(0x3B, 0x80));
    write(r, 0x106, 90, 4);  // and a long one, with its whole value
    EXPECT_EQ(on_voice(r, 60, 28).volume, 90);
    EXPECT_EQ(r.device().read(SoundDevice::ram_base + 0x106, 4), 90u);
    write(r, 0x10E, 0x20, 2);
    EXPECT_EQ(on_voice(r, 57, 26).pan, 0x20);
    write(r, 0x118, 0x3A05, 2);
    write(r, 0x114, 33, 2);
    EXPECT_EQ(on_voice(r, 13, 27).volume, 33);
    EXPECT_EQ(on_voice(r, 13, 27).target_pitch, direct_pitch(0x3A, 0x05));
    // 0x1FF is 511, so this saturates at 255 too.
    write(r, 0x126, 0x1FF, 2);
    EXPECT_EQ(on_voice(r, 24, 30).volume, 255);
    write(r, 0x132, 20, 2);
    EXPECT_EQ(on_voice(r, 57, 24).volume, 20);
    EXPECT_EQ(on_voice(r, 57, 25).volume, 0);
    // These four voices are checked once, after all the writes above, so the test does not tie
    // their 255 to one register.
    for (auto [song, voice] : {std::pair{21, 20}, std::pair{21, 21}, std::pair{22, 22}, std::pair{22, 23}}) {
        EXPECT_EQ(on_voice(r, song, voice).volume, 255) << song << " " << voice;
    }
}

TEST(Rrs1SoundDevice, RegisterOfASongNoTrackPlaysOnlyStores) {
    // Voice 26 is sounding, but for song 1. A lookup by voice alone would wrongly raise its
    // volume, so the song number has to match as well.
    auto rig = playing<Rrs1SoundDevice>({{1, {26}}});
    write(*rig, 0x10C, 40, 2);
    EXPECT_EQ(rig->device().find_channel(56, 26), nullptr);
    EXPECT_EQ(rig->channel(0, 0).volume, 0);
    EXPECT_EQ(rig->device().read(SoundDevice::ram_base + 0x10C, 2), 40u);
}

TEST(Rv1SoundDevice, EachRegisterSteersOneVoice) {
    enum Kind { volume, pitch, pan };
    struct Case {
        uint32_t offset;
        Kind kind;
        int voice;
    };
    const Case cases[] = {
        {0x106, pitch, 23},  {0x10A, pitch, 26},  {0x110, volume, 28}, {0x112, pitch, 28}, {0x114, pan, 28},
        {0x116, volume, 25}, {0x118, pitch, 25},  {0x140, volume, 29}, {0x142, pitch, 29}, {0x144, pan, 29},
        {0x14C, volume, 21}, {0x14E, pitch, 21},  {0x160, volume, 22},
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps the steered flags and volumes of one register from showing
        // up in the next.
        auto rig = playing<Rv1SoundDevice>({{1, {21, 22, 23, 25, 26, 28, 29}}});
        const auto channel_on = [&](int v) -> SequencerChannel& { return on_voice(*rig, 1, v); };
        write(*rig, c.offset, 0x4321, 1);  // a byte write only stores
        EXPECT_FALSE(channel_on(c.voice).steered) << c.offset;
        // One value serves all three kinds: as a volume 0x3C20 saturates at 255, as a pitch it is
        // used whole, and as a pan only its low byte 0x20 counts.
        write(*rig, c.offset, 0x3C20, 2);
        switch (c.kind) {
        case volume:
            EXPECT_EQ(channel_on(c.voice).volume, 255) << c.offset;
            break;
        case pitch:
            EXPECT_EQ(channel_on(c.voice).target_pitch, direct_pitch(0x3C, 0x20)) << c.offset;
            break;
        case pan:
            EXPECT_EQ(channel_on(c.voice).pan, 0x20) << c.offset;
            break;
        }
        for (int v : {21, 22, 23, 25, 26, 28, 29}) {
            if (v == c.voice) continue;
            EXPECT_EQ(channel_on(v).volume, 0) << c.offset << " " << v;
            EXPECT_FALSE(channel_on(v).steered) << c.offset << " " << v;
        }
    }
}

TEST(Rv1SoundDevice, SteeredPitchReachesTheVoiceAndNotesLeaveItAlone) {
    auto rig = playing<Rv1SoundDevice>({{1, {23}}});
    write(*rig, 0x106, 0x4800, 2);  // note 72
    rig->render_seconds(1.0);       // the song's note comes round again
    // The song itself plays note 60, so pitch_table[60] would appear here if a repeated note took
    // the pitch back.
    EXPECT_EQ(rig->voice(23).pitch, pitch_table[72]);
    EXPECT_EQ(on_voice(*rig, 1, 23).target_pitch, 72 * 256);
}

}  // namespace
