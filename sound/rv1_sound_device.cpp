/*
 * Maps 13 register offsets to one-line handlers that each set volume, pitch or pan for a fixed
 * voice; only 16-bit writes reach them.
 */
#include "sound/rv1_sound_device.h"

#include <array>

namespace {

// The voice is a template argument, so every instantiation is a plain function whose address fits
// the constant table.
template <int voice>
void volume(SoundDevice& d, uint32_t value) {
    d.set_channels_volume(value, voice);
}

template <int voice>
void pitch(SoundDevice& d, uint32_t value) {
    d.set_channels_pitch(value, voice);
}

template <int voice>
void pan(SoundDevice& d, uint32_t value) {
    // Here the voice comes before the value, unlike the two setters above.
    d.set_channels_pan(voice, value);
}

constexpr std::array<SoundRegister, 13> registers = {{
    {0x106, &pitch<23>},
    {0x10A, &pitch<26>},
    {0x110, &volume<28>},
    {0x112, &pitch<28>},
    {0x114, &pan<28>},
    {0x116, &volume<25>},
    {0x118, &pitch<25>},
    {0x140, &volume<29>},
    {0x142, &pitch<29>},
    {0x144, &pan<29>},
    {0x14C, &volume<21>},
    {0x14E, &pitch<21>},
    {0x160, &volume<22>},
}};

}  // namespace

void Rv1SoundDevice::write(uint32_t address, uint32_t value, int size) {
    if (size != 2) {
        MemoryDevice::write(address, value, size);
        return;
    }
    write_register(registers, address, value, size);
}
