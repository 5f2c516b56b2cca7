#pragma once

#include "sound/sound_device.h"

// The sound device of the three Rave Racer boards: each 16-bit register write sets the volume,
// pitch or pan of one voice's channels.
class Rv1SoundDevice : public SoundDevice {
public:
    using SoundDevice::SoundDevice;
    void write(uint32_t address, uint32_t value, int size) override;
};
