#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "bus/emulation_error.h"
#include "bus/memory_bus.h"
#include "cpu/cpu_context.h"
#include "cpu/cpu_core.h"

// Runs one random case on the CPU: processor model, SR, registers, stacks, vector base, program
// counter, the instruction bytes there and some memory, all taken from the case's bytes, then an
// interrupt now and then and a short execute slice. Before every case the machine is put back into
// one known state (memory contents, hook hits, the halt bit of a STOP, whatever a bus error left
// half done), so a case's bytes alone decide what happens and any case can be replayed by itself.
// The fuzz test and the libFuzzer target both drive this.
class CpuFuzzHarness {
public:
    enum class Outcome { Completed, BusError };

    static constexpr uint32_t rom_size = 0x10000;
    static constexpr uint32_t ram_base = 0x10000000;
    // The top of the 24-bit models' space, and the top of the 32-bit one, where accesses wrap and
    // every (xxx).W from 0x8000 up lands.
    static constexpr uint32_t low_ram_base = 0x00FF8000;
    static constexpr uint32_t top_ram_base = 0xFFFF8000;
    static constexpr uint32_t ram_size = 0x8000;
    static constexpr uint32_t instruction_bytes = 24;
    static constexpr uint32_t memory_bytes_per_register = 16;
    static_assert(memory_bytes_per_register <= instruction_bytes, "`poke` copies through one buffer");

    // Every case byte the decoder reads; a shorter input reads as if padded with zeros.
    static constexpr size_t case_size =
        1 + 2 + 16 * 5 + 3 * 5 + 5 + 5 + 4 + 1 + 1 + instruction_bytes + 8 * memory_bytes_per_register;

    CpuFuzzHarness() {
        uint64_t seed = 0x0DDC0FFEE;
        std::vector<uint8_t> rom_image = random_bytes(seed, rom_size);
        // Vectors lead into the ROM, so the handler of an exception runs random code as well.
        for (uint32_t vector = 0; vector < 256; ++vector) {
            const uint32_t handler = (static_cast<uint32_t>(next_random(seed)) % rom_size) & ~1u;
            for (uint32_t i = 0; i < 4; ++i) rom_image[4 * vector + i] = static_cast<uint8_t>(handler >> (24 - 8 * i));
        }
        add_region("prog_rom", 0, std::move(rom_image));
        regions[0].device->writable = 0;
        add_region("ram", ram_base, random_bytes(seed, ram_size));
        add_region("low_ram", low_ram_base, random_bytes(seed, ram_size));
        add_region("top_ram", top_ram_base, random_bytes(seed, ram_size));
        bus.build_page_table();
        context.bus = &bus;
        // Records that random accesses hit now and then: data in RAM, code in the ROM, the top bytes.
        context.add_hook({ram_base + 0x100, ram_base + 0x10F, ACCESS_READ | ACCESS_WRITE, 1, HOOK_RAISE_INTERRUPT});
        context.add_hook({0x2000, 0x2000, ACCESS_EXECUTE, 1, HOOK_END_SLICE});
        context.add_hook({0xFFFFFFFC, 0xFFFFFFFF, 7, 1, HOOK_FRAME_DONE});
        context.activate_and_reset();
        poked.reserve(32);
    }

    CpuFuzzHarness(const CpuFuzzHarness&) = delete;
    CpuFuzzHarness& operator=(const CpuFuzzHarness&) = delete;

    // Restores the known state, sets the case up and runs it. Only the bus error may leave the CPU;
    // any other host exception passes through to the caller.
    Outcome run_case(std::span<const uint8_t> bytes) {
        CaseReader in{bytes};
        restore();
        prepare(in);
        Outcome outcome = Outcome::Completed;
        try {
            raise_interrupt();
            CpuCore::execute(slice_cycles);
        } catch (const EmulationError& error) {
            if (std::string_view(error.what()) != "Bus Error Exception") throw;
            outcome = Outcome::BusError;
        }
        check_state();
        return outcome;
    }

    // A small, fast generator (splitmix64) for the machine's contents and for random cases.
    static uint64_t next_random(uint64_t& state) {
        uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    static void random_case(uint64_t& state, std::span<uint8_t> bytes) {
        for (size_t at = 0; at < bytes.size(); at += 8) {
            const uint64_t random = next_random(state);
            for (size_t k = 0; k < 8 && at + k < bytes.size(); ++k) bytes[at + k] = static_cast<uint8_t>(random >> (8 * k));
        }
    }

    MemoryBus bus;
    CpuContext context;

private:
    struct CaseReader {
        std::span<const uint8_t> bytes;
        size_t at = 0;
        uint32_t byte() { return at < bytes.size() ? bytes[at++] : (at++, 0u); }
        uint32_t word() { return byte() << 8 | byte(); }
        uint32_t long_word() { return word() << 16 | word(); }
    };

    // A device of the machine with the contents it starts every case with.
    struct Region {
        MemoryDevice* device = nullptr;
        std::vector<uint8_t> pristine;
    };

    // Bytes a case put into a region, to be put back before the next case.
    struct Poked {
        Region* region;
        uint32_t offset, count;
    };

    // What a register value is drawn as: fully random addresses almost never reach memory, so
    // most values lie inside a device, near a device's end, or are small.
    enum class ValueKind : uint8_t { Raw, Small, Ram, RamEnd, TopEnd, Low24, Rom };
    using ValueKinds = std::array<ValueKind, 8>;
    static constexpr ValueKinds data_kinds{ValueKind::Raw,    ValueKind::Raw,    ValueKind::Small, ValueKind::Small,
                                           ValueKind::Ram,    ValueKind::RamEnd, ValueKind::Low24, ValueKind::Rom};
    static constexpr ValueKinds address_kinds{ValueKind::Raw,    ValueKind::Ram,    ValueKind::Ram,   ValueKind::Ram,
                                              ValueKind::RamEnd, ValueKind::TopEnd, ValueKind::Low24, ValueKind::Rom};

    static std::vector<uint8_t> random_bytes(uint64_t& seed, uint32_t count) {
        std::vector<uint8_t> bytes(count);
        random_case(seed, bytes);
        return bytes;
    }

    void add_region(const char* name, uint32_t base, std::vector<uint8_t> contents) {
        auto device = std::make_unique<MemoryDevice>(name);
        device->allocate(static_cast<uint32_t>(contents.size()));
        device->base = base;
        std::memcpy(device->data.get(), contents.data(), contents.size());
        regions[region_count++] = {device.get(), std::move(contents)};
        bus.add_device(std::move(device));
    }

    static uint32_t drawn_value(CaseReader& in, const ValueKinds& kinds) {
        const ValueKind kind = kinds[in.byte() & 7];
        const uint32_t v = in.long_word();
        switch (kind) {
            case ValueKind::Small: return static_cast<uint32_t>(static_cast<int8_t>(v));
            case ValueKind::Ram: return ram_base + v % ram_size;
            case ValueKind::RamEnd: return ram_base + ram_size - (v & 15);
            case ValueKind::TopEnd: return top_ram_base + ram_size - (v & 15);
            case ValueKind::Low24: return (v & 0xFF000000) | low_ram_base | (v & (ram_size - 1));  // through the 24-bit mask
            case ValueKind::Rom: return v % rom_size;
            default: return v;
        }
    }

    static uint32_t program_counter(CaseReader& in) {
        const uint32_t selector = in.byte() & 15;
        const uint32_t v = in.long_word();
        if (selector == 12) return 0xFFFFFFFF - (v & 15);      // the last bytes of the address space
        if (selector == 13) return rom_size - (v & 31);        // across the end of the fetch image, odd as well
        if (selector == 14) return ram_base + v % ram_size;  // fetched through the bus
        if (selector == 15) return v;
        return (0x400 + v % (rom_size - 0x400)) & ~1u;
    }

    // Mostly 0, so the vectors lead into the ROM; sometimes a table in RAM, seldom anywhere.
    static uint32_t vector_base(CaseReader& in) {
        const uint32_t selector = in.byte() & 7;
        const uint32_t v = in.long_word();
        if (selector == 6) return ram_base + v % (ram_size - 0x400);
        if (selector == 7) return v;
        return 0;
    }

    Region* region_at(uint32_t address) {
        for (int i = 0; i < region_count; ++i)
            if (regions[i].device->contains(address)) return &regions[i];
        return nullptr;
    }

    // Copies bytes from the case into whichever regions the addresses fall in (the ROM's fetch image
    // too); bytes at addresses no region holds are dropped.
    void poke(uint32_t address, CaseReader& in, uint32_t count) {
        std::array<uint8_t, instruction_bytes> bytes{};
        for (uint32_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(in.byte());
        for (uint32_t i = 0; i < count;) {
            Region* region = region_at(address + i);
            if (!region) {
                ++i;
                continue;
            }
            const uint32_t offset = address + i - region->device->base;
            const uint32_t n = std::min(count - i, region->device->size() - offset);
            std::memcpy(&region->device->data[offset], &bytes[i], n);
            poked.push_back({region, offset, n});
            refresh_image(*region, offset, n);
            i += n;
        }
    }

    void refresh_image(const Region& region, uint32_t offset, uint32_t count) {
        if (&region != &regions[0]) return;
        const uint8_t* rom = region.device->data.get();
        for (uint32_t even = offset & ~1u; even < offset + count; even += 2)
            context.fetch_image[even / 2] = static_cast<uint16_t>(rom[even] << 8 | rom[even + 1]);
    }

    void prepare(CaseReader& in) {
        const uint32_t model_byte = in.byte();
        CpuCore::set_cpu_model(model_byte < 160 ? 4 : 1 + static_cast<int>(model_byte & 3));
        CpuState& s = cpu_state;
        const uint32_t sr = in.word() & s.sr_valid_bits;
        for (int reg = 0; reg < 16; ++reg) s.registers[reg] = drawn_value(in, reg < 8 ? data_kinds : address_kinds);
        s.stack_bank.fill(0);
        for (const int bank : {0, 4, 6}) s.stack_bank[bank] = drawn_value(in, address_kinds);
        s.pc = program_counter(in);
        s.prev_pc = s.pc;
        s.vbr = vector_base(in);
        s.sfc = s.dfc = in.byte() & 7;
        s.cacr = in.byte();
        s.caar = in.word();
        // Unpacked as `set_sr` would, without its stack switch: A7 already is the active stack.
        s.trace0 = sr & 0x4000;
        s.trace1 = sr & 0x8000;
        s.supervisor = (sr >> 11) & 4;
        s.master = (sr >> 11) & 2;
        s.interrupt_mask = sr & 0x700;
        CpuCore::set_ccr(sr);
        s.halt_state = 0;
        s.interrupt_cycles = 0;
        s.opcode_word = 0;
        interrupt_byte = in.byte();
        s.pending_interrupt = (interrupt_byte & 0x80) ? (interrupt_byte & 7) << 8 : 0;
        const uint32_t cycles_byte = in.byte();
        slice_cycles = cycles_byte >= 0xF0 ? 2000 : 1 + static_cast<int>(cycles_byte % 48);
        poke(s.pc, in, instruction_bytes);
        for (int reg = 8; reg < 16; ++reg) poke(s.registers[reg], in, memory_bytes_per_register);
    }

    // A board raises its interrupts between slices, when the level is above the mask.
    void raise_interrupt() {
        if ((interrupt_byte & 0x40) == 0) return;
        const uint32_t level = 1 + (interrupt_byte & 7) % 7;
        cpu_state.pending_interrupt = level << 8;
        if (cpu_state.interrupt_mask < level << 8) CpuCore::take_interrupt(level);
    }

    void restore() {
        for (const Poked& p : poked) {
            std::memcpy(&p.region->device->data[p.offset], &p.region->pristine[p.offset], p.count);
            refresh_image(*p.region, p.offset, p.count);
        }
        poked.clear();
        // A device the CPU wrote to is copied back whole (a write clears `clean`; the ROM ignores them).
        for (int i = 0; i < region_count; ++i) {
            MemoryDevice& device = *regions[i].device;
            if (!device.clean) std::memcpy(device.data.get(), regions[i].pristine.data(), device.size());
            device.clean = 1;
        }
        context.hit_hook = nullptr;
    }

    // The fields whose values select stacks or index host tables keep their domains.
    static void check_state() {
        const CpuState& s = cpu_state;
        const bool valid = (s.supervisor == 0 || s.supervisor == 4) && (s.master == 0 || s.master == 2) &&
                           (s.interrupt_mask & ~0x700u) == 0 && (s.trace0 & ~0x4000u) == 0 &&
                           (s.trace1 & ~0x8000u) == 0 && (s.pending_interrupt & ~0x700u) == 0;
        if (!valid) throw std::logic_error("CPU state left outside its domain");
    }

    std::array<Region, 4> regions{};  // the ROM first
    int region_count = 0;
    std::vector<Poked> poked;
    uint32_t interrupt_byte = 0;
    int slice_cycles = 1;
};
