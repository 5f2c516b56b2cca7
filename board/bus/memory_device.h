#pragma once

#include <array>
#include <cstdint>
#include <memory>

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
    virtual uint32_t read(uint32_t address, int size);
    virtual void write(uint32_t address, uint32_t value, int size);
    virtual void set_name(const char* device_name);
    virtual const char* name() const;
    // Kept so that the operation table keeps its layout; nothing calls it.
    virtual void reserved_slot(uint32_t, uint32_t, uint32_t, uint32_t) {}
    virtual ~MemoryDevice() = default;
    virtual bool allocate(uint32_t byte_count);
    virtual bool free_buffer();

    std::unique_ptr<uint8_t[]> data;
    uint32_t base = 0;
    uint32_t length = 0;
    uint8_t writable = 1;
    uint8_t clean = 0;
    std::array<char, 128> name_buffer{};

protected:
    // Big-endian value of `size` bytes at `offset`. The bus routes an access by its first byte
    // only, so bytes past the end of the buffer read as 0 rather than from beyond it.
    uint32_t load(uint32_t offset, int size) const;
    // Stores the low `size` bytes big-endian; bytes that would lie past the buffer are dropped.
    void store(uint32_t offset, uint32_t value, int size);
};
