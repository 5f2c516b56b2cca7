#pragma once

#include "sound/sound_device.h"

// The sound device of the two Ridge Racer 2 boards: register writes of every size steer the
// channels of the engine songs 56 to 58 and of a few effect songs.
class Rrs1SoundDevice : public SoundDevice {
public:
    using SoundDevice::SoundDevice;
    void write(uint32_t address, uint32_t value, int size) override;
};
