/*
 * Implements the ring that passes sound bytes from the filling thread to the player's thread. The
 * filler writes through the spans from `lock` and then publishes them with `unlock`; `consume`
 * copies out what was published and moves the cursor. No mutex is taken: the order rests on
 * release stores paired with acquire loads.
 */
#include "platform/audio/audio_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// About 6 ms: well inside a frame of the emulation, and long enough not to wake the player's
// thread more often than a real device needs.
constexpr int player_periods_per_second = 160;
constexpr uint32_t ring_periods = 4;

}  // namespace

uint32_t player_period_frames(int rate, uint32_t ring_frames) {
    const uint32_t by_time = static_cast<uint32_t>(std::max(rate, 0) / player_periods_per_second);
    // At 44100 frames a second, 1/160 s is 275 frames; a ring of 4096 allows 1024, so 275 is
    // rounded down to 256. The floor of 1 covers a zero rate or a tiny ring.
    return std::bit_floor(std::max<uint32_t>(std::min(by_time, ring_frames / ring_periods), 1));
}

AudioStream::AudioStream(int channels, int rate, uint32_t buffer_bytes)
    : ring(std::max<uint32_t>(buffer_bytes, 1)), channel_count(channels), sample_rate(rate) {}

AudioStream::Regions AudioStream::lock(uint32_t offset, uint32_t bytes) {
    const uint32_t size = buffer_bytes();
    offset %= size;
    bytes = std::min(bytes, size);
    // In a ring of 1000 bytes, 300 bytes from offset 900 split into 100 at the end and 200 at the
    // start.
    const uint32_t first = std::min(bytes, size - offset);
    return {std::span<uint8_t>(ring).subspan(offset, first), std::span<uint8_t>(ring).first(bytes - first)};
}

void AudioStream::unlock(uint64_t filled_until) { released.store(filled_until, std::memory_order_release); }

bool AudioStream::play() {
    is_playing.store(true, std::memory_order_release);
    return true;
}

bool AudioStream::stop() {
    is_playing.store(false, std::memory_order_release);
    return true;
}

void AudioStream::consume(std::span<uint8_t> out) {
    const uint64_t start = consumed.load(std::memory_order_relaxed);
    const uint64_t ready = released.load(std::memory_order_acquire);
    const uint64_t size = ring.size();
    size_t done = 0;
    while (done < out.size()) {
        const uint64_t position = start + done;
        const size_t offset = static_cast<size_t>(position % size);
        if (position >= ready) {
            std::memset(out.data() + done, 0, out.size() - done);
            silence.fetch_add(out.size() - done, std::memory_order_relaxed);
            break;
        }
        const size_t run = static_cast<size_t>(std::min<uint64_t>({out.size() - done, size - offset, ready - position}));
        std::memcpy(out.data() + done, ring.data() + offset, run);
        done += run;
    }
    // The cursor moves by the whole request, silence included, so late bytes are skipped, not
    // delayed.
    consumed.store(start + out.size(), std::memory_order_release);
}
