#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/audio/audio_stream.h"

// The host side of the sound: one looping 16-bit PCM stream buffer that the sound device fills
// each frame from the last write position up to the play cursor, so the latency is one buffer.
class DirectSoundOutput {
public:
    using StreamFactory = std::function<std::unique_ptr<AudioStream>(int channels, int rate, uint32_t buffer_bytes)>;

    // The holder's operations: `create` makes an output on the default audio device, `destroy`
    // releases the stream and the holder.
    static void create(std::unique_ptr<DirectSoundOutput>& holder);
    static void destroy(std::unique_ptr<DirectSoundOutput>& holder);

    explicit DirectSoundOutput(StreamFactory factory);

    // Frames for a buffer of `milliseconds` at `rate`, or nothing when either is out of range.
    static std::optional<int> frames_for(long long milliseconds, long long rate);

    // The buffer lengths the settings may ask for. The buffer is filled once per emulated frame
    // (1/60 s), so it must outlast a frame by one take of the player (`player_period_frames`,
    // at most 1/160 s) and leave room for a late frame; below 30 ms it plays with gaps.
    static constexpr int min_buffer_milliseconds = 30;
    static constexpr int max_buffer_milliseconds = 10000;

    bool open(int channel_count, int frames, int rate);
    bool stop();
    bool lock_free_region(uint8_t*& region1, int& bytes1, uint8_t*& region2, int& bytes2);

    // The sound device's side after filling the regions: release them, then start playing.
    void unlock();
    bool play();

    static constexpr int min_rate = 1000;
    static constexpr int max_rate = 192000;
    static constexpr uint32_t max_buffer_bytes = 16 * 1024 * 1024;

    std::unique_ptr<AudioStream> secondary_buffer;
    int buffer_bytes = 0;
    int write_position = 0;
    uint8_t* region1 = nullptr;
    uint8_t* region2 = nullptr;
    int region1_bytes = 0;
    int region2_bytes = 0;
    uint8_t playing = 0;
    int sample_rate = 0;
    int channels = 0;
    // The share of full scale the sound device writes at: the user's volume, 0 (silent) to 1.
    float volume = 1.0f;

private:
    StreamFactory make_stream;
    // Bytes filled since the buffer was opened; the stream's play position is counted the same
    // way, so a player that lapped the filled data is told from one that just caught up.
    uint64_t filled_total = 0;
};
