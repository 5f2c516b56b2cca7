/*
 * Claims an address range by setting only its length, so no memory is spent and allocating again
 * simply resizes it.
 */
#include "bus/null_device.h"

uint32_t NullDevice::read(uint32_t, int) { return 0; }

void NullDevice::write(uint32_t, uint32_t, int) {}

bool NullDevice::allocate(uint32_t byte_count) {
    length = byte_count;
    return true;
}

bool NullDevice::free_buffer() {
    data.reset();
    length = 0;
    return true;
}
