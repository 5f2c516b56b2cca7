/*
 * Models two bit-serial inputs: a write at offset 8 or 10 reloads that input's shift register from
 * its word, whatever value is written, and a read there consumes one bit.
 */
#include "bus/io2_device.h"

namespace {

// A latched 0b110 reads as 0, 1, 1, then 0 until the next latch.
uint32_t shift_out(uint32_t& shift_register) {
    const uint32_t bit = shift_register & 1;
    shift_register >>= 1;
    return bit;
}

}  // namespace

uint32_t Io2Device::read(uint32_t address, int size) {
    switch (address - base) {
        case 0:
        case 1: return MemoryDevice::read(address, size);
        case 8: return shift_out(shift_register_a);
        case 10: return shift_out(shift_register_b);
        default: return 0;
    }
}

void Io2Device::write(uint32_t address, uint32_t, int) {
    switch (address - base) {
        case 8: shift_register_a = serial_word_a; break;
        case 10: shift_register_b = serial_word_b; break;
        default: break;
    }
}
