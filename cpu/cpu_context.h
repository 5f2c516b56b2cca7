#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/bus/memory_bus.h"
#include "cpu/cpu_state.h"
#include "cpu/hook_record.h"

// Binds the one interpreting CPU to one board: its saved registers, its bus, a fetch image of its
// program ROM and the hooks that watch what the game program does.
class CpuContext {
public:
    CpuContext();
    ~CpuContext();
    CpuContext(const CpuContext&) = delete;
    CpuContext& operator=(const CpuContext&) = delete;

    void activate_and_reset();

    // Appends a record; records are only added while the board is set up, never during a slice.
    void add_hook(const HookRecord& record);
    const std::vector<HookRecord>& hooks() const { return hook_records; }

    // True when no record matched; a hit acts through the cycle globals and `hit_hook`.
    bool check_hooks(uint32_t address, uint32_t size, uint32_t access, uint32_t value) {
        // Most accesses fall in 64 MB pages that no record touches; only the others walk the list.
        const uint64_t pages = page_bit(address) | page_bit(address + size - 1);
        if ((hooked_pages & pages) == 0) return true;
        for (HookRecord& record : hook_records) {
            if (address + size > record.first && address <= record.last && (access & record.access)) {
                record_hit(record, address, value);
                return false;
            }
        }
        return true;
    }

    void clear_breakpoints();

    // The word at an even address inside the image, already in host order.
    bool word_in_image(uint32_t address) const { return (address & 1) == 0 && range_in_image(address, 2); }
    uint16_t image_word(uint32_t address) const { return fetch_image[address >> 1]; }
    // Any byte of the image, as big-endian memory holds it.
    uint8_t image_byte(uint32_t address) const {
        const uint16_t word = fetch_image[address >> 1];
        return static_cast<uint8_t>(address & 1 ? word : word >> 8);
    }
    // Overflow-safe: an address near 0xFFFFFFFF plus the size must not pass.
    bool range_in_image(uint32_t address, uint32_t size) const {
        return size <= fetch_image_size && address <= fetch_image_size - size;
    }

    std::unique_ptr<CpuState> saved_state;
    MemoryBus* bus = nullptr;
    HookRecord* hit_hook = nullptr;
    std::unique_ptr<uint16_t[]> fetch_image;
    uint32_t fetch_image_size = 0;

private:
    static uint64_t page_bit(uint32_t address) { return uint64_t{1} << (address >> MemoryBus::page_shift); }
    void record_hit(HookRecord& record, uint32_t address, uint32_t value);
    void update_hooked_pages();

    std::vector<HookRecord> hook_records;
    uint64_t hooked_pages = 0;  // bit p: some record lies (partly) in 64 MB page p
};
