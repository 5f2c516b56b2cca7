#include "sound/direct_sound_output.h"

#include <string>

#include "platform/debug_output.h"

void DirectSoundOutput::create(std::unique_ptr<DirectSoundOutput>& holder) {
    holder = std::make_unique<DirectSoundOutput>(&open_sdl_audio_stream);
}

void DirectSoundOutput::destroy(std::unique_ptr<DirectSoundOutput>& holder) { holder.reset(); }

DirectSoundOutput::DirectSoundOutput(StreamFactory factory) : make_stream(std::move(factory)) {}

std::optional<int> DirectSoundOutput::frames_for(long long milliseconds, long long rate) {
    // Both come from the settings file as typed: refuse what would overflow or allocate absurdly.
    if (rate < min_rate || rate > max_rate || milliseconds < min_buffer_milliseconds ||
        milliseconds > max_buffer_milliseconds) {
        debug_output("sound buffer of " + std::to_string(milliseconds) + " ms at " + std::to_string(rate) +
                     " Hz refused\n");
        return std::nullopt;
    }
    // At least 30 frames, and well inside int.
    return static_cast<int>(milliseconds * rate / 1000);
}

bool DirectSoundOutput::open(int channel_count, int frames, int rate) {
    write_position = 0;
    playing = 0;
    filled_total = 0;
    // The old stream goes before the arguments are checked, so a refused call leaves the output
    // without one.
    secondary_buffer.reset();
    // Two bytes per sample: 2 channels of 4410 frames take 17640 bytes. The 64-bit product lets a
    // large frame count reach the limit check unwrapped.
    const long long bytes = static_cast<long long>(channel_count) * 2 * frames;
    if (channel_count < 1 || channel_count > 2 || frames <= 0 || rate < min_rate || rate > max_rate ||
        bytes > max_buffer_bytes) {
        debug_output("sound output refused: " + std::to_string(channel_count) + " channels, " + std::to_string(frames) +
                     " frames, " + std::to_string(rate) + " Hz\n");
        return false;
    }
    secondary_buffer = make_stream(channel_count, rate, static_cast<uint32_t>(bytes));
    if (!secondary_buffer) return false;
    buffer_bytes = static_cast<int>(bytes);
    sample_rate = rate;
    channels = channel_count;
    return true;
}

bool DirectSoundOutput::stop() {
    if (!secondary_buffer) return false;
    // If the stream refuses to stop, playing and the fill position stay as they were.
    if (playing && !secondary_buffer->stop()) return false;
    playing = 0;
    // The next fill starts where playback stopped and takes the whole buffer.
    filled_total = secondary_buffer->play_position();
    write_position = static_cast<int>(secondary_buffer->play_cursor());
    return true;
}

bool DirectSoundOutput::lock_free_region(uint8_t*& out1, int& bytes1, uint8_t*& out2, int& bytes2) {
    if (!secondary_buffer) return false;
    const uint64_t cursor = secondary_buffer->play_position();
    const uint64_t size = static_cast<uint64_t>(buffer_bytes);
    // With a 1000-byte buffer, 6000 bytes filled and 5300 played, 300 are free, starting at offset
    // 0. At 6200 played the result is 1200, more than the buffer, which shows that the player
    // overran the data.
    uint64_t free = cursor + size - filled_total;  // what was played since the last fill
    // A full buffer that is playing has no room yet; a stopped one goes on to a complete refill.
    if (secondary_buffer->playing() && free == 0) return false;
    if (free == 0 || free > size) {
        // Stopped, or the player ran past everything filled (the host stalled for over a buffer):
        // refill the whole buffer from the play cursor rather than behind it.
        filled_total = cursor;
        free = size;
    }
    const AudioStream::Regions regions = secondary_buffer->lock(static_cast<uint32_t>(filled_total % size),
                                                                static_cast<uint32_t>(free));
    // The total advances at the lock, before any data is written, and unlock() passes it on, so
    // the caller has to fill both regions completely.
    filled_total += free;
    write_position = static_cast<int>(cursor % size);
    region1 = regions.first.data();
    region1_bytes = static_cast<int>(regions.first.size());
    // The second region is null unless the locked part wraps past the end of the buffer.
    region2 = regions.second.empty() ? nullptr : regions.second.data();
    region2_bytes = static_cast<int>(regions.second.size());
    out1 = region1;
    bytes1 = region1_bytes;
    out2 = region2;
    bytes2 = region2_bytes;
    return true;
}

void DirectSoundOutput::unlock() {
    if (secondary_buffer) secondary_buffer->unlock(filled_total);
}

bool DirectSoundOutput::play() {
    if (!secondary_buffer) return false;
    // A failed start leaves playing at 0, so the next call tries again.
    if (!playing && secondary_buffer->play()) playing = 1;
    return playing != 0;
}
