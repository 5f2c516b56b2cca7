#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/audio_stream.h"
#include "sound/direct_sound_output.h"

// A stream factory for a `DirectSoundOutput` that notes the stream it makes in `kept`, so that
// the caller can take the place of the audio device and play it.
inline DirectSoundOutput::StreamFactory keeping_stream(AudioStream*& kept) {
    return [&kept](int channels, int rate, uint32_t buffer_bytes) {
        auto made = std::make_unique<AudioStream>(channels, rate, buffer_bytes);
        kept = made.get();
        return made;
    };
}

// Appends what the output's locked regions hold, as the 16-bit samples written there.
inline void append_locked_samples(const DirectSoundOutput& output, std::vector<int16_t>& samples) {
    for (const auto& [region, bytes] :
         {std::pair{output.region1, output.region1_bytes}, std::pair{output.region2, output.region2_bytes}}) {
        for (int i = 0; region && i + 1 < bytes; i += 2) {
            samples.push_back(static_cast<int16_t>(region[i] | region[i + 1] << 8));
        }
    }
}
