#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// A looping ring of 16-bit PCM bytes with a play cursor. The emulation thread fills the part the
// player has passed; the player (an audio device's callback on its own thread, or a test) consumes
// from the cursor on. Positions are monotonic byte counts; the ring offset is the count modulo the
// buffer size. The two threads share only the two atomic counts: the player never reads bytes past
// what `unlock` released, so a region being filled is never read.
class AudioStream {
public:
    AudioStream(int channels, int rate, uint32_t buffer_bytes);
    virtual ~AudioStream() = default;
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    struct Regions {
        std::span<uint8_t> first;
        std::span<uint8_t> second;  // empty unless the region wraps round the end of the ring
    };

    uint32_t buffer_bytes() const { return static_cast<uint32_t>(ring.size()); }
    int channels() const { return channel_count; }
    int rate() const { return sample_rate; }

    // Bytes the player has consumed since the stream was made; it stands still while stopped.
    uint64_t play_position() const { return consumed.load(std::memory_order_acquire); }
    uint32_t play_cursor() const { return static_cast<uint32_t>(play_position() % ring.size()); }
    bool playing() const { return is_playing.load(std::memory_order_acquire); }
    // Bytes the player had to play as silence because nothing was released for them (underruns).
    uint64_t silent_bytes() const { return silence.load(std::memory_order_acquire); }

    // The ring bytes from `offset` (a ring offset), `bytes` long (at most the buffer), split at the end.
    Regions lock(uint32_t offset, uint32_t bytes);
    // The bytes before the monotonic position `filled_until` may now be played.
    void unlock(uint64_t filled_until);

    virtual bool play();
    virtual bool stop();

    // The player's side: fills `out` from the cursor on and advances it; bytes not yet released
    // play as silence (the cursor still moves, as a real device's does).
    void consume(std::span<uint8_t> out);

private:
    std::vector<uint8_t> ring;
    const int channel_count;
    const int sample_rate;
    std::atomic<uint64_t> consumed{0};
    std::atomic<uint64_t> released{0};
    std::atomic<uint64_t> silence{0};
    std::atomic<bool> is_playing{false};
};

// The frames a device's player takes at a time for a ring of `ring_frames` at `rate`: a power of
// two (what SDL's drivers take best) of at most 1/160 s, and at most a quarter of the ring. One
// take thus never laps the ring, and a ring that outlasts a frame of the emulation by a take
// plays without gaps from one fill per frame.
uint32_t player_period_frames(int rate, uint32_t ring_frames);

// A stream whose player is the default SDL2 audio output; null when no device can be opened.
std::unique_ptr<AudioStream> open_sdl_audio_stream(int channels, int rate, uint32_t buffer_bytes);
