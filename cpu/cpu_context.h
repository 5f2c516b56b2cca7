#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "bus/memory_bus.h"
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
        if (!may_hook(address, size)) return true;
        // The 64 MB pages sort out blocks that only alias a record's.
        if ((hooked_pages & (page_bit(address) | page_bit(address + size - 1))) == 0) return true;
        return walk_hooks(address, size, access, value);
    }

    // False when no record can match an access: a page that no record comes near settles it with one
    // bit, and in the pages of the records a map of 16-byte blocks does. Accesses are a few bytes, so
    // the page mask marks the page before each record's pages and the map the block before each
    // record's range; both need only the access's first byte.
    [[gnu::always_inline]] bool may_hook(uint32_t address, uint32_t size) const {
        return size > block_bytes || (near_hooked_page(address) && block_hooked(address));
    }

    // The general data accesses, for any device: through the bus, then the hook check. Marked cold
    // so that the handlers' plain paths run straight through and these calls stand aside.
    [[gnu::cold]] uint32_t read_data(uint32_t address, uint32_t size);
    [[gnu::cold]] void write_data(uint32_t address, uint32_t value, uint32_t size);

    void clear_breakpoints();

    // Instruction-stream words at a (masked) address: from the image when it holds them whole at an
    // even address, else through the bus.
    uint32_t fetch_word(uint32_t address) const {
        const uint32_t index = image_index(address);
        if (index < image_words()) return fetch_image[index];
        return bus_word(address);
    }
    // The image's words and count, which the execute loop keeps at hand through a slice: nothing
    // in a slice rebuilds the image.
    struct FetchView {
        const uint16_t* words;
        uint32_t count;
    };
    FetchView fetch_view() const { return {fetch_image.get(), image_words()}; }
    uint32_t fetch_long(uint32_t address) const {
        const uint32_t index = image_index(address);
        // Summed in 64 bits: for the odd address 0xFFFFFFFF, `index + 1` would wrap to 0.
        if (uint64_t{index} + 2 <= image_words()) return uint32_t{fetch_image[index]} << 16 | fetch_image[index + 1];
        return bus_long(address);
    }
    // An operand of 1, 2 or 4 bytes at any address whose bytes all lie in the image (the caller checks
    // with `range_in_image`), as big-endian memory holds it.
    template <int Size>
    uint32_t image_value(uint32_t address) const {
        const uint16_t* w = &fetch_image[address >> 1];
        if ((address & 1) == 0) [[likely]] {
            if constexpr (Size == 1) return w[0] >> 8;
            else if constexpr (Size == 2) return w[0];
            else return uint32_t{w[0]} << 16 | w[1];
        }
        if constexpr (Size == 1) return w[0] & 0xFFu;
        else if constexpr (Size == 2) return (w[0] & 0xFFu) << 8 | w[1] >> 8;
        else return (w[0] & 0xFFu) << 24 | uint32_t{w[1]} << 8 | w[2] >> 8;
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

    // An even address's word index; an odd address lands at 2^31 or above, past any image.
    static uint32_t image_index(uint32_t address) { return std::rotr(address, 1); }

private:
    uint32_t image_words() const { return fetch_image_size / 2; }
    uint32_t bus_word(uint32_t address) const;
    uint32_t bus_long(uint32_t address) const;

    static uint64_t page_bit(uint32_t address) { return uint64_t{1} << (address >> MemoryBus::page_shift); }
    bool near_hooked_page(uint32_t address) const { return (pages_near_hooks >> (address >> MemoryBus::page_shift)) & 1; }

    // The block map folds the address space onto 4096 blocks of 16 bytes. A record marks the blocks
    // of its range and the one before: an access of up to 16 bytes that overlaps the record starts
    // in one of them, and an access elsewhere seldom does. The fold mixes in the address's
    // megabyte, so that the start of RAM, say, does not share its blocks with a hook at the start
    // of another device.
    static constexpr int block_shift = 4;
    static constexpr uint32_t block_bytes = 1u << block_shift;
    static constexpr uint32_t block_count = 4096;
    // Masked to the map's size.
    static uint32_t block_slot(uint32_t block) { return (block ^ (block >> 16)) & (block_count - 1); }
    bool block_hooked(uint32_t address) const {
        const uint32_t slot = block_slot(address >> block_shift);
        return (hooked_blocks[slot / 64] >> (slot % 64)) & 1;
    }
    bool walk_hooks(uint32_t address, uint32_t size, uint32_t access, uint32_t value);
    void record_hit(HookRecord& record, uint32_t address, uint32_t value);
    void update_hook_filters();

    std::vector<HookRecord> hook_records;
    uint64_t hooked_pages = 0;      // bit p: some record lies (partly) in 64 MB page p
    uint64_t pages_near_hooks = 0;  // bit p: page p or the next (page 0 after page 63) is hooked
    std::array<uint64_t, block_count / 64> hooked_blocks{};
};
