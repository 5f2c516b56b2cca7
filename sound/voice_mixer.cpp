#include "sound/voice_mixer.h"

#include <algorithm>

#include "sound/voice_bank.h"

VoiceMixer::VoiceMixer() { reset(); }

void VoiceMixer::reset() {
    volume_left = volume_right = 256;
    mix_left = mix_right = 0;
    for (PcmVoice& voice : voices) {
        PcmVoice fresh;
        fresh.sample_base = voice.sample_base;
        voice = fresh;
    }
}

void VoiceMixer::mix(int step) { mix(step, std::span(&mix_left, 1), std::span(&mix_right, 1)); }

// The hottest loop of the sound. On x86-64 it is built for AVX2 as well as for the baseline
// (whose vectors are half as wide and lack 32-bit multiplies and minimums), and the loader
// picks what the processor runs.
#if defined(__x86_64__)
[[gnu::target_clones("avx2", "default")]]
#endif
void VoiceMixer::mix(int step, std::span<int> left, std::span<int> right) {
    const size_t frames = std::min(left.size(), right.size());
    if (frames == 0) return;
    VoiceBank<voice_count> bank(voices, step);
    for (size_t k = 0; k < frames; ++k) {
        int sum_left = 0;
        int sum_right = 0;
        bank.output(sum_left, sum_right);
        bank.step();
        left[k] = sum_left >> 1;
        right[k] = sum_right >> 1;
    }
    bank.store();
    mix_left = left[frames - 1];
    mix_right = right[frames - 1];
}
