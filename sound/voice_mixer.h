#pragma once

#include <array>
#include <span>

#include "sound/pcm_voice.h"

// The 32 PCM voices of the sound device, summed into one stereo value per output frame.
class VoiceMixer {
public:
    static constexpr int voice_count = 32;

    VoiceMixer();

    // Master volumes to unity, sums to 0, every voice to its initial state; each voice keeps
    // its wave ROM.
    void reset();
    // One output frame into `mix_left` and `mix_right`; `step` is the mixer step for the
    // output rate (see mixer_step).
    void mix(int step);
    // As many frames as `left` and `right` both hold, exactly as that many calls of mix(step)
    // would give them: frame k's `mix_left` and `mix_right` go to left[k] and right[k], and the
    // two fields hold the last frame's. The sound device mixes this way up to its next
    // sequencer tick, since nothing changes a voice in between; a block costs far less per
    // frame than single frames (see VoiceBank).
    void mix(int step, std::span<int> left, std::span<int> right);

    std::array<PcmVoice, voice_count> voices{};
    // The last mixed values: half the sum of the voices, not clamped.
    int mix_left = 0;
    int mix_right = 0;
    // 256 = unity; the sound device applies them.
    int volume_left = 256;
    int volume_right = 256;
};
