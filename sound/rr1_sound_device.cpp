/*
 * Passes 16-bit writes to handlers looked up by register offset, while writes of other sizes go
 * straight to MemoryDevice and trigger no handler.
 */
#include "sound/rr1_sound_device.h"

#include <array>

namespace {

constexpr std::array<SoundRegister, 6> registers = {{
    {0x102,
     [](SoundDevice& d, uint32_t value) {
         d.set_channels_volume(0, 25);
         d.set_channels_volume(0, 26);
         // One pitch word drives all three voices together.
         for (int voice : {24, 25, 26}) d.set_channels_pitch(value, voice);
     }},
    {0x106, [](SoundDevice& d, uint32_t value) { d.set_channels_volume(value, 31); }},
    {0x10C, [](SoundDevice& d, uint32_t value) { d.set_channels_volume(value, 24); }},
    {0x10E, [](SoundDevice& d, uint32_t value) { d.set_channels_pan(24, value); }},
    {0x114,
     [](SoundDevice& d, uint32_t value) {
         // Offset 0x118 has no entry of its own, so its pitch word takes effect when 0x114 is
         // written.
         d.set_channels_volume(value, 27);
         d.set_channels_pitch(d.word_at(0x118), 27);
     }},
    {0x126, [](SoundDevice& d, uint32_t value) { d.set_found_volume(24, 30, value); }},
}};

}  // namespace

void Rr1SoundDevice::write(uint32_t address, uint32_t value, int size) {
    if (size != 2) {
        MemoryDevice::write(address, value, size);
        return;
    }
    write_register(registers, address, value, size);
}
