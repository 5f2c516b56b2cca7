/*
 * Handles what the inline accessors leave over: accesses that cross the buffer's end, the device
 * name, and the buffer's lifetime.
 */
#include "bus/memory_device.h"

#include <cstring>

MemoryDevice::MemoryDevice(const char* device_name) { set_name(device_name); }

uint32_t MemoryDevice::load_partial(uint32_t offset, int size) const {
    if (!data || !valid_size(size)) return 0;
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        // In 32 bits an offset near 2^32 would wrap round to the start of the buffer.
        const uint64_t at = uint64_t{offset} + i;
        // With a length of 0x100, a 4-byte read at 0xFE over bytes 12 34 gives 0x12340000.
        value = value << 8 | (at < length ? data[at] : 0);
    }
    return value;
}

void MemoryDevice::store_partial(uint32_t offset, uint32_t value, int size) {
    if (!data || !valid_size(size)) return;
    for (int i = 0; i < size; ++i) {
        const uint64_t at = uint64_t{offset} + i;
        if (at < length) data[at] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
    }
}

void MemoryDevice::set_name(const char* device_name) {
    name_buffer.fill(0);
    // The last byte stays 0, so a longer name is cut to 127 characters and still terminated.
    std::strncpy(name_buffer.data(), device_name, name_buffer.size() - 1);
}

const char* MemoryDevice::name() const { return name_buffer.data(); }

bool MemoryDevice::allocate(uint32_t byte_count) {
    // An existing buffer is kept; free_buffer must come first. New buffers start zeroed.
    if (data) return false;
    data = std::make_unique<uint8_t[]>(byte_count);
    length = byte_count;
    return true;
}

bool MemoryDevice::free_buffer() {
    if (!data) return false;
    data.reset();
    length = 0;
    return true;
}
