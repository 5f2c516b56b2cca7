#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sound/direct_sound_output.h"
#include "sound/sound_device.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/sound_rom/synthetic_sound_rom.h"

namespace {

// A low rate keeps the render well ahead of the player also in a slow (sanitizer) build.
constexpr int rate = 8000;
constexpr int frame_bytes = 4;

// The whole path: the sound device renders a song into the stream buffer while SDL's audio
// thread plays it. SDL's disk driver is its dummy driver that also writes what the callback
// gave it to a file, so the test can compare what was played with what was rendered.
TEST(SoundDeviceStream, TheFramesPlayedAreTheFramesRenderedInOrderWithoutGapOrRepeat) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("ovra_sound_stream_" + std::to_string(getpid()) + ".raw");
    const ScopedDiskAudio disk_audio(file);

    const SyntheticSoundRom rom = endless_song_rom();
    const std::vector<uint8_t> data = rom.data_rom();
    auto device = std::make_unique<SoundDevice>("sound");
    device->allocate(SoundDevice::ram_size);
    device->base = SoundDevice::ram_base;
    device->data_rom = data;
    device->wave_rom = rom.wave_rom();
    device->reset();
    device->write(SoundDevice::ram_base, 0x4000, 2);

    std::unique_ptr<DirectSoundOutput> output;
    DirectSoundOutput::create(output);
    ASSERT_TRUE(output->open(2, *DirectSoundOutput::frames_for(500, rate), rate));
    device->output_rate = output->sample_rate;

    std::vector<uint8_t> rendered;
    const auto render = [&] {
        if (device->render(output) <= 0) return;
        rendered.insert(rendered.end(), output->region1, output->region1 + output->region1_bytes);
        if (output->region2) rendered.insert(rendered.end(), output->region2, output->region2 + output->region2_bytes);
    };
    render();
    const uint64_t half_second = rate * frame_bytes / 2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output->secondary_buffer->play_position() < half_second && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        render();
    }
    ASSERT_TRUE(output->stop());
    const uint64_t played = output->secondary_buffer->play_position();
    const uint64_t silent = output->secondary_buffer->silent_bytes();
    DirectSoundOutput::destroy(output);  // closes the device, and with it the file

    const std::vector<uint8_t> heard = file_bytes(file);
    std::filesystem::remove(file);

    ASSERT_GE(played, half_second);
    EXPECT_EQ(silent, 0u);
    ASSERT_LE(played, rendered.size());
    ASSERT_GE(heard.size(), played);
    // The file holds the device's silence while paused, before and after what was played.
    const auto* first_sound = std::find_if(heard.data(), heard.data() + heard.size(), [](uint8_t b) { return b != 0; });
    const size_t latest_start = static_cast<size_t>(first_sound - heard.data());
    std::optional<size_t> start;
    for (size_t at = 0; at <= latest_start && at + played <= heard.size(); at += frame_bytes) {
        if (std::equal(rendered.begin(), rendered.begin() + static_cast<std::ptrdiff_t>(played), heard.begin() + at)) {
            start = at;
            break;
        }
    }
    ASSERT_TRUE(start) << "the frames played are not the frames rendered";
    EXPECT_TRUE(std::all_of(heard.begin() + static_cast<std::ptrdiff_t>(*start + played), heard.end(),
                            [](uint8_t b) { return b == 0; }));
    // And they are sound, not silence.
    EXPECT_GT(std::count_if(rendered.begin(), rendered.begin() + static_cast<std::ptrdiff_t>(played),
                            [](uint8_t b) { return b != 0; }),
              static_cast<std::ptrdiff_t>(played / 2));
}

}  // namespace
