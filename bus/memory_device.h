#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "bus/big_endian.h"

// Everything on the bus: an address range whose contents are stored big-endian, one byte per
// emulated byte. Subclasses change what a read or a write does.
class MemoryDevice {
public:
    explicit MemoryDevice(const char* device_name);
    MemoryDevice(const MemoryDevice&) = delete;
    MemoryDevice& operator=(const MemoryDevice&) = delete;

    // No device narrows its range, so the bus may inline these three.
    virtual bool contains(uint32_t address) const final { return address - base < length; }
    virtual uint32_t base_address() const final { return base; }
    virtual uint32_t size() const final { return length; }
    // Defined here so that the bus can inline them for devices of exactly this class.
    virtual uint32_t read(uint32_t address, int size) { return load(address - base, size); }
    virtual void write(uint32_t address, uint32_t value, int size) {
        if (!writable) return;
        clean = 0;
        store(address - base, value, size);
    }
    virtual void set_name(const char* device_name);
    virtual const char* name() const;
    // Kept so that the operation table keeps its layout; nothing calls it.
    virtual void reserved_slot(uint32_t, uint32_t, uint32_t, uint32_t) {}
    virtual ~MemoryDevice() = default;
    virtual bool allocate(uint32_t byte_count);
    virtual bool free_buffer();

    // A whole access of a valid size inside the buffer; everything else takes the careful paths.
    bool in_buffer(uint32_t offset, int size) const {
        // Summed in 64 bits, where an offset near 2^32 cannot wrap: one compare for both ends.
        return valid_size(size) && data && uint64_t{offset} + static_cast<uint32_t>(size) <= length;
    }

    std::unique_ptr<uint8_t[]> data;
    uint32_t base = 0;
    uint32_t length = 0;
    uint8_t writable = 1;
    uint8_t clean = 0;
    std::array<char, 128> name_buffer{};

protected:
    // Big-endian value of `size` bytes at `offset`. The bus routes an access by its first byte
    // only, so bytes past the end of the buffer read as 0 rather than from beyond it.
    uint32_t load(uint32_t offset, int size) const {
        return in_buffer(offset, size) ? load_big_endian(&data[offset], size) : load_partial(offset, size);
    }

    // Stores the low `size` bytes big-endian; bytes that would lie past the buffer are dropped.
    void store(uint32_t offset, uint32_t value, int size) {
        if (in_buffer(offset, size)) store_big_endian(&data[offset], value, size);
        else store_partial(offset, value, size);
    }

private:
    static bool valid_size(int size) { return size == 1 || size == 2 || size == 4; }
    uint32_t load_partial(uint32_t offset, int size) const;
    void store_partial(uint32_t offset, uint32_t value, int size);
};
