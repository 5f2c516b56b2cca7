#include "video/polygon_device.h"

PolygonDevice::PolygonDevice(const char* device_name) : MemoryDevice(device_name) {
    point_ram.allocate(point_ram_size);
    point_ram.base = point_ram_base;
}

bool PolygonDevice::port_word_in_point_ram() const {
    // A port address within 3 bytes of the end would run past the buffer: such a word is
    // treated as outside, so it transfers nothing.
    return point_ram.contains(data_port_address) && data_port_address - point_ram.base <= point_ram.size() - 4;
}

uint32_t PolygonDevice::read(uint32_t address, int size) {
    const uint32_t offset = address - base;
    if (offset >= data_port_start && offset < data_port_end) {
        // The port always answers with a whole long, whatever size was asked for.
        const uint32_t value = port_word_in_point_ram() ? point_ram.read(data_port_address, 4) : address;
        data_port_address += 4;
        return value;
    }
    if (contains(address)) return MemoryDevice::read(address, size);
    return unmapped_value;
}

void PolygonDevice::write_register(uint32_t offset, uint32_t& value) {
    // Registers are decoded by the offset the access starts at, whatever its size.
    switch (offset) {
        case 0x00:
        case 0x20:
        case 0x2C:
        case 0x30:
            value = 0;
            break;
        case 0x04:
            render_request = 1;
            break;
        case 0x08:
        case 0x10:
            bank = static_cast<int>(value & 1);
            break;
        case 0x44:
            data_port_address = value;
            break;
        default:
            break;
    }
}

void PolygonDevice::write(uint32_t address, uint32_t value, int size) {
    const uint32_t offset = address - base;
    if (offset >= data_port_end) {
        const uint32_t mirrored = offset & window_mirror_mask;
        // Blocks store through `MemoryDevice::write`, which drops bytes past a block's 128, so an
        // access straddling two blocks only reaches the first.
        if (mirrored < window_mirror_size) {
            window_blocks[mirrored / PolygonWindowBlock::block_size].write(
                mirrored % PolygonWindowBlock::block_size, value, size);
        }
    } else {
        write_register(offset, value);
        if (offset >= data_port_start) {
            if (port_word_in_point_ram()) point_ram.write(data_port_address, value & 0xFFFFFF, 4);
            data_port_address += 4;
        }
    }
    MemoryDevice::write(address, value, size);
}

float PolygonDevice::read_be32(uint32_t address) const {
    return static_cast<float>(static_cast<int32_t>(load(address - base, 4)));
}

int PolygonDevice::read_be16(uint32_t address) const {
    return static_cast<int16_t>(load(address - base, 2));
}
