#pragma once

#include "sound/sound_device.h"

// The sound device of "Ridge Racer (Japan-A)": its 16-bit register writes steer the engine and
// effect voices 24 to 31.
class Rr1SoundDevice : public SoundDevice {
public:
    using SoundDevice::SoundDevice;
    void write(uint32_t address, uint32_t value, int size) override;
};
