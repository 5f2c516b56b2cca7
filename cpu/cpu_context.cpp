#include "cpu/cpu_context.h"

#include <algorithm>

#include "board/bus/emulation_error.h"
#include "cpu/cpu_core.h"

CpuContext::CpuContext() : saved_state(std::make_unique<CpuState>()) {
    // A new context deactivates whichever was active, so its activation saves nothing.
    active_cpu_context = nullptr;
    clear_breakpoints();
}

CpuContext::~CpuContext() {
    if (active_cpu_context == this) active_cpu_context = nullptr;
}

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
    update_hooked_pages();
}

void CpuContext::clear_breakpoints() {
    std::erase_if(hook_records, [](const HookRecord& record) { return record.permanent == 0; });
    hit_hook = nullptr;
    update_hooked_pages();
}

void CpuContext::update_hooked_pages() {
    hooked_pages = 0;
    for (const HookRecord& record : hook_records) {
        // A record given last < first matches nothing; one may also cover several pages.
        for (uint32_t page = record.first >> MemoryBus::page_shift; page <= record.last >> MemoryBus::page_shift; ++page)
            hooked_pages |= uint64_t{1} << page;
    }
}

void CpuContext::activate_and_reset() {
    if (active_cpu_context) *active_cpu_context->saved_state = cpu_state;
    active_cpu_context = this;
    cpu_state = *saved_state;

    const MemoryDevice* rom = bus ? bus->find_device("prog_rom") : nullptr;
    if (!rom || !rom->data) throw EmulationError("no program ROM on the bus");
    fetch_image_size = rom->size();
    fetch_image = std::make_unique<uint16_t[]>(fetch_image_size / 2 + 1);
    for (uint32_t i = 0; i + 1 < fetch_image_size; i += 2)
        fetch_image[i / 2] = static_cast<uint16_t>(rom->data[i] << 8 | rom->data[i + 1]);
    // An odd last byte still belongs to the image's last (half) word.
    if (fetch_image_size & 1) fetch_image[fetch_image_size / 2] = static_cast<uint16_t>(rom->data[fetch_image_size - 1] << 8);

    CpuCore::set_cpu_model(4);
    CpuCore::reset();
}
