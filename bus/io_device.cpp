/*
 * While writable, patches its own buffer before each read, so that the status word shows bit 13
 * set and bit 8 clear.
 */
#include "bus/io_device.h"

uint32_t IoDevice::read(uint32_t address, int size) {
    const uint32_t status = (load(status_offset, 2) & 0xDEFF) | 0x2000;
    if (writable) {
        clean = 0;
        store(status_offset, status, 2);
        if (address - base == 0) store(0, 0x0010, 2);
    }
    return MemoryDevice::read(address, size);
}
