/*
 * Switches the one live CPU state between boards and does the exact, slower part of hook matching.
 * Each change to the records rebuilds coarse page and block filters, which the inline accessors
 * ask first; accesses they cannot rule out are compared with the records here. A match copies the
 * live registers into the context and zeroes the cycle count to end the slice.
 */
#include "cpu/cpu_context.h"

#include <algorithm>

#include "bus/emulation_error.h"
#include "cpu/cpu_core.h"

CpuContext::CpuContext() : saved_state(std::make_unique<CpuState>()) {
    // A new context deactivates whichever was active, so its activation saves nothing.
    active_cpu_context = nullptr;
    clear_breakpoints();
}

CpuContext::~CpuContext() {
    if (active_cpu_context == this) active_cpu_context = nullptr;
}

bool CpuContext::walk_hooks(uint32_t address, uint32_t size, uint32_t access, uint32_t value) {
    for (HookRecord& record : hook_records) {
        // An overlap test: a 4-byte access at 0x0FFE ends before 0x1002, which is above a `first`
        // of 0x1000, so it matches. Only the earliest added match is hit.
        if (address + size > record.first && address <= record.last && (access & record.access)) {
            record_hit(record, address, value);
            return false;
        }
    }
    return true;
}

uint32_t CpuContext::read_data(uint32_t address, uint32_t size) {
    const uint32_t value = bus->read(address, static_cast<int>(size));
    check_hooks(address, size, ACCESS_READ, value);
    return value;
}

void CpuContext::write_data(uint32_t address, uint32_t value, uint32_t size) {
    bus->write(address, value, static_cast<int>(size));
    check_hooks(address, size, ACCESS_WRITE, value);
}

uint32_t CpuContext::bus_word(uint32_t address) const { return bus->read(address, 2) & 0xFFFF; }

uint32_t CpuContext::bus_long(uint32_t address) const { return bus->read(address, 4); }

void CpuContext::record_hit(HookRecord& record, uint32_t address, uint32_t value) {
    cycles_requested = cycles_remaining;
    cycles_remaining = 0;
    hit_hook = &record;
    *saved_state = cpu_state;
    record.hit_pc = cpu_state.pc;
    record.hit_address = address;
    record.hit_value = value;
}

void CpuContext::add_hook(const HookRecord& record) {
    hook_records.push_back(record);
    update_hook_filters();
}

void CpuContext::clear_breakpoints() {
    std::erase_if(hook_records, [](const HookRecord& record) { return record.permanent == 0; });
    // Erasing shifts the records that stay, so an old pointer into the vector would no longer name
    // its record.
    hit_hook = nullptr;
    update_hook_filters();
}

void CpuContext::update_hook_filters() {
    hooked_pages = 0;
    hooked_blocks.fill(0);
    for (const HookRecord& record : hook_records) {
        // A record given last < first still matches an access that spans from `last` to `first`, so
        // the filters mark everything between the two, in either order.
        const uint32_t low = std::min(record.first, record.last);
        const uint32_t high = std::max(record.first, record.last);
        for (uint32_t page = low >> MemoryBus::page_shift; page <= high >> MemoryBus::page_shift; ++page)
            hooked_pages |= uint64_t{1} << page;
        // For block 0 this wraps to 0xFFFFFFFF and is masked to 28 bits below. A record at
        // 0x1000-0x100F gives 0xFF and a count of 2: blocks 0xFF and 0x100.
        const uint32_t first_block = (low >> block_shift) - 1;
        const uint32_t blocks = (high >> block_shift) - (low >> block_shift) + 2;
        if (blocks >= block_count) {
            hooked_blocks.fill(~uint64_t{0});
            continue;
        }
        for (uint32_t i = 0; i < blocks; ++i) {
            const uint32_t slot = block_slot((first_block + i) & 0x0FFFFFFF);  // the block before block 0 is the last
            hooked_blocks[slot / 64] |= uint64_t{1} << (slot % 64);
        }
    }
    pages_near_hooks = hooked_pages | std::rotr(hooked_pages, 1);
}

void CpuContext::activate_and_reset() {
    // Saving comes before loading, so reactivating the same context carries its registers through
    // `saved_state` unchanged.
    if (active_cpu_context) *active_cpu_context->saved_state = cpu_state;
    active_cpu_context = this;
    cpu_state = *saved_state;

    const MemoryDevice* rom = bus ? bus->find_device("prog_rom") : nullptr;
    if (!rom || !rom->data) throw EmulationError("no program ROM on the bus");
    fetch_image_size = rom->size();
    // The extra word makes room for an odd last byte: 5 bytes take 3 words, of which `image_words`
    // counts the 2 whole ones.
    fetch_image = std::make_unique<uint16_t[]>(fetch_image_size / 2 + 1);
    for (uint32_t i = 0; i + 1 < fetch_image_size; i += 2)
        fetch_image[i / 2] = static_cast<uint16_t>(rom->data[i] << 8 | rom->data[i + 1]);
    // An odd last byte still belongs to the image's last (half) word.
    if (fetch_image_size & 1) fetch_image[fetch_image_size / 2] = static_cast<uint16_t>(rom->data[fetch_image_size - 1] << 8);

    // The model comes first because `reset` falls back to model 1 when none is set; `reset` also
    // fetches the stack pointer and pc, so the image must be ready.
    CpuCore::set_cpu_model(4);
    CpuCore::reset();
}
