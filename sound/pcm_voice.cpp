/*
 * Moves one voice through a one-voice bank, then stores it back.
 */
#include "sound/pcm_voice.h"

#include <span>

#include "sound/voice_bank.h"

void PcmVoice::step(int step) {
    VoiceBank<1> bank(std::span<PcmVoice, 1>(this, 1), step);
    bank.step();
    bank.store();
}
